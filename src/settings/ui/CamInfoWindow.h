// The CAM information window: picture, name and support line of the module
// in one common-interface slot, its PCMCIA values, module name and CA system
// ids, redrawn from the slot's record when the engine raises changes (at most
// every 200 ms) while the window is the active one.
#pragma once

#include "app/ui/ProgramDialog.h"
#include "link/engine/ChangesFollower.h"
#include "settings/ModeCamValues.h"

#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

namespace qvx {

class CamInfoWindow : public ProgramDialog {
    Q_OBJECT
public:
    explicit CamInfoWindow(QWidget *parent = nullptr);

    qint16 Index = 0; // slot shown: 0 A, 1 B

    QLabel *lblTitle = nullptr;
    QLabel *lblTrueName = nullptr;
    QLabel *imgModule = nullptr;
    QLabel *lblSupport = nullptr;
    QLabel *lblTechnicalInformation = nullptr;
    QLabel *lblPCMCIA = nullptr;
    QLabel *lblManufacter = nullptr;
    QLabel *lblManufacterID = nullptr;
    QLabel *lblDeviceID = nullptr;
    QLabel *lblLinkBufferSize = nullptr;
    QLabel *lblApplication = nullptr;
    QLabel *lblModuleName = nullptr;
    QLabel *lblName = nullptr;
    QLabel *lblCASystemID = nullptr;
    QLabel *lblCAID = nullptr;
    QPushButton *cmdClose = nullptr;
    // The redraw period: after a redraw, the changes raised within it are
    // drawn once, at its end.
    QTimer TimerRefresh;

    // The picture list: entry 0 is kUnknownCamKey, the known modules follow.
    QList<KnownCamModule> ModuleList;
    QList<QPixmap> ModulePictures; // by KnownCamModule::picture
    // The entry of ModuleList shown now (-1 none).
    int ShownEntry() const { return m_shownEntry; }

    void ApplyCommonInterfaceTexts();
    void ShowModuleInfo();
    void Activate();

protected:
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;
    void changeEvent(QEvent *) override;

private:
    void showEmpty();
    int m_shownEntry = -1;
    ChangesFollower m_follow{TimerRefresh, [this] { ShowModuleInfo(); }};
};

} // namespace qvx
