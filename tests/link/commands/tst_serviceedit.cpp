// SERVICEADD, SERVICEREMOVE, SERVICERESET, the LCN-table commands and the
// audio masks: the line shapes by CAM kind, table mode and parental control,
// the answers' messages and results (a time-out is a failure), the follow-up
// reads, the unsent removal without a service id and the bounded retry of a
// busy SERVICEADDAUDIO.
#include "../CommandRun.h"
#include "FreshLinkHost.h"

#include "app/TextTable.h"
#include "link/commands/ServiceEditCommands.h"
#include "link/commands/ServiceTexts.h"

#include <QTest>

using namespace qvx;
using namespace qvx::test;

// Pins how the edit commands turn a request and its arguments into a serial line, and what the
// answer leaves behind. addLine() and audioList() call the line builder and the list parser
// directly; the other tests raise a request flag, let the engine send the line and feed it a
// reply, then look at the message, icon, result and follow-up flags. Records() and Engine() are
// shared state, so a test makes a fresh host or rig before it sets fields. The number given to
// serve() or the cursor picks the command's slot, such as 8 for the add and 9 for the removal.
class TestServiceEdit : public QObject {
    Q_OBJECT
private slots:
    void addLine_data();
    void addLine();
    void addArgumentsConsumed();
    void addAnswers_data();
    void addAnswers();
    void removeLine();
    void removeWithoutId();
    void removeAnswers_data();
    void removeAnswers();
    void resetAnswers_data();
    void resetAnswers();
    void lcnTable();
    void audioList_data();
    void audioList();
    void audioAdd();
    void audioBusyIsBounded();
};

// The T rows run with AddPending set, the F rows with it clear. Without hotel mode the flag
// decides the second field: the LCN 12 goes out when it is set, 0 when it is clear. With hotel
// mode the position 3 leads the line instead, and no LCN is sent in either case.
void TestServiceEdit::addLine_data() {
    QTest::addColumn<bool>("pending");
    QTest::addColumn<QString>("cam");
    QTest::addColumn<bool>("hotel");
    QTest::addColumn<bool>("parental");
    QTest::addColumn<QString>("args");
    // sid 1234, LCN 12, position 3, decrypt 1, parental code 11.
    QTest::newRow("T cam") << true << "CAM" << false << false << "1234, 12, 1";
    // CAMTWIN has to give the same fields as CAM; for the add line both are a box that can
    // decrypt.
    QTest::newRow("T cam par") << true << "CAMTWIN" << false << true << "1234, 12, 1, 11";
    QTest::newRow("T cam hotel") << true << "CAM" << true << false << "3, 1234, 1";
    QTest::newRow("T cam hotel par") << true << "CAM" << true << true << "3, 1234, 1, 11";
    QTest::newRow("T free") << true << "FREE" << false << false << "1234, 12";
    // The fields have no names on the line, so the parental code must stay in fourth place. A box
    // without a CAM therefore sends a decrypt field of 0 in front of it: 1234, 12, 0, 11. The row
    // above, without parental control, leaves that field out.
    QTest::newRow("T free par") << true << "FREE" << false << true << "1234, 12, 0, 11";
    QTest::newRow("T free hotel") << true << "FREE" << true << false << "3, 1234";
    QTest::newRow("T free hotel par") << true << "" << true << true << "3, 1234, 0, 11";
    QTest::newRow("F cam") << false << "CAM" << false << false << "1234, 0, 1";
    QTest::newRow("F cam par") << false << "CAM" << false << true << "1234, 0, 1, 11";
    QTest::newRow("F cam hotel") << false << "CAMTWIN" << true << false << "3, 1234, 1";
    QTest::newRow("F cam hotel par") << false << "CAM" << true << true << "3, 1234, 1, 11";
    QTest::newRow("F free") << false << "FREE" << false << false << "1234, 0";
    QTest::newRow("F free par") << false << "FREE" << false << true << "1234, 0, 0, 11";
    // Here the two table modes differ although no LCN is involved: with the flag clear a trailing
    // 0 is sent, while the same box with the flag set ends its line after the service id, as 3,
    // 1234.
    QTest::newRow("F free hotel") << false << "FREE" << true << false << "3, 1234, 0";
    // A CAM kind that is neither CAM nor CAMTWIN goes the way of FREE: the decrypt field is 0
    // although the record asks for 1.
    QTest::newRow("F free hotel par") << false << "OTHER" << true << true << "3, 1234, 0, 11";
}

