/*
 * Paints the small pictures in code on first request and keeps them in Qt's pixmap cache. pixmap()
 * checks the index, looks in the cache and, on a miss, lets paintPicture choose the drawing, which
 * is put together from the shape helpers above it. Drawing works in grid units with y running
 * down, and the painter's scale turns them into pixels. The helpers leave their pen and brush
 * behind in the painter, so a shape has to set whatever it needs before it draws.
 */
#include "mainwin/ui/IconList.h"

#include "mainwin/ui/IconIndex.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>

namespace qvx {

namespace {

// All pictures are drawn on a 16 x 16 grid; the painter is scaled for 2x.
using Painter = QPainter;

QPen pen(const QColor &c, qreal w = 1.0) {
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The ring spans 1.5 to 14.5; on half units a pen 1 wide fills whole pixels, 1 to 2 and 14 to 15.
void circleBadge(Painter &p, const QColor &fill) {
    p.setPen(pen(fill.darker(160), 1));
    p.setBrush(fill);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
}

void cross(Painter &p, const QRectF &r, const QColor &c, qreal w) {
    p.setPen(pen(c, w));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
}

// Points are scaled about the origin and then moved: with scale 0.8 and offset 1.6, (3.5, 8.5)
// becomes (4.4, 8.4) and the grid's centre (8, 8) stays where it is. The pen width is not scaled.
void tick(Painter &p, const QColor &c, qreal w, const QPointF &offset = QPointF(), qreal scale = 1.0) {
    p.setPen(pen(c, w));
    // drawPath fills even an open path, so a brush left by circleBadge would turn the tick into a
    // solid shape.
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(offset + QPointF(3.5, 8.5) * scale);
    path.lineTo(offset + QPointF(6.5, 11.5) * scale);
    path.lineTo(offset + QPointF(12.5, 4.5) * scale);
    p.drawPath(path);
}

// A block arrow pointing right (dir 1) or left (dir -1), centred on cx.
void blockArrow(Painter &p, qreal cx, qreal cy, int dir, const QColor &fill, qreal len = 12) {
    // For cx 8.5, len 14 and dir 1 the tail is at 1.5, the tip at 15.5 and the neck at 10.5. The
    // head is 5 long whatever len is, so len must be above 5 for a shaft to remain.
    const qreal half = len / 2;
    const qreal l = cx - half * dir, r = cx + half * dir;
    const qreal neck = cx + (half - 5) * dir;
    QPolygonF arrow({QPointF(l, cy - 2), QPointF(neck, cy - 2), QPointF(neck, cy - 5), QPointF(r, cy),
                     QPointF(neck, cy + 5), QPointF(neck, cy + 2), QPointF(l, cy + 2)});
    p.setPen(pen(fill.darker(170), 1));
    p.setBrush(fill);
    p.drawPolygon(arrow);
}

void padlock(Painter &p, const QRectF &r) {
    // Body in the lower part of r, shackle above it.
    const qreal w = r.width(), h = r.height();
    // For r at (2.5, 0.5) sized 11 x 15 the body runs from y 7.25 to 15.5.
    const QRectF body(r.left(), r.top() + h * 0.45, w, h * 0.55);
    p.setPen(pen(QColor(110, 110, 120), qMax<qreal>(1.0, w * 0.16)));
    p.setBrush(Qt::NoBrush);
    // Angles count in sixteenths of a degree, anticlockwise from three o'clock, so this is the
    // upper half of the ellipse. It ends at 0.4 h, where the two straight sides take over down to
    // the body, which is painted later and covers their ends.
    p.drawArc(QRectF(r.left() + w * 0.2, r.top(), w * 0.6, h * 0.8), 0, 180 * 16);
    p.drawLine(QPointF(r.left() + w * 0.2, r.top() + h * 0.4), QPointF(r.left() + w * 0.2, body.top()));
    p.drawLine(QPointF(r.right() - w * 0.2, r.top() + h * 0.4), QPointF(r.right() - w * 0.2, body.top()));
    p.setPen(pen(QColor(140, 100, 0), 1));
    p.setBrush(QColor(235, 185, 40));
    p.drawRoundedRect(body, 1, 1);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 60, 0));
    p.drawEllipse(QPointF(body.center().x(), body.center().y() - h * 0.03), w * 0.1, w * 0.1);
}

void filmStrip(Painter &p) {
    p.setPen(pen(QColor(20, 20, 20), 1));
    p.setBrush(QColor(45, 45, 50));
    p.drawRect(QRectF(3.5, 0.5, 9, 15));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 235, 235));
    // Holes start at 1.5, 4.5, 7.5, 10.5 and 13.5, the last ending at 15, just inside the strip.
    for (int i = 0; i < 5; ++i) {
        p.drawRect(QRectF(4.5, 1.5 + i * 3, 1, 1.5));
        p.drawRect(QRectF(10.5, 1.5 + i * 3, 1, 1.5));
    }
    p.setBrush(QColor(120, 180, 235));
    p.drawRect(QRectF(6.5, 1.5, 3, 5.5));
    p.setBrush(QColor(250, 200, 90));
    p.drawRect(QRectF(6.5, 8.5, 3, 5.5));
}

