// The remote-access dialog's state machine against the stand-in server on
// loopback: connect, login, server identity, concentrators, USB ports, the
// boxes' VERSION through the server, selection, and the failure paths.
#include "EventWait.h"
#include "StandinServerProcess.h"
#include "TestSupport.h"

#include "app/Globals.h"
#include "app/Installation.h"
#include "app/MessageTexts.h"
#include "app/TextTable.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ProtocolEngine.h"
#include "link/remote/LinkCommands.h"
#include "link/remote/RemoteCommands.h"
#include "link/remote/ui/RemoteAccessDialog.h"
#include "link/transport/TcpLink.h"

#include <QRandomGenerator>
#include <QTest>

using namespace qvx;
using namespace qvx::test;

// Runs a real RemoteAccessDialog by calling its button and row handlers directly, then polls the
// session state, the widget texts and the shared Records() until they settle. Tests that need a
// server start a StandinServerProcess and hand the port it reports to prepare; the rest work on
// the widgets alone or on a port that cannot be used. The link host, message recorder and password
// are made anew for each test function and data row. Records() and App() are shared by all tests,
// so a test sets the values it depends on before it shows the dialog.
class TestRemoteAccessDialog : public QObject {
    Q_OBJECT
    std::unique_ptr<LinkHost> m_host;
    // Collects the messages and web addresses the dialog puts out, and supplies the answers to its
    // questions, so no test waits for a person.
    std::unique_ptr<MessageRecorder> m_rec;
    // Random for each run of init, so finding it in a record or a label can only come from what
    // this test typed.
    QString m_password;

    // Call before Connect. The parameter holds 16 bits, so a test that needs a larger port number
    // must write the record itself.
    void prepare(quint16 port) {
        Records().Remote.ServerHost = QStringLiteral("127.0.0.1");
        Records().Remote.ServerPort = port;
    }

private slots:
    void init() {
        // The check sits in init, so without the tools folder the tests that start no server are
        // skipped as well.
        if (StandinServerProcess::executable().isEmpty())
            QSKIP("QVX_TOOLS_DIR not set");
        App().LanguageCode = QStringLiteral("eng");
        m_rec = std::make_unique<MessageRecorder>();
        m_host = std::make_unique<LinkHost>();
        InstallLinkHost(m_host.get());
        InstallLinkCommands();
        InstallationSettings s;
        s.MakerIdentity1 = QStringLiteral("HALVORN");
        s.MakerIdentity2 = QStringLiteral("QVX");
        setInstallation(s);
        // In milliseconds; walkAndSelect lowers it for its silent devices.
        Records().Comm.ReplyTimeout = 2000;
        App().LinkKind = LinkKindCode::Tcp;
        MakeEngineIdle();
        // The ticks arrive only while an event loop runs, which the waiting macros see to.
        m_host->TimerSerial().start(5);
        m_password = QString::number(QRandomGenerator::global()->generate());
    }
    void cleanup() {
        // The host is null when init skipped before making one. The timer stops before the socket
        // closes, so no tick works on a closing link.
        if (m_host) {
            m_host->TimerSerial().stop();
            m_host->Socket().Close();
        }
        // The installed pointer is withdrawn before the host is destroyed; the other order would
        // leave it dangling.
        InstallLinkHost(nullptr);
        m_host.reset();
        m_rec.reset();
        App().LinkKind = LinkKindCode::Serial;
    }

