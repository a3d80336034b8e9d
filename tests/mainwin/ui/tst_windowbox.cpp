// The main window against the stand-in box on a pseudo-terminal: choosing the
// COM port opens it and the box's values reach the window; a picture of the
// window with a two-input box in the REMULTIPLEXER mode is kept as a test
// artefact, and no control of a panel overlaps another or clips its text.
#include "EventWait.h"
#include "FreshLinkHost.h"
#include "SerialLinkHome.h"
#include "StandinProcess.h"
#include "TestSupport.h"
#include "app/Globals.h"
#include "app/Installation.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/ProtocolEngine.h"
#include "link/transport/SerialLink.h"
#include "mainwin/ui/MainPanels.h"
#include "mainwin/ui/MainWindow.h"

#include <QDir>
#include <QLabel>
#include <QTest>

using namespace qvx;

class TestWindowBox : public QObject {
    Q_OBJECT
    std::unique_ptr<qvx::test::FreshLinkHost> m_link;
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void boxValuesReachTheWindow();
    void panelsDoNotOverlapOrClip_data();
    void panelsDoNotOverlapOrClip();

private:
    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<test::MessageRecorder> m_rec;
    std::unique_ptr<test::StandinProcess> m_box;
    std::unique_ptr<MainWindow> m_main;
};

void TestWindowBox::initTestCase() {
    if (test::StandinProcess::executable().isEmpty())
        QSKIP("qvx-standin-box is not built");
}

void TestWindowBox::init() {
    test::Renew(m_link);
    m_home.reset();
    m_home = std::make_unique<test::TempHome>();
    m_rec.reset();
    m_rec = std::make_unique<test::MessageRecorder>();
    test::PrepareWindowHome(*m_home, 1000);
    App().CompanyName = "Halvorn S.r.L.";
    m_box = std::make_unique<test::StandinProcess>();
    QVERIFY(m_box->start(ComPortsIniPath(), 2,
                         {"--twin", "--mode", "REMULTIPLEXER", "--cam", "CAMTWIN", "--serial", "SB4242"}));
    m_main = std::make_unique<MainWindow>();
}

void TestWindowBox::cleanup() {
    m_main.reset();
    m_box.reset();
    m_link.reset();
}

void TestWindowBox::boxValuesReachTheWindow() {
    m_main->show();
    m_main->TimerSerial.start(Records().Comm.TimerInterval);
    m_main->ChooseComPort(2);
    QCOMPARE(Records().Comm.CommandState, state::Idle);
    QCOMPARE(m_main->Link.StatusBar.Text("Serial"), QStringLiteral("COM2"));
    QVX_TRY_COMPARE_WITH_TIMEOUT(Records().Device.DeviceSerial, QStringLiteral("SB4242"), 5000);
    QVERIFY(m_box->received().startsWith("VERSION"));
    // STATUS alternates between the inputs and fills the live values.
    QVX_TRY_VERIFY_WITH_TIMEOUT(m_box->received().contains("STATUS 1"), 5000);
    QVX_TRY_VERIFY_WITH_TIMEOUT(m_main->Inputs[0]->lblInputBitrateInput->text().endsWith(" Mbps"), 5000);
    QVX_TRY_VERIFY_WITH_TIMEOUT(m_main->windowTitle().contains(" / Serial : SB4242"), 5000);
    QVERIFY(m_main->windowTitle().contains(" / Model: CI Twin"));
    QVERIFY(m_main->TableInput->isTabVisible(1));
    QVERIFY(m_main->TableOutput->isTabVisible(1));
    QCOMPARE(m_main->Link.StatusBar.Status() != LinkStatus::Error, true);

    // A picture of the window for people to look at (not compared).
    const QString artefacts = qEnvironmentVariable("QVX_ARTEFACT_DIR", QDir::tempPath());
    QDir().mkpath(artefacts);
    QVERIFY(m_main->grab().save(artefacts + "/main-window-remultiplexer.png"));
}

void TestWindowBox::panelsDoNotOverlapOrClip_data() {
    QTest::addColumn<QString>("language");
    for (const char *l : {"eng", "ita", "fra", "deu", "esp"})
        QTest::newRow(l) << QString::fromLatin1(l);
}

// Every visible label shows its whole text, and no two controls of a panel
// share any pixel.
void TestWindowBox::panelsDoNotOverlapOrClip() {
    QFETCH(QString, language);
    App().LanguageCode = language;
    Records().Device.InputKind = {"DTT", "SAT"};
    Records().Device.OutputKind = {"DVB-T", "DVB-T"};
    Records().Device.DeviceMode = "REMULTIPLEXER";
    m_main->RefreshLanguage();
    m_main->show();
    for (QWidget *panel :
         {static_cast<QWidget *>(m_main->Inputs[0]), static_cast<QWidget *>(m_main->Inputs[1]),
          static_cast<QWidget *>(m_main->Outputs[0]), static_cast<QWidget *>(m_main->Outputs[1])}) {
        QList<QWidget *> controls;
        for (QObject *o : panel->children())
            if (auto *w = qobject_cast<QWidget *>(o); w && !w->isHidden())
                controls << w;
        for (int i = 0; i < controls.size(); ++i) {
            if (auto *label = qobject_cast<QLabel *>(controls[i]); label && !label->text().isEmpty())
                QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                         qPrintable(label->objectName() + ": " + label->text()));
            for (int j = i + 1; j < controls.size(); ++j)
                QVERIFY2(!controls[i]->geometry().intersects(controls[j]->geometry()),
                         qPrintable(controls[i]->objectName() + " / " + controls[j]->objectName()));
        }
    }
}

QTEST_MAIN(TestWindowBox)
#include "tst_windowbox.moc"
