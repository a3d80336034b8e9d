// The File menu's configuration commands on the main window: Save Config and
// Generate Report through the file dialog seam, the information view's rows,
// and a damaged file refused with a message and nothing changed.
#include "EventWait.h"
#include "FreshLinkHost.h"
#include "TestSupport.h"
#include "app/Globals.h"
#include "app/TextTable.h"
#include "app/Utility.h"
#include "configfile/LoadedConfig.h"
#include "configfile/ui/ConfigInfoView.h"
#include "link/commands/ServiceNodeText.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/ProtocolEngine.h"
#include "mainwin/ui/ConfigFileCommands.h"
#include "mainwin/ui/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <memory>

using namespace qvx;

class TestConfigFileCommands : public QObject {
    Q_OBJECT
    std::unique_ptr<qvx::test::FreshLinkHost> m_link;
    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<test::MessageRecorder> m_rec;
    std::unique_ptr<MainWindow> m_main;

    // A routed service: its node, and the record the list parser keeps.
    void addNode(int list, const QString &key, const QString &text) {
        m_main->Link.TreeViewOutput[size_t(list)].Add(QStringLiteral("Root"), ServiceTree::Child, key, text,
                                                      NodeKind::Video);
        const ServiceNodeFields f = ParseServiceNodeText(text, FileNodeReading());
        RoutedService r;
        r.Key = key;
        r.ServiceId = key.mid(2);
        r.Input = key.mid(1, 1).toInt();
        r.Lcn = f.Lcn;
        r.Decrypt = f.Decrypt;
        r.Age = f.Age;
        r.Name = QLatin1Char(' ') + f.Name;
        m_main->Link.RoutedOutput[size_t(list)].Append(r);
    }

private slots:
    void init() {
        m_rec.reset();
        m_home.reset();
        m_home = std::make_unique<test::TempHome>();
        m_rec = std::make_unique<test::MessageRecorder>();
        test::Renew(m_link);
        App().LanguageCode = "eng";
        App().AppTitle = "QVX Vozevorizeve";
        App().BrandName = "QVX";
        App().DecimalSeparator = ".";
        App().DataFolder = m_home->dataFolder();
        App().ConfigFolder = App().DataFolder + "config/";
        QDir().mkpath(App().ConfigFolder);
        Records().Device.HardwareVersion = Records().Device.FirmwareVersion = "0.00";
        m_main = std::make_unique<MainWindow>();
        // The window enables these with an open link.
        m_main->Link.cmdLoad.SetEnabled(true);
        m_main->Link.cmdSave.SetEnabled(true);
        m_main->Link.cmdReport.SetEnabled(true);
        m_main->cmdInfo->setEnabled(true);
        LoadedConfig() = LoadedConfigRecord{};
        for (auto &t : m_main->Link.TreeViewOutput) {
            t.Clear();
            t.Add(QString(), 0, QStringLiteral("Root"), QStringLiteral("Output"), NodeKind::OutputRoot);
        }
        for (auto &r : m_main->Link.RoutedOutput) {
            r.Clear();
            r.Complete = true;
        }
        Records().Device.DeviceSerial = "SB0001";
    }
    void cleanup() {
        m_main.reset();
        m_link.reset();
    }

    // Two-input box: two dialogs in a row, channel A's file with "S0"
    // services only, channel B's even after A was cancelled; TimerCam back on.
    void saveTwoInputs() {
        Records().Device.TwinInput = true;
        Records().Device.InputKind = {"DVB-DTT", "DVB-SAT"};
        Records().Device.OutputKind = {"DVB-C", "DVB-C"};
        Records().Device.FirmwareVersion = "7.15";
        Records().Device.Nit[1].NetworkName = "Net B";
        Records().Device.Nit[1].Reported = true; // the box answered GETNIT
        addNode(0, "S0301", "A - [301] One - on Channel [4]");
        addNode(0, "S1302", "B - [302] Two - Decrypt");
        m_main->StartCiMenu();
        const QString b = App().DataFolder + "save/chanB"; // no extension: the kind's is added
        m_rec->fileAnswers << QString() << b;
        m_main->cmdSave->trigger();
        QVERIFY(m_main->TimerCam.isActive());
        const QString text = test::readFile(b + ".s2c");
        QVERIFY2(text.contains("[service]\r\nSID1=302, 0, 1, Two\r\n"),
                 qPrintable(text)); // CamKind empty: no decrypt? see below
        QVERIFY(!text.contains("301"));
        QVERIFY(text.contains("[networkname]\r\nvalue=Net B\r\n"));
        QVERIFY(m_rec->messages.isEmpty());
    }

