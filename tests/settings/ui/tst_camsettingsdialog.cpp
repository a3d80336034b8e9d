// The CAM working settings dialog: fields in and out, advanced mode, the
// monitor buttons, Default and the checks of the timing boxes.
#include "app/Globals.h"
#include "app/TextTable.h"
#include "settings/ui/CamSettingsDialog.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

using namespace qvx;

// Runs the CAM settings dialog modally and checks what its public fields hold after Change or
// Cancel. A test sets the fields, and run opens the dialog, carries out the test's steps inside
// the event loop and clicks the closing button. The fields are both input and output, so values
// are compared after run returns. The global AdvancedMode decides whether the mode and timing
// boxes are shown and read back.
class TestCamSettingsDialog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void loadDefaults();
    void outsideAdvancedOnlyMonitorChanges();
    void advancedChangeReadsBoxes();
    void defaultThenCancel();
    void monitorTwoShowsOnAndComesBack();
    void timingBoxChecks();
    void keyFilter();
    void closeRequestRefused();
    void hiddenTimingsGoBackUnchanged();

private:
    void setFields(CamSettingsDialog &d);
    void run(CamSettingsDialog &d, QPushButton *CamSettingsDialog::*button,
             const std::function<void()> &whileShown = {});
    QColor face() const { return QApplication::palette().color(QPalette::Button); }
};

// Tests that need the advanced mode switch it on themselves; the reset here keeps that from
// reaching the next test.
void TestCamSettingsDialog::init() {
    App().LanguageCode = "eng";
    App().AdvancedMode = 0;
}

// Every value differs from the dialog's own default, so a field that was reset by mistake shows
// up. The two delays also differ from each other, which would reveal a swap.
void TestCamSettingsDialog::setFields(CamSettingsDialog &d) {
    d.Mode = 2;
    d.Monitor = 0;
    d.TimeoutTimer = 3000;
    d.PollingTimer = 200;
    d.PmtToCaPmtDelay = 500;
    d.CaPmtToCaPmtDelay = 700;
}

// exec does not return until the dialog closes, so the steps and the click are queued first and
// run once it is open. The button is passed as a pointer to member and looked up in this dialog at
// the moment of the click. With no steps given, only the click happens.
void TestCamSettingsDialog::run(CamSettingsDialog &d, QPushButton *CamSettingsDialog::*button,
                                const std::function<void()> &whileShown) {
    QTimer::singleShot(0, &d, [&d, button, whileShown] {
        if (whileShown)
            whileShown();
        (d.*button)->click();
    });
    d.exec();
    QVERIFY(!d.isVisible());
}

void TestCamSettingsDialog::loadDefaults() {
    // The dialog is never opened here: defaults and captions must be in place once it is
    // constructed.
    CamSettingsDialog d;
    QCOMPARE(int(d.Mode), 0);
    QCOMPARE(int(d.Monitor), 1);
    QCOMPARE(d.TimeoutTimer, 2000);
    QCOMPARE(d.PollingTimer, 100);
    QCOMPARE(d.PmtToCaPmtDelay, 1000);
    QCOMPARE(d.CaPmtToCaPmtDelay, 1000);
    QVERIFY(!d.PressCancel);
    QCOMPARE(d.windowTitle(), Txt(237));
    QCOMPARE(d.frmCamMonitor->title(), Txt(240));
    QCOMPARE(d.optCamMode[1]->text(), Txt(239) + " FIRST - MORE - LAST");
    QCOMPARE(d.lblPmtToCaPmtDelay->text(), "PMT To CAPMT " + Txt(242) + " :");
    QCOMPARE(d.cmdCamDefault->text(), QStringLiteral("Default"));
    // Seven characters allow entries far above the 10000 limit, so clamping is still needed.
    QCOMPARE(d.txtTimeoutTimer->maxLength(), 7);
}

