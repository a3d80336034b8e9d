// The device password dialogs and the Password menu: sign-in and restore
// waiting on the engine's result (accepted, refused with the shake, given up
// without an answer), the new password typed twice, removal, and what each
// menu entry raises.
#include "EventWait.h"
#include "FreshLinkHost.h"
#include "TestSupport.h"
#include "app/Globals.h"
#include "app/TextTable.h"
#include "link/commands/PasswordCommands.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ProtocolEngine.h"
#include "mainwin/ui/MainWindow.h"
#include "mainwin/ui/NitPasswordLaunchers.h"
#include "settings/NitPasswordNumbers.h"
#include "settings/ui/NitDialog.h"
#include "settings/ui/NitGeneratorDialog.h"
#include "settings/ui/PasswordDialogs.h"

#include <QDir>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTimer>

using namespace qvx;

// Acts as both the user and the engine around the password dialogs. A dialog hands its text to the
// device record, sets the result to Pending, raises a request and waits; the host's
// commandFinished signal then makes it read the result, and it hides, shakes or goes on waiting.
// Tests supply that result themselves, either later through answerLater or by direct calls when
// timing must not matter. The menu tests block in trigger(), so their reactions are queued on a
// timer beforehand. The last tests delete windows while a box has the focus, to show that the
// lost-focus hooks end in time.
class TestPasswordDialogs : public QObject {
    Q_OBJECT
    std::unique_ptr<qvx::test::FreshLinkHost> m_link;
private slots:
    void init();
    void cleanup();
    void signInRaisesRequestAndHidesWhenAccepted();
    void signInRefusedShakesAndComesBack();
    void secondShakeStartsWhereTheWindowStands();
    void signInGivesUpWithoutAnAnswer();
    void signInRefusesUnsendableText();
    void signInCloseStopsTheWait();
    void passwordBoxesKeepToTheirCharacters();
    void applyEmptyAsksBeforeRemoving();
    void eachOpeningStartsMasked();
    void restoringKeepsWhatIsShown();
    void setPasswordMismatch_data();
    void setPasswordMismatch();
    void setPasswordRemoveAsksFirst();
    void setPasswordCloseCancels();
    void restoreShowsSerialAndSeedWhenRead();
    void restoreUnlockCodeIsHexUpperCase();
    void restoreAcceptedAndRefused_data();
    void restoreAcceptedAndRefused();
    void loginMenuClearsAndShows();
    void configMenuRaisesOnlyWhenConfirmed();
    void resetMenuAsksForSeed();
    void lostFocusHookEndsWithItsOwner();
    void dialogDeletedWithFocusInABox_data();
    void dialogDeletedWithFocusInABox();

private:
    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<test::MessageRecorder> m_rec;
    std::unique_ptr<MainWindow> makeMain();
};

// Language is the only application setting here; the folders and ports needed by a main window are
// left to makeMain, because most tests open a dialog on its own.
void TestPasswordDialogs::init() {
    m_home = std::make_unique<test::TempHome>();
    m_rec = std::make_unique<test::MessageRecorder>();
    test::Renew(m_link);
    test::FreshApp();
    App().LanguageCode = "eng";
}

void TestPasswordDialogs::cleanup() {
    m_rec.reset();
    m_link.reset();
}

// Builds the main window for the menu tests, with the configuration written before construction.
// All COM names lead to a path that does not exist, so no device can answer and the requests stay
// as the handlers left them.
std::unique_ptr<MainWindow> TestPasswordDialogs::makeMain() {
    App().LinkKind = LinkKindCode::Serial;
    App().AppTitle = "QVX Vozevorizeve";
    App().DataFolder = m_home->dataFolder();
    App().ConfigFolder = App().DataFolder + "config/";
    QDir().mkpath(App().ConfigFolder);
    QByteArray ports = "[ports]\n";
    for (int n = 1; n <= 16; ++n)
        ports += "COM" + QByteArray::number(n) + "=" + m_home->path().toUtf8() + "/no-such-tty\n";
    test::writeFile(App().ConfigFolder + "comports.ini", ports);
    auto w = std::make_unique<MainWindow>();
    // The status view shows the menu once the box has answered.
    for (QAction *a : {w->cmdLoginPassword, w->cmdConfigPassword, w->cmdResetPassword})
        a->setEnabled(true);
    return w;
}

