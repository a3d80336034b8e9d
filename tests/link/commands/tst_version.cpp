// ParseVersion for every field count, identity, version ranges,
// new box and unsupported code; the VERSION and RESET states; refresh-all.
#include "../FakeLink.h"

#include "app/Globals.h"
#include "app/MessageTexts.h"
#include "app/TextTable.h"
#include "link/commands/IdentityCommands.h"

#include <QTest>

using namespace qvx;
using namespace qvx::test;

// Feeds VERSION and RESET replies to the command engine through a fake serial port and host, and
// compares what lands in the global records, the request flags and the status bar. The parser is
// called directly first, with one data row for each kind of reply. The state tests then tick the
// engine from a raised request to the handled reply, so they also cover what follows a parse
// result, such as a forgotten box, a held request or a new round of reads. Records, engine flags
// and application settings are shared by all tests, so a test sets the values it depends on after
// building its rig.
class TestVersion : public QObject {
    Q_OBJECT
private slots:
    void init();
    void parse_data();
    void parse();
    void oldBoxKeepsModeMembers();
    void sameBoxTwice();
    void replyLeftCut();
    void refreshLanguageOnAccept();
    void versionStateOutcomes_data();
    void versionStateOutcomes();
    void versionStateNewBoxWithNit();
    void versionStateUnsupported();
    void resetState_data();
    void resetState();
    void resetTimeout();
    void refreshAll_data();
    void refreshAll();
};

// Qt Test runs this before each test function and again before each data row. The Error icon
// together with held polling makes the link unusable for polling. In that state an accepted
// VERSION raises no tuner reads, as refreshLanguageOnAccept shows.
void TestVersion::init() {
    App().LinkKind = LinkKindCode::Serial;
    Records().Comm.StatusIcon = LinkStatus::Error;
    Engine().StatusPollingHeld = true;
}

namespace {

// One expected outcome of ParseVersion. The rows fill it by position, so the member order must
// match them: a swapped pair of strings would still compile. In the rows, result 0 is the known
// serial, 1 a time-out or an unusable field, 2 an error or a foreign identity, 3 a new serial and
// 4 an unsupported device code.
struct Expect {
    int result;
    // For a long reply, out is compared with both output kinds; for a short one, with the first
    // alone.
    QString hw, fw, inA, inB, out, cam, mode;
    bool hotel, password, parental;
    int code;
    QString serial;
};

} // namespace

// QFETCH carries the struct in a QVariant, which needs this registration. The macro specialises a
// Qt template, so it has to stand at global scope, after the complete type and outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Expect)

