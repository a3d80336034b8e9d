// The main window's status view: one tick of RefreshStatusView and the CI
// menu of RefreshCiMenu, read back from the window's controls after the
// device records and change flags were filled by hand.
#include "../../link/FakeLink.h"
#include "FreshLinkHost.h"

#include "TestSupport.h"
#include "app/Globals.h"
#include "app/TextTable.h"
#include "app/Utility.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/DeviceReset.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ProtocolEngine.h"
#include "mainwin/ui/IconIndex.h"
#include "mainwin/ui/IconList.h"
#include "mainwin/ui/MainPanels.h"
#include "mainwin/ui/MainWindow.h"
#include "mainwin/ui/StatusViewPanels.h"
#include "platform/ui/Instruments.h"

#include "EventWait.h"

#include <QTest>
#include <memory>

using namespace qvx;

namespace {

// Three bytes packed with the first in the lowest place: 105 + 48128 + 15269888 = 15318121, or
// 0xE9BC69. The bare colour numbers in the tables below are packed the same way, so 65280 has just
// the middle byte set and 255 just the lowest.
constexpr qint32 kLightBlue = 105 + 256 * 188 + 65536 * 233;

// Asks for the widget's own hidden state. isVisible() would also need every ancestor to be on
// screen, so a label on a tab that is not current would read as invisible whatever the tick had
// done to it.
bool shown(const QWidget *w) {
    return !w->isHidden();
}

// Brings an icon to one size and one pixel format, so that two results can be compared with == and
// differ only where the pictures differ.
QImage imageOf(const QIcon &icon) {
    return icon.pixmap(QSize(IconList::kSize, IconList::kSize))
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

// The picture a Tune Out button shows: 9 (television), 25 (hotel) or 0.
int tuneOutPicture(const QToolButton *b) {
    // QIcon has no comparison of its own, so the button's picture is rendered and matched pixel by
    // pixel against the two candidates rendered the same way.
    const QImage shownImage = imageOf(b->icon());
    for (int index : {kIconTelevision, kIconHotelTuneOut})
        if (shownImage == imageOf(IconList::icon(index)))
            return index;
    // Any third picture ends here, and 0 then fails the comparison with whichever of the two
    // indexes the test expected.
    return 0;
}

} // namespace

// Fixture for the view tests. A test fills the global records and change flags by hand, puts the
// controls into a state the refresh must alter or leave alone, calls the refresh once and reads
// the controls back. Most go through tick(); the CI menu tests call RefreshCiMenu, and two tests
// near the end let the event loop run so that the window refreshes itself. App(), Records() and
// Engine() are shared state, so init() must rebuild it before every test and every data row.
class TestStatusView : public QObject {
    Q_OBJECT
    std::unique_ptr<qvx::test::FreshLinkHost> m_link;
private slots:
    // Qt Test calls init() before and cleanup() after each test function, and again for each row
    // of a data-driven one, so no row starts from what the row before it left.
    void init();
    void cleanup();

    void captionAndPointer();
    // Qt Test pairs gates_data with gates by name alone and runs gates once for each row. The same
    // holds for the other _data slots, so the two halves of a pair have to be renamed together.
    void gates_data();
    void gates();
    void gatesWaitForVersions();
    void advancedViewOff();
    void generatorIdsEveryTick();
    void legacyIds_data();
    void legacyIds();
    void idsWaitForAdvancedView();

    void modes_data();
    void modes();
    void password_data();
    void password();
    void hotel_data();
    void hotel();
    void camLamps_data();
    void camLamps();
    void ciMenuByKind();
    void ciMenuModuleRule_data();
    void ciMenuModuleRule();

    void satelliteInput_data();
    void satelliteInput();
    void terrestrialInput_data();
    void terrestrialInput();
    void rootText();
    void asiInput();
    void inputOfNoKind();
    void barScales_data();
    void barScales();
    void downloadBar_data();
    void downloadBar();
    void listRequests_data();
    void listRequests();
    void blinkFollowsShownTab();
    void inputBitrateNeedsUsableLink();

    void outputKinds_data();
    void outputKinds();
    void outputLive_data();
    void outputLive();
    void outputBitratesNeedUsableLink();
    void outputPanelAsAWhole();

    void labelsRepaintOnlyOnFlag();
    void followsTheEngineNotATimer();
    void ciMenuFollowsTheEngine();
    void decimalComma();
    void deviceResetBlanksWrittenLabels();

private:
    // Dereferences m_w without a check, so it is valid only between init() and cleanup().
    MainWindow &w() { return *m_w; }
    // A plain call with no event loop behind it: when it returns, whatever the refresh writes
    // directly is there to be read, and no timer can add a second refresh in between.
    void tick() { m_w->RefreshStatusView(); }
    // k counts labels from 1 to 8 while the array starts at 0, so k = 8 reads element 7 and k = 0
    // would read before the array. The channel i is 0 for input A and 1 for input B.
    QLabel *tuner(int i, int k) { return m_w->Inputs[i]->lblTuner[k - 1]; }
    QLabel *modulator(int i, int k) { return m_w->Outputs[i]->lblModulator[k - 1]; }
    // Label k lands at position k - 1 of the list, so an expected list in a data table reads in
    // label order, starting with label 1.
    QStringList tunerTexts(int i) {
        QStringList t;
        for (int k = 1; k <= 8; ++k)
            t << tuner(i, k)->text();
        return t;
    }
    QStringList modulatorTexts(int i) {
        QStringList t;
        for (int k = 1; k <= 8; ++k)
            t << modulator(i, k)->text();
        return t;
    }
    // Fills the eight labels with a marker text. Afterwards a label still holding the marker was
    // left alone, while an empty one was deliberately written blank; without the marker the two
    // cases would look the same.
    void presetTuner(int i, const QString &text) {
        for (int k = 1; k <= 8; ++k)
            tuner(i, k)->setText(text);
    }
    void presetModulator(int i, const QString &text) {
        for (int k = 1; k <= 8; ++k)
            modulator(i, k)->setText(text);
    }
    // Puts an open fake port behind the window's link, which takes it over through the move, so
    // serial must not be used after that line. The open port is a separate condition from
    // Comm.StatusIcon: init() sets the icon for every test, but the CAM lamps and the live ASI
    // text need the port as well.
    void openSerial() {
        auto serial = std::make_unique<test::FakeSerialControl>();
        serial->SetCommPort(1);
        serial->SetPortOpen(true);
        m_w->Link.SetSerialControl(std::move(serial));
    }
    // Tab 1 is made visible and enabled before the switch because init() describes a box without a
    // second input. The QCOMPARE guards the switch itself; when it fails it returns from this
    // helper only, so the calling test is marked failed but still runs on.
    void showInputTab(int i) {
        m_w->TableInput->setTabVisible(1, true);
        m_w->TableInput->setTabEnabled(1, true);
        m_w->TableInput->setCurrentIndex(i);
        QCOMPARE(m_w->TableInput->currentIndex(), i);
    }
    // Rebuilds the tree of input i from a list of keys. "Root" is added without a parent, every
    // other key as a child of "Root", so "Root" has to come first in the list. Nodes are numbered
    // from 1 in that order: {"Root", "S01"} gives Item(1) = Root and Item(2) = S01. An empty list
    // leaves the tree cleared, which is a case of its own in listRequests.
    void addTree(int i, const QStringList &keys) {
        ServiceTree &t = m_w->Link.TreeViewInput[i];
        t.Clear();
        for (const QString &key : keys)
            t.Add(key == QLatin1String("Root") ? QString() : QStringLiteral("Root"),
                  key == QLatin1String("Root") ? 0 : ServiceTree::Child, key, key, NodeKind::Placeholder);
    }

