// Service routing on the main window: node selection, the add sequence with
// the service dialog, the audio decision, edit by right click, removal by
// button and double click, Remove All, the filters, and the LCN Table and
// Free Channel menus; offscreen, with the dialogs answered from a timer.
#include "EventWait.h"
#include "FreshLinkHost.h"
#include "TestSupport.h"
#include "app/Globals.h"
#include "app/TextTable.h"
#include "link/commands/ServiceNodeText.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/ProtocolEngine.h"
#include "link/engine/StatusPolling.h"
#include "mainwin/ui/MainPanels.h"
#include "mainwin/ui/MainWindow.h"
#include "mainwin/ui/ServiceRouting.h"
#include "mainwin/ui/ServiceTreeView.h"
#include "settings/ui/FreeChannelDialog.h"
#include "settings/ui/LcnTableDialog.h"
#include "settings/ui/ServiceDialog.h"

#include <QDir>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace qvx;

// The tests fill the service trees by hand, call the routing functions as a click would, and read
// the outcome from the request flags in Engine(), the values in Records() and the message panel.
// Calls that open a modal dialog block until it closes, so the answer is laid down beforehand with
// whenShown(): a zero timer fires inside the dialog's own event loop, plays the answer and closes
// what is still open. Message boxes are answered by the recorder instead. Node keys are "S", the
// input digit and the service number, in hotel mode followed by "P" and the position.
class TestServiceRouting : public QObject {
    Q_OBJECT
    std::unique_ptr<qvx::test::FreshLinkHost> m_link;
private slots:
    void init();
    void cleanup();
    void inputNodeSelection_data();
    void inputNodeSelection();
    void outputNodeSelection_data();
    void outputNodeSelection();
    void addArguments_data();
    void addArguments();
    void addWithoutSelectionShowsNothing();
    void addCancelledRaisesNothing();
    void addShowsRoutedSettings();
    void audioDecision_data();
    void audioDecision();
    void doubleClickNeedsLeftButton();
    void editByRightClick_data();
    void editByRightClick();
    void removeRoutesByKey_data();
    void removeRoutesByKey();
    void removeAllAsks_data();
    void removeAllAsks();
    void filtersAskAgainOnlyWithUsableLink();
    void rootStaysExpanded();
    void lcnTableLauncher();
    void freeChannelLauncher();

private:
    // Replaces the tree's content with a root and the given nodes. For an output tree the matching
    // routed-service list is rebuilt too, so that tree and records agree as they would after a
    // list was read.
    void fillTree(ServiceTree &tree, const QString &rootText, const QList<QPair<QString, QString>> &nodes,
                  NodeKind image = NodeKind::Video) {
        tree.Clear();
        tree.Add(QString(), 0, "Root", rootText, NodeKind::SatelliteRoot);
        for (const auto &n : nodes)
            tree.Add("Root", ServiceTree::Child, n.first, n.second, image);
        // An output tree comes with the records the list parser keeps beside it.
        for (int l = 0; l < 2; ++l) {
            // The tree is recognised by its address. An input tree matches neither round and gets
            // no records.
            if (&tree != &outTree(l))
                continue;
            // Emptied first, so that a second fill in the same test does not leave routes of the
            // first behind.
            RoutedServiceList &routed = m_main->Link.RoutedOutput[size_t(l)];
            routed.Clear();
            for (const auto &n : nodes) {
                // The record is parsed from the same text the node shows, so LCN, decryption, age
                // and name cannot differ between the two.
                const ServiceNodeFields f = ParseServiceNodeText(n.second, FileNodeReading());
                RoutedService r;
                r.Key = n.first;
                // The position is cut off first, then "S" and the input digit: "S1205P10" becomes
                // "S1205" and then "205".
                r.ServiceId = GetServiceKeyPart(n.first).mid(2);
                // The character after "S" is the input, so "S1205" gives 1. For "NOSERVICE" it is
                // the letter "O", which toInt() turns into 0.
                r.Input = n.first.mid(1, 1).toInt();
                r.Lcn = f.Lcn;
                r.Decrypt = f.Decrypt;
                r.Age = f.Age;
                r.Name = QLatin1Char(' ') + f.Name;
                routed.Append(r);
            }
        }
    }
    ServiceTree &inTree(int i) { return m_main->Link.TreeViewInput[size_t(i)]; }
    ServiceTree &outTree(int i) { return m_main->Link.TreeViewOutput[size_t(i)]; }
    QString msg() { return m_main->Link.StatusBar.Text("Msg"); }
    // Runs `act` once the next modal dialog is open.
    void whenShown(std::function<void()> act) {
        // Cleared here so that a dialog seen by an earlier call cannot count for this one.
        m_shown = false;
        m_answer = std::move(act);
        // Nothing happens until an event loop runs. If the call under test opens a dialog, that is
        // the dialog's loop; if it opens none, the timer is still pending when the call returns,
        // and the test must run events itself before m_shown means anything.
        m_answerTimer.start(0);
    }
    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<test::MessageRecorder> m_rec;
    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<ServiceDialog> m_channel;
    std::unique_ptr<HotelServiceDialog> m_hotel;
    std::unique_ptr<LcnTableDialog> m_lcn;
    std::unique_ptr<FreeChannelDialog> m_free;
    QTimer m_answerTimer;
    std::function<void()> m_answer;
    bool m_shown = false;
};

