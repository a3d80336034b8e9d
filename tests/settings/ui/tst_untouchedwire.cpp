// Confirming a dialog without an edit, against the stand-in box: the box
// gets back exactly what it reported, or nothing and the user is told why.
// Each row gives the box unusual but legal values (names with markup and
// characters the name box refuses, names over its length, numbers outside
// the dialogs' ranges, codes no list offers, modes lost by a reset), opens
// one dialog from the main window, confirms it and checks the line sent.
#include "EventWait.h"
#include "FreshLinkHost.h"
#include "ModalDialogDriver.h"
#include "SerialLinkHome.h"
#include "StandinProcess.h"
#include "TestSupport.h"
#include "app/Globals.h"
#include "app/TextTable.h"
#include "app/ui/Forms.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ProtocolEngine.h"
#include "link/transport/SerialLink.h"
#include "main/ProgramWindows.h"
#include "mainwin/ui/MainPanels.h"
#include "mainwin/ui/MainWindow.h"
#include "mainwin/ui/ServiceRouting.h"
#include "settings/ModeCamValues.h"
#include "settings/ui/CamSettingsDialog.h"
#include "settings/ui/FreeChannelDialog.h"
#include "settings/ui/LcnTableDialog.h"
#include "settings/ui/ModeChoiceDialog.h"
#include "settings/ui/NitDialog.h"
#include "settings/ui/NitGeneratorDialog.h"
#include "settings/ui/ServiceDialog.h"
#include "settings/ui/WorkingModeDialog.h"
#include "tuning/ui/TuningForms.h"

#include <QApplication>
#include <QTest>

using namespace qvx;

namespace {
constexpr int kWait = 8000;

// A name with markup and characters the NIT name box refuses (~ { }).
const QString kOddName = QStringLiteral("<b>Tele~Sud</b> {1}");
// 40 characters: over the 31 the name box takes.
const QString kLongName = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd");
// A service name with markup, as a box or a scan may list it.
const QString kMarkupService = QStringLiteral("<h1>Big</h1><img src=x>");

using Drive = std::function<void(QWidget *)>;

template <typename D> Drive press(QPushButton *D::*button) {
    return [button](QWidget *w) {
        auto *d = qobject_cast<D *>(w);
        QVERIFY2(d, w->metaObject()->className());
        (d->*button)->click();
    };
}

// The first node of output tree i that stands for a service.
QString firstServiceKey(MainWindow &w, int i) {
    const ServiceTree &tree = w.Link.TreeViewOutput[size_t(i)];
    for (int n = 1; n <= tree.Count(); ++n) {
        const QString key = tree.Item(n).Key;
        if (key.startsWith(QLatin1Char('S')))
            return key;
    }
    return {};
}

bool routedHas(int list, qint32 lcn, qint32 age) {
    for (const RoutedService &s : Host().RoutedOutput[size_t(list)].All())
        if (s.Lcn == lcn && s.Age == age)
            return true;
    return false;
}

// The command lines of `word` ("CHANNEL ") the box received, in order.
QStringList linesOf(test::StandinProcess &box, const QString &word) {
    QStringList out;
    for (const QString &line : box.received())
        if (line.startsWith(word))
            out << line;
    return out;
}

} // namespace

class TestUntouchedWire : public QObject {
    Q_OBJECT
    std::unique_ptr<qvx::test::FreshLinkHost> m_link;
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void confirmWithoutEdit_data();
    void confirmWithoutEdit();

private:
    struct Row {
        const char *name;
        QStringList options;                     // the stand-in's options
        QList<QByteArray> setup;                 // its control lines before the program connects
        std::function<bool(MainWindow &)> ready; // what the program must have read first
        std::function<void(MainWindow &)> open;  // opens the dialog
        Drive confirm;                           // leaves it with its confirming button, no edit
        QString word;                            // the command the dialog leads to
        QString expected;                        // the line sent; empty: nothing, and a message
        bool advanced = false;                   // the program in its advanced mode
    };
    QList<Row> rows();
    // Plays the loss of the link under an open mode dialog: the box goes,
    // and (with `back`) returns but refuses GETMODE.
    void loseModes(bool back);

    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<test::MessageRecorder> m_rec;
    std::unique_ptr<test::StandinProcess> m_box;
    std::unique_ptr<MainWindow> m_main;
};

