// The CAM information window: a slot is shown only while its record holds
// read, present and supported module information; otherwise "None".
#include "EventWait.h"
#include "FreshLinkHost.h"
#include "app/Globals.h"
#include "app/TextTable.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ProtocolEngine.h"
#include "settings/ui/CamInfoWindow.h"

#include <QTest>
#include <QTimer>

using namespace qvx;

// Drives the CAM information window by writing module records straight into the engine's device
// state and reading the labels back. Most tests call ShowModuleInfo themselves; two leave the
// window open and check that it redraws, one soon after opening and one on the link host's
// changesRaised signal. Each test gets a renewed link host in init and drops it in cleanup, and
// the tests count on both slots being empty at the start.
class TestCamInfoWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<qvx::test::FreshLinkHost> m_link;
private slots:
    void init();
    void cleanup() { m_link.reset(); }
    void emptyUntilAllThreeConditions_data();
    void emptyUntilAllThreeConditions();
    void unknownModuleShowsValues();
    void knownModuleByExactKey();
    void slotBAndRefreshWhileOpen();
    void redrawsOnTheEnginesChanges();
    void moduleNameIsPlainAndCut();

private:
    static void fill(CamModule &cam);
    static void verifyEmpty(CamInfoWindow &w);
};

void TestCamInfoWindow::init() {
    test::Renew(m_link);
    App().LanguageCode = "eng";
    App().BrandName = "QVX";
}

// Fills a record that meets all three conditions for being shown. The numbers have different
// widths so that the zero padding of the labels can be checked.
void TestCamInfoWindow::fill(CamModule &cam) {
    cam.InfoState = 1;
    cam.ModuleState = 2;
    cam.ModuleSupported = true;
    cam.Manufacturer = 2;
    cam.ManufacturerId = 0x4A20;
    cam.DeviceId = 0x123456;
    cam.LinkBufferSize = 0x400;
    cam.Application = 1;
    cam.ModuleName = "Test Module";
    cam.CaSystemIds = {0x100, 0xB00};
}

// The empty state shows only the title, the Close button and the text for none. Value labels must
// be cleared as well as hidden, so that no old module data remains in them. isHidden is used
// because it also works on a window that was never shown, where isVisible is false for every
// child.
void TestCamInfoWindow::verifyEmpty(CamInfoWindow &w) {
    QCOMPARE(w.lblTrueName->text(), Txt(89));
    QVERIFY(w.imgModule->isHidden());
    for (QLabel *l : {w.lblSupport, w.lblManufacter, w.lblManufacterID, w.lblDeviceID, w.lblLinkBufferSize,
                      w.lblApplication, w.lblName, w.lblCAID}) {
        QVERIFY(l->isHidden());
        QVERIFY(l->text().isEmpty());
    }
    for (QLabel *l : {w.lblTechnicalInformation, w.lblPCMCIA, w.lblModuleName, w.lblCASystemID})
        QVERIFY(l->isHidden());
    QVERIFY(!w.lblTitle->isHidden());
    QVERIFY(!w.cmdClose->isHidden());
}

void TestCamInfoWindow::emptyUntilAllThreeConditions_data() {
    QTest::addColumn<int>("infoState");
    QTest::addColumn<int>("moduleState");
    QTest::addColumn<bool>("supported");
    // This row breaks all three conditions at once; each of the next two breaks just one.
    QTest::newRow("no module information") << 0 << 0 << false;
    QTest::newRow("module not present") << 1 << 1 << true;
    QTest::newRow("not supported") << 1 << 2 << false;
}

void TestCamInfoWindow::emptyUntilAllThreeConditions() {
    QFETCH(int, infoState);
    QFETCH(int, moduleState);
    QFETCH(bool, supported);
    CamInfoWindow w;
    verifyEmpty(w);
    fill(Records().Device.Cams[0]);
    w.ShowModuleInfo();
    // Proves the window was filled first, so the final check sees it being emptied and not merely
    // left empty.
    QVERIFY(!w.lblCAID->isHidden());
    Records().Device.Cams[0].InfoState = infoState;
    Records().Device.Cams[0].ModuleState = moduleState;
    Records().Device.Cams[0].ModuleSupported = supported;
    w.ShowModuleInfo();
    verifyEmpty(w);
}

void TestCamInfoWindow::unknownModuleShowsValues() {
    fill(Records().Device.Cams[0]);
    CamInfoWindow w;
    w.Index = 0;
    w.ShowModuleInfo();
    QCOMPARE(w.lblTrueName->text(), Txt(200));
    QCOMPARE(w.lblSupport->text(), Txt(190) + " QVX.");
    // 0 means the module was not found in the known list.
    QCOMPARE(w.ShownEntry(), 0);
    QVERIFY(!w.imgModule->pixmap().isNull());
    // Numbers are shown in upper case hexadecimal padded to four digits, so 2 becomes 0002 and
    // 0x400 becomes 0400. The device id has six digits.
    QCOMPARE(w.lblManufacter->text(), Txt(193) + " : 0002");
    QCOMPARE(w.lblManufacterID->text(), Txt(194) + " : 4A20");
    QCOMPARE(w.lblDeviceID->text(), Txt(195) + " : 123456");
    QCOMPARE(w.lblLinkBufferSize->text(), Txt(196) + " : 0400");
    QCOMPARE(w.lblApplication->text(), Txt(197) + " : 0001");
    QCOMPARE(w.lblName->text(), QStringLiteral("Test Module"));
    // Each CA system id is followed by a blank, the last one too.
    QCOMPARE(w.lblCAID->text(), QStringLiteral("0100 0B00 "));
    QCOMPARE(w.lblTitle->text(), Txt(188) + " : ");
    for (QLabel *l : {w.lblTechnicalInformation, w.lblPCMCIA, w.lblModuleName, w.lblCASystemID, w.lblSupport})
        QVERIFY(!l->isHidden());
}

