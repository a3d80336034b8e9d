// The main window's Tune In and Tune Out buttons: they show the tuning
// dialog of the input's or output's kind and raise the TUNER or CHANNEL
// request when it was confirmed.
#pragma once

namespace qvx {

class MainWindow;

// Tune In of input i and Tune Out of output i (the buttons' Click).
void TuneIn(MainWindow &w, int i);
void TuneOut(MainWindow &w, int i);

// Connects the window's Tune In and Tune Out buttons to the launchers.
void ConnectTuning(MainWindow &w);

} // namespace qvx