void TestServiceRouting::init() {
    // cleanup() leaves the home and the recorder standing, so the old ones are destroyed here.
    // Assigning directly would build the new one while the old one still exists.
    m_home.reset();
    m_home = std::make_unique<test::TempHome>();
    m_rec.reset();
    m_rec = std::make_unique<test::MessageRecorder>();
    test::Renew(m_link);
    // Puts the whole device record back to its defaults, so hotel mode, CAM kind or selections
    // from the previous row do not carry over.
    Records().Device = DeviceState{};
    test::FreshApp();
    App().LanguageCode = "eng";
    App().DataFolder = m_home->dataFolder();
    App().ConfigFolder = App().DataFolder + "config/";
    QDir().mkpath(App().ConfigFolder);
    Records().Device.HardwareVersion = "5.10";
    Records().Device.FirmwareVersion = "7.1";
    Records().Device.DeviceMode = "REMULTIPLEXER";
    // Both inputs are present, so the rows can work on channel 0 as well as channel 1.
    Records().Device.InputKind = {"SAT", "SAT"};
    Records().Device.TwinInput = true;
    m_main = std::make_unique<MainWindow>();
    m_main->ActivatedOnce = true;
    m_channel = std::make_unique<ServiceDialog>();
    m_hotel = std::make_unique<HotelServiceDialog>();
    m_lcn = std::make_unique<LcnTableDialog>();
    m_free = std::make_unique<FreeChannelDialog>();
    // The window gets plain pointers while this class keeps ownership, so the dialogs have to
    // outlive the window; cleanup() resets it before them.
    m_main->Routing.channel = m_channel.get();
    m_main->Routing.channelHotel = m_hotel.get();
    m_main->Routing.listLcn = m_lcn.get();
    m_main->Routing.freeChannel = m_free.get();
    m_answerTimer.setSingleShot(true);
    m_answerTimer.setInterval(0);
    // Connected anew for every row, which is why cleanup() disconnects the timer; otherwise a
    // later row would play its answer several times.
    connect(&m_answerTimer, &QTimer::timeout, this, [this] {
        // Noted before the answer runs, because the answer usually closes the dialog.
        m_shown = QApplication::activeModalWidget() != nullptr;
        if (m_answer)
            m_answer();
        // Nothing may stay open over the test.
        if (QWidget *w = QApplication::activeModalWidget())
            w->hide();
    });
    ClearAllRequests();
    // Any value but 0 would do: it shows whether a call moved the cursor back to the start (0) or
    // left it alone (5).
    Engine().RequestCursor = 5;
}

void TestServiceRouting::cleanup() {
    m_answerTimer.stop();
    m_answerTimer.disconnect();
    // The stored answer often captures local variables of the finished test by reference, so it
    // must not survive it.
    m_answer = nullptr;
    // First of the windows, since its Routing still points at the dialogs reset below.
    m_main.reset();
    m_channel.reset();
    m_hotel.reset();
    m_lcn.reset();
    m_free.reset();
    m_link.reset();
}

void TestServiceRouting::inputNodeSelection_data() {
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("noTransponder");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<bool>("addEnabled");
    QTest::addColumn<QString>("selectedKey");
    QTest::addColumn<QString>("idToAdd");
    QTest::addColumn<QString>("message"); // empty: unchanged
    QTest::newRow("service A") << 0 << false << "S0101" << true << "S0101"
                               << "101"
                               << "Selected Service Input [101] News";
    // The click comes with a small "s" while the expected key has a capital one: the node is found
    // regardless of case and the tree's own spelling is stored.
    QTest::newRow("service B") << 1 << false << "s1205" << true << "S1205"
                               << "205"
                               << "Selected Service Input [205] Sport";
    QTest::newRow("root") << 0 << false << "Root" << false << ""
                          << ""
                          << "Selected Satellite Aster";
    // The clicked service is in the tree, yet a "NOTRANSPONDER" node beside it is enough to keep
    // it from being selected.
    QTest::newRow("no transponder") << 0 << true << "S0101" << false << ""
                                    << ""
                                    << "";
    QTest::newRow("placeholder") << 0 << false << "NOSERVICE" << false << ""
                                 << ""
                                 << "";
}