    // The report of a two-input remultiplexer box, written whole with CR LF.
    void reportTwoInputs() {
        Records().Device.TwinInput = true;
        Records().Device.DeviceMode = "REMULTIPLEXER";
        Records().Device.HardwareVersion = "1.00";
        Records().Device.FirmwareVersion = "7.20";
        Records().Device.DeviceSerial = "12345";
        Records().Device.CamKind = "CAMTWIN";
        Records().Device.ParentalControl = true;
        Records().Device.InputKind = {"DVB-DTT", "DVB-ASI"};
        Records().Device.OutputKind = {"DVB-C", "DVB-C"};
        Records().Device.Inputs[0].Dtt.Frequency = 474.0f;
        Records().Device.Inputs[0].Dtt.ChannelName = "C21";
        Records().Device.Outputs[0].DvbC.Frequency = 306.0f;
        Records().Device.Outputs[0].DvbC.RollOff = 1;
        Records().Device.Outputs[0].DvbC.SymbolRate = 6900;
        Records().Device.Outputs[1].DvbC.SymbolRate = 6900;
        Records().Device.NitGenerator[0].NetworkName = "Net A";
        m_main->Link.Label("lblModulator3_A").SetCaption("0.15");
        m_main->Link.Label("lblModulator3_B").SetCaption("-"); // not shown yet
        addNode(0, "S0301", "[301] One - on Channel [4] - Decrypt - Parental [14]");
        addNode(1, "S1302", "[302] Two");
        const QString path = App().DataFolder + "save/report.txt";
        m_rec->fileAnswers << path;
        WriteReport(*m_main);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QVERIFY(!text.contains(QRegularExpression("[^\r]\n")));
        const QStringList lines = text.split("\r\n");
        QCOMPARE(lines[0], QString(80, '#'));
        QCOMPARE(lines[3].size(), 80);
        QCOMPARE(lines[5].size(), 80);
        QCOMPARE(lines[8], "#### Serial: 12345" + QString(58, ' ') + "####");
        QCOMPARE(lines[13], QString("##"));
        QCOMPARE(lines[14], QString("## DVB-T/T2 - Input A"));
        QVERIFY(text.contains("\r\nFrequency : [C21] 474.000 MHz\r\nBand : 8 MHz\r\n\r\n##\r\n## DVB-ASI - "
                              "Input B\r\n##\r\n\r\n\r\n##\r\n## DVB-C - Output A"));
        QVERIFY(text.contains(
            "Rolloff : 0.15\r\nSymbol Rate : 6900 Ksym/s\r\nBand : 7.94 MHz\r\nOriginal Network ID : 0"));
        QVERIFY(text.contains("Network Name : Net A\r\n\r\n\t## Service\r\n\r\n\t1\tService: "
                              "301\tDecrypted\tLCN: 4\t\tName: One\t\tParental Age: 14\r\n"));
        // Output B: its label holds no number yet, the record's roll-off gives the band.
        QVERIFY(text.contains("## DVB-C - Output B"));
        QVERIFY(text.endsWith("\t1\tService: 302\t         \t    \t\tName: Two\r\n"));
    }

    // The information view's rows for a terrestrial file with channel labels.
    void infoViewLabels() {
        auto view = std::make_unique<ConfigInfoView>();
        LoadedConfig().InputFrequency = 474.0f;
        LoadedConfig().InputChannelName = FrequencyToChannelName(474.0f);
        LoadedConfig().InputBand = 1;
        LoadedConfig().OutputFrequency[0] = 482.0f;
        LoadedConfig().OutputChannelName[0] = FrequencyToChannelName(482.0f);
        LoadedConfig().CellIdStatus = 1;
        LoadedConfig().CellIdValue = 7;
        ConfigService s;
        s.ServiceId = 1001;
        s.Channel = 7;
        s.Decrypt = 1;
        s.Rating = 11;
        s.Name = " Alpha TV";
        LoadedConfig().Services = {s};
        Records().Device.ParentalControl = true;
        view->Tuner = "DVB-DTT";
        view->ModulatorType = "DVB-T";
        view->Activate();
        QCOMPARE(view->lblTuner[0]->text(), QString("[C21] 474.000 MHz"));
        QCOMPARE(view->lblTuner[1]->text(), QString("7 MHz"));
        QCOMPARE(view->lblTuner[2]->text(), QString());
        QCOMPARE(view->lblModulator[0]->text(), QString("[C22] 482.000 MHz"));
        QCOMPARE(view->lblModulator[7]->text(), QString("Enabled - 7"));
        QCOMPARE(view->frameInput->title(), QString("DVB-T - Input")); // firmware below 6
        QCOMPARE(view->gridService->item(0, 0)->text(),
                 QString("[1001]  Alpha TV - Decrypt - Parental [14]"));
        QCOMPARE(view->gridService->item(0, 1)->text(), QString("7"));
        // A satellite file after it: the terrestrial rows are cleared.
        view->Tuner = "DVB-SAT";
        view->ModulatorType = "DVB-ETH";
        LoadedConfig().Services = {ConfigService{}};
        view->Activate();
        QCOMPARE(view->lblTunerIndex[2]->text(), Txt(71) + " :");
        QCOMPARE(view->lblModulator[7]->text(), QString());
        QCOMPARE(view->gridService->rowCount(), 1);
        QCOMPARE(view->gridService->item(0, 0)->text(), QString("-"));
    }