    // Declared after m_link on purpose of order: members are destroyed last to first, so the
    // window goes before the link host even if cleanup() has not run.
    std::unique_ptr<MainWindow> m_w;
};

void TestStatusView::init() {
    // The order matters. The application state is renewed first, then the link host, and the
    // window is built last, on top of both. The language is fixed to "eng" because the tests
    // compare English texts.
    test::FreshApp();
    App().LanguageCode = QStringLiteral("eng");
    App().AppTitle = QStringLiteral("QVX Vozevorizeve");
    App().CompanyName = QStringLiteral("Acme");
    test::Renew(m_link);
    m_w = std::make_unique<MainWindow>();
    // The window's load step raised its own requests: start from a quiet box.
    Host().renewLinkState();
    // The common starting box: satellite on input A, no input B, two DVB-T outputs. Firmware 7.20
    // is at the 7.2 limit, so identifiers come from NitGenerator unless a test lowers the version.
    // These fields are filled after renewLinkState() so that the renewal cannot wipe them.
    Records().Device.HardwareVersion = QStringLiteral("3.00");
    Records().Device.FirmwareVersion = QStringLiteral("7.20");
    Records().Device.InputKind = {QStringLiteral("SAT"), QStringLiteral("NONE")};
    Records().Device.OutputKind = {QStringLiteral("DVB-T"), QStringLiteral("DVB-T")};
    Records().Comm.StatusIcon = LinkStatus::Answered; // the serial link is usable
    // Goes together with the Answered icon above: the bitrate tests leave the usable state by
    // setting the icon to Error and this flag to true.
    Engine().StatusPollingHeld = false;
}

void TestStatusView::cleanup() {
    // The reverse of init(): the window was made last and is destroyed while the link host it was
    // built on still exists.
    m_w.reset();
    m_link.reset();
}

// ---------------------------------------------------------------- caption, gates, identifiers

void TestStatusView::captionAndPointer() {
    // The caption is compared as one string, so the order of its parts and the separators count
    // too. The versions come from init(), "CAMTWIN" is spelled out as "CI Twin", and the password
    // adds the last part.
    Records().Device.CamKind = QStringLiteral("CAMTWIN");
    Records().Device.DeviceSerial = QStringLiteral("A123");
    Records().Device.HasPassword = true;
    tick();
    QCOMPARE(w().windowTitle(), QStringLiteral("QVX Vozevorizeve ") + GetAppVersionText() +
                                    " - Acme - Hard: 3.00 / Soft: 7.20 / Model: CI Twin / Serial : A123 / "
                                    "Reserved Access");

    // The pointer is requested on the link object and read from the window after a tick. Both
    // directions are tried, so an hourglass that was set but not taken back would be noticed.
    w().Link.SetMousePointer(kPointerHourglass);
    tick();
    QCOMPARE(w().cursor().shape(), Qt::WaitCursor);
    w().Link.SetMousePointer(kPointerDefault);
    tick();
    QCOMPARE(w().cursor().shape(), Qt::ArrowCursor);
}

// The three results follow three rules. The working mode entry needs a DVB-T or DVB-C output and
// either two inputs or firmware newer than 7: "7" hides it and "7.1" shows it for one input. The
// NIT entry and the output identifiers need firmware 7.2 or the advanced view. The input
// identifiers need the advanced view, whatever the firmware.
void TestStatusView::gates_data() {
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<int>("advanced");
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("twin");
    QTest::addColumn<bool>("workingMode");
    QTest::addColumn<bool>("nit");
    QTest::addColumn<bool>("inputIds");

    // Versions compare as decimal numbers, not part by part: 7.19 is smaller than 7.2, so the NIT
    // entry stays closed here although 19 is larger than 2.
    QTest::newRow("7.19") << "7.19"
                          << "." << 0 << "DVB-T" << false << true << false << false;
    QTest::newRow("7.2") << "7.2"
                         << "." << 0 << "DVB-T" << false << true << true << false;
    // Same box and same results as the row before, but with a comma as the application's
    // separator. The version text keeps its point, and the limit of 7.2 must still be met.
    QTest::newRow("7.2 decimal comma") << "7.2"
                                       << "," << 0 << "DVB-T" << false << true << true << false;
    QTest::newRow("7.1 single input") << "7.1"
                                      << "." << 0 << "DVB-C" << false << true << false << false;
    QTest::newRow("7 single input") << "7"
                                    << "." << 0 << "DVB-T" << false << false << false << false;
    QTest::newRow("6 two inputs") << "6"
                                  << "." << 0 << "DVB-T" << true << true << false << false;
    // One input and old firmware close the working mode, while the advanced view alone opens the
    // NIT entry and both groups of identifiers.
    QTest::newRow("6 advanced") << "6"
                                << "." << 1 << "DVB-T" << false << false << true << true;
    // A version of zero is a known version: the gates are worked out as usual. Only an empty text
    // makes them wait, as gatesWaitForVersions shows.
    QTest::newRow("0.00 advanced") << "0.00"
                                   << "." << 1 << "DVB-T" << false << false << true << true;
    // Firmware and second input would both allow the working mode, so the false in this row and
    // the next is due to the output kind alone.
    QTest::newRow("7.2 DVB-S") << "7.2"
                               << "." << 0 << "DVB-S" << true << false << true << false;
    QTest::newRow("7.2 DVB-ETH") << "7.2"
                                 << "." << 1 << "DVB-ETH" << true << false << true << true;
}

void TestStatusView::gates() {
    QFETCH(QString, firmware);
    QFETCH(QString, separator);
    QFETCH(int, advanced);
    QFETCH(QString, output);
    QFETCH(bool, twin);
    QFETCH(bool, workingMode);
    QFETCH(bool, nit);
    QFETCH(bool, inputIds);
    App().DecimalSeparator = separator;
    App().AdvancedMode = qint16(advanced);
    Records().Device.FirmwareVersion = firmware;
    Records().Device.OutputKind = {output, output};
    Records().Device.TwinInput = twin;
    // Start from the opposite of what the tick is to show.
    w().cmdWorkingMode->setVisible(!workingMode);
    // The preset goes through the link's cmdNIT, while the checks below read both that object and
    // the window's own control. Presetting the opposite means a tick that did nothing would fail
    // in every row.
    w().Link.cmdNIT.SetEnabled(!nit);
    w().Link.cmdNIT.SetVisible(!nit);
    for (int i = 0; i < 2; ++i) {
        for (QLabel *l : {w().Outputs[i]->lblNetworkIdOutput, w().Outputs[i]->lblTransportIdOutput_index})
            l->setVisible(!nit);
        for (QLabel *l : {w().Inputs[i]->lblNetworkIdInput, w().Inputs[i]->lblTransportIdInput_index})
            l->setVisible(!inputIds);
    }
    tick();
    // The link's cmdNIT and the window's cmdNIT must agree after the tick, in enabled state as
    // well as in visibility; a change that reached one side only would fail here.
    QCOMPARE(w().cmdWorkingMode->isVisible(), workingMode);
    QCOMPARE(w().Link.cmdNIT.Enabled(), nit);
    QCOMPARE(w().Link.cmdNIT.Visible(), nit);
    QCOMPARE(w().cmdNIT->isEnabled(), nit);
    QCOMPARE(w().cmdNIT->isVisible(), nit);
    for (int i = 0; i < 2; ++i) {
        const OutputPanel *o = w().Outputs[i];
        const InputPanel *in = w().Inputs[i];
        // The four output labels share one gate and the four input labels another. With firmware
        // 7.2 and no advanced view, for example, the output group is shown while the input group
        // stays hidden.
        for (const QLabel *l : {o->lblNetworkIdOutput, o->lblTransportIdOutput, o->lblNetworkIdOutput_index,
                                o->lblTransportIdOutput_index})
            QCOMPARE(shown(l), nit);
        for (const QLabel *l : {in->lblNetworkIdInput, in->lblTransportIdInput, in->lblNetworkIdInput_index,
                                in->lblTransportIdInput_index})
            QCOMPARE(shown(l), inputIds);
    }
}

void TestStatusView::gatesWaitForVersions() {
    // The advanced view would open the gates and both identifier flags are raised, so a missing
    // version is the only thing left that can hold this part of the refresh back.
    App().AdvancedMode = 1;
    Engine().IdsChanged = {true, true};
    w().cmdWorkingMode->setVisible(false);
    w().Link.cmdNIT.SetVisible(false);
    w().Outputs[0]->lblNetworkIdOutput->setText(QStringLiteral("keep"));
    // Each pass blanks one version and fills the other, which proves that either one missing is
    // enough to make the section wait.
    for (const char *which : {"hardware", "firmware"}) {
        Records().Device.HardwareVersion =
            QLatin1String(which) == QLatin1String("hardware") ? QString() : "3.00";
        Records().Device.FirmwareVersion =
            QLatin1String(which) == QLatin1String("firmware") ? QString() : "7.20";
        tick();
        QVERIFY(!w().cmdWorkingMode->isVisible());
        QVERIFY(!w().Link.cmdNIT.Visible());
        // The flags stay raised while the section waits. If they were dropped here, the
        // identifiers of an old firmware would not be written once the versions arrive, since
        // there they depend on the flag.
        QCOMPARE(Engine().IdsChanged, (ChannelFlags{true, true}));
        QCOMPARE(w().Outputs[0]->lblNetworkIdOutput->text(), QStringLiteral("keep"));
    }
}

void TestStatusView::advancedViewOff() {
    // Below 7.2 nothing but the advanced view opens these controls, so switching it off must close
    // them again. No change flag is raised between the two ticks: the gates are worked out on each
    // refresh.
    Records().Device.FirmwareVersion = QStringLiteral("6.00");
    App().AdvancedMode = 1;
    tick();
    QVERIFY(w().Link.cmdNIT.Visible() && w().Link.cmdNIT.Enabled());
    QVERIFY(shown(w().Inputs[1]->lblTransportIdInput_index));
    QVERIFY(shown(w().Outputs[1]->lblTransportIdOutput));
    App().AdvancedMode = 0;
    tick();
    QVERIFY(!w().Link.cmdNIT.Visible());
    QVERIFY(!w().Link.cmdNIT.Enabled());
    for (int i = 0; i < 2; ++i) {
        QVERIFY(!shown(w().Inputs[i]->lblNetworkIdInput));
        QVERIFY(!shown(w().Inputs[i]->lblTransportIdInput_index));
        QVERIFY(!shown(w().Outputs[i]->lblNetworkIdOutput));
        QVERIFY(!shown(w().Outputs[i]->lblTransportIdOutput_index));
    }
}

void TestStatusView::generatorIdsEveryTick() {
    // From 7.2 on the identifiers come from NitGenerator. The numbers 11 to 14 and 23 are all
    // different, so a swapped field or channel shows up as a wrong text. The advanced view is not
    // switched on, yet the input texts are expected: writing the text and showing the label are
    // separate matters.
    Records().Device.FirmwareVersion = QStringLiteral("7.2");
    for (int i = 0; i < 2; ++i)
        Records().Device.NitGenerator[i] = {};
    Records().Device.NitGenerator[0].InputNetworkId = 11;
    Records().Device.NitGenerator[0].InputTransportId = 12;
    Records().Device.NitGenerator[0].NetworkId = 13;
    Records().Device.NitGenerator[0].TransportStreamId = 14;
    Records().Device.NitGenerator[1].NetworkId = 23;
    tick(); // no IdsChanged: the generator values are written anyway
    QCOMPARE(w().Inputs[0]->lblNetworkIdInput->text(), QStringLiteral("11"));
    QCOMPARE(w().Inputs[0]->lblTransportIdInput->text(), QStringLiteral("12"));
    QCOMPARE(w().Outputs[0]->lblNetworkIdOutput->text(), QStringLiteral("13"));
    QCOMPARE(w().Outputs[0]->lblTransportIdOutput->text(), QStringLiteral("14"));
    QCOMPARE(w().Outputs[1]->lblNetworkIdOutput->text(), QStringLiteral("23"));
    // Only the record changes here. The new text proves that the values are written again on the
    // second tick and not just on the first.
    Records().Device.NitGenerator[0].NetworkId = 99;
    tick();
    QCOMPARE(w().Outputs[0]->lblNetworkIdOutput->text(), QStringLiteral("99"));
    QCOMPARE(Engine().IdsChanged, (ChannelFlags{false, false}));
}

// Below 7.2 an output identifier shows the replacement value (4 for the network, 5 for the
// transport stream) when its replace field is 1, and "Bypass" when it is 0. A box in hotel mode
// shows both values although both replace fields are 0.
void TestStatusView::legacyIds_data() {
    QTest::addColumn<bool>("hotel");
    QTest::addColumn<int>("networkReplace");
    QTest::addColumn<int>("transportReplace");
    QTest::addColumn<QString>("network");
    QTest::addColumn<QString>("transport");
    QTest::newRow("transport replaced") << false << 0 << 1 << "Bypass"
                                        << "5";
    QTest::newRow("network replaced") << false << 1 << 0 << "4"
                                      << "Bypass";
    QTest::newRow("nothing replaced") << false << 0 << 0 << "Bypass"
                                      << "Bypass";
    QTest::newRow("hotel box") << true << 0 << 0 << "4"
                               << "5";
}

void TestStatusView::legacyIds() {
    QFETCH(bool, hotel);
    QFETCH(int, networkReplace);
    QFETCH(int, transportReplace);
    // Just below the limit of 7.2, so the identifiers are taken from Nit, need the advanced view
    // and wait for their flag.
    Records().Device.FirmwareVersion = QStringLiteral("7.19");
    Records().Device.HotelMode = hotel;
    App().AdvancedMode = 1;
    // A reference into the global record, so the assignments below change what the tick reads. The
    // values 2 to 5 differ from each other, which lets a mixed-up field be told apart.
    NitSettings &nit = Records().Device.Nit[1];
    nit.InputNetworkId = 2;
    nit.InputTransportId = 3;
    nit.NetworkId = 4;
    nit.TransportId = 5;
    nit.NetworkIdReplace = quint8(networkReplace);
    nit.TransportIdReplace = quint8(transportReplace);
    Records().Device.NitGenerator[1].NetworkId = 77; // not the source below 7.2
    // Raised for channel 1 only. The comparison after the tick covers both elements, so it also
    // catches a flag of channel 0 set by mistake.
    Engine().IdsChanged = {false, true};
    tick();
    QCOMPARE(Engine().IdsChanged, (ChannelFlags{false, false}));
    QCOMPARE(w().Inputs[1]->lblNetworkIdInput->text(), QStringLiteral("2"));
    QCOMPARE(w().Inputs[1]->lblTransportIdInput->text(), QStringLiteral("3"));
    // QTEST compares with the column of that name in the current row. The input texts above are
    // fixed instead, because the replace fields affect the output side alone.
    QTEST(w().Outputs[1]->lblNetworkIdOutput->text(), "network");
    QTEST(w().Outputs[1]->lblTransportIdOutput->text(), "transport");
}

void TestStatusView::idsWaitForAdvancedView() {
    // Firmware below 7.2 with the advanced view off: the flag must outlive any number of ticks,
    // two here, and be consumed by the first one that finds the view open. The network replace
    // field is 1, so the output label then shows 9 and not "Bypass".
    Records().Device.FirmwareVersion = QStringLiteral("7.0");
    Records().Device.Nit[0].InputNetworkId = 8;
    Records().Device.Nit[0].NetworkIdReplace = 1;
    Records().Device.Nit[0].NetworkId = 9;
    Engine().IdsChanged[0] = true;
    w().Inputs[0]->lblNetworkIdInput->setText(QStringLiteral("keep"));
    tick();
    tick();
    QVERIFY(Engine().IdsChanged[0]);
    QCOMPARE(w().Inputs[0]->lblNetworkIdInput->text(), QStringLiteral("keep"));
    App().AdvancedMode = 1;
    tick();
    QVERIFY(!Engine().IdsChanged[0]);
    QCOMPARE(w().Inputs[0]->lblNetworkIdInput->text(), QStringLiteral("8"));
    QCOMPARE(w().Outputs[0]->lblNetworkIdOutput->text(), QStringLiteral("9"));
    // Below 7.2 the texts wait for the next flag.
    Records().Device.Nit[0].InputNetworkId = 10;
    tick();
    QCOMPARE(w().Inputs[0]->lblNetworkIdInput->text(), QStringLiteral("8"));
}

// ---------------------------------------------------------------- mode, password, hotel, CAM

void TestStatusView::modes_data() {
    // The rules behind the rows: the table mode entry needs firmware 6.2, the free channel menu
    // needs 7.2 and hotel mode together. The hotel picture needs hotel mode and 6.2, so 6.19 shows
    // the empty picture even in hotel mode. The parental entry is open at 7.19 and closed at 6.2,
    // and the parental picture appears where that entry is open and parental control is on.
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<bool>("hotel");
    QTest::addColumn<bool>("parental");
    QTest::addColumn<bool>("tableMode");
    QTest::addColumn<bool>("freeChannel");
    QTest::addColumn<bool>("parentalMenu");
    QTest::addColumn<int>("hotelPicture");
    QTest::addColumn<int>("parentalPicture");
    QTest::newRow("7.2 hotel parental")
        << "7.2" << true << true << true << true << true << kIconHotel << kIconParental;
    QTest::newRow("7.19 hotel") << "7.19" << true << false << true << false << true << kIconHotel
                                << kIconEmpty;
    QTest::newRow("7.2 normal parental")
        << "7.2" << false << true << true << false << true << kIconEmpty << kIconParental;
    QTest::newRow("6.2 hotel parental")
        << "6.2" << true << true << true << false << false << kIconHotel << kIconEmpty;
    QTest::newRow("6.19 hotel parental")
        << "6.19" << true << true << false << false << false << kIconEmpty << kIconEmpty;
}

void TestStatusView::modes() {
    QFETCH(QString, firmware);
    QFETCH(bool, hotel);
    QFETCH(bool, parental);
    QFETCH(bool, tableMode);
    QFETCH(bool, freeChannel);
    QFETCH(bool, parentalMenu);
    QFETCH(int, hotelPicture);
    QFETCH(int, parentalPicture);
    Records().Device.FirmwareVersion = firmware;
    Records().Device.HotelMode = hotel;
    Records().Device.ParentalControl = parental;
    // The entries start from the opposite of the expected state and the two pictures from
    // kIconError, which no row expects. That separates a picture left alone from one set to
    // kIconEmpty.
    w().cmdTableMode->setVisible(!tableMode);
    w().Link.menuFreeChannel.SetVisible(!freeChannel);
    w().cmdParentalMode->setVisible(!parentalMenu);
    w().Link.StatusBar.SetPicture("Hotel", kIconError);
    w().Link.StatusBar.SetPicture("Parental", kIconError);

    tick(); // no flag: nothing of the section runs
    QCOMPARE(w().cmdTableMode->isVisible(), !tableMode);
    QCOMPARE(w().Link.StatusBar.Picture("Hotel"), kIconError);

    Engine().ModesChanged = true;
    tick();
    QVERIFY(!Engine().ModesChanged);
    QCOMPARE(w().cmdTableMode->isVisible(), tableMode);
    QCOMPARE(w().Link.menuFreeChannel.Visible(), freeChannel);
    QCOMPARE(w().menuFreeChannel->isVisible(), freeChannel);
    QCOMPARE(w().cmdParentalMode->isVisible(), parentalMenu);
    QCOMPARE(w().Link.StatusBar.Picture("Hotel"), hotelPicture);
    QCOMPARE(w().Link.StatusBar.Picture("Parental"), parentalPicture);
    // Holds for the rows that expect kIconEmpty as well: the empty picture is a real pixmap, not a
    // missing one.
    QVERIFY(!w().StatusPanels.value("Hotel")->pixmap().isNull());
}

void TestStatusView::password_data() {
    // The password menu follows HasPassword. With a password, the configuration entry is enabled
    // exactly when access is free, and the padlock is shown when it is not. Without a password the
    // entry keeps the state it had, which is why the first two rows start from different states
    // and expect them back.
    QTest::addColumn<bool>("hasPassword");
    QTest::addColumn<int>("freeAccess");
    QTest::addColumn<bool>("configBefore");
    QTest::addColumn<bool>("menu");
    QTest::addColumn<bool>("configAfter");
    QTest::addColumn<int>("lock");
    QTest::newRow("no password, config left alone") << false << 0 << false << false << false << kIconEmpty;
    QTest::newRow("no password, config left enabled") << false << 1 << true << false << true << kIconEmpty;
    QTest::newRow("reserved access") << true << 0 << true << true << false << kIconPadlock;
    QTest::newRow("free access") << true << 1 << false << true << true << kIconEmpty;
}

void TestStatusView::password() {
    QFETCH(bool, hasPassword);
    QFETCH(int, freeAccess);
    QFETCH(bool, configBefore);
    QFETCH(bool, menu);
    QFETCH(bool, configAfter);
    QFETCH(int, lock);
    Records().Device.HasPassword = hasPassword;
    Records().Device.Access.FreeAccess = quint8(freeAccess);
    // The visibility of a menu in the menu bar belongs to its menuAction(). QMenu::isVisible()
    // would tell whether the menu is popped up at the moment, which it is not in a test.
    w().menuPassword->menuAction()->setVisible(!menu);
    w().cmdConfigPassword->setEnabled(configBefore);
    w().Link.StatusBar.SetPicture("Lock", kIconError);
    Engine().PasswordChanged = true;
    tick();
    QVERIFY(!Engine().PasswordChanged);
    QCOMPARE(w().menuPassword->menuAction()->isVisible(), menu);
    QCOMPARE(w().cmdConfigPassword->isEnabled(), configAfter);
    QCOMPARE(w().Link.StatusBar.Picture("Lock"), lock);
}

void TestStatusView::hotel_data() {
    // The channel table entry and the Tune Out picture follow hotel mode at all the versions
    // listed, down to 6.1. The request for the free channel needs 7.2 in addition, so 7.1 in hotel
    // mode changes the picture but asks for nothing.
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<bool>("hotel");
    QTest::addColumn<bool>("lcnTable");
    QTest::addColumn<int>("picture");
    QTest::addColumn<bool>("freeChannelRequest");
    QTest::newRow("7.2 hotel") << "7.2" << true << true << kIconHotelTuneOut << true;
    QTest::newRow("7.1 hotel") << "7.1" << true << true << kIconHotelTuneOut << false;
    QTest::newRow("6.1 hotel") << "6.1" << true << true << kIconHotelTuneOut << false;
    QTest::newRow("7.2 normal") << "7.2" << false << false << kIconTelevision << false;
}

void TestStatusView::hotel() {
    QFETCH(QString, firmware);
    QFETCH(bool, hotel);
    QFETCH(bool, lcnTable);
    QFETCH(int, picture);
    QFETCH(bool, freeChannelRequest);
    Records().Device.FirmwareVersion = firmware;
    Records().Device.HotelMode = hotel;
    w().Link.menuLcnTable.SetVisible(!lcnTable);
    // Both buttons start with the picture the row does not expect, so a button the tick skipped is
    // recognised.
    const QIcon other = IconList::icon(picture == kIconTelevision ? kIconHotelTuneOut : kIconTelevision);
    for (OutputPanel *p : w().Outputs)
        p->cmdTuneOut->setIcon(other);
    tick(); // no flag
    QVERIFY(!Engine().RequestGetFreeChannel);
    QCOMPARE(w().Link.menuLcnTable.Visible(), !lcnTable);

    Engine().HotelChanged = true;
    tick();
    QVERIFY(!Engine().HotelChanged);
    QCOMPARE(w().Link.menuLcnTable.Visible(), lcnTable);
    QCOMPARE(w().menuLcnTable->isVisible(), lcnTable);
    QCOMPARE(tuneOutPicture(w().Outputs[0]->cmdTuneOut), picture);
    QCOMPARE(tuneOutPicture(w().Outputs[1]->cmdTuneOut), picture);
    QCOMPARE(Engine().RequestGetFreeChannel, freeChannelRequest);
    // Once: the request is not raised again until the next flag.
    Engine().RequestGetFreeChannel = false;
    tick();
    QVERIFY(!Engine().RequestGetFreeChannel);
}

void TestStatusView::camLamps_data() {
    // "CAM" shows the lamp of slot A only, "CAMTWIN" both, and any other kind, known or not, hides
    // them. A shown lamp is 65280 with its monitor on and 255 with it off. The 0 entries belong to
    // hidden lamps, whose colour is not checked.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("linkOpen");
    QTest::addColumn<int>("monitorA");
    QTest::addColumn<int>("monitorB");
    QTest::addColumn<bool>("showA");
    QTest::addColumn<bool>("showB");
    QTest::addColumn<qint32>("colorA");
    QTest::addColumn<qint32>("colorB");
    QTest::newRow("no kind") << "" << true << 1 << 1 << false << false << 0 << 0;
    QTest::newRow("FREE") << "FREE" << true << 1 << 1 << false << false << 0 << 0;
    QTest::newRow("CAM monitor on") << "CAM" << true << 1 << 0 << true << false << 65280 << 0;
    // With the port closed the lamp is still shown and still gets its colour; it is merely not
    // active.
    QTest::newRow("CAM monitor off, link closed") << "CAM" << false << 0 << 1 << true << false << 255 << 0;
    QTest::newRow("CAMTWIN") << "CAMTWIN" << true << 0 << 1 << true << true << 255 << 65280;
    QTest::newRow("unknown kind") << "CAMX" << true << 1 << 1 << false << false << 0 << 0;
}

void TestStatusView::camLamps() {
    QFETCH(QString, kind);
    QFETCH(bool, linkOpen);
    QFETCH(int, monitorA);
    QFETCH(int, monitorB);
    QFETCH(bool, showA);
    QFETCH(bool, showB);
    QFETCH(qint32, colorA);
    QFETCH(qint32, colorB);
    if (linkOpen)
        openSerial();
    Records().Device.CamKind = kind;
    Records().Device.Cams[0].Monitor = quint8(monitorA);
    Records().Device.Cams[1].Monitor = quint8(monitorB);
    // Everything starts visible and active, so the rows that expect a hidden or dark lamp need the
    // tick to act. That includes the rows with no kind at all.
    for (int i = 0; i < 2; ++i) {
        w().Link.ledCamMonitor[i].SetVisible(true);
        w().Inputs[i]->ledCamMonitor->setVisible(true);
        w().Inputs[i]->ledCamMonitor->setActive(true);
        w().Inputs[i]->lblCamMonitor->setVisible(true);
    }
    tick();
    const bool show[2] = {showA, showB};
    const qint32 color[2] = {colorA, colorB};
    for (int i = 0; i < 2; ++i) {
        const RoundLamp *lamp = w().Inputs[i]->ledCamMonitor;
        QCOMPARE(shown(lamp), show[i]);
        QCOMPARE(shown(w().Inputs[i]->lblCamMonitor), show[i]);
        QCOMPARE(w().Link.ledCamMonitor[i].Visible(), show[i]);
        QCOMPARE(w().Link.lblCamMonitor[i].Visible(), show[i]);
        // Being lit depends on both the slot being shown and the port being open; the monitor
        // state decides the colour, not whether the lamp is lit.
        QCOMPARE(lamp->active(), show[i] && linkOpen);
        if (show[i])
            QCOMPARE(lamp->activeColor(), color[i]);
    }
}

void TestStatusView::ciMenuByKind() {
    // RefreshCiMenu is called directly, as the menu has a refresh of its own apart from the status
    // view. The steps build on each other: the entries left by one kind are the starting state of
    // the next, so their order matters.
    QMenu *ci = w().menuCI;
    // Empty and "FREE" hide the menu.
    for (const char *kind : {"", "FREE"}) {
        ci->menuAction()->setVisible(true);
        Records().Device.CamKind = QLatin1String(kind);
        w().RefreshCiMenu();
        QVERIFY(!ci->menuAction()->isVisible());
    }

    // "CAM": Info and Config directly under CI, once the firmware is known.
    Records().Device.CamKind = QStringLiteral("CAM");
    // While the firmware is unknown the menu itself already appears with its title and the
    // submenus are taken away, but the Info entry still waits. The next refresh, with a version,
    // brings both entries.
    Records().Device.FirmwareVersion.clear();
    w().cmdCamInfo->setVisible(false);
    w().cmdCamConfig->setVisible(false);
    w().cmdCiInputA->menuAction()->setVisible(true);
    w().RefreshCiMenu();
    QVERIFY(ci->menuAction()->isVisible());
    QCOMPARE(ci->title(), QStringLiteral("CI"));
    QVERIFY(!w().cmdCamInfo->isVisible());
    QVERIFY(!w().cmdCiInputA->menuAction()->isVisible());
    Records().Device.FirmwareVersion = QStringLiteral("7.2");
    w().RefreshCiMenu();
    QVERIFY(w().cmdCamInfo->isVisible());
    QVERIFY(w().cmdCamConfig->isVisible());
    QVERIFY(!w().cmdCiInputB->menuAction()->isVisible());

    // "CAMTWIN": the submenus Input A and Input B instead.
    Records().Device.CamKind = QStringLiteral("CAMTWIN");
    // The change from "CAM" to "CAMTWIN" happens in two steps when the version is missing: the
    // single-slot entries go at once, and the submenus appear only after the version is there.
    Records().Device.FirmwareVersion.clear();
    w().RefreshCiMenu();
    QVERIFY(!w().cmdCamInfo->isVisible());
    QVERIFY(!w().cmdCiInputA->menuAction()->isVisible());
    Records().Device.FirmwareVersion = QStringLiteral("7.2");
    // The submenu titles are made anew on each refresh from text 250 of the current language plus
    // the slot letter. Switching to "eng" and back through a refresh must therefore change "A" and
    // "B" titles without any other event.
    App().LanguageCode = QStringLiteral("ita");
    w().RefreshCiMenu();
    QCOMPARE(w().cmdCiInputA->title(), GetLangText("ita", 250) + " A");
    QCOMPARE(w().cmdCiInputB->title(), GetLangText("ita", 250) + " B");
    App().LanguageCode = QStringLiteral("eng");
    w().RefreshCiMenu();
    QCOMPARE(w().cmdCiInputA->title(), QStringLiteral("Input A"));
    QVERIFY(w().cmdCiInputA->menuAction()->isVisible());
    QVERIFY(w().cmdCiInputB->menuAction()->isVisible());
    QVERIFY(!w().cmdCamConfig->isVisible());

    // Any other kind changes nothing.
    Records().Device.CamKind = QStringLiteral("CAM2");
    // The odd title and the visible entry are markers. An unknown kind leaves the menu as it
    // stands, unlike the lamps in camLamps, which an unknown kind hides.
    ci->setTitle(QStringLiteral("x"));
    w().cmdCamInfo->setVisible(true);
    w().RefreshCiMenu();
    QVERIFY(ci->menuAction()->isVisible());
    QCOMPARE(ci->title(), QStringLiteral("x"));
    QVERIFY(w().cmdCamInfo->isVisible());
}

void TestStatusView::ciMenuModuleRule_data() {
    // RefreshCiMenu also writes to the records: ModuleSupported is cleared for a slot unless
    // ModuleState is 2 and InfoState is 1. "CAM" applies this to slot A alone, "CAMTWIN" to both
    // slots and "FREE" to neither.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("moduleState");
    QTest::addColumn<int>("infoState");
    QTest::addColumn<bool>("supportedA");
    QTest::addColumn<bool>("supportedB");
    QTest::newRow("CAM ready") << "CAM" << 2 << 1 << true << true;
    QTest::newRow("CAM pulled: slot B untouched") << "CAM" << 1 << 1 << false << true;
    QTest::newRow("CAM info not ready") << "CAM" << 2 << 0 << false << true;
    QTest::newRow("CAMTWIN pulled") << "CAMTWIN" << 0 << 0 << false << false;
    QTest::newRow("CAMTWIN ready") << "CAMTWIN" << 2 << 1 << true << true;
    QTest::newRow("FREE") << "FREE" << 0 << 0 << true << true;
}

void TestStatusView::ciMenuModuleRule() {
    QFETCH(QString, kind);
    QFETCH(int, moduleState);
    QFETCH(int, infoState);
    Records().Device.CamKind = kind;
    // Both slots get the same states and start as supported, so a false afterwards was written by
    // the refresh, and a difference between the slots comes from the kind.
    for (CamModule &cam : Records().Device.Cams) {
        cam.ModuleState = moduleState;
        cam.InfoState = infoState;
        cam.ModuleSupported = true;
    }
    w().RefreshCiMenu();
    QTEST(Records().Device.Cams[0].ModuleSupported, "supportedA");
    QTEST(Records().Device.Cams[1].ModuleSupported, "supportedB");
}

// ---------------------------------------------------------------- input panels

void TestStatusView::satelliteInput_data() {
    // ToneDiseqc holds two values, one in each hexadecimal digit. The low digit gives label 4:
    // 0x11 and 0x01 read "Enabled", 0x40 and 0x70 "Disabled". The high digit gives the port in
    // label 6: 1 is "A", 0 and 7 are "OFF". The port needs firmware 6.16; at 6.15 the label is
    // blank even though the digit is 4.
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<int>("lnb");
    QTest::addColumn<int>("toneDiseqc");
    QTest::addColumn<int>("oscillator");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("6.16 port A")
        << "6.16" << 1 << 0x11 << 1
        << QStringList{"11766 MHz", "27500 Ksym/s", "Horizontal / +18V", "Enabled", "10600 MHz", "A", "", ""};
    QTest::newRow("6.15 port hidden")
        << "6.15" << 0 << 0x40 << 0
        << QStringList{"11766 MHz", "27500 Ksym/s", "Vertical / +13V", "Disabled", "9750 MHz", "", "", ""};
    QTest::newRow("6.16 port 0")
        << "6.16" << 2 << 0x01 << 2
        << QStringList{"11766 MHz", "27500 Ksym/s", "No LNB Power", "Enabled", "5150 MHz", "OFF", "", ""};
    // Two ways of handling an unknown code meet in this row: LNB value 255 gets the same text as
    // 2, while oscillator 3 writes nothing, so label 5 keeps its old text.
    QTest::newRow("oscillator 3 keeps label 5")
        << "7.2" << 255 << 0x70 << 3
        << QStringList{"11766 MHz", "27500 Ksym/s", "No LNB Power", "Disabled", "keep", "OFF", "", ""};
}

void TestStatusView::satelliteInput() {
    QFETCH(QString, firmware);
    QFETCH(int, lnb);
    QFETCH(int, toneDiseqc);
    QFETCH(int, oscillator);
    QFETCH(QStringList, labels);
    Records().Device.FirmwareVersion = firmware;
    SatInput &s = Records().Device.Inputs[0].Sat;
    s.Frequency = 11766;
    s.SymbolRate = 27500;
    s.LnbPower = quint8(lnb);
    s.ToneDiseqc = quint8(toneDiseqc);
    s.Oscillator = quint8(oscillator);
    // With the marker in place, the empty strings in the expected lists mean that the tick blanked
    // those labels, and "keep" that it passed one over.
    presetTuner(0, QStringLiteral("keep"));
    Engine().InputChanged[0] = true;
    tick();
    QVERIFY(!Engine().InputChanged[0]);
    QCOMPARE(tunerTexts(0), labels);
}

void TestStatusView::terrestrialInput_data() {
    // The codes index tables: band 0 is 8 MHz and 3 is 5 MHz, code rate 2 is 3/4 and 5 is 3/5,
    // guard 2 is 1/8 and 6 is 19/256. A code outside its table gives "None". Frequencies show at
    // least one decimal (474.0, 0.125), while the offset drops an empty one (125, 0).
    QTest::addColumn<QString>("channel");
    QTest::addColumn<float>("frequency");
    QTest::addColumn<int>("band");
    QTest::addColumn<int>("codeRate");
    QTest::addColumn<int>("constellation");
    QTest::addColumn<float>("offset");
    QTest::addColumn<int>("fft");
    QTest::addColumn<int>("guard");
    QTest::addColumn<int>("cellId");
    QTest::addColumn<QStringList>("labels");
    // A channel name goes in square brackets before the frequency. The rows with an empty name
    // show that the brackets disappear with it.
    QTest::newRow("named channel") << "CH21" << 474.0f << 0 << 2 << 2 << -0.5f << 1 << 2 << 12
                                   << QStringList{"[CH21] 474.0 MHz", "8 MHz", "3/4", "64QAM",
                                                  "-0.5 KHz",         "8K",    "1/8", "Enabled - 12"};
    QTest::newRow("codes 5 and up") << "" << 177.5f << 3 << 5 << 3 << 125.0f << 5 << 6 << 0
                                    << QStringList{"177.5 MHz", "5 MHz", "3/5",    "256QAM",
                                                   "125 KHz",   "32K",   "19/256", "Disabled"};
    // Band 4, FFT mode 6 and guard 7 lie one past the last code used in the row above, and the
    // constellation lies below zero. The cell identifier has no table: 0 means disabled and any
    // other value is printed as it is, hence "Enabled - -3".
    QTest::newRow("codes outside the tables")
        << "" << 0.125f << 4 << 9 << -1 << 0.0f << 6 << 7 << -3
        << QStringList{"0.125 MHz", "None", "None", "None", "0 KHz", "None", "None", "Enabled - -3"};
    QTest::newRow("band 255, code rate 255")
        << "" << 858.0f << 255 << 255 << 4 << 0.0f << 255 << -1 << 0
        << QStringList{"858.0 MHz", "None", "None", "None", "0 KHz", "None", "None", "Disabled"};
}

void TestStatusView::terrestrialInput() {
    QFETCH(QString, channel);
    QFETCH(float, frequency);
    QFETCH(int, band);
    QFETCH(int, codeRate);
    QFETCH(int, constellation);
    QFETCH(float, offset);
    QFETCH(int, fft);
    QFETCH(int, guard);
    QFETCH(int, cellId);
    QFETCH(QStringList, labels);
    // Input B is used with the longer kind name; other tests use "DTT" for the same handling.
    Records().Device.InputKind[1] = QStringLiteral("DVB-DTT");
    DttInput &t = Records().Device.Inputs[1].Dtt;
    t.ChannelName = channel;
    t.Frequency = frequency;
    t.Band = quint8(band);
    t.CodeRate = qint16(codeRate);
    t.Constellation = qint16(constellation);
    t.Offset = offset;
    t.FftMode = qint16(fft);
    t.Guard = qint16(guard);
    t.CellId = cellId;
    Engine().InputChanged[1] = true;
    tick();
    QVERIFY(!Engine().InputChanged[1]);
    QCOMPARE(tunerTexts(1), labels);
}

void TestStatusView::rootText() {
    // The root node of the service tree is written along with the labels when InputChanged is
    // raised. Below firmware 6.00 it says "DVB-T", from there on "DVB-T/T2". Its frequency has
    // three decimals, 474.000, where label 1 would show 474.0.
    Records().Device.InputKind[0] = QStringLiteral("DTT");
    Records().Device.FirmwareVersion = QStringLiteral("5.99");
    Records().Device.Inputs[0].Dtt.Frequency = 474.0f;
    addTree(0, {"Root", "S01"});
    Engine().InputChanged[0] = true;
    tick();
    QCOMPARE(w().Link.TreeViewInput[0].Item(1).Text, QStringLiteral("DVB-T - [474.000 MHz]"));
    QCOMPARE(w().Link.TreeViewInput[0].Item(2).Text, QStringLiteral("S01"));

    Records().Device.FirmwareVersion = QStringLiteral("6.00");
    Records().Device.Inputs[0].Dtt.ChannelName = QStringLiteral("CH21");
    Engine().InputChanged[0] = true;
    tick();
    QCOMPARE(w().Link.TreeViewInput[0].Item(1).Text, QStringLiteral("DVB-T/T2 - [CH21 - 474.000 MHz]"));

    // For a satellite input the brackets hold the satellite's name instead of a frequency. The
    // flag has to be raised again before each tick, as the previous one consumed it.
    Records().Device.InputKind[0] = QStringLiteral("DVB-SAT");
    Records().Device.Inputs[0].Sat.SatelliteName = QStringLiteral("Heron");
    Engine().InputChanged[0] = true;
    tick();
    QCOMPARE(w().Link.TreeViewInput[0].Item(1).Text, QStringLiteral("DVB-S/S2 - [Heron]"));

    // Without a "Root" node the tree is left alone.
    w().Link.TreeViewInput[0].Clear();
    w().Link.TreeViewInput[0].Add(QString(), 0, QStringLiteral("NOSERVICE"), QStringLiteral("none"),
                                  NodeKind::Placeholder);
    Engine().InputChanged[0] = true;
    tick();
    QCOMPARE(w().Link.TreeViewInput[0].Item(1).Text, QStringLiteral("none"));
}

void TestStatusView::asiInput() {
    // Two steps write an ASI input. The one behind InputChanged blanks labels 1 to 7, fills label
    // 8 and hides both bars. The live one runs on each tick and renews label 8, but only with the
    // serial port open. A packet size of 0 reads "N.D.".
    Records().Device.InputKind[0] = QStringLiteral("ASI");
    Records().Device.Inputs[0].Asi.PacketSize = 0;
    presetTuner(0, QStringLiteral("keep"));
    Engine().InputChanged[0] = true;
    tick();
    QCOMPARE(tunerTexts(0), (QStringList{"", "", "", "", "", "", "", "N.D."}));
    QVERIFY(!shown(w().Inputs[0]->ledLevel));
    QVERIFY(!shown(w().Inputs[0]->ledQuality));

    // Serial port closed: the live step leaves "N.D." to the parameter step.
    tuner(0, 8)->setText(QStringLiteral("x"));
    tick();
    QCOMPARE(tuner(0, 8)->text(), QStringLiteral("x"));
    openSerial();
    tick();
    QCOMPARE(tuner(0, 8)->text(), QStringLiteral("N.D."));

    // No flag is raised for these two values, so the text and the lock lamp can only come from the
    // live step.
    Records().Device.Inputs[0].Asi.PacketSize = 188;
    Records().Device.Inputs[0].Asi.Locked = 1;
    tick();
    QCOMPARE(tuner(0, 8)->text(), QStringLiteral("188 bytes"));
    QVERIFY(w().Inputs[0]->ledTunerLocked->active());

    // Input B as ASI as well: both bars hidden, labels 1 to 7 blank.
    Records().Device.InputKind[1] = QStringLiteral("DVB-ASI");
    presetTuner(1, QStringLiteral("keep"));
    Engine().InputChanged[1] = true;
    tick();
    // Label 8 is left out because it carries the packet size text and is not among the labels that
    // are blanked.
    QCOMPARE(tunerTexts(1).mid(0, 7), QStringList(7, QString()));
    QVERIFY(!shown(w().Inputs[1]->ledLevel));
}

void TestStatusView::inputOfNoKind() {
    // Input B of a single-input box: nothing is written, the flag still goes.
    presetTuner(1, QStringLiteral("keep"));
    // These values stand in the satellite block although init() set the kind of input B to "NONE".
    // The lamp, the level bar and the download bar must all ignore them, because it is the kind
    // that selects a block.
    Records().Device.Inputs[1].Sat.Locked = 1;
    Records().Device.Inputs[1].Sat.DownloadProgress = 50;
    w().Inputs[1]->ledTunerLocked->setActive(false);
    w().Inputs[1]->ledLevel->setVisible(false);
    Engine().InputChanged[1] = true;
    tick();
    QVERIFY(!Engine().InputChanged[1]);
    QCOMPARE(tunerTexts(1), QStringList(8, QStringLiteral("keep")));
    QVERIFY(!w().Inputs[1]->ledTunerLocked->active());
    QVERIFY(!shown(w().Inputs[1]->ledLevel));
    QCOMPARE(w().Inputs[1]->ledDownload->position(), 0.0);
}

void TestStatusView::barScales_data() {
    // Satellite scales depend on the hardware: below 3 level and quality have separate small
    // ranges, from 3 on both run to 65535 with sections ending at a fifth (13107) and three tenths
    // (19660.5, cut to 19660). Terrestrial inputs use 0 to 100 even on 2.99. The row with an empty
    // kind shows that it is treated as satellite.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("hardware");
    QTest::addColumn<QList<double>>("level");   // max, min, end 1, end 2
    QTest::addColumn<QList<double>>("quality"); // max, min, end 1, end 2
    QTest::addColumn<double>("zeroLevel");
    QTest::newRow("satellite 2.99") << "SAT"
                                    << "2.99" << QList<double>{230, 25, 45, 70}
                                    << QList<double>{9300, 1000, 1800, 2800} << 25.0;
    QTest::newRow("satellite 3") << "SAT"
                                 << "3" << QList<double>{65535, 0, 13107, 19660}
                                 << QList<double>{65535, 0, 13107, 19660} << 0.0;
    QTest::newRow("satellite 3.00") << ""
                                    << "3.00" << QList<double>{65535, 0, 13107, 19660}
                                    << QList<double>{65535, 0, 13107, 19660} << 0.0;
    QTest::newRow("terrestrial 2.99")
        << "DTT"
        << "2.99" << QList<double>{100, 0, 22, 34} << QList<double>{100, 0, 22, 34} << 0.0;
}

void TestStatusView::barScales() {
    QFETCH(QString, kind);
    QFETCH(QString, hardware);
    QFETCH(QList<double>, level);
    QFETCH(QList<double>, quality);
    QFETCH(double, zeroLevel);
    Records().Device.InputKind[0] = kind;
    Records().Device.HardwareVersion = hardware;
    InputTuner &in = Records().Device.Inputs[0];
    // Both blocks get equal values, so the test need not know which one the row's kind selects.
    // The reference stays valid for the second tick further down.
    in.Sat.Level = in.Dtt.Level = 0;
    in.Sat.Quality = in.Dtt.Quality = 0;
    w().Inputs[0]->ledLevel->setVisible(false);
    // A hidden bar at a position no row expects: the tick has to show it and move it.
    w().Inputs[0]->ledLevel->setPosition(777);
    tick();
    auto scaleOf = [](const LedBar *b) {
        return QList<double>{b->positionMax(), b->positionMin(), b->sectionEnd1(), b->sectionEnd2()};
    };
    const LedBar *levelBar = w().Inputs[0]->ledLevel;
    const LedBar *qualityBar = w().Inputs[0]->ledQuality;
    QVERIFY(shown(levelBar) && shown(qualityBar));
    QCOMPARE(scaleOf(levelBar), level);
    QCOMPARE(scaleOf(qualityBar), quality);
    // No signal: the level bar sits at the bottom of its scale; quality is
    // written as received.
    QCOMPARE(levelBar->position(), zeroLevel);
    QCOMPARE(qualityBar->position(), 0.0);

    // The readings are written as they are, without scaling. On the old satellite hardware a
    // quality of 70 lies below the scale's minimum of 1000 and the bar's position is still 70.
    in.Sat.Level = in.Dtt.Level = 60;
    in.Sat.Quality = in.Dtt.Quality = 70;
    in.Sat.Locked = in.Dtt.Locked = 1;
    tick();
    QCOMPARE(levelBar->position(), 60.0);
    QCOMPARE(qualityBar->position(), 70.0);
    QVERIFY(w().Inputs[0]->ledTunerLocked->active());
}

void TestStatusView::downloadBar_data() {
    // The rows sit on both sides of the two limits: up to 5 the bar has the first colour, from 6
    // to 95 the second, from 96 on the third.
    QTest::addColumn<int>("progress");
    QTest::addColumn<qint32>("color");
    QTest::newRow("0") << 0 << 255;
    QTest::newRow("5") << 5 << 255;
    QTest::newRow("6") << 6 << 65535;
    QTest::newRow("95") << 95 << 65535;
    QTest::newRow("96") << 96 << kLightBlue;
    QTest::newRow("100") << 100 << kLightBlue;
}

void TestStatusView::downloadBar() {
    QFETCH(int, progress);
    QFETCH(qint32, color);
    // Whatever tab is shown, on both inputs.
    Records().Device.InputKind[1] = QStringLiteral("DTT");
    Records().Device.Inputs[0].Sat.DownloadProgress = qint16(progress);
    Records().Device.Inputs[1].Dtt.DownloadProgress = qint16(progress);
    tick();
    for (int i = 0; i < 2; ++i) {
        // The progress must arrive in two places, the window's bar and the link's own ledDownload
        // value.
        QCOMPARE(w().Inputs[i]->ledDownload->sectionColor1(), color);
        QCOMPARE(w().Inputs[i]->ledDownload->position(), double(progress));
        QCOMPARE(w().Link.ledDownload[i].Value(), progress);
    }
}

void TestStatusView::listRequests_data() {
    // An unlocked input neither asks nor blinks. States 1 and 2 blink, and ask for the lists while
    // the tree holds just a waiting or no-transponder node, filters or not. States 0 and 3 do not
    // blink and ask only when the tree has at most the root and neither filter is set. So the same
    // two-node tree asks in state 1 and not in state 0.
    QTest::addColumn<int>("locked");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("caFilter");
    QTest::addColumn<int>("typeFilter");
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<bool>("requested");
    QTest::addColumn<bool>("blinking");
    const QStringList waiting{"Root", "WAITINGSERVICE"};
    const QStringList full{"Root", "S0100", "S0101"};
    QTest::newRow("acquiring, waiting node") << 1 << 1 << 0 << 0 << waiting << true << true;
    QTest::newRow("acquiring 2, no transponder")
        << 1 << 2 << 1 << 2 << QStringList{"Root", "NOTRANSPONDER"} << true << true;
    QTest::newRow("acquiring, services listed") << 1 << 1 << 0 << 0 << full << false << true;
    QTest::newRow("acquiring, unlocked") << 0 << 1 << 0 << 0 << waiting << false << false;
    QTest::newRow("idle, root only") << 1 << 0 << 0 << 0 << QStringList{"Root"} << true << false;
    QTest::newRow("state 3, empty tree") << 1 << 3 << 0 << 0 << QStringList{} << true << false;
    QTest::newRow("idle, root only, CA filter") << 1 << 0 << 1 << 0 << QStringList{"Root"} << false << false;
    QTest::newRow("idle, empty, type filter") << 1 << 0 << 0 << 3 << QStringList{} << false << false;
    QTest::newRow("idle, placeholder and root") << 1 << 0 << 0 << 0 << waiting << false << false;
    QTest::newRow("idle, unlocked, empty") << 0 << 0 << 0 << 0 << QStringList{} << false << false;
}

void TestStatusView::listRequests() {
    QFETCH(int, locked);
    QFETCH(int, state);
    QFETCH(int, caFilter);
    QFETCH(int, typeFilter);
    QFETCH(QStringList, tree);
    QFETCH(bool, requested);
    QFETCH(bool, blinking);
    Records().Device.InputKind[1] = QStringLiteral("DTT");
    // The tab has to be shown first: an input on a tab that is not current does not ask for its
    // lists.
    showInputTab(1);
    DttInput &t = Records().Device.Inputs[1].Dtt;
    t.Locked = quint8(locked);
    t.DownloadState = qint16(state);
    // Index 0 in both boxes is the unfiltered case; any other index counts as a filter for the
    // idle rows.
    w().Inputs[1]->cmbServiceCA->setCurrentIndex(caFilter);
    w().Inputs[1]->cmbServiceType->setCurrentIndex(typeFilter);
    addTree(1, tree);
    RoundLamp *lamp = w().Inputs[1]->ledTunerDownload;
    // Starting lit makes the sequence predictable. A blinking lamp is off after the first tick, on
    // after the second and off after the third, which is the n % 2 test below; a lamp that does
    // not blink goes off at once and stays off.
    lamp->setActive(true);
    for (int n = 0; n < 3; ++n) {
        // Cleared before each tick, so the check shows that the request is raised again for as
        // long as the condition lasts, not once per change.
        Engine().RequestGetListTuner = Engine().RequestGetListChannel = {};
        tick();
        QCOMPARE(Engine().RequestGetListTuner[1], requested);
        QCOMPARE(Engine().RequestGetListChannel[1], requested);
        QVERIFY(!Engine().RequestGetListTuner[0] && !Engine().RequestGetListChannel[0]);
        // Blinking: the lamp changes state on every tick; otherwise it is off.
        QCOMPARE(lamp->active(), blinking ? n % 2 == 1 : false);
    }
}

void TestStatusView::blinkFollowsShownTab() {
    // Input B gets a kind of its own here, and input A is set up to blink and to ask. Unlike in
    // listRequests the lamp is not preset, so the first tick lights it.
    Records().Device.InputKind[1] = QStringLiteral("SAT");
    SatInput &a = Records().Device.Inputs[0].Sat;
    a.Locked = 1;
    a.DownloadState = 1;
    addTree(0, {"Root", "WAITINGSERVICE"});
    showInputTab(0);
    RoundLamp *lamp = w().Inputs[0]->ledTunerDownload;
    tick();
    QVERIFY(lamp->active());
    QVERIFY(Engine().RequestGetListTuner[0] && Engine().RequestGetListChannel[0]);
    tick();
    QVERIFY(!lamp->active());
    tick();
    QVERIFY(lamp->active());

    // Tab B shown: A's lamp freezes and A asks for nothing.
    showInputTab(1);
    Engine().RequestGetListTuner = Engine().RequestGetListChannel = {};
    tick();
    tick();
    QVERIFY(lamp->active());
    QVERIFY(!Engine().RequestGetListTuner[0] && !Engine().RequestGetListChannel[0]);

    // Back on A with the acquisition over: the lamp goes out.
    showInputTab(0);
    // The acquisition is over and the tree holds services, so neither reason for a request
    // remains. The lamp needs this tick on its own tab to go out, having been left lit while tab B
    // was shown.
    a.DownloadState = 0;
    addTree(0, {"Root", "S0100", "S0101"});
    tick();
    QVERIFY(!lamp->active());
    QVERIFY(!Engine().RequestGetListTuner[0]);
}

void TestStatusView::inputBitrateNeedsUsableLink() {
    // Bits per second are shown in millions with the decimals that are needed, but at least one:
    // 38125000 gives 38.125 and 2000000 gives 2.0.
    QLabel *label = w().Inputs[0]->lblInputBitrateInput;
    Records().Device.Inputs[0].Sat.Bitrate = 38125000;
    tick();
    QCOMPARE(label->text(), QStringLiteral("38.125 Mbps"));

    // The new value waits in the record from here on. The label keeps the old text through both
    // unusable states and takes the new one only at the last tick.
    Records().Device.Inputs[0].Sat.Bitrate = 2000000;
    Records().Comm.StatusIcon = LinkStatus::Error;
    Engine().StatusPollingHeld = true;
    tick();
    QCOMPARE(label->text(), QStringLiteral("38.125 Mbps"));

    // Over TCP an answered link is not enough; a remote device must be selected too.
    // StatusPollingHeld is still true from the step before, so it does not stop the update in this
    // case.
    App().LinkKind = LinkKindCode::Tcp;
    Records().Comm.StatusIcon = LinkStatus::Answered;
    Records().Remote.RemoteDeviceSelected = false;
    tick();
    QCOMPARE(label->text(), QStringLiteral("38.125 Mbps"));
    Records().Remote.RemoteDeviceSelected = true;
    tick();
    QCOMPARE(label->text(), QStringLiteral("2.0 Mbps"));
}

// ---------------------------------------------------------------- output panels

void TestStatusView::outputKinds_data() {
    // An empty kind is drawn as DVB-T. An unknown kind touches neither the texts nor the width of
    // label 3, which is why it expects the preset "keep" and 50. DVB-ETH widens that label to 113,
    // and the other known kinds set it to 89.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<int>("label3Width");
    const QStringList dvbT{"[CH21] 474.0 MHz", "7 MHz", "3/5",    "4K",
                           "Enabled - 0",      "16QAM", "19/256", "Enabled"};
    QTest::newRow("empty kind") << "" << dvbT << 89;
    QTest::newRow("DVB-T") << "DVB-T" << dvbT << 89;
    // The bandwidth in label 5 is the symbol rate times one plus the roll-off: 6900 x 1.15 = 7935,
    // shown as 7.94 MHz.
    QTest::newRow("DVB-C") << "DVB-C"
                           << QStringList{"306.0 MHz", "32QAM", "0.15", "6900 Ksym/s", "7.94 MHz", "", "", ""}
                           << 89;
    // Here 27500 x 1.35 = 37125, expected as 37.12 and not 37.13. Together with 7.935 becoming
    // 7.94 above, a half goes to the even digit. Code 5 for the FEC reads "None" here but "3/5"
    // for DVB-T, so the two kinds do not share a table.
    QTest::newRow("DVB-S") << "DVB-S" << QStringList{"[S1] 1550.25 MHz", "None", "0.35", "27500 Ksym/s",
                                                     "37.12 MHz",        "",     "",     ""}
                           << 89;
    QTest::newRow("DVB-ETH")
        << "DVB-ETH"
        << QStringList{"",   "00:1A:2B:3C:4D:5E", "192.168.1.10", "239.1.1.1", "38000 Kbps", "5000", "6000",
                       "UDP"}
        << 113;
    QTest::newRow("unknown kind") << "DVB-T2" << QStringList(8, QStringLiteral("keep")) << 50;
}

void TestStatusView::outputKinds() {
    QFETCH(QString, kind);
    QFETCH(QStringList, labels);
    QFETCH(int, label3Width);
    // All four blocks are filled with different values whatever the row's kind, so a text taken
    // from the wrong block does not match.
    OutputChannel &o = Records().Device.Outputs[0];
    o.DvbT.ChannelName = QStringLiteral("CH21");
    o.DvbT.Frequency = 474.0f;
    o.DvbT.Band = 1;
    o.DvbT.Fec = 5;
    o.DvbT.Mode = 2;
    // An output has a separate switch for the cell identifier, so 0 is a valid number here and
    // reads "Enabled - 0". On an input, 0 itself means disabled.
    o.DvbT.CellIdEnabled = 1;
    o.DvbT.CellId = 0;
    o.DvbT.Mapping = 1;
    o.DvbT.Guard = 6;
    o.DvbT.InDepth = 1;
    o.DvbC.Frequency = 306.0f;
    o.DvbC.Constellation = 1;
    o.DvbC.RollOff = 1;
    o.DvbC.SymbolRate = 6900;
    o.DvbS.ChannelName = QStringLiteral("S1");
    o.DvbS.Frequency = 1550.25f;
    o.DvbS.Fec = 5;
    o.DvbS.RollOff = 2;
    o.DvbS.SymbolRate = 27500;
    // Written in decimal here and shown in two-digit hexadecimal: 26 becomes 1A and 94 becomes 5E.
    o.DvbEth.Mac = {0, 26, 43, 60, 77, 94};
    o.DvbEth.SourceIp = {192, 168, 1, 10};
    o.DvbEth.DestinationIp = {239, 1, 1, 1};
    o.DvbEth.SourcePort = 5000;
    o.DvbEth.DestinationPort = 6000;
    o.DvbEth.OutputRate = 38000;
    o.DvbEth.OutputMode = 2;
    Records().Device.OutputKind[0] = kind;
    presetModulator(0, QStringLiteral("keep"));
    // A width that is neither 89 nor 113, so that each known kind has to change it and the unknown
    // one visibly does not.
    modulator(0, 3)->resize(50, modulator(0, 3)->height());
    Engine().OutputChanged[0] = true;
    tick();
    QVERIFY(!Engine().OutputChanged[0]);
    QCOMPARE(modulatorTexts(0), labels);
    QCOMPARE(modulator(0, 3)->width(), label3Width);
}

void TestStatusView::outputLive_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("base"); // the live values of the block shown
    QTest::newRow("empty kind") << "" << 10;
    QTest::newRow("DVB-T") << "DVB-T" << 10;
    QTest::newRow("DVB-C") << "DVB-C" << 20;
    QTest::newRow("DVB-S") << "DVB-S" << 30;
    QTest::newRow("DVB-ETH") << "DVB-ETH" << 40;
    QTest::newRow("unknown kind") << "NONE" << 0;
}