void TestVersion::parse_data() {
    // Column names must equal the variable names in the QFETCH lines, because Qt Test looks the
    // data up by that text at run time.
    QTest::addColumn<QString>("reply");
    QTest::addColumn<Expect>("e");
    // Start values before each parse: kinds "X", mode "OLD", code 0, serial "OLDSN".
    const QString x = QStringLiteral("X");
    // A member that still holds its start value after the call was not written by the parser. That
    // is how the rows tell "kept" from "set".
    const QString old = QStringLiteral("OLD");
    // clang-format off
    QTest::newRow("time-out") << "TIMEOUT\r\n" << Expect{1, "", "", x, x, x, x, old, false, false, false, 0, "OLDSN"};
    // Gives 2 where the time-out gives 1, so the VERSION state can report the two differently.
    QTest::newRow("error") << "ERROR 3\r\n" << Expect{2, "", "", x, x, x, x, old, false, false, false, 0, "OLDSN"};
    // An empty reply counts as an error, not as a time-out.
    QTest::newRow("empty") << "" << Expect{2, "", "", x, x, x, x, old, false, false, false, 0, "OLDSN"};
    // The identity is checked before anything is stored, so the valid versions and serial behind
    // it leave no trace.
    QTest::newRow("wrong identity") << "OK ACME, 6.0, 7.0, 123\r\n"
                                    << Expect{2, "", "", x, x, x, x, old, false, false, false, 0, "OLDSN"};
    // The identity comparison is case-sensitive.
    QTest::newRow("identity in another case") << "OK halvorn, 6.0, 7.0, 123\r\n"
                                              << Expect{2, "", "", x, x, x, x, old, false, false, false, 0, "OLDSN"};
    // Four fields name no kinds, so the parser fills in SAT, DVB-T and FREE. Input B and the mode
    // keep their old values. The result is 3 because 123 differs from the stored OLDSN.
    QTest::newRow("old box, four fields") << "OK HALVORN, 6.0, 7.0, 123\r\n"
                                          << Expect{3, "6.0", "7.0", "SAT", x, "DVB-T", "FREE", old, false, false,
                                                    false, 0, "123"};
    // Also holds both lower limits: hardware 5 and firmware 0 are still accepted. The texts are
    // stored as received, "5" and not "5.00".
    QTest::newRow("second identity text") << "OK QVX, 5, 0, 77\r\n"
                                          << Expect{3, "5", "0", "SAT", x, "DVB-T", "FREE", old, false, false,
                                                    false, 0, "77"};
    // The same fields as an accepted old box, but the serial equals the stored one, so the result
    // is 0 instead of 3.
    QTest::newRow("old box with same serial") << "OK HALVORN, 6.0, 7.0, OLDSN\r\n"
                                              << Expect{0, "6.0", "7.0", "SAT", x, "DVB-T", "FREE", old, false,
                                                        false, false, 0, "OLDSN"};
    // Versions are stored as the fields are read, before the missing serial is noticed. A failed
    // parse can therefore leave new versions beside the old serial.
    QTest::newRow("three fields") << "OK HALVORN, 6.0, 7.0\r\n"
                                  << Expect{1, "6.0", "7.0", x, x, x, x, old, false, false, false, 0, "OLDSN"};
    // Below the lower limit of 5. The hardware text becomes "0.00" and parsing stops, so the
    // firmware stays empty.
    QTest::newRow("hardware 4.9") << "OK HALVORN, 4.9, 7.0, 1\r\n"
                                  << Expect{1, "0.00", "", x, x, x, x, old, false, false, false, 0, "OLDSN"};
    // The upper hardware limit of 10 is inclusive.
    QTest::newRow("hardware 10") << "OK HALVORN, 10, 7.0, 1\r\n"
                                 << Expect{3, "10", "7.0", "SAT", x, "DVB-T", "FREE", old, false, false, false, 0,
                                           "1"};
    // Just above the limit: 10 passes, 10.01 does not.
    QTest::newRow("hardware 10.01") << "OK HALVORN, 10.01, 7.0, 1\r\n"
                                    << Expect{1, "0.00", "", x, x, x, x, old, false, false, false, 0, "OLDSN"};
    // The hardware was accepted and stays stored; the firmware alone turns into "0.00".
    QTest::newRow("firmware 10.5") << "OK HALVORN, 6.0, 10.5, 1\r\n"
                                   << Expect{1, "6.0", "0.00", x, x, x, x, old, false, false, false, 0, "OLDSN"};
    // Firmware 0 passes in the row with the second identity, so this value lies just below the
    // lower limit.
    QTest::newRow("firmware -0.1") << "OK HALVORN, 6.0, -0.1, 1\r\n"
                                   << Expect{1, "6.0", "0.00", x, x, x, x, old, false, false, false, 0, "OLDSN"};
    // Text that is no number is kept as it came, unlike a number out of range, which is replaced
    // by "0.00". Both give result 1.
    QTest::newRow("firmware not a number") << "OK HALVORN, 6.0, abc, 1\r\n"
                                           << Expect{1, "6.0", "abc", x, x, x, x, old, false, false, false, 0,
                                                     "OLDSN"};
    // From nine fields on, the reply names the kinds and the mode itself. With no twelfth field
    // the device code becomes -1, whereas a four-field reply leaves the code untouched.
    QTest::newRow("nine fields") << "OK HALVORN, 6.0, 7.2, 55, DTT, NONE, DVB-C, CAM, REMULTIPLEXER\r\n"
                                 << Expect{3, "6.0", "7.2", "DTT", "NONE", "DVB-C", "CAM", "REMULTIPLEXER", false,
                                           false, false, -1, "55"};
    // The hotel suffix is cut from the mode and turned into a flag, so later code compares the
    // plain mode text.
    QTest::newRow("nine fields, hotel") << "OK HALVORN, 6.0, 7.2, 55, SAT, SAT, DVB-T, FREE, REMULTIPLEXER_HOTEL\r\n"
                                        << Expect{3, "6.0", "7.2", "SAT", "SAT", "DVB-T", "FREE", "REMULTIPLEXER",
                                                  true, false, false, -1, "55"};
    // The suffix is found in either case, and what follows it is dropped too: MUX_hotel_x leaves
    // MUX.
    QTest::newRow("hotel suffix in lower case") << "OK HALVORN, 6.0, 7.2, 55, SAT, SAT, DVB-T, FREE, MUX_hotel_x\r\n"
                                                << Expect{3, "6.0", "7.2", "SAT", "SAT", "DVB-T", "FREE", "MUX", true,
                                                          false, false, -1, "55"};
    // A tenth field switches the password flag on.
    QTest::newRow("ten fields") << "OK HALVORN, 6.0, 7.2, 55, SAT, NONE, DVB-S, FREE, MUX, PWD\r\n"
                                << Expect{3, "6.0", "7.2", "SAT", "NONE", "DVB-S", "FREE", "MUX", false, true, false,
                                          -1, "55"};
    // The eleventh field controls parental control.
    QTest::newRow("eleven fields, ENABLE") << "OK HALVORN, 6.0, 7.2, 55, SAT, NONE, DVB-T, FREE, MUX, PWD, ENABLE\r\n"
                                           << Expect{3, "6.0", "7.2", "SAT", "NONE", "DVB-T", "FREE", "MUX", false,
                                                     true, true, -1, "55"};
    // Unlike the hotel suffix, ENABLE must match in case; "enable" leaves parental control off.
    QTest::newRow("eleven fields, enable") << "OK HALVORN, 6.0, 7.2, 55, SAT, NONE, DVB-T, FREE, MUX, PWD, enable\r\n"
                                           << Expect{3, "6.0", "7.2", "SAT", "NONE", "DVB-T", "FREE", "MUX", false,
                                                     true, false, -1, "55"};
    // Code 0 is supported, and here it is read from the reply instead of being left over from the
    // start value.
    QTest::newRow("twelve fields, code 0")
        << "OK HALVORN, 6.0, 7.2, 55, ASI, DTT, DVB-ETH, CAMTWIN, MUX, PWD, ENABLE, 0\r\n"
        << Expect{3, "6.0", "7.2", "ASI", "DTT", "DVB-ETH", "CAMTWIN", "MUX", false, true, true, 0, "55"};
    // An explicit -1 is as acceptable as the -1 set for a missing code.
    QTest::newRow("twelve fields, code -1")
        << "OK HALVORN, 6.0, 7.2, 55, SAT, NONE, DVB-T, FREE, MUX, PWD, OFF, -1\r\n"
        << Expect{3, "6.0", "7.2", "SAT", "NONE", "DVB-T", "FREE", "MUX", false, true, false, -1, "55"};
    // The kinds, mode and code are already stored when the code is refused, but the serial is not.
    // The refused box therefore does not become the known one.
    QTest::newRow("twelve fields, code 3 unsupported")
        << "OK HALVORN, 6.0, 7.2, 55, SAT, NONE, DVB-T, FREE, MUX, PWD, OFF, 3\r\n"
        << Expect{4, "6.0", "7.2", "SAT", "NONE", "DVB-T", "FREE", "MUX", false, true, false, 3, "OLDSN"};
    // All eleven fields before the code have been taken over by then. Only the serial is held
    // back, as with an unsupported code.
    QTest::newRow("device code not a number")
        << "OK HALVORN, 6.0, 7.2, 55, SAT, NONE, DVB-T, FREE, MUX, PWD, OFF, x\r\n"
        << Expect{1, "6.0", "7.2", "SAT", "NONE", "DVB-T", "FREE", "MUX", false, true, false, 0, "OLDSN"};
    // Fields after the twelfth are ignored, so a longer reply still parses.
    QTest::newRow("thirteen fields") << "OK HALVORN, 6.0, 7.2, 55, SAT, NONE, DVB-T, FREE, MUX, PWD, OFF, 0, more\r\n"
                                     << Expect{3, "6.0", "7.2", "SAT", "NONE", "DVB-T", "FREE", "MUX", false, true,
                                               false, 0, "55"};
    // This serial field is stored as an empty text. Empty differs from OLDSN, so the box counts as
    // new.
    QTest::newRow("no serial") << "OK HALVORN, 6.0, 7.2, xxxxx\r\n"
                               << Expect{3, "6.0", "7.2", "SAT", x, "DVB-T", "FREE", old, false, false, false, 0, ""};
    // Line ends and stray characters before OK are skipped.
    QTest::newRow("noise before OK") << "\r\n123OK HALVORN, 6.0, 7.0, 9\r\n"
                                     << Expect{3, "6.0", "7.0", "SAT", x, "DVB-T", "FREE", old, false, false, false,
                                               0, "9"};
    // clang-format on
}

