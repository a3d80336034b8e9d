// The filtered text boxes of the dialogs, one row per box family and way in:
// the editing keys as X11 delivers them (Delete as "\x7f", Ctrl+A as
// "\x01"), Tab, Enter, paste by key and by the menu's action, and text
// committed by an input method. What the key filter refuses never gets in.
#include "TestSupport.h"
#include "app/Globals.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ProtocolEngine.h"
#include "link/remote/ui/RemoteAccessDialog.h"
#include "settings/ui/CamSettingsDialog.h"
#include "settings/ui/NitGeneratorDialog.h"
#include "settings/ui/PasswordDialogs.h"
#include "tuning/ui/TuningForms.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>

using namespace qvx;

// Each row gets a newly built dialog from boxOf(), performs one action on its box and checks
// either the text or where the focus went. Text can arrive by key, by clipboard or by input
// method, and the same filter result is expected whichever way it comes.
class TestFilteredBoxes : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keysAndPaste_data();
    void keysAndPaste();
    void nameFromTheBoxKeepsTheFilter();

private:
    // The dialog of `family`, shown, and its box.
    QLineEdit *boxOf(const QString &family);
    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<test::MessageRecorder> m_rec;
    std::unique_ptr<LinkHost> m_host;
    // Owns the dialog, and with it the box that boxOf() returns. That pointer is valid until
    // cleanup() or the next boxOf() call.
    std::unique_ptr<QDialog> m_dialog;
};

void TestFilteredBoxes::init() {
    m_home = std::make_unique<test::TempHome>();
    m_rec = std::make_unique<test::MessageRecorder>();
    ResetLinkGlobals();
    test::FreshApp();
    App().LanguageCode = "eng";
    App().AppTitle = "QVX Vozevorizeve";
    App().AdvancedMode = 1;
    Device = DeviceState{};
    Device.FirmwareVersion = Device.HardwareVersion = "7.20";
    m_host = std::make_unique<LinkHost>();
    // Only a raw pointer is handed over; m_host keeps the ownership, so the host must be
    // uninstalled before it is destroyed.
    InstallLinkHost(m_host.get());
}

// The order matters: the dialog goes while the host is still installed, and the host is
// uninstalled before it is deleted, so no installed pointer outlives its object.
void TestFilteredBoxes::cleanup() {
    m_dialog.reset();
    InstallLinkHost(nullptr);
    m_host.reset();
    m_rec.reset();
    m_home.reset();
}

// Builds the dialog that belongs to the family and picks the box under test. The family must be
// one of the names in keysAndPaste_data(), since the dialog is shown whichever branch was taken.
// The two tuning families share a dialog but use different boxes.
QLineEdit *TestFilteredBoxes::boxOf(const QString &family) {
    QLineEdit *box = nullptr;
    if (family.startsWith("tuning")) {
        auto *d = new DvbsOutputDialog;
        m_dialog.reset(d);
        box = family == "tuning whole" ? d->txtSymbolRate : d->txtFrequencyTV;
    } else if (family == "cam timing") {
        auto *d = new CamSettingsDialog;
        m_dialog.reset(d);
        box = d->txtPollingTimer;
    } else if (family == "nit name") {
        auto *d = new NitGeneratorDialog;
        m_dialog.reset(d);
        box = d->txtNetworkName;
    } else if (family == "password") {
        auto *d = new SignInDialog;
        m_dialog.reset(d);
        box = d->txtPassword;
    } else if (family == "remote login") {
        auto *d = new RemoteAccessDialog;
        m_dialog.reset(d);
        box = d->txtPassword;
    }
    m_dialog->show();
    // Focus can be tested in an active window alone, so the caller gets null and fails there if
    // activation does not come.
    if (!QTest::qWaitForWindowActive(m_dialog.get()))
        return nullptr;
    return box;
}

