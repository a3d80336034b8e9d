// The lists bench's measurements; see ListsBench.h.
#include "ListsBench.h"

#include "app/Globals.h"
#include "app/Installation.h"
#include "app/TextTable.h"
#include "link/commands/ServiceLists.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ProtocolEngine.h"
#include "link/engine/ServiceTree.h"
#include "link/engine/StatusPolling.h"
#include "link/remote/LinkCommands.h"
#include "link/transport/SerialLink.h"
#include "mainwin/ui/MainPanels.h"
#include "mainwin/ui/MainWindow.h"
#include "mainwin/ui/ServiceTreeView.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <map>

namespace qvx::bench {

namespace {

constexpr int kBenchComPort = 4;
constexpr double kTargetMs = 20.0;

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

__attribute__((format(printf, 1, 2))) void line(const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::printf("\n");
    std::fflush(stdout);
}

struct Summary {
    std::size_t count = 0;
    double min = 0, median = 0, p90 = 0, max = 0;
};

Summary summarize(std::vector<double> v) {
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
    return s;
}

// The replies the stand-in box gives for `n` services on a one-input satellite box in the REMULTIPLEXER mode
// (tools/standin-box/README.md), all of them routed.
QString tunerReply(int n) {
    static const char *const letters[] = {"T", "T", "t", "R", "r", "D", "t"};
    QString r = QStringLiteral("OK %1\r\n").arg(n);
    for (int k = 0; k < n; ++k)
        r += QStringLiteral("%1, %2, Alpha %3\r\n")
                 .arg(1201 + k)
                 .arg(QLatin1String(letters[k % 7]))
                 .arg(k + 1);
    return r;
}

QString channelReply(int n) {
    static const char *const letters[] = {"T", "T", "t", "R", "r", "D", "t"};
    QString r = QStringLiteral("OK %1\r\n").arg(n);
    for (int k = 0; k < n; ++k)
        r += QStringLiteral("%1, %2, Alpha %3, %4, 0\r\n")
                 .arg(1201 + k)
                 .arg(QLatin1String(letters[k % 7]))
                 .arg(k + 1)
                 .arg(k % 999 + 1);
    return r;
}

} // namespace

ListsBench::ListsBench(const ListsOptions &options) : m_options(options) {
    App().ConfigFolder = m_dir.filePath(QStringLiteral("cfg")) + QLatin1Char('/');
    App().DataFolder = m_dir.filePath(QStringLiteral("data")) + QLatin1Char('/');
    QDir().mkpath(App().ConfigFolder);
    QDir().mkpath(App().DataFolder);
    InstallationSettings installation;
    installation.MakerIdentity1 = QStringLiteral("HALVORN");
    setInstallation(installation);
    App().DecimalSeparator = QStringLiteral(".");
    App().LanguageCode = QStringLiteral("eng");
    App().LinkKind = LinkKindCode::Serial;
    Records().Comm.TimerInterval = qint16(options.timerMs);
    Records().Comm.ReplyTimeout = 2000;
    // Start-up installs the link's commands in the program; the bench makes
    // the main window itself.
    InstallLinkCommands();
    m_main = std::make_unique<MainWindow>();
    m_main->resize(1280, 760);
    m_main->show();
    QCoreApplication::processEvents();
}

ListsBench::~ListsBench() {
    stopBox();
    m_main.reset();
}

void ListsBench::show() {
    // What the event loop does after the engine's tick: the views lay out and scroll (their zero-time work),
    // and the window paints what changed. Two passes: the second one delivers the update requests of the
    // first.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

bool ListsBench::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Paint)
        ++m_paints[watched == m_main->Inputs[0]->TreeViewInput->viewport() ? 0 : 1];
    return false;
}