// The engine's side, played by a timer: after `ms` the command ends with
// `value` in its result, and the host says so as the engine does.
static void answerLater(PasswordResult &result, PasswordResult value, int ms) {
    // The command code is found from the address of the result, so callers must pass the engine's
    // own field and not a copy. A field other than the verify result counts as the restore
    // command.
    const CommandStateCode command =
        &result == &Engine().ResultVerifyPassword ? state::VerifyPassword : state::SetRestorePassword;
    // The lambda refers to the engine's field itself, and the timer fires only while the test lets
    // events run.
    QTimer::singleShot(ms, [&result, value, command] {
        // The result is stored before the signal is emitted, because the dialog reads it in
        // reaction to the signal. In the other order it would still find Pending.
        result = value;
        emit Host().commandFinished(command);
    });
}

void TestPasswordDialogs::signInRaisesRequestAndHidesWhenAccepted() {
    SignInDialog d;
    d.show();
    QCOMPARE(d.windowTitle(), Txt(255));
    QCOMPARE(d.txtPassword->echoMode(), QLineEdit::Password);
    QTest::keyClicks(d.txtPassword, "Secret 7");
    // SignInClick must put this back to Pending. Otherwise the first command to finish would make
    // the dialog take the old refusal for the answer to this try.
    Engine().ResultVerifyPassword = PasswordResult::Refused; // left from an earlier try
    d.SignInClick();
    QVERIFY(Engine().RequestVerifyPassword);
    QCOMPARE(Records().Device.Access.SignInPassword, QStringLiteral("Secret 7"));
    QCOMPARE(Engine().ResultVerifyPassword, PasswordResult::Pending);
    // Box and button stay locked while the answer is outstanding, so a second sign-in cannot start
    // on top of the first.
    QVERIFY(!d.txtPassword->isEnabled() && !d.cmdSignIn->isEnabled());
    QVERIFY(d.Wait.Waiting());
    // The builder sends exactly what was typed.
    QCOMPARE(BuildVerifyPasswordLine(), QStringLiteral("VERIFYPASSWORD Secret 7\r\n"));

    answerLater(Engine().ResultVerifyPassword, PasswordResult::Accepted, 250);
    QVX_TRY_VERIFY_WITH_TIMEOUT(!d.isVisible(), 3000);
    QVERIFY(!d.Wait.Waiting() && !d.Wait.Shaking());
    QVERIFY(d.txtPassword->isEnabled() && d.cmdSignIn->isEnabled());
    // The text was handed to the record with the request, and the dialog clears its own copy when
    // it hides.
    QVERIFY(d.Password.isEmpty()); // not kept once handed on
    QVERIFY(m_rec->messages.isEmpty());

    // The next opening starts with an empty box; an empty sign-in sends nothing after the blank.
    d.show();
    QVERIFY(d.txtPassword->text().isEmpty());
    // An empty password is allowed here and still raises the command; the line then ends with the
    // blank after the command word.
    d.SignInClick();
    QCOMPARE(BuildVerifyPasswordLine(), QStringLiteral("VERIFYPASSWORD \r\n"));
}

void TestPasswordDialogs::signInRefusedShakesAndComesBack() {
    SignInDialog d;
    d.show();
    d.move(400, 300);
    // The starting place is read back from the window, so the comparisons hold even if the window
    // system did not honour the move exactly.
    const int left = d.x();
    QTest::keyClicks(d.txtPassword, "wrong");
    d.SignInClick();
    answerLater(Engine().ResultVerifyPassword, PasswordResult::Refused, 150);
    // Waiting for the start of the shake comes first. Just after the click Shaking() is still
    // false, and a wait for its end would succeed at once.
    QVX_TRY_VERIFY_WITH_TIMEOUT(d.Wait.Shaking(), 3000);
    QVERIFY(d.isVisible());
    QVERIFY(!d.txtPassword->isEnabled());
    // The window swings while shaking and ends where it was, editable again.
    int leftmost = left, rightmost = left;
    // The macro evaluates its expression again at each poll, so the lambda doubles as a sampler
    // that records how far the window swings until the shake is over.
    QVX_TRY_VERIFY_WITH_TIMEOUT(
        [&] {
            leftmost = std::min(leftmost, d.x());
            rightmost = std::max(rightmost, d.x());
            return !d.Wait.Shaking();
        }(),
        4000);
    QVERIFY(leftmost < left);
    QCOMPARE(d.x(), left);
    QVERIFY(d.txtPassword->isEnabled() && d.cmdSignIn->isEnabled());
    QVERIFY(d.isVisible());
    QVERIFY(m_rec->messages.isEmpty());
}

