/*
 * Builds the login boxes and the two grids in code and ties them to the RemoteSession member by
 * signals. Clicks, edits and row picks go to the session; its signals come back and set texts,
 * cells, enabled states, the wait cursor and the shake after a failure. Rows count from 1 in the
 * session's signals, setCell, cellText and the pick methods, with 0 for the header or no row,
 * while QTableWidget itself counts from 0. The constructor connects first and loads the stored
 * settings last, because filling the boxes is what hands the login to the session.
 */
#include "link/remote/ui/RemoteAccessDialog.h"

#include "app/MessageTexts.h"
#include "app/TextTable.h"
#include "app/Utility.h"
#include "app/ui/ElidedText.h"
#include "app/ui/GridHeadings.h"
#include "app/ui/TextFilter.h"
#include "link/engine/DeviceRecords.h"
#include "platform/Desktop.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace qvx {

namespace {

// Taken from the session, so that the placeholders set here look the same as the mark the session
// itself uses.
const QString kNothing = RemoteSession::nothingMark();
// The characters the user and password boxes take.
const QString kLoginCharacters = QStringLiteral(
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVXYWZZ0123456789+&@#/%?=~_-|!:.;\u00a3$()'^[]*");
// 200 and 400 twips on a 96 dpi screen.
constexpr int kShakeHalf = 13;
// At 15 twips a pixel, 400 twips are 26.7 pixels, rounded to 27, and 200 are 13.3, rounded to 13.
// The window therefore swings between 13 pixels left and 14 right of its place.
constexpr int kShakeFull = 27;
// ShakeStep values 0 to 10 move the window; the tick that finds 11 puts it back.
constexpr int kShakeSteps = 11;

// The grid starts with one row and no items; setCell creates an item when a cell first gets text.
// Whole-row, single selection lets the current row alone stand for the user's pick.
QTableWidget *makeGrid(int columns, QWidget *parent) {
    auto *g = new QTableWidget(1, columns, parent);
    g->verticalHeader()->setVisible(false);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setWordWrap(true);
    // The columns share the full width, so resizing the dialog resizes the sections, which in turn
    // refits the headings.
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The headings wrap rather than lose their ends, also in bold.
    QObject::connect(g->horizontalHeader(), &QHeaderView::sectionResized, g, [g] { FitHeadings(g); });
    return g;
}

} // namespace

// Creates the controls, connects them in both directions and then loads the stored values. The
// order matters: a signal sent before its connection exists is lost.
RemoteAccessDialog::RemoteAccessDialog(QWidget *parent) : ProgramDialog("RemoteAccessDialog", parent) {
    setWindowTitle(QStringLiteral("Remote Server"));
    // CustomizeWindowHint with only the title hint gives a title bar without a close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont base(QStringLiteral("Tahoma"));
    base.setPointSizeF(9.75);
    setFont(base);

    auto *top = new QVBoxLayout(this);
    auto *login = new QGridLayout;
    lblTitle = new QLabel(this);
    QFont title = base;
    title.setPointSizeF(15.75);
    lblTitle->setFont(title);
    login->addWidget(lblTitle, 0, 0, 1, 4);
    QFont big = base;
    big.setPointSizeF(12);
    lblUser = new QLabel(this);
    lblPassword = new QLabel(this);
    txtUser = new QLineEdit(this);
    txtPassword = new QLineEdit(this);
    for (QWidget *w : {static_cast<QWidget *>(lblUser), static_cast<QWidget *>(lblPassword),
                       static_cast<QWidget *>(txtUser), static_cast<QWidget *>(txtPassword)})
        w->setFont(big);
    txtUser->setObjectName(QStringLiteral("txtUser"));
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    // QLineEdit cuts longer text to this length, also when loadState sets a stored login.
    txtUser->setMaxLength(kLoginFieldLength);
    txtPassword->setMaxLength(kLoginFieldLength);
    txtPassword->setEchoMode(QLineEdit::Password);
    // Pasted and input-method text keeps to the login characters as typed
    // text does: no comma, quote or line break reaches the server.
    for (QLineEdit *box : {txtUser, txtPassword}) {
        box->setValidator(new FilterValidator(CharacterSetRule(kLoginCharacters, false), box));
        // eventFilter selects the box's text on focus and sorts its keys before the box sees them.
        box->installEventFilter(this);
    }
    cmdConnect = new QPushButton(this);
    cmdDisconnect = new QPushButton(this);
    chkViewPassword = new QCheckBox(this);
    lblRegister = new QLabel(this);
    QFont link = base;
    link.setPointSizeF(9);
    link.setUnderline(true);
    lblRegister->setFont(link);
    lblRegister->setAlignment(Qt::AlignCenter);
    lblRegister->setForegroundRole(QPalette::Highlight);
    lblRegister->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so eventFilter picks up the mouse release instead.
    lblRegister->installEventFilter(this);
    login->addWidget(lblUser, 1, 0);
    login->addWidget(txtUser, 1, 1);
    login->addWidget(cmdConnect, 1, 2);
    login->addWidget(lblPassword, 2, 0);
    login->addWidget(txtPassword, 2, 1);
    login->addWidget(cmdDisconnect, 2, 2);
    login->addWidget(chkViewPassword, 3, 1);
    login->addWidget(lblRegister, 3, 2);
    auto *identity = new QHBoxLayout;
    lblSerial = new QLabel(this);
    lblSerial_value = new QLabel(kNothing, this);
    lblVersion = new QLabel(this);
    lblVersion_value = new QLabel(kNothing, this);
    lblDescription = new QLabel(this);
    lblDescription_value = new QLabel(kNothing, this);
    for (QLabel *l :
         {lblSerial, lblSerial_value, lblVersion, lblVersion_value, lblDescription, lblDescription_value})
        identity->addWidget(l);
    top->addLayout(login);
    top->addLayout(identity);

    lblConcentrator = new QLabel(this);
    top->addWidget(lblConcentrator);
    gridClient = makeGrid(3, this);
    top->addWidget(gridClient);
    auto *actions = new QHBoxLayout;
    QFont bold = base;
    bold.setPointSizeF(9);
    bold.setBold(true);
    cmdCyclePower = new QPushButton(this);
    cmdCycleUSB = new QPushButton(this);
    cmdReboot = new QPushButton(this);
    cmdRefresh = new QPushButton(this);
    for (QPushButton *b : {cmdCyclePower, cmdCycleUSB, cmdReboot, cmdRefresh}) {
        b->setFont(bold);
        actions->addWidget(b);
    }
    top->addLayout(actions);
    lblDevice = new QLabel(this);
    top->addWidget(lblDevice);
    gridDevice = makeGrid(4, this);
    // One row for each USB port. This count stays fixed, while the rows of gridClient follow
    // concentratorRowsChanged.
    gridDevice->setRowCount(8);
    top->addWidget(gridDevice);
    auto *bottom = new QHBoxLayout;
    cmdSelect = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QString(), this);
    cmdCancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QString(), this);
    // A push button in a dialog is auto-default unless told otherwise, and Enter could then press
    // it. With this off for both, Enter does not accept or cancel the dialog through them.
    cmdSelect->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    lblStatus = new QLabel(this);
    QFont status = base;
    status.setPointSizeF(8.25);
    status.setBold(true);
    lblStatus->setFont(status);
    lblStatus->setAlignment(Qt::AlignCenter);
    // A long hint wraps within the line instead of widening the dialog.
    lblStatus->setWordWrap(true);
    // With the width hint ignored, the stretch factor given below lets the label fill what the two
    // buttons leave.
    lblStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bottom->addWidget(cmdSelect);
    bottom->addWidget(lblStatus, 1);
    bottom->addWidget(cmdCancel);
    top->addLayout(bottom);
    resize(500, 690);

    connect(cmdConnect, &QPushButton::clicked, this,
            [this] { m_session.press(RemoteSession::Button::Connect); });
    connect(cmdDisconnect, &QPushButton::clicked, this,
            [this] { m_session.press(RemoteSession::Button::Disconnect); });
    connect(cmdRefresh, &QPushButton::clicked, this,
            [this] { m_session.press(RemoteSession::Button::Refresh); });
    // These three interrupt equipment, so each goes through a method that asks first; the three
    // buttons above act at once.
    connect(cmdCyclePower, &QPushButton::clicked, this, &RemoteAccessDialog::ClickCyclePower);
    connect(cmdCycleUSB, &QPushButton::clicked, this, &RemoteAccessDialog::ClickCycleUsb);
    connect(cmdReboot, &QPushButton::clicked, this, &RemoteAccessDialog::ClickReboot);
    connect(cmdSelect, &QPushButton::clicked, this, &RemoteAccessDialog::ClickSelect);
    connect(cmdCancel, &QPushButton::clicked, this, &RemoteAccessDialog::ClickCancel);
    connect(chkViewPassword, &QCheckBox::toggled, this,
            [this](bool on) { txtPassword->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });
    // Qt reports row -1 when no cell is current; adding 1 makes that 0, and the first data row 1.
    connect(gridClient, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { PickConcentratorRow(row + 1); });
    connect(gridDevice, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { PickDeviceRow(row + 1); });

    // Both texts are passed on every edit, so the session holds the pair as it stands in the boxes
    // and needs no separate step before Connect.
    const auto takeLogin = [this] { m_session.setLogin(txtUser->text(), txtPassword->text()); };
    connect(txtUser, &QLineEdit::textChanged, this, takeLogin);
    connect(txtPassword, &QLineEdit::textChanged, this, takeLogin);

    // What the session shows.
    connect(&m_session, &RemoteSession::statusChanged, lblStatus, &QLabel::setText);
    connect(&m_session, &RemoteSession::busyChanged, this, &RemoteAccessDialog::setBusy);
    connect(&m_session, &RemoteSession::loginPartChanged, this, &RemoteAccessDialog::setEnabledLoginPart);
    connect(&m_session, &RemoteSession::gridsEnabledChanged, this, [this](bool on) {
        gridClient->setEnabled(on);
        gridDevice->setEnabled(on);
    });
    connect(&m_session, &RemoteSession::boxActionsEnabledChanged, this, [this](bool on) {
        for (QPushButton *b : {cmdCyclePower, cmdCycleUSB, cmdReboot})
            b->setEnabled(on);
    });
    connect(&m_session, &RemoteSession::refreshEnabledChanged, cmdRefresh, &QPushButton::setEnabled);
    connect(&m_session, &RemoteSession::selectEnabledChanged, cmdSelect, &QPushButton::setEnabled);
    connect(&m_session, &RemoteSession::serverIdentityChanged, this,
            [this](const QString &serial, const QString &version, const QString &description) {
                SetElidedText(lblSerial_value, serial);
                SetElidedText(lblVersion_value, version);
                SetElidedText(lblDescription_value, description);
            });
    // The row count has to arrive before the cells of new rows, because setCell drops text for a
    // row the grid does not have yet.
    connect(&m_session, &RemoteSession::concentratorRowsChanged, gridClient, &QTableWidget::setRowCount);
    connect(&m_session, &RemoteSession::gridReset, this,
            [this](RemoteSession::Grid which) { resetGrid(grid(which)); });
    connect(&m_session, &RemoteSession::cellChanged, this,
            [this](RemoteSession::Grid which, int row, int column, const QString &text) {
                setCell(grid(which), row, column, text);
            });
    // With the counter at 0, the next tick, 100 ms later, records the window's place and begins
    // the swing. shakeStep stops the timer itself.
    connect(&m_session, &RemoteSession::failed, this, [this] {
        ShakeStep = 0;
        TimerGraphic.start();
    });
    connect(&m_session, &RemoteSession::portRefused, this, [this](const QString &text) {
        platform::messageBox(platform::MsgIcon::Warning, text, windowTitle());
    });
    TimerGraphic.setInterval(100);
    connect(&TimerGraphic, &QTimer::timeout, this, &RemoteAccessDialog::shakeStep);

    // Last, because setting the stored login fires textChanged, and takeLogin must already be
    // connected to pass it on.
    loadState();
}

