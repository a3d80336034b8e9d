// The main window's 27 painted pictures: all there, all different, picture 6
// empty, and nothing outside 1 to 27.
#include "mainwin/ui/IconIndex.h"
#include "mainwin/ui/IconList.h"

#include <QTest>

using namespace qvx;

namespace {

bool hasOpaquePixel(const QImage &image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > 0)
                return true;
    return false;
}

} // namespace

class TestIconList : public QObject {
    Q_OBJECT
private slots:
    void allPictures();
    void pictureSixIsEmpty();
    void outOfRange_data();
    void outOfRange();
    void doubleResolution();
};

void TestIconList::allPictures() {
    QCOMPARE(IconList::count(), 27);
    QList<QImage> images;
    for (int i = 1; i <= 27; ++i) {
        const QPixmap pm = IconList::pixmap(i);
        QVERIFY2(!pm.isNull(), qPrintable(QString::number(i)));
        QCOMPARE(pm.size(), QSize(16, 16));
        QVERIFY(!IconList::icon(i).isNull());
        const QImage image = pm.toImage().convertToFormat(QImage::Format_ARGB32);
        if (i != kIconEmpty)
            QVERIFY2(hasOpaquePixel(image), qPrintable(QStringLiteral("picture %1 is blank").arg(i)));
        images.append(image);
    }
    for (int a = 0; a < images.size(); ++a)
        for (int b = a + 1; b < images.size(); ++b)
            QVERIFY2(images[a] != images[b],
                     qPrintable(QStringLiteral("pictures %1 and %2 are the same").arg(a + 1).arg(b + 1)));
    // Asking twice gives the same picture.
    QCOMPARE(IconList::pixmap(kIconSatellite).toImage().convertToFormat(QImage::Format_ARGB32),
             images[kIconSatellite - 1]);
}

void TestIconList::pictureSixIsEmpty() {
    const QPixmap pm = IconList::pixmap(kIconEmpty);
    QVERIFY(!pm.isNull());
    QCOMPARE(pm.size(), QSize(16, 16));
    QVERIFY(!hasOpaquePixel(pm.toImage().convertToFormat(QImage::Format_ARGB32)));
}

void TestIconList::outOfRange_data() {
    QTest::addColumn<int>("index");
    QTest::newRow("0") << 0;
    QTest::newRow("28") << 28;
    QTest::newRow("-1") << -1;
}

void TestIconList::outOfRange() {
    QFETCH(int, index);
    QVERIFY(IconList::pixmap(index).isNull());
    QVERIFY(IconList::pixmap(index, 2.0).isNull());
    QVERIFY(IconList::icon(index).isNull());
}

void TestIconList::doubleResolution() {
    for (int i : {kIconError, kIconSatellite, kIconPadlock, kIconHotel}) {
        const QPixmap pm = IconList::pixmap(i, 2.0);
        QCOMPARE(pm.size(), QSize(32, 32));
        QCOMPARE(pm.devicePixelRatio(), 2.0);
        QCOMPARE(pm.deviceIndependentSize(), QSizeF(16, 16));
        QVERIFY(hasOpaquePixel(pm.toImage().convertToFormat(QImage::Format_ARGB32)));
    }
}

QTEST_MAIN(TestIconList)
#include "tst_iconlist.moc"