// Crosses six box families with nine actions, which gives 54 rows.
void TestFilteredBoxes::keysAndPaste_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected"); // the text after the action; "moved" when the focus left
    // Refused characters are dropped one by one and the rest of the paste is kept. "12,3\r\n4x"
    // loses the comma, the line break and the x and becomes 1234. The decimal box keeps the first
    // point of "1.2.3\"" and drops the second and the quote, leaving 1.23.
    const struct {
        const char *family;
        const char *refused; // a paste holding refused characters
        const char *kept;    // what of it gets in
    } families[] = {
        {"tuning whole", "12,3\r\n4x", "1234"},     {"tuning decimal", "1.2.3\"", "1.23"},
        {"cam timing", "5,0\"0\r\n", "500"},        {"remote login", "pw,x\r\n*REBOOT\"", "pwx*REBOOT"},
        {"nit name", "Net\"wo~rk,\r\n", "Network"}, {"password", "pw,x\r\n\"y", "pwxy"},
    };
    for (const auto &f : families) {
        const QString fam = QString::fromLatin1(f.family);
        // The box holds 1234 with the cursor in front, so Delete must take the 1. A filter that
        // treated "\x7f" as a refused character would leave 1234.
        QTest::newRow(qPrintable(fam + ", Delete as X11 sends it")) << fam << "delete"
                                                                    << ""
                                                                    << "234";
        QTest::newRow(qPrintable(fam + ", Tab")) << fam << "tab"
                                                 << ""
                                                 << "moved";
        QTest::newRow(qPrintable(fam + ", Shift+Tab")) << fam << "backtab"
                                                       << ""
                                                       << "moved";
        QTest::newRow(qPrintable(fam + ", Enter")) << fam << "enter"
                                                   << ""
                                                   << "moved";
        // The digit replaces the selected text. If the filter swallowed Ctrl+A, the 7 would go in
        // at the front and give 71234.
        QTest::newRow(qPrintable(fam + ", Ctrl+A then a digit")) << fam << "select all"
                                                                 << ""
                                                                 << "7";
        QTest::newRow(qPrintable(fam + ", Ctrl+V")) << fam << "paste key" << f.refused << f.kept;
        QTest::newRow(qPrintable(fam + ", Shift+Insert")) << fam << "paste insert" << f.refused << f.kept;
        QTest::newRow(qPrintable(fam + ", menu paste")) << fam << "paste action" << f.refused << f.kept;
        QTest::newRow(qPrintable(fam + ", input method")) << fam << "input method" << f.refused << f.kept;
    }
}

// A name read from the box with a character outside the set: the box shows
// it without that character and goes on refusing the others.
void TestFilteredBoxes::nameFromTheBoxKeepsTheFilter() {
    QLineEdit *box = boxOf("nit name");
    QVERIFY(box);
    // Text set by the program is filtered too, not just what the user enters.
    box->setText("Hall~1");
    QCOMPARE(box->text(), QStringLiteral("Hall1"));
    box->setFocus();
    // Puts the cursor behind the name and drops any selection, so the typed x is appended and
    // replaces nothing.
    box->end(false);
    QTest::keyClicks(box, "\"~x");
    QCOMPARE(box->text(), QStringLiteral("Hall1x"));
}

void TestFilteredBoxes::keysAndPaste() {
    QFETCH(QString, family);
    QFETCH(QString, action);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QLineEdit *box = boxOf(family);
    QVERIFY(box);
    QVERIFY(box->isEnabled());
    box->setFocus();
    QVERIFY(box->hasFocus());
    box->setText("1234");
    // setText() leaves the cursor at the end, where Delete would have nothing to remove.
    box->setCursorPosition(0);
    if (action == "delete") {
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_Delete, QString(QChar(0x7F)), Qt::NoModifier);
    } else if (action == "tab") {
        QTest::keyClick(box, Qt::Key_Tab);
    } else if (action == "backtab") {
        QTest::keyClick(box, Qt::Key_Backtab, Qt::ShiftModifier);
    } else if (action == "enter") {
        QTest::keyClick(box, Qt::Key_Return);
        // Enter has to move the focus on without closing the dialog. The focus itself is checked
        // at the end.
        QVERIFY(m_dialog->isVisible());
    } else if (action == "select all") {
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_A, QString(QChar(1)), Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_7);
    } else {
        // Emptied first, so the final text is exactly what the filter let in.
        box->clear();
        if (action == "paste key") {
            QGuiApplication::clipboard()->setText(input);
            // The key event carries the control character "\x16" as its text, which the filter
            // must not mistake for input.
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_V, QString(QChar(0x16)), Qt::ControlModifier);
        } else if (action == "paste insert") {
            QGuiApplication::clipboard()->setText(input);
            QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
        } else if (action == "paste action") {
            QGuiApplication::clipboard()->setText(input);
            // Calls the paste slot directly, so no key event passes through the filter on this way
            // in.
            box->paste();
        } else {
            // Committed text comes in an event of its own with no key press, so a filter that
            // looked at keys alone would miss it.
            QInputMethodEvent e;
            e.setCommitString(input);
            QApplication::sendEvent(box, &e);
        }
    }
    // "moved" is a marker and not a text: these rows check the focus and leave the content alone.
    if (expected == "moved")
        QVERIFY2(!box->hasFocus(), qPrintable(QApplication::focusWidget()->objectName()));
    else
        QCOMPARE(box->text(), expected);
}

QTEST_MAIN(TestFilteredBoxes)
#include "tst_filteredboxes.moc"