// Seeds the records with recognisable start values, parses one reply and compares every member in
// the row, including those the reply must leave alone.
void TestVersion::parse() {
    QFETCH(QString, reply);
    QFETCH(Expect, e);
    EngineRig rig;
    Records().Device.InputKind = {QStringLiteral("X"), QStringLiteral("X")};
    Records().Device.OutputKind = {QStringLiteral("X"), QStringLiteral("X")};
    Records().Device.CamKind = QStringLiteral("X");
    Records().Device.DeviceMode = QStringLiteral("OLD");
    Records().Device.DeviceSerial = QStringLiteral("OLDSN");
    Records().Device.HardwareVersion.clear();
    Records().Device.FirmwareVersion.clear();
    Records().Device.DeviceCode = 0;
    // The reply is passed as a modifiable string and is shortened by the call, so it cannot be
    // parsed a second time.
    QCOMPARE(int(ParseVersion(reply)), e.result);
    QCOMPARE(Records().Device.HardwareVersion, e.hw);
    QCOMPARE(Records().Device.FirmwareVersion, e.fw);
    QCOMPARE(Records().Device.InputKind[0], e.inA);
    QCOMPARE(Records().Device.InputKind[1], e.inB);
    QCOMPARE(Records().Device.OutputKind[0], e.out);
    QCOMPARE(Records().Device.CamKind, e.cam);
    QCOMPARE(Records().Device.DeviceMode, e.mode);
    QCOMPARE(Records().Device.HotelMode, e.hotel);
    QCOMPARE(Records().Device.HasPassword, e.password);
    QCOMPARE(Records().Device.ParentalControl, e.parental);
    QCOMPARE(int(Records().Device.DeviceCode), e.code);
    QCOMPARE(Records().Device.DeviceSerial, e.serial);
    // Input B loses its "X" in the rows of nine or more fields, so it serves as the sign that the
    // long layout was read. That layout also sets the second output and the twin flag: NONE for
    // input B gives false, SAT gives true.
    if (e.inB != QLatin1String("X")) {
        QCOMPARE(Records().Device.OutputKind[1], e.out);
        QCOMPARE(Records().Device.TwinInput, e.inB != QLatin1String("NONE"));
        // The changed flags go up with a long reply even when the new value is false, and even
        // when the parse ends in 1 or 4 because of the device code.
        QVERIFY(Engine().HotelChanged);
        QVERIFY(Engine().PasswordChanged);
        QCOMPARE(Records().Device.Access.PasswordInfo,
                 e.password ? QStringLiteral("PWD") : QStringLiteral("NONE"));
    } else {
        // A short reply says nothing about hotel mode or password, so it must not announce a
        // change.
        QVERIFY(!Engine().HotelChanged);
        QVERIFY(!Engine().PasswordChanged);
    }
}

