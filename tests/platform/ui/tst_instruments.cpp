// The painted instruments: property round trips, repaint on change only, and
// what actually lands on screen (lit and unlit segments, lamp colour, digits).
#include "EventWait.h"
#include "platform/ui/Instruments.h"

#include <QTest>

using namespace qvx;

namespace {

constexpr qint32 kRed = 255;
constexpr qint32 kYellow = 65535;
constexpr qint32 kGreen = 65280;
constexpr qint32 kSky = 105 + 256 * 188 + 65536 * 233; // the design's light blue

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

int colorDistance(const QColor &a, const QColor &b) {
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
}

QColor pixelAt(QWidget &w, const QPoint &at) {
    return w.grab().toImage().pixelColor(at);
}

// Pixels of a colour inside a rectangle of an image.
int countColor(const QImage &image, const QRect &r, const QColor &c) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixelColor(x, y) == c)
                ++n;
    return n;
}

} // namespace

class TestInstruments : public QObject {
    Q_OBJECT
private slots:
    void colorValues_data();
    void colorValues();
    void ledBarProperties();
    void ledBarSegments();
    void ledBarSections();
    void ledBarClampsOnlyTheDrawing();
    void ledBarEmptyRange();
    void repaintOnlyOnChange();
    void lampColours();
    void counterProperties();
    void counterText_data();
    void counterText();
    void counterDrawsSegments();
};

void TestInstruments::colorValues_data() {
    QTest::addColumn<qint32>("value");
    QTest::addColumn<QColor>("color");
    QTest::newRow("red") << kRed << QColor(255, 0, 0);
    QTest::newRow("yellow") << kYellow << QColor(255, 255, 0);
    QTest::newRow("green") << kGreen << QColor(0, 255, 0);
    QTest::newRow("blue") << qint32(16711680) << QColor(0, 0, 255);
    QTest::newRow("design blue") << kSky << QColor(105, 188, 233);
    QTest::newRow("maroon") << qint32(128) << QColor(128, 0, 0);
    QTest::newRow("black") << qint32(0) << QColor(0, 0, 0);
}

void TestInstruments::colorValues() {
    QFETCH(qint32, value);
    QFETCH(QColor, color);
    QCOMPARE(colorFromValue(value), color);
    QCOMPARE(colorValue(color), value);
    // Bits above the blue byte carry no colour.
    QCOMPARE(colorFromValue(value | qint32(0x7F000000)), color);
}

void TestInstruments::ledBarProperties() {
    LedBar bar;
    bar.setPositionMin(1000);
    bar.setPositionMax(9300);
    bar.setPosition(2500.5);
    bar.setSectionEnd1(1800);
    bar.setSectionEnd2(2800);
    bar.setSectionColor1(kRed);
    bar.setSectionColor2(kYellow);
    bar.setSectionColor3(kSky);
    QCOMPARE(bar.positionMin(), 1000.0);
    QCOMPARE(bar.positionMax(), 9300.0);
    QCOMPARE(bar.position(), 2500.5);
    QCOMPARE(bar.sectionEnd1(), 1800.0);
    QCOMPARE(bar.sectionEnd2(), 2800.0);
    QCOMPARE(bar.sectionColor1(), kRed);
    QCOMPARE(bar.sectionColor2(), kYellow);
    QCOMPARE(bar.sectionColor3(), kSky);
    bar.setVisible(false);
    QVERIFY(bar.isHidden());
}

void TestInstruments::ledBarSegments() {
    LedBar bar;
    bar.resize(274, 15);
    // 2-pixel segments with 1 pixel between them.
    QVERIFY(bar.segmentCount() > 80);
    const QRect first = bar.segmentRect(0), second = bar.segmentRect(1);
    QCOMPARE(first.width(), 2);
    QCOMPARE(second.left() - first.right(), 2);
    QVERIFY(bar.rect().contains(bar.segmentRect(bar.segmentCount() - 1)));
    QVERIFY(bar.segmentRect(bar.segmentCount()).isNull());

    bar.setPositionMin(0);
    bar.setPositionMax(100);
    bar.setSectionEnd1(100);
    bar.setSectionColor1(kRed);
    bar.setPosition(50);
    const int n = bar.segmentCount();
    QVERIFY(qAbs(bar.litSegmentCount() - n / 2) <= 1);

    const QImage image = bar.grab().toImage();
    const QColor lit = image.pixelColor(bar.segmentRect(n / 4).center());
    const QColor unlit = image.pixelColor(bar.segmentRect(3 * n / 4).center());
    const QColor gap = image.pixelColor(bar.segmentRect(n / 4).right() + 1, bar.height() / 2);
    QCOMPARE(lit, QColor(255, 0, 0));
    QVERIFY(unlit != lit);
    QVERIFY(unlit.red() > 0 && unlit.red() < 128); // dimmed, same hue
    QCOMPARE(unlit.green(), 0);
    QCOMPARE(gap, QColor(Qt::black));
}

