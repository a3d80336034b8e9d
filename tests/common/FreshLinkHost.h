// A test's own link state: a new LinkHost (new engine, new device records,
// its own timers and controls), installed for the fixture's lifetime, with
// the link's commands installed in the engine.
#pragma once

#include "FreshLinkHost.h"
#include "link/engine/LinkHost.h"

#include <QPointer>
#include <memory>

namespace qvx::test {

// Installs a fresh LinkHost and forgets the serial link's scan results, so
// that each test starts from the link's start values. On destruction the
// host installed before comes back, unless another host (a main window's)
// was installed over this one meanwhile.
class FreshLinkHost {
public:
    FreshLinkHost();
    ~FreshLinkHost();
    FreshLinkHost(const FreshLinkHost &) = delete;
    FreshLinkHost &operator=(const FreshLinkHost &) = delete;

    LinkHost &host() { return *m_host; }

private:
    QPointer<LinkHost> m_previous;
    std::unique_ptr<LinkHost> m_host;
};

// Ends the fixture's host (if any) and makes a new one: a test's init().
inline void Renew(std::unique_ptr<FreshLinkHost> &fixture) {
    fixture.reset();
    fixture = std::make_unique<FreshLinkHost>();
}

} // namespace qvx::test