void TestUntouchedWire::initTestCase() {
    if (test::StandinProcess::executable().isEmpty())
        QSKIP("qvx-standin-box is not built");
}

void TestUntouchedWire::init() {
    test::Renew(m_link);
    m_home = std::make_unique<test::TempHome>();
    m_rec = std::make_unique<test::MessageRecorder>();
    Records().Device = DeviceState{};
    test::PrepareWindowHome(*m_home, 1000);
}

void TestUntouchedWire::cleanup() {
    m_main.release();
    Forms::destroyAll();
    m_box.reset();
    m_link.reset();
    // Each restores what was there before it: the last made goes first.
    m_rec.reset();
    m_home.reset();
}

void TestUntouchedWire::loseModes(bool back) {
    QVERIFY(m_box->control("refuse GETMODE 5"));
    QVERIFY(m_box->control("hangup"));
    QVX_TRY_VERIFY_WITH_TIMEOUT(!Records().Device.ModesRead, kWait);
    if (!back)
        return;
    m_box->clearLog();
    QVERIFY(m_box->control("reopen"));
    QVX_TRY_VERIFY_WITH_TIMEOUT(m_box->log().contains(QStringLiteral("TX ERROR 5\\r\\n")), kWait);
    QVERIFY(!Records().Device.ModesRead);
}