// Sets the unconnected state: stored login, placeholders, and every button off that needs a
// connection. It runs once, from the constructor, so a dialog that is hidden and shown again keeps
// its login and grid contents.
void RemoteAccessDialog::loadState() {
    txtUser->setText(Records().Remote.ServerUser);
    txtPassword->setText(Records().Remote.ServerPassword);
    for (QPushButton *b : {cmdDisconnect, cmdCyclePower, cmdCycleUSB, cmdReboot, cmdRefresh, cmdSelect})
        b->setEnabled(false);
    for (QLabel *l : {lblSerial_value, lblVersion_value, lblDescription_value})
        SetElidedText(l, kNothing);
    lblStatus->clear();
    gridClient->setEnabled(false);
    gridDevice->setEnabled(false);
    gridClient->setRowCount(1);
    for (int c = 0; c < 3; ++c)
        setCell(gridClient, 1, c, kNothing);
    // Port p, counted from 0, sits in row p + 1: port 0 in row 1, port 7 in row 8. Column 0 keeps
    // the port's letter; the other three start with the placeholder.
    for (int p = 0; p < 8; ++p) {
        setCell(gridDevice, p + 1, 0, m_session.PortLetters[p]);
        for (int c = 1; c <= 3; ++c)
            setCell(gridDevice, p + 1, c, kNothing);
    }
    resetGrid(gridClient);
    resetGrid(gridDevice);
    lblRegister->setToolTip(serverWebAddress());
    ApplyRemoteTexts();
}

