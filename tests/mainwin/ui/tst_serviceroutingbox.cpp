// Service routing against the stand-in box on a pseudo-terminal: a service
// added through the window's handlers and the service dialog reaches the
// box and shows up in the output tree with its LCN; Remove All empties it.
#include "EventWait.h"
#include "FreshLinkHost.h"
#include "SerialLinkHome.h"
#include "StandinProcess.h"
#include "TestSupport.h"
#include "app/Globals.h"
#include "app/Installation.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/ProtocolEngine.h"
#include "link/transport/SerialLink.h"
#include "mainwin/ui/MainPanels.h"
#include "mainwin/ui/MainWindow.h"
#include "mainwin/ui/ServiceRouting.h"
#include "settings/ui/ServiceDialog.h"

#include <QDir>
#include <QTest>
#include <QTimer>

using namespace qvx;

// Drives one real main window against a box process, with the link, home folder, box, window and
// dialog rebuilt in init() for each test function. The test acts through the window's handlers and
// then checks two ends: the commands the box received and the output tree. Replies arrive while
// events are processed, so those checks poll for up to 10 seconds instead of comparing at once.
class TestServiceRoutingBox : public QObject {
    Q_OBJECT
    std::unique_ptr<qvx::test::FreshLinkHost> m_link;
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void addedServiceAppearsInOutputTree();

private:
    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<test::MessageRecorder> m_rec;
    std::unique_ptr<test::StandinProcess> m_box;
    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<ServiceDialog> m_channel;
};

void TestServiceRoutingBox::initTestCase() {
    // A skip here, in initTestCase(), skips every test function, so a build without the box does
    // not count as a failure.
    if (test::StandinProcess::executable().isEmpty())
        QSKIP("qvx-standin-box is not built");
}

void TestServiceRoutingBox::init() {
    test::Renew(m_link);
    // make_unique would build the new home before the assignment destroyed the old one; resetting
    // first keeps two from existing at once.
    m_home.reset();
    m_home = std::make_unique<test::TempHome>();
    m_rec.reset();
    m_rec = std::make_unique<test::MessageRecorder>();
    test::PrepareWindowHome(*m_home, 1000);
    m_box = std::make_unique<test::StandinProcess>();
    QVERIFY(m_box->start(ComPortsIniPath(), 2, {"--mode", "REMULTIPLEXER"}));
    m_main = std::make_unique<MainWindow>();
    m_channel = std::make_unique<ServiceDialog>();
    // The window gets only a raw pointer and m_channel keeps ownership, which is why cleanup()
    // destroys the window before the dialog.
    m_main->Routing.channel = m_channel.get();
}

void TestServiceRoutingBox::cleanup() {
    m_main.reset();
    m_channel.reset();
    m_box.reset();
    m_link.reset();
}

void TestServiceRoutingBox::addedServiceAppearsInOutputTree() {
    m_main->show();
    m_main->TimerSerial.start(Records().Comm.TimerInterval);
    // The same port number that init() passed to the box's start().
    m_main->ChooseComPort(2);
    ServiceTree &input = m_main->Link.TreeViewInput[0];
    ServiceTree &output = m_main->Link.TreeViewOutput[0];
    // Tree items count from 1. An empty string means no service is listed yet, which the wait
    // below relies on.
    auto firstService = [&input] {
        for (int k = 1; k <= input.Count(); ++k)
            if (input.Item(k).Key.startsWith("S0"))
                return input.Item(k).Key;
        return QString();
    };
    QVX_TRY_VERIFY_WITH_TIMEOUT(!firstService().isEmpty(), 10000);
    const QString key = firstService();
    // Without this check, a key already present would let the later wait pass without any add.
    QVERIFY(!output.Contains(key));

    // Click the service, press Add Service and choose LCN 42 in the dialog.
    SelectInputService(*m_main, 0, key);
    QVERIFY(m_main->Inputs[0]->cmdAddService->isEnabled());
    // Queued before the click because a zero timer fires only once an event loop runs, by which
    // time the click has opened the dialog.
    QTimer::singleShot(0, m_channel.get(), [this] {
        m_channel->cmbChannel->setCurrentIndex(42);
        m_channel->cmdChange->click();
    });
    m_main->Inputs[0]->cmdAddService->click();
    // mid(2) drops the "S0" prefix, so key S01001 gives service id 1001.
    QCOMPARE(Records().ServiceIdToAdd[0], key.mid(2));
    QVX_TRY_VERIFY_WITH_TIMEOUT(m_box->received().contains("SERVICEADD " + key.mid(2) + ", 42"), 10000);
    QVX_TRY_VERIFY_WITH_TIMEOUT(output.Contains(key), 10000);
    QVERIFY(output.Item(key).Text.contains("on Channel [42]"));

    // Remove All, confirmed, empties the output list on the box.
    m_rec->answers = {platform::MsgAnswer::Yes};
    RemoveAllServices(*m_main, 0);
    QVX_TRY_VERIFY_WITH_TIMEOUT(m_box->received().contains("SERVICERESET"), 10000);
    // The placeholder must be there too, since a missing key alone would also match a tree that is
    // merely cleared.
    QVX_TRY_VERIFY_WITH_TIMEOUT(!output.Contains(key) && output.Contains("NOSERVICE"), 10000);
}

QTEST_MAIN(TestServiceRoutingBox)
#include "tst_serviceroutingbox.moc"