    void walkAndSelect() {
        StandinServerProcess server;
        // Concentrator 101 has boxes on ports A and C, and C stays silent; concentrator 202 has
        // port B and does not answer itself. One walk thus meets an answer, an empty port and a
        // time-out.
        const quint16 port =
            server.start({"--user", "tester", "--password", m_password, "--concentrator", "101:AC",
                          "--concentrator", "202:B", "--silent-concentrator", "202", "--silent-port", "C"});
        QVERIFY(port != 0);
        prepare(port);
        RemoteAccessDialog dlg;
        // The silent concentrator and port cost the session's whole waits:
        // a quarter of them, and of the engine's reply time-out, keeps
        // their order and proves the same.
        dlg.session().WaitScale = 0.25;
        // A quarter of the 2000 set in init. It has to be lowered before Connect, while no request
        // is waiting yet.
        Records().Comm.ReplyTimeout = 500;
        dlg.txtUser->setText(QStringLiteral("tester"));
        dlg.txtPassword->setText(m_password);
        QCOMPARE(dlg.txtPassword->echoMode(), QLineEdit::Password);
        dlg.show();
        dlg.session().press(RemoteSession::Button::Connect);
        QVX_TRY_COMPARE_WITH_TIMEOUT(dlg.session().RemoteState, rstate::Ready, 15000);
        QVERIFY(Records().Remote.TcpConnected);
        // The typed credentials reach the records once the login has succeeded;
        // refusedLoginShakesAndKeepsCredentials checks the opposite case.
        QCOMPARE(Records().Remote.ServerUser, QStringLiteral("tester"));
        QCOMPARE(Records().Remote.ServerPassword, m_password);
        QCOMPARE(dlg.lblSerial_value->text(), QStringLiteral("900001"));
        QCOMPARE(dlg.gridClient->rowCount(), 2);
        // Grid rows are counted from 1 here, and concentrator numbers are padded to five digits:
        // 101 reads 00101.
        QCOMPARE(RemoteAccessDialog::cellText(dlg.gridClient, 1, 0), QStringLiteral("00101"));
        QCOMPARE(RemoteAccessDialog::cellText(dlg.gridClient, 1, 1), QStringLiteral("2.04"));
        QCOMPARE(RemoteAccessDialog::cellText(dlg.gridClient, 2, 0), QStringLiteral("00202"));
        QCOMPARE(RemoteAccessDialog::cellText(dlg.gridClient, 2, 1), QStringLiteral("Timeout !!!"));
        QVERIFY(!dlg.lblStatus->text().contains(m_password));

        // Concentrator 1: ports A and C; the box on C does not answer.
        dlg.PickConcentratorRow(1);
        // The state was already Ready before the pick, so waiting for it alone could end before
        // the ports are read. The enabled reboot button marks the end of that second walk.
        QVX_TRY_VERIFY_WITH_TIMEOUT(dlg.session().RemoteState == rstate::Ready && dlg.cmdReboot->isEnabled(),
                                    15000);
        QCOMPARE(RemoteAccessDialog::cellText(dlg.gridDevice, 1, 1), QStringLiteral("10110"));
        QCOMPARE(RemoteAccessDialog::cellText(dlg.gridDevice, 1, 2), QStringLiteral("5.10"));
        QCOMPARE(RemoteAccessDialog::cellText(dlg.gridDevice, 1, 3), QStringLiteral("7.20"));
        // Rows 1 to 3 stand for ports A to C. Port B has no box and keeps the dash, unlike C,
        // which was asked and did not answer.
        QCOMPARE(RemoteAccessDialog::cellText(dlg.gridDevice, 2, 1), QStringLiteral("-"));
        QCOMPARE(RemoteAccessDialog::cellText(dlg.gridDevice, 3, 1), QStringLiteral("Timeout !!!"));
        QVERIFY(server.log().contains(QStringLiteral("RX VERSION")));

        // A row without a serial cannot be picked.
        dlg.PickDeviceRow(3);
        QVERIFY(!dlg.session().DevicePicked);
        QVERIFY(!dlg.cmdSelect->isEnabled());
        // Row A: selected through the server, Select becomes possible.
        dlg.PickDeviceRow(1);
        // The refusal of row 3 was checked at once, but this pick needs an exchange with the
        // server, hence the wait.
        QVX_TRY_VERIFY_WITH_TIMEOUT(dlg.cmdSelect->isEnabled(), 5000);
        // Ports count from 0 here, so A is 0 although its grid row is 1.
        QCOMPARE(Records().Remote.SelectedUsbPort, qint16(0));
        dlg.ClickSelect();
        QVERIFY(Records().Remote.RemoteDeviceSelected);
        QVERIFY(dlg.isHidden());

        // Shown again it resumes; Disconnect resets everything.
        dlg.show();
        dlg.session().press(RemoteSession::Button::Disconnect);
        QVX_TRY_COMPARE(dlg.session().RemoteState, rstate::Idle);
        QVERIFY(!Records().Remote.TcpConnected);
        QVERIFY(!Records().Remote.RemoteDeviceSelected);
        QVERIFY(dlg.cmdConnect->isEnabled());
        QCOMPARE(RemoteAccessDialog::cellText(dlg.gridDevice, 1, 1), QStringLiteral("-"));
    }

