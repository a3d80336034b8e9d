// The program's side of the serial link for the pseudo-terminal tests.
#include "SerialLinkHome.h"

#include "app/Globals.h"
#include "app/Installation.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/ProtocolEngine.h"
#include "link/engine/StatusPolling.h"
#include "link/remote/LinkCommands.h"
#include "link/transport/SerialLink.h"

#include <QDir>
#include <QFile>

namespace qvx::test {

// The initializer saves the old config folder before the body points it into m_home. The new host
// is installed before Records() and Engine() are written, so the timings and states set below land
// in that host. The tick is not started here; runEngine() does that.
SerialLinkHome::SerialLinkHome(int replyTimeoutMs) : m_savedConfig(App().ConfigFolder) {
    App().ConfigFolder = m_home.path() + QStringLiteral("/cfg/");
    QDir().mkpath(App().ConfigFolder);
    InstallationSettings s;
    s.MakerIdentity1 = QStringLiteral("HALVORN");
    setInstallation(s);
    App().DecimalSeparator = QStringLiteral(".");
    ResetSerialLink();
    m_host = std::make_unique<LinkHost>();
    InstallLinkHost(m_host.get());
    InstallLinkCommands();
    App().LinkKind = LinkKindCode::Serial;
    Records().Comm.TimerInterval = 5;
    Records().Comm.ReplyTimeout = replyTimeoutMs;
    Records().Comm.StatusIcon = LinkStatus::Error;
    Engine().StatusPollingHeld = true;
    Records().Comm.CommandState = state::Parked;
}

SerialLinkHome::~SerialLinkHome() {
    // The timers stop first, so no tick starts while the host is taken down. m_home is the first
    // member and so is destroyed last, after this body: its folder outlives the host.
    m_host->TimerSerial().stop();
    m_host->TimerReset().stop();
    m_host.reset();
    App().ConfigFolder = m_savedConfig;
}

void SerialLinkHome::writeComPorts(int boxCom, const QString &boxPath) {
    QByteArray ini = "[ports]\n";
    // With boxCom 3 and no boxPath this writes fifteen lines, COM1 as absent1 under the home
    // folder and so on, and none for COM3.
    for (int n = 1; n <= 16; ++n) {
        if (n != boxCom)
            ini += "COM" + QByteArray::number(n) + "=" + QFile::encodeName(m_home.path()) + "/absent" +
                   QByteArray::number(n) + "\n";
        else if (!boxPath.isEmpty())
            ini += "COM" + QByteArray::number(n) + "=" + QFile::encodeName(boxPath) + "\n";
    }
    writeFile(ComPortsIniPath(), ini);
}

void SerialLinkHome::runEngine() {
    // The interval is read here, so a test may change Comm.TimerInterval (5 from the constructor)
    // up to this call.
    m_host->TimerSerial().setInterval(Records().Comm.TimerInterval);
    m_host->TimerSerial().start();
}

void PrepareWindowHome(const TempHome &home, int replyTimeoutMs) {
    // Replaces the whole AppState, so it has to come before the assignments to App() below, which
    // would be lost otherwise.
    FreshApp();
    App().LanguageCode = QStringLiteral("eng");
    App().AppTitle = QStringLiteral("QVX Vozevorizeve");
    InstallationSettings s;
    s.MakerIdentity1 = QStringLiteral("HALVORN");
    setInstallation(s);
    App().DataFolder = home.dataFolder();
    App().ConfigFolder = App().DataFolder + QStringLiteral("config/");
    QDir().mkpath(App().ConfigFolder);
    Records().Comm.TimerInterval = 5;
    Records().Comm.ReplyTimeout = replyTimeoutMs;
    Records().Device.HardwareVersion = Records().Device.FirmwareVersion = QStringLiteral("0.00");
}

} // namespace qvx::test
