#include "app/ui/FormStub.h"

#include <QKeyEvent>
#include <QPushButton>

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
    return QDialog::event(e);
}

} // namespace qvx