// Runs a row twice, as a one-input box with array entry 0 and as a two-input box with entry 1.
// Only the second puts the channel index in front: the first row gives SERVICEADD 1234, 12, 1 and
// then SERVICEADD 1, 1234, 12, 1.
void TestServiceEdit::addLine() {
    QFETCH(bool, pending);
    QFETCH(QString, cam);
    QFETCH(bool, hotel);
    QFETCH(bool, parental);
    QFETCH(QString, args);
    for (const bool twin : {false, true}) {
        // Made inside the loop, so the second pass starts from a new host and not from the fields
        // set by the first.
        test::FreshLinkHost link;
        Records().Device.CamKind = cam;
        Records().Device.HotelMode = hotel;
        Records().Device.ParentalControl = parental;
        Records().Device.TwinInput = twin;
        const int i = twin ? 1 : 0;
        Engine().ChannelIndex = qint16(i);
        // The arguments are filled for each row, also those its line must not carry. The row "T
        // free" has decrypt 1 and parental code 11 in its record and still has to send neither.
        Records().ServiceIdToAdd[size_t(i)] = QStringLiteral("1234");
        Records().ServiceChannel[size_t(i)] = 12;
        Records().ServicePosition[size_t(i)] = 3;
        Records().ServiceDecrypt[size_t(i)] = 1;
        Records().ServiceParental[size_t(i)] = 11;
        Records().AddPending[size_t(i)] = pending;
        const QString expected = QStringLiteral("SERVICEADD ") + (twin ? QStringLiteral("1, ") : QString()) +
                                 args + QStringLiteral("\r\n");
        QCOMPARE(BuildServiceAddLine(), expected);
    }
}

// Follows one add through the engine and checks that its arguments are gone afterwards, so a later
// request cannot send them a second time. The second half is the contrast: a request dropped
// before sending leaves its service id in place.
void TestServiceEdit::addArgumentsConsumed() {
    EngineRig rig;
    rig.box(QStringLiteral("DTT"), QStringLiteral("CAMTWIN"));
    Records().Device.ParentalControl = true;
    Records().ServiceIdToAdd[0] = QStringLiteral("1234");
    Records().ServiceChannel[0] = 5;
    Records().ServiceDecrypt[0] = 1;
    Records().ServiceParental[0] = 11;
    Records().AddPending[0] = true;
    // The flag asks for the command and the cursor points the engine at slot 8, so the add is
    // reached within the three ticks allowed below.
    Engine().RequestServiceAdd[0] = true;
    Engine().RequestCursor = 8;
    // On a two-input box channel A is written out as index 0. Behind it come service 1234, LCN 5,
    // decrypt 1 and parental code 11.
    QCOMPARE(rig.tickUntilSent(3), QStringLiteral("SERVICEADD 0, 1234, 5, 1, 11"));
    // Consumed as soon as the line went out, whether or not an answer comes.
    QCOMPARE(Records().ServiceIdToAdd[0], QString());
    QCOMPARE(Records().ServiceChannel[0], qint16(0));
    QCOMPARE(Records().ServiceDecrypt[0], quint8(0));
    QCOMPARE(Records().ServiceParental[0], qint16(0));
    QVERIFY(!Records().AddPending[0]);
    // A channel B request on a box without input B is dropped, its
    // arguments kept.
    rig.serial->feed("OK\r\n");
    // The first command has to be answered and finished before the next request. Otherwise the
    // silence checked below could come from an engine that still waits for its reply.
    rig.tick();
    rig.box(QStringLiteral("NONE"));
    Records().ServiceIdToAdd[1] = QStringLiteral("77");
    Engine().RequestServiceAdd[1] = true;
    Engine().RequestCursor = 8;
    // An empty string means that no line went out within the three ticks.
    QCOMPARE(rig.tickUntilSent(3), QString());
    QCOMPARE(Records().ServiceIdToAdd[1], QStringLiteral("77"));
}

