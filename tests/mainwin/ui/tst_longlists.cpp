// The main window against a stand-in box with a few hundred services on its
// input and two hundred routed to its output: the trees, and the views that
// show them, hold every service in the box's order after the first lists,
// after an in-place update of the input list, after a rebuild of the output
// list, after a filter change and after a language change.
#include "EventWait.h"
#include "FreshLinkHost.h"
#include "SerialLinkHome.h"
#include "StandinProcess.h"
#include "TestSupport.h"
#include "app/Globals.h"
#include "app/Installation.h"
#include "app/TextTable.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/ProtocolEngine.h"
#include "link/transport/SerialLink.h"
#include "mainwin/ui/IconIndex.h"
#include "mainwin/ui/MainPanels.h"
#include "mainwin/ui/MainWindow.h"
#include "mainwin/ui/ServiceTreeView.h"

#include <QComboBox>
#include <QDir>
#include <QTest>

using namespace qvx;

namespace {

constexpr int kCom = 3;
constexpr int kServices = 300;
constexpr int kRouted = 200;
constexpr int kWaitMs = 15000;

// The stand-in's line-up of input A (see tools/standin-box/README.md).
struct BoxService {
    QString id, letter, name;
};

BoxService boxService(int k) { // k = 1 .. kServices
    static const char *const builtIn[] = {"Alpha One",  "Alpha Two",   "Alpha Cinema",  "Radio Alpha",
                                          "Radio Gold", "Alpha Guide", "Alpha Sport HD"};
    static const char *const letters[] = {"T", "T", "t", "R", "r", "D", "t"};
    return {QString::number(1200 + k), QString::fromLatin1(letters[(k - 1) % 7]),
            k <= 7 ? QString::fromLatin1(builtIn[k - 1]) : QStringLiteral("Alpha %1").arg(k)};
}

int classPicture(const QString &letter) {
    if (letter == "T")
        return 12;
    if (letter == "R")
        return 13;
    if (letter == "t")
        return 15;
    if (letter == "r")
        return 16;
    return 14;
}

struct Node {
    QString key, text;
    int picture;
    bool operator==(const Node &o) const { return key == o.key && text == o.text && picture == o.picture; }
};

QString describe(const QList<Node> &nodes, qsizetype at) {
    return at < nodes.size() ? nodes[at].key + " " + nodes[at].text + " " + QString::number(nodes[at].picture)
                             : QStringLiteral("(none)");
}

// The input tree's services as the box lists them: those the filter lets
// through, picture 9 for the first `routed`.
QList<Node> expectedInput(const std::function<bool(const QString &letter)> &passes, int routed) {
    QList<Node> nodes;
    for (int k = 1; k <= kServices; ++k) {
        const BoxService s = boxService(k);
        if (passes(s.letter))
            nodes.append({"S0" + s.id, "[" + s.id + "] " + s.name, k <= routed ? 9 : classPicture(s.letter)});
    }
    return nodes;
}

QList<Node> expectedOutput(int routed) {
    QList<Node> nodes;
    for (int k = 1; k <= routed; ++k) {
        const BoxService s = boxService(k);
        nodes.append({"S0" + s.id, QStringLiteral("[%1] %2 - %3 [%4]").arg(s.id, s.name, Txt(179)).arg(k),
                      classPicture(s.letter)});
    }
    return nodes;
}

// The children of "Root" in a tree (each with the picture the view draws for
// its kind), and the rows under the root in its view.
QList<Node> treeServices(const ServiceTree &tree) {
    QList<Node> nodes;
    for (int i = 2; i <= tree.Count(); ++i)
        nodes.append({tree.Item(i).Key, tree.Item(i).Text, NodeKindPicture(tree.Item(i).Image)});
    return nodes;
}

QStringList viewTexts(ServiceTreeView *view) {
    QStringList texts;
    const QAbstractItemModel *m = view->model();
    const QModelIndex root = m->index(0, 0);
    for (int r = 0; r < m->rowCount(root); ++r)
        texts << m->index(r, 0, root).data().toString();
    return texts;
}

QStringList textsOf(const QList<Node> &nodes) {
    QStringList texts;
    for (const Node &n : nodes)
        texts << n.text;
    return texts;
}

bool allFree(const QString &letter) {
    return letter != "t" && letter != "r";
}

} // namespace

class TestLongLists : public QObject {
    Q_OBJECT
    std::unique_ptr<qvx::test::FreshLinkHost> m_link;
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyServiceInOrder();

private:
    // Both trees and their views hold exactly these services, in order.
    void checkTrees(const QList<Node> &input, const QList<Node> &output);
    // Raises the list requests and waits until both lists were read again.
    void readListsAgain(bool stale);
    bool engineQuiet() const;

    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<test::MessageRecorder> m_rec;
    std::unique_ptr<test::StandinProcess> m_box;
    std::unique_ptr<MainWindow> m_main;
};

void TestLongLists::initTestCase() {
    if (test::StandinProcess::executable().isEmpty())
        QSKIP("qvx-standin-box is not built");
}

void TestLongLists::init() {
    test::Renew(m_link);
    m_home = std::make_unique<test::TempHome>();
    m_rec = std::make_unique<test::MessageRecorder>();
    test::PrepareWindowHome(*m_home, 2000);
    m_box = std::make_unique<test::StandinProcess>();
    QVERIFY(m_box->start(ComPortsIniPath(), kCom,
                         {"--services", QString::number(kServices), "--routed", QString::number(kRouted)}));
    m_main = std::make_unique<MainWindow>();
}

