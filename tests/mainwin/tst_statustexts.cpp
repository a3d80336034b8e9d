// The status view's texts that need no window: the caption.
#include "TestSupport.h"
#include "app/Globals.h"
#include "app/TextTable.h"
#include "app/Utility.h"
#include "link/engine/DeviceRecords.h"
#include "mainwin/StatusTexts.h"

#include <QTest>

using namespace qvx;

class TestStatusTexts : public QObject {
    Q_OBJECT
private slots:
    void init() {
        test::FreshApp();
        App().LanguageCode = QStringLiteral("eng");
        App().AppTitle = QStringLiteral("QVX Vozevorizeve");
        App().CompanyName = QStringLiteral("Acme");
    }
    void cleanup() { init(); }

    void caption_data();
    void caption();
};

void TestStatusTexts::caption_data() {
    QTest::addColumn<QString>("partner");
    QTest::addColumn<QString>("camKind");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<bool>("hasPassword");
    QTest::addColumn<int>("freeAccess");
    QTest::addColumn<QString>("tail");

    const QString head = QStringLiteral("QVX Vozevorizeve ") + GetAppVersionText() + " - Acme";
    const QString versions = " - Hard: 3.00 / Soft: 7.20";
    QTest::newRow("no box kind") << ""
                                 << ""
                                 << "" << false << 0 << head + versions + " / Model: FTA";
    QTest::newRow("free") << ""
                          << "FREE"
                          << "" << false << 0 << head + versions + " / Model: FTA";
    QTest::newRow("cam") << ""
                         << "CAM"
                         << "" << false << 0 << head + versions + " / Model: CI";
    QTest::newRow("twin") << ""
                          << "CAMTWIN"
                          << "" << false << 0 << head + versions + " / Model: CI Twin";
    QTest::newRow("unknown kind") << ""
                                  << "cam"
                                  << "" << false << 0 << head + versions + " / Model: CI";
    QTest::newRow("serial") << ""
                            << "FREE"
                            << "12345" << false << 0 << head + versions + " / Model: FTA / Serial : 12345";
    QTest::newRow("partner") << "Partner"
                             << "FREE"
                             << "" << false << 0 << head + " and Partner" + versions + " / Model: FTA";
    QTest::newRow("reserved") << ""
                              << "CAM"
                              << "9" << true << 0
                              << head + versions + " / Model: CI / Serial : 9 / Reserved Access";
    QTest::newRow("free access") << ""
                                 << "CAM"
                                 << "" << true << 1 << head + versions + " / Model: CI / Free Access";
}

void TestStatusTexts::caption() {
    QFETCH(QString, partner);
    QFETCH(QString, camKind);
    QFETCH(QString, serial);
    QFETCH(bool, hasPassword);
    QFETCH(int, freeAccess);
    QFETCH(QString, tail);
    App().PartnerCompanyName = partner;
    DeviceState d;
    d.HardwareVersion = "3.00";
    d.FirmwareVersion = "7.20";
    d.CamKind = camKind;
    d.DeviceSerial = serial;
    d.HasPassword = hasPassword;
    d.Access.FreeAccess = quint8(freeAccess);
    QCOMPARE(WindowCaption(d), tail);
}

QTEST_GUILESS_MAIN(TestStatusTexts)
#include "tst_statustexts.moc"
