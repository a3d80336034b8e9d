// The COM-port renumbering dialog: an adapter that no COM number reaches is
// shown by its device and can be moved; a number that leads to another
// device is taken only after a question whose default is No.
#include "TestSupport.h"

#include "app/Globals.h"
#include "app/TextTable.h"
#include "link/transport/ComPortReset.h"
#include "link/transport/SerialLink.h"
#include "link/transport/ui/ResetSerialPortDialog.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

using namespace qvx;
using namespace qvx::test;

class TestResetSerialPort : public QObject {
    Q_OBJECT
    std::unique_ptr<TempHome> m_home;
    QString m_adapter, m_node;

private slots:
    void init() {
        App().LanguageCode = QStringLiteral("eng");
        m_home = std::make_unique<TempHome>();
        App().ConfigFolder = m_home->path() + QStringLiteral("/config/");
        QDir().mkpath(App().ConfigFolder);
        QDir().mkpath(m_home->path() + QStringLiteral("/by-id"));
        QDir().mkpath(m_home->path() + QStringLiteral("/dev"));
        AdapterPlaces().byIdFolder = m_home->path() + QStringLiteral("/by-id");
        AdapterPlaces().defaultDevicePrefix = m_home->path() + QStringLiteral("/dev/ttyUSB");
        // The adapter on /dev/ttyUSB19: beyond COM16, no number reaches it.
        m_node = m_home->path() + QStringLiteral("/dev/ttyUSB19");
        writeFile(m_node, "");
        m_adapter = m_home->path() + QStringLiteral("/by-id/usb-FTDI_FT232R_USB_UART_M090378A-if00-port0");
        QVERIFY(QFile::link(m_node, m_adapter));
        writeFile(ComPortsIniPath(), "[ports]\nCOM1=/dev/ttyS0\n");
    }
    void cleanup() {
        m_home.reset();
        AdapterPlaces() = AdapterLocations{};
    }

    void adapterWithoutNumber_data() {
        QTest::addColumn<int>("answer"); // to "COM1 leads to /dev/ttyS0 now ..."
        QTest::newRow("No keeps COM1") << int(platform::MsgAnswer::No);
        QTest::newRow("Yes takes COM1") << int(platform::MsgAnswer::Yes);
    }
    void adapterWithoutNumber() {
        QFETCH(int, answer);
        MessageRecorder rec;
        rec.answers << platform::MsgAnswer(answer);
        ResetSerialPortDialog dlg;
        dlg.show();
        QCOMPARE(dlg.txtOldPort->text(), m_node);
        QVERIFY(dlg.cmdResetSerialPort->isEnabled());
        QVERIFY(dlg.cmbNewPort->isEnabled());
        dlg.cmbNewPort->setCurrentIndex(0); // COM1
        dlg.cmdResetSerialPort->click();
        const platform::MessageRequest &q = rec.messages.first();
        QCOMPARE(q.icon, platform::MsgIcon::Question);
        QCOMPARE(q.buttons, platform::MsgButtons::YesNo);
        QCOMPARE(q.defaultAnswer, platform::MsgAnswer::No);
        QVERIFY(q.text.contains(QStringLiteral("/dev/ttyS0")));
        if (answer == int(platform::MsgAnswer::No)) {
            QCOMPARE(rec.messages.size(), 1); // nothing else asked, nothing moved
            QVERIFY(dlg.isVisible());
            QCOMPARE(dlg.Result, qint16(-2));
            QCOMPARE(ComPortDevicePath(1), QStringLiteral("/dev/ttyS0"));
        } else {
            QCOMPARE(rec.messages.size(), 3); // the question, unplug, plug in
            QCOMPARE(dlg.Result, qint16(0));
            QCOMPARE(dlg.NewSerialPort, qint16(1));
            QCOMPARE(ComPortDevicePath(1), m_adapter);
            QVERIFY(!dlg.isVisible());
        }
    }

    void freeNumberAsksNothingExtra() {
        MessageRecorder rec;
        ResetSerialPortDialog dlg;
        dlg.show();
        dlg.cmbNewPort->setCurrentIndex(4); // COM5: its default device does not exist
        dlg.cmdResetSerialPort->click();
        QCOMPARE(rec.messages.size(), 2);
        QCOMPARE(rec.messages.first().text, Txt(337));
        QCOMPARE(dlg.Result, qint16(0));
        QCOMPARE(GetAdapterComPort(), 5);
    }

    void noAdapter() {
        QFile::remove(m_adapter);
        ResetSerialPortDialog dlg;
        dlg.show();
        QCOMPARE(dlg.txtOldPort->text(), Txt(334));
        QVERIFY(!dlg.cmdResetSerialPort->isEnabled());
        // The dialog says which adapter it looked for and where, so that a
        // user with another adapter knows why nothing can be chosen.
        const auto *why = dlg.findChild<QLabel *>(QStringLiteral("AdapterLookedForLabel"));
        QVERIFY(why);
        QVERIFY(why->isVisibleTo(&dlg));
        QVERIFY2(why->text().contains(QStringLiteral("M090378A")), qPrintable(why->text()));
        QVERIFY2(why->text().contains(AdapterPlaces().byIdFolder), qPrintable(why->text()));
        // Shown whole: the dialog is tall enough for the wrapped text.
        QCoreApplication::processEvents();
        QVERIFY2(
            why->height() >= why->heightForWidth(why->width()),
            qPrintable(QStringLiteral("%1 < %2").arg(why->height()).arg(why->heightForWidth(why->width()))));
        QVERIFY(dlg.rect().contains(why->geometry()));
        // Plugged in again: the words go away.
        QVERIFY(QFile::link(m_node, m_adapter));
        dlg.RefreshOldPort();
        QVERIFY(!why->isVisibleTo(&dlg));
    }
};

QTEST_MAIN(TestResetSerialPort)
#include "tst_resetserialport.moc"
