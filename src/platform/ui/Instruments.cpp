/*
 * Paints three instrument widgets from a handful of stored numbers. The setters store a value and
 * request a repaint only when it differs from the old one, and each paintEvent then works
 * everything out afresh from the fields, so no derived state can go stale. Geometry, lit state and
 * colour come from const helpers, and the public ones are the same that painting uses, so what
 * they report matches what is drawn. The level bar and the counter draw the sunken border last,
 * over their contents.
 */
#include "platform/ui/Instruments.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <cmath>

namespace qvx {

// The conversion to unsigned keeps the shifts well defined for negative values, and the top byte
// is ignored. For example 17408 is 68 x 256, which gives red 0, green 68, blue 0.
QColor colorFromValue(qint32 value) {
    const quint32 v = quint32(value);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// Inverse of colorFromValue for opaque colours; alpha is dropped. Red 255 with green 255 gives 255
// + 65280 = 65535.
qint32 colorValue(const QColor &color) {
    return qint32(color.red() + 256 * color.green() + 65536 * color.blue());
}

namespace {

// The sunken frame of the instruments: two pixels, dark above and left,
// light below and right.
constexpr int kBorder = 2;

// Draws two nested one-pixel frames, the inner one moved in by a pixel on each side. QRect's
// corners are inclusive, so the lines lie on the outermost pixels of the rectangle. The light
// lines come second and therefore own the bottom-left and top-right corners.
void drawLoweredBorder(QPainter &p, const QRect &r) {
    const QColor outerDark(128, 128, 128), innerDark(64, 64, 64);
    const QColor outerLight(255, 255, 255), innerLight(212, 208, 200);
    auto frame = [&p](const QRect &f, const QColor &dark, const QColor &light) {
        p.setPen(dark);
        p.drawLine(f.topLeft(), f.topRight());
        p.drawLine(f.topLeft(), f.bottomLeft());
        p.setPen(light);
        p.drawLine(f.bottomLeft(), f.bottomRight());
        p.drawLine(f.topRight(), f.bottomRight());
    };
    frame(r, outerDark, outerLight);
    frame(r.adjusted(1, 1, -1, -1), innerDark, innerLight);
}

// An unlit segment: the lit colour at a quarter of its brightness.
QColor dimmed(const QColor &c) {
    return QColor(c.red() / 4, c.green() / 4, c.blue() / 4);
}

constexpr int kSegmentWidth = 2;
constexpr int kSegmentSpacing = 1;
constexpr int kSegmentStep = kSegmentWidth + kSegmentSpacing;

} // namespace

// ---------------------------------------------------------------- LedBar

LedBar::LedBar(QWidget *parent) : QWidget(parent) {}

// Shared by the five double setters, which pass their own field by reference. The comparison is
// exact; a NaN never equals itself, so setting NaN repaints each time.
void LedBar::setValue(double &member, double value) {
    if (member == value)
        return;
    member = value;
    update();
}

void LedBar::setPosition(double value) {
    setValue(m_position, value);
}
void LedBar::setPositionMin(double value) {
    setValue(m_positionMin, value);
}
void LedBar::setPositionMax(double value) {
    setValue(m_positionMax, value);
}
void LedBar::setSectionEnd1(double value) {
    setValue(m_sectionEnd1, value);
}
void LedBar::setSectionEnd2(double value) {
    setValue(m_sectionEnd2, value);
}

// The index is not checked here: it must be 0 to 2, as the three setters below pass it.
void LedBar::setColor(int section, qint32 value) {
    if (m_sectionColor[section] == value)
        return;
    m_sectionColor[section] = value;
    update();
}

void LedBar::setSectionColor1(qint32 value) {
    setColor(0, value);
}
void LedBar::setSectionColor2(qint32 value) {
    setColor(1, value);
}
void LedBar::setSectionColor3(qint32 value) {
    setColor(2, value);
}

// Leaves one black pixel between border and segments, so 3 pixels go on each side: a 190 x 15
// widget has an area of 184 x 9.
QRect LedBar::segmentArea() const {
    return rect().adjusted(kBorder + 1, kBorder + 1, -kBorder - 1, -kBorder - 1);
}

int LedBar::segmentCount() const {
    const QRect area = segmentArea();
    if (area.width() < kSegmentWidth || area.height() < 1)
        return 0;
    // The last segment needs no gap after it, so one spacing is added before dividing: a width of
    // 184 gives 185 / 3 = 61 segments, which cover 183 pixels.
    return (area.width() + kSegmentSpacing) / kSegmentStep;
}

QRect LedBar::segmentRect(int index) const {
    if (index < 0 || index >= segmentCount())
        return QRect();
    const QRect area = segmentArea();
    return QRect(area.left() + index * kSegmentStep, area.top(), kSegmentWidth, area.height());
}

int LedBar::litSegmentCount() const {
    const int n = segmentCount();
    // A NaN limit makes the range NaN, and the negated comparison below catches that as well as a
    // range of zero or less.
    const double range = m_positionMax - m_positionMin;
    // An empty or reversed range, or a position that is no number, lights nothing.
    if (n == 0 || !(range > 0) || std::isnan(m_position))
        return 0;
    // qBound needs its minimum not to exceed its maximum, which the range test above has ensured.
    const double clamped = qBound(m_positionMin, m_position, m_positionMax);
    // Rounds to the nearest segment, halves upwards: 50 in a range of 0 to 100 with 61 segments is
    // 30.5, so 31 are lit.
    return int(std::lround((clamped - m_positionMin) / range * n));
}

// With 61 segments over 0 to 100 and section ends 50 and 75, segment 30 has its middle at 50 and
// still takes the first colour, since the ends are inclusive. Segment 31 (about 51.6) starts the
// second and segment 46 (about 76.2) the third.
QColor LedBar::segmentColor(int index, bool lit) const {
    const int n = segmentCount();
    const double range = m_positionMax - m_positionMin;
    // The section is decided by the value at the middle of the segment.
    const double at = n > 0 ? m_positionMin + (index + 0.5) * range / n : m_positionMin;
    int section = 2;
    if (at <= m_sectionEnd1)
        section = 0;
    else if (at <= m_sectionEnd2)
        section = 1;
    const QColor c = colorFromValue(m_sectionColor[section]);
    return lit ? c : dimmed(c);
}

QSize LedBar::sizeHint() const {
    return QSize(190, 15);
}

void LedBar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // The black shows through as the gaps between segments and the line inside the border.
    p.fillRect(rect(), Qt::black);
    const int n = segmentCount();
    const int lit = litSegmentCount();
    for (int i = 0; i < n; ++i)
        p.fillRect(segmentRect(i), segmentColor(i, i < lit));
    drawLoweredBorder(p, rect());
}

// ---------------------------------------------------------------- RoundLamp

RoundLamp::RoundLamp(QWidget *parent) : QWidget(parent) {}

void RoundLamp::setActive(bool value) {
    if (m_active == value)
        return;
    m_active = value;
    update();
}

void RoundLamp::setActiveColor(qint32 value) {
    if (m_activeColor == value)
        return;
    m_activeColor = value;
    update();
}

void RoundLamp::setInactiveColor(qint32 value) {
    if (m_inactiveColor == value)
        return;
    m_inactiveColor = value;
    update();
}

QColor RoundLamp::currentColor() const {
    return colorFromValue(m_active ? m_activeColor : m_inactiveColor);
}

QSize RoundLamp::sizeHint() const {
    return QSize(17, 17);
}

void RoundLamp::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The largest circle that fits the shorter side less one pixel, so 17 x 17 gives 16. The floor
    // of 2 keeps the diameter positive when the widget is tiny.
    const qreal d = qMax<qreal>(2, qMin(width(), height()) - 1);
    const QRectF circle((width() - d) / 2, (height() - d) / 2, d, d);
    const QColor c = currentColor();
    // A highlight up and to the left, the plain colour over most of the face
    // and a darker rim.
    QRadialGradient g(circle.center(), d / 2, circle.topLeft() + QPointF(d * 0.35, d * 0.3));
    // The highlight is stronger when the lamp is active, so the two states differ in shading as
    // well as colour.
    g.setColorAt(0.0, c.lighter(m_active ? 170 : 130));
    g.setColorAt(0.25, c);
    g.setColorAt(0.85, c);
    g.setColorAt(1.0, c.darker(150));
    p.setBrush(g);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    // Moved in by half the pen width, so the one-pixel outline stays within the circle.
    p.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
}

