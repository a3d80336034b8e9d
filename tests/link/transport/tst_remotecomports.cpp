// Moving the USB-serial adapter to another COM number: comports.ini is
// rewritten so that the new number names the adapter's stable path and the
// old number no longer reaches it; a failed write leaves the file as it was.
#include "TestSupport.h"

#include "app/Globals.h"
#include "link/transport/ComPortReset.h"
#include "link/transport/SerialLink.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <unistd.h>

using namespace qvx;
using namespace qvx::test;

class TestRemoteComPorts : public QObject {
    Q_OBJECT
    std::unique_ptr<TempHome> m_home;
    QString m_byId, m_ini, m_adapter;

private slots:
    void init() {
        m_home = std::make_unique<TempHome>();
        App().ConfigFolder = m_home->path() + QStringLiteral("/config/");
        QDir().mkpath(App().ConfigFolder);
        m_byId = m_home->path() + QStringLiteral("/by-id");
        QDir().mkpath(m_byId);
        // The adapter's stable path: a link to a stand-in tty device file.
        writeFile(m_home->path() + QStringLiteral("/ttyFAKE3"), "");
        m_adapter = m_byId + QStringLiteral("/usb-FTDI_FT232R_USB_UART_M090378A-if00-port0");
        QVERIFY(QFile::link(m_home->path() + QStringLiteral("/ttyFAKE3"), m_adapter));
        m_ini = ComPortsIniPath();
        AdapterPlaces().byIdFolder = m_byId;
        AdapterPlaces().comportsIni.clear();
        // The default devices of the COM numbers, in a folder of the test's own.
        QDir().mkpath(m_home->path() + QStringLiteral("/dev"));
        AdapterPlaces().defaultDevicePrefix = m_home->path() + QStringLiteral("/dev/ttyUSB");
    }
    void cleanup() {
        m_home.reset();
        AdapterPlaces() = AdapterLocations{};
    }

    // Points the adapter's stable path at the default device `node` (a name
    // under the test's dev folder).
    void adapterAt(const QString &node) {
        const QString target = m_home->path() + QStringLiteral("/dev/") + node;
        writeFile(target, "");
        QFile::remove(m_adapter);
        QVERIFY(QFile::link(target, m_adapter));
    }

    // An adapter that no COM number reaches can still be moved, to any number.
    void adapterFromAnyNode_data() {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("oldPort");
        QTest::addColumn<int>("newPort");
        QTest::newRow("its default number") << "ttyUSB2" << QByteArray("[ports]\n") << 3 << 9;
        QTest::newRow("a node beyond COM16") << "ttyUSB19" << QByteArray("[ports]\n") << -1 << 3;
        QTest::newRow("default number taken by another device")
            << "ttyUSB0" << QByteArray("[ports]\nCOM1=/dev/ttyS0\n") << -1 << 16;
        QTest::newRow("a node of another kind") << "ttyACM0" << QByteArray("") << -1 << 1;
    }
    void adapterFromAnyNode() {
        QFETCH(QString, node);
        QFETCH(QByteArray, ini);
        QFETCH(int, oldPort);
        QFETCH(int, newPort);
        adapterAt(node);
        writeFile(m_ini, ini);
        QCOMPARE(GetAdapterComPort(), oldPort);
        QCOMPARE(AdapterDeviceNode(), m_home->path() + QStringLiteral("/dev/") + node);
        QCOMPARE(ResetAdapterComPort(newPort, QStringLiteral("x")), 0);
        QCOMPARE(GetAdapterComPort(), newPort);
        QCOMPARE(ComPortDevicePath(newPort), m_adapter);
        if (oldPort > 0)
            QVERIFY(ComPortDevicePath(oldPort) != m_adapter &&
                    QFileInfo(ComPortDevicePath(oldPort)).canonicalFilePath() !=
                        QFileInfo(m_adapter).canonicalFilePath());
        if (ini.contains("COM1="))
            QCOMPARE(ComPortDevicePath(1), QStringLiteral("/dev/ttyS0"));
    }