// A four-field reply leaves what an earlier, longer reply had stored: input B, twin flag, mode,
// hotel, password and parental settings.
void TestVersion::oldBoxKeepsModeMembers() {
    EngineRig rig;
    Records().Device.InputKind[1] = QStringLiteral("DTT");
    Records().Device.TwinInput = true;
    Records().Device.DeviceMode = QStringLiteral("REMULTIPLEXER");
    Records().Device.HotelMode = true;
    Records().Device.HasPassword = true;
    Records().Device.ParentalControl = true;
    Records().Device.DeviceCode = -1;
    QString reply = QStringLiteral("OK HALVORN, 6.0, 7.0, 123\r\n");
    // The serial 123 is new here, hence 3; the kept code -1 is a supported one.
    QCOMPARE(int(ParseVersion(reply)), 3);
    QCOMPARE(Records().Device.InputKind[1], QStringLiteral("DTT"));
    QVERIFY(Records().Device.TwinInput);
    QCOMPARE(Records().Device.DeviceMode, QStringLiteral("REMULTIPLEXER"));
    QVERIFY(Records().Device.HotelMode && Records().Device.HasPassword && Records().Device.ParentalControl);
    QVERIFY(!Engine().HotelChanged);
    // A device code kept from before still decides.
    Records().Device.DeviceCode = 5;
    // The first call cut the text, so the full reply has to be assigned again.
    reply = QStringLiteral("OK HALVORN, 6.0, 7.0, 123\r\n");
    // Serial 123 is already stored from the first call, yet the result is 4 and not 0: the device
    // code outranks the serial match.
    QCOMPARE(int(ParseVersion(reply)), 4);
}

// The first parse stores SN9, and that alone makes the second one report a known box. Two copies
// are needed because each call shortens its argument.
void TestVersion::sameBoxTwice() {
    EngineRig rig;
    const QString line = QStringLiteral("OK HALVORN, 6.0, 7.2, SN9, SAT, NONE, DVB-T, FREE, MUX\r\n");
    QString r1 = line, r2 = line;
    QCOMPARE(int(ParseVersion(r1)), 3);
    QCOMPARE(int(ParseVersion(r2)), 0);
}

// The parser removes everything up to and including "OK " from the caller's string. The fields and
// the line end stay.
void TestVersion::replyLeftCut() {
    EngineRig rig;
    QString reply = QStringLiteral("xyOK HALVORN, 6.0, 7.0, 1\r\n");
    ParseVersion(reply);
    QCOMPARE(reply, QStringLiteral("HALVORN, 6.0, 7.0, 1\r\n"));
}