QList<TestUntouchedWire::Row> TestUntouchedWire::rows() {
    // The NIT item appears with the status view's next look at the firmware,
    // which may come after the NIT values were read.
    auto nitItemShown = [](MainWindow &w) { return w.cmdNIT->isEnabled() && w.cmdNIT->isVisible(); };
    auto nit = [](MainWindow &w) { w.cmdNIT->trigger(); };
    auto nitB = [](MainWindow &w) {
        w.TableInput->setCurrentIndex(1);
        w.cmdNIT->trigger();
    };
    auto tuneOut = [](MainWindow &w) { w.Outputs[0]->cmdTuneOut->click(); };
    auto tuneIn = [](MainWindow &w) { w.Inputs[0]->cmdTuneIn->click(); };
    // The mode items follow the box's modes.
    auto modesRead = [](QAction *MainWindow::*item) {
        return [item](MainWindow &w) {
            return Records().Device.ModesRead && (w.*item)->isEnabled() && (w.*item)->isVisible();
        };
    };
    auto tableRead = modesRead(&MainWindow::cmdTableMode);
    auto parentalRead = modesRead(&MainWindow::cmdParentalMode);
    auto workingRead = modesRead(&MainWindow::cmdWorkingMode);
    auto editService = [](MainWindow &w) {
        const QString key = firstServiceKey(w, 0);
        QVERIFY(!key.isEmpty());
        SelectOrEditOutputService(w, 0, Qt::RightButton, key);
    };
    // The service dialogs show a name from the box as plain text, cut, whole
    // in the tooltip; the window's message panel names it as plain text too.
    auto changeService = [this](QWidget *w) {
        auto *d = qobject_cast<ServiceDialogBase *>(w);
        QVERIFY(d);
        QVERIFY(m_main->StatusPanels.value(QStringLiteral("Msg")));
        QCOMPARE(m_main->StatusPanels.value(QStringLiteral("Msg"))->textFormat(), Qt::PlainText);
        QCOMPARE(d->lblName->textFormat(), Qt::PlainText);
        QCOMPARE(d->lblName->toolTip(), kMarkupService);
        QVERIFY(d->lblName->text() == kMarkupService || d->lblName->text().endsWith(QChar(0x2026)));
        d->cmdChange->click();
    };
    auto loseThenApply = [this](bool back, QPushButton *(*button)(QWidget *)) {
        return [this, back, button](QWidget *w) {
            loseModes(back);
            button(w)->click();
        };
    };
    auto modeApply = [](QWidget *w) { return qobject_cast<ModeChoiceDialog *>(w)->cmdApply; };
    auto workingApply = [](QWidget *w) { return qobject_cast<WorkingModeDialog *>(w)->cmdApply; };

    return {
        // NIT generator (firmware 7.2 on): the name as reported, not as the name box shows it.
        {"NIT generator: name with markup and refused characters",
         {"--twin"},
         {"set nitname 0 " + kOddName.toLatin1()},
         [nitItemShown](MainWindow &w) {
             return Records().Device.NitGenerator[0].NetworkName == kOddName && nitItemShown(w);
         },
         nit,
         press(&NitGeneratorDialog::cmdChange),
         "SETNIT ",
         "SETNIT 0, 8572, 1, 8572, 0, " + kOddName},
        {"NIT generator on B: name over the length",
         {"--twin"},
         {"set nitname 1 " + kLongName.toLatin1()},
         [nitItemShown](MainWindow &w) {
             return Records().Device.NitGenerator[1].NetworkName == kLongName && nitItemShown(w);
         },
         nitB,
         press(&NitGeneratorDialog::cmdChange),
         "SETNIT ",
         "SETNIT 1, 8572, 1, 8572, 0, " + kLongName},
        // NIT below firmware 7.2, with the name.
        {"NIT: name with markup and refused characters",
         {"--fw", "7.10"},
         {"set nitname 0 " + kOddName.toLatin1()},
         [nitItemShown](MainWindow &w) {
             return Records().Device.Nit[0].NetworkName == kOddName && nitItemShown(w);
         },
         nit,
         press(&NitDialog::cmdChange),
         "SETNIT ",
         "SETNIT 1, 8572, 0, 1, " + kOddName,
         true},
        // Mode dialogs: Apply gives back the box's modes.
        {"table mode: hotel, parental on",
         {"--hotel", "--parental"},
         {},
         tableRead,
         [](MainWindow &w) { w.cmdTableMode->trigger(); },
         press(&ModeChoiceDialog::cmdApply),
         "SETMODE ",
         "SETMODE microchip, 0, 0, 1, 1"},
        {"parental mode: on",
         {"--parental"},
         {},
         parentalRead,
         [](MainWindow &w) { w.cmdParentalMode->trigger(); },
         press(&ModeChoiceDialog::cmdApply),
         "SETMODE ",
         "SETMODE microchip, 0, 0, 0, 1"},
        {"working mode: twin, hotel, parental",
         {"--twin", "--hotel", "--parental"},
         {},
         workingRead,
         [](MainWindow &w) { w.cmdWorkingMode->trigger(); },
         press(&WorkingModeDialog::cmdApply),
         "SETMODE ",
         "SETMODE microchip, 0, 0, 1, 1"},
        // ... and nothing once the box's modes are lost under the open dialog.
        {"table mode: link lost, back with GETMODE refused",
         {"--hotel", "--parental"},
         {},
         tableRead,
         [](MainWindow &w) { w.cmdTableMode->trigger(); },
         loseThenApply(true, modeApply),
         "SETMODE ",
         {}},
        {"parental mode: link lost",
         {"--parental"},
         {},
         parentalRead,
         [](MainWindow &w) { w.cmdParentalMode->trigger(); },
         loseThenApply(false, modeApply),
         "SETMODE ",
         {}},
        {"working mode: link lost",
         {"--twin", "--hotel"},
         {},
         workingRead,
         [](MainWindow &w) { w.cmdWorkingMode->trigger(); },
         loseThenApply(false, workingApply),
         "SETMODE ",
         {}},
        // Output tuning: numbers outside the dialogs' ranges go back as reported.
        {"DVB-T: cell id 70000",
         {"--output", "DVB-T"},
         {"set channel 498000, 2, 2, 0, 1, 0, 0, 1, 70000"},
         [](MainWindow &) { return Records().Device.Outputs[0].DvbT.CellId == 70000; },
         tuneOut,
         press(&DvbtOutputDialog::cmdTuneTV),
         "CHANNEL ",
         "CHANNEL 498000, 2, 2, 0, 0, 1, 70000"},
        {"IP: output rate 500",
         {"--output", "DVB-ETH"},
         {"set channel 500, 10.0.0.10, 239.1.1.1, 00:0A:35:01:02:0F, 1234, 5000, 0"},
         [](MainWindow &) { return Records().Device.Outputs[0].DvbEth.OutputRate == 500; },
         tuneOut,
         press(&IpOutputDialog::cmdTuneTV),
         "CHANNEL ",
         "CHANNEL 500, 10.0.0.10, 239.1.1.1, 00:0A:35:01:02:0F, 1234, 5000, 0"},
        {"DVB-C: codes outside the lists, symbol rate 900",
         {"--output", "DVB-C"},
         {"set channel 346000, 7, 9, 900"},
         [](MainWindow &) { return Records().Device.Outputs[0].DvbC.SymbolRate == 900; },
         tuneOut,
         press(&DvbcOutputDialog::cmdTuneTV),
         "CHANNEL ",
         "CHANNEL 346000, 7, 9, 900"},
        {"DVB-S: codes outside the lists, symbol rate 1000",
         {"--output", "DVB-S"},
         {"set channel 1550000, 9, 8, 1000"},
         [](MainWindow &) { return Records().Device.Outputs[0].DvbS.SymbolRate == 1000; },
         tuneOut,
         press(&DvbsOutputDialog::cmdTuneTV),
         "CHANNEL ",
         "CHANNEL 1550000, 9, 8, 1000"},
        // Input tuning: the box's own tuning.
        {"satellite input",
         {"--input", "SAT"},
         {},
         [](MainWindow &) { return Records().Device.Inputs[0].Sat.SymbolRate > 0; },
         tuneIn,
         press(&SatelliteInputDialog::cmdTuneSAT),
         "TUNER ",
         "TUNER 1166000, 27500, 999, 1, 1, 1"},
        {"terrestrial input",
         {"--input", "DTT"},
         {},
         [](MainWindow &) { return Records().Device.Inputs[0].Dtt.Frequency > 0; },
         tuneIn,
         press(&TerrestrialInputDialog::cmdTuneTV),
         "TUNER ",
         "TUNER 474000, 0"},
        // CAM timings outside the boxes' limits, shown in the advanced mode.
        {"CAM timings outside the limits",
         {"--cam", "CAM"},
         {"set camtimers 0 5 3 20000 0"},
         [](MainWindow &) {
             return Records().Device.Cams[0].TimeoutTimer == 5 &&
                    Records().Device.Cams[0].PmtToCaPmtDelay == 20000;
         },
         [](MainWindow &w) { w.cmdCamConfig->trigger(); },
         press(&CamSettingsDialog::cmdChange),
         "SETCAMWORKINGMODE ",
         "SETCAMWORKINGMODE 0, 1, 5, 3, 20000, 0",
         true},
        // A routed service with an LCN and a parental code outside the lists.
        {"service: LCN 1000, parental code 16, name with markup",
         {"--parental", "--routed", "1"},
         {"set route 0 0 1000 16", "set servicename 1201 " + kMarkupService.toLatin1()},
         [](MainWindow &) { return routedHas(0, 1000, 19); },
         editService,
         changeService,
         "SERVICEADD ",
         "SERVICEADD 1201, 1000, 0, 16"},
        // Hotel: the position and the name as listed.
        {"hotel service: name with markup",
         {"--hotel", "--routed", "1"},
         {"set servicename 1201 " + kMarkupService.toLatin1()},
         [](MainWindow &) { return !Host().RoutedOutput[0].IsEmpty(); },
         editService,
         changeService,
         "SERVICEADD ",
         "SERVICEADD 0, 1201"},
        // The hotel LCN table with LCNs above the list.
        {"hotel LCN table: LCNs 1000 and 1001",
         {"--hotel", "--routed", "1"},
         {"set lcntable 0 1000 5 1001"},
         [](MainWindow &) {
             return Records().Device.HotelLcnTable[0][0].Lcn == 1000 &&
                    Records().Device.HotelLcnTable[0][2].Lcn == 1001;
         },
         [](MainWindow &w) { w.menuLcnTable->trigger(); },
         press(&LcnTableDialog::cmdApply),
         "SERVICEADDLCNTABLE ",
         "SERVICEADDLCNTABLE 1000, 5, 1001, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0"},
        // Free channels: a count above the list.
        {"free channels: 20, above the list",
         {"--hotel"},
         {"set freechannels 20 7"},
         [](MainWindow &) { return Records().Device.FreeChannels[0] == 20; },
         [](MainWindow &w) { w.menuFreeChannel->trigger(); },
         press(&FreeChannelDialog::cmdApply),
         "SETFREECHANNEL ",
         "SETFREECHANNEL 20, 7"},
    };
}