void TestServiceRouting::inputNodeSelection() {
    QFETCH(int, channel);
    QFETCH(bool, noTransponder);
    QFETCH(QString, clicked);
    QFETCH(QString, message);
    QList<QPair<QString, QString>> nodes = {{"S" + QString::number(channel) + "101", "[101] News"},
                                            {"S" + QString::number(channel) + "205", "[205] Sport"}};
    if (noTransponder)
        nodes.prepend({"NOTRANSPONDER", "No transponder"});
    if (clicked == "NOSERVICE")
        nodes = {{"NOSERVICE", "No service"}};
    fillTree(inTree(channel), "Aster", nodes);
    // One routed service gives the Remove All button a reason to be enabled; it is switched off
    // next, so that finding it on at the end proves the click did it.
    fillTree(outTree(channel), "Output", {{"S0999", "[999] Old"}});
    m_main->Link.cmdRemoveAllService[size_t(channel)].SetEnabled(false);
    // A leftover selection tells the outcomes apart: a click on the root empties it, a click that
    // selects nothing leaves S0777, and a service replaces it. The fields are position key, key,
    // image and text.
    Records().Device.Selection[size_t(channel)].InputNode = {"", "S0777", NodeKind::Video, "[777] Stale"};
    // Selecting a service has to put this back to 0, so that the channel of an earlier add is not
    // carried into the next one.
    Records().ServiceChannel[size_t(channel)] = 9;
    ShowMsg("before");
    SelectInputService(*m_main, channel, clicked);

    const SelectedNode &in = Records().Device.Selection[size_t(channel)].InputNode;
    // QTEST compares with the column of that name in the current data row.
    QTEST(m_main->Link.cmdAddService[size_t(channel)].Enabled(), "addEnabled");
    if (clicked == "Root") {
        QCOMPARE(in.Key, QString());
        QCOMPARE(in.Image, NodeKind::None);
    } else if (QTest::currentDataTag() == QLatin1String("no transponder") ||
               QTest::currentDataTag() == QLatin1String("placeholder")) {
        QCOMPARE(in.Key, QStringLiteral("S0777")); // nothing selected
    } else {
        QTEST(in.Key, "selectedKey");
        QCOMPARE(in.Image, NodeKind::Video);
        QTEST(Records().ServiceIdToAdd[size_t(channel)], "idToAdd");
        QCOMPARE(int(Records().ServiceChannel[size_t(channel)]), 0);
    }
    QCOMPARE(msg(), message.isEmpty() ? QStringLiteral("before") : message);
    // Highlight: the clicked service only; the root never.
    for (int k = 1; k <= inTree(channel).Count(); ++k) {
        // Items are counted from 1, and the root is one of them.
        const TreeNode &n = inTree(channel).Item(k);
        const bool marked = n.Selected && n.Key != "Root";
        // The marked node has white text and the others black on white. The mark's own background
        // colour is left unchecked.
        QCOMPARE(n.ForeColor, marked ? qint64(0xFFFFFF) : qint64(0));
        if (!marked)
            QCOMPARE(n.BackColor, qint64(0xFFFFFF));
    }
    // The remove-all button follows the output tree after every click.
    QVERIFY(m_main->Link.cmdRemoveAllService[size_t(channel)].Enabled());
}

// "tree" is the output tree clicked and "element" the selection slot that must receive the node.
// With "MULTIPLEXER" the rows click a service of input B in tree 0, and it is still kept in slot
// 0: the slot follows the tree, not the digit in the key.
void TestServiceRouting::outputNodeSelection_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("hotel");
    QTest::addColumn<int>("tree");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<int>("element");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("positionKey");
    QTest::addColumn<bool>("removeEnabled");
    QTest::newRow("remux B") << "REMULTIPLEXER" << false << 1 << "S1205" << 1 << "S1205"
                             << "" << true;
    QTest::newRow("shared, input B in A") << "MULTIPLEXER" << false << 0 << "S1205" << 0 << "S1205"
                                          << "" << true;
    // A hotel key is split on selection: "S0101P3" is stored as key "S0101" and position key "P3".
    QTest::newRow("hotel key parts") << "REMULTIPLEXER" << true << 0 << "S0101P3" << 0 << "S0101"
                                     << "P3" << true;
    QTest::newRow("hotel shared") << "MULTIPLEXER" << true << 0 << "S1205P10" << 0 << "S1205"
                                  << "P10" << true;
    QTest::newRow("root") << "REMULTIPLEXER" << false << 0 << "Root" << 0 << ""
                          << "" << false;
}

void TestServiceRouting::outputNodeSelection() {
    QFETCH(QString, mode);
    QFETCH(bool, hotel);
    QFETCH(int, tree);
    QFETCH(QString, clicked);
    QFETCH(int, element);
    Records().Device.DeviceMode = mode;
    Records().Device.HotelMode = hotel;
    // The root row needs a service in the tree as well, since a tree without one is the separate
    // case at the end of this test.
    const QString key = clicked == "Root" ? QStringLiteral("S0101") : clicked;
    fillTree(outTree(tree), "Output", {{key, "[x] Name - on Channel [4]"}}, NodeKind::RoutedService);
    // The button starts in the state opposite to the expected one: on for the root, which must
    // switch it off, and off for a service, which must switch it on.
    m_main->Link.cmdRemoveService[size_t(tree)].SetEnabled(clicked == "Root");
    SelectOrEditOutputService(*m_main, tree, Qt::LeftButton, clicked);
    const SelectedNode &out = Records().Device.Selection[size_t(element)].OutputNode;
    QTEST(out.Key, "key");
    QTEST(out.PositionKey, "positionKey");
    QTEST(m_main->Link.cmdRemoveService[size_t(tree)].Enabled(), "removeEnabled");
    if (clicked == "Root") {
        QCOMPARE(out.Image, NodeKind::None);
        QCOMPARE(msg(), QStringLiteral("Selected Terrestrial Output"));
    } else {
        QCOMPARE(out.Image, NodeKind::RoutedService);
        QCOMPARE(out.Text, QStringLiteral("[x] Name - on Channel [4]"));
        QCOMPARE(msg(), QStringLiteral("Selected Service Output [x] Name - on Channel [4]"));
    }
    QVERIFY(!m_shown);

    // A tree that holds "NOSERVICE" selects nothing; a click beside the nodes
    // changes nothing.
    fillTree(outTree(tree), "Output", {{"NOSERVICE", "none"}});
    // (The list parser empties the selection when it refills the tree.)
    Records().Device.Selection[size_t(element)].OutputNode = {"", "kept", NodeKind::None, ""};
    SelectOrEditOutputService(*m_main, tree, Qt::RightButton, "NOSERVICE");
    // A null key stands for a click that hit no node. No answer is prepared for either right
    // click, as neither may open a dialog.
    SelectOrEditOutputService(*m_main, tree, Qt::RightButton, QString());
    QCOMPARE(Records().Device.Selection[size_t(element)].OutputNode.Key, QStringLiteral("kept"));
    QVERIFY(!m_main->Link.cmdRemoveAllService[size_t(tree)].Enabled());
}

