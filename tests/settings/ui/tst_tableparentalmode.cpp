// The table-mode and parental-mode dialogs: the mode value in and out, the
// picture that follows the list, the captions and the ways out.
#include "app/Globals.h"
#include "app/TextTable.h"
#include "settings/ui/ModeChoiceDialog.h"

#include <QTest>
#include <QTimer>

using namespace qvx;

// Drives the table-mode and parental-mode dialogs through the ModeChoiceDialog base they share. A
// test sets the dialog's value field, and run() shows it modally, checks it while open and clicks
// a button; afterwards the field and the PressCancel and PressExit flags are compared. The
// captions depend on the global language code, so it has to be set before a dialog is built or
// shown.
class TestTableParentalMode : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and each data row, so a test that stops early while in "ita" can't
    // pass that language on.
    void init() { App().LanguageCode = "eng"; }
    void loadState();
    void fieldsInAndOut_data();
    void fieldsInAndOut();
    void closeDeactivateAndUnknownValue();
    void captionsFollowLanguageAtNextShowing();
};

namespace {

// Shows the dialog modally, runs `whileShown`, then presses Apply or Exit.
void run(ModeChoiceDialog &dlg, bool apply, const std::function<void()> &whileShown = {}) {
    // exec() blocks, so the checks and the click are queued first and run once its event loop
    // starts. A failed check inside whileShown returns only from that callback; the click still
    // follows and ends exec().
    QTimer::singleShot(0, &dlg, [&dlg, apply, whileShown] {
        if (whileShown)
            whileShown();
        (apply ? dlg.cmdApply : dlg.cmdExit)->click();
    });
    dlg.exec();
    QVERIFY(!dlg.isVisible());
}

} // namespace

void TestTableParentalMode::loadState() {
    TableModeDialog table;
    QCOMPARE(int(table.Table), 0);
    QCOMPARE(table.cmbTableMode->count(), 2);
    QCOMPARE(table.cmbTableMode->itemText(0), QStringLiteral("Mode Normal"));
    QCOMPARE(table.cmbTableMode->itemText(1), QStringLiteral("Mode Hotel"));
    // Pictures count from 1 and list entries from 0, so value 0 goes with picture 1.
    QCOMPARE(table.Picture(), 1);
    QCOMPARE(table.windowTitle(), Txt(350));
    QCOMPARE(table.frmSelectMode->title(), Txt(351));
    ParentalModeDialog parental;
    QCOMPARE(parental.cmbParentalMode->itemText(0), QStringLiteral("Parental Disable"));
    QCOMPARE(parental.cmbParentalMode->itemText(1), QStringLiteral("Parental Enable"));
    QCOMPARE(parental.windowTitle(), Txt(359));
    QCOMPARE(parental.frmSelectMode->title(), Txt(360));
    QCOMPARE(parental.cmdExit->text(), Txt(76));
}

void TestTableParentalMode::fieldsInAndOut_data() {
    QTest::addColumn<bool>("parental");
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("choose"); // -1: leave the list alone
    QTest::addColumn<bool>("apply");
    QTest::addColumn<int>("out");
    QTest::newRow("table: apply unchanged") << false << 1 << -1 << true << 1;
    // Exit still writes the selection back: 0 goes in, entry 1 is chosen, 1 comes out. Only the
    // flags tell the caller that it was not applied.
    QTest::newRow("table: exit after change") << false << 0 << 1 << false << 1;
    QTest::newRow("table: apply change") << false << 1 << 0 << true << 0;
    QTest::newRow("parental: apply unchanged") << true << 0 << -1 << true << 0;
    QTest::newRow("parental: apply change") << true << 0 << 1 << true << 1;
}

void TestTableParentalMode::fieldsInAndOut() {
    QFETCH(bool, parental);
    QFETCH(int, in);
    QFETCH(int, choose);
    QFETCH(bool, apply);
    QFETCH(int, out);
    TableModeDialog table;
    ParentalModeDialog parentalDlg;
    // The cast gives both branches a common type; dlg and value must refer to the same dialog.
    ModeChoiceDialog &dlg = parental ? static_cast<ModeChoiceDialog &>(parentalDlg) : table;
    quint8 &value = parental ? parentalDlg.Parental : table.Table;
    value = quint8(in);
    run(dlg, apply, [&] {
        // Activation selects the value passed in; the picture follows.
        QCOMPARE(dlg.list->currentIndex(), in);
        QCOMPARE(dlg.Picture(), in + 1);
        QVERIFY(!dlg.PressExit);
        if (choose >= 0) {
            dlg.list->setCurrentIndex(choose);
            QCOMPARE(dlg.Picture(), choose + 1);
        }
    });
    QCOMPARE(dlg.PressCancel, !apply);
    QCOMPARE(dlg.PressExit, !apply);
    QCOMPARE(int(value), out);
}

void TestTableParentalMode::closeDeactivateAndUnknownValue() {
    TableModeDialog dlg;
    dlg.Table = 5; // no entry for it: nothing selected, handed back as it came
    // Starts as true so that the check below fails if the callback never runs. close() is refused
    // and leaves the dialog visible; Deactivate() is what ends exec(), counting as a cancel.
    bool closed = true;
    QTimer::singleShot(0, &dlg, [&] {
        closed = dlg.close();
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.cmbTableMode->currentIndex(), -1);
        dlg.Deactivate();
    });
    dlg.exec();
    QVERIFY(!closed);
    QVERIFY(dlg.PressCancel);
    QCOMPARE(int(dlg.Table), 5);
    dlg.Table = 5;
    run(dlg, true);
    QVERIFY(!dlg.PressCancel);
    QCOMPARE(int(dlg.Table), 5);
}

void TestTableParentalMode::captionsFollowLanguageAtNextShowing() {
    ParentalModeDialog dlg;
    App().LanguageCode = "ita";
    // Built under "eng", the dialog keeps those captions until it is shown again.
    QCOMPARE(dlg.windowTitle(), GetLangText("eng", 359));
    run(dlg, false, [&] {
        QCOMPARE(dlg.windowTitle(), GetLangText("ita", 359));
        QCOMPARE(dlg.cmdApply->text(), GetLangText("ita", 75));
        // The list entries stay English in either language.
        QCOMPARE(dlg.cmbParentalMode->itemText(1), QStringLiteral("Parental Enable"));
    });
    App().LanguageCode = "eng";
}

QTEST_MAIN(TestTableParentalMode)
#include "tst_tableparentalmode.moc"