// Runs three replies in sequence on the same records: accepted and usable for polling,
// unsupported, then accepted but not usable. The hook counts calls, while the flags show what the
// engine itself requested.
void TestVersion::refreshLanguageOnAccept() {
    EngineRig rig;
    int calls = 0;
    rig.host.RefreshLanguageHook = [&] { ++calls; };
    Records().Comm.StatusIcon = LinkStatus::Answered; // usable for polling
    Engine().StatusPollingHeld = false;
    // Input B is DTT, so the requests below are expected for both channels.
    QString reply = QStringLiteral("OK HALVORN, 6.0, 7.2, 1, SAT, DTT, DVB-T, FREE, MUX\r\n");
    QCOMPARE(int(ParseVersion(reply)), 3);
    QCOMPARE(calls, 1);
    // The engine part of RefreshLanguage: reads for A and B, changed flags,
    // the restore-password information from firmware 6.02.
    QCOMPARE(Engine().RequestGetTuner, ChannelFlags({true, true}));
    QCOMPARE(Engine().RequestGetListTuner, ChannelFlags({true, true}));
    QCOMPARE(Engine().RequestGetListChannel, ChannelFlags({true, true}));
    QCOMPARE(Engine().InputChanged, ChannelFlags({true, true}));
    QCOMPARE(Engine().CamModeChanged, ChannelFlags({true, true}));
    QVERIFY(Engine().RequestGetRestorePassword);
    // Unsupported: no RefreshLanguage.
    reply = QStringLiteral("OK HALVORN, 6.0, 7.2, 1, SAT, DTT, DVB-T, FREE, MUX, P, OFF, 7\r\n");
    QCOMPARE(int(ParseVersion(reply)), 4);
    QCOMPARE(calls, 1);
    // Not usable for polling (StatusIcon Error): nothing raised.
    ClearAllRequests();
    Records().Comm.StatusIcon = LinkStatus::Error;
    Engine().StatusPollingHeld = true;
    // The refused reply stored code 7, and a four-field reply does not replace it. Left in place,
    // it would make the next parse return 4.
    Records().Device.DeviceCode = 0;
    reply = QStringLiteral("OK HALVORN, 6.0, 6.01, 2\r\n");
    QCOMPARE(int(ParseVersion(reply)), 3);
    // The hook still runs for an accepted box; the link state decides only about the engine's
    // requests.
    QCOMPARE(calls, 2);
    QCOMPARE(Engine().RequestGetTuner, ChannelFlags({false, false}));
    // Two conditions are unmet here: the link is not usable, and 6.01 lies below the 6.02 this
    // request needs.
    QVERIFY(!Engine().RequestGetRestorePassword);
}

// The rows pair a reply with the link icon, the failure and new-box outcome, and the reason text
// in the language of the status bar.
void TestVersion::versionStateOutcomes_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("serialBefore");
    QTest::addColumn<LinkStatus>("icon");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<bool>("newBox");
    // Why a box that answered is not accepted; empty: no such text (and no
    // hold on the next VERSION).
    QTest::addColumn<QString>("why");
    // The language the status bar speaks.
    QTest::addColumn<QString>("language");
    // Takes the expected text from the application's own text table, so a reworded message does
    // not break the rows. English applies unless a row names another language.
    const auto why = [](int n, const QString &language = QStringLiteral("eng")) {
        return GetLangText(language, n);
    };
    QTest::newRow("same box") << "OK HALVORN, 6.0, 7.0, 123, SAT, SAT, DVB-T, FREE, MUX\r\n"
                              << "123" << LinkStatus::Answered << false << false << QString() << "eng";
    // Differs from the row before by the serial alone: 124 against the stored 123.
    QTest::newRow("new box") << "OK HALVORN, 6.0, 7.0, 124, SAT, SAT, DVB-T, FREE, MUX\r\n"
                             << "123" << LinkStatus::Answered << false << true << QString() << "eng";
    // Silence gives no reason text, and the next VERSION may go out without a hold.
    QTest::newRow("time-out") << "TIMEOUT\r\n"
                              << "123" << LinkStatus::Error << true << false << QString() << "eng";
    // The box did answer, so this failure has a reason and a hold, unlike the time-out.
    QTest::newRow("error") << "ERROR\r\n"
                           << "123" << LinkStatus::Error << true << false << why(msgtext::VersionError)
                           << "eng";
    QTest::newRow("wrong identity") << "OK NOBODY, 6.0, 7.0, 1\r\n"
                                    << "123" << LinkStatus::Error << true << false
                                    << why(msgtext::OtherMaker).arg("NOBODY") << "eng";
    // The reason follows the application language; the quoted identity stays as received.
    QTest::newRow("wrong identity, Italian") << "OK NOBODY, 6.0, 7.0, 1\r\n"
                                             << "123" << LinkStatus::Error << true << false
                                             << why(msgtext::OtherMaker, "ita").arg("NOBODY") << "ita";
    // The reported identity is made fit for display: each angle bracket becomes a question mark,
    // and the text is cut after 16 characters with three dots added. "?b?ACME?/b? Broa" is exactly
    // 16 long.
    QTest::newRow("identity with markup") << "OK <b>ACME</b> Broadcast Systems, 6.0, 7.0, 1\r\n"
                                          << "123" << LinkStatus::Error << true << false
                                          << why(msgtext::OtherMaker).arg("?b?ACME?/b? Broa...") << "eng";
    // The message quotes the received 4.9, although the parser puts "0.00" into the record for
    // such a value.
    QTest::newRow("hardware out of range")
        << "OK HALVORN, 4.9, 7.0, 1\r\n"
        << "123" << LinkStatus::Error << true << false << why(msgtext::HardwareOutside).arg("4.9") << "eng";
    QTest::newRow("firmware out of range")
        << "OK HALVORN, 6.0, 10.5, 1\r\n"
        << "123" << LinkStatus::Error << true << false << why(msgtext::FirmwareOutside).arg("10.5") << "eng";
    // The firmware field is missing altogether, so there is no value to quote in the message.
    QTest::newRow("unreadable") << "OK HALVORN, 6.0\r\n"
                                << "123" << LinkStatus::Error << true << false
                                << why(msgtext::VersionUnreadable) << "eng";
    QTest::newRow("unreadable, German")
        << "OK HALVORN, 6.0\r\n"
        << "123" << LinkStatus::Error << true << false << why(msgtext::VersionUnreadable, "deu") << "deu";
}

