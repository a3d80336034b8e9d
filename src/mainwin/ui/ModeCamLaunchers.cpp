/*
 * Runs the mode and CAM dialogs behind the window's menu actions and moves values between them and
 * the shared device record. An editor fills its dialog from the record, shows it modally, and on
 * acceptance stores the result before raising the command that sends it. The mode editors start
 * only once the box's modes have been read, and check after closing that the record still belongs
 * to the same box. The CAM launchers work per slot and end with a text in the "Msg" panel.
 */
#include "mainwin/ui/ModeCamLaunchers.h"

#include "app/TextTable.h"
#include "app/ui/Forms.h"
#include "link/commands/CamCommands.h"
#include "link/commands/NitModeCommands.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/ProtocolEngine.h"
#include "mainwin/ui/MainWindow.h"
#include "platform/Desktop.h"
#include "settings/ModeCamValues.h"
#include "settings/ui/CamInfoWindow.h"
#include "settings/ui/CamSettingsDialog.h"
#include "settings/ui/ModeChoiceDialog.h"
#include "settings/ui/WorkingModeDialog.h"

namespace qvx {

namespace {

void showProgress(MainWindow &w, int textNumber) {
    w.Link.StatusBar.SetText(QStringLiteral("Msg"), Txt(textNumber) + QStringLiteral(" ..."));
}

// Runs before the slot is used as an index into Cams; with another value the launchers return
// before showing a dialog.
bool validSlot(int slot) {
    return slot == kCamSlotA || slot == kCamSlotB;
}

// A mode dialog's result goes out with the box's other modes; while it was
// open the link may have been reset (the modes zeroed and not read again) or
// another box may have answered. Then nothing is sent, and the user is told.
bool modesStillTheBoxs(const QString &serialAtOpen, const QWidget *dialog) {
    // Both tests are needed: after a reset and a new read ModesRead is true again, and then only
    // the serial number tells another box apart.
    if (Records().Device.ModesRead && Records().Device.DeviceSerial == serialAtOpen)
        return true;
    platform::messageBox(platform::MsgIcon::Warning, Txt(kTextModesNotSent), dialog->windowTitle());
    return false;
}

} // namespace

void EditWorkingMode(MainWindow &w, WorkingModeDialog *dialog) {
    if (!dialog || !Records().Device.ModesRead)
        return;
    // Taken as a copy before the dialog opens, because the record can change while it is shown.
    const QString serial = Records().Device.DeviceSerial;
    dialog->Modulator = Records().Device.ModeModulator;
    dialog->Matrix = Records().Device.ModeMatrix;
    // Twin is only handed in; unlike Modulator and Matrix it is not copied back afterwards.
    dialog->Twin = Records().Device.TwinInput ? kFlagTrue : 0;
    w.showModal(dialog);
    // Cancel is tested first, so a cancelled dialog brings no warning about modes not sent.
    if (dialog->PressCancel || !modesStillTheBoxs(serial, dialog))
        return;
    // The record must be updated before RaiseSetMode, which takes no arguments and so gets no
    // values from here.
    Records().Device.ModeModulator = dialog->Modulator;
    Records().Device.ModeMatrix = dialog->Matrix;
    RaiseSetMode();
}

void EditTableMode(MainWindow &w, TableModeDialog *dialog) {
    if (!dialog || !Records().Device.ModesRead)
        return;
    const QString serial = Records().Device.DeviceSerial;
    dialog->Table = Records().Device.ModeTable;
    w.showModal(dialog);
    if (dialog->PressCancel || !modesStillTheBoxs(serial, dialog))
        return;
    Records().Device.ModeTable = dialog->Table;
    RaiseSetMode();
}

void EditParentalMode(MainWindow &w, ParentalModeDialog *dialog) {
    if (!dialog || !Records().Device.ModesRead)
        return;
    const QString serial = Records().Device.DeviceSerial;
    dialog->Parental = Records().Device.ModeParental;
    w.showModal(dialog);
    if (dialog->PressCancel || !modesStillTheBoxs(serial, dialog))
        return;
    Records().Device.ModeParental = dialog->Parental;
    RaiseSetMode();
}

void ShowCamInfo(MainWindow &w, CamInfoWindow *dialog, int slot) {
    if (!dialog || !validSlot(slot))
        return;
    dialog->Index = qint16(slot);
    w.showModal(dialog);
    showProgress(w, kTextCommonInterfaceInfo);
}

void EditCamConfig(MainWindow &w, CamSettingsDialog *dialog, int slot) {
    if (!dialog || !validSlot(slot))
        return;
    // A reference, so the accepted values below land in the device record itself.
    CamModule &cam = Records().Device.Cams[std::size_t(slot)];
    dialog->Mode = cam.Mode;
    dialog->Monitor = cam.Monitor;
    dialog->TimeoutTimer = cam.TimeoutTimer;
    dialog->PollingTimer = cam.PollingTimer;
    dialog->PmtToCaPmtDelay = cam.PmtToCaPmtDelay;
    dialog->CaPmtToCaPmtDelay = cam.CaPmtToCaPmtDelay;
    w.showModal(dialog);
    // On cancel the record keeps its values and no command is raised.
    if (!dialog->PressCancel) {
        cam.Mode = dialog->Mode;
        cam.Monitor = dialog->Monitor;
        cam.TimeoutTimer = dialog->TimeoutTimer;
        cam.PollingTimer = dialog->PollingTimer;
        cam.PmtToCaPmtDelay = dialog->PmtToCaPmtDelay;
        cam.CaPmtToCaPmtDelay = dialog->CaPmtToCaPmtDelay;
        RaiseSetCamWorkingMode(slot);
    }
    // Reached after cancel as well as after acceptance.
    showProgress(w, kTextCamConfigTitle);
}

// Call once, after the menu actions exist: a second call would connect each action again, and one
// click would then run its launcher twice. The window is the connections' context, so they end
// with it and the captured pointer is not used afterwards.
void ConnectModeAndCamDialogs(MainWindow &w) {
    MainWindow *win = &w;
    QObject::connect(w.cmdWorkingMode, &QAction::triggered, win,
                     [win] { EditWorkingMode(*win, Forms::get<WorkingModeDialog>("WorkingModeDialog")); });
    QObject::connect(w.cmdTableMode, &QAction::triggered, win,
                     [win] { EditTableMode(*win, Forms::get<TableModeDialog>("TableModeDialog")); });
    QObject::connect(w.cmdParentalMode, &QAction::triggered, win,
                     [win] { EditParentalMode(*win, Forms::get<ParentalModeDialog>("ParentalModeDialog")); });
    // The plain action and the A action share slot A: cmdCamInfo and cmdCamInfoA both open
    // kCamSlotA, cmdCamInfoB opens kCamSlotB.
    const struct {
        QAction *action;
        int slot;
    } infos[] = {{w.cmdCamInfo, kCamSlotA}, {w.cmdCamInfoA, kCamSlotA}, {w.cmdCamInfoB, kCamSlotB}},
      configs[] = {{w.cmdCamConfig, kCamSlotA}, {w.cmdCamConfigA, kCamSlotA}, {w.cmdCamConfigB, kCamSlotB}};
    // The lambda copies the slot, since this local table is gone by the time an action is
    // triggered.
    for (const auto &i : infos)
        QObject::connect(i.action, &QAction::triggered, win, [win, slot = i.slot] {
            ShowCamInfo(*win, Forms::get<CamInfoWindow>("CamInfoWindow"), slot);
        });
    for (const auto &c : configs)
        QObject::connect(c.action, &QAction::triggered, win, [win, slot = c.slot] {
            EditCamConfig(*win, Forms::get<CamSettingsDialog>("CamSettingsDialog"), slot);
        });
}

} // namespace qvx
