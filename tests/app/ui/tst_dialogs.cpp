/*
 * Checks the windows a user meets around start-up, with a new temporary home and a reset start-up
 * state for each test. The wizard tests go through startWithWizard(), which writes a config.ini
 * and runs the real Main(), then click the wizard's controls and read the settings back from disk.
 * The About and splash tests build their windows directly and never call Main(). App() and the INI
 * cache are shared by all tests, which is why init() clears the cache and reads that must see the
 * file come after ForgetIniCache().
 */
#include "EventWait.h"
#include "TestSupport.h"
#include "app/FileAccess.h"
#include "app/Globals.h"
#include "app/Installation.h"
#include "app/TextTable.h"
#include "app/Utility.h"
#include "app/ui/AboutBox.h"
#include "app/ui/Forms.h"
#include "app/ui/LanguageWizard.h"
#include "app/ui/SplashWindow.h"
#include "main/Startup.h"
#include "platform/ui/DesktopUi.h"

#include <QDir>
#include <QMenu>
#include <QTest>

using namespace qvx;

// The language wizard, the About box and the splash window.
class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void wizardFlagRecaptionsAtOnce();
    void wizardApplyStoresNeverAgainAndShowsMain();
    void wizardExitWritesLanguageButNotTick();
    void aboutCreditsAndLinks();
    void aboutScrollRestartsFromBottom();
    void splashFadesInSteps();

private:
    LanguageWizard *startWithWizard();
    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<test::MessageRecorder> m_rec;
};

void TestDialogs::initTestCase() {
    qputenv("QVX_LOCALE", "en_GB.UTF-8");
}

void TestDialogs::init() {
    // Reset first, because a plain assignment would build the new home while the old one still
    // exists.
    m_home.reset();
    m_home = std::make_unique<test::TempHome>();
    m_rec.reset();
    m_rec = std::make_unique<test::MessageRecorder>();
    ForgetIniCache();
    ResetStartupState();
    setInstallation({});
    platform::setScreenSizeOverride(QSize(1280, 1024));
}

// Tests that never ran Main() may have no main window, and then there are no settings to save.
void TestDialogs::cleanup() {
    if (Forms::main())
        SaveConfigAndExit();
    FinishExit();
}

// Starts the program with the wizard asked for and English set. Returns null if Main() refuses to
// start, so callers check the pointer before they use it.
LanguageWizard *TestDialogs::startWithWizard() {
    QDir().mkpath(m_home->dataFolder() + "config");
    test::writeFile(m_home->dataFolder() + "config/config.ini",
                    "[config]\nlanguageselect=1\nsplash=0\nlanguage=eng\n");
    if (!Main())
        return nullptr;
    return Forms::get<LanguageWizard>("LanguageWizard");
}

void TestDialogs::wizardFlagRecaptionsAtOnce() {
    LanguageWizard *w = startWithWizard();
    QVERIFY(w && w->isVisible());
    QVERIFY(w->optLanguage[0]->isChecked());
    QCOMPARE(w->cmdApply->text(), GetLangText("eng", 75));
    QVERIFY(!w->chkNotrequest->isChecked());
    // The flags are addressed by index: in these tests 0 is eng, 1 ita, 3 deu and 4 esp. The
    // captions must change on the click itself, before Apply.
    w->optLanguage[3]->click();
    QCOMPARE(App().LanguageCode, QStringLiteral("deu"));
    QCOMPARE(w->windowTitle(), GetLangText("deu", 1));
    QCOMPARE(w->chkNotrequest->text(), GetLangText("deu", 247));
    QCOMPARE(w->cmdExit->text(), GetLangText("deu", 76));
}

void TestDialogs::wizardApplyStoresNeverAgainAndShowsMain() {
    LanguageWizard *w = startWithWizard();
    QVERIFY(w);
    w->optLanguage[1]->click();
    w->chkNotrequest->setChecked(true);
    w->cmdApply->click();
    QCOMPARE(int(App().ShowLanguageWizard), 0);
    QVERIFY(!w->isVisible());
    QVERIFY(Forms::main()->isVisible());
    QCOMPARE(Forms::main()->findChild<QMenu *>()->title().isEmpty(), false);
    // The tick and the language are looked up in the file, so they are saved first and the cached
    // copy is dropped after that.
    SaveConfigAndExit();
    ForgetIniCache();
    QCOMPARE(GetIniString(App().ConfigIniPath, "config", "languageselect", ""), QStringLiteral("0"));
    QCOMPARE(GetIniString(App().ConfigIniPath, "config", "language", ""), QStringLiteral("ita"));
}