void TestStatusView::outputLive() {
    QFETCH(QString, kind);
    QFETCH(int, base);
    // Output B: written on every tick even on a box without a second output.
    OutputChannel &o = Records().Device.Outputs[1];
    // Derives a recognisable set of values from one base: 20 gives average 20, maximum 21 and 22
    // Mbps. The two lamps take a different combination for each base: overflow alone for 10, lock
    // alone for 20, neither for 30, both for 40. The parameter is auto because the four blocks are
    // of different types.
    auto fill = [](auto &block, int b) {
        block.FifoAverage = qint16(b);
        block.FifoMax = qint16(b + 1);
        block.Bitrate = (b + 2) * 1000000;
        block.Locked = quint8(b == 20 || b == 40);
        block.Overflow = quint8(b == 10 || b == 40);
    };
    fill(o.DvbT, 10);
    fill(o.DvbC, 20);
    fill(o.DvbS, 30);
    fill(o.DvbEth, 40);
    Records().Device.Selection[1].RemuxBitrate = 1500000;
    Records().Device.Selection[1].OverflowCount = 4321;
    Records().Device.OutputKind[1] = kind;
    OutputPanel *p = w().Outputs[1];
    // The presets differ from what the rows expect: 99 is no base, and both lamps start lit. In
    // the unknown-kind row the same values must still be there after the tick.
    p->ledFifoLevelMed->setPosition(99);
    p->ledFifoLevelMax->setPosition(99);
    p->ledChannelLocked->setActive(true);
    p->ledChannelOverflow->setActive(true);
    p->lblInputBitrateOutput->setText(QStringLiteral("keep"));
    tick();
    // These two come from Selection and not from the block of the output kind, so they are
    // expected even for an unknown kind, where everything checked below stays as preset.
    QCOMPARE(p->lblInputBitrateRemux->text(), QStringLiteral("1.5 Mbps"));
    QCOMPARE(p->counterChannelOverflow->value(), 4321);
    if (base == 0) {
        QCOMPARE(p->ledFifoLevelMed->position(), 99.0);
        QCOMPARE(p->ledFifoLevelMax->position(), 99.0);
        QVERIFY(p->ledChannelLocked->active());
        QVERIFY(p->ledChannelOverflow->active());
        QCOMPARE(p->lblInputBitrateOutput->text(), QStringLiteral("keep"));
        return;
    }
    QCOMPARE(p->ledFifoLevelMed->position(), double(base));
    QCOMPARE(p->ledFifoLevelMax->position(), double(base + 1));
    QCOMPARE(p->ledChannelLocked->active(), base == 20 || base == 40);
    QCOMPARE(p->ledChannelOverflow->active(), base == 10 || base == 40);
    QCOMPARE(p->lblInputBitrateOutput->text(), QString::number(base + 2) + QStringLiteral(".0 Mbps"));
}

