// qvx-configexit-bench: fills a config.ini with the 23 settings and then extra keys up to a given size
// (50 MB by default), reads it as start-up does and writes it back as the exit does (WriteConfig), several
// times, and prints the wall time of each write: min / median / max.
#include "app/FileAccess.h"
#include "app/Globals.h"
#include "app/Installation.h"
#include "link/engine/DeviceRecords.h"
#include "platform/Desktop.h"
#include "settings/ConfigIniKeys.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace qvx;

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Writes a large config.ini back as the exit does.");
    parser.addHelpOption();
    parser.addOption({"runs", "Number of writes (default 5).", "n", "5"});
    parser.addOption({"megabytes", "Size of config.ini (default 50).", "n", "50"});
    parser.process(app);
    const int runs = qMax(1, parser.value("runs").toInt());
    const qint64 size = qint64(qMax(1, parser.value("megabytes").toInt())) << 20;

    QTemporaryDir dir;
    // The password key lives in the temporary folder too.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    const QString path = dir.filePath("config.ini");
    QByteArray text = "[serial]\nport=0\ntimer=5\ntimeout=2000\n[kept]\n";
    for (int k = 0; text.size() < size; ++k)
        text += "key" + QByteArray::number(k) + "=a value the user keeps in config.ini\n";
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    f.close();

    int boxes = 0;
    platform::DesktopHandlers handlers;
    handlers.message = [&boxes](const platform::MessageRequest &) {
        ++boxes;
        return platform::MsgAnswer::Ok;
    };
    platform::installDesktopHandlers(handlers);
    setInstallation({});
    App().DecimalSeparator = QStringLiteral(".");
    App().LanguageCode = QStringLiteral("eng");
    App().ConfigIniPath = path;
    ReadConfig(path);

    QList<double> ms;
    for (int r = 0; r < runs; ++r) {
        Records().Comm.TimerInterval = qint16(10 + r);
        QElapsedTimer t;
        t.start();
        WriteConfig(path);
        ms << double(t.nsecsElapsed()) / 1e6;
    }
    if (boxes != 0) {
        std::fprintf(stderr, "the write showed %d message(s)\n", boxes);
        return 1;
    }
    std::sort(ms.begin(), ms.end());
    std::printf(
        "config.ini of %lld bytes written at exit, %d runs: min %.1f ms, median %.1f ms, max %.1f ms\n",
        qlonglong(QFileInfo(path).size()), runs, ms.first(), ms[ms.size() / 2], ms.last());
    return 0;
}
