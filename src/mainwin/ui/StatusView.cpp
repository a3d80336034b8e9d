// The status view: whenever the engine raised changes (at most once per
// 200 ms) the window caption, the panels' values, lamps and bars, the feature
// gates and the status pictures; the CI menu likewise, at most once a second.
#include "app/Globals.h"
#include "app/TextTable.h"
#include "app/Utility.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/InputOutputTexts.h"
#include "link/engine/ProtocolEngine.h"
#include "mainwin/StatusTexts.h"
#include "mainwin/ui/IconIndex.h"
#include "mainwin/ui/IconList.h"
#include "mainwin/ui/MainPanels.h"
#include "mainwin/ui/MainWindow.h"
#include "mainwin/ui/StatusViewPanels.h"
#include "platform/ui/Instruments.h"

namespace qvx {

namespace {

// CI module states of a ready module, as the module-information reply stores them.
constexpr qint32 kModuleReady = 2;
constexpr qint32 kInfoReady = 1;
// Socket state of a connected TCP link.
constexpr int kSocketConnected = 7;

const QString kPanelHotel = QStringLiteral("Hotel");
const QString kPanelParental = QStringLiteral("Parental");
const QString kPanelLock = QStringLiteral("Lock");

void showLabels(std::initializer_list<QLabel *> labels, bool on) {
    for (QLabel *l : labels)
        l->setVisible(on);
}

void outputIdLabelsVisible(MainWindow &w, int i, bool on) {
    OutputPanel *p = w.Outputs[i];
    showLabels({p->lblNetworkIdOutput, p->lblTransportIdOutput, p->lblNetworkIdOutput_index,
                p->lblTransportIdOutput_index},
               on);
}

void inputIdLabelsVisible(MainWindow &w, int i, bool on) {
    InputPanel *p = w.Inputs[i];
    showLabels({p->lblNetworkIdInput, p->lblTransportIdInput, p->lblNetworkIdInput_index,
                p->lblTransportIdInput_index},
               on);
}

void nitMenu(MainWindow &w, bool on) {
    w.Link.cmdNIT.SetEnabled(on);
    w.Link.cmdNIT.SetVisible(on);
}

// The firmware-dependent menus and identifier labels of channel i, with the
// identifier texts written where the visibility allows them.
void channelGates(MainWindow &w, int i) {
    if (Records().Device.HardwareVersion.isEmpty() || Records().Device.FirmwareVersion.isEmpty())
        return;
    const float firmware = FirmwareNumber();
    if (i == 0) {
        const QString &output = Records().Device.OutputKind[0];
        w.cmdWorkingMode->setVisible((firmware >= kFirmwareWorkingMode || Records().Device.TwinInput) &&
                                     output != QLatin1String("DVB-ETH") && output != QLatin1String("DVB-S"));
    }
    if (firmware >= kFirmwareNitGenerator) {
        nitMenu(w, true);
        outputIdLabelsVisible(w, i, true);
        WriteGeneratorIds(w, i);
    } else {
        nitMenu(w, false);
        outputIdLabelsVisible(w, i, false);
    }
    if (App().AdvancedMode == 1) {
        nitMenu(w, true);
        outputIdLabelsVisible(w, i, true);
        inputIdLabelsVisible(w, i, true);
        WriteAdvancedIds(w, i);
    } else {
        inputIdLabelsVisible(w, i, false);
        if (firmware < kFirmwareNitGenerator) {
            nitMenu(w, false);
            outputIdLabelsVisible(w, i, false);
        }
    }
}

void modesSection(MainWindow &w) {
    if (!Engine().ModesChanged)
        return;
    Engine().ModesChanged = false;
    const float firmware = FirmwareNumber();
    if (firmware >= kFirmwareTableMode) {
        w.cmdTableMode->setVisible(true);
        if (Records().Device.HotelMode) {
            w.Link.menuFreeChannel.SetVisible(firmware >= kFirmwareNitGenerator);
            w.Link.StatusBar.SetPicture(kPanelHotel, kIconHotel);
        } else {
            w.Link.menuFreeChannel.SetVisible(false);
            w.Link.StatusBar.SetPicture(kPanelHotel, kIconEmpty);
        }
    } else {
        w.cmdTableMode->setVisible(false);
        w.Link.menuFreeChannel.SetVisible(false);
        w.Link.StatusBar.SetPicture(kPanelHotel, kIconEmpty);
    }
    if (firmware >= kFirmwareParental) {
        w.cmdParentalMode->setVisible(true);
        w.Link.StatusBar.SetPicture(kPanelParental,
                                    Records().Device.ParentalControl ? kIconParental : kIconEmpty);
    } else {
        w.cmdParentalMode->setVisible(false);
        w.Link.StatusBar.SetPicture(kPanelParental, kIconEmpty);
    }
}

// The mode dialogs edit the modes the box reported: their items wait for a
// GETMODE reply of the box identified last.
void modeItems(MainWindow &w) {
    for (QAction *a : {w.cmdWorkingMode, w.cmdTableMode, w.cmdParentalMode})
        a->setEnabled(Records().Device.ModesRead);
}

void camLamp(MainWindow &w, int i, bool shown, bool linkOpen) {
    RoundLamp *lamp = w.Inputs[i]->ledCamMonitor;
    QLabel *label = w.Inputs[i]->lblCamMonitor;
    w.Link.ledCamMonitor[i].SetVisible(shown);
    w.Link.lblCamMonitor[i].SetVisible(shown);
    lamp->setVisible(shown);
    label->setVisible(shown);
    if (shown) {
        lamp->setActive(linkOpen);
        lamp->setActiveColor(Records().Device.Cams[i].Monitor != 0 ? panelcolors::Green : panelcolors::Red);
    } else {
        lamp->setActive(false);
    }
}

void camLamps(MainWindow &w) {
    const bool linkOpen = w.Link.SerialPort().PortOpen() || w.Link.Socket().State() == kSocketConnected;
    const QString &kind = Records().Device.CamKind;
    const bool camA = kind == QLatin1String("CAM") || kind == QLatin1String("CAMTWIN");
    const bool camB = kind == QLatin1String("CAMTWIN");
    camLamp(w, 0, camA, linkOpen);
    camLamp(w, 1, camB, linkOpen);
}

void passwordSection(MainWindow &w) {
    if (!Engine().PasswordChanged)
        return;
    Engine().PasswordChanged = false;
    if (Records().Device.HasPassword) {
        w.menuPassword->menuAction()->setVisible(true);
        const bool free = Records().Device.Access.FreeAccess != 0;
        w.cmdConfigPassword->setEnabled(free);
        w.Link.StatusBar.SetPicture(kPanelLock, free ? kIconEmpty : kIconPadlock);
    } else {
        w.menuPassword->menuAction()->setVisible(false);
        w.Link.StatusBar.SetPicture(kPanelLock, kIconEmpty);
    }
}

void hotelSection(MainWindow &w) {
    if (!Engine().HotelChanged)
        return;
    Engine().HotelChanged = false;
    const bool hotel = Records().Device.HotelMode;
    w.Link.menuLcnTable.SetVisible(hotel);
    const QIcon picture = IconList::icon(hotel ? kIconHotelTuneOut : kIconTelevision);
    for (OutputPanel *p : w.Outputs)
        p->cmdTuneOut->setIcon(picture);
    if (hotel && FirmwareNumber() >= kFirmwareNitGenerator)
        Engine().RequestGetFreeChannel = true;
}

// A CI slot's "supported" answer is forgotten while its module is not ready,
// so that a module that comes back has its CA systems read again.
void moduleRule(int slot) {
    CamModule &cam = Records().Device.Cams[slot];
    if (!(cam.ModuleState == kModuleReady && cam.InfoState == kInfoReady))
        cam.ModuleSupported = false;
}

} // namespace

void MainWindow::RefreshStatusView() {
    setWindowTitle(WindowCaption(Records().Device));
    if (Link.MousePointer() == kPointerHourglass)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();

    RefreshInputPanel(*this, 0);
    RefreshInputPanel(*this, 1);

    RefreshOutputParameters(*this, 0);
    RefreshOutputLive(*this, 0);
    channelGates(*this, 0);

    RefreshOutputParameters(*this, 1);
    modesSection(*this);
    modeItems(*this);
    RefreshOutputLive(*this, 1);
    channelGates(*this, 1);

    camLamps(*this);
    passwordSection(*this);
    hotelSection(*this);
}

void MainWindow::RefreshCiMenu() {
    const QString &kind = Records().Device.CamKind;
    const bool versionKnown = !Records().Device.FirmwareVersion.isEmpty();
    if (kind.isEmpty() || kind == QLatin1String("FREE")) {
        menuCI->menuAction()->setVisible(false);
    } else if (kind == QLatin1String("CAM")) {
        menuCI->menuAction()->setVisible(true);
        menuCI->setTitle(QStringLiteral("CI"));
        if (versionKnown) {
            cmdCamInfo->setVisible(true);
            cmdCamConfig->setVisible(true);
        }
        cmdCiInputA->menuAction()->setVisible(false);
        cmdCiInputB->menuAction()->setVisible(false);
        moduleRule(0);
    } else if (kind == QLatin1String("CAMTWIN")) {
        menuCI->menuAction()->setVisible(true);
        menuCI->setTitle(QStringLiteral("CI"));
        cmdCiInputA->setTitle(Txt(kTextInput) + QStringLiteral(" A"));
        cmdCiInputB->setTitle(Txt(kTextInput) + QStringLiteral(" B"));
        if (versionKnown) {
            cmdCiInputA->menuAction()->setVisible(true);
            cmdCiInputB->menuAction()->setVisible(true);
        }
        cmdCamInfo->setVisible(false);
        cmdCamConfig->setVisible(false);
        moduleRule(0);
        moduleRule(1);
    }
}

} // namespace qvx