// ---------------------------------------------------------------- SevenSegmentCounter

SevenSegmentCounter::SevenSegmentCounter(QWidget *parent) : QWidget(parent) {}

void SevenSegmentCounter::setValue(qint32 value) {
    if (m_value == value)
        return;
    m_value = value;
    update();
}

void SevenSegmentCounter::setDigits(int value) {
    // At least one digit keeps the division in digitRect valid, and ten are enough for any 32-bit
    // magnitude. Clamping before the comparison means an out-of-range request that changes nothing
    // causes no repaint.
    value = qBound(1, value, 10);
    if (m_digits == value)
        return;
    m_digits = value;
    update();
}

void SevenSegmentCounter::setSegmentColor(qint32 value) {
    if (m_segmentColor == value)
        return;
    m_segmentColor = value;
    update();
}

void SevenSegmentCounter::setBackgroundColor(qint32 value) {
    if (m_backgroundColor == value)
        return;
    m_backgroundColor = value;
    update();
}

void SevenSegmentCounter::setShowLeadingZeros(bool value) {
    if (m_showLeadingZeros == value)
        return;
    m_showLeadingZeros = value;
    update();
}

void SevenSegmentCounter::setShowOffSegments(bool value) {
    if (m_showOffSegments == value)
        return;
    m_showOffSegments = value;
    update();
}

