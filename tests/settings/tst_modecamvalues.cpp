// The widget-free parts of the CAM dialogs: the timing-box check, the
// hexadecimal texts and the module look-up.
#include "link/engine/DeviceRecords.h"
#include "settings/ModeCamValues.h"

#include <QTest>

using namespace qvx;

class TestModeCamValues : public QObject {
    Q_OBJECT
private slots:
    void timingText_data();
    void timingText();
    void moduleTexts();
    void moduleShownOnlyWhenAllThreeHold_data();
    void moduleShownOnlyWhenAllThreeHold();
};

void TestModeCamValues::timingText_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("held");
    QTest::addColumn<QString>("shown");
    QTest::newRow("polling 5 -> 10") << "5" << 10 << 100 << "10";
    QTest::newRow("delay 0 stays") << "0" << 0 << 1000 << "0";
    QTest::newRow("9999999 -> 10000") << "9999999" << 10 << 2000 << "10000";
    QTest::newRow("very long -> 10000") << "000000000000000000012345" << 0 << 5 << "10000";
    QTest::newRow("10000 stays") << "10000" << 10 << 5 << "10000";
    QTest::newRow("leading zeros stay") << "0050" << 10 << 2000 << "0050";
    QTest::newRow("leading zeros below minimum") << "0005" << 10 << 2000 << "10";
    QTest::newRow("empty takes held") << "" << 10 << 1234 << "1234";
    QTest::newRow("pasted text takes held") << "12a" << 10 << 300 << "300";
    QTest::newRow("pasted minus takes held") << "-5" << 0 << 300 << "300";
}

void TestModeCamValues::timingText() {
    QFETCH(QString, typed);
    QFETCH(int, minimum);
    QFETCH(int, held);
    QFETCH(QString, shown);
    QCOMPARE(ClampTimingText(typed, minimum, held), shown);
}

void TestModeCamValues::moduleTexts() {
    CamModule cam;
    cam.Manufacturer = 2;
    cam.ManufacturerId = 0xABCDE; // wider than four digits: in full
    cam.DeviceId = 0x1f;
    cam.ModuleName = " Corvo 4.00e";
    cam.CaSystemIds = {0x100, 0xB00};
    QCOMPARE(CamHex(2), QStringLiteral("0002"));
    QCOMPARE(CamHex(0xABCDE), QStringLiteral("ABCDE"));
    QCOMPARE(CamModuleKey(cam), QStringLiteral("0002_ABCDE_001F_ Corvo 4.00e"));
    QCOMPARE(CaSystemIdsText(cam), QStringLiteral("0100 0B00 "));
    cam.CaSystemIds.clear();
    QCOMPARE(CaSystemIdsText(cam), QString());

    const QList<KnownCamModule> list = {{kUnknownCamKey, QString(), 0},
                                        {"0002_0001_0001_Module", "First", 1},
                                        {"0002_0001_0001_Module", "Second", 2}};
    QCOMPARE(FindKnownCamModule(list, "0002_0001_0001_Module"), 1);   // the first equal key wins
    QCOMPARE(FindKnownCamModule(list, "0002_0001_0001_module"), -1);  // case counts
    QCOMPARE(FindKnownCamModule(list, "0002_0001_0001_Module "), -1); // blanks count
}

void TestModeCamValues::moduleShownOnlyWhenAllThreeHold_data() {
    QTest::addColumn<int>("infoState");
    QTest::addColumn<int>("moduleState");
    QTest::addColumn<bool>("supported");
    QTest::addColumn<bool>("shown");
    QTest::newRow("all three") << 1 << 2 << true << true;
    QTest::newRow("info not read") << 0 << 2 << true << false;
    QTest::newRow("info state 2") << 2 << 2 << true << false;
    QTest::newRow("module state 1") << 1 << 1 << true << false;
    QTest::newRow("not supported") << 1 << 2 << false << false;
}

void TestModeCamValues::moduleShownOnlyWhenAllThreeHold() {
    QFETCH(int, infoState);
    QFETCH(int, moduleState);
    QFETCH(bool, supported);
    QFETCH(bool, shown);
    CamModule cam;
    cam.InfoState = infoState;
    cam.ModuleState = moduleState;
    cam.ModuleSupported = supported;
    QCOMPARE(CamModuleShown(cam), shown);
}

QTEST_GUILESS_MAIN(TestModeCamValues)
#include "tst_modecamvalues.moc"