void TestStatusView::outputBitratesNeedUsableLink() {
    // When the link stops being usable, the two bitrate texts freeze at their last values, but the
    // overflow counter and the FIFO bar go on following the records.
    OutputPanel *p = w().Outputs[0];
    Records().Device.Selection[0].RemuxBitrate = 2000000;
    Records().Device.Outputs[0].DvbT.Bitrate = 3000000;
    tick();
    QCOMPARE(p->lblInputBitrateRemux->text(), QStringLiteral("2.0 Mbps"));
    QCOMPARE(p->lblInputBitrateOutput->text(), QStringLiteral("3.0 Mbps"));
    Records().Comm.StatusIcon = LinkStatus::Error;
    Engine().StatusPollingHeld = true;
    Records().Device.Selection[0].RemuxBitrate = 0;
    Records().Device.Selection[0].OverflowCount = 7;
    Records().Device.Outputs[0].DvbT.Bitrate = 0;
    Records().Device.Outputs[0].DvbT.FifoAverage = 33;
    tick();
    QCOMPARE(p->lblInputBitrateRemux->text(), QStringLiteral("2.0 Mbps"));
    QCOMPARE(p->lblInputBitrateOutput->text(), QStringLiteral("3.0 Mbps"));
    QCOMPARE(p->counterChannelOverflow->value(), 7);
    QCOMPARE(p->ledFifoLevelMed->position(), 33.0);
}