// The text column is a number in the text table. A reply that opens with ERROR gets a text by its
// code, and an unlisted or unreadable code shares 138. A reply that opens with neither OK nor
// ERROR gets 139, the same as a time-out.
void TestServiceEdit::addAnswers_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("text");
    QTest::addColumn<ServiceAddResult>("result");
    QTest::addColumn<LinkStatus>("icon");
    QTest::newRow("OK") << QByteArray("OK\r\n") << 132 << ServiceAddResult::Added << LinkStatus::Answered;
    QTest::newRow("17") << QByteArray("ERROR 17\r\n") << 133 << ServiceAddResult::Failed << LinkStatus::Error;
    QTest::newRow("61") << QByteArray("ERROR 61\r\n") << 134 << ServiceAddResult::Failed << LinkStatus::Error;
    // The one refusal in this table with a result of its own, so a caller can tell a service that
    // is already there from an add that failed.
    QTest::newRow("62 already") << QByteArray("ERROR 62\r\n") << 135 << ServiceAddResult::AlreadyThere
                                << LinkStatus::Error;
    QTest::newRow("63") << QByteArray("ERROR 63\r\n") << 130 << ServiceAddResult::Failed << LinkStatus::Error;
    QTest::newRow("64") << QByteArray("ERROR 64\r\n") << 136 << ServiceAddResult::Failed << LinkStatus::Error;
    QTest::newRow("99") << QByteArray("ERROR 99\r\n") << 137 << ServiceAddResult::Failed << LinkStatus::Error;
    QTest::newRow("7") << QByteArray("ERROR 7\r\n") << 138 << ServiceAddResult::Failed << LinkStatus::Error;
    QTest::newRow("not a number") << QByteArray("ERROR x\r\n") << 138 << ServiceAddResult::Failed
                                  << LinkStatus::Error;
    QTest::newRow("elsewhere") << QByteArray("NO ERROR\r\n") << 139 << ServiceAddResult::Failed
                               << LinkStatus::Error;
    QTest::newRow("empty") << QByteArray("\r\n") << 139 << ServiceAddResult::Failed << LinkStatus::Error;
    QTest::newRow("time-out") << kTimeOut << 139 << ServiceAddResult::Failed << LinkStatus::Error;
}

// Sends the same channel B add for each row and varies only the reply. The result starts as
// Pending, a value no row expects, so a handler that does not write it fails here.
void TestServiceEdit::addAnswers() {
    QFETCH(QByteArray, reply);
    QFETCH(int, text);
    QFETCH(ServiceAddResult, result);
    QFETCH(LinkStatus, icon);
    EngineRig rig;
    rig.box(QStringLiteral("SAT"));
    Records().ServiceIdToAdd[1] = QStringLiteral("1234");
    Records().AddPending[1] = true;
    Records().ServiceChannel[1] = 12;
    Engine().ResultServiceAdd = ServiceAddResult::Pending;
    Engine().RequestServiceAdd[1] = true;
    // box() is given only the second input; the line ends after the LCN because the rest of the
    // box is left without a CAM and without parental control.
    QCOMPARE(serve(rig, 8, reply), QStringLiteral("SERVICEADD 1, 1234, 12"));
    QCOMPARE(lastMsg(rig), Txt(text) + QLatin1Char('.'));
    QCOMPARE(Engine().ResultServiceAdd, result);
    QCOMPARE(Records().Comm.StatusIcon, icon);
    // Both lists are asked for again after a refusal or a time-out too, since the same flags are
    // expected whatever the reply. Only the channel that was edited is read.
    QCOMPARE(Engine().RequestGetListTuner, ChannelFlags({false, true}));
    QCOMPARE(Engine().RequestGetListChannel, ChannelFlags({false, true}));
}

void TestServiceEdit::removeLine() {
    EngineRig rig;
    rig.box(QStringLiteral("SAT"));
    // An output key is the letter S, the digit of the input and the service id. S1305 is therefore
    // service 305 on input 1, and 305 alone goes into the last field of the line.
    Records().Device.Selection[1].OutputNode.Key = QStringLiteral("S1305");
    Engine().RequestServiceRemove[1] = true;
    QCOMPARE(serve(rig, 9, "OK\r\n"), QStringLiteral("SERVICEREMOVE 1, 305"));
    QCOMPARE(lastMsg(rig), Txt(servicetext::ServiceRemoved) + QLatin1Char('.'));
    QVERIFY(Engine().RequestGetListTuner[1] && Engine().RequestGetListChannel[1]);
    rig.box(QStringLiteral("NONE"));
    Records().Device.Selection[0].OutputNode.Key = QStringLiteral("S0305");
    Engine().RequestServiceRemove[0] = true;
    // With one input the channel index is left out, as it is in the add line.
    QCOMPARE(serve(rig, 9, "OK\r\n"), QStringLiteral("SERVICEREMOVE 305"));
}

