#include "app/ui/ProgramDialog.h"

#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>
#include <QScreen>

namespace qvx {

bool ProgramDialog::event(QEvent *e) {
    if (e->type() == QEvent::Show) {
        // Buttons added since the last show included.
        for (QPushButton *b : findChildren<QPushButton *>()) {
            b->setAutoDefault(false);
            b->setDefault(false);
        }
    } else if (e->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(e);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))) {
            auto *button = qobject_cast<QPushButton *>(focusWidget());
            if (button && button->isEnabled() && button->isVisible() && button->window() == this)
                button->click();
            e->accept();
            return true;
        }
    }
    const bool shown = e->type() == QEvent::Show && !e->spontaneous();
    const bool handled = QDialog::event(e);
    if (shown)
        centreOnOwner();
    return handled;
}

void ProgramDialog::centreOnOwner() {
    QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner || !owner->isVisible())
        return;
    // Texts set while showing may have grown the dialog since Qt placed it.
    if (layout())
        layout()->activate();
    QRect r = frameGeometry();
    r.moveCenter(owner->frameGeometry().center());
    if (const QScreen *screen = owner->screen()) {
        const QRect room = screen->availableGeometry();
        r.moveLeft(qBound(room.left(), r.left(), qMax(room.left(), room.right() - r.width() + 1)));
        r.moveTop(qBound(room.top(), r.top(), qMax(room.top(), room.bottom() - r.height() + 1)));
    }
    move(r.topLeft());
}

} // namespace qvx