void TestStatusView::outputPanelAsAWhole() {
    // RefreshOutputPanel does for one output what a tick does in parts: the labels behind
    // OutputChanged, the live values and the identifiers. One value of each group is checked after
    // a single call.
    Records().Device.OutputKind[1] = QStringLiteral("DVB-C");
    Records().Device.Outputs[1].DvbC.Frequency = 306.0f;
    Records().Device.Outputs[1].DvbC.FifoMax = 12;
    Records().Device.NitGenerator[1].TransportStreamId = 42;
    Engine().OutputChanged[1] = true;
    RefreshOutputPanel(w(), 1);
    QVERIFY(!Engine().OutputChanged[1]);
    QCOMPARE(modulator(1, 1)->text(), QStringLiteral("306.0 MHz"));
    QCOMPARE(w().Outputs[1]->ledFifoLevelMax->position(), 12.0);
    QCOMPARE(w().Outputs[1]->lblTransportIdOutput->text(), QStringLiteral("42"));

    // Below 7.2 the identifiers wait for the advanced view and their flag.
    Records().Device.FirmwareVersion = QStringLiteral("7.1");
    Records().Device.NitGenerator[1].TransportStreamId = 43;
    Engine().IdsChanged[1] = true;
    RefreshOutputPanel(w(), 1);
    QVERIFY(Engine().IdsChanged[1]);
    QCOMPARE(w().Outputs[1]->lblTransportIdOutput->text(), QStringLiteral("42"));
}