void TestServiceRouting::addArguments_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("hotel");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("choice"); // LCN or position index chosen
    QTest::newRow("normal remux A") << "REMULTIPLEXER" << false << 0 << 7;
    QTest::newRow("normal remux B") << "REMULTIPLEXER" << false << 1 << 12;
    QTest::newRow("normal shared B") << "MULTIPLEXER" << false << 1 << 3;
    QTest::newRow("hotel remux A") << "REMULTIPLEXER" << true << 0 << 5;
    QTest::newRow("hotel shared B") << "MULTIPLEXER" << true << 1 << 2;
}

void TestServiceRouting::addArguments() {
    QFETCH(QString, mode);
    QFETCH(bool, hotel);
    QFETCH(int, channel);
    QFETCH(int, choice);
    Records().Device.DeviceMode = mode;
    Records().Device.HotelMode = hotel;
    Records().Device.ParentalControl = true;
    const size_t c = size_t(channel);
    // The input digit is part of the key, so channel 1 gives "S1321", while the dialog and the
    // records use the bare "321".
    const QString key = "S" + QString::number(channel) + "321";
    fillTree(inTree(channel), "Aster", {{key, "[321] Film"}});
    SelectInputService(*m_main, channel, key);
    // Set up before AddService(), which does not return until the dialog is closed.
    whenShown([&] {
        // Both dialogs share a base class, so the common controls are used through it; the cast
        // gives the two branches one type.
        ServiceDialogBase *d = hotel ? static_cast<ServiceDialogBase *>(m_hotel.get()) : m_channel.get();
        QCOMPARE(int(d->ChannelSelectList), channel);
        QCOMPARE(int(d->ChannelSelectService), channel);
        QCOMPARE(d->lblService->text(), QStringLiteral("321"));
        if (hotel)
            m_hotel->cmbPosition->setCurrentIndex(choice);
        else
            m_channel->cmbChannel->setCurrentIndex(choice);
        // Called before a level is chosen. Index 2 is then expected as 3 in ServiceParental, so
        // the stored level is the index plus one.
        d->ParentalEnable();
        d->cmbParental->setCurrentIndex(2);
        d->cmdChange->click();
    });
    AddService(*m_main, channel);
    QVERIFY(m_shown);
    QVERIFY(Records().AddPending[c]);
    QVERIFY(Engine().RequestServiceAdd[c]);
    // 1 - c is the other channel, which must stay untouched.
    QVERIFY(!Engine().RequestServiceAdd[1 - c]);
    QCOMPARE(Records().ServiceIdToAdd[c], QStringLiteral("321"));
    // The choice lands in a different record by mode: the position in hotel mode, the channel
    // number otherwise.
    if (hotel)
        QCOMPARE(int(Records().ServicePosition[c]), choice);
    else
        QCOMPARE(int(Records().ServiceChannel[c]), choice);
    QCOMPARE(int(Records().ServiceParental[c]), 3);
    QCOMPARE(int(Records().ServiceDecrypt[c]), 0);
    // Moved from the 5 set in init() to 0 by the accepted add.
    QCOMPARE(int(Engine().RequestCursor), 0);
    QCOMPARE(msg(), QStringLiteral("Add Service on output channel ..."));
    const SelectedNode &out = Records().Device.Selection[c].OutputNode;
    // Adding also drops the output selection of that channel, so a following Remove cannot act on
    // an old node.
    QVERIFY(out.Key.isEmpty() && out.Text.isEmpty());
    QCOMPARE(out.Image, NodeKind::None);
    // No CAM: the dialog returns no audio choice, and none is asked for.
    QVERIFY(!Engine().RequestServiceAddAudio[0] && !Engine().RequestServiceAddAudio[1]);
}

void TestServiceRouting::addWithoutSelectionShowsNothing() {
    // The input selection is empty after init(), so there is nothing to add. The output selection
    // is filled to show that its key, text and image are dropped even then, while the position key
    // "P2" stays.
    Records().Device.Selection[0].OutputNode = {"P2", "S0101", NodeKind::Video, "[101] News"};
    ShowMsg("before");
    whenShown([] {});
    AddService(*m_main, 0);
    // AddService() has returned without an event loop, so the timer is still waiting. Running
    // events until it fires is what makes the check of m_shown below meaningful.
    QVX_TRY_VERIFY(!m_answerTimer.isActive());
    QVERIFY(!m_shown);
    QCOMPARE(msg(), QStringLiteral("before"));
    QVERIFY(!Engine().RequestServiceAdd[0]);
    const SelectedNode &out = Records().Device.Selection[0].OutputNode;
    QVERIFY(out.Key.isEmpty() && out.Text.isEmpty());
    QCOMPARE(out.Image, NodeKind::None);
    QCOMPARE(out.PositionKey, QStringLiteral("P2"));
}

