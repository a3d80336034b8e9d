// The device password dialogs: sign in (SignInDialog), set or remove the access
// password (SetPasswordDialog) and restore access with an unlock code
// (RestorePasswordDialog). They only carry what the user typed to the engine;
// the box decides. Nothing typed is shown in a message, logged or stored.
#pragma once

#include "app/ui/ProgramDialog.h"
#include "link/engine/CommandResults.h"
#include "settings/ui/NitPasswordBoxes.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace qvx {

// The wait of the sign-in and restore dialogs: after their request was
// raised, the result is looked at each time the engine ends a command; an
// accepted result ends the wait, a refused one shakes the window
// (TimerGraphic) and a wait without any answer gives up silently when
// TimerWait (single shot, 5 s) runs out.
class ResultWait : public QObject {
    Q_OBJECT
public:
    ResultWait(QWidget *window, PasswordResult &result, QObject *parent = nullptr);

    QTimer TimerWait;
    QTimer TimerGraphic;
    qint16 ShakeStep = 0;

    // Runs when the result is "accepted"; `editing(bool)` turns the dialog's
    // box and button on or off.
    std::function<void()> Accepted;
    std::function<void(bool)> Editing;

    void Start();
    // The engine ended a command: the result is looked at (tests may call it).
    void CommandFinished();
    // TimerWait ran out without an answer.
    void GiveUp();
    // One step of the shake (TimerGraphic calls it; tests may too).
    void ShakeTick();
    // Everything back to the start (the dialog was closed).
    void Stop();
    bool Waiting() const { return TimerWait.isActive(); }
    bool Shaking() const { return TimerGraphic.isActive(); }

private:
    QWidget *m_window;
    PasswordResult &m_result;
    int m_savedLeft = 0;
    QMetaObject::Connection m_engine;
    void endWait();
};

class SignInDialog : public ProgramDialog {
    Q_OBJECT
public:
    explicit SignInDialog(QWidget *parent = nullptr);
    ~SignInDialog() override;

    QString Password;

    QLabel *lblTitle = nullptr;
    QLabel *lblPassword = nullptr;
    QLineEdit *txtPassword = nullptr;
    QPushButton *cmdSignIn = nullptr;
    QCheckBox *chkViewPassword = nullptr;
    ResultWait Wait;

    void ApplyLoginTexts();
    void Activate();
    void SignInClick();
    void PasswordLostFocus();

protected:
    void showEvent(QShowEvent *e) override;
    void reject() override;

private:
    nitbox::BoxHooks Hooks;
};

class SetPasswordDialog : public ProgramDialog {
    Q_OBJECT
public:
    explicit SetPasswordDialog(QWidget *parent = nullptr);
    ~SetPasswordDialog() override;

    bool PressCancel = true;
    QString Password;
    QString PasswordAgain;

    QLabel *lblTitle = nullptr;
    QLabel *lblPassword = nullptr;
    QLineEdit *txtPassword = nullptr;
    QLabel *lblPasswordAgain = nullptr;
    QLineEdit *txtPasswordAgain = nullptr;
    QCheckBox *chkViewPassword = nullptr;
    QPushButton *cmdApply = nullptr;
    QPushButton *cmdRemove = nullptr;

    void ApplyConfigPasswordTexts();
    void Activate();
    void ApplyClick();
    void RemoveClick();
    void PasswordLostFocus();
    void PasswordAgainLostFocus();

protected:
    void showEvent(QShowEvent *e) override;
    void reject() override;

private:
    nitbox::BoxHooks Hooks;
};

class RestorePasswordDialog : public ProgramDialog {
    Q_OBJECT
public:
    explicit RestorePasswordDialog(QWidget *parent = nullptr);
    ~RestorePasswordDialog() override;

    QString UnlockCode;

    QLabel *lblTitle = nullptr;
    QLabel *lblSerial = nullptr;
    QLineEdit *txtSerial = nullptr;
    QLabel *lbSeedCode = nullptr;
    QLineEdit *txtSeedCode = nullptr;
    QLabel *lblUnlockCode = nullptr;
    QLineEdit *txtUnlockCode = nullptr;
    QPushButton *cmdApply = nullptr;
    ResultWait Wait;

    void ApplyResetPasswordTexts();
    void Activate();
    void ApplyClick();
    void UnlockCodeLostFocus();
    // Shows the serial and seed code once the box's answer was read
    // (RestoreInfoReady); runs whenever the engine raised change flags while
    // the dialog is shown.
    void RefreshTick();
    bool FollowingChanges() const { return bool(m_changes); }

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void reject() override;

private:
    nitbox::BoxHooks Hooks;
    QMetaObject::Connection m_changes;
    void stopFollowingChanges();
};

} // namespace qvx