    void refusedLoginShakesAndKeepsCredentials() {
        StandinServerProcess server;
        const quint16 port =
            server.start({"--user", "tester", "--password", m_password, "--concentrator", "1:A"});
        QVERIFY(port != 0);
        prepare(port);
        // Values that differ from the typed ones, so that a refused login writing to the records
        // would show.
        Records().Remote.ServerUser = QStringLiteral("before");
        Records().Remote.ServerPassword = QStringLiteral("before-pw");
        RemoteAccessDialog dlg;
        dlg.txtUser->setText(QStringLiteral("tester"));
        dlg.txtPassword->setText(QStringLiteral("wrong"));
        dlg.show();
        dlg.session().press(RemoteSession::Button::Connect);
        // The running timer is the visible sign of the shake. Its start is awaited before its end,
        // because a check for an idle timer would pass at once, before anything had happened.
        QVX_TRY_VERIFY_WITH_TIMEOUT(dlg.TimerGraphic.isActive(), 8000);
        QVX_TRY_COMPARE(dlg.session().RemoteState, rstate::Idle);
        QVERIFY(!Records().Remote.TcpConnected);
        QCOMPARE(Records().Remote.ServerUser, QStringLiteral("before"));
        QCOMPARE(Records().Remote.ServerPassword, QStringLiteral("before-pw"));
        QVERIFY(dlg.txtUser->isEnabled() && dlg.cmdConnect->isEnabled());
        QVX_TRY_VERIFY(!dlg.TimerGraphic.isActive());
    }

    void noServerShakesAfterWait() {
        // A port with nothing listening: the connection is refused.
        prepare(1);
        RemoteAccessDialog dlg;
        dlg.show();
        dlg.session().press(RemoteSession::Button::Connect);
        QVX_TRY_VERIFY_WITH_TIMEOUT(dlg.TimerGraphic.isActive(), 8000);
        QVX_TRY_COMPARE(dlg.session().RemoteState, rstate::Idle);
        QVERIFY(!Records().Remote.TcpConnected);
    }

    void portOutsideRangeIsRefused() {
        // config.ini names a port the socket would wrap to 16 bits.
        prepare(1);
        // Written past prepare, whose 16-bit parameter would turn 70000 into 4464 (70000 - 65536)
        // and hide the case.
        Records().Remote.ServerPort = 70000;
        RemoteAccessDialog dlg;
        dlg.show();
        dlg.session().press(RemoteSession::Button::Connect);
        QVX_TRY_VERIFY(!m_rec->messages.isEmpty());
        QCOMPARE(m_rec->messages.first().text, ServerPortProblem(70000));
        QVX_TRY_COMPARE(dlg.session().RemoteState, rstate::Idle);
        QVERIFY(!Records().Remote.TcpConnected);
        QCOMPARE(m_host->Socket().State(), int(SocketControl::StateClosed));
        QVERIFY(dlg.cmdConnect->isEnabled());
        // Unlike a refused connection, a bad port number is reported by a message and does not
        // shake.
        QVERIFY(!dlg.TimerGraphic.isActive());
    }