void TestCamInfoWindow::knownModuleByExactKey() {
    fill(Records().Device.Cams[0]);
    CamInfoWindow w;
    w.ModulePictures << QPixmap(10, 10);
    // The key joins manufacturer, manufacturer id, device id and module name with underscores,
    // using the padded hexadecimal of the labels. The first entry differs only in the case of the
    // name and must be passed over.
    w.ModuleList << KnownCamModule{"0002_4A20_123456_test module", "Wrong case", 1}
                 << KnownCamModule{"0002_4A20_123456_Test Module", "Known Module", 1};
    w.ShowModuleInfo();
    QCOMPARE(w.lblTrueName->text(), QStringLiteral("Known Module"));
    QCOMPARE(w.lblSupport->text(), Txt(189) + " QVX.");
    // Entries are counted from 1, so the second one in the list gives 2.
    QCOMPARE(w.ShownEntry(), 2);
    // A name that differs by a blank is unknown.
    Records().Device.Cams[0].ModuleName = "Test  Module";
    w.ShowModuleInfo();
    QCOMPARE(w.lblTrueName->text(), Txt(200));
    QCOMPARE(w.lblSupport->text(), Txt(190) + " QVX.");
}

void TestCamInfoWindow::slotBAndRefreshWhileOpen() {
    fill(Records().Device.Cams[0]);
    CamInfoWindow w;
    w.Index = 1; // slot B holds nothing yet
    QStringList seen;
    // exec blocks until the window closes, so both steps are queued beforehand. This one runs as
    // soon as the event loop starts, sees the empty slot and then fills it behind the window's
    // back.
    QTimer::singleShot(0, &w, [&] {
        seen << w.lblTrueName->text();
        QVERIFY(w.TimerRefresh.isActive());
        fill(Records().Device.Cams[1]);
        Records().Device.Cams[1].ModuleName = "Slot B";
    });
    // By 450 ms the window must have redrawn by itself, as nothing here calls ShowModuleInfo. The
    // click then ends exec.
    QTimer::singleShot(450, &w, [&] {
        seen << w.lblName->text();
        w.cmdClose->click();
    });
    w.exec();
    // Comparing the list afterwards also proves that both steps ran, and in this order.
    QCOMPARE(seen, QStringList({Txt(89), QStringLiteral("Slot B")}));
    QVERIFY(!w.isVisible());
    QVERIFY(!w.TimerRefresh.isActive());
}

// Open for a while, the window draws a change of the record once the engine
// says it raised changes, and only then.
void TestCamInfoWindow::redrawsOnTheEnginesChanges() {
    fill(Records().Device.Cams[1]);
    CamInfoWindow w;
    w.Index = 1;
    w.show();
    QCOMPARE(w.lblName->text(), QStringLiteral("Test Module"));
    QVX_TRY_VERIFY_WITH_TIMEOUT(!w.TimerRefresh.isActive(), 2000); // the first period is over
    Records().Device.Cams[1].ModuleName = "Slot B";
    // With the timer stopped the window does not poll: 300 ms pass and the changed record is still
    // not drawn.
    test::RunEventsFor(300);
    QCOMPARE(w.lblName->text(), QStringLiteral("Test Module"));
    emit Host().changesRaised();
    QVX_TRY_COMPARE_WITH_TIMEOUT(w.lblName->text(), QStringLiteral("Slot B"), 500);
    // A change within the period after a redraw is drawn at its end.
    Records().Device.Cams[1].InfoState = 0;
    // Sent right after the redraw above, while its period may still be running, so the longer
    // limit allows for the wait until the period ends.
    emit Host().changesRaised();
    QVX_TRY_VERIFY_WITH_TIMEOUT(w.lblName->isHidden(), 2000);
    // Hiding must stop the timer even if a period is still under way.
    w.hide();
    QVERIFY(!w.TimerRefresh.isActive());
}

// The module's name comes from the CAM: shown as text, never as markup, cut
// with an ellipsis, the whole name in the tooltip.
void TestCamInfoWindow::moduleNameIsPlainAndCut() {
    fill(Records().Device.Cams[0]);
    // 15 characters of markup and 300 wide letters: too long for the label, and it would be drawn
    // as a picture and a heading if read as rich text.
    const QString name = QStringLiteral("<img src=x><h1>") + QString(300, QLatin1Char('M'));
    Records().Device.Cams[0].ModuleName = name;
    CamInfoWindow w;
    w.Index = 0;
    w.ShowModuleInfo();
    QCOMPARE(w.lblName->textFormat(), Qt::PlainText);
    QCOMPARE(w.lblName->toolTip(), name);
    QVERIFY2(w.lblName->text().endsWith(QChar(0x2026)), qPrintable(w.lblName->text()));
    // The start survives letter for letter, so the cut is made at the end and the tags are not
    // stripped.
    QVERIFY(w.lblName->text().startsWith(QStringLiteral("<img src=x><h1>")));
}

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestCamInfoWindow)
#include "tst_caminfowindow.moc"
