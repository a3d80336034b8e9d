// Drives the modal dialog a test is about to open: for window tests only
// (needs QtWidgets), so it stays in this header.
#pragma once

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace qvx::test {

// Runs `drive` on the modal dialog once it is shown and active; a dialog
// that `drive` left open (a failed check) is closed so the test goes on.
inline void WhenModalShown(std::function<void(QWidget *)> drive) {
    QTimer::singleShot(0, [drive] {
        QWidget *d = QApplication::activeModalWidget();
        QVERIFY(d);
        d->activateWindow();
        if (QTest::qWaitForWindowActive(d))
            drive(d);
        if (d->isVisible())
            d->hide();
    });
}

} // namespace qvx::test
