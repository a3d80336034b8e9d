// The program's set of windows: every window, created hidden once at start-up
// in a fixed order (the main window last), destroyed at exit in another.
#include "main/ProgramWindows.h"

#include "app/ui/AboutBox.h"
#include "app/ui/Forms.h"
#include "app/ui/LanguageWizard.h"
#include "configfile/ui/ConfigFileForms.h"
#include "link/remote/ui/RemoteAccessDialog.h"
#include "link/transport/ui/ResetSerialPortDialog.h"
#include "mainwin/ui/MainWindow.h"
#include "settings/ui/SettingsForms.h"
#include "tuning/ui/TuningForms.h"

namespace qvx {

namespace {

template <typename T> std::function<QWidget *()> make() {
    return [] { return new T; };
}

QList<Forms::Form> creationOrder() {
    return {
        {QStringLiteral("RemoteAccessDialog"), make<RemoteAccessDialog>()},
        {QStringLiteral("SignInDialog"), make<SignInDialog>()},
        {QStringLiteral("SetPasswordDialog"), make<SetPasswordDialog>()},
        {QStringLiteral("RestorePasswordDialog"), make<RestorePasswordDialog>()},
        {QStringLiteral("AboutBox"), make<AboutBox>()},
        {QStringLiteral("WorkingModeDialog"), make<WorkingModeDialog>()},
        {QStringLiteral("TableModeDialog"), make<TableModeDialog>()},
        {QStringLiteral("ParentalModeDialog"), make<ParentalModeDialog>()},
        {QStringLiteral("CamInfoWindow"), make<CamInfoWindow>()},
        {QStringLiteral("CamSettingsDialog"), make<CamSettingsDialog>()},
        {QStringLiteral("SatelliteInputDialog"), make<SatelliteInputDialog>()},
        {QStringLiteral("TerrestrialInputDialog"), make<TerrestrialInputDialog>()},
        {QStringLiteral("DvbtOutputDialog"), make<DvbtOutputDialog>()},
        {QStringLiteral("DvbcOutputDialog"), make<DvbcOutputDialog>()},
        {QStringLiteral("LanguageWizard"), make<LanguageWizard>()},
        {QStringLiteral("NitDialog"), make<NitDialog>()},
        {QStringLiteral("NitGeneratorDialog"), make<NitGeneratorDialog>()},
        {QStringLiteral("FreeChannelDialog"), make<FreeChannelDialog>()},
        {QStringLiteral("ServiceDialog"), make<ServiceDialog>()},
        {QStringLiteral("HotelServiceDialog"), make<HotelServiceDialog>()},
        {QStringLiteral("ConfigInfoView"), make<ConfigInfoView>()},
        {QStringLiteral("ConfigApplyDialog"), make<ConfigApplyDialog>()},
        {QStringLiteral("ResetSerialPortDialog"), make<ResetSerialPortDialog>()},
        {QStringLiteral("IpOutputDialog"), make<IpOutputDialog>()},
        {QStringLiteral("DvbsOutputDialog"), make<DvbsOutputDialog>()},
        {QStringLiteral("LcnTableDialog"), make<LcnTableDialog>()},
        {QStringLiteral("MainWindow"), make<MainWindow>()},
    };
}

QStringList destructionOrder() {
    return {
        QStringLiteral("RemoteAccessDialog"),
        QStringLiteral("SplashWindow"),
        QStringLiteral("RestorePasswordDialog"),
        QStringLiteral("SetPasswordDialog"),
        QStringLiteral("SignInDialog"),
        QStringLiteral("AboutBox"),
        QStringLiteral("WorkingModeDialog"),
        QStringLiteral("TableModeDialog"),
        QStringLiteral("ParentalModeDialog"),
        QStringLiteral("CamSettingsDialog"),
        QStringLiteral("CamInfoWindow"),
        QStringLiteral("SatelliteInputDialog"),
        QStringLiteral("TerrestrialInputDialog"),
        QStringLiteral("DvbtOutputDialog"),
        QStringLiteral("DvbcOutputDialog"),
        QStringLiteral("LanguageWizard"),
        QStringLiteral("ServiceDialog"),
        QStringLiteral("HotelServiceDialog"),
        QStringLiteral("FreeChannelDialog"),
        QStringLiteral("NitGeneratorDialog"),
        QStringLiteral("NitDialog"),
        QStringLiteral("ConfigInfoView"),
        QStringLiteral("ConfigApplyDialog"),
        QStringLiteral("ResetSerialPortDialog"),
        QStringLiteral("IpOutputDialog"),
        QStringLiteral("DvbsOutputDialog"),
        QStringLiteral("LcnTableDialog"),
        QStringLiteral("MainWindow"),
    };
}

} // namespace

void InstallProgramWindows() {
    Forms::setWindows(creationOrder(), destructionOrder());
}

} // namespace qvx
