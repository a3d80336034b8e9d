#include "settings/ui/ModePictures.h"

#include <QPainter>
#include <QPainterPath>

namespace qvx {

namespace {

inline constexpr int kMarkSize = 8;
inline constexpr int kMarkSpacing = 8;
inline constexpr int kFlowInterval = 50;

QPixmap blank(int w, int h, const QColor &fill = Qt::white) {
    QPixmap p(w, h);
    p.fill(fill);
    return p;
}

// One spectrum plot: `channels` channels of the given shape side by side.
QPixmap spectrum(int channels, int shape) {
    QPixmap pix = blank(300, 160);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(20, 140, 290, 140);
    p.drawLine(20, 140, 20, 10);
    const int width = shape == 2 ? 180 : 100;
    const int left = 155 - width * channels / 2;
    const QColor fills[2] = {QColor(70, 130, 220), QColor(220, 120, 60)};
    for (int c = 0; c < channels; ++c) {
        const int x = left + c * width;
        QPainterPath path;
        path.moveTo(x, 140);
        if (shape == 0) { // flat top, steep sides
            path.lineTo(x + 4, 40);
            path.lineTo(x + width - 4, 40);
        } else { // rounded shoulders
            path.cubicTo(x + 10, 40, x + 20, 40, x + width / 2, 40);
            path.cubicTo(x + width - 20, 40, x + width - 10, 40, x + width, 140);
        }
        path.lineTo(x + width, 140);
        path.closeSubpath();
        p.fillPath(path, fills[c]);
        p.drawPath(path);
        p.drawText(QRect(x, 18, width, 18), Qt::AlignCenter,
                   channels == 1 ? QStringLiteral("RF OUT")
                                 : QStringLiteral("RF OUT ") + QLatin1Char(char('A' + c)));
    }
    return pix;
}

QPixmap dish() {
    QPixmap pix = blank(70, 75, Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 2));
    p.setBrush(QColor(225, 225, 225));
    p.drawChord(QRect(5, 5, 55, 55), 45 * 16, 180 * 16);
    p.drawLine(33, 33, 55, 15);
    p.drawLine(33, 40, 33, 70);
    p.drawLine(20, 70, 46, 70);
    return pix;
}

QPixmap building(bool hotel) {
    QPixmap pix = blank(300, 300);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(hotel ? QColor(230, 200, 150) : QColor(200, 210, 230));
    const QRect body = hotel ? QRect(60, 70, 180, 220) : QRect(80, 130, 140, 160);
    p.drawRect(body);
    p.setBrush(QColor(120, 170, 220));
    for (int y = body.top() + 20; y + 25 < body.bottom(); y += 40)
        for (int x = body.left() + 15; x + 25 < body.right(); x += 40)
            p.drawRect(x, y, 22, 25);
    if (hotel) {
        p.setBrush(QColor(200, 30, 30));
        p.drawRect(90, 30, 120, 34);
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setBold(true);
        f.setPointSize(16);
        p.setFont(f);
        p.drawText(QRect(90, 30, 120, 34), Qt::AlignCenter, QStringLiteral("HOTEL"));
    } else {
        p.drawLine(80, 130, 150, 70);
        p.drawLine(150, 70, 220, 130);
        p.setBrush(QColor(225, 225, 225));
        p.drawChord(QRect(160, 50, 40, 40), 45 * 16, 180 * 16);
    }
    return pix;
}

void person(QPainter &p, int x, int height) {
    const int head = height / 5;
    p.drawEllipse(QPoint(x, 340 - height + head / 2), head / 2, head / 2);
    p.drawLine(x, 340 - height + head, x, 340 - height / 3);
    p.drawLine(x, 340 - height / 3, x - height / 6, 340);
    p.drawLine(x, 340 - height / 3, x + height / 6, 340);
    p.drawLine(x - height / 5, 340 - height * 2 / 3, x + height / 5, 340 - height * 2 / 3);
}

QPixmap family(bool guarded) {
    QPixmap pix = blank(345, 350);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 4));
    person(p, guarded ? 220 : 172, 130);
    if (guarded) {
        person(p, 120, 240);
        p.setBrush(Qt::darkGray);
        p.drawRect(250, 20, 70, 30);
        p.drawLine(285, 20, 300, 5);
    }
    return pix;
}

} // namespace