void TestPasswordDialogs::secondShakeStartsWhereTheWindowStands() {
    SignInDialog d;
    d.show();
    d.move(500, 200);
    d.SignInClick();
    // The result is set and the wait is told directly, without timer or signal, so the test
    // decides the moment the shake begins.
    Engine().ResultVerifyPassword = PasswordResult::Refused;
    d.Wait.CommandFinished(); // a refused answer starts the shake
    QVERIFY(d.Wait.Shaking());
    // With the timer stopped, the window moves only when ShakeTick is called below, and each
    // position can be recorded.
    d.Wait.TimerGraphic.stop(); // stepped by hand from here
    QList<int> lefts;
    for (int step = 0; step <= kSignInShakeLastStep; ++step) {
        d.Wait.ShakeTick();
        lefts << d.x();
    }
    // At 15 twips to a pixel, 200 twips are 13 whole pixels, so the first step goes from 500 to
    // 487. The next lands as far on the other side, at 513.
    QCOMPARE(lefts.first(), 500 - 13); // 200 twips to the left
    QCOMPARE(lefts.at(1), 500 + 13);   // then swings of 400 twips
    QCOMPARE(lefts.last(), 500);
    // The counter is back at 0 after the last step, which is what lets the next shake begin anew.
    QCOMPARE(int(d.Wait.ShakeStep), 0);
    // The user moves the window; the next shake returns it there.
    d.move(100, 200);
    // A full round of steps from the new place must end at 100. A start position remembered from
    // the first shake would pull the window back to 500.
    for (int step = 0; step <= kSignInShakeLastStep; ++step)
        d.Wait.ShakeTick();
    QCOMPARE(d.x(), 100);
}

void TestPasswordDialogs::signInGivesUpWithoutAnAnswer() {
    SignInDialog d;
    d.show();
    d.SignInClick();
    // The length of the wait is read from the timer instead of being sat out; the test calls
    // GiveUp itself further down.
    QCOMPARE(d.Wait.TimerWait.interval(), kSignInGiveUpMs);
    QVERIFY(d.Wait.TimerWait.isSingleShot());
    // Other commands end meanwhile (STATUS): the result is still pending.
    for (int i = 0; i < 3; ++i)
        emit Host().commandFinished(state::Status);
    // Lets any queued reaction to the three signals run before the test looks. A finished command
    // with a pending result must not end the wait.
    qvx::test::RunEventsFor(50);
    QVERIFY(d.Wait.Waiting());
    QVERIFY(!d.txtPassword->isEnabled());
    d.Wait.GiveUp(); // the bound ran out without an answer
    QVERIFY(!d.Wait.Waiting());
    // Giving up is not a refusal: no shake and no message, just an editable dialog for another
    // try.
    QVERIFY(!d.Wait.Shaking());
    QVERIFY(d.txtPassword->isEnabled() && d.cmdSignIn->isEnabled());
    QVERIFY(d.isVisible());
    // A result arriving later is not looked at.
    Engine().ResultVerifyPassword = PasswordResult::Accepted;
    emit Host().commandFinished(state::VerifyPassword);
    // A late acceptance would hide the dialog if it were still listening, so the test leaves time
    // for that before looking.
    qvx::test::RunEventsFor(300);
    QVERIFY(d.isVisible());
    QVERIFY(m_rec->messages.isEmpty());
}

void TestPasswordDialogs::signInRefusesUnsendableText() {
    SignInDialog d;
    d.show();
    // The box keeps to its characters whatever way text comes in; the
    // dialog's own check is the guard behind it.
    d.txtPassword->setText("pass,word");
    QCOMPARE(d.txtPassword->text(), QStringLiteral("password"));
    // Taking the validator away is the one way to get the comma into the box and so reach the
    // check in SignInClick.
    d.txtPassword->setValidator(nullptr);
    d.txtPassword->setText("pass,word");
    d.SignInClick();
    QVERIFY(!Engine().RequestVerifyPassword);
    QVERIFY(!d.Wait.Waiting());
    QCOMPARE(m_rec->messages.size(), 1);
    // The message describes what is wrong without repeating the typed password. Even the part
    // before the comma must not appear in it.
    QVERIFY(!m_rec->messages[0].text.contains("pass"));
    QVERIFY(m_rec->messages[0].text.contains(Txt(251)));
}

void TestPasswordDialogs::signInCloseStopsTheWait() {
    SignInDialog d;
    d.show();
    QTest::keyClicks(d.txtPassword, "abc");
    d.SignInClick();
    // Closing during a wait has to stop the wait, unlock the box and clear the password, since the
    // same dialog can be shown again.
    d.close(); // the close button is allowed
    QVERIFY(!d.isVisible());
    QVERIFY(!d.Wait.Waiting());
    QVERIFY(d.txtPassword->isEnabled());
    QVERIFY(d.Password.isEmpty());
}

