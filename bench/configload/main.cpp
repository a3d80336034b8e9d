// qvx-configload-bench: writes a configuration file of 40,888 service entries (about 1 MB), then reads it
// as Load Config does (OpenConfigSource, then ReadConfigForBox into LoadedConfig) several times and prints
// the wall time of each read: min / median / max.
#include "app/Globals.h"
#include "configfile/ConfigReader.h"
#include "configfile/LoadedConfig.h"
#include "link/engine/DeviceRecords.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace qvx;
using namespace qvx::configfile;

namespace {

QByteArray bigFile(int entries) {
    QByteArray text = "[table]\r\nmode=normal\r\n[parentalcontrol]\r\nvalue=0\r\n"
                      "[input]\r\nfrequency=11766\r\nsymbolrate=27500\r\npolarization=1\r\ntone=1\r\n"
                      "oscillator=1\r\n[output]\r\nfrequency=474.000\r\nfec=2\r\nmapping=2\r\nband=0\r\n"
                      "mode=1\r\nguard=1\r\nindepth=0\r\ncellidstatus=0\r\ncellidvalue=0\r\n[service]\r\n";
    for (int k = 1; k <= entries; ++k)
        text += "SID" + QByteArray::number(k) + '=' + QByteArray::number(k) + ", " +
                QByteArray::number(k % 10) + ", 0, S\r\n";
    text += "[originalnetworkid]\r\nvalue=1\r\n[transportid]\r\nvalue=1\r\n[networkid]\r\nvalue=1\r\n"
            "[privatedata]\r\nvalue=0\r\n[networkname]\r\nvalue=Bench\r\n";
    return text;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Reads a 40,888-entry configuration file as Load Config does.");
    parser.addHelpOption();
    parser.addOption({"runs", "Number of reads (default 7).", "n", "7"});
    parser.addOption({"entries", "Service entries in the file (default 40888).", "n", "40888"});
    parser.process(app);
    const int runs = qMax(1, parser.value("runs").toInt());
    const int entries = qMax(1, parser.value("entries").toInt());

    QTemporaryDir dir;
    const QString path = dir.filePath("big.s2t");
    QFile f(path);
    const QByteArray bytes = bigFile(entries);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    f.close();

    App().DecimalSeparator = QStringLiteral(".");
    Records().Device.InputKind = {QStringLiteral("DVB-SAT"), QStringLiteral("NONE")};
    Records().Device.OutputKind = {QStringLiteral("DVB-T"), QStringLiteral("DVB-T")};
    Records().Device.FirmwareVersion = QStringLiteral("7.2");

    QList<double> ms;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        ConfigSource src;
        QString error;
        if (!OpenConfigSource(path, &src, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        ReadConfigForBox(src, 0, 0, LoadedConfig());
        ms << double(t.nsecsElapsed()) / 1e6;
        if (LoadedConfig().Services.size() != entries) {
            std::fprintf(stderr, "read %lld entries, not %d\n", qlonglong(LoadedConfig().Services.size()),
                         entries);
            return 1;
        }
    }
    std::sort(ms.begin(), ms.end());
    std::printf("file: %d entries, %lld bytes\n", entries, qlonglong(bytes.size()));
    std::printf("open and read (ms, %d runs): min %.1f / median %.1f / max %.1f\n", runs, ms.first(),
                ms[ms.size() / 2], ms.last());
    return 0;
}
