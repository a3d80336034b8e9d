// A test's own link state, installed for the fixture's lifetime.
#include "FreshLinkHost.h"

#include "link/remote/LinkCommands.h"
#include "link/transport/SerialLink.h"

namespace qvx::test {

FreshLinkHost::FreshLinkHost() : m_previous(InstalledLinkHost()), m_host(std::make_unique<LinkHost>()) {
    m_host->setObjectName(QStringLiteral("testLinkHost"));
    InstallLinkHost(m_host.get());
    InstallLinkCommands();
    ResetSerialLink();
}

FreshLinkHost::~FreshLinkHost() {
    m_host->TimerSerial().stop();
    m_host->TimerReset().stop();
    if (InstalledLinkHost() == m_host.get())
        InstallLinkHost(m_previous.data());
}

} // namespace qvx::test
