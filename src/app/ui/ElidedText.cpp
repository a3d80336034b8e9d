#include "app/ui/ElidedText.h"

#include <QEvent>
#include <QLabel>

namespace qvx {

namespace {

const char *const kFullText = "qvxFullText";
// No label is wider than this many characters: a longer text is cut
// before it is measured.
constexpr int kLongestShown = 512;

void elide(QLabel *label) {
    const QString full = label->property(kFullText).toString();
    const QString shown = label->fontMetrics().elidedText(full.left(kLongestShown), Qt::ElideRight,
                                                          label->contentsRect().width());
    // The whole text when it fits, so that what fits is shown exactly; a
    // cut text keeps its whole in the tooltip.
    const bool whole = full.size() <= kLongestShown && shown == full.left(kLongestShown);
    label->setText(whole ? full : shown);
    label->setToolTip(whole ? QString() : full);
}

// Cuts the label's text again whenever its width changes.
class ElideOnResize : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Resize)
            elide(static_cast<QLabel *>(watched));
        return false;
    }
};

} // namespace

void SetElidedText(QLabel *label, const QString &text) {
    if (!label->findChild<ElideOnResize *>(QString(), Qt::FindDirectChildrenOnly)) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(false);
        QSizePolicy p = label->sizePolicy();
        p.setHorizontalPolicy(QSizePolicy::Ignored);
        label->setSizePolicy(p);
        label->installEventFilter(new ElideOnResize(label));
    }
    // One line: line breaks and other control characters become blanks.
    QString oneLine = text.left(kLongestShown + 1);
    for (QChar &c : oneLine)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    label->setProperty(kFullText, oneLine);
    elide(label);
}

void SetElidedName(QLabel *label, const QString &text) {
    SetElidedText(label, text);
    label->setToolTip(FullText(label));
}

QString FullText(const QLabel *label) {
    return label->property(kFullText).toString();
}

} // namespace qvx