void loudspeaker(Painter &p) {
    p.setPen(pen(QColor(30, 40, 70), 1));
    p.setBrush(QColor(70, 110, 190));
    QPolygonF cone({QPointF(1.5, 5.5), QPointF(4.5, 5.5), QPointF(8.5, 2), QPointF(8.5, 14),
                    QPointF(4.5, 10.5), QPointF(1.5, 10.5)});
    p.drawPolygon(cone);
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(QColor(70, 110, 190), 1.2));
    // Each arc spans 60 degrees either side of three o'clock, so both open towards the cone at the
    // same height, y 8.
    p.drawArc(QRectF(6.5, 5, 5, 6), -60 * 16, 120 * 16);
    p.drawArc(QRectF(6, 2.5, 9, 11), -60 * 16, 120 * 16);
}

void televisionSet(Painter &p) {
    // Antenna, cabinet, screen, stand.
    p.setPen(pen(QColor(60, 60, 60), 1));
    p.drawLine(QPointF(8, 4), QPointF(5, 0.8));
    p.drawLine(QPointF(8, 4), QPointF(11, 0.8));
    p.setBrush(QColor(90, 90, 100));
    p.drawRoundedRect(QRectF(0.5, 3.5, 15, 10), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    QLinearGradient screen(0, 5, 0, 12);
    screen.setColorAt(0, QColor(120, 200, 250));
    screen.setColorAt(1, QColor(30, 90, 170));
    p.setBrush(screen);
    p.drawRoundedRect(QRectF(2, 5, 10, 7), 1, 1);
    p.setBrush(QColor(200, 200, 200));
    p.drawEllipse(QPointF(13.7, 6.5), 0.9, 0.9);
    p.drawEllipse(QPointF(13.7, 9.5), 0.9, 0.9);
    p.setBrush(QColor(60, 60, 60));
    p.drawRect(QRectF(4, 13.5, 8, 1.5));
}

void satelliteDish(Painter &p) {
    const QColor ink(60, 65, 75);
    // Mast and foot.
    p.setPen(pen(ink, 1.5));
    p.drawLine(QPointF(6, 9.5), QPointF(6, 14.5));
    p.drawLine(QPointF(2.5, 14.8), QPointF(9.5, 14.8));
    // The dish, tilted towards the sky, with its feed arm.
    p.save();
    // Until restore() the origin is (6, 8) and the axes are turned 40 degrees clockwise, so the
    // feed at (0, -5) lands near (9.2, 4.2).
    p.translate(6, 8);
    p.rotate(40);
    QPainterPath dish;
    dish.moveTo(-6.5, -0.5);
    dish.quadTo(0, 8, 6.5, -0.5);
    dish.closeSubpath();
    p.setPen(pen(ink, 1));
    p.setBrush(QColor(210, 215, 225));
    p.drawPath(dish);
    p.drawLine(QPointF(0, 3), QPointF(0, -4.5));
    p.setBrush(QColor(230, 120, 20));
    p.drawEllipse(QPointF(0, -5), 1.2, 1.2);
    p.restore();
    // Signal.
    p.setPen(pen(QColor(230, 120, 20), 1.1));
    p.setBrush(Qt::NoBrush);
    // These arcs are given in the untilted grid, hence after restore(); the outer one runs past
    // the right edge and is cut off there.
    p.drawArc(QRectF(9.5, -1.5, 6, 6), 270 * 16, 90 * 16);
    p.drawArc(QRectF(8, -4.5, 11, 11), 275 * 16, 80 * 16);
}

void building(Painter &p, const QColor &wall, int floors, qreal left, qreal width) {
    // Each floor takes 3 units and the roof edge 1.5: two floors put the top at 8, four at 2.
    const qreal top = 15.5 - floors * 3 - 1.5;
    p.setPen(pen(wall.darker(180), 1));
    p.setBrush(wall);
    p.drawRect(QRectF(left, top, width, 15.5 - top));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 235, 140));
    // A window is drawn only if it ends at least 0.5 short of the right wall: from left 2.5 with
    // width 11 they start at 4, 7 and 10.
    for (int f = 0; f < floors; ++f)
        for (qreal x = left + 1.5; x + 1.5 <= left + width - 0.5; x += 3)
            p.drawRect(QRectF(x, top + 1.5 + f * 3, 1.5, 1.5));
}