void TestInstruments::ledBarSections() {
    // The quality bar of the window: sections ending at 1800 and 2800.
    LedBar bar;
    bar.resize(274, 15);
    bar.setPositionMin(1000);
    bar.setPositionMax(9300);
    bar.setSectionEnd1(1800);
    bar.setSectionEnd2(2800);
    bar.setSectionColor1(kRed);
    bar.setSectionColor2(kYellow);
    bar.setSectionColor3(kSky);
    bar.setPosition(9300);
    const int n = bar.segmentCount();
    auto indexAt = [&](double value) { return int((value - 1000) / 8300 * n); };
    const QImage image = bar.grab().toImage();
    QCOMPARE(image.pixelColor(bar.segmentRect(indexAt(1200)).center()), QColor(255, 0, 0));
    QCOMPARE(image.pixelColor(bar.segmentRect(indexAt(2300)).center()), QColor(255, 255, 0));
    QCOMPARE(image.pixelColor(bar.segmentRect(indexAt(6000)).center()), QColor(105, 188, 233));
    QCOMPARE(image.pixelColor(bar.segmentRect(n - 1).center()), QColor(105, 188, 233));

    // At the bottom of the range nothing is lit, every section dimmed.
    bar.setPosition(1000);
    QCOMPARE(bar.litSegmentCount(), 0);
    const QImage dark = bar.grab().toImage();
    QVERIFY(dark.pixelColor(bar.segmentRect(indexAt(1200)).center()) != QColor(255, 0, 0));
    QVERIFY(dark.pixelColor(bar.segmentRect(indexAt(6000)).center()) != QColor(105, 188, 233));
    QVERIFY(dark.pixelColor(bar.segmentRect(indexAt(6000)).center()) != QColor(Qt::black));
}

void TestInstruments::ledBarClampsOnlyTheDrawing() {
    // The level bar's range: 25 to 230.
    LedBar bar;
    bar.resize(274, 15);
    bar.setPositionMin(25);
    bar.setPositionMax(230);
    bar.setPosition(400);
    QCOMPARE(bar.position(), 400.0);
    QCOMPARE(bar.litSegmentCount(), bar.segmentCount());
    bar.setPosition(-3);
    QCOMPARE(bar.position(), -3.0);
    QCOMPARE(bar.litSegmentCount(), 0);
    bar.setPositionMin(-50);
    QCOMPARE(bar.positionMin(), -50.0);
    QVERIFY(bar.litSegmentCount() > 0);
}

void TestInstruments::ledBarEmptyRange() {
    LedBar bar;
    bar.resize(100, 15);
    bar.setPositionMin(100);
    bar.setPositionMax(100);
    bar.setPosition(100);
    QCOMPARE(bar.litSegmentCount(), 0);
    bar.setPositionMax(0); // reversed
    QCOMPARE(bar.litSegmentCount(), 0);
    QVERIFY(!bar.grab().isNull());
    bar.resize(3, 3); // no room for a segment
    QCOMPARE(bar.segmentCount(), 0);
    QVERIFY(!bar.grab().isNull());
}