    // Save refuses what is not the box's whole configuration, with a status
    // bar text and without asking for a file.
    void saveRefusesIncompleteData() {
        Records().Device.InputKind = {"DVB-SAT", "NONE"};
        Records().Device.OutputKind = {"DVB-T", "DVB-T"};
        addNode(0, "S0301", "[301] One");
        m_main->Link.RoutedOutput[0].Complete = false;
        m_rec->fileAnswers << App().DataFolder + "save/x.s2t";
        m_main->cmdSave->trigger();
        QCOMPARE(m_main->Link.StatusBar.Text("Msg"), Txt(375) + ".");
        QCOMPARE(m_rec->fileAnswers.size(), 1);
        Records().Device.DeviceSerial.clear();
        m_main->cmdSave->trigger();
        QCOMPARE(m_main->Link.StatusBar.Text("Msg"), Txt(374) + ".");
        QVERIFY(!QFileInfo::exists(App().DataFolder + "save/x.s2t"));
    }

    // A name handed back without the extension: the file really written is
    // asked about before it is replaced (No by default).
    void existingFileIsAskedAbout() {
        Records().Device.InputKind = {"DVB-SAT", "NONE"};
        Records().Device.OutputKind = {"DVB-T", "DVB-T"};
        QDir().mkpath(App().DataFolder + "save");
        const QString name = App().DataFolder + "save/mine";
        test::writeFile(name + ".s2t", "keep");
        m_rec->fileAnswers << name;
        m_main->cmdSave->trigger();
        QCOMPARE(m_rec->messages.size(), 1);
        QCOMPARE(m_rec->messages[0].buttons, platform::MsgButtons::YesNo);
        QCOMPARE(m_rec->messages[0].defaultAnswer, platform::MsgAnswer::No);
        QVERIFY(m_rec->messages[0].text.contains(Txt(384)));
        QCOMPARE(test::readFile(name + ".s2t"), QString("keep"));
        m_rec->answers << platform::MsgAnswer::Yes;
        m_rec->fileAnswers << name;
        m_main->cmdSave->trigger();
        QVERIFY(test::readFile(name + ".s2t").startsWith("[table]"));
    }

    // Any text file is refused before anything changes: Load Config shows
    // no apply dialog, the information view nothing.
    void notAConfigFileIsRefused() {
        const QString path = App().DataFolder + "save/list.s2t";
        QDir().mkpath(App().DataFolder + "save");
        test::writeFile(path, "shopping list\r\nmilk\r\n");
        LoadedConfig().InputFrequency = 5.0f;
        m_rec->fileAnswers << path << path;
        LoadConfigFile(*m_main);
        InfoConfig(*m_main);
        QCOMPARE(m_rec->messages.size(), 2);
        QVERIFY(m_rec->messages[0].text.contains(Txt(376)));
        QVERIFY(m_rec->messages[1].text.contains(Txt(376)));
        QCOMPARE(LoadedConfig().InputFrequency, 5.0f);
    }

    // The information view hides when another window of the program becomes
    // active, not when the user switches to another program (Alt+Tab).
    void infoViewStaysOnSwitchToAnotherProgram() {
        ConfigInfoView view;
        QWidget other;
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        view.show();
        QApplication::setActiveWindow(&view);
        QVX_TRY_VERIFY(view.isActiveWindow());
        QApplication::setActiveWindow(nullptr);
        qvx::test::RunEventsFor(20);
        QVERIFY(view.isVisible());
        QApplication::setActiveWindow(&view);
        QVX_TRY_VERIFY(view.isActiveWindow());
        QApplication::setActiveWindow(&other);
        QVX_TRY_VERIFY(!view.isVisible());
    }

    // A truncated file: a clear message, LoadedConfig untouched.
    void damagedFileChangesNothing() {
        const QString path = App().DataFolder + "save/cut.s2t";
        QDir().mkpath(App().DataFolder + "save");
        test::writeFile(path, "[table]\r\nmode=normal\r\n[input]\r\nfrequency=11");
        LoadedConfig().InputFrequency = 5.0f;
        m_rec->fileAnswers << path << path;
        LoadConfigFile(*m_main);
        InfoConfig(*m_main);
        QCOMPARE(m_rec->messages.size(), 2);
        QVERIFY(m_rec->messages[0].text.contains("incomplete"));
        QCOMPARE(LoadedConfig().InputFrequency, 5.0f);
    }
};

QTEST_MAIN(TestConfigFileCommands)
#include "tst_configfilecommands.moc"