    // What a COM number leads to besides the adapter: asked about before it is taken.
    void otherDevice() {
        adapterAt(QStringLiteral("ttyUSB7"));
        writeFile(m_home->path() + QStringLiteral("/dev/ttyUSB4"), "");
        writeFile(m_ini, "[ports]\nCOM2=/dev/ttyS9\nCOM3=none\nCOM9=" + m_adapter.toUtf8() + "\n");
        QCOMPARE(ComPortOtherDevice(2), QStringLiteral("/dev/ttyS9")); // an entry
        QCOMPARE(ComPortOtherDevice(3), QString());                    // abandoned
        QCOMPARE(ComPortOtherDevice(5),
                 m_home->path() + QStringLiteral("/dev/ttyUSB4")); // an existing default
        QCOMPARE(ComPortOtherDevice(6), QString());                // default absent
        QCOMPARE(ComPortOtherDevice(9), QString());                // the adapter's entry
        QCOMPARE(ComPortOtherDevice(8), QString());                // the adapter's default
    }

    void moveRewritesMapping() {
        writeFile(m_ini, "; ports of this desk\n[ports]\nCOM2=/dev/ttyS9\nCOM8=" + m_adapter.toUtf8() + "\n");
        QCOMPARE(GetAdapterComPort(), 8);
        QCOMPARE(ResetAdapterComPort(3, QStringLiteral("QVX Trasmodulator (COM3)")), 0);
        QCOMPARE(GetAdapterComPort(), 3);
        QCOMPARE(ComPortDevicePath(3), m_adapter);
        QVERIFY(ComPortDevicePath(8) != m_adapter);
        QCOMPARE(ComPortDevicePath(2), QStringLiteral("/dev/ttyS9")); // other entries stay
        QVERIFY(readFile(m_ini).startsWith(QStringLiteral("; ports of this desk")));
        // The number it already has: result 0, mapping unchanged.
        QCOMPARE(ResetAdapterComPort(3, QStringLiteral("x")), 0);
        QCOMPARE(ComPortDevicePath(3), m_adapter);
    }

    void results_data() {
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("nameLength");
        QTest::addColumn<bool>("adapterPresent");
        QTest::addColumn<int>("result");
        QTest::newRow("port 0") << 0 << 10 << true << -1;
        QTest::newRow("port 17") << 17 << 10 << true << -1;
        QTest::newRow("long name") << 5 << 257 << true << -2;
        QTest::newRow("256 is fine") << 5 << 256 << true << 0;
        QTest::newRow("no adapter") << 5 << 10 << false << -3;
    }
    void results() {
        QFETCH(int, port);
        QFETCH(int, nameLength);
        QFETCH(bool, adapterPresent);
        QFETCH(int, result);
        writeFile(m_ini, "[ports]\nCOM8=" + m_adapter.toUtf8() + "\n");
        if (!adapterPresent)
            QFile::remove(m_adapter);
        const QByteArray before = readFile(m_ini).toUtf8();
        QCOMPARE(ResetAdapterComPort(port, QString(nameLength, QLatin1Char('n'))), result);
        if (result != 0)
            QCOMPARE(readFile(m_ini).toUtf8(), before);
    }

    void failedWriteLeavesFileAsItWas() {
        if (::geteuid() == 0)
            QSKIP("root writes into read-only folders");
        writeFile(m_ini, "[ports]\nCOM8=" + m_adapter.toUtf8() + "\n");
        const QString before = readFile(m_ini);
        QFile::setPermissions(App().ConfigFolder, QFile::ReadOwner | QFile::ExeOwner);
        const int r = ResetAdapterComPort(4, QStringLiteral("x"));
        QFile::setPermissions(App().ConfigFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(r, -4);
        QCOMPARE(readFile(m_ini), before);
    }

    void failedWriteThroughBlockedTarget() {
        // Works as root too: the file's place is taken by a folder, so the
        // rename of the new file cannot happen.
        AdapterPlaces().comportsIni = m_home->path() + QStringLiteral("/blocked.ini");
        QDir().mkpath(AdapterPlaces().comportsIni);
        QCOMPARE(SetAdapterComPort(4), -1);
        QVERIFY(QFileInfo(AdapterPlaces().comportsIni).isDir());
        AdapterPlaces().comportsIni.clear();
    }

    void defaultDeviceNumberIsAbandoned() {
        // No entry names the adapter, but it is /dev/ttyUSB4's target: COM5.
        // Here the link points at a file outside /dev, so no number is found.
        writeFile(m_ini, "[ports]\n");
        QCOMPARE(GetAdapterComPort(), -1);
    }

    void rotateByteLeft() {
        QCOMPARE(int(RotateByteLeft(1, 2)), 4);
        QCOMPARE(int(RotateByteLeft(0x80, 1)), 1);
        QCOMPARE(int(RotateByteLeft(0x81, 8)), 0x81);
    }
};

QTEST_GUILESS_MAIN(TestRemoteComPorts)
#include "tst_remotecomports.moc"
