// The stopwatch around the real serial control; see TimedSerialControl.h.
#include "TimedSerialControl.h"

namespace qvx::bench {

TimedSerialControl::TimedSerialControl(QObject *parent) : SerialControl(parent) {
    // The time of the receive event is when the bytes became readable to the program; the engine's
    // receiver calls Input from inside this emission.
    connect(&m_inner, &SerialControl::OnComm, this, [this] {
        m_eventAt = Clock::now();
        m_inEvent = true;
        emit OnComm();
        m_inEvent = false;
    });
    connect(&m_inner, &SerialControl::PortLost, this, &SerialControl::PortLost);
}

void TimedSerialControl::SetPortOpen(bool open) {
    m_inner.SetPortOpen(open);
    m_lastByte = 0;
    m_replyEndValid = false;
}

void TimedSerialControl::Output(const QByteArray &bytes) {
    m_inner.Output(bytes);
    const Clock::time_point now = Clock::now();
    if (onLineOut)
        onLineOut(bytes, now, m_replyEndValid, m_replyEndAt);
    m_replyEndValid = false;
    m_lastSentAt = now;
}

QByteArray TimedSerialControl::Input() {
    QByteArray bytes = m_inner.Input();
    if (bytes.isEmpty())
        return bytes;
    const qsizetype n = bytes.size();
    const bool complete = bytes.at(n - 1) == '\n' && (n >= 2 ? bytes.at(n - 2) == '\r' : m_lastByte == '\r');
    m_lastByte = bytes.at(n - 1);
    if (complete) {
        m_replyEndAt = m_inEvent ? m_eventAt : Clock::now();
        m_replyEndValid = true;
        if (onReplyIn)
            onReplyIn(m_lastSentAt, m_replyEndAt);
    }
    return bytes;
}

} // namespace qvx::bench