void TestPasswordDialogs::passwordBoxesKeepToTheirCharacters() {
    SetPasswordDialog d;
    d.show();
    QTest::keyClicks(d.txtPassword, "Ab 1,;x");
    // Sends an accented letter as a key event of its own. It is outside the permitted characters
    // and must leave no trace in the text.
    QKeyEvent accented(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\u00e9"));
    QApplication::sendEvent(d.txtPassword, &accented);
    QTest::keyClicks(d.txtPassword, "123456789012345");
    // The first typing leaves "Ab 1x", five characters, because comma and semicolon are dropped.
    // Ten of the fifteen digits fit after that, so the length stops at fifteen.
    QCOMPARE(d.txtPassword->text(), QStringLiteral("Ab 1x1234567890"));
    // Enter moves on to the next box instead of pressing a button.
    d.activateWindow();
    // Focus moves only within an active window, so the Enter check has to wait for activation.
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.txtPassword->setFocus();
    QTest::keyClick(d.txtPassword, Qt::Key_Return);
    QVERIFY(d.isVisible());
    QCOMPARE(QApplication::focusWidget(), d.txtPasswordAgain);
    // One check box governs both password boxes, when showing the text and when masking it again.
    d.chkViewPassword->setChecked(true);
    QCOMPARE(d.txtPassword->echoMode(), QLineEdit::Normal);
    QCOMPARE(d.txtPasswordAgain->echoMode(), QLineEdit::Normal);
    d.chkViewPassword->setChecked(false);
    QCOMPARE(d.txtPasswordAgain->echoMode(), QLineEdit::Password);
}

// The comparison is exact: letter case and a trailing blank both count. One filled and one empty
// box is a mismatch, not a request to remove the password.
void TestPasswordDialogs::setPasswordMismatch_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("same") << "Roof1"
                          << "Roof1" << true;
    QTest::newRow("letter case differs") << "Roof1"
                                         << "roof1" << false;
    QTest::newRow("one empty") << "Roof1"
                               << "" << false;
    QTest::newRow("trailing blank counts") << "Roof1 "
                                           << "Roof1" << false;
}

// Apply with both boxes empty removes the password: it asks first, as
// Remove does, and only Yes removes.
void TestPasswordDialogs::applyEmptyAsksBeforeRemoving() {
    SetPasswordDialog d;
    // One dialog goes through both answers, first No and then Yes, so the second round also shows
    // that the No left nothing behind.
    for (const auto answer : {platform::MsgAnswer::No, platform::MsgAnswer::Yes}) {
        // Emptied for each round, so the count of 1 and messages[0] refer to this round's
        // question.
        m_rec->messages.clear();
        // The answer is queued before the click, because the question is asked and answered inside
        // ApplyClick.
        m_rec->answers << answer;
        d.show();
        d.ApplyClick();
        QCOMPARE(m_rec->messages.size(), 1);
        QCOMPARE(m_rec->messages[0].text, Txt(268));
        QCOMPARE(m_rec->messages[0].title, Txt(267));
        const bool yes = answer == platform::MsgAnswer::Yes;
        QCOMPARE(d.isVisible(), !yes);
        QCOMPARE(d.PressCancel, !yes);
        QVERIFY(d.Password.isEmpty());
    }
}

namespace {
// The show event the window system sends when a minimised window comes back.
template <typename D> void restoreFromTaskBar(D &dialog) {
    // showEvent is protected in the dialogs. The using line makes it reachable through the derived
    // type, and the member pointer obtained there can be called on a plain D, so no Open object is
    // ever made.
    struct Open : D {
        using D::showEvent;
    };
    void (D::*show)(QShowEvent *) = &Open::showEvent;
    QShowEvent restored;
    // Marks the event as coming from the window system. This flag is how a restore differs from a
    // show() made by the program.
    QSpontaneKeyEvent::setSpontaneous(&restored);
    (dialog.*show)(&restored);
}
} // namespace