bool ListsBench::MeasureInWindow() {
    m_main->TimerSerial.stop(); // no link: the engine's tick would empty the trees
    Records().Device.InputKind = {QStringLiteral("SAT"), QStringLiteral("NONE")};
    Records().Device.OutputKind = {QStringLiteral("DVB-T"), QStringLiteral("DVB-T")};
    Records().Device.DeviceMode = QStringLiteral("REMULTIPLEXER");
    Records().Device.TwinInput = false;
    Records().Device.HotelMode = false;
    Records().Device.FirmwareVersion = QStringLiteral("7.20");
    Records().Device.Inputs[0].Sat.SatelliteName = QStringLiteral("Heron 13E");
    Records().Device.Outputs[0].DvbT.Frequency = 498.0f;
    // A usable link for the filters: a box answers and is polled (the window
    // holds polling until a port is chosen).
    Records().Comm.StatusIcon = LinkStatus::Answered;
    Engine().StatusPollingHeld = false;
    m_main->RefreshLanguage();
    ClearAllRequests();

    const int n = m_options.services;
    const QString inReply = tunerReply(n);
    const QString outReply = channelReply(n);
    const ServiceTree &input = m_main->Link.TreeViewInput[0];
    const ServiceTree &output = m_main->Link.TreeViewOutput[0];
    bool ok = true;
    auto parseIn = [&] {
        QString reply = inReply;
        if (ParseTunerServiceList(reply, 0) != 0)
            ok = false;
    };
    auto parseOut = [&] {
        if (ParseChannelServiceList(outReply, 0) != 0)
            ok = false;
    };
    // The first fill, as after connecting, with the views following.
    Engine().InputTreeStale[0] = true;
    parseIn();
    parseOut();
    show();
    if (!ok || input.Count() != n + 1 || output.Count() != n + 1) {
        line("in the window: the lists did not read (%d and %d nodes)", input.Count(), output.Count());
        return false;
    }

    struct Case {
        const char *name;
        std::function<void(int run)> prepare; // not timed
        std::function<void(int run)> timed;
        std::function<int()> expectedInput; // nodes under the input root afterwards
        std::function<void()> after;        // puts things back, not timed
    };
    QComboBox *ca = m_main->Inputs[0]->cmbServiceCA;
    const int freeToAir = [&] {
        int c = 0;
        for (int k = 0; k < n; ++k)
            c += (k % 7 != 2 && k % 7 != 4 && k % 7 != 6) ? 1 : 0;
        return c;
    }();
    int lastFilter = 0;
    const std::vector<Case> cases = {
        {"input list, tree emptied and filled again (first fill, reconnection)",
         [](int) { Engine().InputTreeStale[0] = true; },
         [&](int) {
             parseIn();
             show();
         },
         [&] { return n; }, nullptr},
        {"input list read again in place (pictures renewed)", nullptr,
         [&](int) {
             parseIn();
             show();
         },
         [&] { return n; }, nullptr},
        {"output list rebuilt, routed input services marked", nullptr,
         [&](int) {
             parseOut();
             show();
         },
         [&] { return n; }, nullptr},
        {"filter change (Free to Air <-> All) and the list it asks for", nullptr,
         [&](int run) {
             lastFilter = run % 2 == 0 ? 1 : 0;
             ca->setCurrentIndex(lastFilter);
             emit ca->activated(lastFilter);
             parseIn();
             show();
         },
         [&] { return lastFilter == 1 ? freeToAir : n; },
         [&] {
             ca->setCurrentIndex(0);
             emit ca->activated(0);
             parseIn();
             show();
         }},
        {"language refresh (English <-> Italian), the window alone", nullptr,
         [&](int run) {
             App().LanguageCode = run % 2 == 0 ? QStringLiteral("ita") : QStringLiteral("eng");
             m_main->RefreshLanguage();
             show();
         },
         [&] { return n; }, nullptr},
        {"the two lists a language refresh asks for, read in the new language",
         [&](int run) {
             App().LanguageCode = run % 2 == 0 ? QStringLiteral("ita") : QStringLiteral("eng");
             Engine().InputTreeStale[0] = true;
         },
         [&](int) {
             parseIn();
             parseOut();
             show();
         },
         [&] { return n; }, nullptr},
        {"language refresh (English <-> Italian) and the two lists it asks for", nullptr,
         [&](int run) {
             App().LanguageCode = run % 2 == 0 ? QStringLiteral("ita") : QStringLiteral("eng");
             m_main->RefreshLanguage();
             parseIn();
             parseOut();
             show();
         },
         [&] { return n; }, nullptr},
    };
    m_main->Inputs[0]->TreeViewInput->viewport()->installEventFilter(this);
    m_main->Outputs[0]->TreeViewOutput->viewport()->installEventFilter(this);
    line("in the window: %d services in the input list and %d in the output list; each figure runs from the "
         "parser's start until the views are laid out and the window has painted what changed (target < %.0f "
         "ms)",
         n, n, kTargetMs);
    bool allMet = true;
    for (const Case &c : cases) {
        std::vector<double> ms;
        m_paints[0] = m_paints[1] = 0;
        for (int run = 0; run < m_options.runs; ++run) {
            if (c.prepare)
                c.prepare(run);
            const Clock::time_point start = Clock::now();
            c.timed(run);
            ms.push_back(msBetween(start, Clock::now()));
            ClearAllRequests();
            if (!ok || input.Count() != c.expectedInput() + 1 || output.Count() != n + 1) {
                line("  %s: the trees hold %d and %d nodes", c.name, input.Count(), output.Count());
                return false;
            }
        }
        if (c.after)
            c.after();
        ClearAllRequests();
        const Summary s = summarize(ms);
        allMet = allMet && s.median < kTargetMs;
        line("  %-72s n=%zu min %.2f median %.2f p90 %.2f max %.2f ms; views painted %d and %d times", c.name,
             s.count, s.min, s.median, s.p90, s.max, m_paints[0], m_paints[1]);
    }
    App().LanguageCode = QStringLiteral("eng");
    m_main->RefreshLanguage();
    ClearAllRequests();
    line("  every median under %.0f ms: %s (the maxima are single runs that the machine's other work can "
         "stretch)",
         kTargetMs, allMet ? "yes" : "NO");
    return true;
}