void TestDialogs::wizardExitWritesLanguageButNotTick() {
    LanguageWizard *w = startWithWizard();
    QVERIFY(w);
    w->optLanguage[4]->click();
    w->chkNotrequest->setChecked(true);
    // Unlike the Apply test, nothing here calls SaveConfigAndExit(): the Exit button itself must
    // have written the language. The tick is not taken over, so languageselect stays at 1.
    w->cmdExit->click();
    QVERIFY(ExitRequested());
    QVERIFY(!Forms::main()->isVisible());
    ForgetIniCache();
    QCOMPARE(GetIniString(App().ConfigIniPath, "config", "language", ""), QStringLiteral("esp"));
    QCOMPARE(GetIniString(App().ConfigIniPath, "config", "languageselect", ""), QStringLiteral("1"));
}

void TestDialogs::aboutCreditsAndLinks() {
    App().AppTitle = "QVX Vozevorizeve";
    App().MakerCompanyName = "Halvorn S.r.L.";
    App().LanguageCode = "fra";
    App().WebAddress.clear();
    App().WebAddress2.clear();
    {
        // The credit lines are built in the constructor, so the address set further down needs a
        // second box to show up. Without an address there are two lines, a blank one and the
        // title; with one there are three.
        AboutBox box;
        QCOMPARE(box.CreditLines.size(), 2);
        QCOMPARE(box.CreditLines[0], QString());
        QCOMPARE(box.CreditLines[1], "QVX Vozevorizeve Vers. " + GetAppVersionText() + " by Halvorn S.r.L.");
        QCOMPARE(box.lblURL[0]->text(), QString());
        QCOMPARE(box.windowTitle(), "QVX Vozevorizeve " + GetLangText("fra", 163));
        QCOMPARE(box.cmdClose->text(), GetLangText("fra", 95));
    }
    App().WebAddress = "https://www.example.com/qvx";
    AboutBox box;
    QCOMPARE(box.CreditLines.size(), 3);
    QCOMPARE(box.CreditLines[2], App().WebAddress);
    QTest::mouseClick(box.lblURL[0], Qt::LeftButton);
    QCOMPARE(m_rec->opened, QStringList({App().WebAddress}));
    // An empty second address opens nothing.
    QTest::mouseClick(box.lblURL[1], Qt::LeftButton);
    QCOMPARE(m_rec->opened.size(), 1);
    // App() outlives this test, and an address left in it would add a credit line to later boxes.
    App().WebAddress.clear();
}

void TestDialogs::aboutScrollRestartsFromBottom() {
    AboutBox box;
    box.show();
    const int start = box.picScroll->y;
    // The block starts with its first line just inside the bottom edge: in an area 200 high with
    // lines of 20, y is 180.
    QCOMPARE(start, box.picScroll->height() - box.picScroll->lineHeight());
    QVERIFY(box.Running);
    QVX_TRY_VERIFY_WITH_TIMEOUT(box.picScroll->y <= start - 2, 2000);
    // Once the whole block has left the top it starts again from the bottom edge.
    box.picScroll->y = -box.picScroll->lineHeight() * int(box.CreditLines.size()) + 1;
    // With three lines of 20, y was set to -59, so one pixel of the block is still in view and
    // this step moves it out.
    box.ScrollStep();
    // The restart is one line lower than the first start, just below the visible area. Opening the
    // box again goes back to the first position.
    QCOMPARE(box.picScroll->y, box.picScroll->height());
    box.cmdClose->click();
    QVERIFY(!box.isVisible());
    QVERIFY(!box.Running);
    box.show();
    QCOMPARE(box.picScroll->y, start);
}

void TestDialogs::splashFadesInSteps() {
    SplashWindow splash;
    splash.stepMs = 1;
    splash.holdMs = 5;
    splash.show();
    splash.fadeIn();
    // Opacity rises by 10 of 255 per step: 0 to 250 fill indexes 0 to 25, and full opacity is the
    // 27th entry. fadeIn() has to finish the fade before it returns, as the log is read at once.
    QCOMPARE(splash.opacityLog.size(), 27);
    QCOMPARE(splash.opacityLog.first(), 0.0);
    QCOMPARE(splash.opacityLog[25], 250 / 255.0);
    QCOMPARE(splash.opacityLog.last(), 1.0);
    QCOMPARE(splash.lblVersion->text(), GetAppVersionText());
    QVERIFY(!splash.WindowIcons.first().isNull());
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
