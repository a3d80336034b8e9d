#include "link/engine/ChangesFollower.h"

#include "link/engine/LinkHost.h"

namespace qvx {

ChangesFollower::ChangesFollower(QTimer &period, std::function<void()> redraw, QObject *parent)
    : QObject(parent), m_period(period), m_redraw(std::move(redraw)) {
    m_period.setSingleShot(true);
    connect(&m_period, &QTimer::timeout, this, &ChangesFollower::periodEnded);
}

void ChangesFollower::start() {
    if (m_following)
        return;
    m_following = true;
    m_owed = true;
    // Queued: the view is redrawn after the engine's step, never inside it.
    m_changes =
        connect(&Host(), &LinkHost::changesRaised, this, &ChangesFollower::changed, Qt::QueuedConnection);
    m_period.start();
}

void ChangesFollower::stop() {
    m_following = false;
    m_owed = false;
    disconnect(m_changes);
    m_period.stop();
}

void ChangesFollower::changed() {
    if (!m_following)
        return;
    if (m_period.isActive()) {
        m_owed = true;
        return;
    }
    m_redraw();
    // The redraw may have ended the following (a view that hid itself).
    if (m_following)
        m_period.start();
}

void ChangesFollower::periodEnded() {
    if (!m_following || !m_owed)
        return;
    m_owed = false;
    m_redraw();
    // The redraw may have ended the following (a view that hid itself).
    if (m_following)
        m_period.start();
}

} // namespace qvx