// Plays one whole VERSION exchange: raise the request, let the engine send, feed the reply, tick
// once and compare everything the outcome touches.
void TestVersion::versionStateOutcomes() {
    QFETCH(QString, reply);
    QFETCH(QString, serialBefore);
    QFETCH(LinkStatus, icon);
    QFETCH(bool, failed);
    QFETCH(bool, newBox);
    QFETCH(QString, why);
    QFETCH(QString, language);
    EngineRig rig;
    const QString languageBefore = App().LanguageCode;
    App().LanguageCode = language;
    // A failed QCOMPARE returns from the function at once. The guard restores the shared language
    // on that path too, so later rows do not run in the wrong one.
    const auto restore = qScopeGuard([&] { App().LanguageCode = languageBefore; });
    rig.box(QStringLiteral("SAT"));
    Records().Device.DeviceSerial = serialBefore;
    // This text, like the caption below, is a marker: an accepted box leaves it alone, and a
    // failure replaces it.
    rig.host.StatusBar.SetText(QStringLiteral("Msg"), QStringLiteral("before"));
    rig.host.Label(QStringLiteral("lblTuner1_A")).SetCaption(QStringLiteral("12"));
    Engine().RequestVersion = true;
    // Starting at 1 separates the outcomes: the cursor ends at 2 after an accepted box and goes
    // back to 0 after a failure.
    Engine().RequestCursor = 1;
    QCOMPARE(rig.tickUntilSent(3), QStringLiteral("VERSION"));
    rig.serial->feed(reply.toLatin1());
    rig.tick();
    QCOMPARE(Records().Comm.CommandState, state::Idle);
    QCOMPARE(Records().Comm.StatusIcon, icon);
    QVERIFY(!rig.host.TimerReset().isActive());
    // STATUS is held off until a VERSION accepts the box; a box that answered
    // but was refused is asked again only after the reply time-out.
    QCOMPARE(Engine().StatusPollingHeld, failed);
    // A time-out is the failure without a hold. Each refusal that has a reason text sets one.
    QCOMPARE(IdentityRequestsHeld(), !why.isEmpty());
    if (failed) {
        // The failure text is followed by a space, the reason and a full stop. After a time-out it
        // ends at the exclamation marks.
        QCOMPARE(rig.host.StatusBar.Text(QStringLiteral("Msg")),
                 Txt(149) + QStringLiteral(" !!!") +
                     (why.isEmpty() ? QString() : QLatin1Char(' ') + why + QLatin1Char('.')));
        // VERSION is requested again by itself, and both channels are marked for a full refresh
        // once a box is accepted.
        QVERIFY(Engine().RequestVersion);
        QCOMPARE(Engine().RequestRefreshAll, ChannelFlags({true, true}));
        QCOMPARE(Engine().RequestCursor, qint16(0));
        // With the serial gone, even the same box counts as new when it answers again.
        QCOMPARE(Records().Device.DeviceSerial, QString()); // forgotten
        QCOMPARE(rig.host.Label(QStringLiteral("lblTuner1_A")).Caption(), QString());
    } else {
        QCOMPARE(rig.host.StatusBar.Text(QStringLiteral("Msg")), QStringLiteral("before"));
        QCOMPARE(Engine().RequestCursor, qint16(2));
    }
    // The rows that reach this with a new box have SAT on input B, so both trees are stale. For a
    // known box neither is.
    QCOMPARE(Engine().InputTreeStale, ChannelFlags({newBox, newBox}));
    if (newBox) {
        QCOMPARE(Engine().RequestGetListChannel, ChannelFlags({true, true}));
        QCOMPARE(Engine().RequestGetNit, ChannelFlags({false, false})); // cmdNIT disabled
    }
}

// Places a finished reply straight into the records instead of sending VERSION, so a single tick
// runs the state's reply handling.
void TestVersion::versionStateNewBoxWithNit() {
    EngineRig rig;
    rig.host.cmdNIT.SetEnabled(true);
    Records().Comm.StatusIcon = LinkStatus::Error; // no RefreshLanguage requests
    Engine().StatusPollingHeld = true;
    Records().Comm.CommandState = state::Version;
    // Sent and ready together tell the state that its reply has arrived. With the sent flag down
    // it would still be at the sending step.
    Records().Comm.CommandSent = true;
    Records().Comm.ReplyReady = true;
    Records().Comm.ReplyText = QStringLiteral("OK HALVORN, 6.0, 7.0, 9, SAT, NONE, DVB-T, FREE, MUX\r\n");
    rig.tick();
    // Input B is NONE, so the requests stop at channel A. They come from the new-box handling,
    // since the link state above rules out the other source.
    QCOMPARE(Engine().RequestGetNit, ChannelFlags({true, false}));
    QCOMPARE(Engine().RequestGetListTuner, ChannelFlags({true, false}));
    QCOMPARE(Engine().InputTreeStale, ChannelFlags({true, false}));
}

