// The main window's Remote menu end to end: the real remote-access dialog is
// driven against the stand-in server (with a stand-in box behind port A),
// and what the window does once the dialog closes is checked: a selected box
// is reached through the server, a closed dialog without a box parks the
// engine.
#include "EventWait.h"
#include "FreshLinkHost.h"
#include "StandinServerProcess.h"
#include "TestSupport.h"
#include "main/ProgramWindows.h"

#include "app/Globals.h"
#include "app/Installation.h"
#include "app/ui/Forms.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/ProtocolEngine.h"
#include "link/remote/ui/RemoteAccessDialog.h"
#include "mainwin/ui/MainPanels.h"
#include "mainwin/ui/MainWindow.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QRandomGenerator>
#include <QTest>

#include <functional>

using namespace qvx;
using namespace qvx::test;

namespace {

const char *const kBoxSerial = "424242";

// Plays a person at the modal dialog: each step waits, on a timer, for its
// condition and then acts. When a step does not come in time the dialog is
// cancelled so that the window's modal loop returns and the test can fail.
class DialogDriver : public QObject {
public:
    struct Step {
        QString name;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    explicit DialogDriver(RemoteAccessDialog *dialog) : m_dialog(dialog) {
        m_tick.setInterval(20);
        connect(&m_tick, &QTimer::timeout, this, &DialogDriver::onTick);
    }
    void add(const QString &name, std::function<bool()> ready, std::function<void()> act) {
        m_steps.append({name, std::move(ready), std::move(act)});
    }
    void start(int ms) {
        m_deadline = QDeadlineTimer(ms);
        m_tick.start();
    }
    // The step that did not come in time; empty when all were played.
    QString failedAt() const { return m_failedAt; }
    bool finished() const { return m_next >= m_steps.size(); }

private:
    void onTick() {
        if (finished()) {
            m_tick.stop();
            return;
        }
        Step &s = m_steps[m_next];
        if (s.ready()) {
            ++m_next;
            s.act();
        } else if (m_deadline.hasExpired()) {
            m_tick.stop();
            m_failedAt = s.name;
            m_dialog->ClickCancel();
        }
    }
    RemoteAccessDialog *m_dialog;
    QTimer m_tick;
    QDeadlineTimer m_deadline;
    QList<Step> m_steps;
    qsizetype m_next = 0;
    QString m_failedAt;
};

int countOf(const QStringList &log, const QString &line) {
    return int(log.count(line));
}

} // namespace

class TestRemoteWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<qvx::test::FreshLinkHost> m_link;
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void selectedBoxIsReachedThroughTheServer();
    void closedWithoutBoxParksTheEngine_data();
    void closedWithoutBoxParksTheEngine();
    void reopenedAfterServerDrop();

private:
    // Starts the server with concentrator 101 (a stand-in box on port A, a
    // canned one on B) and points the program at it.
    bool startServer();
    // The driver's steps up to a connected dialog that lists the boxes of
    // concentrator 101.
    void addConnectSteps(DialogDriver &driver);
    QString serialPanel() const { return m_main->StatusPanels.value(QStringLiteral("Serial"))->text(); }

    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<MessageRecorder> m_rec;
    std::unique_ptr<StandinServerProcess> m_server;
    MainWindow *m_main = nullptr;
    RemoteAccessDialog *m_dialog = nullptr;
    QString m_user;
    QString m_password;
};

void TestRemoteWindow::initTestCase() {
    if (StandinServerProcess::executable().isEmpty() || StandinServerProcess::boxExecutable().isEmpty())
        QSKIP("QVX_TOOLS_DIR not set");
}

void TestRemoteWindow::init() {
    m_home = std::make_unique<TempHome>();
    m_rec = std::make_unique<MessageRecorder>();
    test::Renew(m_link);
    FreshApp();
    App().LanguageCode = QStringLiteral("eng");
    App().AppTitle = QStringLiteral("QVX Vozevorizeve");
    App().CompanyName = QStringLiteral("Halvorn S.r.L.");
    InstallationSettings s;
    s.MakerIdentity1 = QStringLiteral("HALVORN");
    s.MakerIdentity2 = QStringLiteral("QVX");
    setInstallation(s);
    App().DataFolder = m_home->dataFolder();
    App().ConfigFolder = App().DataFolder + QStringLiteral("config/");
    QDir().mkpath(App().ConfigFolder);
    Records().Comm.TimerInterval = 5;
    Records().Comm.ReplyTimeout = 2000;
    Records().Device.HardwareVersion = Records().Device.FirmwareVersion = QStringLiteral("0.00");
    // Made up here: the server accepts exactly this login.
    m_user = QStringLiteral("fieldtech");
    m_password = QString::number(QRandomGenerator::global()->bounded(100000000u, 999999999u));

    InstallProgramWindows();

    Forms::createAll();
    m_main = Forms::get<MainWindow>("MainWindow");
    m_dialog = Forms::get<RemoteAccessDialog>("RemoteAccessDialog");
    QVERIFY(m_main && m_dialog);
    m_main->show();
    m_main->TimerSerial.start(Records().Comm.TimerInterval);
}

