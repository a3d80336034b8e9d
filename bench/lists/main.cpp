// qvx-lists-bench: long service lists in the main window. Times parsing and showing an input and an output
// list, a filter change and a language refresh, and, against the stand-in box, the time from a list reply's
// last byte to the next command line.
#include "BenchHost.h"
#include "ListsBench.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cstdio>
#include <unistd.h>

using namespace qvx::bench;

namespace {

bool readInt(const QCommandLineParser &parser, const QString &name, int low, int high, int *out) {
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    const int v = parser.value(name).toInt(&ok);
    if (!ok || v < low || v > high) {
        std::fprintf(stderr, "qvx-lists-bench: --%s needs a number from %d to %d\n", qPrintable(name), low,
                     high);
        return false;
    }
    *out = v;
    return true;
}

} // namespace

int main(int argc, char *argv[]) {
    // The views paint into memory unless a display is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qvx-lists-bench"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Long service lists in the main window: parsing and showing them, a filter change, a language "
        "refresh, "
        "and the time from a list reply's last byte to the next command line against the stand-in box."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("box"), QStringLiteral("Path of qvx-standin-box (default: from the build folder)."),
         QStringLiteral("path")},
        {QStringLiteral("services"), QStringLiteral("Services per list, 1 to 1000 (default 500)."),
         QStringLiteral("n")},
        {QStringLiteral("runs"), QStringLiteral("Runs of each in-window measurement (default 40)."),
         QStringLiteral("n")},
        {QStringLiteral("rounds"), QStringLiteral("List exchanges on the line (default 60)."),
         QStringLiteral("n")},
        {QStringLiteral("timer"), QStringLiteral("TimerSerial interval in ms, 5 to 1000 (default 5)."),
         QStringLiteral("ms")},
        {QStringLiteral("no-box"), QStringLiteral("Only the in-window measurements.")},
    });
    parser.process(app);

    ListsOptions o;
    o.boxPath = parser.isSet(QStringLiteral("box")) ? parser.value(QStringLiteral("box")) : defaultBoxPath();
    if (!readInt(parser, QStringLiteral("services"), 1, 1000, &o.services) ||
        !readInt(parser, QStringLiteral("runs"), 1, 100000, &o.runs) ||
        !readInt(parser, QStringLiteral("rounds"), 3, 100000, &o.rounds) ||
        !readInt(parser, QStringLiteral("timer"), 5, 1000, &o.timerMs))
        return 2;
    const bool withBox = !parser.isSet(QStringLiteral("no-box"));
    if (withBox && !QFileInfo(o.boxPath).isExecutable()) {
        std::fprintf(stderr,
                     "qvx-lists-bench: %s is not an executable; build qvx-standin-box or pass --box\n",
                     qPrintable(o.boxPath));
        return 2;
    }

    std::printf("machine: %ld processors, %s, %s; Qt %s, platform %s; build %s\n",
                sysconf(_SC_NPROCESSORS_ONLN), qPrintable(cpuModel()),
                qPrintable(QSysInfo::prettyProductName()), qVersion(),
                qPrintable(QGuiApplication::platformName()), QVX_BENCH_BUILD_TYPE);
    std::fflush(stdout);

    ListsBench bench(o);
    bool ok = bench.MeasureInWindow();
    if (withBox) {
        QString error;
        if (!bench.MeasureOnTheLine(&error)) {
            std::fprintf(stderr, "qvx-lists-bench: %s\n", qPrintable(error));
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
