/*
 * Builds the main window around Link, the host object whose controls the engine and the handlers
 * change instead of touching widgets. Changes to those controls reach the buttons, labels and
 * status panels by signal, while tab and filter choices travel back into Link. The constructor
 * must create panels, menus and status bar before it binds them, and its first language pass needs
 * those bindings. RefreshLanguage derives tabs and captions from the device records and the chosen
 * language, and also raises new requests to the box. Activate runs on showing and after each modal
 * dialog; its first run lists the ports and selects the stored one.
 */
#include "mainwin/ui/MainWindow.h"

#include "app/FileAccess.h"
#include "app/Globals.h"
#include "app/HelpFiles.h"
#include "app/MessageTexts.h"
#include "app/TextTable.h"
#include "app/Utility.h"
#include "app/ui/AboutBox.h"
#include "app/ui/Forms.h"
#include "app/ui/ProgramExit.h"
#include "app/ui/SplashWindow.h"
#include "link/commands/PortScan.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/DeviceReset.h"
#include "link/engine/LinkSelection.h"
#include "link/engine/ProtocolEngine.h"
#include "link/engine/StatusPolling.h"
#include "link/remote/ui/RemoteAccessDialog.h"
#include "link/transport/SerialLink.h"
#include "link/transport/TcpLink.h"
#include "link/transport/ui/ResetSerialPortDialog.h"
#include "mainwin/StatusTexts.h"
#include "mainwin/ui/ConfigFileCommands.h"
#include "mainwin/ui/IconIndex.h"
#include "mainwin/ui/IconList.h"
#include "mainwin/ui/MainPanels.h"
#include "mainwin/ui/ModeCamLaunchers.h"
#include "mainwin/ui/NitPasswordLaunchers.h"
#include "mainwin/ui/ServiceRouting.h"
#include "mainwin/ui/ServiceTreeView.h"
#include "mainwin/ui/TuningLaunchers.h"
#include "platform/Desktop.h"
#include "platform/ui/Instruments.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QWindow>

namespace qvx {

namespace {

// These keys name the status panels in StatusPanels and in the widgets' object names. A text or
// picture sent under a key that is not listed here finds no panel and is dropped. The order is
// tied to kPanelWidths and to the index tests in buildStatusBar.
const char *const kPanelKeys[] = {"Caption", "Msg", "Serial", "Hotel", "Parental", "Lock", "Status"};
// Pixel widths, matched by index to kPanelKeys. The second one is not used as a fixed width: the
// message panel takes a quarter of it as its minimum, 570 / 4 = 142, and stretches from there.
const int kPanelWidths[] = {70, 570, 120, 20, 20, 20, 20};

// Follows a host control with a widget or a menu action.
template <typename W> void follow(HostControl &c, W *w) {
    // The present state is copied first because the signals report later changes only; without
    // these two lines a widget would keep its own default until the control changed for the first
    // time.
    w->setEnabled(c.Enabled());
    w->setVisible(c.Visible());
    // The widget is the context object of the connection, so the connection ends when the widget
    // is destroyed and the captured pointer is not used after that.
    QObject::connect(&c, &HostControl::enabledChanged, w, [w](bool on) { w->setEnabled(on); });
    QObject::connect(&c, &HostControl::visibleChanged, w, [w](bool on) { w->setVisible(on); });
}

// Wraps a button caption over as many lines as it needs to fit the button;
// a caption of three lines leaves less room for the picture.
void setButtonCaption(QToolButton *b, const QString &text) {
    // Measured with the button's own font and present width, so both must be set before a caption
    // is given.
    const QFontMetrics fm(b->font());
    const int room = b->width() - 6;
    QStringList lines;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Lines are filled greedily. With room for 70 pixels, words of 30 and a space of 4, two
        // words take 64 and share a line; a third would make 98 and starts the next one. A single
        // word wider than the button is not split but gets a line of its own.
        if (!lines.isEmpty() && fm.horizontalAdvance(lines.last() + QLatin1Char(' ') + word) <= room)
            lines.last() += QLatin1Char(' ') + word;
        else
            lines << word;
    }
    b->setText(lines.join(QLatin1Char('\n')));
    // Two lines keep the 24 pixel picture, three or more reduce it to 16. The size is set again on
    // each call, so a shorter caption in another language brings the large picture back.
    b->setIconSize(lines.size() > 2 ? QSize(16, 16) : QSize(24, 24));
    b->setToolTip(text);
}

// An empty kind counts as satellite, so an input whose kind is not yet recorded shows the
// satellite page. A kind that matches none of these three tests, such as "NONE", leaves the page's
// kind-dependent captions as they were.
bool isSatellite(const QString &k) {
    return k.isEmpty() || k == "SAT" || k == "DVB-SAT";
}
bool isTerrestrial(const QString &k) {
    return k == "DTT" || k == "DVB-DTT";
}
bool isAsi(const QString &k) {
    return k == "ASI" || k == "DVB-ASI";
}

} // namespace