void TestServiceRouting::addCancelledRaisesNothing() {
    fillTree(inTree(0), "Aster", {{"S0101", "[101] News"}});
    SelectInputService(*m_main, 0, "S0101");
    Records().ServiceChannel[0] = 0;
    whenShown([this] {
        // A choice is made and then cancelled; index 9 must not reach ServiceChannel.
        m_channel->cmbChannel->setCurrentIndex(9);
        m_channel->cmdCancel->click();
    });
    AddService(*m_main, 0);
    QVERIFY(m_shown);
    QVERIFY(!Engine().RequestServiceAdd[0] && !Records().AddPending[0]);
    QCOMPARE(int(Records().ServiceChannel[0]), 0);
    // Still the marker from init(): a cancelled add does not move the cursor.
    QCOMPARE(int(Engine().RequestCursor), 5);
    // The text appears although the dialog was cancelled, so it does not prove that a request was
    // raised.
    QCOMPARE(msg(), QStringLiteral("Add Service on output channel ..."));
}

void TestServiceRouting::addShowsRoutedSettings() {
    // Normal mode: the node with the same key.
    fillTree(inTree(0), "Aster", {{"S0101", "[101] News"}});
    // The same key is already routed to channel 7, so the dialog must start from that. Accepting
    // without a change then stores 7 again.
    fillTree(outTree(0), "Out", {{"S0101", "[101] News - on Channel [7]"}});
    SelectInputService(*m_main, 0, "S0101");
    QString shown;
    whenShown([&] {
        shown = m_channel->lblChannel->text();
        m_channel->cmdChange->click();
    });
    AddService(*m_main, 0);
    QCOMPARE(shown, QStringLiteral("7"));
    QCOMPARE(int(Records().ServiceChannel[0]), 7);

    // Hotel mode: the node whose service part is the key, whatever its
    // position; a longer id that merely contains it does not count.
    Records().Device.HotelMode = true;
    fillTree(outTree(0), "Out",
             {{"S01012P0", "[1012] Other - on Channel [1]"}, {"S0101P4", "[101] News - on Channel [9]"}});
    // Selected again because the mode has changed and the earlier add has already used the
    // selection.
    SelectInputService(*m_main, 0, "S0101");
    QString name, position;
    whenShown([&] {
        name = m_hotel->lblName->text();
        position = m_hotel->lblPosition->text();
        m_hotel->cmdChange->click();
    });
    AddService(*m_main, 0);
    QCOMPARE(name, QStringLiteral("News"));
    QCOMPARE(position, QStringLiteral("N.D.")); // a new add has no position yet
    QCOMPARE(int(Records().ServicePosition[0]), 0);
}

// The rows spell out the rule. A service not listed in the CAM needs a request unless its mask is
// 255, and a listed one needs it when the mask differs: 5 against 5 raises nothing, 5 against 255
// does. An empty service with mask 0 matches an empty entry and raises nothing. Listed "1010" does
// not count for "101".
void TestServiceRouting::audioDecision_data() {
    QTest::addColumn<QString>("listedId");
    QTest::addColumn<int>("listedMask");
    QTest::addColumn<QString>("service");
    QTest::addColumn<int>("mask");
    QTest::addColumn<bool>("raised");
    QTest::newRow("unlisted, all audio") << "" << 0 << "101" << 255 << false;
    QTest::newRow("unlisted, restricted") << "" << 0 << "101" << 3 << true;
    QTest::newRow("listed, same mask") << "101" << 5 << "101" << 5 << false;
    QTest::newRow("listed, new mask") << "101" << 5 << "101" << 255 << true;
    QTest::newRow("no decryption offered") << "" << 0 << "" << 0 << false;
    QTest::newRow("id compared exactly") << "1010" << 3 << "101" << 3 << true;
}

void TestServiceRouting::audioDecision() {
    QFETCH(QString, listedId);
    QFETCH(int, listedMask);
    QFETCH(QString, service);
    QFETCH(int, mask);
    // Run for both CAM slots, with everything cleared in between.
    for (int c = 0; c < 2; ++c) {
        ClearAllRequests();
        Records().Device.Cams = {};
        // An unrelated service takes the first entry, so the search has to go on to the second
        // one, which holds the row's values.
        Records().Device.Cams[size_t(c)].AudioDecrypt[0] = {"999", 1};
        Records().Device.Cams[size_t(c)].AudioDecrypt[1] = {listedId, qint16(listedMask)};
        // The other slot's list never counts.
        Records().Device.Cams[size_t(1 - c)].AudioDecrypt[0] = {service, qint16(mask)};
        Records().CamAudioService = service;
        Records().CamAudioMask = qint16(mask);
        CheckServiceAudio(c);
        QTEST(Engine().RequestServiceAddAudio[size_t(c)], "raised");
        QVERIFY(!Engine().RequestServiceAddAudio[size_t(1 - c)]);
    }
    // Every entry taken: an empty service with mask 0 finds no free entry.
    for (CamAudioEntry &e : Records().Device.Cams[0].AudioDecrypt)
        e = {"7", 255};
    ClearAllRequests();
    Records().CamAudioService.clear();
    Records().CamAudioMask = 0;
    // With no empty entry left to match, the empty service counts as unlisted, and its mask 0 is
    // not 255. The request is therefore raised, unlike in the "no decryption offered" row.
    CheckServiceAudio(0);
    QVERIFY(Engine().RequestServiceAddAudio[0]);
}