// The id is cut out of the selected node's key, so a key that ends after its prefix S0, or has
// only a blank behind it, names nothing to remove. The request must then end with a message and
// without a line, or the box would get a removal that names no service.
void TestServiceEdit::removeWithoutId() {
    EngineRig rig;
    rig.box(QStringLiteral("NONE"));
    for (const QString &key : {QString(), QStringLiteral("S0"), QStringLiteral("S0 ")}) {
        Records().Device.Selection[0].OutputNode.Key = key;
        Engine().RequestServiceRemove[0] = true;
        Engine().RequestCursor = 9;
        rig.tick(3);
        QVERIFY2(rig.serial->written.isEmpty(), qPrintable(key));
        // Idle shows that the engine is not left waiting for the answer to a line it did not send.
        QCOMPARE(Records().Comm.CommandState, state::Idle);
        QCOMPARE(lastMsg(rig), Txt(servicetext::RemoveImpossible) + QLatin1Char('.'));
    }
}

// The codes have other texts than for an add: 62 gives 130 here and 135 there, 64 gives 142 here
// and 136 there. The two tables cannot be merged.
void TestServiceEdit::removeAnswers_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("text");
    QTest::addColumn<LinkStatus>("icon");
    QTest::newRow("OK") << QByteArray("OK\r\n") << 140 << LinkStatus::Answered;
    QTest::newRow("17") << QByteArray("ERROR 17\r\n") << 133 << LinkStatus::Error;
    QTest::newRow("60") << QByteArray("ERROR 60\r\n") << 141 << LinkStatus::Error;
    QTest::newRow("62") << QByteArray("ERROR 62\r\n") << 130 << LinkStatus::Error;
    QTest::newRow("64") << QByteArray("ERROR 64\r\n") << 142 << LinkStatus::Error;
    QTest::newRow("99") << QByteArray("ERROR 99\r\n") << 143 << LinkStatus::Error;
    QTest::newRow("1") << QByteArray("ERROR 1\r\n") << 138 << LinkStatus::Error;
    QTest::newRow("empty") << QByteArray("\r\n") << 144 << LinkStatus::Error;
    QTest::newRow("time-out") << kTimeOut << 144 << LinkStatus::Error;
}

void TestServiceEdit::removeAnswers() {
    QFETCH(QByteArray, reply);
    QFETCH(int, text);
    QFETCH(LinkStatus, icon);
    EngineRig rig;
    rig.box(QStringLiteral("NONE"));
    // Behind the S and the input digit 0 the rest is 1201. With the three-digit ids used in
    // removeLine() this shows that the whole remainder of the key is taken, not a fixed number of
    // digits.
    Records().Device.Selection[0].OutputNode.Key = QStringLiteral("S01201");
    Engine().RequestServiceRemove[0] = true;
    QCOMPARE(serve(rig, 9, reply), QStringLiteral("SERVICEREMOVE 1201"));
    QCOMPARE(lastMsg(rig), Txt(text) + QLatin1Char('.'));
    QCOMPARE(Records().Comm.StatusIcon, icon);
    // Asked for after a failure as well, so what the trees show does not rest on how the command
    // ended.
    QVERIFY(Engine().RequestGetListTuner[0] && Engine().RequestGetListChannel[0]);
}

// The step result is finer than the icon, which is Error for each failure: code 64 is ResetBusy, a
// time-out is TimedOut and the other failures are Failed. Whoever waits for the step can tell them
// apart.
void TestServiceEdit::resetAnswers_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("text");
    QTest::addColumn<ApplyStepResult>("applyStep");
    QTest::addColumn<LinkStatus>("icon");
    QTest::newRow("OK") << QByteArray("OK\r\n") << 145 << ApplyStepResult::Done << LinkStatus::Answered;
    QTest::newRow("64") << QByteArray("ERROR 64\r\n") << 146 << ApplyStepResult::ResetBusy
                        << LinkStatus::Error;
    QTest::newRow("12") << QByteArray("ERROR 12\r\n") << 138 << ApplyStepResult::Failed << LinkStatus::Error;
    // The reply begins with OK but is no success because of the ERROR behind it. Having no code,
    // it gets the same text as a time-out, though not the same step result.
    QTest::newRow("elsewhere") << QByteArray("OK ERROR\r\n") << 147 << ApplyStepResult::Failed
                               << LinkStatus::Error;
    QTest::newRow("time-out") << kTimeOut << 147 << ApplyStepResult::TimedOut << LinkStatus::Error;
}

