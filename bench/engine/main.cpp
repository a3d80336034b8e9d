// qvx-engine-bench: runs the protocol engine against the stand-in box on a pseudo-terminal and prints how
// many ticks a command takes, how long the engine takes from a reply to its next line, what an idle
// dispatcher pass costs and how much processor time STATUS polling uses.
#include "BenchHost.h"
#include "EngineBench.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cstdio>
#include <unistd.h>

using namespace qvx::bench;

namespace {

bool readNumber(const QCommandLineParser &parser, const QString &name, double low, double high, double *out) {
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    const double v = parser.value(name).toDouble(&ok);
    if (!ok || v < low || v > high) {
        std::fprintf(stderr, "qvx-engine-bench: --%s needs a number from %g to %g\n", qPrintable(name), low,
                     high);
        return false;
    }
    *out = v;
    return true;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qvx-engine-bench"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Measures the protocol engine against the stand-in box on a pseudo-terminal: ticks per command, "
        "reply "
        "to next line, an idle dispatcher pass and the processor use while STATUS is polled."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("box"), QStringLiteral("Path of qvx-standin-box (default: from the build folder)."),
         QStringLiteral("path")},
        {QStringLiteral("timer"), QStringLiteral("TimerSerial interval in ms, 5 to 1000 (default 5)."),
         QStringLiteral("ms")},
        {QStringLiteral("timeout"), QStringLiteral("Reply time-out in ms, 1000 to 30000 (default 2000)."),
         QStringLiteral("ms")},
        {QStringLiteral("commands"), QStringLiteral("VERSION/STATUS commands back to back (default 300)."),
         QStringLiteral("n")},
        {QStringLiteral("idle-passes"), QStringLiteral("Idle dispatcher passes to time (default 5)."),
         QStringLiteral("n")},
        {QStringLiteral("poll-seconds"), QStringLiteral("Length of the STATUS polling window (default 10)."),
         QStringLiteral("s")},
        {QStringLiteral("baseline-seconds"), QStringLiteral("Length of the bare-timer baseline (default 3)."),
         QStringLiteral("s")},
        {QStringLiteral("twin"), QStringLiteral("A box with two inputs (STATUS alternates between them).")},
    });
    parser.process(app);

    BenchOptions o;
    o.boxPath = parser.isSet(QStringLiteral("box")) ? parser.value(QStringLiteral("box")) : defaultBoxPath();
    o.twin = parser.isSet(QStringLiteral("twin"));
    double timer = o.timerMs, timeout = o.replyTimeoutMs, commands = o.commands, passes = o.idlePasses;
    if (!readNumber(parser, QStringLiteral("timer"), 5, 1000, &timer) ||
        !readNumber(parser, QStringLiteral("timeout"), 1000, 30000, &timeout) ||
        !readNumber(parser, QStringLiteral("commands"), 2, 100000, &commands) ||
        !readNumber(parser, QStringLiteral("idle-passes"), 1, 1000, &passes) ||
        !readNumber(parser, QStringLiteral("poll-seconds"), 0.5, 3600, &o.pollSeconds) ||
        !readNumber(parser, QStringLiteral("baseline-seconds"), 0.5, 3600, &o.baselineSeconds))
        return 2;
    o.timerMs = int(timer);
    o.replyTimeoutMs = int(timeout);
    o.commands = int(commands);
    o.idlePasses = int(passes);
    if (!QFileInfo(o.boxPath).isExecutable()) {
        std::fprintf(stderr,
                     "qvx-engine-bench: %s is not an executable; build qvx-standin-box or pass --box\n",
                     qPrintable(o.boxPath));
        return 2;
    }

    std::printf("machine: %ld processors, %s, %s; Qt %s; build %s\n", sysconf(_SC_NPROCESSORS_ONLN),
                qPrintable(cpuModel()), qPrintable(QSysInfo::prettyProductName()), qVersion(),
                QVX_BENCH_BUILD_TYPE);
    std::fflush(stdout);

    EngineBench bench(o);
    QString error;
    if (!bench.Start(&error)) {
        std::fprintf(stderr, "qvx-engine-bench: %s\n", qPrintable(error));
        return 1;
    }
    bool ok = bench.MeasureCommands();
    ok = bench.MeasureIdlePass() && ok;
    ok = bench.MeasurePolling() && ok;
    bench.MeasureBaseline();
    bench.Stop();
    return ok ? 0 : 1;
}