// Sizes shrink towards the ground line at 15.5, so a smaller person still stands level with the
// others: the head's centre is at 6 for scale 1 and at 8.85 for 0.7.
void person(Painter &p, qreal cx, qreal scale, const QColor &c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(cx, 15.5 - 9.5 * scale), 2.0 * scale, 2.0 * scale);
    QPainterPath body;
    body.moveTo(cx - 3.5 * scale, 15.5);
    body.quadTo(cx - 3.5 * scale, 15.5 - 7 * scale, cx, 15.5 - 7 * scale);
    body.quadTo(cx + 3.5 * scale, 15.5 - 7 * scale, cx + 3.5 * scale, 15.5);
    body.closeSubpath();
    p.drawPath(body);
}

// Expects a cleared pixmap; what a case leaves unpainted stays transparent. A new index needs a
// case here and a kIconCount that takes it in, or pixmap() turns it away.
void paintPicture(Painter &p, int index) {
    switch (index) {
    case kIconError: // error or no link: red disc with a white cross
        circleBadge(p, QColor(215, 40, 40));
        cross(p, QRectF(5, 5, 6, 6), Qt::white, 1.8);
        break;
    case kIconSpare2: // neutral: a grey disc
        circleBadge(p, QColor(170, 170, 175));
        break;
    case kIconSending: // an arrow leaving a box
        p.setPen(pen(QColor(90, 90, 90), 1));
        p.setBrush(QColor(240, 240, 240));
        p.drawRect(QRectF(0.5, 3.5, 6, 9));
        blockArrow(p, 9.5, 8, 1, QColor(245, 150, 30), 12);
        break;
    // The braces confine glass to this case; without them the jump to a later label would cross
    // its initialisation and not compile.
    case kIconWaiting: { // hourglass
        p.setPen(pen(QColor(110, 70, 20), 1.2));
        p.drawLine(QPointF(3, 1.5), QPointF(13, 1.5));
        p.drawLine(QPointF(3, 14.5), QPointF(13, 14.5));
        QPolygonF glass({QPointF(4, 2), QPointF(12, 2), QPointF(8.6, 8), QPointF(12, 14), QPointF(4, 14),
                         QPointF(7.4, 8)});
        p.setPen(pen(QColor(110, 110, 120), 1));
        p.setBrush(QColor(225, 240, 250));
        p.drawPolygon(glass);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(235, 180, 40));
        p.drawPolygon(QPolygonF({QPointF(5.5, 4), QPointF(10.5, 4), QPointF(8, 7.5)}));
        p.drawPolygon(QPolygonF({QPointF(8, 10.5), QPointF(11, 13.5), QPointF(5, 13.5)}));
        break;
    }
    case kIconAnswered: // green disc with a white tick
        circleBadge(p, QColor(40, 160, 60));
        tick(p, Qt::white, 1.8, QPointF(1.6, 1.6), 0.8);
        break;
    // Nothing is drawn, so the cleared pixmap is what gets cached.
    case kIconEmpty:
        break;
    case kIconDvb: { // generic digital TV mark: blue badge, a signal wave and data dots
        p.setPen(pen(QColor(10, 40, 110), 1));
        p.setBrush(QColor(30, 90, 200));
        p.drawRoundedRect(QRectF(0.5, 2.5, 15, 11), 2.5, 2.5);
        p.setPen(pen(Qt::white, 1.3));
        p.setBrush(Qt::NoBrush);
        QPainterPath wave;
        wave.moveTo(2.5, 8);
        wave.cubicTo(4.5, 3.5, 6, 12.5, 8, 8);
        p.drawPath(wave);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 210, 60));
        for (int i = 0; i < 3; ++i)
            p.drawRect(QRectF(9.5 + i * 2, 7, 1.4, 2));
        break;
    }
    case kIconSatellite:
        satelliteDish(p);
        break;
    case kIconTelevision:
        televisionSet(p);
        break;
    case kIconSpare10: // neutral: a grey empty frame
        p.setPen(pen(QColor(150, 150, 155), 1));
        p.setBrush(QColor(235, 235, 238));
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
        break;
    case kIconSpare11: // neutral: a grey diamond
        p.setPen(pen(QColor(130, 130, 135), 1));
        p.setBrush(QColor(200, 200, 205));
        p.drawPolygon(QPolygonF({QPointF(8, 1.5), QPointF(14.5, 8), QPointF(8, 14.5), QPointF(1.5, 8)}));
        break;
    case kIconVideo:
        filmStrip(p);
        break;
    case kIconRadio:
        loudspeaker(p);
        break;
    case kIconData: { // a data card with contacts
        p.setPen(pen(QColor(20, 90, 40), 1));
        p.setBrush(QColor(60, 170, 90));
        p.drawRoundedRect(QRectF(0.5, 2.5, 15, 11), 1.5, 1.5);
        p.setPen(pen(QColor(150, 110, 10), 0.8));
        p.setBrush(QColor(240, 200, 70));
        p.drawRoundedRect(QRectF(2.5, 5, 4.5, 4), 0.8, 0.8);
        p.setPen(pen(QColor(220, 245, 225), 1));
        p.drawLine(QPointF(8.5, 6), QPointF(13.5, 6));
        p.drawLine(QPointF(8.5, 8.5), QPointF(13.5, 8.5));
        p.drawLine(QPointF(2.5, 11.5), QPointF(13.5, 11.5));
        break;
    }
    case kIconVideoScrambled:
        filmStrip(p);
        // Painted last, so that the lock covers the film's lower right corner.
        padlock(p, QRectF(8.5, 7, 7, 8.5));
        break;
    case kIconRadioScrambled:
        loudspeaker(p);
        padlock(p, QRectF(8.5, 7, 7, 8.5));
        break;
    case kIconAdd: // green arrow to the right with a plus
        blockArrow(p, 8.5, 9, 1, QColor(50, 170, 60), 14);
        p.setPen(pen(QColor(20, 100, 30), 1.4));
        p.drawLine(QPointF(3.5, 0.8), QPointF(3.5, 5.2));
        p.drawLine(QPointF(1.3, 3), QPointF(5.7, 3));
        break;
    case kIconRemove: // red arrow to the left
        blockArrow(p, 8, 8, -1, QColor(215, 50, 40), 14);
        break;
    case kIconRemoveAll: // two red arrows to the left
        blockArrow(p, 8, 4.5, -1, QColor(215, 50, 40), 13);
        blockArrow(p, 8, 11.5, -1, QColor(215, 50, 40), 13);
        break;
    case kIconStepDone: // a green tick
        tick(p, QColor(30, 150, 50), 2.4);
        break;
    case kIconStepFailed: // a red cross
        cross(p, QRectF(3.5, 3.5, 9, 9), QColor(210, 35, 35), 2.4);
        break;
    case kIconStepBusy: { // a blue circular arrow
        p.setPen(pen(QColor(40, 110, 210), 2));
        p.setBrush(Qt::NoBrush);
        // Starts at the top and runs anticlockwise to three o'clock, leaving the upper right
        // quarter open; the triangle sits on the starting end and points right.
        p.drawArc(QRectF(3, 3, 10, 10), 90 * 16, 270 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 110, 210));
        p.drawPolygon(QPolygonF({QPointF(8, 0.5), QPointF(11.5, 3), QPointF(8, 5.5)}));
        break;
    }
    case kIconPadlock:
        padlock(p, QRectF(2.5, 0.5, 11, 15));
        break;
    case kIconNewService: // a green plus
        p.setPen(pen(QColor(20, 110, 30), 1));
        p.setBrush(QColor(60, 190, 70));
        p.drawPolygon(QPolygonF({QPointF(6, 1.5), QPointF(10, 1.5), QPointF(10, 6), QPointF(14.5, 6),
                                 QPointF(14.5, 10), QPointF(10, 10), QPointF(10, 14.5), QPointF(6, 14.5),
                                 QPointF(6, 10), QPointF(1.5, 10), QPointF(1.5, 6), QPointF(6, 6)}));
        break;
    case kIconHotelTuneOut: // a low building with a door, beside a small screen
        building(p, QColor(190, 120, 70), 2, 0.5, 10);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 50, 25));
        // The door covers the lower middle window, which starts at (5, 12.5).
        p.drawRect(QRectF(4, 12.5, 2.5, 3));
        p.setPen(pen(QColor(60, 60, 60), 1));
        p.setBrush(QColor(60, 140, 220));
        p.drawRect(QRectF(11.5, 9.5, 4, 3));
        p.drawLine(QPointF(13.5, 12.5), QPointF(13.5, 15.5));
        break;
    case kIconParental: // two grown-ups and a child
        person(p, 4, 1.0, QColor(60, 90, 170));
        person(p, 12, 1.0, QColor(190, 60, 90));
        // The child comes last, as it overlaps both grown-ups.
        person(p, 8, 0.7, QColor(240, 160, 30));
        break;
    case kIconHotel: // a tall building with a roof sign
        building(p, QColor(80, 120, 190), 4, 2.5, 11);
        p.setPen(pen(QColor(150, 20, 20), 1));
        p.setBrush(QColor(220, 40, 40));
        // The sign ends at 2, right on the roof of a four-floor building.
        p.drawRect(QRectF(4.5, 0.5, 7, 1.5));
        break;
    default:
        break;
    }
}

} // namespace