void TestServiceRouting::doubleClickNeedsLeftButton() {
    fillTree(inTree(0), "Aster", {{"S0101", "[101] News"}});
    SelectInputService(*m_main, 0, "S0101");
    // The service is selected, so the mouse button alone decides that nothing is added.
    ArmInputDoubleClick(*m_main, 0, Qt::RightButton);
    whenShown([] {});
    AddServiceFromInputTree(*m_main, 0);
    // No dialog opened, so events are run until the waiting timer has fired; it would otherwise
    // still be pending when the next answer is set.
    QVX_TRY_VERIFY(!m_answerTimer.isActive());
    QVERIFY(!m_shown);
    QVERIFY(!Engine().RequestServiceAdd[0]);

    ArmInputDoubleClick(*m_main, 0, Qt::LeftButton);
    whenShown([this] { m_channel->cmdChange->click(); });
    AddServiceFromInputTree(*m_main, 0);
    QVERIFY(m_shown);
    QVERIFY(Engine().RequestServiceAdd[0]);
    QVERIFY(!m_main->Routing.InputDblClickArmed[0]); // consumed
}

// When both inputs share tree 0, the digit in the key names the channel that gets the request:
// "S1205" goes to channel 1 though the list shown is 0. Moving the cursor and asking for audio are
// expected in the "REMULTIPLEXER" row alone.
void TestServiceRouting::editByRightClick_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("hotel");
    QTest::addColumn<int>("tree");
    QTest::addColumn<QString>("nodeKey");
    QTest::addColumn<int>("service"); // ChannelSelectService expected
    QTest::addColumn<int>("target");  // channel whose SERVICEADD is raised
    QTest::addColumn<bool>("cursorAndAudio");
    QTest::newRow("remux B") << "REMULTIPLEXER" << false << 1 << "S1205" << 1 << 1 << true;
    QTest::newRow("shared, input A") << "MULTIPLEXER" << false << 0 << "S0101" << 0 << 0 << false;
    QTest::newRow("shared, input B") << "MULTIPLEXER" << false << 0 << "S1205" << 1 << 1 << false;
    QTest::newRow("hotel shared, input B") << "MULTIPLEXER" << true << 0 << "S1205P9" << 1 << 1 << false;
}

void TestServiceRouting::editByRightClick() {
    QFETCH(QString, mode);
    QFETCH(bool, hotel);
    QFETCH(int, tree);
    QFETCH(QString, nodeKey);
    QFETCH(int, service);
    QFETCH(int, target);
    QFETCH(bool, cursorAndAudio);
    Records().Device.DeviceMode = mode;
    Records().Device.HotelMode = hotel;
    // Without a CAM the dialog returns no audio choice, and the audio check at the end would have
    // nothing to go on.
    Records().Device.CamKind = "CAMTWIN";
    // The text says 205 in every row, also for the key "S0101". Since the id is later expected
    // from the key, a value taken from the text would be caught there.
    fillTree(outTree(tree), "Out", {{nodeKey, "[205] Sport - on Channel [4] - Decrypt"}},
             NodeKind::RoutedService);

    // Cancelled: nothing raised, no text.
    whenShown([&] { hotel ? m_hotel->cmdCancel->click() : m_channel->cmdCancel->click(); });
    SelectOrEditOutputService(*m_main, tree, Qt::RightButton, nodeKey);
    QVERIFY(m_shown);
    QVERIFY(!Engine().RequestServiceAdd[0] && !Engine().RequestServiceAdd[1]);

    ShowMsg("before");
    whenShown([&] {
        ServiceDialogBase *d = hotel ? static_cast<ServiceDialogBase *>(m_hotel.get()) : m_channel.get();
        QCOMPARE(int(d->ChannelSelectList), tree);
        // The list is the tree that was clicked and the service channel comes from the key; in the
        // shared rows for input B they are 0 and 1.
        QCOMPARE(int(d->ChannelSelectService), service);
        if (!hotel)
            m_channel->cmbChannel->setCurrentIndex(11);
        d->chkNormalDecrypt->setChecked(true); // restricted audio: mask 0
        d->cmdChange->click();
    });
    SelectOrEditOutputService(*m_main, tree, Qt::RightButton, nodeKey);
    QVERIFY(m_shown);
    const size_t t = size_t(target);
    QVERIFY(Engine().RequestServiceAdd[t] && Records().AddPending[t]);
    QVERIFY(!Engine().RequestServiceAdd[1 - t]);
    // Three characters after the input digit: "S1205P9" gives "205", without the position.
    QCOMPARE(Records().ServiceIdToAdd[t], nodeKey.mid(2, 3));
    if (!hotel)
        QCOMPARE(int(Records().ServiceChannel[t]), 11);
    QCOMPARE(int(Records().ServiceDecrypt[t]), 1);
    // Outside the "REMULTIPLEXER" mode the marker 5 from init() has to survive the edit.
    QCOMPARE(int(Engine().RequestCursor), cursorAndAudio ? 0 : 5);
    QCOMPARE(Engine().RequestServiceAddAudio[t], cursorAndAudio);
    QCOMPARE(msg(), QStringLiteral("Selected Service Output [205] Sport - on Channel [4] - Decrypt"));
}