// The order here matters: widgets, then menus and status bar, then the link host and its bindings,
// and only then the initial control states and texts, which reach the widgets through those
// bindings. The splash window must still hold at least one window icon, as the first is taken
// without a test.
MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("QVX Vozevorizeve"));
    // Load, step 1: the window icon.
    setWindowIcon(Splash()->WindowIcons.first());
    // All intervals are in milliseconds. ResetSerialPort later starts TimerSerial with the
    // interval from the records, which replaces the 10 set here.
    TimerSerial.setInterval(10);
    TimerReset.setInterval(1000);
    TimerRefresh.setInterval(200);
    TimerCam.setInterval(1000);
    // The pointer the engine sets shows on the status view as a change does.
    // Queued: the view is refreshed after the engine's step, never inside it.
    connect(
        &Link, &LinkHost::mousePointerChanged, this, [this] { m_statusView.changed(); },
        Qt::QueuedConnection);

    // The panels keep their designed layout on a canvas of fixed size; a
    // screen too small for it scrolls the canvas instead of cutting off the
    // status bar.
    auto *central = new QWidget;
    central->setObjectName(QStringLiteral("PanelCanvas"));
    // Each tab control is 414 + 56 = 470 wide, so the canvas is 7 + 470 + 6 + 470 + 7 = 960 pixels
    // wide; its height is 7 + 694 + 7 = 708. Changing a gap here needs the same change in the two
    // setGeometry calls below.
    central->setFixedSize(7 + kPanelTabWidth + 6 + kPanelTabWidth + 7, 708);
    panelScroll = new QScrollArea(this);
    panelScroll->setObjectName(QStringLiteral("panelScroll"));
    panelScroll->setFrameShape(QFrame::NoFrame);
    panelScroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    panelScroll->setWidget(central);
    setCentralWidget(panelScroll);
    TableInput = new QTabWidget(central);
    TableInput->setObjectName(QStringLiteral("TableInput"));
    TableInput->setGeometry(7, 7, kPanelTabWidth, kPanelTabHeight);
    TableOutput = new QTabWidget(central);
    TableOutput->setObjectName(QStringLiteral("TableOutput"));
    TableOutput->setGeometry(7 + kPanelTabWidth + 6, 7, kPanelTabWidth, kPanelTabHeight);
    for (int i = 0; i < 2; ++i) {
        // The panels are created without a parent; addTab hands them to the tab controls, which
        // then own them. The tab texts stay empty until RefreshLanguage knows the kind of each
        // input and output.
        Inputs[i] = new InputPanel(i);
        Outputs[i] = new OutputPanel(i);
        TableInput->addTab(Inputs[i], QString());
        TableOutput->addTab(Outputs[i], QString());
    }
    // Keyboard focus goes here after a service list was refilled, so that
    // no tree keeps a stale selection under the cursor keys.
    cmdFocus = new QPushButton(central);
    cmdFocus->setObjectName(QStringLiteral("cmdFocus"));
    cmdFocus->setFlat(true);
    cmdFocus->setGeometry(343, 14, 1, 1);

    buildMenus();
    buildStatusBar();

    // Timers, hook and link state are handed over before InstallLinkHost makes Link the active
    // host. The later engine start-up call and RefreshLanguage already work with it.
    Link.BindTimers(&TimerSerial, &TimerReset);
    Link.RefreshLanguageHook = [this] { RefreshLanguage(); };
    Link.shareLinkState(Host());
    InstallLinkHost(&Link);
    bindLinkHost();

    // Tab coupling: the output follows the input only when the two inputs
    // feed two outputs; the input always follows the output.
    connect(TableInput, &QTabWidget::tabBarClicked, this, [this](int index) {
        // tabBarClicked comes from the mouse and not from setCurrentIndex, so this handler and its
        // counterpart for the output cannot set each other off. The index is -1 for a click beside
        // the tabs and must not be passed on.
        if (index >= 0 && Records().Device.DeviceMode == QLatin1String("REMULTIPLEXER"))
            TableOutput->setCurrentIndex(index);
    });
    connect(TableOutput, &QTabWidget::tabBarClicked, this, [this](int index) {
        if (index >= 0)
            TableInput->setCurrentIndex(index);
    });

    // Load, steps 2 to 10.
    for (int i = 0; i < 2; ++i) {
        Inputs[i]->cmdTuneIn->setIcon(IconList::icon(kIconSatellite));
        Outputs[i]->cmdTuneOut->setIcon(IconList::icon(kIconTelevision));
        Inputs[i]->cmdAddService->setIcon(IconList::icon(kIconAdd));
        Outputs[i]->cmdRemoveService->setIcon(IconList::icon(kIconRemove));
        Outputs[i]->cmdRemoveAllService->setIcon(IconList::icon(kIconRemoveAll));
        // These states are set on the host controls, not on the buttons: bindLinkHost has already
        // run, so the buttons follow. Setting a button directly would leave its host control with
        // a different state.
        Link.cmdTuneIn[i].SetEnabled(false);
        Link.cmdTuneOut[i].SetEnabled(false);
        Link.cmdAddService[i].SetEnabled(false);
        Link.cmdRemoveService[i].SetEnabled(false);
        Link.cmdRemoveAllService[i].SetEnabled(false);
    }
    InitEngineOnMainWindowLoad();
    // The status view and the CI menu stay stopped while the window is being built; Activate
    // starts them once it is shown.
    StopStatusView();
    StopCiMenu();
    RefreshLanguage();
    // Comes after RefreshLanguage, which can itself raise requests to the box, so that the window
    // starts without any from its own set-up.
    ClearDeviceRequests();
    // Indexed by the selected USB port, counted from 0: port 2 shows as "NETWORK - USB[C]". An
    // index outside the eight letters gives an empty text between the brackets.
    UsbPortLetters = {"A", "B", "C", "D", "E", "F", "G", "H"};
    Link.UsbPortLetters = UsbPortLetters;

    // The dialogs' launchers and the service routing handlers.
    ConnectTuning(*this);
    ConnectServiceRouting(*this);
    ConnectConfigFiles(*this);
    ConnectModeAndCamDialogs(*this);
    ConnectNitAndPasswords(*this);
    // A fixed window with title, minimise and close buttons: the panels do not
    // grow, so a maximise button would do nothing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // A first fit without a frame, since the window is not on the screen yet; showEvent repeats it
    // with frame margins. It comes after the menus, status bar and language texts because their
    // heights enter the result.
    fitToScreen(QMargins());
}

// Takes the size of the canvas and not of the scroll area, so the result does not shrink when the
// window does. Frame and scroll bars are left out; fitToScreen adds them.
QSize MainWindow::designedSize() const {
    const QSize canvas = panelScroll->widget()->size();
    return QSize(canvas.width(),
                 canvas.height() + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
}

// Sizes and centres the window for a given frame. Example: a design of 960 x 760, a scroll bar of
// 16, a free area of 1366 x 728 at the origin and a frame of 1 left, 30 top, 1 right, 1 bottom
// leave 1364 x 697. The height does not fit, so the width grows to 976 and the window becomes 976
// x 697. The frame's corner lands at 194, 0 and the contents start at 195, 30.
void MainWindow::fitToScreen(const QMargins &frame) {
    const QSize designed = designedSize();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, panelScroll);
    // Used only when the window has no screen: room for the whole design and one scroll bar, so
    // that with an empty frame nothing is cut.
    QRect room(QPoint(0, 0), designed + QSize(scrollBar, 0));
    if (QScreen *s = screen())
        room = s->availableGeometry();
    const QSize usable(room.width() - frame.left() - frame.right(),
                       room.height() - frame.top() - frame.bottom());
    // Where the window must scroll one way, the other way gets the room of
    // that scroll bar, so that it does not have to scroll both ways.
    QSize size = designed;
    // The height is tested first and may widen the window; the width test below then sees the
    // widened value. With 970 pixels usable, a 960 wide design fits alone, but not with a 16 pixel
    // bar beside it, so the second bar is allowed for as well.
    if (size.height() > usable.height())
        size.rwidth() += scrollBar;
    if (size.width() > usable.width())
        size.rheight() += scrollBar;
    // Limits width and height separately to what the screen leaves; a dimension that already fits
    // is not changed.
    size = size.boundedTo(usable);
    // Never larger than the design (plus a scroll bar), never so small that
    // the menus and the status bar have no room left.
    const QSize largest = designed + QSize(scrollBar, scrollBar);
    // The minimum keeps 120 pixels of the canvas in view between menus and status bar. It is
    // itself limited to the chosen size, because on a very small screen a larger minimum would
    // push the window beyond the usable area.
    const QSize smallest = QSize(qMax(320, statusBar()->minimumSizeHint().width()),
                                 menuBar()->sizeHint().height() + statusBar()->sizeHint().height() + 120)
                               .boundedTo(size);
    setMinimumSize(smallest);
    setMaximumSize(largest);
    // Centred in the screen's free area, frame included.
    const QPoint corner(room.x() + (room.width() - size.width() - frame.left() - frame.right()) / 2,
                        room.y() + (room.height() - size.height() - frame.top() - frame.bottom()) / 2);
    // setGeometry places the area inside the frame, so the frame's left and top widths are added
    // to the corner computed for the whole window.
    setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), size));
}