// "View password" and the typed text last for one opening; restoring a
// minimised window is no new opening.
void TestPasswordDialogs::eachOpeningStartsMasked() {
    SetPasswordDialog d;
    d.show();
    d.chkViewPassword->setChecked(true);
    QTest::keyClicks(d.txtPassword, "Roof1");
    d.close();
    d.show();
    QVERIFY(!d.chkViewPassword->isChecked());
    QCOMPARE(d.txtPassword->echoMode(), QLineEdit::Password);
    QCOMPARE(d.txtPasswordAgain->echoMode(), QLineEdit::Password);
    SignInDialog l;
    l.show();
    l.chkViewPassword->setChecked(true);
    // The sign-in dialog is hidden here where the other one was closed, so the reset has to happen
    // on showing whichever way the dialog went away.
    l.hide();
    l.show();
    QVERIFY(!l.chkViewPassword->isChecked());
    QCOMPARE(l.txtPassword->echoMode(), QLineEdit::Password);
    QTest::keyClicks(l.txtPassword, "abc");
    // The counterpart to the openings above: a spontaneous show must not clear what has been
    // typed.
    restoreFromTaskBar(l);
    QCOMPARE(l.txtPassword->text(), QStringLiteral("abc"));
}

// Minimise and restore: the window's show is spontaneous and the dialog
// keeps what it shows (a typed id, the seed read from the box).
void TestPasswordDialogs::restoringKeepsWhatIsShown() {
    Records().Device.FirmwareVersion = "7.20";
    RestorePasswordDialog r;
    NitDialog n;
    NitGeneratorDialog g;
    struct Case {
        QDialog *first;
        QLineEdit *second;
        std::function<void()> third;
    };
    // Each entry keeps its own call with the concrete dialog type, because the template needs that
    // type and a QDialog pointer has lost it.
    const QList<Case> cases = {{&r, r.txtSeedCode, [&r] { restoreFromTaskBar(r); }},
                               {&n, n.txtNetworkId, [&n] { restoreFromTaskBar(n); }},
                               {&g, g.txtOriginalNetworkId, [&g] { restoreFromTaskBar(g); }}};
    for (const auto &c : cases) {
        c.first->show();
        // The text is put in after show, so 857 is not what an opening would load. A restore that
        // filled the box again would lose it.
        c.second->setText("857");
        c.third();
        // The dialog's name is added to the failure text, since three dialogs share this one
        // check.
        QVERIFY2(c.second->text() == QStringLiteral("857"), qPrintable(c.first->objectName()));
        c.first->hide();
    }
}

void TestPasswordDialogs::setPasswordMismatch() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, accepted);
    SetPasswordDialog d;
    d.show();
    // PressCancel is true from the moment the dialog is shown and turns false only on success, so
    // any other way of closing counts as a cancel.
    QVERIFY(d.PressCancel);
    QTest::keyClicks(d.txtPassword, first);
    QTest::keyClicks(d.txtPasswordAgain, second);
    d.ApplyClick();
    // A mismatch keeps the dialog open for correction and reports an error once; a match closes it
    // without a word.
    QCOMPARE(d.isVisible(), !accepted);
    QCOMPARE(d.PressCancel, !accepted);
    if (accepted) {
        QVERIFY(m_rec->messages.isEmpty());
        QCOMPARE(d.Password, first);
    } else {
        QCOMPARE(m_rec->messages.size(), 1);
        QCOMPARE(m_rec->messages[0].text, Txt(261));
        QCOMPARE(m_rec->messages[0].title, Txt(262));
        QCOMPARE(m_rec->messages[0].icon, platform::MsgIcon::Error);
    }
}

void TestPasswordDialogs::setPasswordRemoveAsksFirst() {
    SetPasswordDialog d;
    d.show();
    QTest::keyClicks(d.txtPassword, "abc");
    QTest::keyClicks(d.txtPasswordAgain, "abc");
    m_rec->answers << platform::MsgAnswer::No;
    d.RemoveClick();
    // No leaves the dialog open and still marked as canceled, and the question itself has No as
    // its default button.
    QVERIFY(d.isVisible());
    QVERIFY(d.PressCancel);
    QCOMPARE(m_rec->messages.size(), 1);
    QCOMPARE(m_rec->messages[0].text, Txt(268));
    QCOMPARE(m_rec->messages[0].buttons, platform::MsgButtons::YesNo);
    QCOMPARE(m_rec->messages[0].defaultAnswer, platform::MsgAnswer::No);
    m_rec->answers << platform::MsgAnswer::Yes;
    // Brings the typed "abc" from the box into Password. Without it the final check could find the
    // field empty simply because it was never filled.
    d.PasswordLostFocus();
    d.RemoveClick();
    QVERIFY(!d.isVisible());
    QVERIFY(!d.PressCancel);
    QVERIFY(d.Password.isEmpty() && d.PasswordAgain.isEmpty());
}