void TestInstruments::repaintOnlyOnChange() {
    QWidget window;
    window.resize(300, 120);
    auto *bar = new LedBar(&window);
    bar->setGeometry(5, 5, 200, 15);
    auto *lamp = new RoundLamp(&window);
    lamp->setGeometry(5, 30, 17, 17);
    auto *counter = new SevenSegmentCounter(&window);
    counter->setGeometry(5, 50, 141, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    PaintCounter barPaints, lampPaints, counterPaints;
    bar->installEventFilter(&barPaints);
    lamp->installEventFilter(&lampPaints);
    counter->installEventFilter(&counterPaints);
    qvx::test::RunEventsFor(50);
    barPaints.count = lampPaints.count = counterPaints.count = 0;

    // The same values again: nothing to paint.
    bar->setPosition(bar->position());
    bar->setSectionColor1(bar->sectionColor1());
    lamp->setActive(lamp->active());
    lamp->setActiveColor(lamp->activeColor());
    counter->setValue(counter->value());
    qvx::test::RunEventsFor(50);
    QCOMPARE(barPaints.count, 0);
    QCOMPARE(lampPaints.count, 0);
    QCOMPARE(counterPaints.count, 0);

    bar->setPosition(bar->position() + 10);
    lamp->setActive(!lamp->active());
    counter->setValue(counter->value() + 1);
    QVX_TRY_VERIFY(barPaints.count > 0);
    QVX_TRY_VERIFY(lampPaints.count > 0);
    QVX_TRY_VERIFY(counterPaints.count > 0);
}

void TestInstruments::lampColours() {
    RoundLamp lamp;
    lamp.resize(17, 17);
    lamp.setActiveColor(kSky);
    lamp.setInactiveColor(18 + 256 * 84 + 65536 * 120);
    QCOMPARE(lamp.activeColor(), kSky);
    QCOMPARE(lamp.inactiveColor(), 18 + 256 * 84 + 65536 * 120);
    const QPoint centre(8, 8);
    const QColor sky(105, 188, 233), deep(18, 84, 120);

    lamp.setActive(true);
    QVERIFY(lamp.active());
    QCOMPARE(lamp.currentColor(), sky);
    QColor shown = pixelAt(lamp, centre);
    QVERIFY2(colorDistance(shown, sky) < 40, qPrintable(shown.name()));
    QVERIFY(colorDistance(shown, sky) < colorDistance(shown, deep));

    lamp.setActive(false);
    QCOMPARE(lamp.currentColor(), deep);
    shown = pixelAt(lamp, centre);
    QVERIFY2(colorDistance(shown, deep) < 40, qPrintable(shown.name()));

    // The overflow lamp: lit red, unlit maroon.
    lamp.setActiveColor(kRed);
    lamp.setInactiveColor(128);
    lamp.setActive(true);
    shown = pixelAt(lamp, centre);
    QVERIFY2(shown.red() > 200 && shown.green() < 60 && shown.blue() < 60, qPrintable(shown.name()));
}

void TestInstruments::counterProperties() {
    SevenSegmentCounter counter;
    QCOMPARE(counter.digits(), 5);
    QCOMPARE(counter.value(), 0);
    counter.setValue(1234);
    counter.setSegmentColor(kSky);
    QCOMPARE(counter.value(), 1234);
    QCOMPARE(counter.segmentColor(), kSky);
    counter.setDigits(0);
    QCOMPARE(counter.digits(), 1);
    counter.setDigits(5);
    QCOMPARE(counter.digits(), 5);
}

void TestInstruments::counterText_data() {
    QTest::addColumn<qint32>("value");
    QTest::addColumn<bool>("leadingZeros");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << false << "    0";
    QTest::newRow("small") << 42 << false << "   42";
    QTest::newRow("full") << 99999 << false << "99999";
    QTest::newRow("too large shows nines") << 123456 << false << "99999";
    QTest::newRow("largest int") << std::numeric_limits<qint32>::max() << false << "99999";
    QTest::newRow("no sign") << -7 << false << "    7";
    QTest::newRow("smallest int") << std::numeric_limits<qint32>::min() << false << "99999";
    QTest::newRow("leading zeros") << 42 << true << "00042";
}

void TestInstruments::counterText() {
    QFETCH(qint32, value);
    QFETCH(bool, leadingZeros);
    QFETCH(QString, text);
    SevenSegmentCounter counter;
    counter.setShowLeadingZeros(leadingZeros);
    counter.setValue(value);
    QCOMPARE(counter.displayText(), text);
}

void TestInstruments::counterDrawsSegments() {
    SevenSegmentCounter counter;
    counter.resize(141, 64);
    counter.setSegmentColor(kSky);
    const QColor sky(105, 188, 233);
    const int last = counter.digits() - 1;

    // An 8 lights its middle bar: the centre of the cell is segment colour.
    counter.setValue(8);
    QImage image = counter.grab().toImage();
    QCOMPARE(image.pixelColor(counter.digitRect(last).center()), sky);
    const int eight = countColor(image, counter.digitRect(last), sky);
    // Blank leading places and unlit segments are not drawn at all.
    QCOMPARE(countColor(image, counter.digitRect(0), sky), 0);
    QCOMPARE(image.pixelColor(counter.digitRect(0).center()), QColor(Qt::black));

    // A 0 has no middle bar; a 1 lights far fewer pixels than an 8.
    counter.setValue(10);
    image = counter.grab().toImage();
    QCOMPARE(image.pixelColor(counter.digitRect(last).center()), QColor(Qt::black));
    const int one = countColor(image, counter.digitRect(last - 1), sky);
    QVERIFY(one > 0);
    QVERIFY2(one * 2 < eight, qPrintable(QStringLiteral("%1 vs %2").arg(one).arg(eight)));

    // With unlit segments shown the blank place is no longer empty, but not lit.
    counter.setShowOffSegments(true);
    image = counter.grab().toImage();
    QCOMPARE(countColor(image, counter.digitRect(0), sky), 0);
    QVERIFY(image.pixelColor(counter.digitRect(0).center()) != QColor(Qt::black));
}

QTEST_MAIN(TestInstruments)
#include "tst_instruments.moc"