// The failure listener is registered with the platform layer and not through a connection to this
// object, so it does not end with the window by itself. The status view and the CI menu are
// stopped while the widgets they work with still exist.
MainWindow::~MainWindow() {
    platform::setOpenFailedListener(nullptr);
    StopStatusView();
    StopCiMenu();
}

// Creates every action that the later steps of the constructor bind or receive through the window,
// so it must run before them. The English texts are a first filling: RefreshLanguage replaces
// those it has translations for, while others, such as Splash, Working Mode and NIT, stay as
// written here.
void MainWindow::buildMenus() {
    QMenuBar *bar = menuBar();
    menuFile = bar->addMenu(QStringLiteral("File"));
    cmdLoad = menuFile->addAction(QStringLiteral("Load Config"));
    cmdLoad->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    cmdSave = menuFile->addAction(QStringLiteral("Save Config"));
    cmdSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    cmdInfo = menuFile->addAction(QStringLiteral("Info Config"));
    cmdInfo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    cmdReport = menuFile->addAction(QStringLiteral("Generate Report"));
    cmdReport->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    menuFile->addSeparator();
    cmdExit = menuFile->addAction(QStringLiteral("Exit"), this, [] { SaveConfigAndExit(); });
    cmdExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));

    menuSerial = bar->addMenu(QStringLiteral("Serial"));
    // Index 0 is "None" and index n stands for COMn, so the array has 17 entries, while PortFound
    // starts at COM1: COM5 is cmdCOM[5] but PortFound[4].
    for (int n = 0; n <= 16; ++n) {
        cmdCOM[n] = menuSerial->addAction(n == 0 ? QStringLiteral("None") : QStringLiteral("COM%1").arg(n));
        cmdCOM[n]->setCheckable(true);
        if (n > 0) {
            // The port items exist from the first activation on.
            cmdCOM[n]->setVisible(false);
            cmdCOM[n]->setEnabled(false);
        }
        // triggered is sent for a user's choice and not by setChecked, so ChooseComPort can set
        // the ticks of all items without calling itself again.
        connect(cmdCOM[n], &QAction::triggered, this, [this, n] { ChooseComPort(n); });
    }
    // A line to read, not to choose: it stays disabled, and ShowSerialRightsHint fills and shows
    // it when a serial device cannot be opened for lack of rights.
    cmdSerialRights = menuSerial->addAction(QString());
    cmdSerialRights->setEnabled(false);
    cmdSerialRights->setVisible(false);
    menuRemote = bar->addAction(QStringLiteral("Remote"));
    connect(menuRemote, &QAction::triggered, this, &MainWindow::ConnectRemoteServer);
    cmdRefresh = bar->addAction(QStringLiteral("Refresh"));
    connect(cmdRefresh, &QAction::triggered, this, [] { RaiseVersionAndRefreshAll(); });

    menuConfig = bar->addMenu(QStringLiteral("Config"));
    cmdLanguageSelect = menuConfig->addAction(QStringLiteral("Language"));
    cmdLanguageSelect->setCheckable(true);
    connect(cmdLanguageSelect, &QAction::triggered, this,
            [this](bool checked) { App().ShowLanguageWizard = checked ? 1 : 0; });
    cmdSplash = menuConfig->addAction(QStringLiteral("Splash"));
    cmdSplash->setCheckable(true);
    connect(cmdSplash, &QAction::triggered, this, [](bool checked) { App().ShowSplash = checked ? 1 : 0; });
    cmdReset = menuConfig->addAction(QStringLiteral("Reset"));
    // Only sets a flag for the engine; nothing is sent to the box from within the menu handler.
    connect(cmdReset, &QAction::triggered, this, [] { Engine().RequestReset = true; });
    cmdWorkingMode = menuConfig->addAction(QStringLiteral("Working Mode"));
    cmdTableMode = menuConfig->addAction(QStringLiteral("Table Mode"));
    cmdTableMode->setVisible(false);
    cmdParentalMode = menuConfig->addAction(QStringLiteral("Parental Rating"));
    cmdParentalMode->setVisible(false);
    cmdAdvanced = menuConfig->addAction(QStringLiteral("Advanced"));
    cmdAdvanced->setCheckable(true);
    // Unlike the two switches above, this one also asks for everything again, so that what is
    // shown matches the new mode.
    connect(cmdAdvanced, &QAction::triggered, this, [](bool checked) {
        App().AdvancedMode = checked ? 1 : 0;
        RaiseVersionAndRefreshAll();
    });

    menuFreeChannel = bar->addAction(QStringLiteral("Free Channel"));
    menuLcnTable = bar->addAction(QStringLiteral("LCN Table"));
    menuPassword = bar->addMenu(QStringLiteral("Password"));
    cmdLoginPassword = menuPassword->addAction(QStringLiteral("Login"));
    cmdConfigPassword = menuPassword->addAction(QStringLiteral("Config"));
    cmdResetPassword = menuPassword->addAction(QStringLiteral("Reset"));
    // A menu in the bar is hidden through its action; the visibility of the QMenu itself concerns
    // only the opened pop-up. The same holds for the CI menu and its two submenus.
    menuPassword->menuAction()->setVisible(false);
    cmdNIT = bar->addAction(QStringLiteral("NIT"));
    menuCI = bar->addMenu(QStringLiteral("CI"));
    cmdCamInfo = menuCI->addAction(QStringLiteral("Info"));
    cmdCamConfig = menuCI->addAction(QStringLiteral("Config"));
    cmdCiInputA = menuCI->addMenu(QStringLiteral("Input A"));
    cmdCamInfoA = cmdCiInputA->addAction(QStringLiteral("Info"));
    cmdCamConfigA = cmdCiInputA->addAction(QStringLiteral("Config"));
    cmdCiInputA->menuAction()->setVisible(false);
    cmdCiInputB = menuCI->addMenu(QStringLiteral("Input B"));
    cmdCamInfoB = cmdCiInputB->addAction(QStringLiteral("Info"));
    cmdCamConfigB = cmdCiInputB->addAction(QStringLiteral("Config"));
    cmdCiInputB->menuAction()->setVisible(false);
    menuCI->menuAction()->setVisible(false);

    menuLanguage = bar->addMenu(QStringLiteral("Language"));
    const char *names[5] = {"English", "Italian", "French", "German", "Spain"};
    for (int i = 0; i < 5; ++i) {
        cmdLanguage[i] = menuLanguage->addAction(QLatin1String(names[i]));
        cmdLanguage[i]->setCheckable(true);
        // The code is stored before RefreshLanguage runs, as the texts are looked up by it. The
        // ticks are set for all five items because clicking the language already in use would
        // otherwise remove its tick.
        connect(cmdLanguage[i], &QAction::triggered, this, [this, i] {
            App().LanguageCode = QString::fromLatin1(kLanguageCodes[i]);
            for (int k = 0; k < 5; ++k)
                cmdLanguage[k]->setChecked(k == i);
            RefreshLanguage();
        });
    }

    menuHelp = bar->addMenu(QStringLiteral("?"));
    cmdResetSerialPort = menuHelp->addAction(QStringLiteral("Reset Serial Port"));
    connect(cmdResetSerialPort, &QAction::triggered, this, &MainWindow::ResetSerialPort);
    menuHelp->addSeparator();
    cmdHelp = menuHelp->addAction(QStringLiteral("Help"));
    connect(cmdHelp, &QAction::triggered, this, [] {
        // A document missing at start-up, or removed since, is named in the
        // status bar so that the user knows what to put where.
        QString file = HelpFileOf(App().LanguageCode);
        if (FileExists(file)) {
            // Without a launcher the desktop refuses the document at once; a
            // launcher that fails later reports through the listener below.
            const QString path = file;
            if (ShellExecuteWait(file, QString(), 3, false, true))
                ShowMsg(Txt(windowtext::Help));
            else
                ShowMsg(Txt(msgtext::DesktopCouldNotOpen).arg(path) + QStringLiteral(" !!!"));
        } else {
            const QString name = HelpFileName(App().LanguageCode);
            // The file name is added only when there is one for the language. A name such as
            // "guide.pdf" gives the message followed by " (help/guide.pdf) !!!"; an empty name
            // leaves the brackets out.
            ShowMsg(Txt(windowtext::HelpNotFound) +
                    (name.isEmpty() ? QString() : QStringLiteral(" (help/") + name + QLatin1Char(')')) +
                    QStringLiteral(" !!!"));
        }
    });
    // Covers launchers that fail after the call above has returned. It captures nothing from the
    // window, since the platform layer keeps it independently of any widget.
    platform::setOpenFailedListener([](const QString &target) {
        ShowMsg(Txt(msgtext::DesktopCouldNotOpen).arg(target) + QStringLiteral(" !!!"));
    });
    cmdAbout = menuHelp->addAction(QStringLiteral("About"));
    connect(cmdAbout, &QAction::triggered, this, [this] {
        if (auto *about = Forms::get<AboutBox>("AboutBox"))
            showModal(about);
        ShowMsg(Txt(windowtext::Help));
    });
}

