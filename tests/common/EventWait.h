// Waits of the tests that run on events: the event loop runs until a
// condition holds or a bound passes, and sleeps only inside the event
// dispatcher (no polling with pauses in between, no spinning). Timers of the
// program fire when they are due, so a 1 ms engine tick really ticks every
// millisecond while a test waits.
#pragma once

#include <QTest>

#include <functional>

namespace qvx::test {

// Runs the event loop until `done` holds or `timeoutMs` passes; true when
// `done` holds. `done` is checked after every round of events, and every few
// milliseconds for what changes outside the process.
bool WaitFor(const std::function<bool()> &done, int timeoutMs = 5000);

// Runs the event loop for `ms` (for tests that prove that something does NOT
// happen within a time; `sample` runs after every round of events).
void RunEventsFor(int ms, const std::function<void()> &sample = nullptr);

} // namespace qvx::test

// QTRY_* of QtTest, driven by WaitFor instead of sleeps between rounds.
#define QVX_TRY_VERIFY_WITH_TIMEOUT(expr, timeout)                                                           \
    do {                                                                                                     \
        ::qvx::test::WaitFor([&]() -> bool { return bool(expr); }, (timeout));                               \
        QVERIFY(expr);                                                                                       \
    } while (false)
#define QVX_TRY_VERIFY(expr) QVX_TRY_VERIFY_WITH_TIMEOUT(expr, 5000)
#define QVX_TRY_VERIFY2_WITH_TIMEOUT(expr, message, timeout)                                                 \
    do {                                                                                                     \
        ::qvx::test::WaitFor([&]() -> bool { return bool(expr); }, (timeout));                               \
        QVERIFY2(expr, message);                                                                             \
    } while (false)
#define QVX_TRY_COMPARE_WITH_TIMEOUT(actual, expected, timeout)                                              \
    do {                                                                                                     \
        ::qvx::test::WaitFor([&]() -> bool { return bool((actual) == (expected)); }, (timeout));             \
        QCOMPARE(actual, expected);                                                                          \
    } while (false)
#define QVX_TRY_COMPARE(actual, expected) QVX_TRY_COMPARE_WITH_TIMEOUT(actual, expected, 5000)