QPixmap WorkingModePicture(int index) {
    switch (index) {
    case kPictureSpectrumT:
        return spectrum(1, 0);
    case kPictureSpectrumTwinT:
        return spectrum(2, 0);
    case kPictureSpectrumC:
        return spectrum(1, 1);
    case kPictureSpectrumTwinC:
        return spectrum(2, 1);
    case kPictureSpectrumS:
        return spectrum(1, 2);
    case kPictureDish:
        return dish();
    default:
        return {};
    }
}

QPixmap TableModePicture(int index) {
    return building(index == 2);
}
QPixmap ParentalModePicture(int index) {
    return family(index == 2);
}

QPixmap UnknownCamPicture() {
    QPixmap pix = blank(200, 115, Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(180, 180, 190));
    p.drawRoundedRect(QRect(10, 10, 180, 95), 8, 8);
    p.setBrush(QColor(200, 170, 60));
    p.drawRect(10, 40, 12, 35);
    QFont f = p.font();
    f.setPointSize(28);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(10, 10, 180, 95), Qt::AlignCenter, QStringLiteral("?"));
    return pix;
}

QPixmap ButtonPixmap(ButtonPicture kind) {
    QPixmap pix = blank(20, 20, Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case ButtonPicture::Apply:
    case ButtonPicture::On:
        p.setPen(QPen(QColor(0, 140, 0), 3));
        p.drawPolyline(QPolygon({QPoint(3, 10), QPoint(8, 16), QPoint(17, 4)}));
        break;
    case ButtonPicture::Exit:
    case ButtonPicture::Cancel:
    case ButtonPicture::Off:
        p.setPen(QPen(QColor(190, 0, 0), 3));
        p.drawLine(4, 4, 16, 16);
        p.drawLine(16, 4, 4, 16);
        break;
    case ButtonPicture::Default:
        p.setPen(QPen(QColor(0, 0, 160), 2));
        p.drawArc(QRect(3, 3, 14, 14), 90 * 16, 270 * 16);
        p.drawLine(10, 3, 14, 1);
        break;
    case ButtonPicture::Close:
        p.setPen(QPen(Qt::darkGray, 2));
        p.drawRect(3, 3, 14, 14);
        break;
    }
    return pix;
}

FlowPipe::FlowPipe(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent), m_orientation(orientation) {
    m_flow.setInterval(kFlowInterval);
    connect(&m_flow, &QTimer::timeout, this, [this] {
        m_offset = (m_offset + 1) % (kMarkSize + kMarkSpacing);
        update();
    });
}

void FlowPipe::showEvent(QShowEvent *e) {
    QWidget::showEvent(e);
    m_flow.start();
}

void FlowPipe::hideEvent(QHideEvent *e) {
    m_flow.stop();
    QWidget::hideEvent(e);
}

void FlowPipe::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::yellow);
    const bool vertical = m_orientation == Qt::Vertical;
    const int length = vertical ? height() : width();
    const int across = vertical ? width() : height();
    const int half = std::min(kMarkSize, across) / 2;
    for (int at = m_offset - kMarkSize; at < length; at += kMarkSize + kMarkSpacing) {
        QPolygon mark;
        if (vertical)
            mark << QPoint(across / 2 - half, at) << QPoint(across / 2 + half, at)
                 << QPoint(across / 2, at + kMarkSize);
        else
            mark << QPoint(at, across / 2 - half) << QPoint(at, across / 2 + half)
                 << QPoint(at + kMarkSize, across / 2);
        p.drawPolygon(mark);
    }
}

} // namespace qvx