// Creates one label for each key and registers it in StatusPanels, where the handlers in
// bindLinkHost look it up. It must therefore run before any text or picture is sent to the bar.
void MainWindow::buildStatusBar() {
    QStatusBar *bar = statusBar();
    bar->setSizeGripEnabled(false);
    for (int i = 0; i < 7; ++i) {
        auto *panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusPanel_") + QLatin1String(kPanelKeys[i]));
        // The message panel takes what the window has left, so that a narrow
        // window still shows the link state and the pictures beside it.
        if (i == 1)
            panel->setMinimumWidth(kPanelWidths[i] / 4);
        else
            panel->setFixedWidth(kPanelWidths[i]);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        // Messages carry names from the box: never read as markup.
        panel->setTextFormat(Qt::PlainText);
        // From index 3 on the panels are the 20 pixel wide ones that hold pictures, so their
        // content is centred; the three before them hold text and stay left-aligned.
        if (i >= 3)
            panel->setAlignment(Qt::AlignCenter);
        bar->addWidget(panel, i == 1 ? 1 : 0);
        StatusPanels.insert(QLatin1String(kPanelKeys[i]), panel);
    }
    StatusPanels.value("Caption")->setText(QStringLiteral("Command:"));
}

// Connects the widgets with their counterparts in Link. Most connections run from the host to the
// widget; only the filter selection and the current tabs run the other way. It must be called
// once, since a second call would double each connection.
void MainWindow::bindLinkHost() {
    for (int i = 0; i < 2; ++i) {
        follow(Link.cmdTuneIn[i], Inputs[i]->cmdTuneIn);
        follow(Link.cmdAddService[i], Inputs[i]->cmdAddService);
        follow(Link.cmdTuneOut[i], Outputs[i]->cmdTuneOut);
        follow(Link.cmdRemoveService[i], Outputs[i]->cmdRemoveService);
        follow(Link.cmdRemoveAllService[i], Outputs[i]->cmdRemoveAllService);
        Inputs[i]->TreeViewInput->setModelTree(&Link.TreeViewInput[i]);
        Outputs[i]->TreeViewOutput->setModelTree(&Link.TreeViewOutput[i]);
        // The engine reads the filters' selection; the window keeps it current.
        for (QComboBox *combo : {Inputs[i]->cmbServiceCA, Inputs[i]->cmbServiceType}) {
            // The handler refers to the control inside Link, which is a member of the window, and
            // not to a loop variable, so it stays valid after this loop has ended.
            HostControl &c = combo == Inputs[i]->cmbServiceCA ? Link.cmbServiceCA[i] : Link.cmbServiceType[i];
            // currentIndexChanged also reports changes made by the program. While RefreshLanguage
            // refills a filter, the host value therefore goes to -1 when the list is cleared and
            // back to 0 with the new entries.
            connect(combo, &QComboBox::currentIndexChanged, this, [&c](int index) { c.SetValue(index); });
            // Choosing an entry asks the box for the list again, filtered.
            connect(combo, &QComboBox::activated, this, [i] {
                // Without a usable link no request is raised, but the chosen index has already
                // been stored in the host. The tree is marked stale together with the request, for
                // this input alone.
                if (LinkUsableForPolling()) {
                    Engine().InputTreeStale[i] = true;
                    Engine().RequestGetListTuner[i] = true;
                }
            });
        }
        // The widgets start from the host's state and follow it.
        LedBar *download = Inputs[i]->ledDownload;
        download->setPosition(Link.ledDownload[i].Value());
        connect(&Link.ledDownload[i], &HostControl::valueChanged, download,
                [download](int v) { download->setPosition(v); });
        RoundLamp *cam = Inputs[i]->ledCamMonitor;
        Link.ledCamMonitor[i].SetVisible(false);
        connect(&Link.ledCamMonitor[i], &HostControl::visibleChanged, cam,
                [cam](bool on) { cam->setVisible(on); });
        QLabel *camLabel = Inputs[i]->lblCamMonitor;
        Link.lblCamMonitor[i].SetVisible(false);
        connect(&Link.lblCamMonitor[i], &HostControl::visibleChanged, camLabel,
                [camLabel](bool on) { camLabel->setVisible(on); });
    }
    // currentChanged is used here and not tabBarClicked, so that the host also learns of a page
    // changed through the coupling of the two tab controls.
    connect(TableInput, &QTabWidget::currentChanged, this,
            [this](int index) { Link.TableInput.SetValue(index); });
    connect(TableOutput, &QTabWidget::currentChanged, this,
            [this](int index) { Link.TableOutput.SetValue(index); });
    follow(Link.cmdNIT, cmdNIT);
    follow(Link.menuLcnTable, menuLcnTable);
    follow(Link.menuFreeChannel, menuFreeChannel);
    follow(Link.cmdLoad, cmdLoad);
    follow(Link.cmdSave, cmdSave);
    follow(Link.cmdReport, cmdReport);
    connect(&Link.cmdFocus, &HostControl::focusRequested, cmdFocus, [this] { cmdFocus->setFocus(); });
    connect(&Link.StatusBar, &StatusBarModel::textChanged, this,
            [this](const QString &key, const QString &text) {
                // An unknown key gives a null pointer and the text is ignored. A new message also
                // takes away the tooltip of the rights hint, except when the message is that hint
                // itself.
                if (QLabel *p = StatusPanels.value(key)) {
                    p->setText(text);
                    // The rights advice belongs to the rights hint only.
                    if (key == QLatin1String("Msg") && text != m_rightsHint)
                        p->setToolTip(QString());
                }
            });
    // The picture is made for the pixel ratio of the screen the window is on at this moment, so it
    // stays sharp on a scaled display.
    connect(&Link.StatusBar, &StatusBarModel::pictureChanged, this, [this](const QString &key, int picture) {
        if (QLabel *p = StatusPanels.value(key))
            p->setPixmap(IconList::pixmap(picture, devicePixelRatioF()));
    });
    connect(&Link.StatusBar, &StatusBarModel::statusChanged, this, [this](LinkStatus status) {
        if (QLabel *p = StatusPanels.value(QStringLiteral("Status")))
            p->setPixmap(IconList::pixmap(LinkStatusPicture(status), devicePixelRatioF()));
    });
    // The value labels the engine blanks when it forgets the box.
    for (const QString &name : LinkHost::ValueLabelNames())
        if (auto *label = findChild<QLabel *>(name)) {
            // The names in the host's list must equal the object names of the panels' labels. A
            // name without a label is passed over, so a renamed label would simply no longer be
            // blanked.
            HostControl &c = Link.Label(name);
            connect(&c, &HostControl::captionChanged, label,
                    [label](const QString &t) { label->setText(t); });
        }
}