void TestPasswordDialogs::setPasswordCloseCancels() {
    SetPasswordDialog d;
    d.show();
    QTest::keyClicks(d.txtPassword, "abc");
    // The same step as before Remove: Password holds "abc" when the window is closed, so its being
    // empty afterwards shows that closing cleared it.
    d.PasswordLostFocus();
    d.close();
    QVERIFY(!d.isVisible());
    QVERIFY(d.PressCancel);
    QVERIFY(d.Password.isEmpty());
}

void TestPasswordDialogs::restoreShowsSerialAndSeedWhenRead() {
    Records().Device.DeviceSerial = "12345";
    // Both values are in the record before the dialog opens, yet it must not show them until the
    // engine says they belong to this request.
    Records().Device.Access.SeedCode = "00FF00FF00FF00FF";
    RestorePasswordDialog d;
    d.show();
    QVERIFY(d.FollowingChanges());
    QVERIFY(d.txtSerial->text().isEmpty() && d.txtSeedCode->text().isEmpty());
    // A change signal alone is not enough: RestoreInfoReady is still false, so the boxes stay
    // empty.
    emit Host().changesRaised(); // other changes of the box
    qvx::test::RunEventsFor(50);
    QVERIFY(d.txtSerial->text().isEmpty()); // nothing read yet
    // The flag is set before the signal, since the dialog looks at it when the change arrives.
    // Once the values are shown the dialog clears the flag again.
    Engine().RestoreInfoReady = true;
    emit Host().changesRaised();
    QVX_TRY_COMPARE_WITH_TIMEOUT(d.txtSeedCode->text(), QStringLiteral("00FF00FF00FF00FF"), 2000);
    QCOMPARE(d.txtSerial->text(), QStringLiteral("12345"));
    QVERIFY(!Engine().RestoreInfoReady);
    QVERIFY(!d.txtSerial->isEnabled() && !d.txtSeedCode->isEnabled());
    d.hide();
    // The dialog listens to the host only while it is visible.
    QVERIFY(!d.FollowingChanges());
}

void TestPasswordDialogs::restoreUnlockCodeIsHexUpperCase() {
    RestorePasswordDialog d;
    d.show();
    // The letters g and Z and the dash are not hex digits and are dropped; a, 1, f, 0 and b remain
    // and are raised to upper case.
    QTest::keyClicks(d.txtUnlockCode, "a1fgZ-0b");
    QCOMPARE(d.txtUnlockCode->text(), QStringLiteral("A1F0B"));
    QTest::keyClicks(d.txtUnlockCode, "0123456789abcdef");
    // Sixteen more digits are typed after the five, and the box stops at the length of an unlock
    // code.
    QCOMPARE(d.txtUnlockCode->text().size(), kUnlockCodeLength);
    // A code shorter than the full length is set on purpose: Apply sends it as it stands.
    d.txtUnlockCode->setText("A1F0B");
    d.ApplyClick();
    QVERIFY(Engine().RequestSetRestorePassword);
    QCOMPARE(Records().Device.Access.RestoreUnlockCode, QStringLiteral("A1F0B"));
    QCOMPARE(BuildSetRestorePasswordLine(), QStringLiteral("SETRESTOREPASSWORD A1F0B\r\n"));
}

void TestPasswordDialogs::restoreAcceptedAndRefused_data() {
    QTest::addColumn<PasswordResult>("result");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("accepted") << PasswordResult::Accepted << true;
    QTest::newRow("refused") << PasswordResult::Refused << false;
}

void TestPasswordDialogs::restoreAcceptedAndRefused() {
    QFETCH(PasswordResult, result);
    QFETCH(bool, hidden);
    RestorePasswordDialog d;
    d.show();
    QTest::keyClicks(d.txtUnlockCode, "beef");
    d.ApplyClick();
    QCOMPARE(Engine().ResultSetRestorePassword, PasswordResult::Pending);
    QVERIFY(!d.cmdApply->isEnabled() && !d.txtUnlockCode->isEnabled());
    // The answer comes from the timer, so the locked state above is seen before there is anything
    // to react to.
    answerLater(Engine().ResultSetRestorePassword, result, 200);
    if (hidden) {
        QVX_TRY_VERIFY_WITH_TIMEOUT(!d.isVisible(), 3000);
    } else {
        // The start of the shake is awaited before its end; the second wait alone would pass
        // before the refusal had even arrived.
        QVX_TRY_VERIFY_WITH_TIMEOUT(d.Wait.Shaking(), 3000);
        QVX_TRY_VERIFY_WITH_TIMEOUT(!d.Wait.Shaking(), 3000);
        QVERIFY(d.isVisible());
    }
    // Whatever the answer, the controls must be usable again, in the hidden dialog as well as in
    // the visible one.
    QVERIFY(d.cmdApply->isEnabled() && d.txtUnlockCode->isEnabled());
}