void TestLongLists::cleanup() {
    m_main.reset();
    m_box.reset();
    m_link.reset();
}

bool TestLongLists::engineQuiet() const {
    if (Records().Comm.CommandState != state::Idle && Records().Comm.CommandState != state::Status)
        return false;
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (slot != kStatusSlot && SlotRaised(slot))
            return false;
    return true;
}

void TestLongLists::checkTrees(const QList<Node> &input, const QList<Node> &output) {
    const QList<Node> in = treeServices(m_main->Link.TreeViewInput[0]);
    const QList<Node> out = treeServices(m_main->Link.TreeViewOutput[0]);
    for (qsizetype k = 0; k < std::max(in.size(), input.size()); ++k)
        QVERIFY2(
            k < in.size() && k < input.size() && in[k] == input[k],
            qPrintable(
                QStringLiteral("input %1: %2, expected %3").arg(k).arg(describe(in, k), describe(input, k))));
    for (qsizetype k = 0; k < std::max(out.size(), output.size()); ++k)
        QVERIFY2(k < out.size() && k < output.size() && out[k] == output[k],
                 qPrintable(QStringLiteral("output %1: %2, expected %3")
                                .arg(k)
                                .arg(describe(out, k), describe(output, k))));
    QCOMPARE(viewTexts(m_main->Inputs[0]->TreeViewInput), textsOf(input));
    QCOMPARE(viewTexts(m_main->Outputs[0]->TreeViewOutput), textsOf(output));
}

void TestLongLists::readListsAgain(bool stale) {
    QVX_TRY_VERIFY_WITH_TIMEOUT(engineQuiet(), kWaitMs);
    const int tunerLists = m_box->receivedCount("GETLISTTUNER");
    const int channelLists = m_box->receivedCount("GETLISTCHANNEL");
    Engine().InputTreeStale[0] = stale;
    Engine().RequestGetListChannel[0] = true;
    Engine().RequestGetListTuner[0] = true;
    QVX_TRY_VERIFY_WITH_TIMEOUT(m_box->receivedCount("GETLISTTUNER") > tunerLists &&
                                    m_box->receivedCount("GETLISTCHANNEL") > channelLists && engineQuiet(),
                                kWaitMs);
}

void TestLongLists::everyServiceInOrder() {
    m_main->show();
    m_main->TimerSerial.start(Records().Comm.TimerInterval);
    m_main->ChooseComPort(kCom);
    const ServiceTree &input = m_main->Link.TreeViewInput[0];
    const ServiceTree &output = m_main->Link.TreeViewOutput[0];

    // The lists read after the box came up.
    QVX_TRY_COMPARE_WITH_TIMEOUT(output.Count(), kRouted + 1, kWaitMs);
    QVX_TRY_COMPARE_WITH_TIMEOUT(input.Count(), kServices + 1, kWaitMs);
    QVX_TRY_VERIFY_WITH_TIMEOUT(engineQuiet() && NodeKindPicture(input.Item(2).Image) == 9, kWaitMs);
    const auto all = [](const QString &) { return true; };
    checkTrees(expectedInput(all, kRouted), expectedOutput(kRouted));

    // Half the routes go at the box: the output tree is rebuilt with the
    // rest, the input tree is updated in place and its services that are no
    // longer routed get their own pictures back.
    QVERIFY(m_box->control("set routed 100"));
    readListsAgain(false);
    checkTrees(expectedInput(all, 100), expectedOutput(100));

    // The user picks the last service; the view shows that pick.
    ServiceTreeView *inputView = m_main->Inputs[0]->TreeViewInput;
    const QModelIndex last = inputView->indexForKey(QStringLiteral("S01500"));
    QTest::mouseClick(inputView->viewport(), Qt::LeftButton, {}, inputView->visualRect(last).center());
    QCOMPARE(Records().Device.Selection[0].InputNode.Key, QStringLiteral("S01500"));
    QVERIFY(inputView->selectionModel()->isSelected(last));

    // The free-to-air filter: the input tree starts again with those only,
    // and neither the old pick nor the root the list reader selects shows.
    QComboBox *ca = m_main->Inputs[0]->cmbServiceCA;
    ca->setCurrentIndex(1);
    const int tunerLists = m_box->receivedCount("GETLISTTUNER");
    emit ca->activated(1);
    QVX_TRY_VERIFY_WITH_TIMEOUT(m_box->receivedCount("GETLISTTUNER") > tunerLists && engineQuiet() &&
                                    !Engine().InputTreeStale[0],
                                kWaitMs);
    checkTrees(expectedInput(allFree, 100), expectedOutput(100));
    QVERIFY(!inputView->selectionModel()->hasSelection());
    QVERIFY(Records().Device.Selection[0].InputNode.Key.isEmpty());

    // Italian: the filters go back to "All", both lists are read again and
    // the output texts are in Italian.
    App().LanguageCode = "ita";
    m_main->RefreshLanguage();
    QVERIFY(Txt(179) != QStringLiteral("on Channel"));
    QVX_TRY_VERIFY_WITH_TIMEOUT(output.Count() > 1 && output.Item(2).Text.contains(Txt(179)) &&
                                    input.Count() == kServices + 1 && engineQuiet(),
                                kWaitMs);
    checkTrees(expectedInput(all, 100), expectedOutput(100));
}

QTEST_MAIN(TestLongLists)
#include "tst_longlists.moc"