// ---------------------------------------------------------------- flags, locale, reset

void TestStatusView::labelsRepaintOnlyOnFlag() {
    Records().Device.InputKind[0] = QStringLiteral("DTT");
    Records().Device.Inputs[0].Dtt.Frequency = 474.0f;
    Records().Device.Outputs[0].DvbT.Frequency = 506.0f;
    addTree(0, {"Root"});
    // Raised for the first painting only. What follows tells apart a label that was repainted from
    // one that merely still holds the right text.
    Engine().InputChanged[0] = Engine().OutputChanged[0] = true;
    tick();
    QCOMPARE(tuner(0, 1)->text(), QStringLiteral("474.0 MHz"));
    QCOMPARE(modulator(0, 1)->text(), QStringLiteral("506.0 MHz"));

    // The same texts set aside by hand, and new values without a flag.
    tuner(0, 1)->setText(QStringLiteral("stale"));
    modulator(0, 1)->setText(QStringLiteral("stale"));
    w().Link.TreeViewInput[0].SetText(1, QStringLiteral("stale"));
    tick();
    QCOMPARE(tuner(0, 1)->text(), QStringLiteral("stale"));
    QCOMPARE(modulator(0, 1)->text(), QStringLiteral("stale"));
    Records().Device.Inputs[0].Dtt.Frequency = 482.0f;
    Records().Device.Outputs[0].DvbT.Frequency = 514.0f;
    tick();
    QCOMPARE(tuner(0, 1)->text(), QStringLiteral("stale"));
    QCOMPARE(modulator(0, 1)->text(), QStringLiteral("stale"));
    QCOMPARE(w().Link.TreeViewInput[0].Item(1).Text, QStringLiteral("stale"));

    // With the flags: repainted (even where the text had been the same) and
    // the flags consumed.
    Records().Device.Inputs[0].Dtt.Frequency = 474.0f;
    Engine().InputChanged[0] = Engine().OutputChanged[0] = true;
    tick();
    QVERIFY(!Engine().InputChanged[0] && !Engine().OutputChanged[0]);
    QCOMPARE(tuner(0, 1)->text(), QStringLiteral("474.0 MHz"));
    QCOMPARE(modulator(0, 1)->text(), QStringLiteral("514.0 MHz"));
    QCOMPARE(w().Link.TreeViewInput[0].Item(1).Text, QStringLiteral("DVB-T/T2 - [474.000 MHz]"));
}