int IconList::count() {
    return kIconCount;
}

QPixmap IconList::pixmap(int index, qreal devicePixelRatio) {
    if (index < 1 || index > kIconCount)
        return QPixmap();
    // Only two sizes are painted: 1.25 gives 1, while 1.5 and 3 both give 2.
    const int scale = devicePixelRatio >= 1.5 ? 2 : 1;
    // Qt's pixmap cache, not a static of ours, so nothing outlives the application.
    const QString key = QStringLiteral("qvx-icon-%1@%2").arg(index).arg(scale);
    QPixmap cached;
    // The cache is shared by the whole application, hence the prefix in the key, as in
    // qvx-icon-22@2. Qt may drop entries when it is full; the picture is then painted again.
    if (QPixmapCache::find(key, &cached))
        return cached;
    QPixmap pm(kSize * scale, kSize * scale);
    pm.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is changed and copied into the cache.
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        paintPicture(p, index);
    }
    // Set after painting: a painter begun on a pixmap with ratio 2 scales by itself, and with
    // p.scale() on top the drawing would come out twice too large. It makes 32 x 32 pixels count
    // as 16 x 16.
    pm.setDevicePixelRatio(scale);
    QPixmapCache::insert(key, pm);
    return pm;
}

QIcon IconList::icon(int index) {
    if (index < 1 || index > kIconCount)
        return QIcon();
    QIcon icon;
    // Qt picks whichever of the two suits the screen's ratio.
    icon.addPixmap(pixmap(index, 1.0));
    icon.addPixmap(pixmap(index, 2.0));
    return icon;
}

} // namespace qvx
