// The real serial control with a stopwatch on its boundary: it passes every call to a QtSerialControl and
// notes when a complete reply became readable and when each command line was written, so the bench can
// tell how long the engine takes from a reply's last byte to its next line without touching the engine.
// It allocates nothing of its own per line, so it does not disturb the allocation counts.
#pragma once

#include "link/transport/QtLinkControls.h"

#include <QByteArray>
#include <chrono>
#include <functional>

namespace qvx::bench {

using Clock = std::chrono::steady_clock;

class TimedSerialControl : public SerialControl {
    Q_OBJECT
public:
    explicit TimedSerialControl(QObject *parent = nullptr);

    int CommPort() const override { return m_inner.CommPort(); }
    void SetCommPort(int port) override { m_inner.SetCommPort(port); }
    SerialSettings Settings() const override { return m_inner.Settings(); }
    void SetSettings(const SerialSettings &settings) override { m_inner.SetSettings(settings); }
    int RThreshold() const override { return m_inner.RThreshold(); }
    void SetRThreshold(int threshold) override { m_inner.SetRThreshold(threshold); }
    int InputLen() const override { return m_inner.InputLen(); }
    void SetInputLen(int length) override { m_inner.SetInputLen(length); }
    bool PortOpen() const override { return m_inner.PortOpen(); }
    void SetPortOpen(bool open) override;
    void Output(const QByteArray &bytes) override;
    QByteArray Input() override;
    int InBufferCount() const override { return m_inner.InBufferCount(); }

    // A line was written (`line` is the engine's own buffer, CR LF included). `replyEndValid` tells whether
    // a complete reply came in since the previous line; `replyEndAt` is when it became readable.
    std::function<void(const QByteArray &line, Clock::time_point writtenAt, bool replyEndValid,
                       Clock::time_point replyEndAt)>
        onLineOut;
    // A reply became complete (the received text ended with CR LF) at `completeAt`; `sentAt` is when the
    // line before it was written.
    std::function<void(Clock::time_point sentAt, Clock::time_point completeAt)> onReplyIn;

private:
    QtSerialControl m_inner;
    bool m_inEvent = false;
    Clock::time_point m_eventAt;
    char m_lastByte = 0; // the last byte received, to see a CR LF split over two reads
    Clock::time_point m_lastSentAt;
    bool m_replyEndValid = false;
    Clock::time_point m_replyEndAt;
};

} // namespace qvx::bench
