#include "link/remote/ui/RemoteAccessDialog.h"

#include "app/Globals.h"
#include "app/MessageTexts.h"
#include "app/TextTable.h"
#include "app/Utility.h"
#include "app/ui/ElidedText.h"
#include "app/ui/GridHeadings.h"
#include "app/ui/TextFilter.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ProtocolEngine.h"
#include "link/remote/RemoteCommands.h"
#include "link/transport/TcpLink.h"
#include "platform/Desktop.h"

#include <QApplication>
#include <QEventLoop>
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

// The characters the user and password boxes take.
const QString kLoginCharacters = QStringLiteral(
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVXYWZZ0123456789+&@#/%?=~_-|!:.;\u00a3$()'^[]*");
const QString kNothing = QStringLiteral("-");
// 200 and 400 twips on a 96 dpi screen.
constexpr int kShakeHalf = 13;
constexpr int kShakeFull = 27;
constexpr int kShakeSteps = 11;

QString waitingMark() {
    return Txt(msgtext::Downloading) + QStringLiteral(" ...");
}
QString errorMark() {
    return Txt(msgtext::Error) + QStringLiteral(" !!!");
}
QString timeoutMark() {
    return Txt(msgtext::Timeout) + QStringLiteral(" !!!");
}
QString withIndex(int text, int n) {
    return Txt(text) + QStringLiteral(" [") + QString::number(n) + QLatin1Char(']');
}

QTableWidget *makeGrid(int columns, QWidget *parent) {
    auto *g = new QTableWidget(1, columns, parent);
    g->verticalHeader()->setVisible(false);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setWordWrap(true);
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The headings wrap rather than lose their ends, also in bold.
    QObject::connect(g->horizontalHeader(), &QHeaderView::sectionResized, g, [g] { FitHeadings(g); });
    return g;
}

} // namespace

RemoteAccessDialog::RemoteAccessDialog(QWidget *parent) : ProgramDialog("RemoteAccessDialog", parent) {
    setWindowTitle(QStringLiteral("Remote Server"));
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
    txtUser->setMaxLength(kLoginFieldLength);
    txtPassword->setMaxLength(kLoginFieldLength);
    txtPassword->setEchoMode(QLineEdit::Password);
    // Pasted and input-method text keeps to the login characters as typed
    // text does: no comma, quote or line break reaches the server.
    for (QLineEdit *box : {txtUser, txtPassword}) {
        box->setValidator(new FilterValidator(CharacterSetRule(kLoginCharacters, false), box));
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
    gridDevice->setRowCount(8);
    top->addWidget(gridDevice);
    auto *bottom = new QHBoxLayout;
    cmdSelect = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QString(), this);
    cmdCancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QString(), this);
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
    lblStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bottom->addWidget(cmdSelect);
    bottom->addWidget(lblStatus, 1);
    bottom->addWidget(cmdCancel);
    top->addLayout(bottom);
    resize(500, 690);

    connect(cmdConnect, &QPushButton::clicked, this, [this] { ConnectPressed = true; });
    connect(cmdDisconnect, &QPushButton::clicked, this, [this] { DisconnectPressed = true; });
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { RefreshPressed = true; });
    connect(cmdCyclePower, &QPushButton::clicked, this, &RemoteAccessDialog::ClickCyclePower);
    connect(cmdCycleUSB, &QPushButton::clicked, this, &RemoteAccessDialog::ClickCycleUsb);
    connect(cmdReboot, &QPushButton::clicked, this, &RemoteAccessDialog::ClickReboot);
    connect(cmdSelect, &QPushButton::clicked, this, &RemoteAccessDialog::ClickSelect);
    connect(cmdCancel, &QPushButton::clicked, this, &RemoteAccessDialog::ClickCancel);
    connect(chkViewPassword, &QCheckBox::toggled, this,
            [this](bool on) { txtPassword->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });
    connect(gridClient, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { PickConcentratorRow(row + 1); });
    connect(gridDevice, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { PickDeviceRow(row + 1); });

    TimerStateMachine.setInterval(10);
    connect(&TimerStateMachine, &QTimer::timeout, this, &RemoteAccessDialog::RunStateMachine);
    Timeout.setSingleShot(true);
    connect(&Timeout, &QTimer::timeout, this, [this] {
        Timeout.stop();
        TimedOut = true;
    });
    TimerLogger.setInterval(1000);
    connect(&TimerLogger, &QTimer::timeout, this, &RemoteAccessDialog::onLoggerTick);
    TimerGraphic.setInterval(100);
    connect(&TimerGraphic, &QTimer::timeout, this, &RemoteAccessDialog::shakeStep);

    loadState();
}

