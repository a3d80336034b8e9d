// The link's state belongs to its host: each host has its own engine and
// records, Engine() and Records() follow the installed host, a main window's
// host goes on with what was read before it existed, and a test's fresh host
// leaves the state it found as it was.
#include "FreshLinkHost.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/EngineInternals.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ProtocolEngine.h"

#include <QTest>

using namespace qvx;

class TestLinkHost : public QObject {
    Q_OBJECT
private slots:
    void eachHostOwnsItsState();
    void sharedStateIsSeenThroughEitherHost();
    void freshHostLeavesTheFormerStateAlone();
};

void TestLinkHost::eachHostOwnsItsState() {
    LinkHost a;
    LinkHost b;
    InstallLinkHost(&a);
    Engine().RequestTuner[1] = true;
    Engine().ResultServiceAdd = ServiceAddResult::AlreadyThere;
    Internals().failedText = 7;
    Records().Device.DeviceSerial = QStringLiteral("SB0001");
    Records().Comm.ReplyTimeout = 1500;
    Records().LcnTable[4] = 12;

    InstallLinkHost(&b);
    QCOMPARE(&Engine(), &b.engine());
    QCOMPARE(&Records(), &b.records());
    QVERIFY(!Engine().RequestTuner[1]);
    QCOMPARE(Engine().ResultServiceAdd, ServiceAddResult::Pending);
    QCOMPARE(Internals().failedText, 0);
    QVERIFY(Records().Device.DeviceSerial.isEmpty());
    QCOMPARE(Records().Comm.ReplyTimeout, qint16(0));
    QCOMPARE(Records().LcnTable[4], qint16(0));
    // A new engine starts from a box its user describes.
    QVERIFY(Engine().DeviceIdentified);
    QVERIFY(!Engine().StatusPollingHeld);
    QCOMPARE(Engine().LateReplyWait, -1);

    InstallLinkHost(&a);
    QVERIFY(Engine().RequestTuner[1]);
    QCOMPARE(Engine().ResultServiceAdd, ServiceAddResult::AlreadyThere);
    QCOMPARE(Internals().failedText, 7);
    QCOMPARE(Records().Device.DeviceSerial, QStringLiteral("SB0001"));

    a.renewLinkState();
    QVERIFY(!Engine().RequestTuner[1]);
    QVERIFY(Records().Device.DeviceSerial.isEmpty());
    InstallLinkHost(nullptr);
}

void TestLinkHost::sharedStateIsSeenThroughEitherHost() {
    // What start-up read into the host before the main window existed.
    auto before = std::make_unique<LinkHost>();
    InstallLinkHost(before.get());
    Records().Comm.ComPort = 3;
    Records().Comm.TimerInterval = 25;
    Engine().RequestVersion = true;
    {
        LinkHost window;
        window.shareLinkState(Host());
        InstallLinkHost(&window);
        QCOMPARE(Records().Comm.ComPort, qint16(3));
        QCOMPARE(Records().Comm.TimerInterval, qint16(25));
        QVERIFY(Engine().RequestVersion);
        Engine().RequestCursor = 11;
        Records().Device.FirmwareVersion = QStringLiteral("7.20");
    }
    // The window's host uninstalled itself on its way out.
    QVERIFY(!InstalledLinkHost());
    QCOMPARE(before->engine().RequestCursor, qint16(11));
    QCOMPARE(before->records().Device.FirmwareVersion, QStringLiteral("7.20"));
}

void TestLinkHost::freshHostLeavesTheFormerStateAlone() {
    LinkHost outer;
    InstallLinkHost(&outer);
    Engine().RequestGetNit[0] = true;
    {
        test::FreshLinkHost fresh;
        QCOMPARE(&Host(), &fresh.host());
        QVERIFY(!Engine().RequestGetNit[0]);
        Engine().RequestGetNit[1] = true;
    }
    QCOMPARE(&Host(), &outer);
    QVERIFY(Engine().RequestGetNit[0]);
    QVERIFY(!Engine().RequestGetNit[1]);
    // A host installed over the fixture (a main window's) stays installed
    // when the fixture ends.
    auto fresh = std::make_unique<test::FreshLinkHost>();
    LinkHost window;
    window.shareLinkState(fresh->host());
    InstallLinkHost(&window);
    fresh.reset();
    QCOMPARE(InstalledLinkHost(), &window);
    InstallLinkHost(nullptr);
}

QTEST_GUILESS_MAIN(TestLinkHost)
#include "tst_linkhost.moc"
