// The dialogs against the stand-in box: what the box receives is what the
// user confirmed. Passing through the band box keeps the DVB-C symbol rate;
// the mode items wait for the box's modes and SETMODE carries the confirmed
// ones (a hotel box stays a hotel box); a NIT name pasted with refused
// characters reaches the box without them; a password set in the dialog is
// the one the box then accepts.
#include "EventWait.h"
#include "FreshLinkHost.h"
#include "ModalDialogDriver.h"
#include "SerialLinkHome.h"
#include "StandinProcess.h"
#include "TestSupport.h"
#include "app/Globals.h"
#include "app/Installation.h"
#include "app/ui/Forms.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/ProtocolEngine.h"
#include "link/transport/SerialLink.h"
#include "main/ProgramWindows.h"
#include "mainwin/ui/MainPanels.h"
#include "mainwin/ui/MainWindow.h"
#include "settings/NitPasswordNumbers.h"
#include "settings/ui/ModeChoiceDialog.h"
#include "settings/ui/NitGeneratorDialog.h"
#include "settings/ui/PasswordDialogs.h"
#include "tuning/ui/TuningForms.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QTest>

using namespace qvx;

namespace {
constexpr int kWait = 8000;
} // namespace

class TestDialogWire : public QObject {
    Q_OBJECT
    std::unique_ptr<qvx::test::FreshLinkHost> m_link;
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void confirmedValuesReachTheBox();

private:
    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<test::MessageRecorder> m_rec;
    std::unique_ptr<test::StandinProcess> m_box;
    std::unique_ptr<MainWindow> m_main;
};

void TestDialogWire::initTestCase() {
    if (test::StandinProcess::executable().isEmpty())
        QSKIP("qvx-standin-box is not built");
}

void TestDialogWire::init() {
    test::Renew(m_link);
    m_home = std::make_unique<test::TempHome>();
    m_rec = std::make_unique<test::MessageRecorder>();
    Records().Device = DeviceState{};
    test::PrepareWindowHome(*m_home, 1000);
    m_box = std::make_unique<test::StandinProcess>();
    QVERIFY(m_box->start(ComPortsIniPath(), 2,
                         {"--output", "DVB-C", "--hotel", "--mode", "MULTIPLEXER", "--serial", "SB1010"}));
    InstallProgramWindows();
    Forms::createAll();
    m_main.reset(Forms::get<MainWindow>("MainWindow"));
    QVERIFY(m_main);
}

void TestDialogWire::cleanup() {
    m_main.release();
    Forms::destroyAll();
    m_box.reset();
    m_link.reset();
}

