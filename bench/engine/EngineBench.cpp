// The engine bench's measurements; see EngineBench.h.
#include "EngineBench.h"

#include "app/Globals.h"
#include "app/Installation.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/LinkHost.h"
#include "link/engine/LinkSelection.h"
#include "link/engine/ProtocolEngine.h"
#include "link/engine/StatusPolling.h"
#include "link/remote/LinkCommands.h"
#include "link/transport/SerialLink.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <numeric>
#include <sys/resource.h>
#include <unistd.h>

namespace qvx::bench {

namespace {

// The COM number the box is announced under in the bench's comports.ini.
constexpr int kBenchComPort = 4;
// Room for every sample of a run, reserved up front so that recording allocates nothing while measuring.
constexpr std::size_t kSampleRoom = 1 << 18;

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double seconds(const timeval &t) {
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

struct Usage {
    double user = 0, system = 0;
    long voluntarySwitches = 0, involuntarySwitches = 0;
};

Usage processUsage() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return {seconds(r.ru_utime), seconds(r.ru_stime), r.ru_nvcsw, r.ru_nivcsw};
}

__attribute__((format(printf, 1, 2))) void line(const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::printf("\n");
    std::fflush(stdout);
}

const char *commandName(CommandStateCode s) {
    switch (s) {
    case state::Version:
        return "VERSION";
    case state::Status:
        return "STATUS";
    default:
        return "other";
    }
}

// The state of a line the bench steers; Idle for any other line.
CommandStateCode stateOfLine(const QByteArray &text) {
    if (text.startsWith("STATUS"))
        return state::Status;
    if (text.startsWith("VERSION"))
        return state::Version;
    return state::Idle;
}

} // namespace

Summary Summarize(std::vector<double> v) {
    Summary s;
    s.count = v.size();
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    auto at = [&](double q) {
        return v[std::min(v.size() - 1, std::size_t(q * double(v.size() - 1) + 0.5))];
    };
    s.min = v.front();
    s.max = v.back();
    s.median = at(0.5);
    s.p90 = at(0.9);
    s.mean = std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
    return s;
}

EngineBench::EngineBench(const BenchOptions &options, QObject *parent) : QObject(parent), m_options(options) {
    m_tickPeriodsMs.reserve(kSampleRoom);
    m_commandSamples.reserve(kSampleRoom);
    m_gapMs.reserve(kSampleRoom);
    m_gapTicks.reserve(kSampleRoom);
    m_roundTripMs.reserve(kSampleRoom);
    m_statusLineTimesMs.reserve(kSampleRoom);
}

EngineBench::~EngineBench() {
    Stop();
}

bool EngineBench::waitForBoxDevice(QString *device, QString *error) {
    // The box's log goes to a file, not a pipe: reading a pipe in this process would add work that is
    // not the engine's. The device is announced by the first "PTY " line.
    const QString logPath = m_dir.filePath(QStringLiteral("box.log"));
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(20);
    bool found = false;
    connect(&poll, &QTimer::timeout, &loop, [&] {
        QFile log(logPath);
        if (log.open(QIODevice::ReadOnly)) {
            for (const QByteArray &l : log.readAll().split('\n')) {
                if (l.startsWith("PTY ")) {
                    *device = QString::fromLocal8Bit(l.mid(4).trimmed());
                    found = true;
                    loop.quit();
                    return;
                }
            }
        }
        if (m_box->state() == QProcess::NotRunning)
            loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    if (!found) {
        QFile err(m_dir.filePath(QStringLiteral("box.err")));
        const QString why =
            err.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(err.readAll()).trimmed() : QString();
        *error = QStringLiteral("the stand-in box did not announce its device%1")
                     .arg(why.isEmpty() ? QString() : QStringLiteral(": ") + why);
    }
    return found;
}

bool EngineBench::Start(QString *error) {
    if (!m_dir.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    App().ConfigFolder = m_dir.filePath(QStringLiteral("cfg")) + QLatin1Char('/');
    QDir().mkpath(App().ConfigFolder);
    InstallationSettings installation;
    installation.MakerIdentity1 = QStringLiteral("HALVORN");
    setInstallation(installation);
    App().DecimalSeparator = QStringLiteral(".");

    m_box = std::make_unique<QProcess>();
    m_box->setStandardOutputFile(m_dir.filePath(QStringLiteral("box.log")));
    m_box->setStandardErrorFile(m_dir.filePath(QStringLiteral("box.err")));
    QStringList args{QStringLiteral("--comports"), ComPortsIniPath(), QStringLiteral("--com"),
                     QString::number(kBenchComPort)};
    if (m_options.twin)
        args << QStringLiteral("--twin");
    m_box->start(m_options.boxPath, args);
    if (!m_box->waitForStarted(3000)) {
        *error = QStringLiteral("cannot start %1: %2").arg(m_options.boxPath, m_box->errorString());
        return false;
    }
    QString device;
    if (!waitForBoxDevice(&device, error))
        return false;

    ResetSerialLink();
    m_host = std::make_unique<LinkHost>();
    InstallLinkHost(m_host.get());
    InstallLinkCommands();
    auto serial = std::make_unique<TimedSerialControl>();
    m_serial = serial.get();
    m_serial->onLineOut = [this](const QByteArray &text, Clock::time_point at, bool valid,
                                 Clock::time_point end) { onLineOut(text, at, valid, end); };
    m_serial->onReplyIn = [this](Clock::time_point sentAt, Clock::time_point completeAt) {
        m_roundTripMs.push_back(msBetween(sentAt, completeAt));
        m_ticksAtReplyEnd = m_ticks; // ticks completed when the reply became readable
    };
    m_host->SetSerialControl(std::move(serial));

    // The bench's timer brackets the engine's tick: connected before the host's own connection (made by
    // BindTimers) and after it, so the two hooks run right before and right after RunProtocolTick.
    connect(&m_timerSerial, &QTimer::timeout, this, &EngineBench::beforeTick);
    m_host->BindTimers(&m_timerSerial, nullptr);
    connect(&m_timerSerial, &QTimer::timeout, this, &EngineBench::afterTick);

    App().LinkKind = LinkKindCode::Serial;
    Records().Comm.TimerInterval = qint16(m_options.timerMs);
    Records().Comm.ReplyTimeout = qint16(m_options.replyTimeoutMs);
    InitEngineOnMainWindowLoad();
    m_timerSerial.setInterval(Records().Comm.TimerInterval);
    m_timerSerial.start();
    if (!SelectSerialPort(kBenchComPort)) {
        *error = QStringLiteral("COM%1 (%2) did not open").arg(kBenchComPort).arg(device);
        return false;
    }
    // Warm-up: the box's identity read and the first STATUS answered.
    int statusDone = 0;
    const bool up = runUntil(
        [&] {
            if (m_stateBefore == state::Status && Records().Comm.CommandState == state::Idle)
                ++statusDone;
            return statusDone >= 1 && Records().Comm.StatusIcon == LinkStatus::Answered &&
                   !Records().Device.DeviceSerial.isEmpty();
        },
        10000);
    if (!up) {
        *error = QStringLiteral("the engine did not reach STATUS polling with the box on %1").arg(device);
        return false;
    }
    line("box: %s (%s), device %s, serial %s, timer %d ms, reply time-out %d ms",
         qPrintable(m_options.boxPath), m_options.twin ? "two inputs" : "one input", qPrintable(device),
         qPrintable(Records().Device.DeviceSerial), m_options.timerMs, m_options.replyTimeoutMs);
    return true;
}

void EngineBench::Stop() {
    m_timerSerial.stop();
    if (m_host) {
        m_host->TimerReset().stop();
        CloseSerialPort(m_host->SerialPort());
        InstallLinkHost(nullptr);
        m_host.reset();
        m_serial = nullptr;
    }
    if (m_box) {
        if (m_box->state() != QProcess::NotRunning) {
            m_box->write("quit\n");
            if (!m_box->waitForFinished(2000)) {
                m_box->kill();
                m_box->waitForFinished(1000);
            }
        }
        m_box.reset();
    }
}

// ---------------------------------------------------------------- tick hooks

void EngineBench::beforeTick() {
    m_tickStartedAt = Clock::now();
    if (m_havePreviousTick)
        m_tickPeriodsMs.push_back(msBetween(m_previousTickAt, m_tickStartedAt));
    m_previousTickAt = m_tickStartedAt;
    m_havePreviousTick = true;
    m_stateBefore = Records().Comm.CommandState;
    m_cursorBefore = Engine().RequestCursor;
    m_tickAllocsAtStart = Allocations();
}

void EngineBench::afterTick() {
    m_lastTickNs =
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - m_tickStartedAt).count();
    m_engineNs += m_lastTickNs;
    const AllocationCount made = Allocations() - m_tickAllocsAtStart;
    m_tickAllocs.heap += made.heap;
    m_tickAllocs.cxxNew += made.cxxNew;
    ++m_ticks;
    const CommandStateCode now = Records().Comm.CommandState;
    if (Records().Comm.StatusIcon == LinkStatus::Error && m_stateBefore != state::Idle && now == state::Idle)
        ++m_failures;
    if (m_stateBefore == state::Idle && isCommandState(now)) {
        // A slot was taken on this tick.
        m_takenState = now;
        m_takenTick = m_ticks;
        m_sentSinceTake = false;
        // The gap before this command's line counts only when this command was already raised when the
        // previous reply arrived.
        m_gapEligible = m_nextRaisedEarly;
        m_nextRaisedEarly = m_steering == Steering::VersionStatus;
        if (m_steering == Steering::VersionStatus) {
            // The next command is raised while this one runs, so it waits for the dispatcher the moment
            // this one ends; the cursor goes straight to its slot.
            if (now == state::Version) {
                Engine().RequestCursor = kStatusSlot;
            } else if (now == state::Status) {
                Engine().RequestVersion = true;
                Engine().RequestCursor = 1;
            }
        }
    } else if (isCommandState(m_stateBefore) && now == state::Idle && m_stateBefore == m_takenState &&
               m_sentSinceTake) {
        // The reply was consumed on this tick: count from the taking tick to this one, both included.
        m_commandSamples.push_back({m_takenState, int(m_ticks - m_takenTick + 1)});
    }
    if (m_until && m_until()) {
        m_until = nullptr;
        if (m_untilMet)
            m_untilMet();
    }
}

void EngineBench::onLineOut(const QByteArray &text, Clock::time_point at, bool replyEndValid,
                            Clock::time_point replyEnd) {
    m_sentSinceTake = true;
    const CommandStateCode s = stateOfLine(text);
    if (s == state::Status)
        m_statusLineTimesMs.push_back(msBetween(m_windowStart, at));
    else
        ++m_otherLines;
    if (replyEndValid && m_gapEligible) {
        m_gapMs.push_back(msBetween(replyEnd, at));
        // Lines go out inside a tick: the current one is number m_ticks + 1.
        m_gapTicks.push_back(double(m_ticks + 1 - m_ticksAtReplyEnd));
    }
}

bool EngineBench::runUntil(const std::function<bool()> &done, int timeoutMs) {
    QEventLoop loop;
    bool met = false;
    m_until = done;
    m_untilMet = [&] {
        met = true;
        loop.quit();
    };
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    m_until = nullptr;
    m_untilMet = nullptr;
    return met;
}

void EngineBench::resetSamples() {
    m_tickPeriodsMs.clear();
    m_havePreviousTick = false;
    m_commandSamples.clear();
    m_gapMs.clear();
    m_gapTicks.clear();
    m_roundTripMs.clear();
    m_statusLineTimesMs.clear();
    m_otherLines = 0;
    m_failures = 0;
    m_engineNs = 0;
    m_tickAllocs = {};
    m_nextRaisedEarly = m_gapEligible = false;
    m_windowStart = Clock::now();
}

double EngineBench::boxCpuSeconds() const {
    if (!m_box || m_box->state() == QProcess::NotRunning)
        return 0;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(m_box->processId()));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // Fields after the command name in parentheses; utime and stime are fields 14 and 15.
    const QList<QByteArray> f = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (f.size() < 13)
        return 0;
    return double(f[11].toLongLong() + f[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// ---------------------------------------------------------------- 1 and 2: commands back to back

bool EngineBench::MeasureCommands() {
    runUntil([] { return Records().Comm.CommandState == state::Idle; }, 5000);
    ClearAllRequests();
    resetSamples();
    m_steering = Steering::VersionStatus;
    // The first command goes out at once; the steering raises each next one.
    Engine().RequestVersion = true;
    Engine().RequestCursor = 1;
    const std::size_t wanted = std::size_t(std::max(2, m_options.commands));
    const Clock::time_point start = Clock::now();
    const std::uint64_t ticksAtStart = m_ticks;
    const bool done = runUntil([&] { return m_commandSamples.size() >= wanted; },
                               int(wanted) * std::max(200, m_options.timerMs * 40) + 5000);
    m_steering = Steering::None;
    const double wallMs = msBetween(start, Clock::now());
    ClearAllRequests();
    if (!done) {
        line("1 ticks per command: only %zu of %zu commands completed", m_commandSamples.size(), wanted);
        return false;
    }
    line("1 ticks per command (VERSION and STATUS alternating, the next one raised while the previous runs; "
         "counted from the tick that takes the slot to the tick that consumes the reply, both included):");
    std::vector<double> all;
    for (CommandStateCode s : {state::Version, state::Status}) {
        std::vector<double> v;
        for (const CommandSample &c : m_commandSamples)
            if (c.state == s)
                v.push_back(c.ticks);
        all.insert(all.end(), v.begin(), v.end());
        const Summary t = Summarize(v);
        line("  %-7s n=%zu min %.0f median %.0f p90 %.0f max %.0f ticks (mean %.2f)", commandName(s), t.count,
             t.min, t.median, t.p90, t.max, t.mean);
    }
    const Summary a = Summarize(all);
    line("  all     n=%zu min %.0f median %.0f p90 %.0f max %.0f ticks (mean %.2f); %zu commands in %.0f ms "
         "= %.1f ms each, %.2f ticks each; failed commands %d",
         a.count, a.min, a.median, a.p90, a.max, a.mean, a.count, wallMs, wallMs / double(a.count),
         double(m_ticks - ticksAtStart) / double(a.count), m_failures);
    const Summary rt = Summarize(m_roundTripMs);
    line("  wire and box: line written -> reply readable n=%zu min %.3f median %.3f p90 %.3f max %.3f ms",
         rt.count, rt.min, rt.median, rt.p90, rt.max);
    const Summary period = Summarize(m_tickPeriodsMs);
    line("  TimerSerial period: median %.3f ms, p90 %.3f, min %.3f, max %.3f (n=%zu)", period.median,
         period.p90, period.min, period.max, period.count);

    const Summary g = Summarize(m_gapMs);
    const Summary gt = Summarize(m_gapTicks);
    line(
        "2 reply's last byte -> next command line out (next request already raised; measured in this process "
        "at the serial control: receive event of the byte that completes the line -> return of the write):");
    line("  n=%zu min %.3f median %.3f p90 %.3f max %.3f ms (mean %.3f); ticks started in between, send tick "
         "included: min %.0f median %.0f max %.0f",
         g.count, g.min, g.median, g.p90, g.max, g.mean, gt.min, gt.median, gt.max);
    return true;
}

// ---------------------------------------------------------------- 3: idle dispatcher pass

bool EngineBench::MeasureIdlePass() {
    // Nothing raised, and STATUS held off the way a failed command holds it off (StatusIcon Error on the
    // serial link), so every one of the 42 steps only examines its slot.
    const bool idle = runUntil([] { return Records().Comm.CommandState == state::Idle; }, 5000);
    if (!idle) {
        line("3 idle pass: the engine did not return to idle");
        return false;
    }
    ClearAllRequests();
    Records().Comm.StatusIcon = LinkStatus::Error;
    Engine().StatusPollingHeld = true;
    resetSamples();
    std::vector<double> wallMs, ticks, engineUs;
    std::vector<std::uint64_t> heap, cxxNew;
    wallMs.reserve(64);
    ticks.reserve(64);
    engineUs.reserve(64);
    heap.reserve(64);
    cxxNew.reserve(64);
    const int passes = std::max(1, m_options.idlePasses);
    bool inPass = false, spoilt = false;
    Clock::time_point passStart;
    std::uint64_t passTick = 0;
    std::int64_t passEngineNs = 0;
    AllocationCount passAllocs;
    const bool done = runUntil(
        [&] {
            // Called after each tick: m_cursorBefore is the slot this tick examined.
            if (m_cursorBefore == 0 && !inPass) {
                inPass = true;
                spoilt = false;
                passStart = m_tickStartedAt;
                passTick = m_ticks;
                passEngineNs = m_engineNs - m_lastTickNs;
                passAllocs = Allocations();
            }
            if (inPass && Records().Comm.CommandState != state::Idle)
                spoilt = true;
            if (inPass && m_cursorBefore == kLastSlot) {
                inPass = false;
                const AllocationCount a = Allocations() - passAllocs;
                if (!spoilt) {
                    wallMs.push_back(msBetween(passStart, Clock::now()));
                    ticks.push_back(double(m_ticks - passTick + 1));
                    engineUs.push_back(double(m_engineNs - passEngineNs) / 1000.0);
                    heap.push_back(a.heap);
                    cxxNew.push_back(a.cxxNew);
                }
            }
            return int(wallMs.size()) >= passes;
        },
        passes * (kSlotCount + 2) * std::max(m_options.timerMs, 1) * 4 + 5000);
    // The same steps with warm caches: the engine's tick called back to back, without the event loop.
    const int hotSteps = kSlotCount * 200;
    const AllocationCount hotAllocs0 = Allocations();
    const Clock::time_point hot0 = Clock::now();
    for (int k = 0; k < hotSteps; ++k)
        RunProtocolTick();
    const double hotUs = std::chrono::duration<double, std::micro>(Clock::now() - hot0).count() / hotSteps;
    const AllocationCount hotAllocs = Allocations() - hotAllocs0;
    const bool hotIdle = Records().Comm.CommandState == state::Idle;
    // Back to polling the usual way: a VERSION that succeeds lets STATUS run again.
    Engine().RequestVersion = true;
    Engine().RequestCursor = 0;
    runUntil(
        [] {
            return Records().Comm.StatusIcon == LinkStatus::Answered &&
                   Records().Comm.CommandState == state::Idle;
        },
        5000);
    if (!done) {
        line("3 idle pass: only %zu of %d passes measured", wallMs.size(), passes);
        return false;
    }
    const Summary w = Summarize(wallMs), t = Summarize(ticks), e = Summarize(engineUs);
    std::vector<double> h(heap.begin(), heap.end()), n(cxxNew.begin(), cxxNew.end());
    const Summary hs = Summarize(h), ns = Summarize(n);
    line("3 idle dispatcher pass (42 slots, nothing raised, STATUS held off), %zu passes:", w.count);
    line("  ticks min %.0f median %.0f max %.0f; wall min %.2f median %.2f max %.2f ms (%.3f ms per slot); "
         "time inside the engine's ticks median %.1f us per pass (%.2f us per tick)",
         t.min, t.median, t.max, w.min, w.median, w.max, w.median / t.median, e.median, e.median / t.median);
    line("  heap allocations per pass: median %.0f (max %.0f), of them operator new: median %.0f", hs.median,
         hs.max, ns.median);
    line("  the same steps called back to back (warm caches, no event loop): %.3f us per step, %.2f heap "
         "allocations per pass%s",
         hotUs, double(hotAllocs.heap) * kSlotCount / hotSteps, hotIdle ? "" : " (the engine left idle!)");
    return true;
}

// ---------------------------------------------------------------- 4: processor use while polling

bool EngineBench::MeasurePolling() {
    runUntil([] { return Records().Comm.CommandState == state::Idle; }, 5000);
    ClearAllRequests();
    const std::uint64_t ticksAtStart = m_ticks;
    QEventLoop loop;
    Usage u0, u1;
    AllocationCount a0, a1;
    Clock::time_point t0, t1;
    double box0 = 0, box1 = 0;
    std::uint64_t ticksAtEnd = 0;
    std::int64_t engineNs = 0;
    AllocationCount tickAllocs;
    QTimer::singleShot(int(m_options.pollSeconds * 1000.0), &loop, [&] {
        a1 = Allocations();
        t1 = Clock::now();
        u1 = processUsage();
        ticksAtEnd = m_ticks;
        engineNs = m_engineNs;
        tickAllocs = m_tickAllocs;
        loop.quit();
    });
    box0 = boxCpuSeconds();
    resetSamples();
    t0 = m_windowStart;
    u0 = processUsage();
    a0 = Allocations();
    loop.exec();
    box1 = boxCpuSeconds();

    const double wall = msBetween(t0, t1) / 1000.0;
    const double cpu = (u1.user - u0.user) + (u1.system - u0.system);
    const double ticks = double(ticksAtEnd - ticksAtStart);
    const AllocationCount a = a1 - a0;
    std::vector<double> statusTicks;
    for (const CommandSample &c : m_commandSamples)
        if (c.state == state::Status)
            statusTicks.push_back(c.ticks);
    std::vector<double> periods;
    for (std::size_t k = 1; k < m_statusLineTimesMs.size(); ++k)
        periods.push_back(m_statusLineTimesMs[k] - m_statusLineTimesMs[k - 1]);
    const Summary st = Summarize(statusTicks), p = Summarize(periods), tp = Summarize(m_tickPeriodsMs);
    const double statuses = double(m_statusLineTimesMs.size());
    line("4 STATUS polling for %.1f s (nothing raised):", wall);
    line("  processor use %.2f %% of one core (user %.3f s, system %.3f s); stand-in box %.2f %%",
         100.0 * cpu / wall, u1.user - u0.user, u1.system - u0.system, 100.0 * (box1 - box0) / wall);
    line("  ticks %.0f (%.1f per s, period median %.3f ms, p90 %.3f, max %.3f); time inside the engine's "
         "ticks "
         "%.3f s = %.3f %% (%.2f us per tick)",
         ticks, ticks / wall, tp.median, tp.p90, tp.max, double(engineNs) / 1e9,
         100.0 * double(engineNs) / 1e9 / wall, double(engineNs) / 1000.0 / std::max(1.0, ticks));
    line(
        "  STATUS lines %.0f (period median %.1f ms, min %.1f, max %.1f), %.0f ticks each median (max %.0f); "
        "other lines %d; failed commands %d",
        statuses, p.median, p.min, p.max, st.median, st.max, m_otherLines, m_failures);
    line("  heap allocations %llu = %.2f per tick, %.1f per STATUS exchange; operator new %llu = %.2f per "
         "tick",
         (unsigned long long)a.heap, double(a.heap) / std::max(1.0, ticks),
         double(a.heap) / std::max(1.0, statuses), (unsigned long long)a.cxxNew,
         double(a.cxxNew) / std::max(1.0, ticks));
    line("  of them inside the engine's ticks %llu (%.1f per STATUS exchange); the rest in receive events, "
         "timers and the event loop",
         (unsigned long long)tickAllocs.heap, double(tickAllocs.heap) / std::max(1.0, statuses));
    line("  context switches: %.1f voluntary and %.1f involuntary per s",
         double(u1.voluntarySwitches - u0.voluntarySwitches) / wall,
         double(u1.involuntarySwitches - u0.involuntarySwitches) / wall);
    return statuses > 0;
}

void EngineBench::MeasureBaseline() {
    // The floor under the figures above: the same event loop with the port open and a timer of the same
    // interval that does nothing.
    m_timerSerial.stop();
    QTimer bare;
    bare.setInterval(m_options.timerMs);
    std::uint64_t fired = 0;
    connect(&bare, &QTimer::timeout, this, [&] { ++fired; });
    QEventLoop loop;
    Usage u0, u1;
    AllocationCount a0, a1;
    Clock::time_point t0, t1;
    QTimer::singleShot(int(m_options.baselineSeconds * 1000.0), &loop, [&] {
        a1 = Allocations();
        t1 = Clock::now();
        u1 = processUsage();
        loop.quit();
    });
    bare.start();
    t0 = Clock::now();
    u0 = processUsage();
    a0 = Allocations();
    loop.exec();
    bare.stop();
    const double wall = msBetween(t0, t1) / 1000.0;
    const double cpu = (u1.user - u0.user) + (u1.system - u0.system);
    const AllocationCount a = a1 - a0;
    line("  baseline: a bare %d ms timer with the port open and the engine stopped, %.1f s: %.2f %% of one "
         "core, "
         "%llu ticks, %.2f heap allocations per tick",
         m_options.timerMs, wall, 100.0 * cpu / wall, (unsigned long long)fired,
         double(a.heap) / double(std::max<std::uint64_t>(1, fired)));
}

} // namespace qvx::bench
