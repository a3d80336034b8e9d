// One rule for Enter in every dialog of the program: Enter in a list, a
// grid, a combo box or on a check box presses no button and leaves the
// dialog open; on a focused push button Enter presses that button, as
// Space does, and no other.
#include "TestSupport.h"
#include "app/Globals.h"
#include "app/Installation.h"
#include "app/ui/Forms.h"
#include "app/ui/ProgramDialog.h"
#include "main/Startup.h"
#include "platform/ui/DesktopUi.h"

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using namespace qvx;

// The program is started once for the whole class, and both tests work on the dialog instances
// that Forms hands out. A test therefore hides a dialog again when it is done with it, so that the
// next use starts from a closed one.
class TestDialogKeys : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void enterRule_data();
    void enterRule();
    void dialogsOpenCentredOnTheMainWindow();

private:
    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<test::MessageRecorder> m_rec;
};

void TestDialogKeys::initTestCase() {
    qputenv("QVX_LOCALE", "en_US.UTF-8");
    m_home = std::make_unique<test::TempHome>();
    m_rec = std::make_unique<test::MessageRecorder>();
    setInstallation({});
    platform::setScreenSizeOverride(QSize(1280, 1024));
    QDir().mkpath(m_home->dataFolder() + "config");
    // The settings file has to be on disk, in the temporary home, before Main() reads it.
    test::writeFile(m_home->dataFolder() + "config/config.ini", "[config]\nlanguageselect=0\nsplash=0\n");
    QVERIFY(Main());
}

void TestDialogKeys::cleanupTestCase() {
    SaveConfigAndExit();
    FinishExit();
}

// Makes one row per form that is a ProgramDialog. It relies on initTestCase() having run Main(),
// as the forms are looked up here and not created.
void TestDialogKeys::enterRule_data() {
    QTest::addColumn<QString>("form");
    for (const QString &form : Forms::creationOrder())
        if (qobject_cast<ProgramDialog *>(Forms::find(form)))
            QTest::newRow(qPrintable(form)) << form;
}

// Presses Return, keypad Enter and Space on the dialog's focusable controls in turn, with a spy on
// every button, and compares the clicks counted with those the rule allows.
void TestDialogKeys::enterRule() {
    QFETCH(QString, form);
    App().AdvancedMode = 1; // every control shown
    auto *d = qobject_cast<QDialog *>(Forms::find(form));
    QVERIFY(d);
    d->show();
    QVERIFY(QTest::qWaitForWindowActive(d));
    QList<QWidget *> focusable;
    // Takes what Tab can reach. Line edits, and widgets that pass their focus to one, are left out
    // of this rule.
    for (QWidget *w : d->findChildren<QWidget *>())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(d) && w->isEnabled() &&
            !qobject_cast<QLineEdit *>(w) && !qobject_cast<QLineEdit *>(w->focusProxy()))
            focusable << w;
    // With an empty list the loops below would pass without having tested anything.
    QVERIFY(!focusable.isEmpty());
    const QList<QAbstractButton *> buttons = d->findChildren<QAbstractButton *>();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
        for (QWidget *w : focusable) {
            // The button pressed in the round before may have closed the dialog, so it is opened
            // again for the next control.
            if (!d->isVisible()) {
                d->show();
                QVERIFY(QTest::qWaitForWindowActive(d));
            }
            // An earlier press can also have hidden or disabled a control that was usable when the
            // list was made.
            if (!w->isVisible() || !w->isEnabled())
                continue;
            w->setFocus();
            if (!w->hasFocus())
                continue;
            // New spies for each press, so the counts start at zero. spies[i] belongs to
            // buttons[i].
            std::vector<std::unique_ptr<QSignalSpy>> spies;
            for (QAbstractButton *b : buttons)
                spies.push_back(std::make_unique<QSignalSpy>(b, &QAbstractButton::clicked));
            auto *focusedButton = qobject_cast<QPushButton *>(w);
            // Space is the button's own key; elsewhere it may type or tick.
            if (key == Qt::Key_Space && !focusedButton)
                continue;
            const bool wasVisible = d->isVisible();
            QTest::keyClick(w, key);
            QCoreApplication::processEvents();
            for (int i = 0; i < buttons.size(); ++i) {
                // A check box is a QAbstractButton but no QPushButton, so focusedButton is null
                // there and all buttons, the box itself included, must stay at 0. With the first
                // of three buttons focused, the expected counts are 1, 0, 0.
                const int expected = buttons[i] == focusedButton ? 1 : 0;
                QVERIFY2(
                    spies[size_t(i)]->count() == expected,
                    qPrintable(QStringLiteral("Enter on %1 (%2) clicked %3 %4 times")
                                   .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()),
                                        buttons[i]->objectName())
                                   .arg(spies[size_t(i)]->count())));
            }
            // A focused push button may rightly close the dialog, so this holds for the other
            // controls alone.
            if (!focusedButton)
                QVERIFY2(d->isVisible() == wasVisible,
                         qPrintable("Enter on " + w->objectName() + " closed the dialog"));
        }
    d->hide();
    App().AdvancedMode = 0;
}

void TestDialogKeys::dialogsOpenCentredOnTheMainWindow() {
    QWidget *owner = Forms::main();
    QVERIFY(owner);
    owner->setGeometry(100, 80, 600, 400);
    owner->show();
    QVERIFY(QTest::qWaitForWindowExposed(owner));
    int dialogs = 0;
    for (const QString &form : Forms::creationOrder()) {
        auto *d = qobject_cast<QDialog *>(Forms::find(form));
        if (!d)
            continue;
        ++dialogs;
        QVERIFY2(d->parentWidget() == owner, qPrintable(form));
        QVERIFY2(d->isWindow(), qPrintable(form));
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        // Centred on the owner, kept on the screen.
        QRect expected = d->frameGeometry();
        expected.moveCenter(owner->frameGeometry().center());
        const QRect room = owner->screen()->availableGeometry();
        // Without a frame the owner spans x 100 to 699, centre 399, so a dialog 900 wide would
        // start at -50 and is moved to 0 on a screen that begins there. If the dialog is wider
        // than the screen, qMax keeps the upper bound from falling below the lower one, and the
        // left edge wins.
        expected.moveLeft(
            qBound(room.left(), expected.left(), qMax(room.left(), room.right() - expected.width() + 1)));
        expected.moveTop(
            qBound(room.top(), expected.top(), qMax(room.top(), room.bottom() - expected.height() + 1)));
        // The two distances are added, so one pixel of rounding in both directions still passes.
        const QPoint offset = d->frameGeometry().topLeft() - expected.topLeft();
        QVERIFY2(
            offset.manhattanLength() <= 2,
            qPrintable(form + QStringLiteral(" opens %1,%2 off the centre").arg(offset.x()).arg(offset.y())));
        d->hide();
    }
    // Guards against a loop that found few or no dialogs and so checked next to nothing.
    QVERIFY(dialogs > 20);
    owner->hide();
}

QTEST_MAIN(TestDialogKeys)
#include "tst_dialogkeys.moc"