// ---------------------------------------------------------------- on the line

bool ListsBench::runUntil(const std::function<bool()> &done, int timeoutMs) {
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(2);
    bool met = false;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) {
            met = true;
            loop.quit();
        }
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    return met;
}

bool ListsBench::startBox(QString *device, QString *error) {
    m_box = std::make_unique<QProcess>();
    const QString log = m_dir.filePath(QStringLiteral("box.log"));
    m_box->setStandardOutputFile(log);
    m_box->setStandardErrorFile(m_dir.filePath(QStringLiteral("box.err")));
    m_box->start(m_options.boxPath, {QStringLiteral("--comports"), ComPortsIniPath(), QStringLiteral("--com"),
                                     QString::number(kBenchComPort), QStringLiteral("--services"),
                                     QString::number(m_options.services), QStringLiteral("--routed"),
                                     QString::number(m_options.services)});
    if (!m_box->waitForStarted(3000)) {
        *error = QStringLiteral("cannot start %1: %2").arg(m_options.boxPath, m_box->errorString());
        return false;
    }
    const bool found = runUntil(
        [&] {
            QFile f(log);
            if (!f.open(QIODevice::ReadOnly))
                return false;
            for (const QByteArray &l : f.readAll().split('\n'))
                if (l.startsWith("PTY ")) {
                    *device = QString::fromLocal8Bit(l.mid(4).trimmed());
                    return true;
                }
            return m_box->state() == QProcess::NotRunning;
        },
        5000);
    if (!found || device->isEmpty()) {
        *error = QStringLiteral("the stand-in box did not announce its device");
        return false;
    }
    return true;
}

void ListsBench::stopBox() {
    if (m_main) {
        m_main->TimerSerial.stop();
        CloseSerialPort(m_main->Link.SerialPort());
    }
    if (m_box && m_box->state() != QProcess::NotRunning) {
        m_box->write("quit\n");
        if (!m_box->waitForFinished(2000)) {
            m_box->kill();
            m_box->waitForFinished(1000);
        }
    }
    m_box.reset();
}

