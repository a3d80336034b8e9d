// The CAM audio mask a service dialog starts from: the first audio entry of
// the service in the slot's list, else the caller's fallback.
#include "link/engine/DeviceRecords.h"
#include "settings/ServiceNodeText.h"

#include <QTest>

using namespace qvx;

class TestAudioMask : public QObject {
    Q_OBJECT
private slots:
    void audioMaskOf();
};

void TestAudioMask::audioMaskOf() {
    Records().Device = DeviceState{};
    Records().Device.Cams[1].AudioDecrypt[3] = {"101", 5};
    Records().Device.Cams[1].AudioDecrypt[7] = {"101", 9};
    QCOMPARE(AudioMaskOf(1, "101", 255), 5); // the first entry wins
    QCOMPARE(AudioMaskOf(0, "101", 255), 255);
    QCOMPARE(AudioMaskOf(1, "1010", 1), 1);
    QCOMPARE(AudioMaskOf(2, "101", 77), 77);
}

QTEST_GUILESS_MAIN(TestAudioMask)
#include "tst_audiomask.moc"
