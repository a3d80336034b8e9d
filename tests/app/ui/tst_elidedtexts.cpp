// Names that come from list files, the box or the server: shown as plain
// text, cut to their label, and never widening their dialog, however long
// or marked-up they are.
#include "EventWait.h"
#include "FreshLinkHost.h"
#include "TestSupport.h"
#include "app/FileAccess.h"
#include "app/Globals.h"
#include "app/ui/ElidedText.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/ProtocolEngine.h"
#include "settings/ui/LcnTableDialog.h"
#include "tuning/ui/TuningForms.h"

#include <QHBoxLayout>
#include <QTest>

using namespace qvx;

class TestElidedTexts : public QObject {
    Q_OBJECT
    std::unique_ptr<qvx::test::FreshLinkHost> m_link;
private slots:
    void init();
    void cleanup();
    void labelCutsAndStaysPlain();
    void listFileNames();
    void lcnDescriptionsFromTheBox();

private:
    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<test::MessageRecorder> m_rec;
};

namespace {
const QString kMarkup = QStringLiteral("<b>Big</b><img src=x>");
const QString kHuge = kMarkup + QString(300 * 1024, QLatin1Char('W'));

void checkShown(QLabel *label, const QString &start) {
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QVERIFY2(label->text().startsWith(start), qPrintable(label->text().left(80)));
    QVERIFY(label->text().endsWith(QChar(0x2026)));
    QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width());
    QVERIFY(label->window()->width() <= 1366);
}
} // namespace

void TestElidedTexts::init() {
    m_home = std::make_unique<test::TempHome>();
    m_rec = std::make_unique<test::MessageRecorder>();
    test::Renew(m_link);
    ForgetIniCache();
    Records().Device = DeviceState{};
    Records().Device.FirmwareVersion = Records().Device.HardwareVersion = "7.20";
    test::FreshApp();
    App().LanguageCode = "eng";
    App().AppTitle = "QVX Vozevorizeve";
    App().ConfigFolder = m_home->path() + "/";
    App().TransponderIniPath = App().ConfigFolder + "transponder.ini";
    App().TerrestrialIniPath = App().ConfigFolder + "terrestrial.ini";
}

void TestElidedTexts::cleanup() {
    m_rec.reset();
    m_home.reset();
}

// The label in a layout: a 300 KB text neither widens the window nor is
// read as rich text; a text that fits is shown whole; a line break is a blank.
void TestElidedTexts::labelCutsAndStaysPlain() {
    QWidget w;
    auto *layout = new QHBoxLayout(&w);
    auto *label = new QLabel(&w);
    layout->addWidget(label);
    w.resize(300, 40);
    SetElidedText(label, kHuge);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.width() < 400);
    checkShown(label, "<b>Big");
    SetElidedText(label, "Hall\r\n*REBOOT");
    QCOMPARE(label->text(), QStringLiteral("Hall  *REBOOT"));
    // A wider label shows more of the cut text.
    SetElidedText(label, kHuge);
    const int before = label->text().size();
    w.resize(600, 40);
    QVX_TRY_VERIFY(label->text().size() > before);
}

void TestElidedTexts::listFileNames() {
    test::writeFile(App().TransponderIniPath,
                    "[List]\n0130=" + kHuge.toUtf8() + "\n[0130]\n0=1\n1=11766,H,27500\n");
    test::writeFile(App().TerrestrialIniPath,
                    "[List]\n0146=" + kHuge.toUtf8() + "\n[0146]\n0=1\n1=C21,474.000,,,2\n");
    SatelliteInputDialog sat;
    sat.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sat));
    checkShown(sat.lblMuxes, "Muxes on <b>Big");
    TerrestrialInputDialog dtt;
    dtt.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dtt));
    checkShown(dtt.Lists->lblChannel, "Channel on <b>Big");
}

void TestElidedTexts::lcnDescriptionsFromTheBox() {
    Records().Device.DeviceMode = "MULTIPLEXER";
    Records().Device.FreeChannels = {8, 8};
    Records().Device.HotelLcnTable[0][0].Description = kHuge;
    LcnTableDialog d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    checkShown(d.lblLcnService[0], "<b>Big");
}

QTEST_MAIN(TestElidedTexts)
#include "tst_elidedtexts.moc"