void TestCamSettingsDialog::outsideAdvancedOnlyMonitorChanges() {
    CamSettingsDialog d;
    setFields(d);
    run(d, &CamSettingsDialog::cmdChange, [&] {
        QVERIFY(d.frmCamMode->isHidden());
        QVERIFY(d.frmCamConfigTimer->isHidden());
        QVERIFY(d.txtPollingTimer->isHidden());
        QVERIFY(d.frmCamMonitor->isVisible());
        QVERIFY(d.cmdCamDefault->isVisible());
        // Monitor 0 paints the Off button red and leaves On in the plain button colour; clicking
        // On makes that one green and clears the other.
        QCOMPARE(d.ButtonColour(d.cmdCamMonitorOff), QColor(255, 0, 0));
        QCOMPARE(d.ButtonColour(d.cmdCamMonitorOn), face());
        d.cmdCamMonitorOn->click();
        QCOMPARE(d.ButtonColour(d.cmdCamMonitorOn), QColor(0, 255, 0));
        QCOMPARE(d.ButtonColour(d.cmdCamMonitorOff), face());
    });
    QVERIFY(!d.PressCancel);
    QCOMPARE(int(d.Monitor), 1);
    // Change takes over the monitor alone; the mode and the four timings keep what setFields gave
    // them.
    QCOMPARE(int(d.Mode), 2);
    QCOMPARE(d.TimeoutTimer, 3000);
    QCOMPARE(d.PollingTimer, 200);
    QCOMPARE(d.PmtToCaPmtDelay, 500);
    QCOMPARE(d.CaPmtToCaPmtDelay, 700);
}

void TestCamSettingsDialog::advancedChangeReadsBoxes() {
    App().AdvancedMode = 1;
    CamSettingsDialog d;
    setFields(d);
    run(d, &CamSettingsDialog::cmdChange, [&] {
        QVERIFY(d.frmCamMode->isVisible());
        QVERIFY(d.txtCaPmtToCaPmtDelay->isVisible());
        QVERIFY(d.optCamMode[2]->isChecked());
        QCOMPARE(d.txtTimeoutTimer->text(), QStringLiteral("3000"));
        d.optCamMode[1]->click();
        // Read as a number, so the leading zeros vanish and the field becomes 50.
        d.txtPollingTimer->setText("0050");
        // Still in the box, unchecked: Change checks it all the same.
        d.txtTimeoutTimer->setText("99999");
    });
    QCOMPARE(int(d.Mode), 1);
    QCOMPARE(d.PollingTimer, 50);
    // 99999 was never checked on leaving the box, so Change itself must bring it down to 10000.
    QCOMPARE(d.TimeoutTimer, 10000);
    QCOMPARE(d.PmtToCaPmtDelay, 500);
}

void TestCamSettingsDialog::defaultThenCancel() {
    App().AdvancedMode = 1;
    CamSettingsDialog d;
    setFields(d);
    run(d, &CamSettingsDialog::cmdCancel, [&] {
        // Default acts at once on the controls and the fields, without waiting for Change.
        d.cmdCamDefault->click();
        QVERIFY(d.optCamMode[0]->isChecked());
        QCOMPARE(d.txtPollingTimer->text(), QStringLiteral("100"));
        QCOMPARE(d.ButtonColour(d.cmdCamMonitorOn), QColor(0, 255, 0));
    });
    // PressCancel is how the caller learns that the fields must not be used, since Cancel does not
    // restore them.
    QVERIFY(d.PressCancel);
    // The fields hold the defaults now; the caller ignores them.
    QCOMPARE(int(d.Mode), 0);
    QCOMPARE(d.TimeoutTimer, 2000);
}

void TestCamSettingsDialog::monitorTwoShowsOnAndComesBack() {
    CamSettingsDialog d;
    setFields(d);
    d.Monitor = 2;
    run(d, &CamSettingsDialog::cmdChange,
        [&] { QCOMPARE(d.ButtonColour(d.cmdCamMonitorOn), QColor(0, 255, 0)); });
    // 2 is painted like 1, but an untouched monitor setting must not be turned into 1 on the way
    // out.
    QCOMPARE(int(d.Monitor), 2);
}

