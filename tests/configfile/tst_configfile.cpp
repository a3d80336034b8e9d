// Configuration files: writer and readers round trip, defaults for missing
// or bad keys, damaged files, the output tree's node texts, and whole-file
// writing.
#include "TestSupport.h"
#include "app/Globals.h"
#include "app/MessageTexts.h"
#include "app/TextTable.h"
#include "configfile/ConfigFileConstants.h"
#include "configfile/ConfigReader.h"
#include "configfile/ConfigWriter.h"
#include "configfile/LoadedConfig.h"
#include "configfile/ReportWriter.h"
#include "link/commands/ServiceLists.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/LinkHost.h"
#include "link/engine/RoutedServices.h"

#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

using namespace qvx;
using namespace qvx::configfile;

namespace {

// Turns one letter of a kind name such as "s2e" into the box's kind text. The side matters: 's'
// and 't' give DVB-SAT and DVB-DTT as inputs but DVB-S and DVB-T as outputs. A letter without a
// case of its own falls to DVB-ASI or DVB-ETH, which is how 'a' and 'e' get theirs.
QString kindOf(char letter, bool input) {
    if (input)
        return letter == 's'   ? QStringLiteral("DVB-SAT")
               : letter == 't' ? QStringLiteral("DVB-DTT")
                               : QStringLiteral("DVB-ASI");
    switch (letter) {
    case 't':
        return QStringLiteral("DVB-T");
    case 'c':
        return QStringLiteral("DVB-C");
    case 's':
        return QStringLiteral("DVB-S");
    default:
        return QStringLiteral("DVB-ETH");
    }
}

// A box with distinctive values in every field the file carries.
void fillDevice() {
    // The whole state is replaced first, so nothing a preceding test or data row set can reach the
    // next one. Whatever a caller sets in the device beforehand is lost.
    Records().Device = DeviceState{};
    Records().Device.FirmwareVersion = QStringLiteral("7.2");
    Records().Device.CamKind = QStringLiteral("CAM");
    // Input B is absent by default; the tests that work on channel B give it a kind themselves.
    Records().Device.InputKind = {QStringLiteral("DVB-SAT"), QStringLiteral("NONE")};
    Records().Device.OutputKind = {QStringLiteral("DVB-T"), QStringLiteral("DVB-T")};
    auto &in = Records().Device.Inputs[0];
    in.Sat = {};
    in.Sat.Frequency = 11766;
    in.Sat.SymbolRate = 27500;
    in.Sat.LnbPower = 1;
    // Tone and DiSEqC port share this byte: going by the rows of the bounds test, where 65 (0x41)
    // is port 4 with tone, 0x21 is port 2 with tone. The file carries it as the decimal number 33.
    in.Sat.ToneDiseqc = 0x21;
    in.Sat.Oscillator = 1;
    // Three decimals that are not zero show that the file keeps all of them, as "474.167".
    in.Dtt.Frequency = 474.167f;
    in.Dtt.Band = 1;
    // The three modulators and the IP output get different values for what they have in common,
    // such as 482, 306 and 1234.5 MHz, so a writer or reader that took the wrong one fails the
    // comparison.
    auto &out = Records().Device.Outputs[0];
    out.DvbT.Frequency = 482.0f;
    out.DvbT.Fec = 2;
    out.DvbT.Mapping = 3;
    out.DvbT.Band = 1;
    out.DvbT.Mode = 4;
    out.DvbT.Guard = 5;
    out.DvbT.InDepth = 1;
    out.DvbT.CellIdEnabled = 1;
    out.DvbT.CellId = 4711;
    out.DvbC.Frequency = 306.0f;
    out.DvbC.Constellation = 4;
    out.DvbC.RollOff = 2;
    out.DvbC.SymbolRate = 6875;
    out.DvbS.Frequency = 1234.5f;
    out.DvbS.Fec = 3;
    out.DvbS.RollOff = 1;
    out.DvbS.SymbolRate = 15000;
    // The first two bytes are below 0x10, so the text form must pad them: "00:0A:1B:2C:3D:4E".
    out.DvbEth.Mac = {0, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E};
    out.DvbEth.SourceIp = {192, 168, 1, 20};
    out.DvbEth.SourcePort = 1234;
    out.DvbEth.DestinationIp = {239, 1, 2, 3};
    out.DvbEth.DestinationPort = 5000;
    out.DvbEth.OutputRate = 38000;
    out.DvbEth.OutputMode = 1;
    auto &g = Records().Device.NitGenerator[0];
    g.OriginalNetworkId = 8572;
    g.TransportStreamId = 1001;
    g.NetworkId = 12289;
    g.PrivateData = 40;
    g.NetworkName = QStringLiteral("Devizorevoride - Ch. A");
    auto &cam = Records().Device.Cams[0];
    cam.Mode = 2;
    cam.Monitor = 0;
    cam.TimeoutTimer = 3000;
    cam.PollingTimer = 150;
    cam.PmtToCaPmtDelay = 500;
    cam.CaPmtToCaPmtDelay = 700;
    // Slots 0 and 3 are filled and the two between stay empty. The file's keys carry the slot
    // number (SID0, SID3), so the gap shows that empty slots are left out and that the reader does
    // not stop at a missing number.
    cam.AudioDecrypt[0] = {QStringLiteral("301"), 3};
    cam.AudioDecrypt[3] = {QStringLiteral("305"), 255};
    // The box has answered GETNIT and GETCAMWORKINGMODE.
    for (size_t i = 0; i < 2; ++i) {
        // Both the replace-flag record and the generator record are marked, because the firmware
        // version decides which of the two goes into the file.
        Records().Device.Nit[i].Reported = Records().Device.NitGenerator[i].Reported = true;
        Records().Device.Cams[i].WorkingModeReported = true;
    }
}

// Changes every value the file carries, so that a key the reader missed
// shows as the box's (wrong) value.
void scrambleDevice() {
    auto &in = Records().Device.Inputs[0];
    in.Sat.Frequency = 1;
    in.Sat.SymbolRate = 1;
    in.Sat.LnbPower = 0;
    in.Sat.ToneDiseqc = 0;
    in.Sat.Oscillator = 0;
    in.Dtt.Frequency = 1;
    in.Dtt.Band = 0;
    OutputChannel &out = Records().Device.Outputs[0];
    out = OutputChannel{};
    // The ids become 9, neither 0 nor the file's 1001 and 12289, so a fallback to the box shows.
    // The CAM timers and mode need no such change: without [camconfig] the reader gives mode 0,
    // monitor 1 and time-out 2000, which differ from the 2, 0 and 3000 set in fillDevice.
    Records().Device.NitGenerator[0] = NitGeneratorSettings{};
    Records().Device.NitGenerator[0].TransportStreamId = 9;
    Records().Device.NitGenerator[0].NetworkId = 9;
}

// The routed services of an output list as the list parser keeps them: a
// name with " - " and with the markers' words changes nothing.
void fillRouted(RoutedServiceList &r, bool hotel) {
    r.Clear();
    // Builds one entry from its plain values. Age is given in years, as the file shows it: 14 is
    // written as 14 and comes back as rating 11.
    auto add = [&](const char *id, qint32 lcn, bool decrypt, qint32 age, int position, const char *name) {
        RoutedService s;
        s.ServiceId = QString::fromLatin1(id);
        // The key is "S0" and the service id, in hotel mode also "P" and the position, for example
        // "S0301P1". The "S0" matters to nitAndCamConditions, where channel B's file leaves these
        // services out.
        s.Key =
            QStringLiteral("S0") + s.ServiceId + (hotel ? QStringLiteral("P%1").arg(position) : QString());
        s.Lcn = lcn;
        s.Decrypt = decrypt;
        s.Age = age;
        // Outside hotel mode the position is -1 whatever the caller passed, and the file line then
        // has no position value.
        s.Position = hotel ? position : -1;
        s.Name = QString::fromUtf8(name);
        r.Append(s);
    };
    // The hotel list has two services and the normal one three, so the tests can tell the layouts
    // apart by the count as well. In both, 305 comes last and is the one with an age limit.
    if (hotel) {
        add("301", 1, true, 0, 1, " Example One");
        add("305", 12, false, 14, 2, " Example TV");
    } else {
        add("301", 1, true, 0, -1, " Example One");
        add("302", 0, false, 0, -1, " Example Two");
        add("305", 12, false, 14, -1, " Example TV");
    }
    // Marks the list as a whole answer of the box. Saving is refused for a list whose answer broke
    // off, so without this the writer tests could not get a file.
    r.Complete = true;
}

// The closing sections every saved file has.
const QByteArray kHead = "[table]\r\nmode=normal\r\n[parentalcontrol]\r\nvalue=0\r\n";
// The ids equal those of the NIT generator in fillDevice, so they add nothing to the count of
// replaced values. OpenConfigSource takes a file that stops before these sections as incomplete,
// which is why nearly all the hand-made files end with them.
const QByteArray kTail = "[transportid]\r\nvalue=1001\r\n[networkid]\r\nvalue=12289\r\n";

} // namespace

// Qt Test runs each private slot as a test and calls a function named with "_data" first to fill
// its table; init runs again before each row. The tests share one temporary directory, the device
// records, the host's lists and the loaded configuration, so they run one after the other and each
// sets up what it reads.
class TestConfigFile : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Gives a path inside the temporary directory, without creating the file. The directory goes
    // with the test object, so the tests need no clean-up, and a name used by several rows is
    // simply written over.
    QString path(const QString &name) { return m_dir.filePath(name); }

