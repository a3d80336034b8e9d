// The program's side of the serial link for tests that talk to a box on a
// real pseudo-terminal: a private data folder, a comports.ini that sends
// every COM port but the box's to a missing device, and an installed
// LinkHost with short timings.
#pragma once

#include "TestSupport.h"
#include "link/engine/LinkHost.h"

#include <memory>

namespace qvx::test {

// The engine's test tick (Comm.TimerInterval, in ms) for tests that wait only
// for what the engine and the box do: five times the program's rate, so the
// same exchanges take a fifth of the time. The program itself ticks at 5 ms
// at least.
inline constexpr qint16 kTestTickMs = 1;

class SerialLinkHome {
public:
    // `replyTimeoutMs` becomes Comm.ReplyTimeout; the engine ticks every 5 ms.
    explicit SerialLinkHome(int replyTimeoutMs);
    ~SerialLinkHome();
    SerialLinkHome(const SerialLinkHome &) = delete;
    SerialLinkHome &operator=(const SerialLinkHome &) = delete;

    // Writes comports.ini: every COM port but `boxCom` names a missing path
    // of its own; `boxCom` names `boxPath`, or is left out when that is empty
    // (the stand-in box adds it when it starts).
    void writeComPorts(int boxCom, const QString &boxPath = {});
    // Starts the engine's tick at Comm.TimerInterval.
    void runEngine();
    LinkHost &host() { return *m_host; }
    QString path() const { return m_home.path(); }

private:
    TempHome m_home;
    QString m_savedConfig;
    std::unique_ptr<LinkHost> m_host;
};

// The program's settings for a main window that meets the stand-in box:
// English, "." decimals, the serial link, the stand-in's maker identity, the
// data and config folders inside `home`, 5 ms ticks and `replyTimeoutMs`, a
// box not yet identified. The timings go into the installed host's records
// (a test installs a fresh host first, FreshLinkHost); the window's own host
// goes on with them.
void PrepareWindowHome(const TempHome &home, int replyTimeoutMs);

} // namespace qvx::test