void TestDialogWire::confirmedValuesReachTheBox() {
    m_main->show();
    m_main->RefreshStatusView();
    // Before the box's modes are known the mode items do nothing.
    QVERIFY(!m_main->cmdWorkingMode->isEnabled());
    QVERIFY(!m_main->cmdTableMode->isEnabled());
    m_main->TimerSerial.start(Records().Comm.TimerInterval);
    m_main->ChooseComPort(2);
    QVX_TRY_COMPARE_WITH_TIMEOUT(Records().Device.DeviceSerial, QStringLiteral("SB1010"), kWait);
    QVX_TRY_VERIFY_WITH_TIMEOUT(Records().Device.ModesRead, kWait);
    QVX_TRY_VERIFY_WITH_TIMEOUT(m_main->cmdTableMode->isEnabled() && m_main->cmdTableMode->isVisible(),
                                kWait);
    QCOMPARE(int(Records().Device.ModeTable), 1);
    QVX_TRY_VERIFY_WITH_TIMEOUT(Records().Device.OutputKind[0] == QLatin1String("DVB-C") &&
                                    Records().Device.Outputs[0].DvbC.SymbolRate > 0,
                                kWait);

    // Table mode: Apply keeps the hotel table mode the box reported.
    m_box->clearLog();
    test::WhenModalShown([](QWidget *w) {
        auto *d = qobject_cast<TableModeDialog *>(w);
        QVERIFY(d);
        QCOMPARE(d->list->currentIndex(), 1);
        d->cmdApply->click();
    });
    m_main->cmdTableMode->trigger();
    QVX_TRY_VERIFY_WITH_TIMEOUT(!m_box->received().filter("SETMODE microchip").isEmpty(), kWait);
    const QStringList modeFields = m_box->received().filter("SETMODE microchip").first().split(", ");
    QCOMPARE(modeFields.value(3), QStringLiteral("1"));

    // DVB-C: Enter, Enter, Space from the frequency box sends the box's own symbol rate.
    const int rate = Records().Device.Outputs[0].DvbC.SymbolRate;
    m_box->clearLog();
    test::WhenModalShown([](QWidget *w) {
        auto *d = qobject_cast<DvbcOutputDialog *>(w);
        QVERIFY(d);
        d->txtFrequencyTV->setFocus();
        QTest::keyClick(d->txtFrequencyTV, Qt::Key_Return);
        QCOMPARE(d->focusWidget(), d->txtBand);
        QTest::keyClick(d->txtBand, Qt::Key_Return);
        QCOMPARE(d->focusWidget(), d->cmdTuneTV);
        QTest::keyClick(d->cmdTuneTV, Qt::Key_Space);
    });
    m_main->Outputs[0]->cmdTuneOut->click();
    QVX_TRY_VERIFY_WITH_TIMEOUT(!m_box->received().filter("CHANNEL ").isEmpty(), kWait);
    const QString channel = m_box->received().filter("CHANNEL ").first();
    QVERIFY2(channel.endsWith(QStringLiteral(", %1").arg(rate)), qPrintable(channel));

    // NIT name pasted with a quote, a comma and a line break: the box gets it without them.
    m_box->clearLog();
    QGuiApplication::clipboard()->setText(QStringLiteral("Ha\"ll,\r\n~X"));
    test::WhenModalShown([](QWidget *w) {
        auto *d = qobject_cast<NitGeneratorDialog *>(w);
        QVERIFY(d);
        d->txtNetworkName->clear();
        d->txtNetworkName->paste();
        d->cmdChange->click();
    });
    m_main->cmdNIT->trigger();
    QVX_TRY_VERIFY_WITH_TIMEOUT(!m_box->received().filter("SETNIT ").isEmpty(), kWait);
    QVERIFY2(m_box->received().filter("SETNIT ").first().endsWith(QStringLiteral(", HallX")),
             qPrintable(m_box->received().filter("SETNIT ").first()));

    // Set password, then sign in with it: the box accepts what was typed.
    // The password items appear with the status view's next look at the box.
    QVX_TRY_VERIFY_WITH_TIMEOUT(
        m_main->cmdConfigPassword->isEnabled() && m_main->cmdConfigPassword->isVisible(), kWait);
    test::WhenModalShown([](QWidget *w) {
        auto *d = qobject_cast<SetPasswordDialog *>(w);
        QVERIFY(d);
        QTest::keyClicks(d->txtPassword, "Roof1");
        QTest::keyClicks(d->txtPasswordAgain, "Roof1");
        d->cmdApply->click();
    });
    m_main->cmdConfigPassword->trigger();
    QVX_TRY_VERIFY_WITH_TIMEOUT(m_box->received().contains(QStringLiteral("SETPASSWORD ***")) ||
                                    !m_box->received().filter("SETPASSWORD").isEmpty(),
                                kWait);
    QVX_TRY_VERIFY_WITH_TIMEOUT(
        !Engine().RequestSetPassword && Records().Device.Access.NewAccessPassword.isEmpty(), kWait);
    test::WhenModalShown([](QWidget *w) {
        auto *d = qobject_cast<SignInDialog *>(w);
        QVERIFY(d);
        QTest::keyClicks(d->txtPassword, "Roof1");
        d->cmdSignIn->click();
        // The dialog waits for the box's verdict and closes on acceptance.
        QVX_TRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), kWait);
    });
    m_main->cmdLoginPassword->trigger();
    QCOMPARE(Engine().ResultVerifyPassword, PasswordResult::Accepted);
}

QTEST_MAIN(TestDialogWire)
#include "tst_dialogwire.moc"