bool ListsBench::MeasureOnTheLine(QString *error) {
    QString device;
    if (!startBox(&device, error))
        return false;
    m_main->Link.renewLinkState();
    ResetSerialLink();
    // The box fills the trees from scratch.
    for (int i = 0; i < 2; ++i) {
        m_main->Link.TreeViewInput[i].Clear();
        m_main->Link.TreeViewOutput[i].Clear();
    }
    App().LinkKind = LinkKindCode::Serial;
    Records().Comm.TimerInterval = qint16(m_options.timerMs);
    Records().Comm.ReplyTimeout = 2000;

    enum Kind { None, Channel, TunerRebuild, TunerInPlace };
    struct Probe {
        std::uint64_t ticks = 0;
        std::uint64_t ticksAtReplyEnd = 0;
        CommandStateCode stateAfterLastTick = CommandStateCode::Idle;
        Kind lastSent = None;
        bool steering = false;
        int tunerLists = 0;
        std::vector<double> tickPeriods;
        Clock::time_point lastTickAt{};
        std::map<Kind, std::vector<double>> gapMs, gapTicks;
        std::size_t samples = 0;
    } p;

    auto serial = std::make_unique<TimedSerialControl>();
    serial->onReplyIn = [&p](Clock::time_point, Clock::time_point) { p.ticksAtReplyEnd = p.ticks; };
    serial->onLineOut = [&p](const QByteArray &text, Clock::time_point at, bool valid,
                             Clock::time_point end) {
        const Kind sent = text.startsWith("GETLISTCHANNEL") ? Channel
                          : text.startsWith("GETLISTTUNER")
                              ? (Engine().InputTreeStale[0] ? TunerRebuild : TunerInPlace)
                              : None;
        if (p.steering && valid && p.lastSent != None && sent != None) {
            p.gapMs[p.lastSent].push_back(msBetween(end, at));
            // Lines go out inside a tick: the current one is number ticks + 1.
            p.gapTicks[p.lastSent].push_back(double(p.ticks + 1 - p.ticksAtReplyEnd));
            ++p.samples;
        }
        p.lastSent = sent;
    };
    m_main->Link.SetSerialControl(std::move(serial));

    // After the engine's own tick (MainWindow connected it first): notes the tick and steers the next list.
    QObject::connect(&m_main->TimerSerial, &QTimer::timeout, m_main.get(), [&p] {
        const Clock::time_point now = Clock::now();
        if (p.ticks > 0)
            p.tickPeriods.push_back(msBetween(p.lastTickAt, now));
        p.lastTickAt = now;
        ++p.ticks;
        const CommandStateCode before = p.stateAfterLastTick;
        p.stateAfterLastTick = Records().Comm.CommandState;
        if (!p.steering || before != state::Idle)
            return;
        // A list was taken on this tick: the other one is raised at once and the cursor goes to its slot, so
        // it waits for the dispatcher the moment this one ends. Every other input list starts from an emptied
        // tree.
        if (Records().Comm.CommandState == state::GetListChannel) {
            Engine().InputTreeStale[0] = (p.tunerLists++ % 2) == 0;
            Engine().RequestGetListTuner[0] = true;
            Engine().RequestCursor = 7;
        } else if (Records().Comm.CommandState == state::GetListTuner) {
            Engine().RequestGetListChannel[0] = true;
            Engine().RequestCursor = 6;
        }
    });
    m_main->TimerSerial.start(m_options.timerMs);
    m_main->ChooseComPort(kBenchComPort);
    const int n = m_options.services;
    const ServiceTree &input = m_main->Link.TreeViewInput[0];
    const ServiceTree &output = m_main->Link.TreeViewOutput[0];
    if (!runUntil(
            [&] {
                return !Records().Device.DeviceSerial.isEmpty() && input.Count() == n + 1 &&
                       output.Count() == n + 1 && Records().Comm.CommandState == state::Idle &&
                       input.Item(2).Image == NodeKind::RoutedService;
            },
            30000)) {
        *error = QStringLiteral("the lists of the box on %1 did not arrive (%2 and %3 nodes)")
                     .arg(device)
                     .arg(input.Count())
                     .arg(output.Count());
        return false;
    }
    ClearAllRequests();
    p.tickPeriods.clear();
    p.steering = true;
    Engine().RequestGetListChannel[0] = true;
    Engine().RequestCursor = 6;
    const bool done =
        runUntil([&] { return p.samples >= std::size_t(m_options.rounds); }, m_options.rounds * 1000 + 10000);
    p.steering = false;
    ClearAllRequests();
    runUntil([] { return Records().Comm.CommandState == state::Idle; }, 5000);
    if (!done) {
        *error =
            QStringLiteral("only %1 of %2 list exchanges completed").arg(p.samples).arg(m_options.rounds);
        return false;
    }
    if (input.Count() != n + 1 || output.Count() != n + 1) {
        QFile log(m_dir.filePath(QStringLiteral("box.log")));
        QStringList tail;
        if (log.open(QIODevice::ReadOnly))
            for (const QByteArray &l : log.readAll().split('\n'))
                if (!l.startsWith("TX OK") && !l.isEmpty())
                    tail << QString::fromLatin1(l.left(120));
        *error = QStringLiteral("the trees hold %1 and %2 nodes; status \"%3\"; box log ends:\n%4")
                     .arg(input.Count())
                     .arg(output.Count())
                     .arg(m_main->Link.StatusBar.Text(QStringLiteral("Msg")),
                          tail.mid(tail.size() - 12).join('\n'));
        return false;
    }
    const Summary period = summarize(p.tickPeriods);
    const double floorMs = 3 * period.median;
    line("on the line: stand-in box with %d services on input A and %d routed to output A (%s); TimerSerial "
         "%d ms, measured period median %.3f ms; floor 3 ticks = %.2f ms; target < 3 ticks + %.0f ms",
         n, n, qPrintable(device), m_options.timerMs, period.median, floorMs, kTargetMs);
    line("  reply's last byte -> next command line (the next list raised while this one runs):");
    const std::pair<Kind, const char *> kinds[] = {
        {Channel, "after GETLISTCHANNEL (output tree rebuilt)"},
        {TunerRebuild, "after GETLISTTUNER (input tree emptied first)"},
        {TunerInPlace, "after GETLISTTUNER (input tree in place)"}};
    bool allMet = true;
    for (const auto &[kind, name] : kinds) {
        const Summary g = summarize(p.gapMs[kind]);
        const Summary t = summarize(p.gapTicks[kind]);
        allMet = allMet && g.median < floorMs + kTargetMs;
        line("  %-46s n=%zu min %.2f median %.2f p90 %.2f max %.2f ms (%.2f x floor at the median); ticks "
             "median %.0f max %.0f",
             name, g.count, g.min, g.median, g.p90, g.max, g.median / floorMs, t.median, t.max);
    }
    line("  every median under 3 ticks + %.0f ms: %s", kTargetMs, allMet ? "yes" : "NO");
    stopBox();
    return true;
}

} // namespace qvx::bench