void TestCamSettingsDialog::timingBoxChecks() {
    App().AdvancedMode = 1;
    CamSettingsDialog d;
    setFields(d);
    run(d, &CamSettingsDialog::cmdCancel, [&] {
        // This box has a lower limit of 10, so 5 is raised. The delay box below accepts 0, so the
        // limits depend on the box.
        d.txtPollingTimer->setText("5");
        d.CheckTimingBox(d.txtPollingTimer);
        QCOMPARE(d.txtPollingTimer->text(), QStringLiteral("10"));
        d.txtPmtToCaPmtDelay->setText("0");
        d.CheckTimingBox(d.txtPmtToCaPmtDelay);
        QCOMPARE(d.txtPmtToCaPmtDelay->text(), QStringLiteral("0"));
        d.txtCaPmtToCaPmtDelay->setText("9999999");
        d.CheckTimingBox(d.txtCaPmtToCaPmtDelay);
        QCOMPARE(d.txtCaPmtToCaPmtDelay->text(), QStringLiteral("10000"));
        // Emptied after other typing: the value the dialog opened with.
        d.txtTimeoutTimer->setText("123");
        d.CheckTimingBox(d.txtTimeoutTimer);
        // 123 passed its own check just before, yet the emptied box returns to 3000, the opening
        // value, and not to 123 or the default 2000.
        d.txtTimeoutTimer->clear();
        d.CheckTimingBox(d.txtTimeoutTimer);
        QCOMPARE(d.txtTimeoutTimer->text(), QStringLiteral("3000"));
        // Losing the focus runs the same check.
        QApplication::setActiveWindow(&d);
        d.txtTimeoutTimer->setFocus();
        d.txtTimeoutTimer->setText("7");
        // Moving on to another box takes the focus from the timeout box, and its 7 becomes 10.
        d.txtPollingTimer->setFocus();
        QCOMPARE(d.txtTimeoutTimer->text(), QStringLiteral("10"));
    });
}

void TestCamSettingsDialog::keyFilter() {
    App().AdvancedMode = 1;
    CamSettingsDialog d;
    setFields(d);
    run(d, &CamSettingsDialog::cmdCancel, [&] {
        QApplication::setActiveWindow(&d);
        d.txtPollingTimer->setFocus();
        d.txtPollingTimer->clear();
        // Typed as key events because setText would bypass the key filter. The letter, minus sign
        // and blank are dropped, leaving 1234.
        QTest::keyClicks(d.txtPollingTimer, "1a2-3 4");
        QCOMPARE(d.txtPollingTimer->text(), QStringLiteral("1234"));
        QTest::keyClick(d.txtPollingTimer, Qt::Key_Backspace);
        QCOMPARE(d.txtPollingTimer->text(), QStringLiteral("123"));
        // Return must leave the text alone and move to the next box instead of pressing a button
        // that closes the dialog.
        QTest::keyClick(d.txtPollingTimer, Qt::Key_Return);
        QCOMPARE(d.txtPollingTimer->text(), QStringLiteral("123"));
        QCOMPARE(d.focusWidget(), d.txtPmtToCaPmtDelay);
    });
}

void TestCamSettingsDialog::closeRequestRefused() {
    CamSettingsDialog d;
    // Starts as true so that the test fails if the steps never run. The refused close leaves the
    // dialog open, and the Cancel click in run then ends it.
    bool closed = true;
    run(d, &CamSettingsDialog::cmdCancel, [&] {
        closed = d.close();
        QVERIFY(d.isVisible());
    });
    QVERIFY(!closed);
}

// Outside the advanced mode the timing boxes are hidden: values outside
// their limits go back as they came, the monitor change is taken.
void TestCamSettingsDialog::hiddenTimingsGoBackUnchanged() {
    CamSettingsDialog d;
    // In the advanced mode Change would correct such values, as it does 99999 in the timeout box.
    // Here none of them may pass through a hidden control, or 5 could come back as 10.
    d.Mode = 7;
    d.Monitor = 0;
    d.TimeoutTimer = 5;
    d.PollingTimer = 20000;
    d.PmtToCaPmtDelay = 0;
    d.CaPmtToCaPmtDelay = 99999;
    // One real change shows that Change did its work, so the untouched values are not just the
    // result of nothing being saved.
    run(d, &CamSettingsDialog::cmdChange, [&d] { d.cmdCamMonitorOn->click(); });
    QVERIFY(!d.PressCancel);
    QCOMPARE(int(d.Mode), 7);
    QCOMPARE(int(d.Monitor), 1);
    QCOMPARE(d.TimeoutTimer, 5);
    QCOMPARE(d.PollingTimer, 20000);
    QCOMPARE(d.PmtToCaPmtDelay, 0);
    QCOMPARE(d.CaPmtToCaPmtDelay, 99999);
}

QTEST_MAIN(TestCamSettingsDialog)
#include "tst_camsettingsdialog.moc"