void TestServiceRouting::removeRoutesByKey_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("tree");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("line"); // what SERVICEREMOVE will send for it
    QTest::newRow("remux B") << "REMULTIPLEXER" << 1 << "S1205" << 1 << "205";
    QTest::newRow("shared, input A") << "MULTIPLEXER" << 0 << "S0101" << 0 << "101";
    // Clicked in tree 0, but the service belongs to input B, so the removal must be raised for
    // channel 1.
    QTest::newRow("shared, input B") << "MULTIPLEXER" << 0 << "S1205" << 1 << "205";
}

void TestServiceRouting::removeRoutesByKey() {
    QFETCH(QString, mode);
    QFETCH(int, tree);
    QFETCH(QString, key);
    QFETCH(int, removed);
    QFETCH(QString, line);
    Records().Device.DeviceMode = mode;
    // The first pass uses the button's function and the second the double click's; both have to
    // raise the same request.
    for (int byDoubleClick = 0; byDoubleClick < 2; ++byDoubleClick) {
        ClearAllRequests();
        // Emptied so that the second pass cannot pass on a selection left by the first.
        Records().Device.Selection = {};
        fillTree(outTree(tree), "Out", {{key, "[x] Name"}}, NodeKind::RoutedService);
        // An input selection is laid down to tell the passes apart: the button keeps it, the
        // double click clears it.
        Records().Device.Selection[size_t(tree)].InputNode = {"", "S0101", NodeKind::Video, "[101] News"};
        // Removal works on the selected node, so the node is clicked first.
        SelectOrEditOutputService(*m_main, tree, Qt::LeftButton, key);
        if (byDoubleClick)
            RemoveServiceFromOutputTree(*m_main, tree);
        else
            RemoveService(*m_main, tree);
        QVERIFY(Engine().RequestServiceRemove[size_t(removed)]);
        QVERIFY(!Engine().RequestServiceRemove[size_t(1 - removed)]);
        // Read from the slot of the removed service. In the shared row for input B the click
        // filled slot 0, so the removal has to hand the key on to slot 1. Taking "S1" off "S1205"
        // then leaves "205".
        QString id = Records().Device.Selection[size_t(removed)].OutputNode.Key;
        id.remove("S" + QString::number(removed));
        QCOMPARE(id, line);
        QCOMPARE(msg(), QStringLiteral("Remove Service on output channel ..."));
        // The double click also forgets the input selection of its channel.
        QCOMPARE(Records().Device.Selection[size_t(tree)].InputNode.Key.isEmpty(), bool(byDoubleClick));
    }
    // A double click with nothing selected removes nothing.
    ClearAllRequests();
    // With the selection emptied, the service still in the tree must not be removed by the double
    // click.
    Records().Device.Selection = {};
    RemoveServiceFromOutputTree(*m_main, tree);
    QVERIFY(!Engine().RequestServiceRemove[0] && !Engine().RequestServiceRemove[1]);
}

void TestServiceRouting::removeAllAsks_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("resetA");
    QTest::addColumn<bool>("resetB");
    QTest::newRow("remux B yes") << "REMULTIPLEXER" << int(platform::MsgAnswer::Yes) << false << true;
    // One output serves both inputs in this mode, so a single Yes resets both channels.
    QTest::newRow("shared yes") << "MULTIPLEXER" << int(platform::MsgAnswer::Yes) << true << true;
    QTest::newRow("no") << "REMULTIPLEXER" << int(platform::MsgAnswer::No) << false << false;
}

void TestServiceRouting::removeAllAsks() {
    QFETCH(QString, mode);
    QFETCH(int, answer);
    QFETCH(bool, resetA);
    Records().Device.DeviceMode = mode;
    const int channel = 1;
    m_main->Link.cmdRemoveAllService[channel].SetEnabled(true);
    ShowMsg("before");
    // The recorder gives this answer to the message box, so no timer is needed here.
    m_rec->answers = {platform::MsgAnswer(answer)};
    RemoveAllServices(*m_main, channel);
    QCOMPARE(m_rec->messages.size(), 1);
    const platform::MessageRequest &q = m_rec->messages[0];
    QCOMPARE(q.text, Txt(106));
    QCOMPARE(q.title, Txt(99));
    QCOMPARE(q.icon, platform::MsgIcon::Question);
    QCOMPARE(q.buttons, platform::MsgButtons::YesNo);
    // The safe answer is preset, so pressing Enter by mistake does not clear the outputs.
    QCOMPARE(q.defaultAnswer, platform::MsgAnswer::No);
    QCOMPARE(Engine().RequestServiceReset[0], resetA);
    QTEST(Engine().RequestServiceReset[1], "resetB");
    const bool yes = answer == int(platform::MsgAnswer::Yes);
    // After a Yes the button goes off at once; after a No it stays usable and the message is
    // unchanged.
    QCOMPARE(m_main->Link.cmdRemoveAllService[channel].Enabled(), !yes);
    QCOMPARE(msg(), yes ? QStringLiteral("Clear all output Services ...") : QStringLiteral("before"));
}