void TestUntouchedWire::confirmWithoutEdit_data() {
    QTest::addColumn<int>("row");
    const QList<Row> table = rows();
    for (int i = 0; i < table.size(); ++i)
        if (test::InShard(i)) // rows are spread over the CTest entries that run side by side
            QTest::newRow(table[i].name) << i;
}

void TestUntouchedWire::confirmWithoutEdit() {
    QFETCH(int, row);
    const QList<Row> table = rows();
    const Row &r = table[row];

    App().AdvancedMode = r.advanced ? 1 : 0;
    m_box = std::make_unique<test::StandinProcess>();
    // comports.ini names the box by a link that outlives a hangup, as a
    // /dev/serial/by-id/ path does.
    QVERIFY(m_box->start(ComPortsIniPath(), 2,
                         r.options + QStringList{"--serial", "SB2222", "--link", m_home->path() + "/box"}));
    for (const QByteArray &line : r.setup)
        QVERIFY2(m_box->control(line), line.constData());
    InstallProgramWindows();
    Forms::createAll();
    m_main.reset(Forms::get<MainWindow>("MainWindow"));
    QVERIFY(m_main);
    m_main->show();
    m_main->TimerSerial.start(Records().Comm.TimerInterval);
    m_main->ChooseComPort(2);
    QVX_TRY_COMPARE_WITH_TIMEOUT(Records().Device.DeviceSerial, QStringLiteral("SB2222"), kWait);
    QVX_TRY_VERIFY_WITH_TIMEOUT(r.ready(*m_main), kWait);

    m_box->clearLog();
    m_rec->messages.clear();
    test::WhenModalShown(r.confirm);
    r.open(*m_main);
    if (r.expected.isEmpty()) {
        // Nothing goes out, and the user is told why.
        QVERIFY(!Engine().RequestSetMode);
        QCOMPARE(m_rec->messages.size(), 1);
        QCOMPARE(m_rec->messages.first().text, Txt(kTextModesNotSent));
        QVERIFY(linesOf(*m_box, r.word).isEmpty());
        return;
    }
    QVX_TRY_VERIFY_WITH_TIMEOUT(!linesOf(*m_box, r.word).isEmpty(), kWait);
    QCOMPARE(linesOf(*m_box, r.word).first(), r.expected);
}

QTEST_MAIN(TestUntouchedWire)
#include "tst_untouchedwire.moc"