void TestRemoteWindow::cleanup() {
    if (m_main) {
        m_main->TimerSerial.stop();
        m_main->Link.Socket().Close();
    }
    Forms::destroyAll();
    m_main = nullptr;
    m_dialog = nullptr;
    m_server.reset();
    m_rec.reset();
    m_home.reset();
    m_link.reset();
}

bool TestRemoteWindow::startServer() {
    m_server = std::make_unique<StandinServerProcess>();
    const quint16 port =
        m_server->start({"--user", m_user, "--password", m_password, "--concentrator", "101:AB", "--box",
                         StandinServerProcess::boxExecutable(), "--box-port", "A", "--box-arg=--serial",
                         QString("--box-arg=") + kBoxSerial});
    if (port == 0)
        return false;
    Records().Remote.ServerHost = QStringLiteral("127.0.0.1");
    Records().Remote.ServerPort = port;
    return true;
}

void TestRemoteWindow::addConnectSteps(DialogDriver &driver) {
    RemoteAccessDialog *d = m_dialog;
    driver.add(
        "dialog shown", [d] { return d->isVisible() && d->session().RemoteState == rstate::Idle; },
        [this, d] {
            d->txtUser->clear();
            d->txtPassword->clear();
            QTest::keyClicks(d->txtUser, m_user);
            QTest::keyClicks(d->txtPassword, m_password);
            d->cmdConnect->click();
        });
    driver.add(
        "concentrators listed",
        [d] {
            return d->session().RemoteState == rstate::Ready &&
                   RemoteAccessDialog::cellText(d->gridClient, 1, 0) == "00101";
        },
        [d] { d->PickConcentratorRow(1); });
    driver.add(
        "boxes listed",
        [d] {
            return d->session().RemoteState == rstate::Ready && d->cmdReboot->isEnabled() &&
                   RemoteAccessDialog::cellText(d->gridDevice, 1, 1) == kBoxSerial;
        },
        [] {});
}

// Through the Remote menu: login, concentrator, port A, Select; the window
// then talks to the box behind the server.
void TestRemoteWindow::selectedBoxIsReachedThroughTheServer() {
    QVERIFY(startServer());
    DialogDriver driver(m_dialog);
    addConnectSteps(driver);
    RemoteAccessDialog *d = m_dialog;
    driver.add(
        "port A picked", [] { return true; }, [d] { d->PickDeviceRow(1); });
    int versionsBeforeSelect = -1;
    driver.add(
        "port A selected",
        [d] { return d->session().RemoteState == rstate::Ready && d->cmdSelect->isEnabled(); },
        [&, d] {
            versionsBeforeSelect = countOf(m_server->log(), "RX VERSION");
            d->cmdSelect->click();
        });
    driver.start(30000);
    m_main->menuRemote->trigger();

    QVERIFY2(driver.finished(), qPrintable("the dialog stopped at: " + driver.failedAt()));
    QVERIFY(d->isHidden());
    QVERIFY(Records().Remote.TcpConnected);
    QVERIFY(Records().Remote.RemoteDeviceSelected);
    QCOMPARE(Records().Remote.SelectedUsbPort, qint16(0));
    QCOMPARE(serialPanel(), QStringLiteral("NETWORK - USB[A]"));
    // The engine is free: idle, or already on the VERSION that Select raised
    // (the window's ticks go on while the dialog closes).
    QVERIFY2(Records().Comm.CommandState == state::Idle || Records().Comm.CommandState == state::Version,
             qPrintable(QString::number(int(Records().Comm.CommandState))));
    QVERIFY(m_main->cmdLoad->isEnabled());
    QVERIFY(m_main->cmdSave->isEnabled());
    QVERIFY(m_main->cmdReport->isEnabled());
    // The port walk asked the box once; the window asks again after Select.
    QVERIFY(versionsBeforeSelect >= 1);
    QVX_TRY_VERIFY_WITH_TIMEOUT(countOf(m_server->log(), "RX VERSION") > versionsBeforeSelect, 5000);
    QVX_TRY_COMPARE_WITH_TIMEOUT(Records().Device.DeviceSerial, QString::fromLatin1(kBoxSerial), 5000);
    QVX_TRY_VERIFY_WITH_TIMEOUT(m_main->windowTitle().contains(QStringLiteral(" / Serial : ") + kBoxSerial),
                                5000);
    // The live values (STATUS) come through the server as well.
    QVX_TRY_VERIFY_WITH_TIMEOUT(m_main->Inputs[0]->lblInputBitrateInput->text().endsWith(" Mbps"), 5000);
    QCOMPARE(serialPanel(), QStringLiteral("NETWORK - USB[A]"));
    QVERIFY(!m_server->log().join('\n').contains(m_password));
}

