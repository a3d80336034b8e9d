// The painted instruments that stand in for the platform's instrument
// controls: the segmented level bar, the round lamp and the seven-segment
// counter. The windows set their properties at run time; everything else is
// fixed when a window is built.
#pragma once

#include <QColor>
#include <QWidget>

namespace qvx {

// Colours are handed to the instruments as one 32-bit value,
// red + 256 x green + 65536 x blue (255 red, 65535 yellow, 65280 green).
QColor colorFromValue(qint32 value);
qint32 colorValue(const QColor &color);

// A horizontal bar of 2-pixel segments with 1 pixel between them, in three
// colour sections: up to SectionEnd1 colour 1, up to SectionEnd2 colour 2,
// beyond colour 3. Segments above the position are drawn dimmed. The values
// read back as they were set; only the drawing clamps them to the range.
class LedBar : public QWidget {
    Q_OBJECT
public:
    explicit LedBar(QWidget *parent = nullptr);

    double position() const { return m_position; }
    void setPosition(double value);
    double positionMin() const { return m_positionMin; }
    void setPositionMin(double value);
    double positionMax() const { return m_positionMax; }
    void setPositionMax(double value);
    double sectionEnd1() const { return m_sectionEnd1; }
    void setSectionEnd1(double value);
    double sectionEnd2() const { return m_sectionEnd2; }
    void setSectionEnd2(double value);
    qint32 sectionColor1() const { return m_sectionColor[0]; }
    void setSectionColor1(qint32 value);
    qint32 sectionColor2() const { return m_sectionColor[1]; }
    void setSectionColor2(qint32 value);
    qint32 sectionColor3() const { return m_sectionColor[2]; }
    void setSectionColor3(qint32 value);

    // Geometry of the drawn segments, left to right.
    int segmentCount() const;
    QRect segmentRect(int index) const;
    // Number of segments lit at the current position.
    int litSegmentCount() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void setValue(double &member, double value);
    void setColor(int section, qint32 value);
    QRect segmentArea() const;
    QColor segmentColor(int index, bool lit) const;

    double m_position = 0;
    double m_positionMin = 0;
    double m_positionMax = 100;
    double m_sectionEnd1 = 50;
    double m_sectionEnd2 = 75;
    qint32 m_sectionColor[3] = {65280, 65535, 255}; // green, yellow, red
};

// A round lamp, lit in ActiveColor or dark in InactiveColor, with a little
// shading so that it reads as a lamp.
class RoundLamp : public QWidget {
    Q_OBJECT
public:
    explicit RoundLamp(QWidget *parent = nullptr);

    bool active() const { return m_active; }
    void setActive(bool value);
    qint32 activeColor() const { return m_activeColor; }
    void setActiveColor(qint32 value);
    qint32 inactiveColor() const { return m_inactiveColor; }
    void setInactiveColor(qint32 value);

    // The colour the lamp is showing now.
    QColor currentColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool m_active = false;
    qint32 m_activeColor = 65280;          // green
    qint32 m_inactiveColor = 0 + 256 * 68; // dark green
};

// A counter of seven-segment digits on a dark panel with a lowered border.
// No sign is shown; a value too large for the digits shows all nines, so a
// counter that ran over never looks small again.
class SevenSegmentCounter : public QWidget {
    Q_OBJECT
public:
    explicit SevenSegmentCounter(QWidget *parent = nullptr);

    qint32 value() const { return m_value; }
    void setValue(qint32 value);
    int digits() const { return m_digits; }
    void setDigits(int value); // 1 to 10
    qint32 segmentColor() const { return m_segmentColor; }
    void setSegmentColor(qint32 value);
    qint32 backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(qint32 value);
    bool showLeadingZeros() const { return m_showLeadingZeros; }
    void setShowLeadingZeros(bool value);
    // Off by default: unlit segments are not drawn at all.
    bool showOffSegments() const { return m_showOffSegments; }
    void setShowOffSegments(bool value);

    // The digits as shown, blanks for suppressed leading zeros ("   42").
    QString displayText() const;
    // Cell of digit `index`, counted from the left.
    QRect digitRect(int index) const;
    // The lit segments of a digit character, bit 0 "a" (top) to bit 6 "g"
    // (middle); 0 for a blank.
    static quint8 segmentsOf(QChar digit);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    qint32 m_value = 0;
    int m_digits = 5;
    qint32 m_segmentColor = 65280;
    qint32 m_backgroundColor = 0;
    bool m_showLeadingZeros = false;
    bool m_showOffSegments = false;
};

} // namespace qvx