// An unsupported device code calls the registered handler once and parks the engine for good.
void TestVersion::versionStateUnsupported() {
    EngineRig rig;
    int aborted = 0;
    // The handler outlives this function's scope but refers to a local counter, which is why the
    // last line takes it out again.
    SetUnsupportedDeviceHandler([&] { ++aborted; });
    Records().Comm.CommandState = state::Version;
    Records().Comm.CommandSent = true;
    Records().Comm.ReplyReady = true;
    Records().Comm.ReplyText =
        QStringLiteral("OK HALVORN, 6.0, 7.0, 9, SAT, NONE, DVB-T, FREE, MUX, P, OFF, 3\r\n");
    rig.tick();
    QCOMPARE(aborted, 1);
    QCOMPARE(Records().Comm.CommandState, state::Parked);
    // Fifty further ticks send nothing. VERSION itself was placed by hand, so the port must be
    // completely empty.
    rig.tick(50);
    QVERIFY(rig.serial->written.isEmpty());
    SetUnsupportedDeviceHandler(nullptr);
}

// The reply is accepted when it contains OK in capitals at some position; "ok" in lower case is a
// failure.
void TestVersion::resetState_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << "OK\r\n" << true;
    QTest::newRow("OK inside") << "RESET OK\r\n" << true;
    QTest::newRow("ERROR") << "ERROR\r\n" << false;
    QTest::newRow("lower-case ok") << "ok\r\n" << false;
}

// Follows RESET tick by tick, because the result value changes at each step: Sent, then Waiting,
// then Accepted or Failed.
void TestVersion::resetState() {
    QFETCH(QString, reply);
    QFETCH(bool, ok);
    EngineRig rig;
    rig.box(QStringLiteral("DTT"));
    Engine().RequestReset = true;
    // The first tick picks the state and shows the hourglass; the command goes out with the
    // second.
    rig.tick();
    QCOMPARE(Records().Comm.CommandState, state::Reset);
    QCOMPARE(rig.host.MousePointer(), kPointerHourglass);
    rig.tick();
    QCOMPARE(rig.serial->lines(), QStringList{"RESET"});
    QCOMPARE(Engine().ResultReset, ResetResult::Sent);
    rig.tick();
    QCOMPARE(Engine().ResultReset, ResetResult::Waiting);
    QCOMPARE(Records().Comm.StatusIcon, LinkStatus::Waiting);
    rig.serial->feed(reply.toLatin1());
    rig.tick();
    QCOMPARE(Records().Comm.CommandState, state::Idle);
    if (ok) {
        QCOMPARE(Engine().ResultReset, ResetResult::Accepted);
        QCOMPARE(Records().Comm.StatusIcon, LinkStatus::Answered);
        QCOMPARE(rig.host.StatusBar.Text(QStringLiteral("Msg")), Txt(112) + QLatin1Char('.'));
        // After an accepted RESET the box has to be identified and read afresh, so VERSION and
        // both refreshes are raised and the cursor returns to the start.
        QVERIFY(Engine().RequestVersion);
        QCOMPARE(Engine().RequestRefreshAll, ChannelFlags({true, true}));
        QCOMPARE(Engine().RequestCursor, qint16(0));
    } else {
        QCOMPARE(Engine().ResultReset, ResetResult::Failed);
        QCOMPARE(Records().Comm.StatusIcon, LinkStatus::Error);
        QCOMPARE(rig.host.StatusBar.Text(QStringLiteral("Msg")), Txt(113) + QStringLiteral(" !!!"));
        // After a refused RESET the known box stays valid and nothing is read again.
        QVERIFY(!Engine().RequestVersion);
        QCOMPARE(Engine().RequestRefreshAll, ChannelFlags({false, false}));
    }
    // The pointer is checked one tick after the state has gone back to Idle.
    rig.tick();
    QCOMPARE(rig.host.MousePointer(), kPointerDefault);
}

// Calls the time-out handler directly, so the test does not wait for the real timer.
void TestVersion::resetTimeout() {
    EngineRig rig;
    Engine().RequestReset = true;
    Engine().RequestCursor = 0;
    // One tick selects the state and one sends the command; the time-out must find a command that
    // is under way.
    rig.tick(2);
    QCOMPARE(Engine().ResultReset, ResetResult::Sent);
    OnReplyTimeout();
    QCOMPARE(Engine().ResultReset, ResetResult::TimedOut);
    // The handler marks the apply step as timed out as well, although a plain RESET is running.
    QCOMPARE(Engine().ResultApplyStep, ApplyStepResult::TimedOut);
    // TimedOut is an intermediate value. The state turns it into Failed and shows the same text as
    // for a refused RESET.
    rig.tick();
    QCOMPARE(Engine().ResultReset, ResetResult::Failed);
    QCOMPARE(rig.host.StatusBar.Text(QStringLiteral("Msg")), Txt(113) + QStringLiteral(" !!!"));
}

