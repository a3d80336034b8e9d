// Replays the loaded configuration to the box for one input channel: a state
// machine on timers that copies LoadedConfig into the device records, raises
// the engine's requests one step after the other and reads the result
// variables with each step's retry and give-up rule: its paced steps look on
// timers of their own, a wait for one command's result looks whenever the
// engine ends a command. It never talks to the box and never blocks, so the
// engine keeps running. A request is not raised again while the engine still
// has it pending or waits for its reply; every wait for a result gives up
// after the reply time-out and a margin; a lost link ends the run at once; Abandon lowers the requests the
// run raised that the engine has not taken. The final message says the run
// succeeded only when every step did, and names the steps that failed.
#pragma once

#include "link/engine/CommandStates.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace qvx {

class ConfigApplySequence : public QObject {
    Q_OBJECT
public:
    // Status cell of one service row.
    enum class Cell { Pending, Added, Already, Failed };
    enum class Outcome { None, Running, Succeeded, Failed, Abandoned };

    explicit ConfigApplySequence(QObject *parent = nullptr);

    // Starts a run for input channel `channel` (0 A, 1 B). False when a run
    // is going on already.
    bool Start(int channel);
    // Exit: the run stops at once; nothing more is shown or raised.
    void Abandon();

    bool Running() const { return m_outcome == Outcome::Running; }
    // The texts of the steps that failed in the last run (empty: all done).
    QStringList FailedSteps() const { return m_failures; }
    Outcome State() const { return m_outcome; }
    bool ErrorFlag() const { return m_error; }
    int Channel() const { return m_ch; }

    QString Status() const { return m_status; }
    // How far the input and the output step came; the dialog shows it as a picture.
    enum class StepMark { None, Busy, Done, Failed };
    StepMark InputIcon() const { return m_inputIcon; }
    StepMark OutputIcon() const { return m_outputIcon; }
    const QList<Cell> &Cells() const { return m_cells; } // element i: Services element i

    // Reads "Restore RF, LCN and NIT" at the moment a step needs it.
    std::function<bool()> RestoreTicked;

    // Multiplies every wait and the margin of the polls' limit (not the
    // reply time-out); tests run the sequence faster.
    void SetTimeScale(double scale) { SetTimeScales(scale, scale); }
    // The same with a scale of its own for the fixed pauses (before each
    // entry, after a step) and one for what waits on the engine (the looks of
    // the command cycles, the reset and the list step, the margin of the
    // polls' limit), so that a test with a fast engine tick can cut the
    // pauses further than the engine's cycles.
    void SetTimeScales(double pauses, double cycles) {
        m_pauseScale = pauses;
        m_cycleScale = cycles;
    }

signals:
    void statusChanged(const QString &text);
    void inputIconChanged(ConfigApplySequence::StepMark mark);
    void outputIconChanged(ConfigApplySequence::StepMark mark);
    void cellChanged(int index, ConfigApplySequence::Cell cell);
    // Service element `index` was dealt with; its row should be the grid's top row.
    void scrollTo(int index);
    // The final message is shown (not sent when the run was abandoned).
    void finished(bool error);

private:
    using Next = std::function<void()>;

    // A fixed pause; waitCycle: a look at what the engine did.
    void wait(int ms, Next next);
    void waitCycle(int ms, Next next);
    // Waits until `answered` (looked at whenever the engine ends a command
    // or raised changes), or gives up at the bound (m_poll, single shot).
    void poll(std::function<bool()> answered, bool *flag, Next next);
    void pollCheck(bool boundRanOut);
    void stopPoll();
    // Raises a request unless the engine still has it pending or is serving
    // command state `engineState` for this run's channel.
    void raise(bool &flag, CommandStateCode engineState);
    void lowerRaisedFlags();
    void linkLost();
    void fail(const QString &step);
    void commandCycle(int periodMs, bool &flag, CommandStateCode engineState, Next announce, Next done);
    void cyclePass(int periodMs, bool &flag, CommandStateCode engineState, Next done);

    void stepInput();
    void stepOutput();
    // While the step's command is done but the lock is not there yet,
    // looks `again` after a short pause, as long as for an answer; true
    // while it waits.
    bool awaitLock(bool locked, Next again);
    void inputTest();
    void outputTest();
    void stepReset();
    void resetPass();
    void stepList();
    void listPass();
    void stepServices();
    void sendService();
    void stepLcnTable();
    void stepAudio();
    void sendAudio();
    void stepNit();
    void stepCamMode();
    void end();

    bool restore() const { return RestoreTicked && RestoreTicked(); }
    bool camSlotServed() const;
    bool hotelSkipsOutput() const;
    void setStatus(const QString &text);
    void appendStatus(const QString &text);
    void reportSettingsResult(const QString &step);
    void setInputIcon(StepMark mark);
    void setOutputIcon(StepMark mark);
    void setCell(int index, Cell cell);

    QTimer m_delay;
    QTimer m_poll;
    Next m_afterDelay;
    Next m_afterPoll;
    std::function<bool()> m_polled; // true once the polled result is in
    bool *m_pollFlag = nullptr;
    QMetaObject::Connection m_pollFinished, m_pollChanges;
    QElapsedTimer m_lockClock; // since the lock test first found no lock
    bool m_lockWaiting = false;
    QList<bool *> m_raised; // requests this run raised
    QStringList m_failures;
    int m_servicesFailed = 0;
    int m_audioFailed = 0;
    double m_pauseScale = 1.0;
    double m_cycleScale = 1.0;

    Outcome m_outcome = Outcome::None;
    int m_ch = 0;
    bool m_error = false;
    int m_counter = 0;
    int m_pass = 0;
    int m_entry = 0;
    int m_last = -1;
    QString m_status;
    StepMark m_inputIcon = StepMark::None;
    StepMark m_outputIcon = StepMark::None;
    QList<Cell> m_cells;
};

} // namespace qvx