// Runs the dialog until it is closed and then treats the return as an activation, because
// settings, ticks and language may have changed meanwhile. As Activate ends in RefreshLanguage,
// each dialog shown this way also resets the service filters. The dialog is not deleted here.
int MainWindow::showModal(QDialog *dialog) {
    const int result = dialog->exec();
    Activate();
    return result;
}

void MainWindow::showEvent(QShowEvent *e) {
    QMainWindow::showEvent(e);
    // A spontaneous event comes from the window system, for example on restoring from the task
    // bar. The fit is made once only, so that showing the window again does not move it from where
    // the user put it.
    if (!m_fitted && !e->spontaneous()) {
        m_fitted = true;
        // The desktop's frame is known once the window is on the screen: until
        // then a title bar is assumed, afterwards the real frame decides.
        const bool framed = QGuiApplication::platformName() != QLatin1String("offscreen") &&
                            QGuiApplication::platformName() != QLatin1String("minimal");
        const QMargins known = windowHandle() ? windowHandle()->frameMargins() : QMargins();
        const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight) + 8;
        // Real margins are used when known, and empty ones where the platform draws no frame.
        // Otherwise they are assumed: a title bar of 24 pixels gives 24 + 8 = 32 at the top and 1
        // on the other sides.
        fitToScreen(!known.isNull() || !framed ? known : QMargins(1, title, 1, 1));
        // The second fit waits 300 milliseconds for the desktop to report its frame. The window is
        // the timer's context, so the call is dropped if the window is destroyed first, and the
        // handle is tested again because it may be gone by then.
        if (framed)
            QTimer::singleShot(300, this, [this] {
                if (windowHandle())
                    fitToScreen(windowHandle()->frameMargins());
            });
    }
    // Becoming visible is an activation; switching between applications is not.
    if (!e->spontaneous())
        Activate();
}

// Closing by the title bar takes the same way out as the Exit action, so the configuration is
// saved in both cases.
void MainWindow::closeEvent(QCloseEvent *e) {
    e->accept();
    SaveConfigAndExit();
}

// Brings the window in line with the stored settings. It runs often, after each showModal as well,
// so whatever may happen only once belongs in the block guarded by ActivatedOnce.
void MainWindow::Activate() {
    ++m_activations;
    if (!ActivatedOnce) {
        for (int n = 1; n <= 16; ++n) {
            cmdCOM[n]->setText(QStringLiteral("COM%1").arg(n));
            // Only ports found by a scan are offered, so PortFound must be filled before the
            // window is first shown. The result for COMn is at n - 1.
            cmdCOM[n]->setEnabled(Records().Comm.PortFound[n - 1]);
            cmdCOM[n]->setVisible(Records().Comm.PortFound[n - 1]);
        }
        // With a TCP link selected no serial port is touched. Otherwise the stored port is chosen,
        // which ticks its item and opens it; a stored 0 means no port.
        if (App().LinkKind != LinkKindCode::Tcp)
            ChooseComPort(Records().Comm.ComPort);
        // Comes after the choice of the port, because choosing "None" writes a message that would
        // cover the hint.
        ShowSerialRightsHint();
        ActivatedOnce = true;
    }
    // Setting the ticks does not send triggered, so the settings read here are not written back
    // and no refresh is started by the Advanced item.
    cmdLanguageSelect->setChecked(App().ShowLanguageWizard != 0);
    cmdSplash->setChecked(App().ShowSplash != 0);
    cmdAdvanced->setChecked(App().AdvancedMode != 0);
    StartStatusView();
    StartCiMenu();
    // A language code that is not in the table leaves the ticks as they are.
    for (int i = 0; i < 5; ++i)
        if (App().LanguageCode == QLatin1String(kLanguageCodes[i]))
            for (int k = 0; k < 5; ++k)
                cmdLanguage[k]->setChecked(k == i);
    RefreshLanguage();
}