// Sets the fixed captions only and leaves values, cells and the status line alone, so it can run
// at any time. showEvent calls it again, so texts that changed while the dialog was hidden are
// picked up.
void RemoteAccessDialog::ApplyRemoteTexts() {
    lblTitle->setText(Txt(msgtext::RemoteLoginTitle));
    lblUser->setText(Txt(msgtext::User) + QStringLiteral(" :"));
    lblPassword->setText(Txt(msgtext::Password) + QStringLiteral(" :"));
    chkViewPassword->setText(Txt(msgtext::ViewPassword));
    lblSerial->setText(Txt(msgtext::Serial) + QStringLiteral(" :"));
    lblVersion->setText(Txt(msgtext::Version) + QStringLiteral(" :"));
    lblDescription->setText(Txt(msgtext::Description) + QStringLiteral(" :"));
    cmdConnect->setText(Txt(msgtext::Connect));
    cmdDisconnect->setText(Txt(msgtext::Disconnect));
    lblConcentrator->setText(Txt(msgtext::RemoteConcentrator));
    lblDevice->setText(Txt(msgtext::RemoteDevices));
    gridClient->setHorizontalHeaderLabels({Txt(msgtext::Serial),
                                           QStringLiteral("Software ") + Txt(msgtext::Version),
                                           Txt(msgtext::Description)});
    gridDevice->setHorizontalHeaderLabels({QStringLiteral("USB Port"), Txt(msgtext::Serial),
                                           QStringLiteral("Hardware ") + Txt(msgtext::Version),
                                           QStringLiteral("Software ") + Txt(msgtext::Version)});
    // New heading texts do not resize a section, so the sectionResized connection would not refit
    // them; it has to be done here.
    FitHeadings(gridClient);
    FitHeadings(gridDevice);
    cmdSelect->setText(Txt(msgtext::Select));
    cmdCancel->setText(Txt(msgtext::Cancel));
    cmdCyclePower->setText(Txt(msgtext::SwitchPower));
    cmdCycleUSB->setText(Txt(msgtext::SwitchUsb));
    cmdReboot->setText(Txt(msgtext::Reboot));
    cmdRefresh->setText(Txt(msgtext::Refresh));
    lblRegister->setText(Txt(msgtext::Subscribe));
}