void TestRemoteWindow::closedWithoutBoxParksTheEngine_data() {
    QTest::addColumn<bool>("pickPort");
    // Closed with the boxes listed, and closed after port A was switched to
    // on the server but before Select.
    QTest::newRow("boxes listed") << false;
    QTest::newRow("port picked, no Select") << true;
}

// Closed while connected but with no box chosen: nothing is reached, the
// engine is parked and the File items stay off.
void TestRemoteWindow::closedWithoutBoxParksTheEngine() {
    QFETCH(bool, pickPort);
    QVERIFY(startServer());
    DialogDriver driver(m_dialog);
    addConnectSteps(driver);
    RemoteAccessDialog *d = m_dialog;
    if (pickPort) {
        driver.add(
            "port A picked", [] { return true; }, [d] { d->PickDeviceRow(1); });
        driver.add(
            "port A selected",
            [d] { return d->session().RemoteState == rstate::Ready && d->cmdSelect->isEnabled(); }, [] {});
    }
    int versionsAtClose = -1;
    driver.add(
        "closed", [] { return true; },
        [&, d] {
            versionsAtClose = countOf(m_server->log(), "RX VERSION");
            d->cmdCancel->click();
        });
    driver.start(30000);
    m_main->ConnectRemoteServer();

    QVERIFY2(driver.finished(), qPrintable("the dialog stopped at: " + driver.failedAt()));
    QVERIFY(d->isHidden());
    QVERIFY(Records().Remote.TcpConnected);
    QVERIFY(!Records().Remote.RemoteDeviceSelected);
    QCOMPARE(serialPanel(), QStringLiteral("NONE"));
    QCOMPARE(Records().Comm.CommandState, state::Parked);
    QVERIFY(!m_main->cmdLoad->isEnabled());
    QVERIFY(!m_main->cmdSave->isEnabled());
    QVERIFY(!m_main->cmdReport->isEnabled());
    // The parked engine sends nothing to the box in the window's ticks.
    qvx::test::RunEventsFor(500);
    QCOMPARE(countOf(m_server->log(), "RX VERSION"), versionsAtClose);
    QCOMPARE(Records().Comm.CommandState, state::Parked);
    QVERIFY(Records().Device.DeviceSerial.isEmpty());
    QCOMPARE(serialPanel(), QStringLiteral("NONE"));
}

// The server goes away while the dialog is closed: opened again, the dialog
// shows no connection (Connect enabled, Disconnect not, no concentrators),
// and Connect reaches a server again.
void TestRemoteWindow::reopenedAfterServerDrop() {
    QVERIFY(startServer());
    DialogDriver driver(m_dialog);
    addConnectSteps(driver);
    RemoteAccessDialog *d = m_dialog;
    driver.add(
        "port A picked", [] { return true; }, [d] { d->PickDeviceRow(1); });
    driver.add(
        "port A selected",
        [d] { return d->session().RemoteState == rstate::Ready && d->cmdSelect->isEnabled(); },
        [d] { d->cmdSelect->click(); });
    driver.start(30000);
    m_main->menuRemote->trigger();
    QVERIFY2(driver.finished(), qPrintable("the dialog stopped at: " + driver.failedAt()));
    QVERIFY(Records().Remote.TcpConnected);

    m_server.reset(); // the server ends and closes the connection
    QVX_TRY_VERIFY_WITH_TIMEOUT(!Records().Remote.TcpConnected, 5000);
    QVERIFY(startServer());
    bool shownDisconnected = false;
    QString shownAs;
    DialogDriver again(m_dialog);
    again.add(
        "dialog shown", [d] { return d->isVisible(); },
        [&, d] {
            shownDisconnected = d->session().RemoteState == rstate::Idle && d->cmdConnect->isEnabled() &&
                                !d->cmdDisconnect->isEnabled() && d->txtUser->isEnabled() &&
                                !d->gridClient->isEnabled() &&
                                RemoteAccessDialog::cellText(d->gridClient, 1, 0) == QLatin1String("-") &&
                                RemoteAccessDialog::cellText(d->gridDevice, 1, 1) == QLatin1String("-");
            shownAs = QStringLiteral("state %1, Connect %2, Disconnect %3, row 1 %4")
                          .arg(d->session().RemoteState)
                          .arg(d->cmdConnect->isEnabled())
                          .arg(d->cmdDisconnect->isEnabled())
                          .arg(RemoteAccessDialog::cellText(d->gridClient, 1, 0));
            d->cmdConnect->click();
        });
    again.add(
        "connected again",
        [d] {
            return d->session().RemoteState == rstate::Ready &&
                   RemoteAccessDialog::cellText(d->gridClient, 1, 0) == "00101";
        },
        [d] { d->cmdCancel->click(); });
    again.start(30000);
    m_main->menuRemote->trigger();
    QVERIFY2(shownDisconnected, qPrintable(shownAs));
    QVERIFY2(again.finished(), qPrintable("the dialog stopped at: " + again.failedAt()));
    QVERIFY(Records().Remote.TcpConnected);
}

QTEST_MAIN(TestRemoteWindow)
#include "tst_remotewindow.moc"