void RemoteAccessDialog::loadState() {
    txtUser->setText(Remote.ServerUser);
    txtPassword->setText(Remote.ServerPassword);
    for (QPushButton *b : {cmdDisconnect, cmdCyclePower, cmdCycleUSB, cmdReboot, cmdRefresh, cmdSelect})
        b->setEnabled(false);
    for (QLabel *l : {lblSerial_value, lblVersion_value, lblDescription_value})
        SetElidedText(l, kNothing);
    Remote.RemoteDeviceSelected = false;
    lblStatus->clear();
    ConnectPressed = DisconnectPressed = CyclePowerPressed = CycleUsbPressed = RebootPressed =
        RefreshPressed = false;
    gridClient->setEnabled(false);
    gridDevice->setEnabled(false);
    gridClient->setRowCount(1);
    for (int c = 0; c < 3; ++c)
        setCell(gridClient, 1, c, kNothing);
    PortLetters.clear();
    for (int p = 0; p < 8; ++p)
        PortLetters << QString(QChar('A' + p));
    for (int p = 0; p < 8; ++p)
        setCell(gridDevice, p + 1, 0, PortLetters[p]);
    clearDeviceRows();
    resetGrid(gridClient);
    resetGrid(gridDevice);
    lblRegister->setToolTip(serverWebAddress());
    ApplyRemoteTexts();
}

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

QString RemoteAccessDialog::serverWebAddress() {
    // Only a plain host name, IPv4 or bracketed IPv6 address makes the
    // address: anything else in the setting could smuggle in a path, a user
    // part or another scheme.
    static const QRegularExpression plainHost(
        QStringLiteral("^([A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*"
                       "$|^\\[[0-9A-Fa-f:.]+\\]$"));
    const QString host = Remote.ServerHost.trimmed();
    if (host.isEmpty() || !plainHost.match(host).hasMatch())
        return QString();
    const QUrl url(QStringLiteral("http://") + host + QLatin1Char('/'), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return QString();
    return QStringLiteral("http://") + host + QLatin1Char('/');
}

QString RemoteAccessDialog::cellText(const QTableWidget *grid, int row, int column) {
    if (row == 0) {
        const QTableWidgetItem *h = grid->horizontalHeaderItem(column);
        return h ? h->text() : QString();
    }
    const QTableWidgetItem *item = grid->item(row - 1, column);
    return item ? item->text() : QString();
}

void RemoteAccessDialog::setCell(QTableWidget *grid, int row, int column, const QString &text) {
    if (row < 1 || row > grid->rowCount())
        return;
    QTableWidgetItem *item = grid->item(row - 1, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignCenter);
        grid->setItem(row - 1, column, item);
    }
    item->setText(text);
}

void RemoteAccessDialog::resetGrid(QTableWidget *grid) {
    // Selection on the header row: no data row is current, and no pick event.
    const QSignalBlocker block(grid);
    grid->setCurrentCell(-1, -1);
    grid->clearSelection();
    grid->scrollToTop();
}

void RemoteAccessDialog::clearDeviceRows() {
    for (int r = 1; r <= 8; ++r)
        for (int c = 1; c <= 3; ++c)
            setCell(gridDevice, r, c, kNothing);
}

void RemoteAccessDialog::markDeviceRows(const QString &mark) {
    for (int r = 1; r <= 8; ++r)
        for (int c = 1; c <= 3; ++c)
            setCell(gridDevice, r, c, mark);
}