// Trims the setting, matches it against the pattern and then lets QUrl parse the result. For
// example, box-1 passes, -box fails because a label must begin with a letter or digit, and
// box-1:80 fails because a colon is allowed only inside brackets.
QString RemoteAccessDialog::serverWebAddress() {
    // Only a plain host name, IPv4 or bracketed IPv6 address makes the
    // address: anything else in the setting could smuggle in a path, a user
    // part or another scheme.
    static const QRegularExpression plainHost(
        QStringLiteral("^([A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*"
                       "$|^\\[[0-9A-Fa-f:.]+\\]$"));
    // Trimming also takes off a final line break, which the $ in the pattern would let through.
    const QString host = Records().Remote.ServerHost.trimmed();
    if (host.isEmpty() || !plainHost.match(host).hasMatch())
        return QString();
    // The bracketed form is matched loosely, by its characters alone; strict parsing turns away
    // those that are not a real IPv6 address.
    const QUrl url(QStringLiteral("http://") + host + QLatin1Char('/'), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return QString();
    return QStringLiteral("http://") + host + QLatin1Char('/');
}

// A cell that has no item yet, or a row outside the grid, gives an empty string.
QString RemoteAccessDialog::cellText(const QTableWidget *grid, int row, int column) {
    if (row == 0) {
        const QTableWidgetItem *h = grid->horizontalHeaderItem(column);
        return h ? h->text() : QString();
    }
    const QTableWidgetItem *item = grid->item(row - 1, column);
    return item ? item->text() : QString();
}

// Writes one cell; row counts from 1, column from 0. Rows outside the grid are ignored, so a late
// update for a row that has gone does no harm.
void RemoteAccessDialog::setCell(QTableWidget *grid, int row, int column, const QString &text) {
    if (row < 1 || row > grid->rowCount())
        return;
    QTableWidgetItem *item = grid->item(row - 1, column);
    if (!item) {
        // The grid owns the item once setItem has taken it. Alignment is set only here, as later
        // calls change just the text.
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignCenter);
        grid->setItem(row - 1, column, item);
    }
    item->setText(text);
}