void TestPasswordDialogs::loginMenuClearsAndShows() {
    auto w = makeMain();
    // Left from an earlier sign-in. The menu must clear it even though the user only opens and
    // closes the dialog.
    Records().Device.Access.SignInPassword = "stale";
    // Proves that the lambda really met the dialog; the checks after trigger() would say little if
    // nothing had opened.
    bool shown = false;
    QTimer::singleShot(0, [&] {
        if (auto *d = qobject_cast<SignInDialog *>(QApplication::activeModalWidget())) {
            shown = true;
            d->close();
        }
    });
    w->cmdLoginPassword->trigger();
    QVERIFY(shown);
    QVERIFY(Records().Device.Access.SignInPassword.isEmpty());
    QVERIFY(!Engine().RequestVerifyPassword);
}

void TestPasswordDialogs::configMenuRaisesOnlyWhenConfirmed() {
    auto w = makeMain();
    // Closed: a SETPASSWORD still pending keeps its own password.
    Engine().RequestSetPassword = true;
    // Closing the dialog must neither withdraw the pending request nor replace its password, so
    // the line still carries "old".
    Records().Device.Access.NewAccessPassword = "old";
    QTimer::singleShot(0, [] {
        if (auto *d = qobject_cast<SetPasswordDialog *>(QApplication::activeModalWidget()))
            d->close();
    });
    w->cmdConfigPassword->trigger();
    QVERIFY(Engine().RequestSetPassword);
    QCOMPARE(BuildSetPasswordLine(), QStringLiteral("SETPASSWORD old\r\n"));
    // Cleared by hand because nothing here sends the command. The second part can then tell a
    // newly raised request from the first one.
    Engine().RequestSetPassword = false;

    QTimer::singleShot(0, [] {
        if (auto *d = qobject_cast<SetPasswordDialog *>(QApplication::activeModalWidget())) {
            QTest::keyClicks(d->txtPassword, "New1");
            QTest::keyClicks(d->txtPasswordAgain, "New1");
            d->ApplyClick();
        }
    });
    w->cmdConfigPassword->trigger();
    QVERIFY(Engine().RequestSetPassword);
    QCOMPARE(Records().Device.Access.NewAccessPassword, QStringLiteral("New1"));
    QCOMPARE(BuildSetPasswordLine(), QStringLiteral("SETPASSWORD New1\r\n"));
    // The dialog is a child of the main window and still exists after closing, so its fields can
    // be inspected: the password went to the record and is not kept here.
    auto *d = w->findChild<SetPasswordDialog *>();
    QVERIFY(d && d->Password.isEmpty() && d->PasswordAgain.isEmpty());
}

void TestPasswordDialogs::resetMenuAsksForSeed() {
    auto w = makeMain();
    Records().Device.Access.RestoreUnlockCode = "OLD";
    // The seed of an older reply is not shown for this request.
    Records().Device.Access.SeedCode = "111111";
    // Claims that the old seed is ready. The menu handler has to clear this before the dialog
    // follows changes, or the signal below would display 111111.
    Engine().RestoreInfoReady = true;
    bool requested = false;
    // A starting text that differs from the empty result expected, so a dialog that never appeared
    // fails the comparison.
    QString seedShown = "not looked at";
    QTimer::singleShot(0, [&] {
        // Read while the dialog is open: the request must already be raised then, so that the
        // reply can reach the visible dialog.
        requested = Engine().RequestGetRestorePassword;
        if (auto *d = qobject_cast<RestorePasswordDialog *>(QApplication::activeModalWidget())) {
            emit Host().changesRaised();
            // Runs events inside the dialog's own loop, giving a wrongly accepted change time to
            // fill the box before it is read.
            qvx::test::RunEventsFor(100);
            seedShown = d->txtSeedCode->text();
            d->close();
        }
    });
    w->cmdResetPassword->trigger();
    QVERIFY(requested);
    QCOMPARE(seedShown, QString());
    QVERIFY(Records().Device.Access.RestoreUnlockCode.isEmpty());
    QVERIFY(!Engine().RequestSetRestorePassword);
}