void RemoteAccessDialog::setBusy(bool busy) {
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void RemoteAccessDialog::setEnabledLoginPart(bool connected) {
    txtUser->setEnabled(!connected);
    txtPassword->setEnabled(!connected);
    cmdConnect->setEnabled(!connected);
    cmdDisconnect->setEnabled(connected);
}

// ---------------------------------------------------------------- timers

void RemoteAccessDialog::StartTimeout(int ms) {
    Timeout.stop();
    TimedOut = false;
    Timeout.setInterval(qMax(1, qRound(ms * WaitScale)));
    Timeout.start();
}

void RemoteAccessDialog::StopTimeout() {
    Timeout.stop();
    TimedOut = false;
}

void RemoteAccessDialog::onLoggerTick() {
    lblStatus->setText(CountdownText + QStringLiteral(" (") + QString::number(CountdownValue) +
                       QLatin1Char(')'));
    if (CountdownValue != 0) {
        --CountdownValue;
    } else {
        TimerLogger.stop();
        CountdownDone = true;
    }
}

void RemoteAccessDialog::shakeStep() {
    if (ShakeStep == 0) {
        SavedLeft = x();
        move(x() - kShakeHalf, y());
    } else if (ShakeStep >= kShakeSteps) {
        move(SavedLeft, y());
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

void RemoteAccessDialog::waitUntil(const std::function<bool()> &done) {
    // The engine, the other timers and the controls keep working; only this
    // machine's own tick is held (m_inStep).
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start();
    if (!done())
        loop.exec();
}

void RemoteAccessDialog::pauseThenCountdown(int pauseMs, const QString &text, int from) {
    StartTimeout(pauseMs);
    waitUntil([this] { return IsTimedOut(); });
    CountdownDone = false;
    CountdownText = text;
    CountdownValue = qint16(from);
    TimerLogger.start();
    waitUntil([this] { return CountdownDone; });
}

// ---------------------------------------------------------------- activation

void RemoteAccessDialog::showEvent(QShowEvent *e) {
    ProgramDialog::showEvent(e);
    ApplyRemoteTexts();
    cmdSelect->setEnabled(false);
    // Every opening starts with the password masked.
    chkViewPassword->setChecked(false);
    txtPassword->setEchoMode(QLineEdit::Password);
    // The connection may have ended while the dialog was hidden: the
    // dialog opens on what is there now, not on what it last showed.
    if (ConnectionLost())
        RunStateMachine();
    if (RemoteState == rstate::Idle)
        showMissingHost();
    TimerStateMachine.start();
}

bool RemoteAccessDialog::ConnectionLost() const {
    // Between the connect and the reboot's wait the machine relies on a
    // connected socket; a reboot drops it on purpose and connects again.
    const bool needsLink = RemoteState >= rstate::Login && RemoteState <= rstate::Ready &&
                           RemoteState != rstate::Reboot && RemoteState != rstate::AwaitReboot;
    return needsLink && !Remote.TcpConnected;
}

void RemoteAccessDialog::showMissingHost() {
    if (Remote.ServerHost.trimmed().isEmpty())
        lblStatus->setText(Txt(msgtext::ServerHostMissing)
                               .arg(ConfigIniPath.isEmpty() ? QStringLiteral("config.ini") : ConfigIniPath));
}

void RemoteAccessDialog::hideEvent(QHideEvent *e) {
    TimerStateMachine.stop();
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
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
        } else if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            switch (RouteKey(key)) {
            case KeyRoute::NextField:
                focusNextChild();
                return true;
            case KeyRoute::Edit:
                return false;
            case KeyRoute::Filter:
                return !kLoginCharacters.contains(key->text().at(0));
            case KeyRoute::Drop:
                return true;
            }
        }
    }
    return ProgramDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- controls

void RemoteAccessDialog::ClickCyclePower() {
    if (platform::messageBox(platform::MsgIcon::Question, Txt(msgtext::AskPowerCycle),
                             Txt(msgtext::PowerCycle), platform::MsgButtons::YesNo,
                             platform::MsgAnswer::No) == platform::MsgAnswer::Yes)
        CyclePowerPressed = true;
}

void RemoteAccessDialog::ClickCycleUsb() {
    if (platform::messageBox(platform::MsgIcon::Question, Txt(msgtext::AskUsbCycle),
                             Txt(msgtext::UsbPortCycle), platform::MsgButtons::YesNo,
                             platform::MsgAnswer::No) == platform::MsgAnswer::Yes)
        CycleUsbPressed = true;
}

void RemoteAccessDialog::ClickReboot() {
    if (platform::messageBox(platform::MsgIcon::Warning, Txt(msgtext::AskReboot), Txt(msgtext::RebootTitle),
                             platform::MsgButtons::YesNo,
                             platform::MsgAnswer::No) == platform::MsgAnswer::Yes)
        RebootPressed = true;
}

void RemoteAccessDialog::ClickSelect() {
    Remote.RemoteDeviceSelected = true;
    accept();
}

void RemoteAccessDialog::ClickCancel() {
    reject();
}

void RemoteAccessDialog::ClickRegister() {
    QString address = serverWebAddress();
    if (address.isEmpty())
        return;
    ShellExecuteWait(address, QString(), 3, false, false);
}

void RemoteAccessDialog::PickConcentratorRow(int row) {
    if (row > 0 && !Remote.ConcentratorList.isEmpty() && row <= Remote.ConcentratorList.size()) {
        Remote.SelectedConcentrator = qint16(row);
        ConcentratorPicked = true;
    }
}

void RemoteAccessDialog::PickDeviceRow(int row) {
    bool number = false;
    const QString serial = row > 0 && row <= 8 ? cellText(gridDevice, row, 1).trimmed() : QString();
    serial.toLongLong(&number);
    if (number) {
        Remote.SelectedUsbPort = qint16(row - 1);
        DevicePicked = true;
    } else {
        cmdSelect->setEnabled(false);
        Remote.RemoteDeviceSelected = false;
        // A box that answered but whose serial is not a number cannot be
        // picked: say so, rather than leave the click without an effect.
        if (row > 0 && row <= 8 && RemoteState == rstate::Ready && !serial.isEmpty() && serial != kNothing &&
            serial != waitingMark() && serial != errorMark() && serial != timeoutMark())
            lblStatus->setText(Txt(msgtext::BoxSerialNotNumber).arg(PortLetters.value(row - 1), serial));
    }
}

// ---------------------------------------------------------------- state machine

void RemoteAccessDialog::ask(const QString &text, bool &flag, CommandStateCode command, int wait, int next) {
    lblStatus->setText(text);
    ResultRemote = remote::Pending;
    ResultRemoteCommand = state::Idle;
    m_askedCommand = command;
    m_askedSequence = ++RemoteRequestSequence;
    flag = true;
    StartTimeout(wait);
    RemoteState = next;
}

int RemoteAccessDialog::await() {
    // A result counts only when it answers the request this machine raised
    // last: a late answer to an abandoned request, of this command or
    // another, is not taken for it.
    if (ResultRemote != remote::Pending && ResultRemoteCommand == m_askedCommand &&
        ResultRemoteSequence == m_askedSequence) {
        StopTimeout();
        return ResultRemote == remote::Done ? 1 : 2;
    }
    if (IsTimedOut())
        return 0;
    return -1;
}

void RemoteAccessDialog::RunStateMachine() {
    if (m_inStep)
        return;
    m_inStep = true;
    struct Leave {
        bool &f;
        ~Leave() { f = false; }
    } leave{m_inStep};

    if (DisconnectPressed) {
        DisconnectPressed = false;
        RemoteState = rstate::ResetAll;
    }
    // The server closed the connection or it broke: back to Connect.
    if (ConnectionLost())
        RemoteState = rstate::ResetAll;
    const int concentrators = int(Remote.ConcentratorList.size());
    switch (RemoteState) {
    case rstate::Idle:
        if (ConnectPressed && Remote.ServerHost.trimmed().isEmpty()) {
            // Nothing to connect to: say which setting is missing.
            ConnectPressed = false;
            showMissingHost();
        } else if (ConnectPressed) {
            ConnectPressed = false;
            setEnabledLoginPart(true);
            for (QPushButton *b : {cmdCyclePower, cmdCycleUSB, cmdReboot, cmdRefresh})
                b->setEnabled(false);
            gridClient->setEnabled(false);
            gridDevice->setEnabled(false);
            RemoteState = rstate::Connect;
        }
        break;
    case rstate::Connect:
        setBusy(true);
        lblStatus->setText(Txt(msgtext::ConnectToServer));
        Remote.LoginUser = txtUser->text();
        Remote.LoginPassword = txtPassword->text();
        if (ConnectTcp(Host().Socket(), Remote.ServerHost, Remote.ServerPort)) {
            StartTimeout(kRemoteWait);
            RemoteState = rstate::AwaitConnect;
        } else {
            if (!ServerPortValid(Remote.ServerPort))
                platform::messageBox(platform::MsgIcon::Warning, ServerPortProblem(Remote.ServerPort),
                                     windowTitle());
            RemoteState = rstate::ResetAll;
        }
        break;
    case rstate::AwaitConnect:
        if (Remote.TcpConnected) {
            StopTimeout();
            RemoteState = rstate::Login;
        } else if (IsTimedOut()) {
            RemoteState = rstate::Failure;
        }
        break;
    case rstate::Login:
        ask(Txt(msgtext::LoginToServer), RequestServerLogin, state::ServerLogin, kRemoteWait,
            rstate::AwaitLogin);
        break;
    case rstate::AwaitLogin:
        switch (await()) {
        case 1:
            Remote.ServerUser = Remote.LoginUser;
            Remote.ServerPassword = Remote.LoginPassword;
            RemoteState = rstate::ServerVersion;
            break;
        case 0:
        case 2:
            RemoteState = rstate::Failure;
            break;
        }
        break;
    case rstate::ServerVersion:
        ask(Txt(msgtext::GetServerVersion), RequestServerGetVersion, state::ServerGetVersion, kRemoteWait,
            rstate::AwaitServerVersion);
        break;
    case rstate::AwaitServerVersion:
        switch (await()) {
        case 1:
            SetElidedText(lblSerial_value, Remote.Server.ServerSerial);
            SetElidedText(lblVersion_value, Remote.Server.ServerVersion);
            SetElidedText(lblDescription_value, Remote.Server.ServerDescription);
            gridClient->setRowCount(1);
            for (int c = 0; c < 3; ++c)
                setCell(gridClient, 1, c, kNothing);
            resetGrid(gridClient);
            cmdRefresh->setEnabled(true);
            RemoteState = rstate::ListConcentrators;
            break;
        case 0:
        case 2:
            RemoteState = rstate::Failure;
            break;
        }
        break;
    case rstate::ListConcentrators:
        ask(Txt(msgtext::ListConcentrators), RequestServerListDevice, state::ServerListDevice, kRemoteWait,
            rstate::AwaitListConcentrators);
        break;
    case rstate::AwaitListConcentrators:
        switch (await()) {
        case 1:
            if (concentrators == 0) {
                gridClient->setRowCount(1);
                for (int c = 0; c < 3; ++c)
                    setCell(gridClient, 1, c, kNothing);
                resetGrid(gridClient);
                RemoteState = rstate::ConcentratorsDone;
            } else {
                gridClient->setRowCount(concentrators);
                resetGrid(gridClient);
                for (int k = 1; k <= concentrators; ++k) {
                    setCell(gridClient, k, 0,
                            PadLeftZeros(QString::number(Remote.ConcentratorList[k - 1].Serial), 5));
                    setCell(gridClient, k, 1, waitingMark());
                    setCell(gridClient, k, 2, waitingMark());
                }
                LoopIndex = 1;
                RemoteState = rstate::NextConcentrator;
            }
            break;
        case 0:
        case 2:
            RemoteState = rstate::Failure;
            break;
        }
        break;
    case rstate::NextConcentrator:
        RemoteState = LoopIndex > concentrators ? rstate::ConcentratorsDone : rstate::SelectConcentratorWalk;
        break;
    case rstate::SelectConcentratorWalk:
        Remote.SelectedConcentrator = LoopIndex;
        Remote.ConcentratorSerial = Remote.ConcentratorList[LoopIndex - 1].Serial;
        ask(withIndex(msgtext::SelectConcentratorInList, LoopIndex), RequestServerSelectDevice,
            state::ServerSelectDevice, kRemoteWait, rstate::AwaitSelectConcentratorWalk);
        break;
    case rstate::AwaitSelectConcentratorWalk: {
        const int r = await();
        if (r == 1) {
            RemoteState = rstate::ConcentratorVersion;
        } else if (r == 0 || r == 2) {
            const QString mark = r == 0 ? timeoutMark() : errorMark();
            setCell(gridClient, LoopIndex, 1, mark);
            setCell(gridClient, LoopIndex, 2, mark);
            ++LoopIndex;
            RemoteState = rstate::NextConcentrator;
        }
        break;
    }
    case rstate::ConcentratorVersion:
        ask(withIndex(msgtext::GetConcentratorVersion, LoopIndex), RequestConcentratorGetVersion,
            state::ConcentratorGetVersion, kRemoteWait, rstate::AwaitConcentratorVersion);
        break;
    case rstate::AwaitConcentratorVersion: {
        const int r = await();
        if (r < 0)
            break;
        if (r == 1 && LoopIndex <= concentrators) {
            setCell(gridClient, LoopIndex, 1, Remote.ConcentratorList[LoopIndex - 1].Version);
            setCell(gridClient, LoopIndex, 2, Remote.ConcentratorList[LoopIndex - 1].Description);
        } else {
            const QString mark = r == 0 ? timeoutMark() : errorMark();
            setCell(gridClient, LoopIndex, 1, mark);
            setCell(gridClient, LoopIndex, 2, mark);
        }
        ++LoopIndex;
        RemoteState = rstate::NextConcentrator;
        break;
    }
    case rstate::ConcentratorsDone:
        lblStatus->clear();
        setBusy(false);
        gridClient->setEnabled(true);
        gridDevice->setEnabled(true);
        ConcentratorPicked = DevicePicked = false;
        RemoteState = rstate::Ready;
        break;
    case rstate::SelectConcentrator:
        setBusy(true);
        if (Remote.SelectedConcentrator >= 1 && Remote.SelectedConcentrator <= concentrators)
            Remote.ConcentratorSerial = Remote.ConcentratorList[Remote.SelectedConcentrator - 1].Serial;
        ask(withIndex(msgtext::SelectConcentrator, Remote.ConcentratorSerial), RequestServerSelectDevice,
            state::ServerSelectDevice, kRemoteWait, rstate::AwaitSelectConcentrator);
        break;
    case rstate::AwaitSelectConcentrator: {
        const int r = await();
        if (r == 1) {
            RemoteState = rstate::ListUsb;
        } else if (r == 0 || r == 2) {
            markDeviceRows(r == 0 ? timeoutMark() : errorMark());
            RemoteState = rstate::PortsDone;
        }
        break;
    }
    case rstate::ListUsb:
        ask(Txt(msgtext::ListConcentratorDevices), RequestConcentratorListUsbDevice,
            state::ConcentratorListUsbDevice, kRemoteWait, rstate::AwaitListUsb);
        break;
    case rstate::AwaitListUsb: {
        const int r = await();
        if (r == 1) {
            for (int p = 0; p < 8; ++p)
                for (int c = 1; c <= 3; ++c)
                    setCell(gridDevice, p + 1, c,
                            Remote.UsbPortTable[size_t(p)].Present ? waitingMark() : kNothing);
            LoopIndex = 0;
            RemoteState = rstate::NextPort;
        } else if (r == 0 || r == 2) {
            markDeviceRows(r == 0 ? timeoutMark() : errorMark());
            RemoteState = rstate::PortsDone;
        }
        break;
    }
    case rstate::NextPort:
        if (LoopIndex > 7)
            RemoteState = rstate::PortsDone;
        else if (Remote.UsbPortTable[size_t(LoopIndex)].Present)
            RemoteState = rstate::SelectPortWalk;
        else
            ++LoopIndex;
        break;
    case rstate::SelectPortWalk:
        Remote.CommandUsbPort = LoopIndex;
        ask(withIndex(msgtext::SelectConcentratorDevice, LoopIndex), RequestConcentratorSelectUsbDevice,
            state::ConcentratorSelectUsbDevice, kRemoteWait, rstate::AwaitSelectPortWalk);
        break;
    case rstate::AwaitSelectPortWalk: {
        const int r = await();
        if (r == 1) {
            RemoteState = rstate::PortVersion;
        } else if (r == 0 || r == 2) {
            for (int c = 1; c <= 3; ++c)
                setCell(gridDevice, LoopIndex + 1, c, r == 0 ? timeoutMark() : errorMark());
            ++LoopIndex;
            RemoteState = rstate::NextPort;
        }
        break;
    }
    case rstate::PortVersion:
        ask(withIndex(msgtext::GetDeviceVersion, LoopIndex), RequestUsbDeviceVersion, state::UsbDeviceVersion,
            kRemoteVersionWait, rstate::AwaitPortVersion);
        break;
    case rstate::AwaitPortVersion: {
        const int r = await();
        if (r < 0)
            break;
        const UsbPortInfo &port = Remote.UsbPortTable[size_t(LoopIndex)];
        if (r == 1) {
            setCell(gridDevice, LoopIndex + 1, 1, port.Serial);
            setCell(gridDevice, LoopIndex + 1, 2, port.HardwareVersion);
            setCell(gridDevice, LoopIndex + 1, 3, port.SoftwareVersion);
        } else {
            for (int c = 1; c <= 3; ++c)
                setCell(gridDevice, LoopIndex + 1, c, r == 0 ? timeoutMark() : errorMark());
        }
        ++LoopIndex;
        RemoteState = rstate::NextPort;
        break;
    }
    case rstate::PortsDone:
        lblStatus->clear();
        setBusy(false);
        resetGrid(gridDevice);
        gridClient->setEnabled(true);
        gridDevice->setEnabled(true);
        cmdCyclePower->setEnabled(true);
        cmdCycleUSB->setEnabled(true);
        cmdReboot->setEnabled(true);
        ConcentratorPicked = DevicePicked = false;
        RemoteState = rstate::Ready;
        break;
    case rstate::SelectPort:
        Remote.CommandUsbPort = Remote.SelectedUsbPort;
        ask(Txt(msgtext::SelectUsbPortDevice) + QStringLiteral(" [") +
                PortLetters.value(Remote.SelectedUsbPort) + QLatin1Char(']'),
            RequestConcentratorSelectUsbDevice, state::ConcentratorSelectUsbDevice, kRemoteWait,
            rstate::AwaitSelectPort);
        break;
    case rstate::AwaitSelectPort: {
        const int r = await();
        if (r < 0)
            break;
        setBusy(false);
        if (r == 1) {
            cmdSelect->setEnabled(true);
        } else {
            if (r == 2)
                lblStatus->setText(Txt(msgtext::SelectUsbPortDevice) + QStringLiteral(" [") +
                                   PortLetters.value(Remote.SelectedUsbPort) + QStringLiteral("] ... ") +
                                   Txt(msgtext::Error) + QStringLiteral(" !!!"));
            cmdSelect->setEnabled(false);
            Remote.RemoteDeviceSelected = false;
        }
        gridClient->setEnabled(true);
        gridDevice->setEnabled(true);
        RemoteState = rstate::Ready;
        break;
    }
    case rstate::CyclePower:
        setBusy(true);
        ask(Txt(msgtext::CyclePowerConcentrator), RequestConcentratorCyclePower,
            state::ConcentratorCyclePower, kRemoteWait, rstate::AwaitCyclePower);
        break;
    case rstate::CycleUsb:
        setBusy(true);
        ask(Txt(msgtext::CycleUsbPowerConcentrator), RequestConcentratorCycleUsbConnection,
            state::ConcentratorCycleUsbConnection, kRemoteWait, rstate::AwaitCycleUsb);
        break;
    case rstate::AwaitCyclePower:
    case rstate::AwaitCycleUsb: {
        const int r = await();
        if (r < 0)
            break;
        if (r == 1) {
            pauseThenCountdown(kCyclePause,
                               Txt(RemoteState == rstate::AwaitCyclePower ? msgtext::WaitingPowerRestore
                                                                          : msgtext::WaitingUsbPowerRestore),
                               kCycleCountdown);
            RefreshPressed = true;
        }
        setBusy(false);
        RemoteState = rstate::Ready;
        break;
    }
    case rstate::Reboot:
        setBusy(true);
        lblStatus->setText(Txt(msgtext::WaitingReboot));
        RequestConcentratorReboot = true;
        RemoteState = rstate::AwaitReboot;
        break;
    case rstate::AwaitReboot:
        pauseThenCountdown(kCyclePause, Txt(msgtext::WaitingReboot), kRebootCountdown);
        setBusy(false);
        clearDeviceRows();
        RemoteState = rstate::Connect;
        break;
    case rstate::Ready: {
        int next = rstate::Ready;
        auto abandonSelection = [this] {
            gridClient->setEnabled(false);
            gridDevice->setEnabled(false);
            cmdSelect->setEnabled(false);
            Remote.RemoteDeviceSelected = false;
        };
        if (ConcentratorPicked) {
            ConcentratorPicked = false;
            abandonSelection();
            next = rstate::SelectConcentrator;
        }
        if (DevicePicked) {
            DevicePicked = false;
            abandonSelection();
            next = rstate::SelectPort;
        }
        if (RefreshPressed) {
            RefreshPressed = false;
            abandonSelection();
            cmdCyclePower->setEnabled(false);
            cmdCycleUSB->setEnabled(false);
            cmdReboot->setEnabled(false);
            clearDeviceRows();
            resetGrid(gridDevice);
            next = rstate::ListConcentrators;
        }
        if (CyclePowerPressed) {
            CyclePowerPressed = false;
            next = rstate::CyclePower;
        }
        if (CycleUsbPressed) {
            CycleUsbPressed = false;
            next = rstate::CycleUsb;
        }
        if (RebootPressed) {
            RebootPressed = false;
            next = rstate::Reboot;
        }
        RemoteState = next;
        break;
    }
    case rstate::Failure:
        ShakeStep = 0;
        TimerGraphic.start();
        RemoteState = rstate::ResetAll;
        break;
    case rstate::ResetAll:
        setEnabledLoginPart(false);
        for (QLabel *l : {lblSerial_value, lblVersion_value, lblDescription_value})
            SetElidedText(l, kNothing);
        for (QPushButton *b : {cmdCyclePower, cmdCycleUSB, cmdReboot, cmdRefresh, cmdSelect})
            b->setEnabled(false);
        Remote.RemoteDeviceSelected = false;
        lblStatus->clear();
        gridClient->setEnabled(false);
        gridClient->setRowCount(1);
        for (int c = 0; c < 3; ++c)
            setCell(gridClient, 1, c, kNothing);
        resetGrid(gridClient);
        gridDevice->setEnabled(false);
        resetGrid(gridDevice);
        clearDeviceRows();
        StopTimeout();
        // A request not yet served belongs to the connection that ended: it
        // must not go out on the next one.
        for (int slot = int(state::ServerLogin); slot <= int(state::ConcentratorReboot); ++slot)
            *SlotFlag(slot, 0) = false;
        CloseTcp(Host().Socket());
        Remote.TcpConnected = false;
        RemoteState = rstate::Idle;
        setBusy(false);
        break;
    default:
        break;
    }
}

} // namespace qvx