// The view is refreshed when the engine says it raised changes, from the
// window's first activation on; a flag raised without that notice waits.
void TestStatusView::followsTheEngineNotATimer() {
    // Here the refresh comes from the event loop, not from tick(). Proving that nothing happens
    // takes a fixed wait, while an expected refresh is polled for with a time limit, so the test
    // goes on as soon as it has come.
    Engine().ModesChanged = true;
    emit w().Link.changesRaised();
    qvx::test::RunEventsFor(300);
    QVERIFY(Engine().ModesChanged); // not following yet
    // Starting brings one refresh by itself, which picks up the flag that was raised before
    // anything was listening.
    w().StartStatusView();
    QVX_TRY_VERIFY_WITH_TIMEOUT(!Engine().ModesChanged, 2000); // the first refresh
    Engine().ModesChanged = true;
    qvx::test::RunEventsFor(500);
    QVERIFY(Engine().ModesChanged); // no notice, no refresh
    emit w().Link.changesRaised();
    QVX_TRY_VERIFY_WITH_TIMEOUT(!Engine().ModesChanged, 2000);
    // Notices within one period come to one more refresh at its end.
    Engine().HotelChanged = true;
    emit w().Link.changesRaised();
    emit w().Link.changesRaised();
    QVX_TRY_VERIFY_WITH_TIMEOUT(!Engine().HotelChanged, 2000);
    // After the stop a notice has no effect, and the flag raised below has to remain.
    w().StopStatusView();
    Engine().ModesChanged = true;
    emit w().Link.changesRaised();
    qvx::test::RunEventsFor(300);
    QVERIFY(Engine().ModesChanged);
}