// Leaves the grid without a current cell. currentCellChanged fires only on a change, so a click on
// any row afterwards, the first included, counts as a new pick.
void RemoteAccessDialog::resetGrid(QTableWidget *grid) {
    // Selection on the header row: no data row is current, and no pick event.
    const QSignalBlocker block(grid);
    grid->setCurrentCell(-1, -1);
    grid->clearSelection();
    grid->scrollToTop();
}

QTableWidget *RemoteAccessDialog::grid(RemoteSession::Grid which) const {
    return which == RemoteSession::Grid::Concentrators ? gridClient : gridDevice;
}

// The cursor belongs to this dialog and does not stack, so repeated busy signals need no matching
// number of ends. Children with a cursor of their own, such as lblRegister, keep it.
void RemoteAccessDialog::setBusy(bool busy) {
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

// Note the sense of the flag: true means connected and locks the login, leaving Disconnect as the
// way back.
void RemoteAccessDialog::setEnabledLoginPart(bool connected) {
    txtUser->setEnabled(!connected);
    txtPassword->setEnabled(!connected);
    cmdConnect->setEnabled(!connected);
    cmdDisconnect->setEnabled(connected);
}

// ---------------------------------------------------------------- shake

void RemoteAccessDialog::shakeStep() {
    // Runs once per tick. From x = 100 the window goes to 87, then 114, 87 and so on, and the
    // twelfth tick sets it back to 100. y() is read anew each time, so a vertical move by the user
    // stays.
    if (ShakeStep == 0) {
        SavedLeft = x();
        move(x() - kShakeHalf, y());
    } else if (ShakeStep >= kShakeSteps) {
        // Using the saved place rather than a further offset ends the shake where it began, even
        // if the window was moved sideways meanwhile.
        move(SavedLeft, y());
        // Without the stop, the counter reset below would begin another shake on the next tick.
        TimerGraphic.stop();
        ShakeStep = 0;
        return;
    } else if (ShakeStep % 2 == 1) {
        move(x() + kShakeFull, y());
    } else {
        move(x() - kShakeFull, y());
    }
    ++ShakeStep;
}

// ---------------------------------------------------------------- activation

void RemoteAccessDialog::showEvent(QShowEvent *e) {
    ProgramDialog::showEvent(e);
    ApplyRemoteTexts();
    // A pick from an earlier showing does not count by itself; the button waits for
    // selectEnabledChanged. This must come before the session calls below, whose signals may
    // switch it on.
    cmdSelect->setEnabled(false);
    // Every opening starts with the password masked.
    chkViewPassword->setChecked(false);
    // Unticking masks the text only if the box was ticked, since toggled is not sent otherwise;
    // this line covers the other case.
    txtPassword->setEchoMode(QLineEdit::Password);
    // The connection may have ended while the dialog was hidden: the
    // dialog opens on what is there now, not on what it last showed.
    if (m_session.ConnectionLost())
        m_session.RunStateMachine();
    // Read after the step above, which may have changed the state.
    if (m_session.RemoteState == rstate::Idle)
        m_session.showMissingHost();
    m_session.start();
}

void RemoteAccessDialog::hideEvent(QHideEvent *e) {
    // Accepting or rejecting also hides the dialog, so every way out passes here and balances the
    // start() in showEvent.
    m_session.stop();
    ProgramDialog::hideEvent(e);
}

bool RemoteAccessDialog::eventFilter(QObject *watched, QEvent *event) {
    if (watched == lblRegister && event->type() == QEvent::MouseButtonRelease) {
        ClickRegister();
        return true;
    }
    if (watched == txtUser || watched == txtPassword) {
        auto *box = static_cast<QLineEdit *>(watched);
        if (event->type() == QEvent::FocusIn) {
            // The filter runs before the box handles the event. The zero timer selects once the
            // box is done with the focus change and with the click that caused it, which would
            // otherwise clear the selection.
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
        } else if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Returning true swallows the key, false lets the box have it.
            switch (RouteKey(key)) {
            case KeyRoute::NextField:
                focusNextChild();
                return true;
            case KeyRoute::Edit:
                return false;
            case KeyRoute::Filter:
                // The letter a is in the set, so this gives false and the box receives it; a comma
                // is not, so it is swallowed. at(0) needs a key that carries text, which RouteKey
                // must ensure for this route.
                return !kLoginCharacters.contains(key->text().at(0));
            case KeyRoute::Drop:
                return true;
            }
        }
    }
    // FocusIn comes through here as well instead of being swallowed, because the box needs it to
    // show its cursor.
    return ProgramDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- controls

void RemoteAccessDialog::ClickCyclePower() {
    // Only a Yes reaches the session; any other answer leaves things as they are. The two methods
    // below follow the same rule.
    if (platform::messageBox(platform::MsgIcon::Question, Txt(msgtext::AskPowerCycle),
                             Txt(msgtext::PowerCycle), platform::MsgButtons::YesNo,
                             platform::MsgAnswer::No) == platform::MsgAnswer::Yes)
        m_session.press(RemoteSession::Button::CyclePower);
}

void RemoteAccessDialog::ClickCycleUsb() {
    if (platform::messageBox(platform::MsgIcon::Question, Txt(msgtext::AskUsbCycle),
                             Txt(msgtext::UsbPortCycle), platform::MsgButtons::YesNo,
                             platform::MsgAnswer::No) == platform::MsgAnswer::Yes)
        m_session.press(RemoteSession::Button::CycleUsb);
}

void RemoteAccessDialog::ClickReboot() {
    if (platform::messageBox(platform::MsgIcon::Warning, Txt(msgtext::AskReboot), Txt(msgtext::RebootTitle),
                             platform::MsgButtons::YesNo,
                             platform::MsgAnswer::No) == platform::MsgAnswer::Yes)
        m_session.press(RemoteSession::Button::Reboot);
}

void RemoteAccessDialog::ClickSelect() {
    // Set before accept(), so that code which runs when the dialog closes already finds the flag.
    Records().Remote.RemoteDeviceSelected = true;
    accept();
}

void RemoteAccessDialog::ClickCancel() {
    // RemoteDeviceSelected is not touched, so an earlier choice stands.
    reject();
}

void RemoteAccessDialog::ClickRegister() {
    // Worked out at each click, so the current ServerHost counts. With an unusable host the click
    // does nothing.
    QString address = serverWebAddress();
    if (address.isEmpty())
        return;
    ShellExecuteWait(address, QString(), 3, false, false);
}

void RemoteAccessDialog::PickConcentratorRow(int row) {
    m_session.PickConcentratorRow(row);
}

void RemoteAccessDialog::PickDeviceRow(int row) {
    // Column 1 holds the serial number shown for the port. The range check matters for row 0:
    // cellText would return the column heading there, and the session would take it for a serial.
    // A port still showing the placeholder passes that mark on as it is.
    m_session.PickDeviceRow(row, row > 0 && row <= 8 ? cellText(gridDevice, row, 1).trimmed() : QString());
}

} // namespace qvx