QString SevenSegmentCounter::displayText() const {
    // Widened before qAbs, because the magnitude of -2147483648 does not fit in 32 bits.
    qint64 magnitude = qAbs(qint64(m_value));
    // Becomes ten to the power of the digit count; for ten digits that also needs 64 bits.
    qint64 largest = 1;
    for (int i = 0; i < m_digits; ++i)
        largest *= 10;
    // With five digits, 123456 is shown as 99999.
    magnitude = qMin(magnitude, largest - 1);
    const QString digits = QString::number(magnitude);
    // The text is exactly m_digits long, which paintEvent relies on when it indexes it. Zero still
    // shows one "0" when leading zeros are off.
    return digits.rightJustified(m_digits, m_showLeadingZeros ? QLatin1Char('0') : QLatin1Char(' '));
}

QRect SevenSegmentCounter::digitRect(int index) const {
    if (index < 0 || index >= m_digits)
        return QRect();
    const QRect area = rect().adjusted(kBorder + 3, kBorder + 3, -kBorder - 3, -kBorder - 3);
    // Whole pixels only: a widget 113 wide with five digits has an area of 103, so cells are 20
    // wide and 3 pixels are left over. The first cell then starts at 8 instead of 5.
    const int cell = area.width() / m_digits;
    // Spare pixels go to the left, so the digits stay right-aligned.
    const int left = area.right() + 1 - cell * m_digits;
    return QRect(left + index * cell, area.top(), cell, area.height());
}

quint8 SevenSegmentCounter::segmentsOf(QChar digit) {
    // Bits a (0) to g (6).
    static const quint8 table[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    // digitValue is -1 for a blank, which ends up as no segments.
    const int d = digit.digitValue();
    return d >= 0 && d <= 9 ? table[d] : 0;
}

QSize SevenSegmentCounter::sizeHint() const {
    // 20 pixels for each digit plus the 5-pixel margin that digitRect takes off at either side.
    return QSize(20 * m_digits + 10, 40);
}

namespace {

// The seven segments of one digit as pointed bars inside `box`.
QList<QPolygonF> segmentPolygons(const QRectF &box) {
    // Bar thickness, limited by both dimensions so bars do not crowd a narrow or low box, and
    // never under 1.5 pixels.
    const qreal t = qMax<qreal>(1.5, qMin(box.width() * 0.2, box.height() * 0.11));
    const qreal h = t / 2;
    // Pulls the tips back a little, so bars that meet at a corner stay visibly apart.
    const qreal gap = t * 0.15;
    // Centre lines of the bars, set in by half a thickness so that the outer edges stay inside the
    // box.
    const qreal x0 = box.left() + h, x1 = box.right() - h;
    const qreal ya = box.top() + h, ym = box.center().y(), yd = box.bottom() - h;
    auto horizontal = [&](qreal y) {
        const qreal l = x0 + gap, r = x1 - gap;
        return QPolygonF({QPointF(l, y), QPointF(l + h, y - h), QPointF(r - h, y - h), QPointF(r, y),
                          QPointF(r - h, y + h), QPointF(l + h, y + h)});
    };
    auto vertical = [&](qreal x, qreal top, qreal bottom) {
        const qreal tp = top + gap, bt = bottom - gap;
        return QPolygonF({QPointF(x, tp), QPointF(x + h, tp + h), QPointF(x + h, bt - h), QPointF(x, bt),
                          QPointF(x - h, bt - h), QPointF(x - h, tp + h)});
    };
    // The order must match the bit numbers of segmentsOf, since paintEvent uses one index for
    // both.
    return {
        horizontal(ya),       // a
        vertical(x1, ya, ym), // b
        vertical(x1, ym, yd), // c
        horizontal(yd),       // d
        vertical(x0, ym, yd), // e
        vertical(x0, ya, ym), // f
        horizontal(ym),       // g
    };
}

} // namespace

void SevenSegmentCounter::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), colorFromValue(m_backgroundColor));
    p.setRenderHint(QPainter::Antialiasing);
    // An outline would widen the bars and close the gaps between them.
    p.setPen(Qt::NoPen);
    const QColor on = colorFromValue(m_segmentColor);
    const QColor off = dimmed(on);
    const QString text = displayText();
    for (int i = 0; i < m_digits; ++i) {
        const QRect cell = digitRect(i);
        // A digit about half as wide as it is high, centred in its cell.
        QRectF box(
            cell.adjusted(cell.width() / 8, cell.height() / 12, -cell.width() / 8, -cell.height() / 12));
        const qreal width = qMin(box.width(), box.height() * 0.55);
        // setLeft keeps the right edge and so shifts the centre. The centre is read before that,
        // and setWidth then places the right edge.
        box.setLeft(box.center().x() - width / 2);
        box.setWidth(width);
        const quint8 lit = segmentsOf(text.at(i));
        const QList<QPolygonF> segments = segmentPolygons(box);
        for (int s = 0; s < 7; ++s) {
            const bool isLit = (lit >> s) & 1;
            if (!isLit && !m_showOffSegments)
                continue;
            p.setBrush(isLit ? on : off);
            p.drawPolygon(segments[s]);
        }
    }
    // Smoothing would smear the one-pixel border lines over neighbouring pixels.
    p.setRenderHint(QPainter::Antialiasing, false);
    drawLoweredBorder(p, rect());
}

} // namespace qvx