// Sets the translated texts and adapts both tab controls to the kind of device. It may be called
// again at any time, but is more than a change of captions: it returns the filters to their first
// entry and, over a usable link, has the service lists fetched again.
void MainWindow::RefreshLanguage() {
    namespace wt = windowtext;
    // Any second input kind other than "NONE" counts as a second input, an empty one included, so
    // the B page is shown until the device is known to have no such input.
    const bool twin = Records().Device.InputKind[1] != QLatin1String("NONE");
    const bool remux = Records().Device.DeviceMode == QLatin1String("REMULTIPLEXER");
    const float firmware = VersionNumber(Records().Device.FirmwareVersion);

    // 1. Tabs.
    TableInput->setTabVisible(1, twin);
    TableInput->setTabEnabled(1, twin);
    // A second output page needs two inputs and the remultiplexer mode. With two inputs in another
    // mode, two input pages face a single output page.
    TableOutput->setTabVisible(1, twin && remux);
    TableOutput->setTabEnabled(1, twin && remux);

    // 2. Inputs.
    for (int i = 0; i < 2; ++i) {
        InputPanel *p = Inputs[i];
        const QString kind = Records().Device.InputKind[i];
        QString tab;
        QStringList captions;
        if (isSatellite(kind)) {
            tab = Txt(wt::SatelliteInput);
            // The list must have eight entries, one for each row, since the loop below reads all
            // of them; unused rows are filled with empty texts. The DiSEqC row appears only above
            // firmware 6.15, so 6.10 leaves it empty.
            captions = {Txt(wt::Frequency),
                        Txt(wt::SymbolRate),
                        Txt(wt::Polarization),
                        Txt(wt::Tone22kHz),
                        Txt(wt::Oscillator),
                        firmware > 6.15f ? QStringLiteral("DiSEqC") : QString(),
                        QString(),
                        QString()};
        } else if (isTerrestrial(kind)) {
            tab = Txt(wt::TerrestrialInput);
            // Firmware below 6.0 is shown as DVB-T only. A translation without the text "DVB-T/T2"
            // is not changed by this.
            if (firmware < 6.0f)
                tab.replace(QStringLiteral("DVB-T/T2"), QStringLiteral("DVB-T"));
            captions = {Txt(wt::Frequency), Txt(wt::Band), Txt(wt::Fec),   Txt(wt::Mapping),
                        Txt(wt::Offset),    Txt(wt::Mode), Txt(wt::Guard), Txt(wt::CellId)};
        } else if (isAsi(kind)) {
            tab = Txt(wt::AsiInput);
            captions = {QString(), QString(), QString(), QString(),
                        QString(), QString(), QString(), Txt(wt::Type)};
        }
        // An unknown kind leaves the list empty and skips the block, so tab text and row captions
        // keep their last state. The captions below the block do not depend on the kind and are
        // set in every case.
        if (!captions.isEmpty()) {
            // The letter A is added only when there is a B to tell it from: a single satellite
            // input has no letter, two have A and B.
            if (i == 1)
                tab += QStringLiteral(" B");
            else if (twin)
                tab += QStringLiteral(" A");
            TableInput->setTabText(i, tab);
            for (int k = 0; k < 8; ++k)
                setFittedText(p->lblTunerIndex[k],
                              captions[k].isEmpty() ? QString() : captions[k] + QStringLiteral(" :"));
            // An ASI input shows neither level nor quality and has no tuning button. The button is
            // hidden through its host control, so that host and widget keep the same state.
            const bool bars = !isAsi(kind);
            p->lblLevel->setVisible(bars);
            p->lblQuality->setVisible(bars);
            if (bars) {
                setFittedText(p->lblLevel, Txt(wt::Level) + QStringLiteral(" :"));
                setFittedText(p->lblQuality, Txt(wt::Quality) + QStringLiteral(" :"));
            }
            setFittedText(p->lblDownload_index, Txt(wt::Download) + QStringLiteral(" :"));
            setFittedText(p->lblDownload, Txt(wt::Download));
            Link.cmdTuneIn[i].SetVisible(bars);
            if (bars)
                p->cmdTuneIn->setIcon(IconList::icon(isSatellite(kind) ? kIconSatellite : kIconTelevision));
        }
        setFittedText(p->lblInputBitrateInput_index, Txt(wt::BitrateInput) + QStringLiteral(" :"));
        setFittedText(p->lblLockSat, Txt(wt::Locked));
        setButtonCaption(p->cmdTuneIn, QStringLiteral("Tune In"));
        setButtonCaption(p->cmdAddService, Txt(wt::AddService));
        p->frmServiceFilter->setTitle(Txt(wt::ServiceFilter));
        p->lblNetworkIdInput_index->setText(QStringLiteral("Network Id :"));
        p->lblTransportIdInput_index->setText(QStringLiteral("Transport Id :"));
        // Must follow the captions of this page, because the room left for a value depends on the
        // width of the caption beside it.
        p->arrangeValues();
    }

    // 3. Outputs.
    for (int i = 0; i < 2; ++i) {
        OutputPanel *p = Outputs[i];
        const QString kind = Records().Device.OutputKind[i];
        QString tab;
        // Holds text numbers rather than texts; they are looked up in the loop below. As with the
        // inputs, eight entries are needed for a known kind, with 0 for a row without caption.
        QList<int> texts; // 0: empty caption
        // An output whose kind is still empty is shown as DVB-T, just as an input without a kind
        // is shown as satellite.
        if (kind.isEmpty() || kind == QLatin1String("DVB-T")) {
            tab = Txt(wt::DvbTOutput);
            texts = {wt::Frequency, wt::Band,    wt::Fec,   wt::Mode,
                     wt::CellId,    wt::Mapping, wt::Guard, wt::InDepth};
        } else if (kind == QLatin1String("DVB-C")) {
            tab = Txt(wt::DvbCOutput);
            texts = {wt::Frequency, wt::Mapping, wt::Rolloff, wt::SymbolRate, wt::Band, 0, 0, 0};
        } else if (kind == QLatin1String("DVB-S")) {
            tab = Txt(wt::DvbSOutput);
            texts = {wt::Frequency, wt::Fec, wt::Rolloff, wt::SymbolRate, wt::Band, 0, 0, 0};
        } else if (kind == QLatin1String("DVB-ETH")) {
            tab = Txt(wt::DvbEthOutput);
            texts = {0,
                     wt::MacAddress,
                     wt::SourceIp,
                     wt::DestinationIp,
                     wt::OutputRate,
                     wt::SourcePort,
                     wt::DestinationPort,
                     wt::EthernetMode};
        }
        if (!texts.isEmpty()) {
            // Here A needs the remultiplexer mode as well, the same condition under which the
            // second output page is visible; otherwise the single output has no letter.
            if (i == 1)
                tab += QStringLiteral(" B");
            else if (twin && remux)
                tab += QStringLiteral(" A");
            TableOutput->setTabText(i, tab);
            for (int k = 0; k < 8; ++k)
                setFittedText(p->lblModulatorIndex[k],
                              texts[k] == 0 ? QString() : Txt(texts[k]) + QStringLiteral(" :"));
        }
        setFittedText(p->lblFIFOLevel, Txt(wt::FifoAverage) + QStringLiteral(" :"));
        setFittedText(p->lblFIFOMax, Txt(wt::FifoMax) + QStringLiteral(" :"));
        setFittedText(p->lblInputBitrateRemux_index, Txt(wt::BitrateRemux) + QStringLiteral(" :"));
        setFittedText(p->lblLockChannel, Txt(wt::Locked));
        setFittedText(p->lblOverflowChannel, Txt(wt::Overflow));
        setFittedText(p->lblInputBitrateOutput_index, Txt(wt::BitrateOutput) + QStringLiteral(" :"));
        setButtonCaption(p->cmdTuneOut, QStringLiteral("Tune Out"));
        setButtonCaption(p->cmdRemoveService, Txt(wt::RemoveService));
        setButtonCaption(p->cmdRemoveAllService, Txt(wt::RemoveAllServices));
        p->frmOverflow->setTitle(Txt(wt::OverflowCount));
        p->arrangeValues();
    }

    // 4. Menus.
    menuFile->setTitle(Txt(wt::File));
    cmdLoad->setText(Txt(wt::LoadConfig));
    cmdSave->setText(Txt(wt::SaveConfig));
    cmdInfo->setText(Txt(wt::InfoConfiguration));
    cmdReport->setText(Txt(wt::GenerateReport));
    cmdExit->setText(Txt(wt::Exit));
    menuSerial->setTitle(Txt(wt::Serial));
    menuRemote->setText(Txt(wt::Remote));
    cmdRefresh->setText(Txt(wt::Refresh));
    menuConfig->setTitle(Txt(wt::Config));
    cmdLanguageSelect->setText(Txt(wt::SelectLanguage));
    cmdAdvanced->setText(Txt(wt::Advanced));
    menuPassword->setTitle(Txt(wt::Password));
    cmdLoginPassword->setText(Txt(wt::Login));
    cmdConfigPassword->setText(Txt(wt::PasswordConfig));
    cmdResetPassword->setText(Txt(wt::PasswordReset));
    for (QAction *a : {cmdCamInfo, cmdCamInfoA, cmdCamInfoB})
        a->setText(Txt(wt::Information));
    for (QAction *a : {cmdCamConfig, cmdCamConfigA, cmdCamConfigB})
        a->setText(Txt(wt::Configuration));
    menuLanguage->setTitle(Txt(wt::Language));
    // The order must match kLanguageCodes, because item i stores the code at index i when it is
    // chosen.
    const int names[5] = {wt::English, wt::Italian, wt::French, wt::German, wt::Spanish};
    for (int i = 0; i < 5; ++i)
        cmdLanguage[i]->setText(Txt(names[i]));
    cmdResetSerialPort->setText(Txt(wt::ResetSerialPort));
    cmdHelp->setText(Txt(wt::Help));
    cmdAbout->setText(Txt(wt::About));

    // 5. Ask the box again while the link is usable.
    RaiseLanguageRefreshRequests();

    // 6. Filters back to "All" (choosing the entry asks for the list again).
    for (int i = 0; i < 2; ++i) {
        // Clearing and refilling is the way to change the language of the entries. It loses the
        // user's selection, so the loop after this one settles all filters on the first entry.
        QComboBox *ca = Inputs[i]->cmbServiceCA;
        ca->clear();
        ca->addItems({Txt(wt::All), Txt(wt::FreeToAir), Txt(wt::Scrambled)});
        QComboBox *type = Inputs[i]->cmbServiceType;
        type->clear();
        type->addItems(
            {Txt(wt::All), QStringLiteral("Video"), QStringLiteral("Radio"), QStringLiteral("Data ")});
    }
    // A loop of its own, so that both filters of both inputs are filled before the first request
    // is raised; the engine would otherwise be asked while a filter is still without a valid
    // selection.
    for (int i = 0; i < 2; ++i)
        for (QComboBox *combo : {Inputs[i]->cmbServiceCA, Inputs[i]->cmbServiceType}) {
            // The signal is sent by hand because Qt sends activated only for a user's choice, and
            // setCurrentIndex does nothing when the entry is already current.
            combo->setCurrentIndex(0);
            emit combo->activated(0);
        }

    // 7. Hotel menus.
    menuLcnTable->setText(Txt(wt::AllocationLcn));
    menuFreeChannel->setText(Txt(wt::OutputChannels));

    // The CI menu's submenu titles are texts as well: it follows the change
    // of language as it follows the engine's changes.
    m_ciMenu.changed();
}

