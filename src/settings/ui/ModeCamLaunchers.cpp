#include "settings/ui/ModeCamLaunchers.h"

#include "app/TextTable.h"
#include "app/ui/Forms.h"
#include "link/CamCommands.h"
#include "link/DeviceRecords.h"
#include "link/NitModeCommands.h"
#include "link/ProtocolEngine.h"
#include "mainwin/ui/frmMain.h"
#include "settings/ModeCamValues.h"
#include "settings/ui/frmCamConfig.h"
#include "settings/ui/frmCommonInterface.h"
#include "settings/ui/frmModeChoice.h"
#include "settings/ui/frmWorkingMode.h"

namespace qvx {

namespace {

void showProgress(frmMain &w, int textNumber) {
    w.Link.StatusBar.SetText(QStringLiteral("Msg"), Txt(textNumber) + QStringLiteral(" ..."));
}

bool validSlot(int slot) {
    return slot == kCamSlotA || slot == kCamSlotB;
}

} // namespace

void EditWorkingMode(frmMain &w, frmWorkingMode *dialog) {
    if (!dialog || !Device.ModesRead)
        return;
    dialog->Modulator = Device.ModeModulator;
    dialog->Matrix = Device.ModeMatrix;
    dialog->Twin = Device.TwinInput ? kFlagTrue : 0;
    w.showModal(dialog);
    if (dialog->PressCancel)
        return;
    Device.ModeModulator = dialog->Modulator;
    Device.ModeMatrix = dialog->Matrix;
    RaiseSetMode();
}

void EditTableMode(frmMain &w, frmTableMode *dialog) {
    if (!dialog || !Device.ModesRead)
        return;
    dialog->Table = Device.ModeTable;
    w.showModal(dialog);
    if (dialog->PressCancel)
        return;
    Device.ModeTable = dialog->Table;
    RaiseSetMode();
}

void EditParentalMode(frmMain &w, frmParentalMode *dialog) {
    if (!dialog || !Device.ModesRead)
        return;
    dialog->Parental = Device.ModeParental;
    w.showModal(dialog);
    if (dialog->PressCancel)
        return;
    Device.ModeParental = dialog->Parental;
    RaiseSetMode();
}

void ShowCamInfo(frmMain &w, frmCommonInterface *dialog, int slot) {
    if (!dialog || !validSlot(slot))
        return;
    dialog->Index = qint16(slot);
    w.showModal(dialog);
    showProgress(w, kTextCommonInterfaceInfo);
}

void EditCamConfig(frmMain &w, frmCamConfig *dialog, int slot) {
    if (!dialog || !validSlot(slot))
        return;
    CamModule &cam = Device.Cams[std::size_t(slot)];
    dialog->Mode = cam.Mode;
    dialog->Monitor = cam.Monitor;
    dialog->TimeoutTimer = cam.TimeoutTimer;
    dialog->PollingTimer = cam.PollingTimer;
    dialog->PmtToCaPmtDelay = cam.PmtToCaPmtDelay;
    dialog->CaPmtToCaPmtDelay = cam.CaPmtToCaPmtDelay;
    w.showModal(dialog);
    if (!dialog->PressCancel) {
        cam.Mode = dialog->Mode;
        cam.Monitor = dialog->Monitor;
        cam.TimeoutTimer = dialog->TimeoutTimer;
        cam.PollingTimer = dialog->PollingTimer;
        cam.PmtToCaPmtDelay = dialog->PmtToCaPmtDelay;
        cam.CaPmtToCaPmtDelay = dialog->CaPmtToCaPmtDelay;
        RaiseSetCamWorkingMode(slot);
    }
    showProgress(w, kTextCamConfigTitle);
}

void ConnectModeAndCamDialogs(frmMain &w) {
    frmMain *win = &w;
    QObject::connect(w.cmdWorkingMode, &QAction::triggered, win,
                     [win] { EditWorkingMode(*win, Forms::get<frmWorkingMode>("frmWorkingMode")); });
    QObject::connect(w.cmdTableMode, &QAction::triggered, win,
                     [win] { EditTableMode(*win, Forms::get<frmTableMode>("frmTableMode")); });
    QObject::connect(w.cmdParentalMode, &QAction::triggered, win,
                     [win] { EditParentalMode(*win, Forms::get<frmParentalMode>("frmParentalMode")); });
    const struct {
        QAction *action;
        int slot;
    } infos[] = {{w.cmdCamInfo, kCamSlotA}, {w.cmdCamInfoA, kCamSlotA}, {w.cmdCamInfoB, kCamSlotB}},
      configs[] = {{w.cmdCamConfig, kCamSlotA}, {w.cmdCamConfigA, kCamSlotA}, {w.cmdCamConfigB, kCamSlotB}};
    for (const auto &i : infos)
        QObject::connect(i.action, &QAction::triggered, win, [win, slot = i.slot] {
            ShowCamInfo(*win, Forms::get<frmCommonInterface>("frmCommonInterface"), slot);
        });
    for (const auto &c : configs)
        QObject::connect(c.action, &QAction::triggered, win, [win, slot = c.slot] {
            EditCamConfig(*win, Forms::get<frmCamConfig>("frmCamConfig"), slot);
        });
}

} // namespace qvx