namespace {
// The set-up of one refresh case, followed by the flags expected after it. The rows fill it by
// position, and the long run of bool members gives no compile error when two are swapped.
struct RefreshCase {
    QString inputB, cam, firmware;
    bool nitMenu;
    int element; // which RefreshAll element is raised (0, 1)
    // Expected flags in the order in which the rows list them; NIT and mode stand last.
    bool version, tunerA, tunerB, channel, listA, listB, camA, camB, nitA, nitB, mode;
};
} // namespace
Q_DECLARE_METATYPE(RefreshCase)

void TestVersion::refreshAll_data() {
    QTest::addColumn<RefreshCase>("c");
    // camB starts raised: the table shows what the slot leaves.
    // clang-format off
    QTest::newRow("A on a CAM box")
        << RefreshCase{"NONE", "CAM", "7.0", false, 0, true, true, false, true, true, false, true, false, false, false, true};
    // Without a CAM, neither working mode is requested, and the B flag raised beforehand is taken
    // down.
    QTest::newRow("A on a FREE box")
        << RefreshCase{"NONE", "FREE", "7.0", false, 0, true, true, false, true, true, false, false, false, false, false, true};
    // With two modules the B flag stays up. The enabled NIT menu is enough to request the NIT on
    // firmware 7.0.
    QTest::newRow("A on a CAMTWIN box, NIT menu")
        << RefreshCase{"SAT", "CAMTWIN", "7.0", true, 0, true, true, false, true, true, false, true, true, true, false, true};
    // Here the menu is off, so the firmware version 7.2 alone brings the NIT request.
    QTest::newRow("A from firmware 7.2")
        << RefreshCase{"NONE", "FREE", "7.2", false, 0, true, true, false, true, true, false, false, false, true, false, true};
    // With no input B hardly anything is left to read: the mode is still requested, but no VERSION
    // and no NIT, although both NIT conditions hold.
    QTest::newRow("B without input B")
        << RefreshCase{"NONE", "CAM", "7.2", true, 1, false, false, false, false, false, false, false, true, false, false, true};
    // A single CAM is read through channel A even when B is refreshed, so the A flag goes up and
    // the B flag down.
    QTest::newRow("B with input B, CAM")
        << RefreshCase{"DTT", "CAM", "7.2", false, 1, true, false, true, true, false, true, true, false, false, true, true};
    // Refreshing A on a FREE box clears the CAM flags, but refreshing B leaves them as they were.
    QTest::newRow("B with input B, FREE keeps CAM flags")
        << RefreshCase{"DTT", "FREE", "7.0", false, 1, true, false, true, true, false, true, false, true, false, false, true};
    // clang-format on
}

// Puts the cursor on the refresh slot with one element raised, then compares every flag after a
// single tick.
void TestVersion::refreshAll() {
    QFETCH(RefreshCase, c);
    EngineRig rig;
    rig.box(c.inputB, c.cam);
    Records().Device.FirmwareVersion = c.firmware;
    rig.host.cmdNIT.SetEnabled(c.nitMenu);
    Engine().RequestGetCamWorkingMode[1] = true;
    Engine().RequestRefreshAll[size_t(c.element)] = true;
    Engine().RequestCursor = kRefreshAllSlot;
    rig.tick();
    // The slot only raises flags for later ticks. It starts no command, so the state stays Idle
    // and nothing is written to the port.
    QCOMPARE(Records().Comm.CommandState, state::Idle);
    QCOMPARE(Engine().RequestCursor, qint16(12));
    QVERIFY(rig.serial->written.isEmpty());
    // The request is used up, even where channel B does not exist; otherwise it would be served
    // again on the next round.
    QCOMPARE(Engine().RequestRefreshAll, ChannelFlags({false, false}));
    QCOMPARE(Engine().RequestVersion, c.version);
    QCOMPARE(Engine().RequestGetTuner, ChannelFlags({c.tunerA, c.tunerB}));
    QCOMPARE(Engine().RequestGetChannel, c.channel);
    QCOMPARE(Engine().RequestGetListTuner, ChannelFlags({c.listA, c.listB}));
    QCOMPARE(Engine().RequestGetListChannel, ChannelFlags({c.listA, c.listB}));
    QCOMPARE(Engine().RequestGetCamWorkingMode, ChannelFlags({c.camA, c.camB}));
    QCOMPARE(Engine().RequestGetNit, ChannelFlags({c.nitA, c.nitB}));
    QCOMPARE(Engine().RequestGetMode, c.mode);
}

// Builds a main with a core application and no window system. The moc include after it is needed
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestVersion)
#include "tst_version.moc"