void TestServiceEdit::resetAnswers() {
    QFETCH(QByteArray, reply);
    QFETCH(int, text);
    QFETCH(ApplyStepResult, applyStep);
    QFETCH(LinkStatus, icon);
    EngineRig rig;
    rig.box(QStringLiteral("ASI"));
    // No row expects Pending, so a row passes only if the answer has written the step result.
    Engine().ResultApplyStep = ApplyStepResult::Pending;
    Engine().RequestServiceReset[1] = true;
    QCOMPARE(serve(rig, 10, reply), QStringLiteral("SERVICERESET 1"));
    QCOMPARE(lastMsg(rig), Txt(text) + QLatin1Char('.'));
    QCOMPARE(Engine().ResultApplyStep, applyStep);
    QCOMPARE(Records().Comm.StatusIcon, icon);
    QVERIFY(Engine().RequestGetListTuner[1] && Engine().RequestGetListChannel[1]);
}

// Runs slots 38 and 39 in one rig, so a part starts with the flags that the part before it left.
// For that reason some flags are cleared by hand in between; without it a check could pass on an
// old value.
void TestServiceEdit::lcnTable() {
    EngineRig rig;
    rig.box(QStringLiteral("NONE"));
    Records().LcnTable = {};
    Records().LcnTable[0] = 7;
    Records().LcnTable[3] = 12;
    // Channel B is served on a one-input box too, without an index.
    Engine().RequestServiceAddLcnTable[1] = true;
    Engine().ResultApplyStep = ApplyStepResult::Pending;
    // The table goes out whole, sixteen numbers with 0 for an unused row. Entries 0 and 3 become
    // the first and the fourth number.
    QCOMPARE(serve(rig, 38, "OK\r\n"),
             QStringLiteral("SERVICEADDLCNTABLE 7, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                            "0, 0"));
    QCOMPARE(Engine().ResultApplyStep, ApplyStepResult::Done);
    QCOMPARE(Records().Comm.StatusIcon, LinkStatus::Answered);
    QVERIFY(Engine().RequestGetListChannel[1]);
    QCOMPARE(Records().LcnTable[0], qint16(7)); // kept after sending
    // A time-out is a failure: the box is identified again.
    rig.box(QStringLiteral("SAT"));
    Engine().RequestServiceAddLcnTable[0] = true;
    Engine().RequestGetListChannel = {};
    // Twenty-two characters cover the command name, its blank and the first field, which on a
    // two-input box is the channel index 0 and not a number from the table.
    QCOMPARE(serve(rig, 38, kTimeOut).left(22), QStringLiteral("SERVICEADDLCNTABLE 0, "));
    QCOMPARE(Engine().ResultApplyStep, ApplyStepResult::Failed);
    QCOMPARE(Records().Comm.StatusIcon, LinkStatus::Error);
    QVERIFY(Engine().RequestVersion);
    // The cursor is set back together with the version request, so the engine starts over at slot
    // 0 instead of going on behind slot 38.
    QCOMPARE(Engine().RequestCursor, qint16(0));
    QVERIFY(!Engine().RequestGetListChannel[0]);
    // A refusal that happens to hold "OK" is no success.
    Engine().RequestVersion = false;
    Engine().RequestServiceResetLcn[1] = true;
    QCOMPARE(serve(rig, 39, "ERROR 99 NOT OK\r\n"), QStringLiteral("SERVICERESETLCN 1"));
    // The flag was cleared before this command, so it is the refusal itself that asks for the box
    // to be identified.
    QVERIFY(Engine().RequestVersion);
    QCOMPARE(Engine().ResultApplyStep, ApplyStepResult::Failed); // the reset does not write it
    // Channel A's list request was found clear after the time-out above, so finding it set below
    // is the work of this accepted reset.
    Engine().RequestServiceResetLcn[0] = true;
    serve(rig, 39, "OK\r\n");
    QVERIFY(Engine().RequestGetListChannel[0]);
    QCOMPARE(Records().Comm.StatusIcon, LinkStatus::Answered);
}

// The result column is what ParseAudioList() returns: 0 for a list that was read, 16 for ERROR 16,
// 2 for another code, and 1 for a time-out or a list that cannot be used. A 1 does not tell what
// became of the table: the time-out empties it, the unusable list keeps it.
void TestServiceEdit::audioList_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("stored");
    QTest::newRow("two entries") << "OK 2\r\n0, 305, 3\r\n1, 412, 255\r\n" << 0 << 2;
    QTest::newRow("no list") << "ERROR 16\r\n" << 16 << 0;
    QTest::newRow("other error") << "ERROR 12\r\n" << 2 << 0;
    QTest::newRow("time-out") << "TIMEOUT\r\n" << 1 << 0;
    // The row carries no reply; audioList() builds one with 17 entries, one more than the table
    // holds. Such a list is refused whole and not cut to 16.
    QTest::newRow("seventeen entries") << "" << 1 << 16;
    // A malformed list leaves the table as it was (16 old entries).
    QTest::newRow("bad mask") << "OK 2\r\n0, 305, 3\r\n1, 412, all\r\n" << 1 << 16;
    QTest::newRow("short line") << "OK 2\r\n0, 305, 3\r\n1, 412\r\n" << 1 << 16;
    QTest::newRow("missing line") << "OK 3\r\n0, 305, 3\r\n" << 1 << 16;
}

void TestServiceEdit::audioList() {
    QFETCH(QString, reply);
    QFETCH(int, result);
    QFETCH(int, stored);
    test::FreshLinkHost link;
    App().DecimalSeparator = QStringLiteral(".");
    if (reply.isEmpty()) {
        reply = QStringLiteral("OK 17\r\n");
        for (int k = 0; k < 17; ++k)
            reply += QStringLiteral("%1, %2, 1\r\n").arg(k).arg(500 + k);
    }
    // Old values in the whole table let the count below tell the outcomes apart: 16 for an
    // untouched table, 0 for an emptied one and 2 for one replaced by the new list.
    for (CamAudioEntry &e : Records().Device.Cams[1].AudioDecrypt)
        e = {QStringLiteral("old"), 9};
    QCOMPARE(int(ParseAudioList(reply, 1)), result);
    const auto &entries = Records().Device.Cams[1].AudioDecrypt;
    int filled = 0;
    for (const CamAudioEntry &e : entries)
        filled += e.ServiceId.isEmpty() ? 0 : 1;
    QCOMPARE(filled, stored);
    // A count of 2 has also shown that the 14 rows behind the list were blanked. The fields of a
    // reply line are the row, the service id and the mask.
    if (result == 0) {
        QCOMPARE(entries[0].ServiceId, QStringLiteral("305"));
        QCOMPARE(int(entries[0].Mask), 3);
        QCOMPARE(entries[1].ServiceId, QStringLiteral("412"));
        QCOMPARE(int(entries[1].Mask), 255);
    }
}

void TestServiceEdit::audioAdd() {
    EngineRig rig;
    // One input, CAMTWIN: channel B's audio commands go without an index.
    rig.box(QStringLiteral("NONE"), QStringLiteral("CAMTWIN"));
    Records().CamAudioService = QStringLiteral("305");
    Records().CamAudioMask = 3;
    Engine().ResultServiceAddAudio = ServiceAddAudioResult::Pending;
    Engine().RequestServiceAddAudio[1] = true;
    QCOMPARE(serve(rig, 21, "OK\r\n"), QStringLiteral("SERVICEADDAUDIO 305, 3"));
    QCOMPARE(Engine().ResultServiceAddAudio, ServiceAddAudioResult::Done);
    // There is one service and one mask for both channels, not a pair for each. Emptying them once
    // the add is settled keeps them out of a later request for the other channel.
    QCOMPARE(Records().CamAudioService, QString());
    QCOMPARE(Records().CamAudioMask, qint16(0));
    QCOMPARE(Engine().RequestGetListChannelAudio, ChannelFlags({false, true}));
    // No flag is raised here: this read runs on the request that the accepted add left behind, so
    // it has to come directly after it.
    QCOMPARE(serve(rig, 20, "OK 1\r\n0, 305, 3\r\n"), QStringLiteral("GETLISTCHANNELAUDIO"));
    QCOMPARE(Records().Device.Cams[1].AudioDecrypt[0].ServiceId, QStringLiteral("305"));
    QCOMPARE(Records().Comm.StatusIcon, LinkStatus::Answered);
    Engine().RequestGetListChannelAudio[1] = true;
    serve(rig, 20, "ERROR 12\r\n");
    QCOMPARE(Records().Comm.StatusIcon, LinkStatus::Error);
    // A refused read empties the table. The masks of the last good read do not stay on show as if
    // they were current.
    QCOMPARE(Records().Device.Cams[1].AudioDecrypt[0].ServiceId, QString());
    // A refusal and a time-out empty the pair and fail.
    for (const QByteArray &reply : {QByteArray("ERROR 63\r\n"), kTimeOut}) {
        Records().CamAudioService = QStringLiteral("305");
        Records().CamAudioMask = 3;
        Engine().ResultServiceAddAudio = ServiceAddAudioResult::Pending;
        // Cleared in each pass, so that a follow-up read raised by a failed add would show below.
        // The add now goes through channel A, with the same service and mask fields as channel B.
        Engine().RequestGetListChannelAudio = {};
        Engine().RequestServiceAddAudio[0] = true;
        serve(rig, 21, reply);
        QCOMPARE(Engine().ResultServiceAddAudio, ServiceAddAudioResult::Failed);
        QCOMPARE(Records().CamAudioService, QString());
        QCOMPARE(Records().Comm.StatusIcon, LinkStatus::Error);
        QCOMPARE(Engine().RequestGetListChannelAudio, ChannelFlags({false, false}));
    }
    // A "CAM" box serves no channel B audio request.
    Records().Device.CamKind = QStringLiteral("CAM");
    Engine().RequestServiceAddAudio[1] = true;
    Engine().RequestCursor = 21;
    // Only the CAM kind was changed, without a new box(), so it alone decides. With CAMTWIN the
    // same channel B request was served above.
    QCOMPARE(rig.tickUntilSent(3), QString());
}

void TestServiceEdit::audioBusyIsBounded() {
    EngineRig rig;
    rig.box(QStringLiteral("SAT"), QStringLiteral("CAM"));
    Records().CamAudioService = QStringLiteral("305");
    Records().CamAudioMask = 3;
    Engine().RequestServiceAddAudio[0] = true;
    QStringList lines;
    // The request flag stays up as long as the engine is going to try again, so the loop ends when
    // the command gives up. The limit of 10 ends the test if the retry has no bound; the
    // comparison below would then see ten lines instead of six.
    for (int k = 0; k < 10 && Engine().RequestServiceAddAudio[0]; ++k) {
        lines << serve(rig, 21, "ERROR 64\r\n");
        // The result is Failed after each busy answer, also while another try is still to come.
        // Whether the add is over can be told from the request flag, not from the result.
        QCOMPARE(Engine().ResultServiceAddAudio, ServiceAddAudioResult::Failed);
    }
    // The first ask and five more, each with the same service and mask.
    QCOMPARE(lines, QStringList(6, QStringLiteral("SERVICEADDAUDIO 0, 305, 3")));
    QVERIFY(!Engine().RequestServiceAddAudio[0]);
    QCOMPARE(Records().CamAudioService, QString());
    // The count starts again for the next add.
    Records().CamAudioService = QStringLiteral("412");
    Engine().RequestServiceAddAudio[0] = true;
    serve(rig, 21, "ERROR 64\r\n");
    QVERIFY(Engine().RequestServiceAddAudio[0]);
    serve(rig, 21, "OK\r\n");
    QCOMPARE(Engine().ResultServiceAddAudio, ServiceAddAudioResult::Done);
    Records().CamAudioService = QStringLiteral("413");
    Engine().RequestServiceAddAudio[0] = true;
    // Five busy answers must leave the request up, because the sixth is the one that ends it. If
    // the busy answer given to service 412 still counted, the fifth here would be the sixth and
    // the flag would be down.
    for (int k = 0; k < 5; ++k) {
        serve(rig, 21, "ERROR 64\r\n");
        QVERIFY(Engine().RequestServiceAddAudio[0]);
    }
}

QTEST_GUILESS_MAIN(TestServiceEdit)
#include "tst_serviceedit.moc"
