// The input and output panel steps of the main window's status view. The
// refresh (MainWindow::RefreshStatusView) runs them in its own order: the output
// steps are split because the mode section and the feature gates sit between
// them.
#pragma once

#include <QString>

class QLabel;

namespace qvx {

class MainWindow;

// Input i (0 A, 1 B): the parameter labels and the root text when
// InputChanged[i] is set (the flag is cleared), then the live values, the
// download lamp and the service-list requests.
void RefreshInputPanel(MainWindow &w, int i);

// Output i: the parameter labels when OutputChanged[i] is set (cleared).
void RefreshOutputParameters(MainWindow &w, int i);
// Output i: FIFO bars, lamps, bit rates and overflow counter.
void RefreshOutputLive(MainWindow &w, int i);
// Output i's identifier texts from the NIT generator values (firmware 7.2 on).
void WriteGeneratorIds(MainWindow &w, int i);
// Output i's identifier texts of the advanced view, when IdsChanged[i] is
// set (cleared).
void WriteAdvancedIds(MainWindow &w, int i);

// Output i as a whole: parameters, live values and, while both version
// texts are known, its identifier texts (without the gates' visibility).
void RefreshOutputPanel(MainWindow &w, int i);

// Writes a value label both to the widget and to the host's copy that the
// engine blanks when it forgets the box.
void SetValueLabel(MainWindow &w, QLabel *label, const QString &text);

} // namespace qvx