private slots:
    // Puts the shared state back before each test and each row, so tests may change the language,
    // the separator or the device without restoring them. The host's parsed lists are not reset
    // here; tests that use them parse a reply first.
    void init() {
        App().LanguageCode = QStringLiteral("eng");
        App().DecimalSeparator = QStringLiteral(".");
        fillDevice();
        // Must follow fillDevice, which replaces the whole device state. Without a serial number
        // SaveRefusal answers that no box is identified.
        Records().Device.DeviceSerial = QStringLiteral("SB0001");
        // The loaded configuration is global and missingAndBadKeys reads into it, so it is emptied
        // as well.
        LoadedConfig() = LoadedConfigRecord{};
    }

    // Three inputs, four outputs and two layouts give 24 rows, named for example "s2t hotel".
    void roundTrip_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("hotel");
        for (const char *k :
             {"s2t", "s2c", "s2s", "s2e", "t2t", "t2c", "t2s", "t2e", "a2t", "a2c", "a2s", "a2e"})
            for (bool hotel : {false, true})
                QTest::newRow(QByteArray(k).append(hotel ? " hotel" : " normal").constData())
                    << QString::fromLatin1(k) << hotel;
    }
    // Writes the box's settings, changes the box, reads the file back and compares with a copy
    // taken before the change. What the reader failed to take from the file would then show the
    // changed value instead of the saved one.
    void roundTrip() {
        QFETCH(QString, kind);
        QFETCH(bool, hotel);
        Records().Device.InputKind[0] = kindOf(kind[0].toLatin1(), true);
        Records().Device.OutputKind = {kindOf(kind[2].toLatin1(), false), kindOf(kind[2].toLatin1(), false)};
        Records().Device.HotelMode = hotel;
        // A comma locale must not leak into the file.
        App().DecimalSeparator = QStringLiteral(",");
        // This has to be a copy: the writer reads the live device records, and scrambleDevice
        // changes those same records before the comparison.
        const DeviceState saved = Records().Device;
        RoutedServiceList routed;
        fillRouted(routed, hotel);
        QString error;
        const QString file = path(QStringLiteral("rt.") + kind);
        // The file must be written before scrambleDevice runs, since the writer takes input,
        // output, NIT and CAM values from the records and only the services from the list passed
        // in.
        QVERIFY2(WriteConfigFile(file, 0, routed, &error), qPrintable(error));
        const QString text = test::readFile(file);
        QVERIFY(text.startsWith(QStringLiteral("[table]\r\nmode=") + (hotel ? "hotel" : "normal") + "\r\n"));

        scrambleDevice();
        ConfigSource src;
        QVERIFY2(OpenConfigSource(file, &src, &error), qPrintable(error));
        LoadedConfigRecord rec;
        ReadConfigForBox(src, 0, 0, rec);

        const auto &in = saved.Inputs[0];
        const auto &out = saved.Outputs[0];
        switch (kind[0].toLatin1()) {
        case 's':
            // The record has one input frequency for all kinds and holds it as a float, while the
            // satellite value is a whole number; the cast makes both sides the same type for
            // QCOMPARE.
            QCOMPARE(rec.InputFrequency, float(in.Sat.Frequency));
            QCOMPARE(rec.InputSymbolRate, in.Sat.SymbolRate);
            QCOMPARE(rec.InputPolarization, in.Sat.LnbPower);
            QCOMPARE(rec.InputTone, in.Sat.ToneDiseqc);
            QCOMPARE(rec.InputOscillator, in.Sat.Oscillator);
            // Satellite frequencies are written as whole MHz, terrestrial ones with three decimals
            // and a point, even with the comma set above.
            QVERIFY(text.contains("frequency=11766\r\n"));
            break;
        case 't':
            QCOMPARE(rec.InputFrequency, in.Dtt.Frequency);
            QCOMPARE(rec.InputBand, in.Dtt.Band);
            QVERIFY(text.contains("[input]\r\nfrequency=474.167\r\n"));
            break;
        default:
            // DVB-ASI has nothing to tune, so its file has no [input] section at all.
            QVERIFY(!text.contains("[input]"));
        }
        switch (kind[2].toLatin1()) {
        case 't':
            QCOMPARE(rec.OutputFrequency[0], out.DvbT.Frequency);
            QCOMPARE(rec.Fec, out.DvbT.Fec);
            QCOMPARE(rec.Mapping, out.DvbT.Mapping);
            QCOMPARE(rec.Band, out.DvbT.Band);
            QCOMPARE(rec.Mode, out.DvbT.Mode);
            QCOMPARE(rec.Guard, out.DvbT.Guard);
            QCOMPARE(rec.InDepth, out.DvbT.InDepth);
            QCOMPARE(rec.CellIdStatus, out.DvbT.CellIdEnabled);
            QCOMPARE(rec.CellIdValue, out.DvbT.CellId);
            QVERIFY(text.contains("[output]\r\nfrequency=482.000\r\n"));
            break;
        case 'c':
            QCOMPARE(rec.OutputFrequency[0], out.DvbC.Frequency);
            // The record's fields are shared between the output kinds: Mapping holds the
            // constellation for DVB-C, and Rolloff and SymbolRate serve both DVB-C and DVB-S.
            // Which device field one belongs to follows from the box's output kind.
            QCOMPARE(rec.Mapping, out.DvbC.Constellation);
            QCOMPARE(rec.Rolloff, out.DvbC.RollOff);
            QCOMPARE(rec.SymbolRate, qint32(out.DvbC.SymbolRate));
            QVERIFY(text.contains("frequency=306.000\r\n"));
            break;
        case 's':
            QCOMPARE(rec.OutputFrequency[0], out.DvbS.Frequency);
            QCOMPARE(rec.Fec, out.DvbS.Fec);
            QCOMPARE(rec.Rolloff, out.DvbS.RollOff);
            QCOMPARE(rec.SymbolRate, qint32(out.DvbS.SymbolRate));
            QVERIFY(text.contains("frequency=1234.500\r\n"));
            break;
        default:
            QCOMPARE(rec.Mac, out.DvbEth.Mac);
            QCOMPARE(rec.SourceIp, out.DvbEth.SourceIp);
            QCOMPARE(rec.SourcePort, out.DvbEth.SourcePort);
            QCOMPARE(rec.DestinationIp, out.DvbEth.DestinationIp);
            QCOMPARE(rec.DestinationPort, out.DvbEth.DestinationPort);
            QCOMPARE(rec.OutputRate, out.DvbEth.OutputRate);
            QCOMPARE(rec.OutputMode, out.DvbEth.OutputMode);
            QVERIFY(text.contains("macaddress=00:0A:1B:2C:3D:4E\r\n"));
            // An IP output has no frequency, so the key must not open its [output] section as it
            // does for the three modulators.
            QVERIFY(!text.contains("[output]\r\nfrequency"));
        }
        // Services, in list order, with LCN, decrypt, name, position and age.
        if (hotel) {
            QCOMPARE(rec.Services.size(), 2);
            QVERIFY(text.contains("SID1=301, 1, 1, Example One, 1\r\n"));
            // In the hotel layout the fifth value is the position and the sixth the age. An entry
            // without an age limit ends after the position, as SID1 does.
            QVERIFY(text.contains("SID2=305, 12, 0, Example TV, 2, 14\r\n"));
            QCOMPARE(rec.Services[1].Order, qint16(2));
        } else {
            QCOMPARE(rec.Services.size(), 3);
            QVERIFY(text.contains("SID2=302, 0, 0, Example Two\r\n"));
            // The blank after the comma stays part of the name when the line is read, so names in
            // the record start with a blank although the written line shows just one.
            QCOMPARE(rec.Services[1].Name, QStringLiteral(" Example Two"));
            // In the normal layout the file has no position and Order is the entry's index from 0,
            // so the third service gets 2. In the hotel layout above it is the position from the
            // file.
            QCOMPARE(rec.Services[2].Order, qint16(2));
        }
        QCOMPARE(rec.Services[0].ServiceId, 301);
        QCOMPARE(rec.Services[0].Decrypt, qint16(1));
        // The record holds the age as the box's code, which is the age less 3: 14 in the file
        // becomes 11.
        QCOMPARE(rec.Services.last().Rating, qint16(11));
        QCOMPARE(rec.Services.last().Channel, qint16(12));
        // NIT generator and CAM.
        QCOMPARE(rec.OriginalNetworkId, 8572);
        QCOMPARE(rec.TransportId, 1001);
        QCOMPARE(rec.NetworkId, 12289);
        QCOMPARE(rec.PrivateData, 40);
        QCOMPARE(rec.NetworkName, QStringLiteral("Devizorevoride - Ch. A"));
        QCOMPARE(rec.CamMode, quint8(2));
        QCOMPARE(rec.CamMonitor, quint8(0));
        QCOMPARE(rec.CamTimeoutTimer, 3000);
        QCOMPARE(rec.CamCaPmtToCaPmtDelay, 700);
        // Slots 0 and 3 come back as two neighbouring entries; the slot number itself is not kept
        // as an index.
        QCOMPARE(rec.AudioDecrypt.size(), 2);
        QVERIFY(text.contains("[camaudiodecrypt]\r\nSID0=301, 3\r\nSID3=305, 255\r\n"));
        QCOMPARE(rec.AudioDecrypt[1].ServiceId, 305);
        QCOMPARE(rec.AudioDecrypt[1].Mask, qint16(255));
    }

    // The file and the report come from what the box listed, not from the
    // node texts: a language switch without a new list read, and names that
    // hold " - " or the markers' words, change nothing.
    void languageSwitchAndMarkerNames() {
        Records().Device.DeviceMode = QStringLiteral("REMULTIPLEXER");
        Records().Device.InputKind[0] = QStringLiteral("DVB-SAT");
        Records().Device.ParentalControl = true;
        App().LanguageCode = QStringLiteral("eng");
        // Each line has id, a letter, name, LCN, decrypt flag and age code. The file shows the
        // code plus 3: 15 becomes 18 and 1 becomes 4, while 0 means no limit and adds no value.
        const QString reply = QStringLiteral("OK 3\r\n301, T, A - B, 1, 1, 0\r\n"
                                             "302, T, Decrypt - on Channel [9], 0, 0, 15\r\n"
                                             "303, t, Parental [7] News, 12, 0, 1\r\n");
        // The parser fills the host's list for output 0 and returns 0 for a complete answer. Both
        // the file and the report below are built from that list.
        QCOMPARE(ParseChannelServiceList(reply, 0), qint16(0));
        const RoutedServiceList &routed = Host().RoutedOutput[0];
        const std::array<const RoutedServiceList *, 2> both = {&Host().RoutedOutput[0],
                                                               &Host().RoutedOutput[1]};
        QString error;
        // This English text is the reference. It is built again after the language switch without
        // another parse, so a text that depended on the language would differ.
        const QString english = BuildConfigFileText(0, routed, &error);
        const QStringList reportEnglish = BuildReportLines(both, {});
        QVERIFY(english.contains(QStringLiteral("SID1=301, 1, 1, A - B\r\n")));
        QVERIFY(english.contains(QStringLiteral("SID2=302, 0, 0, Decrypt - on Channel [9], 18\r\n")));
        QVERIFY(english.contains(QStringLiteral("SID3=303, 12, 0, Parental [7] News, 4\r\n")));
        QVERIFY(
            reportEnglish.contains(QStringLiteral("\t1\tService: 301\tDecrypted\tLCN: 1\t\tName: A - B")));
        // A service that is not decrypted has blanks in that column, so the columns after it stay
        // in line. The age is shown in years, 1 + 3 = 4, as in the file.
        QVERIFY(reportEnglish.contains(QStringLiteral(
            "\t3\tService: 303\t         \tLCN: 12\t\tName: Parental [7] News\t\tParental Age: 4")));
        App().LanguageCode = QStringLiteral("ita");
        QCOMPARE(BuildConfigFileText(0, routed, &error), english);
        // Headings follow the language; the service lines do not change.
        QCOMPARE(BuildReportLines(both, {}).filter(QStringLiteral("Service: ")),
                 reportEnglish.filter(QStringLiteral("Service: ")));
        // Guards the comparison above: two empty lists would also be equal, so the three service
        // lines must really be there.
        QCOMPARE(reportEnglish.filter(QStringLiteral("Service: ")).size(), 3);
    }

    // Save refuses what is not the box's whole configuration: no box, or a
    // list answer that broke off (the parser takes back what it added).
    void saveRefusesIncompleteData() {
        Records().Device.DeviceMode = QStringLiteral("REMULTIPLEXER");
        RoutedServiceList &routed = Host().RoutedOutput[0];
        QString error;
        // The first line announces two services and two follow, so the answer is whole. The next
        // reply announces three and has the same two lines, which makes it a broken one.
        QCOMPARE(ParseChannelServiceList(QStringLiteral("OK 2\r\n301, T, A, 1, 1\r\n302, T, B, 2, 0\r\n"), 0),
                 qint16(0));
        QCOMPARE(SaveRefusal(0, routed), 0);
        QCOMPARE(ParseChannelServiceList(QStringLiteral("OK 3\r\n301, T, A, 1, 1\r\n302, T, B, 2, 0\r\n"), 0),
                 qint16(1));
        // One node is left in the output tree and none of the two services that had been read: a
        // broken answer leaves no half list that could be saved.
        QCOMPARE(Host().TreeViewOutput[0].Count(), 1);
        QVERIFY(routed.IsEmpty());
        // SaveRefusal returns the number of the message to show, or 0 when saving is allowed.
        // BuildConfigFileText applies the same rule, gives no text and puts that message into the
        // error.
        QCOMPARE(SaveRefusal(0, routed), int(text::ListIncomplete));
        QVERIFY(BuildConfigFileText(0, routed, &error).isEmpty());
        QCOMPARE(error, Txt(text::ListIncomplete));
        // "No service routed" is a whole answer.
        QCOMPARE(ParseChannelServiceList(QStringLiteral("ERROR 16\r\n"), 0), qint16(16));
        QCOMPARE(SaveRefusal(0, routed), 0);
        // A time-out also returns 1 and blocks saving, although the list is just as empty as after
        // ERROR 16. What counts is whether the box gave a full answer, not the number of services.
        QCOMPARE(ParseChannelServiceList(QStringLiteral("TIMEOUT"), 0), qint16(1));
        QCOMPARE(SaveRefusal(0, routed), int(text::ListIncomplete));
        // Makes the list complete again, so that the refusal after the serial number is cleared
        // can come from the missing box alone.
        QCOMPARE(ParseChannelServiceList(QStringLiteral("ERROR 16\r\n"), 0), qint16(16));
        Records().Device.DeviceSerial.clear();
        QCOMPARE(SaveRefusal(0, routed), int(text::NoBoxIdentified));
    }

    // Older firmware: the NIT keys of the replace flags, network name only
    // above 6.12; CAM sections only for the slot that exists.
    void nitAndCamConditions_data() {
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QString>("camKind");
        QTest::addColumn<int>("channel");
        QTest::addColumn<bool>("networkName");
        QTest::addColumn<bool>("cam");
        // The rows lie on both sides of two limits: 6.12 has no network name and 6.13 has one; a
        // CAM sits in slot A only, CAMTWIN serves both slots and FREE has none.
        QTest::newRow("6.12 CAM A") << "6.12"
                                    << "CAM" << 0 << false << true;
        QTest::newRow("6.13 CAM B") << "6.13"
                                    << "CAM" << 1 << true << false;
        QTest::newRow("7.15 CAMTWIN B") << "7.15"
                                        << "CAMTWIN" << 1 << true << true;
        QTest::newRow("7.15 FREE A") << "7.15"
                                     << "FREE" << 0 << true << false;
    }
    // Checks which sections the writer leaves out for a given firmware, CAM kind and channel.
    // Firmware 7.15 still takes the replace flags here, while the 7.2 of fillDevice uses the NIT
    // generator.
    void nitAndCamConditions() {
        QFETCH(QString, firmware);
        QFETCH(QString, camKind);
        QFETCH(int, channel);
        QFETCH(bool, networkName);
        QFETCH(bool, cam);
        Records().Device.FirmwareVersion = firmware;
        Records().Device.CamKind = camKind;
        // Two of the rows save channel B, which needs a box with a second input.
        Records().Device.TwinInput = true;
        Records().Device.InputKind[1] = QStringLiteral("DVB-SAT");
        // One flag is on and the other off, with different values behind them. The file must carry
        // both values, also the 88 whose flag is 0.
        Records().Device.Nit[channel].NetworkIdReplace = 1;
        Records().Device.Nit[channel].NetworkId = 77;
        Records().Device.Nit[channel].TransportIdReplace = 0;
        Records().Device.Nit[channel].TransportId = 88;
        Records().Device.Nit[channel].NetworkName = QStringLiteral("Net");
        // Slot B gets an entry so that the row with a CAM and channel B has something to leave
        // out: the section must be missing because the slot does not exist, not because the list
        // is empty.
        Records().Device.Cams[1].AudioDecrypt[0] = {QStringLiteral("9"), 1};
        RoutedServiceList routed;
        fillRouted(routed, false);
        QString error;
        const QString text = BuildConfigFileText(channel, routed, &error);
        QVERIFY(
            text.contains("[networkid]\r\nstate=1\r\nvalue=77\r\n[transportid]\r\nstate=0\r\nvalue=88\r\n"));
        QCOMPARE(text.contains("[networkname]"), networkName);
        // The original network id belongs to the NIT generator's settings, so its section must not
        // appear beside the replace flags.
        QVERIFY(!text.contains("[originalnetworkid]"));
        QCOMPARE(text.contains("[camconfig]"), cam);
        QCOMPARE(text.contains("[camaudiodecrypt]"), cam);
        // Outside the remultiplexer mode channel B's file lists only "S1" services.
        QCOMPARE(text.contains("[service]"), channel == 0);
        // A FREE box never writes a decrypt flag.
        if (camKind == QLatin1String("FREE"))
            QVERIFY(text.contains("SID1=301, 1, 0, Example One\r\n"));
    }

    // Missing keys and values that do not read or lie outside their range
    // take the box's values, never what an earlier file left; entries without
    // a service id are skipped; [camconfig] has fixed defaults. The counts
    // are what the apply dialog reports.
    void missingAndBadKeys() {
        // Satellite in and IP out together cover the most kinds of value: whole numbers, a MAC
        // address, IP addresses and ports.
        Records().Device.InputKind[0] = QStringLiteral("DVB-SAT");
        Records().Device.OutputKind = {QStringLiteral("DVB-ETH"), QStringLiteral("DVB-ETH")};
        Records().Device.FirmwareVersion = QStringLiteral("7.2");
        // References into the device records, which reading a file does not change. They give the
        // expected value wherever the file's own is refused.
        const auto &box = Records().Device.Inputs[0].Sat;
        const auto &eth = Records().Device.Outputs[0].DvbEth;
        // An earlier file with other values in every field.
        const QString earlier = path(QStringLiteral("earlier.s2e"));
        test::writeFile(earlier, kHead +
                                     "[input]\r\nfrequency=12000\r\nsymbolrate=30000\r\npolarization=2\r\n"
                                     "tone=16\r\noscillator=2\r\n[output]\r\nmacaddress=11:22:33:44:55:66\r\n"
                                     "sourceip=1.2.3.4\r\nsourceport=9\r\ndestinationip=5.6.7.8\r\n"
                                     "destinationport=10\r\n" +
                                     kTail);
        ConfigSource src;
        QString error;
        QVERIFY2(OpenConfigSource(earlier, &src, &error), qPrintable(error));
        // Reads into the global record on purpose, and the second file goes into the same one. A
        // key that the second file lacks, such as the oscillator, must then show the box's 1 and
        // not the 2 left from here.
        ReadConfigForBox(src, 0, 0, LoadedConfig());
        QCOMPARE(LoadedConfig().InputPolarization, quint8(2));

        const QString file = path(QStringLiteral("bad.s2e"));
        // Each bad value fails in its own way: not whole, beyond 32 bits, beyond the field,
        // negative, too few parts or not a number. The service keys jump from SID5 to SID9, and
        // the last entry must still be read.
        test::writeFile(
            file, "[table]\r\nmode=hotel\r\n[parentalcontrol]\r\nvalue=0\r\n"
                  "[input]\r\nfrequency=11766.5\r\nsymbolrate=99999999999\r\npolarization=300\r\ntone=-1\r\n"
                  "[output]\r\nmacaddress=00:1A:2B\r\nsourceip=10.0.0.256\r\nsourceport=65536\r\n"
                  "destinationip=10.x.0.1\r\ndestinationport=-1\r\noutputmode=7\r\n"
                  "[service]\r\nSID1=1234, 5, 0, News, 3, 16\r\nSID2=0, 1, 0, Zero\r\nSID3=abc, 1, 0, X\r\n"
                  "SID4=5, 6, 0, Old, 2, 19\r\nSID5=6, 7, 0, Young, -3\r\nSID9=77, 7, Short\r\n"
                  "[transportid]\r\nvalue=0\r\n[networkid]\r\nvalue=12\r\n"
                  "[networkname]\r\nvalue=Hall \xE2\x82\xAC\r\n"
                  "[camaudiodecrypt]\r\nSID0=301, 3\r\nSID3=bad, 4\r\n");
        QVERIFY2(OpenConfigSource(file, &src, &error), qPrintable(error));
        ReadConfigForBox(src, 0, 0, LoadedConfig());
        const LoadedConfigRecord &rec = LoadedConfig();
        struct Case {
            const char *what;
            // All values are widened to 64 bits, so fields of different types fit in one table and
            // none is cut before it is compared.
            qint64 got, want;
        };
        const Case cases[] = {
            {"satellite frequency not whole", qint64(rec.InputFrequency), box.Frequency},
            {"symbol rate beyond 32 bits", rec.InputSymbolRate, box.SymbolRate},
            {"polarization 300", rec.InputPolarization, box.LnbPower},
            {"tone -1", rec.InputTone, box.ToneDiseqc},
            {"missing oscillator", rec.InputOscillator, box.Oscillator},
            {"MAC of three parts", rec.Mac[3], eth.Mac[3]},
            {"IP part 256", rec.SourceIp[3], eth.SourceIp[3]},
            {"IP part not a number", rec.DestinationIp[0], eth.DestinationIp[0]},
            {"port 65536", rec.SourcePort, eth.SourcePort},
            {"port -1", rec.DestinationPort, eth.DestinationPort},
            {"output mode 7, no mode of the dialog", rec.OutputMode, eth.OutputMode},
            {"transport id 0 keeps the box's", rec.TransportId,
             Records().Device.NitGenerator[0].TransportStreamId},
            {"network id", rec.NetworkId, 12},
            {"camconfig absent: mode", rec.CamMode, 0},
            {"camconfig absent: monitor", rec.CamMonitor, 1},
            {"camconfig absent: timeout", rec.CamTimeoutTimer, 2000},
        };
        for (const Case &c : cases)
            QVERIFY2(c.got == c.want,
                     qPrintable(QStringLiteral("%1: %2, not %3").arg(c.what).arg(c.got).arg(c.want)));
        // The whole address is compared: a MAC with three parts must not replace the first three
        // bytes and leave the others.
        QCOMPARE(rec.Mac, eth.Mac);
        // A name the box's 8-bit code cannot carry is not sent as "?".
        QCOMPARE(rec.NetworkName, Records().Device.NitGenerator[0].NetworkName);
        // Hotel layout: ids 0 and "abc" and the position -3 are skipped; the
        // age 19 is no limit.
        QCOMPARE(rec.Services.size(), 3);
        // The file's table says hotel, so the fifth value is the position and the sixth the age:
        // "3, 16" gives order 3 and rating 16 - 3 = 13.
        QCOMPARE(rec.Services[0].Order, qint16(3));
        QCOMPARE(rec.Services[0].Rating, qint16(13));
        QCOMPARE(rec.Services[0].Name, QStringLiteral(" News"));
        QCOMPARE(rec.Services[1].ServiceId, 5);
        // An age of 19 lies outside the range. The entry stays, its limit becomes 0, and the loss
        // is counted as a replaced value, not as a skipped entry.
        QCOMPARE(rec.Services[1].Rating, qint16(0));
        QCOMPARE(rec.Services[2].ServiceId, 77);
        QCOMPARE(rec.Services[2].Name, QStringLiteral(" Short"));
        // "77, 7, Short" has three values only; the third is then the name and decrypt is taken as
        // 0.
        QCOMPARE(rec.Services[2].Decrypt, qint16(0));
        QCOMPARE(rec.AudioDecrypt.size(), 1);
        QCOMPARE(rec.AudioDecrypt[0].ServiceId, 301);
        QCOMPARE(rec.SkippedEntries, 4);  // SID2, SID3, SID5, audio SID3
        // Keys that are simply missing, such as the oscillator, are not in this count, and neither
        // is the transport id 0, which also leaves the box's value in place.
        QCOMPARE(rec.ReplacedValues, 12); // input 3 + frequency, MAC, 2 IPs, 2 ports, mode, age, name
    }

    // In hotel mode a position outside the channel's part of the line-up
    // cannot be restored: the entry is skipped.
    void hotelPositionsOutsideLineUp_data() {
        QTest::addColumn<bool>("twin");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QList<int>>("kept");
        // Each row keeps the first and the last position of its part. With one input these are 0
        // and 15; in the shared line-up the first 16 belong to input A, so input B has 16 to 31.
        QTest::newRow("one input, 16 positions") << false << 0 << QList<int>{0, 15};
        QTest::newRow("shared line-up, input B") << true << 1 << QList<int>{16, 31};
    }
    // Writes seven entries around the edges of the line-up and checks that just the two inside the
    // channel's part are read. The same file serves both rows; the box's inputs and the channel
    // decide.
    void hotelPositionsOutsideLineUp() {
        QFETCH(bool, twin);
        QFETCH(int, channel);
        QFETCH(QList<int>, kept);
        Records().Device.HotelMode = true;
        Records().Device.TwinInput = twin;
        Records().Device.DeviceMode = QStringLiteral("MULTIPLEXER");
        Records().Device.InputKind = {QStringLiteral("DVB-SAT"), QStringLiteral("DVB-SAT")};
        // The number of positions per channel; these set where channel B's part begins and ends.
        Records().Device.FreeChannels = {16, 16};
        const QString file = path(QStringLiteral("h.s2t"));
        QByteArray body = "[table]\r\nmode=hotel\r\n[parentalcontrol]\r\nvalue=0\r\n[service]\r\n";
        // Both edges and their neighbours are here, so a limit that is off by one changes the
        // list. With one input 16 is already outside, and for input B 15 is still outside.
        const int positions[] = {-3, 0, 15, 16, 31, 32, 99999};
        for (int k = 0; k < 7; ++k)
            body += QStringLiteral("SID%1=%2, 0, 0, S, %3\r\n")
                        .arg(k + 1)
                        .arg(100 + k)
                        .arg(positions[k])
                        .toLatin1();
        test::writeFile(file, body + kTail);
        ConfigSource src;
        QString error;
        QVERIFY2(OpenConfigSource(file, &src, &error), qPrintable(error));
        LoadedConfigRecord rec;
        ReadConfigForBox(src, channel, 0, rec);
        QList<int> got;
        // Order keeps the position in the whole line-up, so input B's first one is 16 and not 0.
        for (const ConfigService &e : rec.Services)
            got << e.Order;
        QCOMPARE(got, kept);
        // Seven entries less the two kept.
        QCOMPARE(rec.SkippedEntries, 5);
    }

    void normalLayoutAndDecryptRule_data() {
        QTest::addColumn<bool>("twin");
        QTest::addColumn<QString>("cam");
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("decrypt");
        // With one CAM in a box of two inputs, tab A may decrypt and tab B may not; CAMTWIN allows
        // both and FREE none.
        QTest::newRow("one input CAM") << false << "CAM" << 0 << 1;
        QTest::newRow("twin CAM tab A") << true << "CAM" << 0 << 1;
        QTest::newRow("twin CAM tab B") << true << "CAM" << 1 << 0;
        QTest::newRow("twin CAMTWIN tab B") << true << "CAMTWIN" << 1 << 1;
        QTest::newRow("twin FREE tab A") << true << "FREE" << 0 << 0;
    }
    // Calls the entry reader directly with the layout of the file and the decrypt rule of the tab.
    // Both entries ask for decryption, so a 0 in the result comes from the rule.
    void normalLayoutAndDecryptRule() {
        QFETCH(bool, twin);
        QFETCH(QString, cam);
        QFETCH(int, tab);
        QFETCH(int, decrypt);
        Records().Device.TwinInput = twin;
        Records().Device.CamKind = cam;
        const QString file = path(QStringLiteral("n.s2s"));
        test::writeFile(file, kHead +
                                  "[service]\r\nSID1=1234, 5, 1, News, 12\r\n"
                                  "SID2=1, 2, 1, Comma, TV\r\n" +
                                  kTail);
        ConfigSource src;
        QString error;
        QVERIFY(OpenConfigSource(file, &src, &error));
        LoadedConfigRecord rec;
        const QList<ConfigService> s =
            ReadServiceEntries(src, HotelLayout(src), DecryptAllowed(tab), rec, {});
        QCOMPARE(s.size(), 2);
        QCOMPARE(s[0].ServiceId, 1234);
        QCOMPARE(s[0].Channel, qint16(5));
        QCOMPARE(s[0].Decrypt, qint16(decrypt));
        // In the normal layout the fifth value is the age, here 12 - 3 = 9, and the order is the
        // entry's index.
        QCOMPARE(s[0].Rating, qint16(9));
        QCOMPARE(s[0].Order, qint16(0));
        // A name with a comma is cut there; the rest is no age.
        QCOMPARE(s[1].Name, QStringLiteral(" Comma"));
        QCOMPARE(s[1].Rating, qint16(0));
    }

    void noServices() {
        // An empty list needs Complete set by hand, since it would otherwise look like an answer
        // that never came.
        RoutedServiceList routed; // an answer "no service routed"
        routed.Complete = true;
        QString error;
        const QString file = path(QStringLiteral("empty.s2t"));
        QVERIFY(WriteConfigFile(file, 0, routed, &error));
        QVERIFY(!test::readFile(file).contains("[service]"));
        ConfigSource src;
        QVERIFY(OpenConfigSource(file, &src, &error));
        LoadedConfigRecord rec;
        ReadConfigForBox(src, 0, 0, rec);
        // A file without [service] gives one entry with service id 0 instead of an empty list.
        // Code may thus read Services[0], but has to check the id before it takes it as a service.
        QCOMPARE(rec.Services.size(), 1);
        QCOMPARE(rec.Services[0].ServiceId, 0);
    }

    // Files that are no configuration file, or not a whole one, are refused
    // with a message before anything changes.
    void damagedFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("language");
        // What the message says after the file's path.
        QTest::addColumn<QString>("reason");
        // Fetches the expected message by number and language, so the rows follow the text table
        // and do not repeat its words.
        const auto t = [](int n, const char *language = "eng") {
            return GetLangText(QLatin1String(language), n);
        };
        QTest::newRow("empty") << QByteArray() << "eng" << t(msgtext::FileEmpty);
        QTest::newRow("empty, Italian") << QByteArray() << "ita" << t(msgtext::FileEmpty, "ita");
        QTest::newRow("any text file") << QByteArray("shopping list\r\nmilk\r\n") << "eng" << t(376) + ".";
        // An unreadable id in the first entry makes the whole file count as no configuration file,
        // even with a good second entry. Further down the list such an entry is just skipped, as
        // in missingAndBadKeys.
        QTest::newRow("first entry unreadable")
            << kHead + "[service]\r\nSID1=abc, 1, 0, A\r\nSID2=301, 1, 0, B\r\n" + kTail << "eng"
            << t(376) + ".";
        QTest::newRow("cut mid-line") << kHead + "[service]\r\nSID1=30"
                                      << "eng" << t(msgtext::FileIncomplete);
        // Each line here is whole, so the cut shows only by the missing transport and network id
        // sections.
        QTest::newRow("cut after a whole line") << kHead + "[service]\r\nSID1=301, 1, 0, A\r\n"
                                                << "fra" << t(msgtext::FileIncomplete, "fra");
        // A file may lack [camconfig] altogether, but once the section has begun its timers and
        // delays must follow; otherwise the file counts as cut.
        QTest::newRow("cut inside camconfig") << kHead + kTail + "[camconfig]\r\nmode=0\r\nmonitor=1\r\n"
                                              << "eng" << t(msgtext::FileIncomplete);
        // The length is given because the data has a zero byte, at which a plain C string would
        // end.
        QTest::newRow("binary") << QByteArray("[table]\r\nmode=\0\1\2\r\n", 20) << "deu"
                                << t(msgtext::FileBinary, "deu");
        // The bracket is not closed. The message quotes the line it stumbled over, so the expected
        // text is filled in with "[serv".
        QTest::newRow("broken section") << QByteArray("[table]\r\nmode=normal\r\n[serv\r\n") << "esp"
                                        << t(msgtext::FileBrokenLine, "esp").arg("[serv");
    }
    void damagedFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, language);
        QFETCH(QString, reason);
        const QString languageBefore = App().LanguageCode;
        App().LanguageCode = language;
        // A failing QVERIFY or QCOMPARE returns from the function at once; the guard puts the
        // language back on that way out too.
        const auto restore = qScopeGuard([&] { App().LanguageCode = languageBefore; });
        const QString file = path(QStringLiteral("damaged.s2t"));
        test::writeFile(file, bytes);
        ConfigSource src;
        QString error;
        QVERIFY(!OpenConfigSource(file, &src, &error));
        // The message has three lines: a heading, the path as the platform writes it, and the
        // reason, in the language that was set when the file was opened.
        QCOMPARE(error, GetLangText(language, msgtext::ConfigurationFile) + "\n" +
                            QDir::toNativeSeparators(file) + "\n" + reason);
    }

    // What editors and old tools leave: no line end after the last line
    // (that line is not taken: it may be cut), Windows-1252 names (0x80 the
    // euro sign, 0x96 the en dash), and a big file read whole.
    void toleratedFiles() {
        const QString file = path(QStringLiteral("ok.s2t"));
        // The last line has no line end, so its 41 is not taken: the box's 40 stays and counts as
        // the one replaced value. The text is raw Windows-1252, and the blank after each escape
        // keeps the next letter from being read as part of the hex number.
        test::writeFile(file, kHead + "[service]\r\nSID1=301, 1, 0, Caf\xE9 \x80 \x96 One\r\n" + kTail +
                                  "[privatedata]\r\nvalue=41");
        ConfigSource src;
        QString error;
        QVERIFY2(OpenConfigSource(file, &src, &error), qPrintable(error));
        LoadedConfigRecord rec;
        ReadConfigForBox(src, 0, 0, rec);
        QCOMPARE(rec.Services[0].Name, QStringLiteral(" Caf\u00E9 \u20AC \u2013 One"));
        QCOMPARE(rec.NetworkId, 12289);
        QCOMPARE(rec.PrivateData, Records().Device.NitGenerator[0].PrivateData);
        QCOMPARE(rec.ReplacedValues, 1);

        // A first entry with id 0 stands for an empty list; what follows is skipped.
        test::writeFile(file, kHead + "[service]\r\nSID1=0, 0, 0, N.D.\r\nSID2=301, 1, 0, A\r\n" + kTail);
        QVERIFY2(OpenConfigSource(file, &src, &error), qPrintable(error));
        // The same record is filled again. Its lists and counters start afresh with each read, so
        // the numbers below belong to this file alone.
        ReadConfigForBox(src, 0, 0, rec);
        QCOMPARE(rec.Services.size(), 1);
        QCOMPARE(rec.Services[0].ServiceId, 0);
        QCOMPARE(rec.SkippedEntries, 1);

        QByteArray big = kHead + "[service]\r\n";
        // The entries come to about a million bytes. The last id, 40888, is also above 32767 and
        // would not fit a signed 16-bit field.
        for (int k = 1; k <= 40888; ++k)
            big += "SID" + QByteArray::number(k) + '=' + QByteArray::number(k) + ", 0, 0, S\r\n";
        test::writeFile(file, big + kTail);
        QVERIFY2(OpenConfigSource(file, &src, &error), qPrintable(error));
        ReadConfigForBox(src, 0, 0, rec);
        QCOMPARE(rec.Services.size(), 40888);
        QCOMPARE(rec.Services.last().ServiceId, 40888);
    }

    // Settings the box never reported are left out of the file, which says
    // so; the reader takes that file as whole and marks what Apply has
    // nothing to send for. Audio entries the box listed stay.
    void unreportedSettingsLeftOut_data() {
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<bool>("hotel");
        QTest::addColumn<bool>("nitRead");
        QTest::addColumn<bool>("camRead");
        // The expected value of the key, with the names in the order the writer puts them: "nit"
        // before "camconfig".
        QTest::addColumn<QString>("marker"); // value of [table] notreported, empty: no key
        QTest::newRow("hotel 6.50, NIT never read") << "6.50" << true << false << true << "nit";
        QTest::newRow("7.2, GETNIT and GETCAMWORKINGMODE refused")
            << "7.2" << false << false << false << "nit, camconfig";
        QTest::newRow("6.12, CAM settings refused") << "6.12" << false << true << false << "camconfig";
        QTest::newRow("both read") << "7.2" << false << true << true << "";
    }
    // Writes a file while parts of the box's settings are unread, then reads it back. The [table]
    // key notreported is what tells a file that lacks these sections on purpose from one that was
    // cut.
    void unreportedSettingsLeftOut() {
        QFETCH(QString, firmware);
        QFETCH(bool, hotel);
        QFETCH(bool, nitRead);
        QFETCH(bool, camRead);
        QFETCH(QString, marker);
        Records().Device.FirmwareVersion = firmware;
        Records().Device.HotelMode = hotel;
        Records().Device.Nit[0].Reported = Records().Device.NitGenerator[0].Reported = nitRead;
        Records().Device.Cams[0].WorkingModeReported = camRead;
        RoutedServiceList routed;
        fillRouted(routed, hotel);
        QString error;
        const QString file = path(QStringLiteral("unreported.s2t"));
        QVERIFY2(WriteConfigFile(file, 0, routed, &error), qPrintable(error));
        const QString text = test::readFile(file);
        QCOMPARE(text.contains(QStringLiteral("notreported=") + marker + "\r\n"), !marker.isEmpty());
        // With an empty marker the key as a whole must be missing, not just its value.
        QCOMPARE(text.contains(QStringLiteral("notreported")), !marker.isEmpty());
        // Checked only for an unread NIT. When it was read, the sections also depend on the
        // firmware: 6.12, for example, has no network name.
        for (const char *section : {"[networkid]", "[transportid]", "[networkname]", "[originalnetworkid]"})
            if (!nitRead)
                QVERIFY2(!text.contains(QLatin1String(section)), section);
        QCOMPARE(text.contains(QStringLiteral("[networkid]")), nitRead);
        QCOMPARE(text.contains(QStringLiteral("[camconfig]")), camRead);
        // The audio entries come from another answer than the working mode, so they are written
        // even when [camconfig] is left out.
        QVERIFY(text.contains(QStringLiteral("[camaudiodecrypt]\r\nSID0=301, 3\r\n")));

        ConfigSource src;
        QVERIFY2(OpenConfigSource(file, &src, &error), qPrintable(error));
        LoadedConfigRecord rec;
        ReadConfigForBox(src, 0, 0, rec);
        QCOMPARE(rec.NitUnreported, !nitRead);
        QCOMPARE(rec.CamSettingsUnreported, !camRead);
        // What the file declares as not reported is neither replaced nor skipped, so the user gets
        // no false count of losses.
        QCOMPARE(rec.ReplacedValues, 0);
        QCOMPARE(rec.SkippedEntries, 0);
        QCOMPARE(rec.AudioDecrypt[0].ServiceId, 301);
        // A file cut before its NIT that does not name it is still refused.
        if (!nitRead) {
            // Takes out just the line with the marker and leaves the rest as written. The same
            // file then looks cut and must be refused.
            test::writeFile(
                file, test::readFile(file).remove(QRegularExpression("notreported=[^\r]*\r\n")).toUtf8());
            QVERIFY(!OpenConfigSource(file, &src, &error));
        }
    }

    // Every value a file gives meets the range of the dialog that would set
    // it for the box's input or output; one outside keeps the box's value
    // and is counted. A file of another kind (a terrestrial file on a
    // satellite input) thus changes nothing it cannot mean.
    void fileValuesWithinDialogBounds_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QByteArray>("body"); // between the table and the closing sections
        QTest::addColumn<QString>("field");
        QTest::addColumn<qint64>("want"); // -1: the box's value
        QTest::addColumn<int>("replaced");
        const QByteArray dtt = "[input]\r\nfrequency=506.000\r\nband=0\r\n";
        // The frequency 506 is no satellite frequency and is replaced. The band is not a satellite
        // key, so it is not read and the count stays 1.
        QTest::newRow("t2t file on a satellite input")
            << "DVB-SAT"
            << "DVB-T" << dtt << "inputFrequency" << qint64(-1) << 1;
        // The file gives no oscillator, so the range follows the box's setting 1, which is 10600
        // by the row's name.
        QTest::newRow("satellite 9000 MHz at 10600")
            << "DVB-SAT"
            << "DVB-T" << QByteArray("[input]\r\nfrequency=9000\r\n") << "inputFrequency" << qint64(-1) << 1;
        // The range depends on the oscillator of the same file: with setting 2, 3800 MHz is
        // accepted, and in the next row 11766 MHz, good at the box's own setting, is refused.
        QTest::newRow("satellite 3800 MHz at 5150")
            << "DVB-SAT"
            << "DVB-T" << QByteArray("[input]\r\nfrequency=3800\r\noscillator=2\r\n") << "inputFrequency"
            << qint64(3800) << 0;
        QTest::newRow("satellite 11766 MHz at 5150")
            << "DVB-SAT"
            << "DVB-T" << QByteArray("[input]\r\nfrequency=11766\r\noscillator=2\r\n") << "inputFrequency"
            << qint64(-1) << 1;
        QTest::newRow("symbol rate 1000")
            << "DVB-SAT"
            << "DVB-T" << QByteArray("[input]\r\nsymbolrate=1000\r\n") << "symbolRate" << qint64(-1) << 1;
        QTest::newRow("tone with bit 3")
            << "DVB-SAT"
            << "DVB-T" << QByteArray("[input]\r\ntone=8\r\n") << "tone" << qint64(-1) << 1;
        // 81 is 0x51: port 5 in the upper half and the tone in bit 0. The next row's 65 is 0x41,
        // port 4 with tone, and passes.
        QTest::newRow("DiSEqC port 5")
            << "DVB-SAT"
            << "DVB-T" << QByteArray("[input]\r\ntone=81\r\n") << "tone" << qint64(-1) << 1;
        QTest::newRow("DiSEqC port 4 with tone")
            << "DVB-SAT"
            << "DVB-T" << QByteArray("[input]\r\ntone=65\r\n") << "tone" << qint64(65) << 0;
        QTest::newRow("oscillator 3")
            << "DVB-SAT"
            << "DVB-T" << QByteArray("[input]\r\noscillator=3\r\n") << "oscillator" << qint64(-1) << 1;
        // The comparison below is made in whole numbers, so 47.5 shows as 47.
        QTest::newRow("terrestrial 47.5 MHz passes")
            << "DVB-DTT"
            << "DVB-T" << QByteArray("[input]\r\nfrequency=47.500\r\n") << "inputFrequency" << qint64(47)
            << 0;
        QTest::newRow("terrestrial 11766 MHz")
            << "DVB-DTT"
            << "DVB-T" << QByteArray("[input]\r\nfrequency=11766\r\n") << "inputFrequency" << qint64(-1) << 1;
        QTest::newRow("terrestrial band 4")
            << "DVB-DTT"
            << "DVB-T" << QByteArray("[input]\r\nband=4\r\n") << "inputBand" << qint64(-1) << 1;
        QTest::newRow("DVB-T FEC 9") << "DVB-SAT"
                                     << "DVB-T" << QByteArray("[output]\r\nfec=9\r\n") << "fec" << qint64(-1)
                                     << 1;
        QTest::newRow("DVB-T 1200 MHz") << "DVB-SAT"
                                        << "DVB-T" << QByteArray("[output]\r\nfrequency=1200.000\r\n")
                                        << "outputFrequency" << qint64(-1) << 1;
        QTest::newRow("DVB-T cell id 70000")
            << "DVB-SAT"
            << "DVB-T" << QByteArray("[output]\r\ncellidvalue=70000\r\n") << "cellId" << qint64(-1) << 1;
        QTest::newRow("DVB-S 474 MHz") << "DVB-SAT"
                                       << "DVB-S" << QByteArray("[output]\r\nfrequency=474.000\r\n")
                                       << "outputFrequency" << qint64(-1) << 1;
        QTest::newRow("DVB-S symbol rate 22000") << "DVB-SAT"
                                                 << "DVB-S" << QByteArray("[output]\r\nsymbolrate=22000\r\n")
                                                 << "outputSymbolRate" << qint64(-1) << 1;
        QTest::newRow("DVB-C symbol rate 8000") << "DVB-SAT"
                                                << "DVB-C" << QByteArray("[output]\r\nsymbolrate=8000\r\n")
                                                << "outputSymbolRate" << qint64(-1) << 1;
        QTest::newRow("DVB-C roll-off 3")
            << "DVB-SAT"
            << "DVB-C" << QByteArray("[output]\r\nrolloff=3\r\n") << "rolloff" << qint64(-1) << 1;
        QTest::newRow("IP output rate 500")
            << "DVB-SAT"
            << "DVB-ETH" << QByteArray("[output]\r\noutputrate=500\r\n") << "outputRate" << qint64(-1) << 1;
        // A service entry has no counterpart in the box to fall back on, so a bad LCN or decrypt
        // flag becomes 0. The entry itself stays.
        QTest::newRow("LCN 1000") << "DVB-SAT"
                                  << "DVB-T" << QByteArray("[service]\r\nSID1=301, 1000, 0, A\r\n") << "lcn"
                                  << qint64(0) << 1;
        QTest::newRow("decrypt 2") << "DVB-SAT"
                                   << "DVB-T" << QByteArray("[service]\r\nSID1=301, 5, 2, A\r\n") << "decrypt"
                                   << qint64(0) << 1;
        // All six keys must be there, or the file would be refused as incomplete. A bad value
        // falls back to the fixed default 2000, not to the 3000 of the box.
        QTest::newRow("CAM time-out 5 ms")
            << "DVB-SAT"
            << "DVB-T"
            << QByteArray("[camconfig]\r\nmode=0\r\nmonitor=1\r\ntimeouttimer=5\r\n"
                          "pollingtimer=100\r\npmttocapmtdelay=0\r\n"
                          "capmttocapmtdelay=0\r\n")
            << "camTimeout" << qint64(2000) << 1;
        QTest::newRow("CAM mode 3") << "DVB-SAT"
                                    << "DVB-T"
                                    << QByteArray("[camconfig]\r\nmode=3\r\nmonitor=1\r\ntimeouttimer=50\r\n"
                                                  "pollingtimer=100\r\npmttocapmtdelay=0\r\n"
                                                  "capmttocapmtdelay=0\r\n")
                                    << "camMode" << qint64(0) << 1;
    }
    // Each row sets one kind of input and output, reads a small file and checks one field. The
    // file is called .s2t in all rows, since the reader goes by the box's kinds and not by the
    // name.
    void fileValuesWithinDialogBounds() {
        QFETCH(QString, input);
        QFETCH(QString, output);
        QFETCH(QByteArray, body);
        QFETCH(QString, field);
        QFETCH(qint64, want);
        QFETCH(int, replaced);
        Records().Device.InputKind[0] = input;
        Records().Device.OutputKind = {output, output};
        const InputTuner &in = Records().Device.Inputs[0];
        const OutputChannel &out = Records().Device.Outputs[0];
        const QString file = path(QStringLiteral("bounds.s2t"));
        test::writeFile(file, kHead + body + kTail);
        ConfigSource src;
        QString error;
        QVERIFY2(OpenConfigSource(file, &src, &error), qPrintable(error));
        LoadedConfigRecord rec;
        ReadConfigForBox(src, 0, 0, rec);
        const bool sat = input == QLatin1String("DVB-SAT");
        // Pairs the value read with the box's own for each field name. The table is filled whole
        // in every row, so entries of other output kinds mean nothing there; Services[0] exists
        // even without a [service] section.
        const QHash<QString, std::pair<qint64, qint64>> got = {
            {"inputFrequency",
             {qint64(rec.InputFrequency), sat ? qint64(in.Sat.Frequency) : qint64(in.Dtt.Frequency)}},
            {"symbolRate", {rec.InputSymbolRate, in.Sat.SymbolRate}},
            {"tone", {rec.InputTone, in.Sat.ToneDiseqc}},
            {"oscillator", {rec.InputOscillator, in.Sat.Oscillator}},
            {"inputBand", {rec.InputBand, in.Dtt.Band}},
            {"fec", {rec.Fec, out.DvbT.Fec}},
            {"outputFrequency",
             {qint64(rec.OutputFrequency[0]),
              qint64(output == QLatin1String("DVB-S") ? out.DvbS.Frequency : out.DvbT.Frequency)}},
            {"cellId", {rec.CellIdValue, out.DvbT.CellId}},
            {"outputSymbolRate",
             {rec.SymbolRate, output == QLatin1String("DVB-S") ? out.DvbS.SymbolRate : out.DvbC.SymbolRate}},
            {"rolloff", {rec.Rolloff, out.DvbC.RollOff}},
            {"outputRate", {rec.OutputRate, out.DvbEth.OutputRate}},
            {"lcn", {rec.Services[0].Channel, 0}},
            {"decrypt", {rec.Services[0].Decrypt, 0}},
            {"camTimeout", {rec.CamTimeoutTimer, 0}},
            {"camMode", {rec.CamMode, 0}},
        };
        // Without this, a misspelt field name would yield a pair of zeros and could pass
        // unnoticed.
        QVERIFY2(got.contains(field), qPrintable(field));
        const auto [value, box] = got.value(field);
        // A negative number in the table asks for the box's value; no row expects a negative one
        // from the file.
        QCOMPARE(value, want < 0 ? box : want);
        QCOMPARE(rec.ReplacedValues, replaced);
    }

    // The NIT values meet the NIT dialogs' bounds: a network name of more
    // than 31 characters, or an id above 65535, keeps the box's.
    void nitValuesWithinDialogBounds_data() {
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("networkId");
        QTest::addColumn<bool>("taken");
        // 31 characters is the longest name accepted; one more is already refused as a whole and
        // not shortened.
        const QByteArray n31(31, 'N');
        QTest::newRow("7.2, 31 characters") << "7.2" << n31 << QByteArray("12") << true;
        QTest::newRow("7.2, 32 characters") << "7.2" << n31 + "N" << QByteArray("12") << false;
        QTest::newRow("7.2, 300000 characters")
            << "7.2" << QByteArray(300000, 'N') << QByteArray("12") << false;
        QTest::newRow("6.50, 300000 characters")
            << "6.50" << QByteArray(300000, 'N') << QByteArray("12") << false;
        QTest::newRow("6.50, network id 65536") << "6.50" << n31 << QByteArray("65536") << false;
        QTest::newRow("7.2, network id 65535") << "7.2" << n31 << QByteArray("65535") << true;
    }
    void nitValuesWithinDialogBounds() {
        QFETCH(QString, firmware);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, networkId);
        QFETCH(bool, taken);
        Records().Device.FirmwareVersion = firmware;
        // Gives the replace-flag record its own name and id, different from the generator's, so
        // that a fallback to the wrong record would show.
        Records().Device.Nit[0].NetworkName = QStringLiteral("QVX Network");
        Records().Device.Nit[0].NetworkId = 8572;
        // Firmware 7.2 falls back to the generator's values and 6.50 to the replace-flag record's.
        const bool generator = firmware == QLatin1String("7.2");
        const QString file = path(QStringLiteral("nit.s2t"));
        // The closing sections are written out here instead of using kTail, because the network id
        // changes from row to row.
        test::writeFile(file, kHead + "[transportid]\r\nvalue=1001\r\n[networkid]\r\nvalue=" + networkId +
                                  "\r\n[networkname]\r\nvalue=" + name + "\r\n");
        ConfigSource src;
        QString error;
        QVERIFY2(OpenConfigSource(file, &src, &error), qPrintable(error));
        LoadedConfigRecord rec;
        ReadConfigForBox(src, 0, 0, rec);
        const QString boxName =
            generator ? Records().Device.NitGenerator[0].NetworkName : Records().Device.Nit[0].NetworkName;
        const qint32 boxId =
            generator ? Records().Device.NitGenerator[0].NetworkId : Records().Device.Nit[0].NetworkId;
        if (taken) {
            QCOMPARE(rec.NetworkName, QString::fromLatin1(name));
            QCOMPARE(rec.NetworkId, networkId.toInt());
            QCOMPARE(rec.ReplacedValues, 0);
        } else {
            // Each refused row has one bad value, either the name or the id, so only one of the
            // two equals the box's. The count of 1 below shows that the other was taken from the
            // file.
            QVERIFY(rec.NetworkName == boxName || rec.NetworkId == boxId);
            QVERIFY(rec.NetworkName.size() <= 31);
            QCOMPARE(rec.ReplacedValues, 1);
        }
    }

    // A last line without its line end may have been cut anywhere, also
    // inside a number: it is not taken (and counted); a last section line is
    // whole. The table mode is matched as names are.
    void lastLineAndTableMode_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("audioId");  // first audio entry's service id
        QTest::addColumn<QString>("name"); // network name read
        QTest::addColumn<int>("skipped");
        QTest::addColumn<int>("replaced");
        const QByteArray nit = "[networkname]\r\nvalue=Hall A";
        // The cut mask could have been 1 or the start of 128, so the entry is dropped as a whole;
        // 1502 before it stays.
        QTest::newRow("audio entry cut inside its mask")
            << kHead + kTail + "[camaudiodecrypt]\r\nSID0=1502, 3\r\nSID1=1501, 1" << 1502
            << "Devizorevoride - Ch. A" << 1 << 0;
        // With no entry left the list still has one with service id 0, as the service list does.
        QTest::newRow("only audio entry cut")
            << kHead + kTail + "[camaudiodecrypt]\r\nSID1=1501, 1" << 0 << "Devizorevoride - Ch. A" << 1 << 0;
        // A lost single value counts as replaced, while a lost list entry counts as skipped.
        QTest::newRow("network name without line end")
            << kHead + kTail + nit << 0 << "Devizorevoride - Ch. A" << 0 << 1;
        QTest::newRow("network name with line end") << kHead + kTail + nit + "\r\n"
                                                    << 0 << "Hall A" << 0 << 0;
        QTest::newRow("section line without line end")
            << kHead + kTail + nit + "\r\n[camaudiodecrypt]" << 0 << "Hall A" << 0 << 0;
    }
    void lastLineAndTableMode() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, audioId);
        QFETCH(QString, name);
        QFETCH(int, skipped);
        QFETCH(int, replaced);
        const QString file = path(QStringLiteral("last.s2t"));
        test::writeFile(file, bytes);
        ConfigSource src;
        QString error;
        QVERIFY2(OpenConfigSource(file, &src, &error), qPrintable(error));
        LoadedConfigRecord rec;
        ReadConfigForBox(src, 0, 0, rec);
        QCOMPARE(rec.AudioDecrypt.first().ServiceId, audioId);
        QCOMPARE(rec.NetworkName, name);
        QCOMPARE(rec.SkippedEntries, skipped);
        QCOMPARE(rec.ReplacedValues, replaced);

        // "Normal" in any case and with blanks is the normal layout: the
        // fifth value is an age, not a position.
        for (const char *mode : {"normal", "Normal", "NORMAL", " normal "}) {
            test::writeFile(file, QByteArray("[table]\r\nmode=") + mode +
                                      "\r\n[parentalcontrol]\r\nvalue=0\r\n[service]\r\n"
                                      "SID1=301, 5, 0, A, 14\r\nSID2=302, 6, 0, B\r\n" +
                                      kTail);
            QVERIFY2(OpenConfigSource(file, &src, &error), qPrintable(error));
            ReadConfigForBox(src, 0, 0, rec);
            QVERIFY2(!HotelLayout(src), mode);
            QCOMPARE(rec.Services.size(), 2);
            QCOMPARE(rec.Services[0].Order, qint16(0));
            QCOMPARE(rec.Services[0].Rating, qint16(11));
            QCOMPARE(rec.Services[1].Order, qint16(1));
            QCOMPARE(rec.SkippedEntries, 0);
        }
    }

    // In hotel mode the report has one line for each position of the list,
    // free ones with the service id 0 and their LCN.
    void hotelReportListsEveryPosition() {
        Records().Device.DeviceMode = QStringLiteral("REMULTIPLEXER");
        Records().Device.HotelMode = true;
        Records().Device.CamKind = QStringLiteral("FREE");
        Records().Device.InputKind = {QStringLiteral("DVB-SAT"), QStringLiteral("NONE")};
        QString reply = QStringLiteral("OK 16\r\n");
        // Builds 16 lines with services at positions 1, 2 and 4 and the rest free. Position 4, for
        // example, gives "304, T, Svc 4, 14, 0, 4"; in hotel mode the last value is the position.
        // Position 15 is free but has LCN 40.
        for (int pos = 0; pos < 16; ++pos) {
            if (pos == 1 || pos == 2 || pos == 4)
                reply += QStringLiteral("30%1, T, Svc %1, %2, 0, %3\r\n").arg(pos).arg(10 + pos).arg(pos);
            else
                reply += QStringLiteral("0, x, , %1, 0, %2\r\n").arg(pos == 15 ? 40 : 0).arg(pos);
        }
        QCOMPARE(ParseChannelServiceList(reply, 0), qint16(0));
        const QStringList lines =
            BuildReportLines({&Host().RoutedOutput[0], &Host().RoutedOutput[1]}, {}).filter("\tService: ");
        QCOMPARE(lines.size(), 16);
        // The report counts from 1, so position 1 is printed as 2.
        QVERIFY2(lines[1].startsWith(QStringLiteral("\t2\tService: 301\t         \tLCN: 11\t\tName: Svc 1")),
                 qPrintable(lines[1]));
        QVERIFY2(lines[4].startsWith(QStringLiteral("\t5\tService: 304\t")), qPrintable(lines[4]));
        // A free position with LCN 0 has blanks in that column, while the last line shows that a
        // free one with an LCN keeps it.
        QVERIFY2(lines[0].startsWith(QStringLiteral("\t1\tService: 0\t         \t    \t")),
                 qPrintable(lines[0]));
        QVERIFY2(lines[15].startsWith(QStringLiteral("\t16\tService: 0\t         \tLCN: 40\t")),
                 qPrintable(lines[15]));
        // The file still holds the routed services only.
        QString error;
        const QString text = BuildConfigFileText(0, Host().RoutedOutput[0], &error);
        // The file numbers its keys over the routed services alone: position 4 becomes SID3, and
        // the position itself is the line's last value.
        QVERIFY(text.contains(QStringLiteral("SID3=304, 14, 0, Svc 4, 4\r\n")));
        QVERIFY(!text.contains(QStringLiteral("SID4=")));
    }

    void channelNameLookUp() {
        // Two lines match 474 MHz, one written with decimals and one without, and the first must
        // win. The line of blanks and the empty one must be passed over without a match.
        const QStringList lines = {QStringLiteral(", , , "), QStringLiteral("C21,474.000,x,y,0"),
                                   QStringLiteral("Dup,474,x,y,0"), QString()};
        QCOMPARE(LookUpChannelName(474.0f, lines), QStringLiteral("C21"));
        QCOMPARE(LookUpChannelName(482.0f, lines), QString());
        QCOMPARE(LookUpChannelName(474.0f, {}), QString());
    }

    // Info Config infers the kinds from the file's values.
    void infoKinds_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("tuner");
        QTest::addColumn<QString>("modulator");
        // Without an [input] section the tuner is taken as DVB-ASI, and without [output] the
        // modulator as DVB-ETH, as these are what the writer leaves without a frequency.
        QTest::newRow("no input or output") << "x.txt" << QByteArray() << "DVB-ASI"
                                            << "DVB-ETH";
        // 306 MHz alone would also suit DVB-T, so the "c" at the end of the name decides. The next
        // row checks that its case does not matter.
        QTest::newRow("dtt to cable by extension")
            << "x.t2c" << QByteArray("[input]\nfrequency=474.000\n[output]\nfrequency=306.000\n") << "DVB-DTT"
            << "DVB-C";
        QTest::newRow("cable by upper-case extension")
            << "x.T2C" << QByteArray("[input]\nfrequency=474.000\n[output]\nfrequency=306.000\n") << "DVB-DTT"
            << "DVB-C";
        QTest::newRow("sat to dvb-t")
            << "x.s2t" << QByteArray("[input]\nfrequency=11766\n[output]\nfrequency=949.990\n") << "DVB-SAT"
            << "DVB-T";
        // The extension says nothing here; the symbol rate beside a frequency below 950 MHz shows
        // that it is cable.
        QTest::newRow("cable by keys")
            << "x.cfg" << QByteArray("[output]\nfrequency=306.000\nsymbolrate=6875\n") << "DVB-ASI"
            << "DVB-C";
        // From 950 MHz on the output is DVB-S, even though the extension ends in "t"; 949.990 two
        // rows above is still DVB-T.
        QTest::newRow("950 is satellite")
            << "x.a2t" << QByteArray("[output]\nfrequency=950.000\n") << "DVB-ASI"
            << "DVB-S";
    }
    void infoKinds() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, tuner);
        QFETCH(QString, modulator);
        // The file uses a point whatever the program's separator is. Read with the comma, 474.000
        // would not give the 474 MHz expected below.
        App().DecimalSeparator = QStringLiteral(",");
        const QString file = path(name);
        test::writeFile(file, kHead + bytes + kTail);
        ConfigSource src;
        QString error;
        QVERIFY2(OpenConfigSource(file, &src, &error), qPrintable(error));
        LoadedConfigRecord rec;
        const InfoKinds k = ReadConfigForInfo(src, 0, rec);
        QCOMPARE(k.Tuner, tuner);
        QCOMPARE(k.ModulatorType, modulator);
        if (tuner == QLatin1String("DVB-DTT")) {
            QCOMPARE(rec.InputFrequency, 474.0f);
            // The channel name is not in the file; it is looked up by the frequency just read.
            QCOMPARE(rec.InputChannelName, QStringLiteral("C21"));
        }
        if (modulator == QLatin1String("DVB-ETH"))
            QCOMPARE(rec.Mac, Records().Device.Outputs[0].DvbEth.Mac); // the box's output
        QCOMPARE(rec.Services.size(), 1);
    }

    // A write that fails leaves the old file as it was and no temporary file.
    void failedWriteKeepsOldFile() {
        const QString file = path(QStringLiteral("keep.s2t"));
        // Short and different from what the writer would produce, so a partly written file could
        // not be mistaken for it.
        const QByteArray old("[table]\r\nmode=normal\r\n");
        test::writeFile(file, old);
        RoutedServiceList routed;
        fillRouted(routed, false);
        // The file size limit makes the new file's write fail, even as root.
        signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, a write beyond the limit returns an error; by default the signal
        // would end the test program.
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        // 64 bytes are too few for the new file, whose first two sections alone take 50. Only the
        // soft limit is lowered, because a process without privileges could not raise the hard one
        // again.
        small.rlim_cur = 64;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        QString error;
        // The result is kept and checked later: a failing QVERIFY would leave the function with
        // the limit still in force, and later writes in this process would fail too.
        const bool ok = WriteConfigFile(file, 0, routed, &error);
        setrlimit(RLIMIT_FSIZE, &saved);
        QVERIFY2(!ok, qPrintable(test::readFile(file)));
        QVERIFY(!error.isEmpty());
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), old);
        // The pattern also matches names that begin with the file's own and have something added,
        // so a temporary file left beside it would make the count 2.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("keep.s2t*")}, QDir::Files).size(), 1);
    }

    // Writing over an existing file leaves none of its old keys.
    void overwriteReplacesWholeFile() {
        // The old section is one the writer does not know, so it would survive if the new values
        // were merged into the existing file.
        const QString file = path(QStringLiteral("over.s2t"));
        test::writeFile(file, "[old]\r\nkey=1\r\n");
        RoutedServiceList routed;
        fillRouted(routed, false);
        QString error;
        QVERIFY(WriteConfigFile(file, 0, routed, &error));
        QVERIFY(!test::readFile(file).contains("[old]"));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The class is declared in this
// source file, which is why the moc output is included at its end.
QTEST_GUILESS_MAIN(TestConfigFile)
#include "tst_configfile.moc"