namespace {
// A window that owns the hook of its box, as the dialogs do; the hook
// counts the calls that come once the window's destruction has begun.
struct HookOwner : QWidget {
    // As a member, this is destroyed before the QWidget base deletes the child box. Focus lost
    // during that deletion must find no hook.
    nitbox::BoxHooks Hooks;
    QLineEdit *box = new QLineEdit(this);
    bool *dying;
    explicit HookOwner(bool *dyingFlag) : dying(dyingFlag) {}
    // The destructor body runs before the members are destroyed, so the flag covers the whole
    // teardown.
    ~HookOwner() override { *dying = true; }
};
} // namespace

void TestPasswordDialogs::lostFocusHookEndsWithItsOwner() {
    bool dying = false;
    int calls = 0;
    int lateCalls = 0;
    auto *w = new HookOwner(&dying);
    // The callback uses only locals of the test, so a late call can be counted without touching
    // the half-destroyed window.
    nitbox::SetupTextBox(w->box, nitbox::DigitCharacters(), false, 5, w->Hooks, [&] {
        ++calls;
        if (dying)
            ++lateCalls;
    });
    // A second box is needed because focus must have somewhere to go within the same window.
    auto *other = new QLineEdit(w);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->box->setFocus();
    QVX_TRY_VERIFY(w->box->hasFocus());
    other->setFocus();
    // One call here proves that the hook is connected. Without that, a count of 0 late calls would
    // prove nothing.
    QVX_TRY_COMPARE(calls, 1); // the hook runs while its owner lives
    w->box->setFocus();
    QVX_TRY_VERIFY(w->box->hasFocus());
    // The box has the focus again at this point, so the deletion takes it away and would trigger a
    // hook that was still alive.
    delete w;
    QCOMPARE(lateCalls, 0);
}

// Each row names a dialog and the object name of one text box in it. The box is looked up by that
// name, so a rename in a dialog has to be followed here.
void TestPasswordDialogs::dialogDeletedWithFocusInABox_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("box");
    QTest::newRow("sign in") << "SignInDialog"
                             << "txtPassword";
    QTest::newRow("set password") << "SetPasswordDialog"
                                  << "txtPassword";
    QTest::newRow("set password again") << "SetPasswordDialog"
                                        << "txtPasswordAgain";
    QTest::newRow("restore") << "RestorePasswordDialog"
                             << "txtUnlockCode";
    QTest::newRow("NIT network id") << "NitDialog"
                                    << "txtNetworkId";
    QTest::newRow("NIT transport id") << "NitDialog"
                                      << "txtTransportId";
    QTest::newRow("NIT name") << "NitDialog"
                              << "txtNetworkName";
    QTest::newRow("generator original network id") << "NitGeneratorDialog"
                                                   << "txtOriginalNetworkId";
    QTest::newRow("generator transport id") << "NitGeneratorDialog"
                                            << "txtTransportId";
    QTest::newRow("generator network id") << "NitGeneratorDialog"
                                          << "txtNetworkId";
    QTest::newRow("generator private data") << "NitGeneratorDialog"
                                            << "txtPrivateData";
    QTest::newRow("generator name") << "NitGeneratorDialog"
                                    << "txtNetworkName";
}

// The box loses the focus while its dialog is torn down; under the
// sanitizers a hook that reached the half-destroyed dialog is a report.
void TestPasswordDialogs::dialogDeletedWithFocusInABox() {
    QFETCH(QString, dialog);
    QFETCH(QString, box);
    // The version is fixed before a dialog is constructed, since the NIT dialogs read it to decide
    // what they show.
    Records().Device.FirmwareVersion = "7.2";
    QDialog *d = nullptr;
    if (dialog == "SignInDialog")
        d = new SignInDialog;
    else if (dialog == "SetPasswordDialog")
        d = new SetPasswordDialog;
    else if (dialog == "RestorePasswordDialog")
        d = new RestorePasswordDialog;
    else if (dialog == "NitDialog")
        d = new NitDialog;
    else
        d = new NitGeneratorDialog;
    d->show();
    QVERIFY(QTest::qWaitForWindowActive(d));
    auto *b = d->findChild<QLineEdit *>(box);
    QVERIFY(b);
    // Some of these boxes open disabled, for example an id under Bypass, and a disabled widget
    // cannot take the focus.
    b->setEnabled(true);
    b->setFocus();
    QVX_TRY_VERIFY(b->hasFocus());
    // Digits are accepted by ids, names, passwords and hex codes alike, so every row has an
    // unfinished edit in its box when the dialog is deleted.
    QTest::keyClicks(b, "12");
    delete d;
}

QTEST_MAIN(TestPasswordDialogs)
#include "tst_passworddialogs.moc"
