// Event-driven waits of the tests (see EventWait.h).
#include "EventWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

namespace qvx::test {

namespace {

constexpr int kLookMs = 5;

// One round: blocks in the dispatcher until at least one event came (the
// deadline timer is one), then deletes what was left for deletion, as
// QTest's own waits do.
void runOneRound() {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A timer that wakes the dispatcher at the deadline when nothing else does
// (again, should it fire a moment early).
void armBound(QTimer &bound, const QDeadlineTimer &deadline) {
    bound.setSingleShot(true);
    bound.setTimerType(Qt::PreciseTimer);
    QObject::connect(&bound, &QTimer::timeout, &bound, [&bound, &deadline] {
        if (!deadline.hasExpired())
            bound.start(qMax<qint64>(1, deadline.remainingTime()));
    });
    bound.start(qMax<qint64>(1, deadline.remainingTime()));
}

} // namespace

bool WaitFor(const std::function<bool()> &done, int timeoutMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (done())
        return true;
    const QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    QTimer bound;
    armBound(bound, deadline);
    // What changes outside this process (a file, another process) sends no
    // event: a look every few milliseconds.
    QTimer look;
    look.start(kLookMs);
    while (!deadline.hasExpired()) {
        runOneRound();
        if (done())
            return true;
    }
    return done();
}

void RunEventsFor(int ms, const std::function<void()> &sample) {
    const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
    QTimer bound;
    armBound(bound, deadline);
    while (!deadline.hasExpired()) {
        runOneRound();
        if (sample)
            sample();
    }
}

} // namespace qvx::test