// The CI menu is redrawn when the engine raises changes (at most once per
// TimerCam period) and when the language changes, not on a timer of its own.
void TestStatusView::ciMenuFollowsTheEngine() {
    const QAction *ci = w().menuCI->menuAction();
    Records().Device.CamKind = QStringLiteral("CAM");
    w().menuCI->menuAction()->setVisible(false);
    emit w().Link.changesRaised();
    qvx::test::RunEventsFor(300);
    QVERIFY(!ci->isVisible()); // not following yet
    w().StartCiMenu();
    QVX_TRY_VERIFY_WITH_TIMEOUT(ci->isVisible(), 3000); // the first redraw
    // TimerCam marks the period after a redraw. Waiting for it to run out lets the next notice be
    // drawn at once, which the short limit of 500 further down relies on.
    QVX_TRY_VERIFY_WITH_TIMEOUT(!w().TimerCam.isActive(), 3000);
    Records().Device.CamKind = QStringLiteral("FREE");
    qvx::test::RunEventsFor(300);
    QVERIFY(ci->isVisible()); // no notice, no redraw
    emit w().Link.changesRaised();
    QVX_TRY_VERIFY_WITH_TIMEOUT(!ci->isVisible(), 500);
    // Within the period: the change and the new language are drawn at its end.
    Records().Device.CamKind = QStringLiteral("CAMTWIN");
    // The redraw just before has started a new period, so this notice and the language change fall
    // inside it. The title can be right only if both have been taken in, and the longer limit
    // leaves time for the period to end.
    emit w().Link.changesRaised();
    App().LanguageCode = QStringLiteral("ita");
    w().RefreshLanguage();
    QVX_TRY_COMPARE_WITH_TIMEOUT(w().cmdCiInputA->title(), GetLangText("ita", 250) + " A", 3000);
    QVERIFY(ci->isVisible());
    // A change of language alone is drawn too, also while the link is not
    // usable and the engine says nothing.
    QVX_TRY_VERIFY_WITH_TIMEOUT(!w().TimerCam.isActive(), 3000);
    Records().Comm.StatusIcon = LinkStatus::Error;
    App().LanguageCode = QStringLiteral("eng");
    w().RefreshLanguage();
    QVX_TRY_COMPARE_WITH_TIMEOUT(w().cmdCiInputA->title(), QStringLiteral("Input A"), 500);
    // After the stop, neither the notice nor the kind "FREE", which would hide the menu, may
    // change anything.
    w().StopCiMenu();
    Records().Device.CamKind = QStringLiteral("FREE");
    emit w().Link.changesRaised();
    qvx::test::RunEventsFor(300);
    QVERIFY(ci->isVisible());
}

void TestStatusView::decimalComma() {
    // The separator works in both directions: it appears in the texts the view writes, and it
    // takes part when the version texts, still written with a point, are turned into numbers.
    App().DecimalSeparator = QStringLiteral(",");
    Records().Device.FirmwareVersion = QStringLiteral("7.2");
    Records().Device.HardwareVersion = QStringLiteral("2.99");
    Records().Device.InputKind[1] = QStringLiteral("DTT");
    Records().Device.Inputs[0].Sat.Bitrate = 2000000;
    Records().Device.Inputs[1].Dtt.Frequency = 474.0f;
    Records().Device.Inputs[1].Dtt.Offset = -0.5f;
    Records().Device.OutputKind = {QStringLiteral("DVB-S"), QStringLiteral("DVB-S")};
    Records().Device.Outputs[0].DvbS.Frequency = 1550.25f;
    Records().Device.Outputs[0].DvbS.RollOff = 2;
    Records().Device.Outputs[0].DvbS.SymbolRate = 27500;
    Engine().InputChanged[1] = Engine().OutputChanged[0] = true;
    tick();
    QCOMPARE(w().Inputs[0]->lblInputBitrateInput->text(), QStringLiteral("2,0 Mbps"));
    QCOMPARE(tuner(1, 1)->text(), QStringLiteral("474,0 MHz"));
    QCOMPARE(tuner(1, 5)->text(), QStringLiteral("-0,5 KHz"));
    QCOMPARE(modulator(0, 1)->text(), QStringLiteral("1550,25 MHz"));
    QCOMPARE(modulator(0, 3)->text(), QStringLiteral("0,35"));
    QCOMPARE(modulator(0, 5)->text(), QStringLiteral("37,12 MHz"));
    // The versions convert with the locale's separator too.
    QVERIFY(w().Link.cmdNIT.Visible());
    // The maximum of 230 belongs to satellite hardware below 3; a version read as 3 or more would
    // give 65535. Likewise the NIT entry above is visible without the advanced view only if the
    // firmware was read as at least 7.2.
    QCOMPARE(w().Inputs[0]->ledLevel->positionMax(), 230.0);
}

void TestStatusView::deviceResetBlanksWrittenLabels() {
    // A box that was forgotten once already: the engine's copies of the
    // labels are blank, and only a tick that writes them there too lets the
    // next reset blank the labels again.
    ResetDeviceState();
    // Filled after the reset, which would otherwise clear the values again before the tick could
    // draw them.
    Records().Device.Outputs[0].DvbT.Frequency = 474.0f;
    Records().Device.Inputs[0].Sat.Frequency = 11766;
    Records().Device.Inputs[0].Sat.DownloadProgress = 40;
    Engine().InputChanged[0] = Engine().OutputChanged[0] = true;
    tick();
    QCOMPARE(modulator(0, 1)->text(), QStringLiteral("474.0 MHz"));
    QCOMPARE(w().Inputs[0]->ledDownload->position(), 40.0);
    // No tick follows this call: the reset itself has to reach the labels and the download bar in
    // the window.
    ResetDeviceState();
    QCOMPARE(modulator(0, 1)->text(), QString());
    QCOMPARE(tuner(0, 1)->text(), QString());
    QCOMPARE(w().Inputs[0]->lblInputBitrateInput->text(), QString());
    QCOMPARE(w().Inputs[0]->ledDownload->position(), 0.0);
}

// Supplies a main() with a QApplication, which the widgets need. Because the Q_OBJECT class is
// defined in this source file and not in a header, its generated moc code has to be included at
// the end.
QTEST_MAIN(TestStatusView)
#include "tst_statusview.moc"