    void loginFieldsFilterKeys() {
        RemoteAccessDialog dlg;
        dlg.show();
        dlg.txtUser->clear();
        dlg.txtUser->setFocus();
        // The space and the comma are dropped and the letters keep their case, leaving abcD.
        QTest::keyClicks(dlg.txtUser, QStringLiteral("ab c,D"));
        // The key code is unknown and only the event's text carries the letter, so the filter has
        // to judge the text.
        QKeyEvent accented(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\u00e8"));
        QApplication::sendEvent(dlg.txtUser, &accented);
        QCOMPARE(dlg.txtUser->text(), QStringLiteral("abcD"));
        QTest::keyClick(dlg.txtUser, Qt::Key_Return);
        QCOMPARE(dlg.txtUser->text(), QStringLiteral("abcD"));
        dlg.chkViewPassword->setChecked(true);
        QCOMPARE(dlg.txtPassword->echoMode(), QLineEdit::Normal);
    }

    // An empty address stands for a host that is refused: it yields no address and nothing is
    // opened.
    void webAddressOnlyFromPlainHost_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("address");
        QTest::newRow("name") << "relay.example.com"
                              << "http://relay.example.com/";
        QTest::newRow("ipv4") << "10.1.2.3"
                              << "http://10.1.2.3/";
        QTest::newRow("path") << "evil.example/x"
                              << "";
        QTest::newRow("user part") << "a@b.example"
                                   << "";
        QTest::newRow("scheme") << "file:///etc/passwd"
                                << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void webAddressOnlyFromPlainHost() {
        QFETCH(QString, host);
        QFETCH(QString, address);
        Records().Remote.ServerHost = host;
        QCOMPARE(RemoteAccessDialog::serverWebAddress(), address);
        RemoteAccessDialog dlg;
        // The click must follow the same rule as serverWebAddress, so a refused host leaves the
        // list of opened addresses empty.
        dlg.ClickRegister();
        QCOMPARE(m_rec->opened, address.isEmpty() ? QStringList{} : QStringList{address});
    }

    void confirmationsDefaultToNo() {
        RemoteAccessDialog dlg;
        // No answer has been prepared, so each of the three questions counts as declined and sets
        // no flag.
        dlg.ClickCyclePower();
        dlg.ClickCycleUsb();
        dlg.ClickReboot();
        QVERIFY(!dlg.session().CyclePowerPressed && !dlg.session().CycleUsbPressed &&
                !dlg.session().RebootPressed);
        QCOMPARE(m_rec->messages.size(), 3);
        // With one Yes prepared, the same click that was declined before now sets its flag.
        m_rec->answers = {platform::MsgAnswer::Yes};
        dlg.ClickReboot();
        QVERIFY(dlg.session().RebootPressed);
    }

    // "View password" shows the password only until the dialog closes.
    void passwordMaskedOnEveryOpening() {
        RemoteAccessDialog dlg;
        dlg.txtPassword->setText(m_password);
        dlg.show();
        QCOMPARE(dlg.txtPassword->echoMode(), QLineEdit::Password);
        dlg.chkViewPassword->setChecked(true);
        QCOMPARE(dlg.txtPassword->echoMode(), QLineEdit::Normal);
        // Cancel only hides the dialog. The same object is shown again, so a ticked box would
        // survive if nothing reset it.
        dlg.ClickCancel();
        QVERIFY(dlg.isHidden());
        dlg.show();
        QVERIFY(!dlg.chkViewPassword->isChecked());
        QCOMPARE(dlg.txtPassword->echoMode(), QLineEdit::Password);
    }

    // Without a server address the dialog names the setting to make, and
    // Connect tries nothing.
    void missingHostIsNamed() {
        Records().Remote.ServerHost.clear();
        // Only quoted in the hint; the test neither reads nor writes this file.
        App().ConfigIniPath =
            QStringLiteral("/home/fieldtech/.local/share/QVX Vozevorizeve/config/config.ini");
        RemoteAccessDialog dlg;
        dlg.show();
        const QString hint = dlg.lblStatus->text();
        QCOMPARE(hint, Txt(msgtext::ServerHostMissing).arg(App().ConfigIniPath));
        for (const char *part : {"host=", "[concentrator]", "config.ini"})
            QVERIFY2(hint.contains(QLatin1String(part)), part);
        dlg.session().press(RemoteSession::Button::Connect);
        // The state is Idle before the press too, so waiting for Idle would prove nothing. The
        // wait is for the session to use up the press.
        QVX_TRY_VERIFY(!dlg.session().ConnectPressed);
        QCOMPARE(dlg.session().RemoteState, rstate::Idle);
        QCOMPARE(dlg.lblStatus->text(), hint);
        QCOMPARE(m_host->Socket().State(), int(SocketControl::StateClosed));
        QVERIFY(dlg.cmdConnect->isEnabled());
        // With an address the hint is gone at the next opening.
        dlg.ClickCancel();
        Records().Remote.ServerHost = QStringLiteral("relay.example.com");
        // Cleared by hand so that text found after the next show can only come from that opening.
        dlg.lblStatus->clear();
        dlg.show();
        QCOMPARE(dlg.lblStatus->text(), QString());
    }

    void unpickableBoxSaysWhy_data() {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("explained");
        QTest::newRow("letters in the serial") << "SB0001" << true;
        QTest::newRow("nothing known") << "-" << false;
        QTest::newRow("time-out mark") << "Timeout !!!" << false;
        QTest::newRow("a number") << "10110" << false;
    }
    // A box whose serial is not a number cannot be picked, and the dialog
    // says why; the marks of boxes that did not answer need no words.
    void unpickableBoxSaysWhy() {
        QFETCH(QString, serial);
        QFETCH(bool, explained);
        RemoteAccessDialog dlg;
        // Set by hand, as no server runs here and the pick is to be judged as in a finished walk.
        dlg.session().RemoteState = rstate::Ready;
        // The widget counts rows from 0 and PickDeviceRow from 1, so item row 2 is row 3, the box
        // on port C named in the message.
        dlg.gridDevice->item(2, 1)->setText(serial);
        dlg.lblStatus->clear();
        dlg.PickDeviceRow(3);
        QCOMPARE(dlg.lblStatus->text(),
                 explained ? Txt(msgtext::BoxSerialNotNumber).arg(QStringLiteral("C"), serial) : QString());
        // Of the four serials only 10110 is a number, so it alone is picked, and without any
        // words.
        QCOMPARE(dlg.session().DevicePicked, serial == QLatin1String("10110"));
    }
};

// Creates the QApplication that the widgets need before the tests run.
QTEST_MAIN(TestRemoteAccessDialog)
#include "tst_remoteaccessdialog.moc"
