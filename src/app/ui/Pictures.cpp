#include "app/ui/Pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace qvx {

namespace {

// A parabolic dish on a mast with a signal arc: the program's mark.
void paintDish(QPainter &p, const QRectF &r, const QColor &ink) {
    const qreal s = qMin(r.width(), r.height());
    const QPointF c = r.center();
    p.save();
    p.translate(c.x() - s / 2, c.y() - s / 2);
    QPen pen(ink, s * 0.06, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    // Mast and foot.
    p.drawLine(QPointF(s * 0.42, s * 0.58), QPointF(s * 0.42, s * 0.92));
    p.drawLine(QPointF(s * 0.26, s * 0.92), QPointF(s * 0.58, s * 0.92));
    // Dish: a tilted ellipse arc.
    p.save();
    p.translate(s * 0.38, s * 0.48);
    p.rotate(-35);
    QPainterPath dish;
    dish.moveTo(-s * 0.30, 0);
    dish.quadTo(0, s * 0.36, s * 0.30, 0);
    dish.closeSubpath();
    p.setBrush(ink);
    p.drawPath(dish);
    // Feed arm.
    p.drawLine(QPointF(0, s * 0.12), QPointF(0, -s * 0.20));
    p.restore();
    // Signal arcs.
    pen.setWidthF(s * 0.045);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 2; ++i) {
        const qreal rad = s * (0.16 + 0.12 * i);
        p.drawArc(QRectF(s * 0.70 - rad, s * 0.22 - rad, 2 * rad, 2 * rad), 100 * 16, 80 * 16);
    }
    p.restore();
}

} // namespace

QPixmap paintLogo(const QSize &size) {
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(18, 54, 110));
    g.setColorAt(1, QColor(6, 22, 48));
    p.fillRect(pm.rect(), g);
    const int h = size.height();
    paintDish(p, QRectF(h * 0.08, h * 0.12, h * 0.76, h * 0.76), QColor(235, 240, 250));
    QFont big(QStringLiteral("Sans Serif"));
    big.setBold(true);
    big.setPixelSize(qMax(10, h / 3));
    p.setFont(big);
    p.setPen(QColor(255, 196, 40));
    const QRect text(int(h * 0.95), 0, size.width() - int(h * 1.0), h * 55 / 100);
    p.drawText(text, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("QVX"));
    QFont small = big;
    small.setBold(false);
    small.setPixelSize(qMax(8, h / 7));
    p.setFont(small);
    p.setPen(QColor(220, 228, 240));
    p.drawText(QRect(int(h * 0.95), h * 58 / 100, size.width() - int(h * 1.0), h * 30 / 100),
               Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Vozevorizeve"));
    return pm;
}

QIcon paintAppIcon() {
    QIcon icon;
    for (int s : {16, 24, 32, 48, 64}) {
        QPixmap pm(s, s);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(18, 54, 110));
        p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.18, s * 0.18);
        paintDish(p, QRectF(s * 0.08, s * 0.08, s * 0.84, s * 0.84), QColor(255, 196, 40));
        icon.addPixmap(pm);
    }
    return icon;
}

QPixmap paintFlag(int language, const QSize &size) {
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const int w = size.width(), h = size.height();
    auto vbands = [&](QColor a, QColor b, QColor c) {
        p.fillRect(QRectF(0, 0, w / 3.0, h), a);
        p.fillRect(QRectF(w / 3.0, 0, w / 3.0 + 1, h), b);
        p.fillRect(QRectF(2 * w / 3.0, 0, w / 3.0 + 1, h), c);
    };
    switch (language) {
    case 0: { // United Kingdom
        p.fillRect(pm.rect(), QColor(1, 33, 105));
        QPen white(Qt::white, h * 0.2);
        p.setPen(white);
        p.drawLine(0, 0, w, h);
        p.drawLine(0, h, w, 0);
        QPen red(QColor(200, 16, 46), h * 0.08);
        p.setPen(red);
        p.drawLine(0, 0, w, h);
        p.drawLine(0, h, w, 0);
        p.setPen(Qt::NoPen);
        p.fillRect(QRectF(w * 0.42, 0, w * 0.16, h), Qt::white);
        p.fillRect(QRectF(0, h * 0.36, w, h * 0.28), Qt::white);
        p.fillRect(QRectF(w * 0.45, 0, w * 0.10, h), QColor(200, 16, 46));
        p.fillRect(QRectF(0, h * 0.40, w, h * 0.20), QColor(200, 16, 46));
        break;
    }
    case 1:
        vbands(QColor(0, 146, 70), Qt::white, QColor(206, 43, 55));
        break;
    case 2:
        vbands(QColor(0, 35, 149), Qt::white, QColor(237, 41, 57));
        break;
    case 3:
        p.fillRect(QRectF(0, 0, w, h / 3.0), Qt::black);
        p.fillRect(QRectF(0, h / 3.0, w, h / 3.0 + 1), QColor(221, 0, 0));
        p.fillRect(QRectF(0, 2 * h / 3.0, w, h / 3.0 + 1), QColor(255, 206, 0));
        break;
    default:
        p.fillRect(QRectF(0, 0, w, h / 4.0), QColor(170, 21, 27));
        p.fillRect(QRectF(0, h / 4.0, w, h / 2.0), QColor(241, 191, 0));
        p.fillRect(QRectF(0, 3 * h / 4.0, w, h / 4.0 + 1), QColor(170, 21, 27));
        break;
    }
    p.setPen(QColor(80, 80, 80));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(0, 0, w - 1, h - 1));
    return pm;
}

} // namespace qvx