// Selects port n, or disconnects when n is 0. Called from the menu, from the first activation,
// after a port reset and when a remote connection did not come about, so it sets the ticks itself
// and does not rely on the click.
void MainWindow::ChooseComPort(int n) {
    Link.SetMousePointer(kPointerDefault);
    for (int k = 0; k <= 16; ++k)
        cmdCOM[k]->setChecked(k == n);
    const bool open = SelectSerialPort(qint16(n));
    if (n == 0)
        ShowMsg(Txt(windowtext::DisconnectedFrom) + QLatin1Char(' ') + App().AppTitle + QLatin1Char('.'));
    // The file actions need a port that is really open: COM3 opened enables them, while COM3
    // failing to open and "None" both disable them.
    const bool fileItems = n != 0 && open;
    Link.cmdLoad.SetEnabled(fileItems);
    Link.cmdSave.SetEnabled(fileItems);
    Link.cmdReport.SetEnabled(fileItems);
    // Only the disabling is done here. After a successful opening the tuning and service buttons
    // keep their state.
    if (!fileItems)
        for (int i = 0; i < 2; ++i) {
            Link.cmdTuneIn[i].SetEnabled(false);
            Link.cmdTuneOut[i].SetEnabled(false);
            Link.cmdAddService[i].SetEnabled(false);
            Link.cmdRemoveService[i].SetEnabled(false);
            Link.cmdRemoveAllService[i].SetEnabled(false);
        }
}

