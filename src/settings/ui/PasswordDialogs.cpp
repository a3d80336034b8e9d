#include "settings/ui/PasswordDialogs.h"

#include "app/TextTable.h"
#include "app/ui/Pictures.h"
#include "link/commands/SettingsCommands.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ProtocolEngine.h"
#include "platform/Desktop.h"
#include "settings/NitPasswordNumbers.h"
#include "settings/ui/NitPasswordBoxes.h"

#include <QShowEvent>

namespace qvx {

using namespace nitbox;

// ---------------------------------------------------------------- the wait

ResultWait::ResultWait(QWidget *window, PasswordResult &result, QObject *parent)
    : QObject(parent), m_window(window), m_result(result) {
    TimerWait.setSingleShot(true);
    TimerWait.setInterval(kSignInGiveUpMs);
    TimerGraphic.setInterval(kSignInShakeMs);
    connect(&TimerWait, &QTimer::timeout, this, &ResultWait::GiveUp);
    connect(&TimerGraphic, &QTimer::timeout, this, &ResultWait::ShakeTick);
}

void ResultWait::Start() {
    if (Editing)
        Editing(false);
    // Queued: the dialog reacts after the engine's step, never inside it.
    disconnect(m_engine);
    m_engine = connect(&Host(), &LinkHost::commandFinished, this, &ResultWait::CommandFinished,
                       Qt::QueuedConnection);
    TimerWait.start();
}

void ResultWait::endWait() {
    TimerWait.stop();
    disconnect(m_engine);
}

void ResultWait::CommandFinished() {
    if (!Waiting())
        return;
    if (m_result == PasswordResult::Accepted) {
        endWait();
        TimerGraphic.stop();
        if (Editing)
            Editing(true);
        if (Accepted)
            Accepted();
        return;
    }
    if (m_result != PasswordResult::Pending) {
        // Refused (or anything but accepted): shake; editing comes back after it.
        endWait();
        TimerGraphic.start();
    }
}

void ResultWait::GiveUp() {
    // No answer: back to editing without a word; a late result is not looked at.
    endWait();
    if (Editing)
        Editing(true);
}

void ResultWait::ShakeTick() {
    if (ShakeStep == 0) {
        // Shakes from where the window stands now, even if it was moved.
        m_savedLeft = m_window->x();
        m_window->move(m_window->x() - Twips(kShakeFirstSwingTwips), m_window->y());
    } else if (ShakeStep < kSignInShakeLastStep) {
        const int swing = Twips(kShakeSwingTwips);
        m_window->move(m_window->x() + (ShakeStep % 2 == 1 ? swing : -swing), m_window->y());
    } else {
        m_window->move(m_savedLeft, m_window->y());
        TimerGraphic.stop();
        ShakeStep = 0;
        if (Editing)
            Editing(true);
        return;
    }
    ++ShakeStep;
}

void ResultWait::Stop() {
    if (TimerGraphic.isActive() || ShakeStep != 0)
        m_window->move(m_savedLeft, m_window->y());
    endWait();
    TimerGraphic.stop();
    ShakeStep = 0;
    if (Editing)
        Editing(true);
}

// ---------------------------------------------------------------- shared layout

namespace {

QFont tahoma(const QWidget *w, qreal points) {
    QFont f = w->font();
    f.setFamily(QStringLiteral("Tahoma"));
    f.setPointSizeF(points);
    return f;
}

QLabel *titlePicture(QWidget *dialog) {
    auto *pic = new QLabel(dialog);
    pic->setObjectName(QStringLiteral("picTitle"));
    pic->setGeometry(Twips(315), Twips(262), Twips(960), Twips(960));
    pic->setPixmap(paintLogo(pic->size()));
    return pic;
}

QLabel *titleLabel(QWidget *dialog, int width) {
    auto *l = new QLabel(dialog);
    l->setObjectName(QStringLiteral("lblTitle"));
    l->setGeometry(Twips(1575), Twips(525), Twips(width), Twips(435));
    l->setFont(tahoma(dialog, 15.75));
    return l;
}

QLabel *fieldLabel(QWidget *dialog, const QString &text, int left, int top, int width) {
    auto *l = new QLabel(text, dialog);
    l->setGeometry(Twips(left), Twips(top), Twips(width), Twips(330));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFont(tahoma(dialog, 12));
    return l;
}

QLineEdit *passwordBox(QWidget *dialog, const char *name, int left, int top, int width) {
    auto *b = new QLineEdit(dialog);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(Twips(left), Twips(top), Twips(width), Twips(435));
    b->setFont(tahoma(dialog, 12));
    return b;
}

// Wide enough for the longest translation of the button texts.
QPushButton *button(QWidget *dialog, int left, int top, int width = 1650) {
    auto *b = new QPushButton(dialog);
    b->setGeometry(Twips(left), Twips(top), Twips(width), Twips(540));
    b->setFont(tahoma(dialog, 11.25));
    b->setAutoDefault(false);
    return b;
}

QCheckBox *viewPasswordBox(QWidget *dialog, int left, int top) {
    auto *c = new QCheckBox(dialog);
    c->setObjectName(QStringLiteral("chkViewPassword"));
    c->setGeometry(Twips(left), Twips(top), Twips(3900), Twips(225 + 60));
    c->setFont(tahoma(dialog, 9.75));
    return c;
}

void setupWindow(QDialog *dialog, int width, int height) {
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    dialog->setWindowIcon(paintAppIcon());
    dialog->setFont(tahoma(dialog, 8.25));
    dialog->setFixedSize(Twips(width), Twips(height - 465));
}

void setMasked(std::initializer_list<QLineEdit *> boxes, bool clear) {
    for (QLineEdit *b : boxes)
        b->setEchoMode(clear ? QLineEdit::Normal : QLineEdit::Password);
}

// A typed text the box could not be sent: refused here, naming the field,
// never showing what was typed.
bool refuseUnsendable(const QString &text, const QString &caption) {
    if (SendableText(text))
        return false;
    platform::messageBox(platform::MsgIcon::Error, caption + QLatin1String(kRefusedCharacters),
                         Txt(passwordtext::InsertionError));
    return true;
}

// A secret is overwritten before it is let go, where it lives: a text this
// string alone holds is overwritten in place; one still shared (the box's
// own text) is only let go, since overwriting would touch a copy.
void wipe(QString &secret) {
    if (secret.isDetached())
        std::fill(secret.data(), secret.data() + secret.size(), QLatin1Char(' '));
    secret.clear();
}

} // namespace

// ---------------------------------------------------------------- sign in

SignInDialog::SignInDialog(QWidget *parent)
    : ProgramDialog("SignInDialog", parent), Wait(this, ResultVerifyPassword, this) {
    setupWindow(this, 7080, 3000);
    titlePicture(this);
    lblTitle = titleLabel(this, 5295);
    lblPassword = fieldLabel(this, QStringLiteral("Password :"), 210, 1575, 1380);
    txtPassword = passwordBox(this, "txtPassword", 1785, 1523, 3090);
    cmdSignIn = button(this, 5220, 1470);
    chkViewPassword = viewPasswordBox(this, 1785, 2100);
    setMasked({txtPassword}, false);
    SetupTextBox(txtPassword, PasswordCharacters(), false, kPasswordLength, Hooks,
                 [this] { PasswordLostFocus(); });
    setTabOrder(txtPassword, cmdSignIn);
    setTabOrder(cmdSignIn, chkViewPassword);

    connect(cmdSignIn, &QPushButton::clicked, this, &SignInDialog::SignInClick);
    connect(chkViewPassword, &QCheckBox::toggled, this, [this](bool on) { setMasked({txtPassword}, on); });
    Wait.Editing = [this](bool on) {
        txtPassword->setEnabled(on);
        cmdSignIn->setEnabled(on);
    };
    Wait.Accepted = [this] {
        wipe(Password);
        hide();
    };
    txtPassword->clear();
    ApplyLoginTexts();
}

SignInDialog::~SignInDialog() {
    // The box lets go of its text first, so that ours is the last copy.
    txtPassword->clear();
    wipe(Password);
}

void SignInDialog::ApplyLoginTexts() {
    setWindowTitle(Txt(passwordtext::SignIn));
    lblTitle->setText(Txt(passwordtext::SignInTitle));
    cmdSignIn->setText(Txt(passwordtext::SignIn));
    chkViewPassword->setText(Txt(passwordtext::ViewPassword));
}

void SignInDialog::Activate() {
    // Every opening starts masked.
    chkViewPassword->setChecked(false);
    setMasked({txtPassword}, false);
    txtPassword->clear();
    ApplyLoginTexts();
}

void SignInDialog::PasswordLostFocus() {
    Password = txtPassword->text();
}

void SignInDialog::SignInClick() {
    // What the box shows is what is sent, however the button was reached.
    PasswordLostFocus();
    if (refuseUnsendable(Password, Txt(passwordtext::Password)))
        return;
    ResultVerifyPassword = PasswordResult::Pending;
    Device.Access.SignInPassword = Password;
    RequestVerifyPassword = true;
    Wait.Start();
}

void SignInDialog::showEvent(QShowEvent *e) {
    // Restoring the window from the task bar is no new opening.
    if (!e->spontaneous())
        Activate();
    ProgramDialog::showEvent(e);
}

void SignInDialog::reject() {
    // Closing unloads the form: the next showing starts as a new one.
    Wait.Stop();
    wipe(Password);
    chkViewPassword->setChecked(false);
    txtPassword->clear();
    ProgramDialog::reject();
}

// ---------------------------------------------------------------- set password

SetPasswordDialog::SetPasswordDialog(QWidget *parent) : ProgramDialog("SetPasswordDialog", parent) {
    setupWindow(this, 7935, 3630);
    titlePicture(this);
    lblTitle = titleLabel(this, 5445);
    lblPassword = fieldLabel(this, QStringLiteral("Password :"), 210, 1575, 3210);
    txtPassword = passwordBox(this, "txtPassword", 3540, 1523, 2430);
    lblPasswordAgain = fieldLabel(this, QString(), 210, 2205, 3210);
    txtPasswordAgain = passwordBox(this, "txtPasswordAgain", 3540, 2153, 2430);
    chkViewPassword = viewPasswordBox(this, 3540, 2730);
    cmdApply = button(this, 6075, 1470);
    cmdRemove = button(this, 6075, 2100);
    setMasked({txtPassword, txtPasswordAgain}, false);
    SetupTextBox(txtPassword, PasswordCharacters(), false, kPasswordLength, Hooks,
                 [this] { PasswordLostFocus(); });
    SetupTextBox(txtPasswordAgain, PasswordCharacters(), false, kPasswordLength, Hooks,
                 [this] { PasswordAgainLostFocus(); });
    setTabOrder(txtPassword, txtPasswordAgain);
    setTabOrder(txtPasswordAgain, cmdApply);
    setTabOrder(cmdApply, cmdRemove);
    setTabOrder(cmdRemove, chkViewPassword);

    connect(cmdApply, &QPushButton::clicked, this, &SetPasswordDialog::ApplyClick);
    connect(cmdRemove, &QPushButton::clicked, this, &SetPasswordDialog::RemoveClick);
    connect(chkViewPassword, &QCheckBox::toggled, this, [this](bool on) {
        setMasked({txtPassword, txtPasswordAgain}, on);
    });
    Activate();
}

SetPasswordDialog::~SetPasswordDialog() {
    txtPassword->clear();
    txtPasswordAgain->clear();
    wipe(Password);
    wipe(PasswordAgain);
}

void SetPasswordDialog::ApplyConfigPasswordTexts() {
    setWindowTitle(Txt(passwordtext::ConfigCaption));
    lblTitle->setText(Txt(passwordtext::ConfigTitle));
    lblPasswordAgain->setText(QStringLiteral("Password (") + Txt(passwordtext::Again) +
                              QStringLiteral(") :"));
    chkViewPassword->setText(Txt(passwordtext::ViewPassword));
    cmdApply->setText(Txt(passwordtext::Apply));
    cmdRemove->setText(Txt(passwordtext::Remove));
}

void SetPasswordDialog::Activate() {
    chkViewPassword->setChecked(false);
    setMasked({txtPassword, txtPasswordAgain}, false);
    txtPassword->clear();
    txtPasswordAgain->clear();
    PressCancel = true;
    ApplyConfigPasswordTexts();
}

void SetPasswordDialog::PasswordLostFocus() {
    Password = txtPassword->text();
}
void SetPasswordDialog::PasswordAgainLostFocus() {
    PasswordAgain = txtPasswordAgain->text();
}

void SetPasswordDialog::ApplyClick() {
    PasswordLostFocus();
    PasswordAgainLostFocus();
    // Both boxes empty removes the password: asked as Remove asks.
    if (Password.isEmpty() && PasswordAgain.isEmpty()) {
        RemoveClick();
        return;
    }
    if (Password != PasswordAgain) {
        platform::messageBox(platform::MsgIcon::Error, Txt(passwordtext::Mismatch),
                             Txt(passwordtext::InsertionError));
        return;
    }
    if (refuseUnsendable(Password, Txt(passwordtext::Password)))
        return;
    hide();
    PressCancel = false;
}

void SetPasswordDialog::RemoveClick() {
    const auto answer = platform::messageBox(platform::MsgIcon::Question, Txt(passwordtext::RemoveQuestion),
                                             Txt(passwordtext::RemoveTitle), platform::MsgButtons::YesNo,
                                             platform::MsgAnswer::No);
    if (answer != platform::MsgAnswer::Yes)
        return;
    wipe(Password);
    wipe(PasswordAgain);
    hide();
    PressCancel = false;
}

void SetPasswordDialog::showEvent(QShowEvent *e) {
    if (!e->spontaneous())
        Activate();
    ProgramDialog::showEvent(e);
}

void SetPasswordDialog::reject() {
    // Closing unloads the form: cancelled, and nothing typed is kept.
    wipe(Password);
    wipe(PasswordAgain);
    chkViewPassword->setChecked(false);
    txtPassword->clear();
    txtPasswordAgain->clear();
    PressCancel = true;
    ProgramDialog::reject();
}

// ---------------------------------------------------------------- restore

RestorePasswordDialog::RestorePasswordDialog(QWidget *parent)
    : ProgramDialog("RestorePasswordDialog", parent), Wait(this, ResultSetRestorePassword, this) {
    setupWindow(this, 7560, 3750);
    titlePicture(this);
    lblTitle = titleLabel(this, 5820);
    lblSerial = fieldLabel(this, QString(), 210, 1575, 1800);
    // As wide as the codes below: the eight characters of the serial show whole.
    txtSerial = passwordBox(this, "txtSerial", 2205, 1523, 2955);
    lbSeedCode = fieldLabel(this, QStringLiteral("Seed Code :"), 210, 2145, 1800);
    txtSeedCode = passwordBox(this, "txtSeedCode", 2205, 2100, 2955);
    lblUnlockCode = fieldLabel(this, QStringLiteral("Unlock Code :"), 210, 2730, 1800);
    txtUnlockCode = passwordBox(this, "txtUnlockCode", 2205, 2685, 2955);
    cmdApply = button(this, 5700, 2625);
    // Display only; their texts come from the box and are shown whole.
    txtSerial->setEnabled(false);
    txtSeedCode->setEnabled(false);
    SetupTextBox(txtUnlockCode, HexCharacters(), true, kUnlockCodeLength, Hooks,
                 [this] { UnlockCodeLostFocus(); });
    setTabOrder(txtSerial, txtSeedCode);
    setTabOrder(txtSeedCode, txtUnlockCode);
    setTabOrder(txtUnlockCode, cmdApply);

    connect(cmdApply, &QPushButton::clicked, this, &RestorePasswordDialog::ApplyClick);
    Wait.Editing = [this](bool on) {
        txtUnlockCode->setEnabled(on);
        cmdApply->setEnabled(on);
    };
    Wait.Accepted = [this] {
        wipe(UnlockCode);
        hide();
    };
    txtSerial->clear();
    txtSeedCode->clear();
    txtUnlockCode->clear();
    ApplyResetPasswordTexts();
}

RestorePasswordDialog::~RestorePasswordDialog() {
    txtUnlockCode->clear();
    wipe(UnlockCode);
}

void RestorePasswordDialog::ApplyResetPasswordTexts() {
    setWindowTitle(Txt(passwordtext::ResetCaption));
    lblTitle->setText(Txt(passwordtext::ResetTitle));
    lblSerial->setText(Txt(passwordtext::Serial) + QStringLiteral(" :"));
    cmdApply->setText(Txt(passwordtext::Apply));
}

void RestorePasswordDialog::Activate() {
    txtSerial->clear();
    txtSeedCode->clear();
    txtUnlockCode->clear();
    ApplyResetPasswordTexts();
    stopFollowingChanges();
    m_changes = connect(&Host(), &LinkHost::changesRaised, this, &RestorePasswordDialog::RefreshTick,
                        Qt::QueuedConnection);
}

void RestorePasswordDialog::stopFollowingChanges() {
    disconnect(m_changes);
    m_changes = {};
}

void RestorePasswordDialog::RefreshTick() {
    if (!RestoreInfoReady)
        return;
    RestoreInfoReady = false;
    txtSerial->setText(Device.DeviceSerial);
    txtSeedCode->setText(Device.Access.SeedCode);
}

void RestorePasswordDialog::UnlockCodeLostFocus() {
    UnlockCode = txtUnlockCode->text();
}

void RestorePasswordDialog::ApplyClick() {
    UnlockCodeLostFocus();
    if (refuseUnsendable(UnlockCode, Txt(passwordtext::ResetCaption)))
        return;
    ResultSetRestorePassword = PasswordResult::Pending;
    Device.Access.RestoreUnlockCode = UnlockCode;
    RequestSetRestorePassword = true;
    Wait.Start();
}

void RestorePasswordDialog::showEvent(QShowEvent *e) {
    if (!e->spontaneous())
        Activate();
    ProgramDialog::showEvent(e);
}

void RestorePasswordDialog::hideEvent(QHideEvent *e) {
    stopFollowingChanges();
    ProgramDialog::hideEvent(e);
}

void RestorePasswordDialog::reject() {
    // Closing unloads the form: the next showing starts as a new one.
    Wait.Stop();
    stopFollowingChanges();
    wipe(UnlockCode);
    txtUnlockCode->clear();
    ProgramDialog::reject();
}

} // namespace qvx
