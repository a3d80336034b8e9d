#include "settings/ui/CamInfoWindow.h"

#include "app/Globals.h"
#include "app/TextTable.h"
#include "app/ui/ElidedText.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/ValueTexts.h"
#include "settings/ui/DialogLayout.h"
#include "settings/ui/ModePictures.h"

#include <QApplication>
#include <QShowEvent>

namespace qvx {

namespace {

inline constexpr int kRefreshInterval = 200;
inline constexpr const char *kWindowTitle = "Common Interface Module";

QLabel *label(QWidget *parent, const char *name, int l, int t, int w, int h, double points,
              bool bold = false) {
    auto *lbl = new QLabel(parent);
    lbl->setObjectName(QLatin1String(name));
    placeTwips(lbl, l, t, w, h);
    setPointSize(lbl, points, bold);
    return lbl;
}

} // namespace

CamInfoWindow::CamInfoWindow(QWidget *parent) : ProgramDialog("CamInfoWindow", parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(twips(7545), twips(8940));
    setWindowTitle(QLatin1String(kWindowTitle));

    // The title takes the longest translation; the module's own name follows it.
    lblTitle = label(this, "lblTitle", 210, 210, 4095, 435, 14.25);
    lblTrueName = label(this, "lblTrueName", 4380, 210, 3060, 435, 14.25);
    imgModule = new QLabel(this);
    imgModule->setObjectName(QStringLiteral("imgModule"));
    placeTwips(imgModule, 210, 735, 3000, 1725);
    imgModule->setScaledContents(true);
    lblSupport = label(this, "lblSupport", 210, 2625, 7230, 225, 9);
    lblTechnicalInformation = label(this, "lblTechnicalInformation", 210, 3045, 7230, 330, 14.25);
    lblPCMCIA = label(this, "lblPCMCIA", 210, 3570, 7230, 330, 11.25, true);
    lblManufacter = label(this, "lblManufacter", 210, 3990, 7230, 225, 9.75);
    lblManufacterID = label(this, "lblManufacterID", 210, 4305, 7230, 225, 9.75);
    lblDeviceID = label(this, "lblDeviceID", 210, 4620, 7230, 225, 9.75);
    lblLinkBufferSize = label(this, "lblLinkBufferSize", 210, 4935, 7230, 225, 9.75);
    lblApplication = label(this, "lblApplication", 210, 5250, 7230, 225, 9.75);
    lblModuleName = label(this, "lblModuleName", 210, 5985, 7230, 330, 11.25, true);
    lblName = label(this, "lblName", 210, 6405, 7335, 330, 9.75);
    lblCASystemID = label(this, "lblCASystemID", 210, 6930, 7230, 330, 11.25, true);
    lblCAID = label(this, "lblCAID", 210, 7350, 7230, 645, 9.75);
    lblCAID->setWordWrap(true);
    lblCAID->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cmdClose = new QPushButton(this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    placeTwips(cmdClose, 5115, 8085, 2295, 690);
    cmdClose->setIcon(ButtonPixmap(ButtonPicture::Close));
    cmdClose->setDefault(true);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::hide);

    // The picture list: the entry for modules not in it. The known modules
    // of other makers are added here with their keys as the modules report
    // them.
    ModulePictures << UnknownCamPicture();
    ModuleList << KnownCamModule{QLatin1String(kUnknownCamKey), QString(), 0};

    TimerRefresh.setInterval(kRefreshInterval);

    // Load.
    lblTrueName->setText(Txt(kTextNone));
    showEmpty();
    ApplyCommonInterfaceTexts();
}

void CamInfoWindow::ApplyCommonInterfaceTexts() {
    lblTitle->setText(Txt(kTextCamModuleTitle) + QStringLiteral(" : "));
    lblTechnicalInformation->setText(Txt(kTextTechnicalInformation) + QStringLiteral(" : "));
    lblPCMCIA->setText(Txt(kTextPcmcia));
    lblModuleName->setText(Txt(kTextModuleName));
    lblCASystemID->setText(Txt(kTextCaSystemIds));
    cmdClose->setText(Txt(kTextClose));
}

void CamInfoWindow::showEmpty() {
    lblTrueName->setText(Txt(kTextNone));
    imgModule->clear();
    imgModule->hide();
    for (QLabel *l : {lblSupport, lblManufacter, lblManufacterID, lblDeviceID, lblLinkBufferSize,
                      lblApplication, lblName, lblCAID}) {
        l->clear();
        l->hide();
    }
    SetElidedName(lblName, QString());
    for (QLabel *l : {lblTechnicalInformation, lblPCMCIA, lblModuleName, lblCASystemID})
        l->hide();
    m_shownEntry = -1;
}

void CamInfoWindow::ShowModuleInfo() {
    // A slot index outside the two slots shows the empty window.
    if (Index < 0 || Index > 1 || !CamModuleShown(Records().Device.Cams[std::size_t(Index)])) {
        showEmpty();
        return;
    }
    const CamModule &cam = Records().Device.Cams[std::size_t(Index)];
    const int found = FindKnownCamModule(ModuleList, CamModuleKey(cam));
    const int entry = found > 0 ? found : FindKnownCamModule(ModuleList, QLatin1String(kUnknownCamKey));
    const int picture = entry >= 0 ? ModuleList[entry].picture : -1;
    if (entry != m_shownEntry)
        imgModule->setPixmap(picture >= 0 && picture < ModulePictures.size() ? ModulePictures[picture]
                                                                             : QPixmap());
    m_shownEntry = entry;
    QString support;
    if (found > 0) {
        lblTrueName->setText(ModuleList[found].displayName);
        support = Txt(kTextCamSupported);
    } else {
        lblTrueName->setText(Txt(kTextUnknown));
        support = Txt(kTextCamNotTested);
    }
    lblSupport->setText(support + QLatin1Char(' ') + App().BrandName + QLatin1Char('.'));

    const QString sep = QStringLiteral(" : ");
    lblManufacter->setText(Txt(kTextManufacturer) + sep + CamHex(cam.Manufacturer));
    lblManufacterID->setText(Txt(kTextManufacturerId) + sep + CamHex(cam.ManufacturerId));
    lblDeviceID->setText(Txt(kTextDeviceId) + sep + CamHex(cam.DeviceId));
    lblLinkBufferSize->setText(Txt(kTextBufferSize) + sep + CamHex(cam.LinkBufferSize));
    lblApplication->setText(Txt(kTextApplication) + sep + CamHex(cam.Application));
    // The module's own name, as the box read it from the CAM.
    SetElidedName(lblName, cam.ModuleName);
    lblCAID->setText(CaSystemIdsText(cam));
    for (QLabel *l :
         {imgModule, lblSupport, lblManufacter, lblManufacterID, lblDeviceID, lblLinkBufferSize,
          lblApplication, lblName, lblCAID, lblTechnicalInformation, lblPCMCIA, lblModuleName, lblCASystemID})
        l->show();
}

void CamInfoWindow::Activate() {
    m_follow.start();
    ApplyCommonInterfaceTexts();
    ShowModuleInfo();
}

void CamInfoWindow::showEvent(QShowEvent *e) {
    ProgramDialog::showEvent(e);
    if (!e->spontaneous())
        Activate();
}

void CamInfoWindow::hideEvent(QHideEvent *e) {
    m_follow.stop();
    ProgramDialog::hideEvent(e);
}

void CamInfoWindow::changeEvent(QEvent *e) {
    ProgramDialog::changeEvent(e);
    // The window follows the records only while it is the active one; back
    // in front, it draws what changed meanwhile one period later.
    if (e->type() == QEvent::ActivationChange && isVisible()) {
        if (isActiveWindow())
            m_follow.start();
        else if (QApplication::activeWindow())
            m_follow.stop();
    }
}

} // namespace qvx
