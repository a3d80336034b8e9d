// The remote server and concentrator commands: their lines, the parsers of
// their replies (done, error, time-out, malformed), and the TCP link's
// socket events and status texts.
#include "../CommandRun.h"
#include "../FakeLink.h"

#include "link/remote/RemoteCommands.h"
#include "link/transport/TcpLink.h"
#include "mainwin/ui/IconIndex.h"

#include <QTest>

using namespace qvx;
using namespace qvx::test;

// Feeds literal reply lines to the parsers and checks both the returned code and what is left in
// Records().Remote, then runs the commands through the engine over a fake socket. The parser tests
// share nothing but the global records, where they first plant a known value so that an untouched
// record can be told from a rewritten one. The engine tests build an EngineRig, close the serial
// port, switch LinkKind to Tcp, raise a request flag and step the engine with rig.tick(). In the
// parser tests 1 means done, 2 failed and 0 timed out, but RemoteOkResult gives 2 for a time-out
// as well.
class TestRemoteCommands : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each data row, not just before each function. The fresh RemoteLink
    // keeps ports or concentrators stored by one row from passing as the result of the next. The
    // link kind is not reset here, so a test that changes it has to put it back.
    void init() {
        useMakerIdentities();
        Records().Remote = RemoteLink{};
    }

    void serverVersion_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("serial");
        // The serial arrives with a blank on either side and must be stored trimmed: " 900001 "
        // becomes "900001".
        QTest::newRow("ok") << "OK HALVORN, 900001 ,1.30,Main server\r\n" << 1 << "900001";
        QTest::newRow("second identity") << "OK QVX,77,2,d\r\n" << 1 << "77";
        QTest::newRow("timeout") << "TIMEOUT\r\n" << 0 << "old";
        QTest::newRow("error") << "ERROR 3\r\n" << 2 << "old";
        // An empty reply counts as a failure, not as a time-out; the result 0 belongs to the
        // TIMEOUT text.
        QTest::newRow("empty") << "" << 2 << "old";
        QTest::newRow("foreign identity") << "OK OTHER,1,2,3\r\n" << 2 << "old";
        // A failed reply leaves the record as it was.
        QTest::newRow("missing fields") << "OK HALVORN,5\r\n" << 2 << "old";
    }
    void serverVersion() {
        QFETCH(QString, reply);
        QFETCH(int, result);
        QFETCH(QString, serial);
        // The planted "old" shows whether the parser wrote: in the rows that do not succeed it has
        // to survive.
        Records().Remote.Server.ServerSerial = QStringLiteral("old");
        QCOMPARE(int(ParseServerVersion(reply)), result);
        QCOMPARE(Records().Remote.Server.ServerSerial, serial);
    }

    void deviceList_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("result");
        QTest::addColumn<QList<int>>("serials");
        // The first number announces how many serials follow, so 2,101,202 fills the list with 101
        // and 202.
        QTest::newRow("two") << "OK 2,101,202\r\n" << 1 << QList<int>{101, 202};
        // A count of 0 is a success and empties the list. The planted serial 7 has to go, while
        // the failing rows keep it.
        QTest::newRow("none") << "OK 0\r\n" << 1 << QList<int>{};
        QTest::newRow("short") << "OK 2,101\r\n" << 2 << QList<int>{7};
        // The list is replaced as a whole or not at all: 101 is readable and comes before the bad
        // field, yet it must not show up in the list.
        QTest::newRow("bad serial") << "OK 2,101,x\r\n" << 2 << QList<int>{7};
        QTest::newRow("count unreadable") << "OK x,1\r\n" << 2 << QList<int>{7};
        // The announced count must be checked against the fields that are there, not obeyed: one
        // serial follows 99999999, so the reply fails and the list stays as it was.
        QTest::newRow("absurd count") << "OK 99999999,1\r\n" << 2 << QList<int>{7};
        QTest::newRow("timeout") << "TIMEOUT\r\n" << 0 << QList<int>{7};
        QTest::newRow("error") << "ERROR\r\n" << 2 << QList<int>{7};
    }
    void deviceList() {
        QFETCH(QString, reply);
        QFETCH(int, result);
        QFETCH(QList<int>, serials);
        Records().Remote.ConcentratorList = {ConcentratorInfo{7, QStringLiteral("v"), QStringLiteral("d")}};
        QCOMPARE(int(ParseServerDeviceList(reply)), result);
        QList<int> got;
        for (const ConcentratorInfo &c : Records().Remote.ConcentratorList)
            got << c.Serial;
        QCOMPARE(got, serials);
    }

    void concentratorVersion() {
        // Three blank entries give the parser places to write to. Its index counts from 1, so
        // index 2 below lands in ConcentratorList[1].
        Records().Remote.ConcentratorList = QList<ConcentratorInfo>(3);
        QString r = QStringLiteral("OK HALVORN,202,2.04,Roof\r\n");
        QCOMPARE(int(ParseConcentratorVersion(r, 2)), 1);
        QCOMPARE(Records().Remote.ConcentratorList[1].Serial, 202);
        QCOMPARE(Records().Remote.ConcentratorList[1].Description, QStringLiteral("Roof"));
        // Only identity and serial: the result is 2 and nothing is stored.
        r = QStringLiteral("OK HALVORN,303\r\n");
        QCOMPARE(int(ParseConcentratorVersion(r, 3)), 2);
        QCOMPARE(Records().Remote.ConcentratorList[2].Serial, 0);
        // An index outside the list is a failure, not a crash.
        r = QStringLiteral("OK HALVORN,1,2,3\r\n");
        // With three entries the valid indexes are 1 to 3; 4 and 0 are the nearest values outside
        // on either side.
        QCOMPARE(int(ParseConcentratorVersion(r, 4)), 2);
        QCOMPARE(int(ParseConcentratorVersion(r, 0)), 2);
        r = QStringLiteral("TIMEOUT\r\n");
        QCOMPARE(int(ParseConcentratorVersion(r, 1)), 0);
    }

    void usbList_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("present"); // letters of the present ports
        // Port numbers 0 to 7 are shown as the letters A to H, so 0,2,7 reads ACH. The D planted
        // by the test is missing from the result, because a good reply clears the ports it does
        // not name.
        QTest::newRow("A C H") << "OK 3,0,2,7\r\n" << 1 << "ACH";
        QTest::newRow("none") << "OK 0\r\n" << 1 << "";
        QTest::newRow("port 8") << "OK 1,8\r\n" << 2 << "D";
        // Port 1 is valid and is read before the 9, but B must not appear. One bad port rejects
        // the whole reply and leaves the table alone.
        QTest::newRow("bad after good") << "OK 2,1,9\r\n" << 2 << "D";
        QTest::newRow("missing port") << "OK 2,1\r\n" << 2 << "D";
        QTest::newRow("count unreadable") << "OK ?\r\n" << 2 << "D";
        QTest::newRow("timeout") << "TIMEOUT\r\n" << 0 << "D";
    }
    void usbList() {
        QFETCH(QString, reply);
        QFETCH(int, result);
        QFETCH(QString, present);
        // Port 3, letter D, is marked present beforehand. It has to vanish after a successful
        // reply and remain after a failure or a time-out.
        Records().Remote.UsbPortTable[3].Present = true;
        QCOMPARE(int(ParseUsbDeviceList(reply)), result);
        QString got;
        for (int p = 0; p < 8; ++p)
            if (Records().Remote.UsbPortTable[size_t(p)].Present)
                got += QChar('A' + p);
        QCOMPARE(got, present);
    }

    void remoteDeviceVersion() {
        // The fields after the serial are not checked here, but they must not make the reply fail.
        // The index of this parser counts from 0, unlike that of ParseConcentratorVersion: 2
        // writes to UsbPortTable[2].
        QString r = QStringLiteral("OK HALVORN,5.10,7.20,20001,SAT,NONE,DVB-T,FREE,REMULTIPLEXER\r\n");
        QCOMPARE(int(ParseRemoteDeviceVersion(r, 2)), 1);
        QCOMPARE(Records().Remote.UsbPortTable[2].HardwareVersion, QStringLiteral("5.10"));
        QCOMPARE(Records().Remote.UsbPortTable[2].SoftwareVersion, QStringLiteral("7.20"));
        QCOMPARE(Records().Remote.UsbPortTable[2].Serial, QStringLiteral("20001"));
        // The local device record is not touched.
        QVERIFY(Records().Device.HardwareVersion != QStringLiteral("5.10"));
        r = QStringLiteral("OK NOBODY,5.10,7.20,1\r\n");
        QCOMPARE(int(ParseRemoteDeviceVersion(r, 3)), 2);
        QVERIFY(Records().Remote.UsbPortTable[3].Serial.isEmpty());
        r = QStringLiteral("OK HALVORN,5.10,7.20,1\r\n");
        // The ports run from 0 to 7, so 8 is the first index past them and has to fail even though
        // the reply itself is complete.
        QCOMPARE(int(ParseRemoteDeviceVersion(r, 8)), 2);
        // The hardware version is there but the fields after it are not. Port 2 must keep the 5.10
        // from the first reply, which shows that nothing is stored before the reply is known to be
        // complete.
        r = QStringLiteral("OK HALVORN,9.99\r\n");
        QCOMPARE(int(ParseRemoteDeviceVersion(r, 2)), 2);
        QCOMPARE(Records().Remote.UsbPortTable[2].HardwareVersion, QStringLiteral("5.10"));
    }

    void okTest_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("result");
        QTest::newRow("OK") << "OK\r\n" << 1;
        // OK is searched for anywhere in the reply, not just at its start, but in capitals only,
        // as the next row shows.
        QTest::newRow("OK anywhere") << "LOGIN OK, welcome\r\n" << 1;
        QTest::newRow("lower case") << "ok\r\n" << 2;
        // A time-out is a plain failure here, where the parsers above give 0. A command judged by
        // this function therefore never looks unanswered to its caller.
        QTest::newRow("timeout") << "TIMEOUT\r\n" << 2;
        // The reply contains OK, so a bare search would accept it; the ERROR has to win.
        QTest::newRow("refusal holding OK") << "ERROR NOT OK\r\n" << 2;
    }
    void okTest() {
        QFETCH(QString, reply);
        QFETCH(int, result);
        QCOMPARE(int(RemoteOkResult(reply)), result);
    }

    // Each command through the engine over the socket: its line and the
    // result it leaves.
    // The dialog gave up on a #SELECTDEVICE and asked again for the next
    // concentrator; the late answer to the first names the first request,
    // and only the answer to the second names the second.
    void lateAnswerNamesItsOwnRequest() {
        EngineRig rig;
        Records().Comm.ReplyTimeout = 5000;
        rig.serial->SetPortOpen(false);
        App().LinkKind = LinkKindCode::Tcp;
        rig.socket->state = SocketControl::StateConnected;
        // Makes a request the way the dialog does: the serial, a new sequence number, then the
        // flag that the engine looks for. Both requests use the same command and flag, so the
        // returned number is what tells their answers apart.
        auto sendSelect = [&](qint32 serial) {
            Records().Remote.ConcentratorSerial = serial;
            const int asked = ++Engine().RemoteRequestSequence;
            Engine().RequestServerSelectDevice = true;
            return asked;
        };
        // Slot 29 serves the select command, so the engine finds the request at once instead of
        // walking round to it.
        Engine().RequestCursor = 29;
        const int first = sendSelect(101);
        rig.tick(2);
        QCOMPARE(rig.socket->sent, QByteArray("#SELECTDEVICE 101\r\n"));
        // This changes the serial and the sequence number while the first command still awaits its
        // answer. The result below must nevertheless carry the first number, so the engine has to
        // use the number that was current when the line went out.
        const int second = sendSelect(202);
        rig.socket->feed("OK\r\n"); // late, for 101
        rig.tick();
        QCOMPARE(Engine().ResultRemote, RemoteResult::Done);
        QCOMPARE(Engine().ResultRemoteSequence, first);
        QVERIFY(Engine().ResultRemoteSequence != second);
        // The result and the sent bytes are cleared so that the checks below see nothing but what
        // the second request brings.
        Engine().ResultRemote = RemoteResult::Pending;
        rig.socket->sent.clear();
        // The cursor is not placed by hand this time: the engine must come round to slot 29 on its
        // own. The limit of 45 ticks turns a request that was lost into a failed comparison
        // instead of an endless loop.
        for (int i = 0; i < 45 && rig.socket->sent.isEmpty(); ++i)
            rig.tick();
        QCOMPARE(rig.socket->sent, QByteArray("#SELECTDEVICE 202\r\n"));
        rig.socket->feed("ERROR 3\r\n");
        rig.tick();
        QCOMPARE(Engine().ResultRemote, RemoteResult::Failed);
        QCOMPARE(Engine().ResultRemoteSequence, second);
        App().LinkKind = LinkKindCode::Serial;
    }

    void commandsOverSocket_data() {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<RemoteResult>("result");
        QTest::newRow("login") << 26 << "#LOGIN VOZEVORIZEVE, anna, s3cret" << QByteArray("OK\r\n")
                               << RemoteResult::Done;
        QTest::newRow("login refused")
            << 26 << "#LOGIN VOZEVORIZEVE, anna, s3cret" << QByteArray("ERROR 1\r\n") << RemoteResult::Failed;
        // A login that times out is Failed, in line with RemoteOkResult giving 2 for TIMEOUT.
        QTest::newRow("login timeout")
            << 26 << "#LOGIN VOZEVORIZEVE, anna, s3cret" << kTimeOut << RemoteResult::Failed;
        QTest::newRow("server version")
            << 27 << "#GETVERSION" << QByteArray("OK QVX,1,2,3\r\n") << RemoteResult::Done;
        // A version request that times out leaves Pending, so whoever waits for it needs a time
        // limit of its own.
        QTest::newRow("version timeout") << 27 << "#GETVERSION" << kTimeOut << RemoteResult::Pending;
        QTest::newRow("list") << 28 << "#LISTDEVICE" << QByteArray("OK 1,55\r\n") << RemoteResult::Done;
        QTest::newRow("select") << 29 << "#SELECTDEVICE 55" << QByteArray("OK\r\n") << RemoteResult::Done;
        // The blank at the end belongs to the line; the test removes no more than CR LF before it
        // compares.
        QTest::newRow("conc version")
            << 30 << "*GETVERSION " << QByteArray("OK QVX,55,1,x\r\n") << RemoteResult::Done;
        QTest::newRow("usb list") << 31 << "*LISTUSBDEVICE" << QByteArray("OK 1,4\r\n") << RemoteResult::Done;
        QTest::newRow("usb select") << 32 << "*SELECTUSBDEVICE 4" << QByteArray("OK\r\n")
                                    << RemoteResult::Done;
        // This line goes out bare, without the # of the server commands or the * of the
        // concentrator commands.
        QTest::newRow("box version") << 33 << "VERSION" << QByteArray("OK QVX,5.1,7.2,9\r\n")
                                     << RemoteResult::Done;
        QTest::newRow("power") << 34 << "*CYCLEPOWER" << QByteArray("OK\r\n") << RemoteResult::Done;
        QTest::newRow("usb cycle") << 35 << "*CYCLEUSBCONNECTION" << QByteArray("ERROR\r\n")
                                   << RemoteResult::Failed;
        QTest::newRow("reboot") << 36 << "*REBOOT" << QByteArray("OK\r\n") << RemoteResult::Done;
    }
    void commandsOverSocket() {
        QFETCH(int, slot);
        QFETCH(QString, line);
        QFETCH(QByteArray, reply);
        QFETCH(RemoteResult, result);
        EngineRig rig;
        rig.serial->SetPortOpen(false);
        App().LinkKind = LinkKindCode::Tcp;
        rig.socket->state = SocketControl::StateConnected;
        Records().Remote.LoginUser = QStringLiteral("anna");
        Records().Remote.LoginPassword = QStringLiteral("s3cret");
        // The concentrator version reply needs an entry to be stored in. One entry with
        // SelectedConcentrator 1 provides it, since that index counts from 1.
        Records().Remote.ConcentratorList = QList<ConcentratorInfo>(1);
        Records().Remote.SelectedConcentrator = 1;
        Records().Remote.ConcentratorSerial = 55;
        Records().Remote.CommandUsbPort = 4;
        *SlotFlag(slot, 0) = true;
        Engine().ResultRemote = RemoteResult(9); // no command sets it
        Records().Comm.CommandState = state::Idle;
        Engine().RequestCursor = qint16(slot);
        const qsizetype before = rig.socket->sent.size();
        // Stops at the first tick that puts bytes on the socket, so that the reply is given right
        // after the command has gone out.
        for (int i = 0; i < 3 && rig.socket->sent.size() == before; ++i)
            rig.tick();
        QString sent = QString::fromLatin1(rig.socket->sent.mid(before));
        QVERIFY(sent.endsWith(QStringLiteral("\r\n")));
        sent.chop(2);
        QCOMPARE(sent, line);
        // A time-out is not fed as text: the engine's own time-out handler is called, as when no
        // reply arrives.
        if (reply == kTimeOut)
            OnReplyTimeout();
        else
            rig.socket->feed(reply);
        rig.tick();
        QCOMPARE(Engine().ResultRemote, result);
        QCOMPARE(int(Engine().ResultRemoteCommand),
                 slot); // slots 26..36 serve the states of the same numbers
        QCOMPARE(Records().Comm.CommandState, state::Idle);
        QCOMPARE(Engine().RequestCursor, qint16(0));
        // Expected in each row, refusals and time-outs included: the icon does not tell how a
        // remote command ended, ResultRemote does.
        QCOMPARE(Records().Comm.StatusIcon, LinkStatus::Answered);
        App().LinkKind = LinkKindCode::Serial;
    }

    // A user or password that would add a field or a line never goes out:
    // the login fails without a line on the socket.
    void loginRefusesLineBreaks_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        // Put into the login line as it is, this password would end the line after x and send
        // *REBOOT as a command of its own.
        QTest::newRow("CR LF and a command") << "anna"
                                             << "pw,x\r\n*REBOOT";
        // Commas separate the fields of the login line, so "an,na" would be read as two fields and
        // push the password one place on.
        QTest::newRow("comma in the user") << "an,na"
                                           << "s3cret";
        QTest::newRow("double quote") << "anna"
                                      << "s3\"cret";
        QTest::newRow("LF alone") << "anna\n#LISTDEVICE"
                                  << "s3cret";
    }
    void loginRefusesLineBreaks() {
        QFETCH(QString, user);
        QFETCH(QString, password);
        EngineRig rig;
        rig.serial->SetPortOpen(false);
        App().LinkKind = LinkKindCode::Tcp;
        rig.socket->state = SocketControl::StateConnected;
        Records().Remote.LoginUser = user;
        Records().Remote.LoginPassword = password;
        Engine().RequestServerLogin = true;
        Engine().ResultRemote = RemoteResult(9); // no command sets it
        Records().Comm.CommandState = state::Idle;
        Engine().RequestCursor = qint16(state::ServerLogin);
        const qsizetype before = rig.socket->sent.size();
        // All four ticks run, without an early stop, because the test has to show that nothing is
        // sent even when the engine gets more chances.
        for (int i = 0; i < 4; ++i)
            rig.tick();
        QCOMPARE(rig.socket->sent.size(), before);
        QCOMPARE(Engine().ResultRemote, RemoteResult::Failed);
        QCOMPARE(Engine().ResultRemoteCommand, state::ServerLogin);
        // The refused request must also be withdrawn; a flag left up would be found again on the
        // engine's next round.
        QVERIFY(!Engine().RequestServerLogin);
        App().LinkKind = LinkKindCode::Serial;
    }

    void errorTexts_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("10061") << 10061 << "ERROR: Connection is forcefully rejected.";
        QTest::newRow("10060") << 10060 << "ERROR: Socket has been shut down.";
        QTest::newRow("10054") << 10054 << "ERROR: The connection is reset by remote side.!";
        QTest::newRow("11001") << 11001 << "ERROR: Authoritative answer: Host not found.";
        // A number without a text of its own gets the general line, which has the installation's
        // support address put into it.
        QTest::newRow("10059")
            << 10059
            << "ERROR: UNKNOWN! E-Mail the log from this telnet session to help@example.invalid "
               "and tell me what happened!";
    }
    void errorTexts() {
        QFETCH(int, number);
        QFETCH(QString, text);
        // Changes one field of a copy, so the other installation settings stay in force.
        InstallationSettings s = Installation();
        s.SupportEmail = QStringLiteral("help@example.invalid");
        setInstallation(s);
        QCOMPARE(TcpErrorText(number), text);
    }

    void serverPortRange_data() {
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("connects");
        // A 16-bit port would keep 70000 - 65536 = 4464, and the link would quietly go to another
        // port.
        QTest::newRow("70000 would wrap to 4464") << 70000 << false;
        QTest::newRow("65536") << 65536 << false;
        QTest::newRow("0") << 0 << false;
        QTest::newRow("negative") << -1978 << false;
        QTest::newRow("1") << 1 << true;
        QTest::newRow("65535") << 65535 << true;
    }
    void serverPortRange() {
        QFETCH(int, port);
        QFETCH(bool, connects);
        EngineRig rig;
        // True means that the attempt was started, not that the link is up: the state is still
        // StateConnecting afterwards.
        QCOMPARE(ConnectTcp(rig.host.Socket(), QStringLiteral("relay.example"), port), connects);
        QCOMPARE(rig.socket->state,
                 int(connects ? SocketControl::StateConnecting : SocketControl::StateClosed));
        if (connects) {
            QCOMPARE(rig.socket->port, port);
        } else {
            QCOMPARE(rig.socket->port, 0); // the control was not touched
            QCOMPARE(lastMsg(rig), ServerPortProblem(port));
            QVERIFY(lastMsg(rig).contains(QString::number(port)));
        }
    }

    void socketEvents() {
        EngineRig rig;
        QVERIFY(ConnectTcp(rig.host.Socket(), QStringLiteral("relay.example"), 1978));
        QCOMPARE(rig.socket->state, int(SocketControl::StateConnecting));
        // The fake socket does not connect by itself. The test plays the network by setting the
        // state first and then emitting the signal.
        rig.socket->state = SocketControl::StateConnected;
        emit rig.socket->Connected();
        QVERIFY(Records().Remote.TcpConnected);
        QCOMPARE(lastMsg(rig), QStringLiteral("Succeeded connection to : relay.example:1978"));
        // The same host and port again: nothing happens.
        QVERIFY(ConnectTcp(rig.host.Socket(), QStringLiteral("relay.example"), 1978));
        QCOMPARE(rig.socket->closeCount, 0);
        // Another host: the old connection is closed first.
        QVERIFY(ConnectTcp(rig.host.Socket(), QStringLiteral("other.example"), 1978));
        QCOMPARE(rig.socket->closeCount, 1);
        QCOMPARE(rig.socket->state, int(SocketControl::StateConnecting));
        rig.socket->state = SocketControl::StateConnected;
        emit rig.socket->Closed();
        QVERIFY(!Records().Remote.TcpConnected);
        QCOMPARE(rig.socket->state, int(SocketControl::StateClosed));
        QCOMPARE(lastMsg(rig), QStringLiteral("Disconnected from : other.example:1978"));
        // A refused connect gives false; an error closes the link.
        rig.socket->state = SocketControl::StateConnecting;
        // While a connect is pending, a further one is refused, even to a different host.
        QVERIFY(!ConnectTcp(rig.host.Socket(), QStringLiteral("x"), 1));
        // The closing above already cleared this flag. It is set again so that the error handler
        // has something to clear.
        Records().Remote.TcpConnected = true;
        emit rig.socket->Error(10061, QString());
        QVERIFY(!Records().Remote.TcpConnected);
        QCOMPARE(rig.socket->state, int(SocketControl::StateClosed));
        QCOMPARE(lastMsg(rig), QStringLiteral("ERROR: Connection is forcefully rejected."));
        // Closing a closed socket: true, nothing happens.
        const int closes = rig.socket->closeCount;
        QVERIFY(CloseTcp(rig.host.Socket()));
        QCOMPARE(rig.socket->closeCount, closes);
    }
};

QTEST_GUILESS_MAIN(TestRemoteCommands)
#include "tst_remotecommands.moc"