// Leaves the serial link, lets the user log in to a server and then settles on one of three
// results: a box behind the server is chosen, the engine is parked without one, or the former
// serial port is taken up again.
void MainWindow::ConnectRemoteServer() {
    Link.SetMousePointer(kPointerDefault);
    // Remembers the ticked port before the ticks are changed. -1 means that none was ticked and 0
    // that it was "None"; in both cases there is no port to return to.
    int previous = -1;
    for (int k = 0; k <= 16; ++k)
        if (previous < 0 && cmdCOM[k]->isChecked())
            previous = k;
    for (int k = 0; k <= 16; ++k)
        cmdCOM[k]->setChecked(k == 0);
    // The port is closed before the link kind changes and the device state is reset, so that
    // nothing of the old connection is carried over to the new one.
    CloseSerialPort(Link.SerialPort());
    App().LinkKind = LinkKindCode::Tcp;
    ResetDeviceState();
    Link.StatusBar.SetText(QStringLiteral("Serial"), QStringLiteral("NETWORK"));
    MakeEngineIdle();
    // The choice and login of an earlier session are cleared before the dialog opens. If the user
    // cancels it, an old choice cannot be taken for a new one.
    Records().Remote.RemoteDeviceSelected = false;
    Records().Remote.LoginUser.clear();
    Records().Remote.LoginPassword.clear();
    if (auto *dialog = Forms::get<RemoteAccessDialog>("RemoteAccessDialog"))
        showModal(dialog);
    if (!Records().Remote.TcpConnected) {
        ParkEngine();
        ShowMsg(QStringLiteral("Disconnected from : ") + Link.Socket().RemoteHost() + QLatin1Char(':') +
                QString::number(Link.Socket().RemotePort()));
        Link.StatusBar.SetText(QStringLiteral("Serial"), QStringLiteral("NONE"));
    }
    // The box counts as reached only when the socket is still connected and a
    // box behind the server was chosen.
    const bool selected = Records().Remote.TcpConnected && Records().Remote.RemoteDeviceSelected;
    // A connection to the server is not enough: with no box chosen the engine is parked and the
    // file actions stay disabled, although the socket is connected.
    if (selected) {
        Link.StatusBar.SetText(QStringLiteral("Serial"),
                               QStringLiteral("NETWORK - USB[") +
                                   UsbPortLetters.value(Records().Remote.SelectedUsbPort) + QLatin1Char(']'));
        RaiseVersionAndRefreshAll();
    } else {
        ParkEngine();
        Link.StatusBar.SetText(QStringLiteral("Serial"), QStringLiteral("NONE"));
    }
    Link.cmdLoad.SetEnabled(selected);
    Link.cmdSave.SetEnabled(selected);
    Link.cmdReport.SetEnabled(selected);
    // Returns to the serial port only if neither a connection nor a choice was made. A connected
    // server without a chosen box does not bring the port back, and neither does a previous choice
    // of "None".
    if (previous > 0 && !Records().Remote.TcpConnected && !Records().Remote.RemoteDeviceSelected)
        ChooseComPort(previous);
}

// Closes the port before the dialog works on it, then scans again, since a reset may have changed
// which ports exist, and finally chooses the stored port.
void MainWindow::ResetSerialPort() {
    CloseSerialPort(Link.SerialPort());
    if (auto *dialog = Forms::get<ResetSerialPortDialog>("ResetSerialPortDialog")) {
        // Preset to a value that stands for neither success (0) nor failure (-1), so that closing
        // the dialog without a reset shows no message.
        dialog->Result = -2;
        showModal(dialog);
        if (dialog->Result == 0)
            platform::messageBox(platform::MsgIcon::Information,
                                 Txt(windowtext::UsbSerialPortReset) + QString::number(dialog->NewSerialPort),
                                 Txt(windowtext::ResetUsbSerialPort));
        else if (dialog->Result == -1)
            platform::messageBox(platform::MsgIcon::Error, Txt(windowtext::UsbSerialPortNotReset),
                                 Txt(windowtext::ResetUsbSerialPort));
    }
    TimerSerial.start(Records().Comm.TimerInterval);
    // Fills PortFound anew. The loop after it must come second, as it shows and hides the menu
    // items by this result.
    ScanSerialPorts(Link.SerialPort());
    for (int n = 0; n <= 16; ++n) {
        cmdCOM[n]->setChecked(n == 0);
        if (n > 0) {
            cmdCOM[n]->setText(QStringLiteral("COM%1").arg(n));
            cmdCOM[n]->setEnabled(Records().Comm.PortFound[n - 1]);
            cmdCOM[n]->setVisible(Records().Comm.PortFound[n - 1]);
        }
    }
    ChooseComPort(Records().Comm.ComPort);
    // Last, so that the hint stays in the status bar and is not replaced by a message from
    // ChooseComPort.
    ShowSerialRightsHint();
}

// Shows a short text in the status bar and the full advice in the Serial menu and as a tooltip.
// Called after each scan of the ports; an empty device name means there is no problem and takes an
// earlier hint out of the menu.
void MainWindow::ShowSerialRightsHint() {
    const QString device = ScanRightsProblem();
    // Stored before the message is shown, because the text handler in bindLinkHost compares each
    // new message with it to decide whether the tooltip may stay.
    m_rightsHint = device.isEmpty() ? QString() : SerialRightsShortText(device);
    const QString advice = device.isEmpty() ? QString() : SerialRightsAdvice(device);
    cmdSerialRights->setText(advice);
    cmdSerialRights->setVisible(!device.isEmpty());
    // Without a problem the message panel is left alone, so that the last message stays readable.
    if (device.isEmpty())
        return;
    ShowMsg(m_rightsHint);
    if (QLabel *p = StatusPanels.value(QStringLiteral("Msg")))
        p->setToolTip(advice);
}

} // namespace qvx
