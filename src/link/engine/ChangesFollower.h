// Redraws a view from the records when the engine raises changes, at most
// once per period, instead of looking at the records on a timer of its own.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <functional>

namespace qvx {

// While following, the first change after a quiet period redraws at once and
// starts the period; the changes that come within the period are drawn once,
// at its end. The period is the view's own timer (its interval), made
// single-shot here, so the view decides how often it may redraw.
class ChangesFollower : public QObject {
    Q_OBJECT
public:
    ChangesFollower(QTimer &period, std::function<void()> redraw, QObject *parent = nullptr);

    // Follows the installed host's changesRaised from now on. The first
    // redraw comes one period later, for what changed while the view was not
    // following; following already is left as it is.
    void start();
    // Stops following; a redraw that was owed is dropped.
    void stop();
    bool following() const { return m_following; }

    // A change the engine does not signal (a selector of the view itself):
    // drawn as a raised change is.
    void changed();

private:
    void periodEnded();

    QTimer &m_period;
    std::function<void()> m_redraw;
    QMetaObject::Connection m_changes;
    bool m_following = false;
    bool m_owed = false;
};

} // namespace qvx