void TestServiceRouting::filtersAskAgainOnlyWithUsableLink() {
    // Link state and polling hold are changed together, so this test shows that both in order let
    // the request through, not which of them blocks it.
    Records().Comm.StatusIcon = LinkStatus::Error;
    Engine().StatusPollingHeld = true;
    // The signal is emitted directly because QComboBox sends activated() for a user's choice, not
    // for setCurrentIndex().
    emit m_main->Inputs[1]->cmbServiceType->activated(2);
    QVERIFY(!Engine().RequestGetListTuner[1] && !Engine().InputTreeStale[1]);
    Records().Comm.StatusIcon = LinkStatus::Answered;
    Engine().StatusPollingHeld = false;
    emit m_main->Inputs[1]->cmbServiceCA->activated(1);
    // Both flags belong to the panel that was used: the list is requested again and the tree on
    // screen is marked as outdated. Channel 0 is left alone.
    QVERIFY(Engine().RequestGetListTuner[1] && Engine().InputTreeStale[1]);
    QVERIFY(!Engine().RequestGetListTuner[0]);
}

void TestServiceRouting::rootStaysExpanded() {
    fillTree(outTree(0), "Out", {{"S0101", "[101] News"}});
    ServiceTreeView *view = m_main->Outputs[0]->TreeViewOutput;
    const QModelIndex root = view->indexForKey("Root");
    QVERIFY(root.isValid() && view->isExpanded(root));
    // Collapsing is done through the view itself, as a user's click on the branch would; the root
    // has to be open again straight away.
    view->collapse(root);
    QVERIFY(view->isExpanded(root));
}

void TestServiceRouting::lcnTableLauncher() {
    Records().Device.HotelMode = true;
    Records().Device.DeviceMode = "REMULTIPLEXER";
    // The second input tab is in front, which makes 1 the expected list in this mode.
    m_main->TableInput->setCurrentIndex(1);
    m_main->Link.menuLcnTable.SetVisible(true);
    // trigger() does nothing on a disabled action, so the menu item has to be enabled for the test
    // to reach the dialog.
    m_main->Link.menuLcnTable.SetEnabled(true);
    // Cancel: nothing raised, a pending request stays as it was.
    Engine().RequestServiceAddLcnTable[1] = false;
    whenShown([this] { m_lcn->cmdCancel->click(); });
    m_main->menuLcnTable->trigger();
    QVERIFY(m_shown);
    QCOMPARE(int(m_lcn->ChannelSelectList), 1);
    QVERIFY(!Engine().RequestServiceAddLcnTable[0] && !Engine().RequestServiceAddLcnTable[1]);

    whenShown([this] {
        // The third box is set to index 30, which must arrive unchanged in LcnTable[2].
        m_lcn->cmbLcnService[2]->setCurrentIndex(30);
        m_lcn->cmdApply->click();
    });
    m_main->menuLcnTable->trigger();
    QVERIFY(Engine().RequestServiceAddLcnTable[1] && !Engine().RequestServiceAddLcnTable[0]);
    QCOMPARE(int(Records().LcnTable[2]), 30);

    // Outside the REMULTIPLEXER mode always list 0.
    ClearAllRequests();
    // The second input tab is still in front, so list 0 can come from the mode alone.
    Records().Device.DeviceMode = "MULTIPLEXER";
    whenShown([this] { m_lcn->cmdApply->click(); });
    m_main->menuLcnTable->trigger();
    QCOMPARE(int(m_lcn->ChannelSelectList), 0);
    QVERIFY(Engine().RequestServiceAddLcnTable[0] && !Engine().RequestServiceAddLcnTable[1]);
}

void TestServiceRouting::freeChannelLauncher() {
    Records().Device.DeviceMode = "REMULTIPLEXER";
    // Two different values, so that taking the entry of the wrong output would show.
    Records().Device.FreeChannels = {3, 6};
    m_main->TableOutput->setTabVisible(1, true);
    // The output tab in front decides which entry is edited: tab 1 shows FreeChannels[1], which is
    // 6.
    m_main->TableOutput->setCurrentIndex(1);
    m_main->Link.menuFreeChannel.SetVisible(true);
    m_main->Link.menuFreeChannel.SetEnabled(true);
    whenShown([this] {
        QCOMPARE(m_free->cmbFreeChannel->currentText(), QStringLiteral("6"));
        // Changed and then left with Exit, so the stored 6 must remain and no request may be
        // raised.
        m_free->cmbFreeChannel->setCurrentIndex(9);
        m_free->cmdExit->click();
    });
    m_main->menuFreeChannel->trigger();
    QVERIFY(m_shown);
    QVERIFY(!Engine().RequestSetFreeChannel);
    QCOMPARE(int(Records().Device.FreeChannels[1]), 6);

    whenShown([this] {
        m_free->cmbFreeChannel->setCurrentIndex(9);
        m_free->cmdApply->click();
    });
    m_main->menuFreeChannel->trigger();
    QVERIFY(Engine().RequestSetFreeChannel);
    // The box counts from channel 1, so index 9 is stored as 10. The entry of the other output
    // keeps its 3.
    QCOMPARE(int(Records().Device.FreeChannels[1]), 10);
    QCOMPARE(int(Records().Device.FreeChannels[0]), 3);
}

QTEST_MAIN(TestServiceRouting)
#include "tst_servicerouting.moc"
