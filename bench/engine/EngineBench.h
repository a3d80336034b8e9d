// The engine bench: runs the real protocol engine (one LinkHost, its serial control wrapped in a
// stopwatch) against the stand-in box on a pseudo-terminal, and measures ticks per command, the time from a
// reply to the next line, an idle dispatcher pass and the processor use while STATUS is polled.
#pragma once

#include "AllocationCounter.h"
#include "TimedSerialControl.h"
#include "link/engine/CommandStates.h"

#include <QObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

namespace qvx {
class LinkHost;
}

namespace qvx::bench {

struct BenchOptions {
    QString boxPath;
    int timerMs = 5;
    int replyTimeoutMs = 2000;
    int commands = 300;        // VERSION/STATUS commands back to back
    int idlePasses = 5;        // idle dispatcher passes
    double pollSeconds = 10.0; // STATUS polling window for the processor use
    double baselineSeconds = 3.0;
    bool twin = false; // a two-input box: STATUS alternates between the inputs
};

// Min / median / percentile / max of a sample set.
struct Summary {
    std::size_t count = 0;
    double min = 0, median = 0, p90 = 0, max = 0, mean = 0;
};
Summary Summarize(std::vector<double> values);

class EngineBench : public QObject {
    Q_OBJECT
public:
    explicit EngineBench(const BenchOptions &options, QObject *parent = nullptr);
    ~EngineBench() override;

    // Starts the box, opens the port through the COM menu's routine and waits for the first STATUS reply.
    bool Start(QString *error);
    // The four measurements; each prints its lines.
    bool MeasureCommands();
    bool MeasureIdlePass();
    bool MeasurePolling();
    void MeasureBaseline();
    void Stop();

private:
    enum class Steering { None, VersionStatus };
    struct CommandSample {
        CommandStateCode state;
        int ticks;
    };

    void beforeTick();
    void afterTick();
    void onLineOut(const QByteArray &line, Clock::time_point at, bool replyEndValid,
                   Clock::time_point replyEnd);
    // Runs the event loop until `done` holds after a tick, or `timeoutMs` passes. False on time-out.
    bool runUntil(const std::function<bool()> &done, int timeoutMs);
    bool waitForBoxDevice(QString *device, QString *error);
    void resetSamples();
    double boxCpuSeconds() const;

    BenchOptions m_options;
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_box;
    std::unique_ptr<LinkHost> m_host;
    TimedSerialControl *m_serial = nullptr;
    QTimer m_timerSerial; // stands in for the main window's TimerSerial

    // per tick
    Clock::time_point m_tickStartedAt;
    Clock::time_point m_previousTickAt;
    bool m_havePreviousTick = false;
    CommandStateCode m_stateBefore = CommandStateCode::Idle;
    int m_cursorBefore = 0;
    std::uint64_t m_ticks = 0;
    std::int64_t m_engineNs = 0; // time spent inside the engine's ticks
    std::int64_t m_lastTickNs = 0;
    AllocationCount m_tickAllocsAtStart;
    AllocationCount m_tickAllocs; // allocations made inside the engine's ticks
    std::vector<double> m_tickPeriodsMs;
    std::function<bool()> m_until;
    std::function<void()> m_untilMet;

    // per command
    CommandStateCode m_takenState = CommandStateCode::Idle;
    std::uint64_t m_takenTick = 0;
    bool m_sentSinceTake = false;
    bool m_nextRaisedEarly = false; // the steering raised the next command while this one ran
    bool m_gapEligible = false;     // ... and did so for the command before it
    std::uint64_t m_ticksAtReplyEnd = 0;
    std::vector<CommandSample> m_commandSamples;
    std::vector<double> m_gapMs; // reply's last byte -> next line out
    std::vector<double> m_gapTicks;
    std::vector<double> m_roundTripMs;
    std::vector<double> m_statusLineTimesMs; // when each STATUS line went out (ms since the window start)
    Clock::time_point m_windowStart;
    int m_otherLines = 0;
    int m_failures = 0;
    Steering m_steering = Steering::None;
};

} // namespace qvx::bench
