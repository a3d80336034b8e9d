// The service dialogs (LCN and hotel variants), the hotel LCN table and the
// free-channel dialog: what they show from the records and the node, and
// what they return on Change/Apply, Cancel/Exit and Reset.
#include "FreshLinkHost.h"
#include "TestSupport.h"
#include "app/Globals.h"
#include "app/TextTable.h"
#include "link/commands/ServiceNodeText.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ProtocolEngine.h"
#include "settings/ui/FreeChannelDialog.h"
#include "settings/ui/LcnTableDialog.h"
#include "settings/ui/ServiceDialog.h"
#include "settings/ui/ServiceDialogLayout.h"

#include <QSignalSpy>
#include <QTest>

using namespace qvx;
using namespace qvx::servicelayout;

// Drives the dialogs as their callers do: fill the shared Records() and Host() state, build a
// dialog, point it at a list and input, call Activate, change widgets, then call a closing method
// and read the public result fields. Activate loads the widgets from the shared state, so a change
// to that state needs another Activate before it shows. Expected values come mostly from the data
// tables, and the slots check widgets and results against them. The shared state outlives each
// test, so init rebuilds it every time.
class TestServiceDialogs : public QObject {
    Q_OBJECT
    std::unique_ptr<qvx::test::FreshLinkHost> m_link;
private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // records, routed services or message answers left by an earlier one.
    void init();
    // Qt Test pairs a slot ending in _data with the slot of the same name without it and runs that
    // slot once per row, so both names must change together.
    void channelReadsNode_data();
    void channelReadsNode();
    void enterInTheLcnListPressesNothing();
    void channelCancelClearsResults();
    void decryptionOfferedAndLayout_data();
    void decryptionOfferedAndLayout();
    void audioChoice();
    void parentalButtons();
    void hotelPositionList_data();
    void hotelPositionList();
    void hotelRoutedPosition_data();
    void hotelRoutedPosition();
    void hotelWithoutPositionsCannotChange();
    void lcnTableRows_data();
    void lcnTableRows();
    void lcnTableApplyResetCancel();
    void freeChannel_data();
    void freeChannel();
    void freeChannelExitAndReset();

private:
    // Puts a node into the given list's selection and, for a routed service, also appends the
    // matching record to Host().RoutedOutput. The key is "S", one digit for the input, then the
    // service id: "S1205" is service 205 on input 1. A text without " - " and without a position
    // counts as not routed and gets no record. Records are appended, so a second call for the same
    // list adds to the first.
    void setNode(int list, const QString &key, const QString &text, NodeKind image = NodeKind::Video,
                 const QString &position = QString()) {
        SelectedNode &n = Records().Device.Selection[size_t(list)].OutputNode;
        n.Key = key;
        n.Text = text;
        n.Image = image;
        n.PositionKey = position;
        // A routed service (a text with settings, or a hotel position) has
        // the record the output list parser keeps; the dialogs read that.
        if (!text.contains(QLatin1String(" - ")) && position.isEmpty())
            return;
        // The mode is read here, so a test that needs another DeviceMode must set it before
        // calling setNode; otherwise the text is parsed, and the record filed, for the wrong mode.
        const bool remux = Records().Device.DeviceMode == QLatin1String("REMULTIPLEXER");
        const ServiceNodeFields f = ParseServiceNodeText(text, DialogNodeReading(remux));
        RoutedService r;
        // A hotel position becomes part of the record's key: "S07" with "P3" gives "S07P3". The
        // same service can therefore be routed at several positions under distinct keys.
        r.Key = key + position;
        r.ServiceId = key.mid(2);
        r.Input = key.mid(1, 1).toInt();
        r.Lcn = f.Lcn;
        r.Decrypt = f.Decrypt;
        r.Age = f.Age;
        // The record's name has a leading space that the parsed name lacks; channelReadsNode still
        // expects the label to read "News" without it.
        r.Name = QLatin1Char(' ') + f.Name;
        // A remultiplexer keeps one routed list per output list. In the other mode everything goes
        // into slot 0, whichever list the node was selected in.
        Host().RoutedOutput[size_t(remux ? list : 0)].Append(r);
    }
    // Records the message boxes raised and gives the replies queued in its answers. Declared after
    // m_link, so it is destroyed before it.
    std::unique_ptr<test::MessageRecorder> m_rec;
};

void TestServiceDialogs::init() {
    for (RoutedServiceList &r : Host().RoutedOutput)
        r.Clear();
    // Destroys the old recorder before the next is built. With the assignment alone, the new one
    // would be constructed while the old still existed, and the old one's destructor would run
    // last.
    m_rec.reset();
    m_rec = std::make_unique<test::MessageRecorder>();
    test::Renew(m_link);
    // Replaces the whole device state, so the firmware and mode defaults below must come after it
    // or they would be wiped.
    Records().Device = DeviceState{};
    App().LanguageCode = "eng";
    App().DecimalSeparator = ".";
    Records().Device.FirmwareVersion = "7.1";
    Records().Device.DeviceMode = "REMULTIPLEXER";
    Records().LcnTable = {};
}

// The age list starts at 4, so age 12 is index 12 - 4 = 8. Change returns the index plus one, here
// 9, because 0 is kept for no parental control. The unrouted row therefore shows index 14 in a
// disabled box yet returns 0.
void TestServiceDialogs::channelReadsNode_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shownLcn");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("decrypt");
    QTest::addColumn<int>("parental"); // returned by Change
    QTest::addColumn<int>("ageIndex");
    QTest::addColumn<bool>("ageEnabled");
    QTest::newRow("not routed yet") << "[101] News"
                                    << "News"
                                    << "N.D." << 0 << 0 << 0 << 14 << false;
    QTest::newRow("routed with all settings") << "[101] News - on Channel [7] - Decrypt - Parental [12]"
                                              << "News"
                                              << "7" << 7 << 1 << 9 << 8 << true;
}

void TestServiceDialogs::channelReadsNode() {
    QFETCH(QString, text);
    Records().Device.ParentalControl = true;
    Records().Device.CamKind = "CAMTWIN";
    setNode(0, "S0101", text);
    ServiceDialog d;
    // The dialog shows the picture it is handed for the node's kind.
    NodeKind pictured = NodeKind::None;
    // Stands in for the real picture source and notes which kind was asked for. The pixmap is
    // sized in device pixels and then given the ratio, so it stays 16 by 16 in logical units on a
    // scaled screen.
    d.NodePicture = [&pictured](NodeKind kind, qreal ratio) {
        pictured = kind;
        QPixmap p(QSize(16, 16) * ratio);
        p.setDevicePixelRatio(ratio);
        p.fill(Qt::blue);
        return p;
    };
    d.ChannelSelectList = 0;
    d.ChannelSelectService = 0;
    d.Activate();
    QCOMPARE(d.Service, QStringLiteral("101"));
    QCOMPARE(d.lblService->text(), QStringLiteral("101"));
    QTEST(d.lblName->text(), "name");
    QTEST(d.lblChannel->text(), "shownLcn");
    // The casts to int match the column type: QTEST fetches the column as the type of its first
    // argument, and a different integer type would fail.
    QTEST(int(d.cmbChannel->currentIndex()), "channel");
    QTEST(int(d.cmbParental->currentIndex()), "ageIndex");
    QTEST(d.cmbParental->isEnabled(), "ageEnabled");
    QVERIFY(!d.picType->pixmap().isNull());
    QCOMPARE(pictured, NodeKind::Video);
    d.Change();
    QVERIFY(!d.PressCancel);
    QTEST(int(d.Channel), "channel");
    QTEST(int(d.Decrypt), "decrypt");
    QTEST(int(d.Parental), "parental");
    QCOMPARE(d.windowTitle(), Txt(94));
}

// Uses list 1 and input 1, so a dialog that always read list 0 would fail. Activate alone already
// fills Channel with 12, which is why Cancel has to clear the results rather than just leave them;
// Service is kept.
void TestServiceDialogs::channelCancelClearsResults() {
    Records().Device.ParentalControl = true;
    setNode(1, "S1205", "[205] Sport - on Channel [12] - Decrypt - Parental [18]");
    ServiceDialog d;
    d.ChannelSelectList = 1;
    d.ChannelSelectService = 1;
    d.Activate();
    QCOMPARE(d.Service, QStringLiteral("205"));
    QCOMPARE(int(d.Channel), 12);
    d.Cancel();
    QVERIFY(d.PressCancel);
    QCOMPARE(int(d.Channel), 0);
    QCOMPARE(int(d.Decrypt), 0);
    QCOMPARE(int(d.Parental), 0);
    QCOMPARE(d.Service, QStringLiteral("205"));
}

// Height is a base of 4320 plus 2415 when decryption is offered and 1890 when parental control is:
// 4320 + 2415 + 1890 = 8625 for the first row. A "CAM" device offers decryption on input 0 but not
// on input 1, while "CAMTWIN" offers it on input 1 too.
void TestServiceDialogs::decryptionOfferedAndLayout_data() {
    QTest::addColumn<QString>("cam");
    QTest::addColumn<int>("service");
    QTest::addColumn<bool>("parental");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<int>("height");
    QTest::newRow("twin cam, parental") << "CAMTWIN" << 1 << true << true << 8625;
    QTest::newRow("cam input A") << "CAM" << 0 << false << true << 6735;
    QTest::newRow("cam input B") << "CAM" << 1 << true << false << 6210;
    QTest::newRow("free") << "FREE" << 0 << false << false << 4320;
    QTest::newRow("no kind yet") << "" << 0 << false << false << 4320;
}

void TestServiceDialogs::decryptionOfferedAndLayout() {
    QFETCH(QString, cam);
    QFETCH(int, service);
    QFETCH(bool, parental);
    QFETCH(bool, offered);
    Records().Device.CamKind = cam;
    Records().Device.ParentalControl = parental;
    setNode(0, "S" + QString::number(service) + "101",
            "[101] News - on Channel [3] - Decrypt - Parental [10]");
    ServiceDialog d;
    d.ChannelSelectList = 0;
    d.ChannelSelectService = qint16(service);
    d.Activate();
    QCOMPARE(d.DecryptOffered(), offered);
    // The dialog is not shown here, so isVisible would be false for every child. isHidden tells
    // whether the frame itself was hidden explicitly.
    QCOMPARE(!d.frameDecrypt->isHidden(), offered);
    QCOMPARE(!d.frameParental->isHidden(), parental);
    QTEST(d.FormHeightTwips(), "height");
    d.Change();
    // Without decryption no audio choice goes back, but the decrypt mark and
    // the age read from the text do.
    QCOMPARE(d.Service, offered ? QStringLiteral("101") : QString());
    QCOMPARE(int(d.Mask), offered ? 255 : 0);
    QCOMPARE(int(d.Decrypt), 1);
    // Age 10 goes back as 10 - 4 + 1 = 7, even in the rows where the parental frame is hidden.
    QCOMPARE(int(d.Parental), 7);
}

// Walks through the values of Mask, in which bit n stands for audio n: 5 is binary 101, so boxes 0
// and 2 are ticked. 255 means all audio, 1 means audio 0 only, and 0 means none.
void TestServiceDialogs::audioChoice() {
    Records().Device.CamKind = "CAMTWIN";
    ServiceDialog d;
    d.ChannelSelectList = 0;
    d.ChannelSelectService = 1;
    // A listed service opens with its mask.
    Records().Device.Cams[1].AudioDecrypt[2] = {"205", 5};
    // The mask entry sits in slot 2 of Cams[1], so the dialog must pick the table by input and
    // find the entry by service id instead of taking the first slot.
    setNode(0, "S1205", "[205] Sport - Decrypt");
    d.Activate();
    QVERIFY(d.chkNormalDecrypt->isChecked());
    QVERIFY(d.chkAudioDecrypt[0]->isChecked() && d.chkAudioDecrypt[2]->isChecked());
    QVERIFY(!d.chkAudioDecrypt[1]->isChecked());
    for (QCheckBox *b : d.chkAudioDecrypt)
        QVERIFY(b->isEnabled());
    QCOMPARE(toggleColor(d.cmdDecryptEnable), Green);
    QCOMPARE(toggleColor(d.cmdDecryptDisable), ButtonFace);
    d.Change();
    QCOMPARE(int(d.Mask), 5);

    // An unlisted decrypted service: all audio; Disable then Enable gives
    // audio 0 only.
    Records().Device.Cams[1].AudioDecrypt[2] = {};
    // The audio table was just emptied, and the open dialog still holds the old mask; only a new
    // Activate drops it and falls back to 255.
    d.Activate();
    QVERIFY(!d.chkNormalDecrypt->isChecked());
    QCOMPARE(int(d.Mask), 255);
    d.DecryptDisable();
    // The button for the current state carries the colour, red for disabled and green for enabled,
    // and the other goes back to ButtonFace.
    QCOMPARE(toggleColor(d.cmdDecryptDisable), Red);
    QVERIFY(!d.chkNormalDecrypt->isEnabled());
    d.DecryptEnable();
    QVERIFY(d.chkNormalDecrypt->isChecked());
    QVERIFY(d.chkAudioDecrypt[0]->isChecked());
    d.Change();
    QCOMPARE(int(d.Mask), 1);
    QCOMPARE(int(d.Decrypt), 1);

    // Single Audio Select with nothing ticked decrypts no audio stream.
    d.Activate();
    d.DecryptEnable();
    d.chkAudioDecrypt[0]->setChecked(false);
    d.Change();
    // Mask 0 must stay distinct from 255: no ticked box is a real choice, not a missing one.
    QCOMPARE(int(d.Mask), 0);

    // Unticking Single Audio Select disables the boxes and means all audio.
    d.Activate();
    d.DecryptEnable();
    d.chkNormalDecrypt->setChecked(false);
    QVERIFY(!d.chkAudioDecrypt[0]->isEnabled());
    d.Change();
    QCOMPARE(int(d.Mask), 255);
}

void TestServiceDialogs::parentalButtons() {
    Records().Device.ParentalControl = true;
    setNode(0, "S0101", "[101] News");
    ServiceDialog d;
    d.Activate();
    // Both parental buttons use yellow for the active state, unlike the green and red decryption
    // pair. A node without an age starts as disabled.
    QCOMPARE(toggleColor(d.cmdParentalDisable), Yellow);
    QCOMPARE(toggleColor(d.cmdParentalEnable), ButtonFace);
    d.ParentalEnable();
    QVERIFY(d.cmbParental->isEnabled());
    QCOMPARE(toggleColor(d.cmdParentalEnable), Yellow);
    d.cmbParental->setCurrentIndex(0); // age 4
    QCOMPARE(d.cmbParental->currentText(), QStringLiteral("4 ") + Txt(364));
    d.Change();
    // The first entry has index 0 but returns 1; returning the plain index would make age 4 look
    // the same as disabled.
    QCOMPARE(int(d.Parental), 1);
    d.Activate();
    d.ParentalDisable();
    d.Change();
    QCOMPARE(int(d.Parental), 0);
}

// Below 7.2 the free counts are ignored and 16 positions exist, halved when two inputs share the
// list: 1 to 8 for input A and 9 to 16 for input B. From 7.2 the counts decide: a remultiplexer
// takes the one for its list, while a shared list takes free0 for each input. With free0 = 4, A
// gets 1 to 4 and B gets 5 to 8. A single input has the whole range.
void TestServiceDialogs::hotelPositionList_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("twin");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<int>("list");
    QTest::addColumn<int>("service");
    QTest::addColumn<int>("free0");
    QTest::addColumn<int>("free1");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::newRow("remux below 7.2") << "REMULTIPLEXER" << true << "7.1" << 1 << 1 << 0 << 0 << 1 << 16;
    QTest::newRow("remux 7.2 list B") << "REMULTIPLEXER" << true << "7.2" << 1 << 1 << 3 << 6 << 1 << 6;
    QTest::newRow("shared 7.1 input A") << "MULTIPLEXER" << true << "7.1" << 0 << 0 << 0 << 0 << 1 << 8;
    QTest::newRow("shared 7.1 input B") << "MULTIPLEXER" << true << "7.1" << 0 << 1 << 0 << 0 << 9 << 8;
    QTest::newRow("shared 7.2 input A") << "MULTIPLEXER" << true << "7.2" << 0 << 0 << 4 << 0 << 1 << 4;
    QTest::newRow("shared 7.2 input B") << "MULTIPLEXER" << true << "7.2" << 0 << 1 << 4 << 0 << 5 << 4;
    QTest::newRow("single input 6.5") << "MULTIPLEXER" << false << "6.5" << 0 << 1 << 0 << 0 << 1 << 16;
    QTest::newRow("single input 7.2") << "MULTIPLEXER" << false << "7.2" << 0 << 0 << 5 << 0 << 1 << 5;
}

void TestServiceDialogs::hotelPositionList() {
    QFETCH(QString, mode);
    QFETCH(bool, twin);
    QFETCH(QString, firmware);
    QFETCH(int, list);
    QFETCH(int, service);
    QFETCH(int, free0);
    QFETCH(int, free1);
    QFETCH(int, first);
    QFETCH(int, count);
    Records().Device.DeviceMode = mode;
    Records().Device.TwinInput = twin;
    Records().Device.FirmwareVersion = firmware;
    Records().Device.FreeChannels = {quint8(free0), quint8(free1)};
    setNode(list, "S" + QString::number(service) + "7", "[7] Hotel TV");
    HotelServiceDialog d;
    d.ChannelSelectList = qint16(list);
    d.ChannelSelectService = qint16(service);
    d.Activate();
    QCOMPARE(d.cmbPosition->count(), count);
    QCOMPARE(d.cmbPosition->itemText(0), QString::number(first));
    QCOMPARE(d.cmbPosition->itemText(count - 1), QString::number(first + count - 1));
    // An unrouted service has no position to show, so the label reads "N.D." while the box still
    // starts on its first entry.
    QCOMPARE(d.cmbPosition->currentIndex(), 0);
    QCOMPARE(d.lblPosition->text(), QStringLiteral("N.D."));
    // The index within the list goes back, whatever number it shows.
    d.cmbPosition->setCurrentIndex(count - 1);
    d.Change();
    // For the shared 7.2 row on input B, the last entry shows 8 (5 + 4 - 1) but Position is "3",
    // its index. A caller has to add the input's offset itself if it needs the shown number.
    QCOMPARE(d.Position, QString::number(count - 1));
}

// Position keys count from 0 and the label from 1, so P10 shows 11. Input B's list starts at
// position 9, so P10 has index 10 - 8 = 2. P2 lies before B's range and selects B's first entry,
// while P40 lies past the end and selects none.
void TestServiceDialogs::hotelRoutedPosition_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("service");
    QTest::addColumn<QString>("positionKey");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("returned"); // Position after Change without an edit
    QTest::newRow("remux position 3") << "REMULTIPLEXER" << 0 << "P3"
                                      << "4" << 3 << "3";
    QTest::newRow("shared input B position 10") << "MULTIPLEXER" << 1 << "P10"
                                                << "11" << 2 << "2";
    // No entry for it: none selected, and the position goes back as listed.
    QTest::newRow("outside the list") << "REMULTIPLEXER" << 0 << "P40"
                                      << "41" << -1 << "40";
    QTest::newRow("input B position in A's half") << "MULTIPLEXER" << 1 << "P2"
                                                  << "3" << 0 << "0";
}

void TestServiceDialogs::hotelRoutedPosition() {
    QFETCH(QString, mode);
    QFETCH(int, service);
    QFETCH(QString, positionKey);
    Records().Device.DeviceMode = mode;
    Records().Device.TwinInput = true;
    setNode(0, "S" + QString::number(service) + "7", "[7] Hotel TV - on Channel [5]", NodeKind::Video,
            positionKey);
    HotelServiceDialog d;
    d.ChannelSelectList = 0;
    d.ChannelSelectService = qint16(service);
    d.Activate();
    QTEST(d.lblPosition->text(), "shown");
    QTEST(d.cmbPosition->currentIndex(), "index");
    d.Change();
    QTEST(d.Position, "returned");
    // Change has already filled the results, so the dialog is activated again to give Cancel a
    // loaded position to reset to "0".
    d.Activate();
    d.Cancel();
    QCOMPARE(d.Position, QStringLiteral("0"));
    QVERIFY(d.PressCancel);
}

// A free count of 0 on 7.2 leaves the position list empty, so there is no index to return and
// Change is disabled. Activate must also enable it again once the count grows, since the same
// dialog object is reused.
void TestServiceDialogs::hotelWithoutPositionsCannotChange() {
    Records().Device.FirmwareVersion = "7.2";
    Records().Device.FreeChannels = {0, 0};
    setNode(0, "S07", "[7] Hotel TV");
    HotelServiceDialog d;
    d.Activate();
    QCOMPARE(d.cmbPosition->count(), 0);
    QVERIFY(!d.cmdChange->isEnabled());
    Records().Device.FreeChannels = {2, 0};
    d.Activate();
    QVERIFY(d.cmdChange->isEnabled());
}

// Each visible row adds 315 twips: the height is 2010 + 315 * rows and the button top 735 + 315 *
// rows, so 8 rows give 4530 and 3255. From 7.2 the shared mode shows two rows per free channel of
// free0, so 4 gives 8, and 12 would give 24 but stops at the table's 16. A remultiplexer shows one
// row per channel of its own list.
void TestServiceDialogs::lcnTableRows_data() {
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("list");
    QTest::addColumn<int>("free0");
    QTest::addColumn<int>("free1");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("buttonTop");
    QTest::newRow("7.1 all rows") << "7.1"
                                  << "MULTIPLEXER" << 0 << 2 << 2 << 16 << 7050 << 5775;
    QTest::newRow("7.2 shared") << "7.2"
                                << "MULTIPLEXER" << 0 << 4 << 9 << 8 << 4530 << 3255;
    QTest::newRow("7.2 remux list B") << "7.2"
                                      << "REMULTIPLEXER" << 1 << 2 << 6 << 6 << 3900 << 2625;
    QTest::newRow("7.2 no channels") << "7.2"
                                     << "REMULTIPLEXER" << 0 << 0 << 6 << 0 << 2010 << 735;
    QTest::newRow("7.2 count above the table") << "7.2"
                                               << "MULTIPLEXER" << 0 << 12 << 0 << 16 << 7050 << 5775;
}

void TestServiceDialogs::lcnTableRows() {
    QFETCH(QString, firmware);
    QFETCH(QString, mode);
    QFETCH(int, list);
    QFETCH(int, free0);
    QFETCH(int, free1);
    QFETCH(int, rows);
    Records().Device.FirmwareVersion = firmware;
    Records().Device.DeviceMode = mode;
    Records().Device.FreeChannels = {quint8(free0), quint8(free1)};
    // Even rows get a number from 100 up and odd rows get 0, so both kinds of entry occur among
    // the shown and the hidden rows.
    for (int r = 0; r < 16; ++r)
        Records().Device.HotelLcnTable[size_t(list)][size_t(r)] = {
            r % 2 ? Txt(341) : QStringLiteral("TV %1").arg(r), qint16(r % 2 ? 0 : 100 + r)};
    LcnTableDialog d;
    d.ChannelSelectList = qint16(list);
    d.Activate();
    QCOMPARE(d.RowsShown(), rows);
    QTEST(d.FormHeightTwips(), "height");
    QTEST(d.ButtonTopTwips(), "buttonTop");
    for (int r = 0; r < 16; ++r) {
        // Hidden rows are still filled with their description, so all sixteen labels are checked
        // whatever the row count is.
        QCOMPARE(!d.cmbLcnService[size_t(r)]->isHidden(), r < rows);
        QCOMPARE(d.lblLcnService[size_t(r)]->text(),
                 Records().Device.HotelLcnTable[size_t(list)][size_t(r)].Description);
    }
    // Entry 0 is "-" for no number and entry n is "LCN n", so the box index is itself the LCN that
    // Apply stores.
    QCOMPARE(d.cmbLcnService[1]->currentText(), QStringLiteral("-"));
    QCOMPARE(d.cmbLcnService[2]->currentText(), QStringLiteral("LCN 102"));
    // Apply fills all sixteen entries, hidden rows with the box's values.
    d.cmbLcnService[0]->setCurrentIndex(42);
    d.Apply();
    QVERIFY(!d.PressCancel);
    QCOMPARE(int(Records().LcnTable[0]), 42);
    for (int r = 1; r < 16; ++r)
        QCOMPARE(int(Records().LcnTable[size_t(r)]), r % 2 ? 0 : 100 + r);
}

void TestServiceDialogs::lcnTableApplyResetCancel() {
    Records().Device.HotelLcnTable[1][0] = {"News", 5000}; // outside the list: no entry selected
    LcnTableDialog d;
    d.ChannelSelectList = 1;
    d.Activate();
    QCOMPARE(d.cmbLcnService[0]->currentIndex(), -1);
    // Shown so that isVisible can tell below whether Reset closed the dialog.
    d.show();
    d.cmbLcnService[0]->setCurrentIndex(9);

    // Reset answered No: stays open with its edits, nothing raised.
    m_rec->answers = {platform::MsgAnswer::No};
    d.Reset();
    QCOMPARE(m_rec->messages.size(), 1);
    QCOMPARE(m_rec->messages[0].text, Txt(346));
    QCOMPARE(m_rec->messages[0].title, Txt(345));
    // No is the default answer, so pressing Enter in the question does not start a reset.
    QCOMPARE(m_rec->messages[0].defaultAnswer, platform::MsgAnswer::No);
    QVERIFY(d.isVisible());
    QVERIFY(!Engine().RequestServiceResetLcn[1]);
    QCOMPARE(d.cmbLcnService[0]->currentIndex(), 9);

    // Yes: the reset goes for this list and the caller sends no table.
    m_rec->answers = {platform::MsgAnswer::Yes};
    d.Reset();
    QVERIFY(!d.isVisible());
    QVERIFY(Engine().RequestServiceResetLcn[1] && !Engine().RequestServiceResetLcn[0]);
    // PressCancel is set although the user agreed: the device does the reset on request, and a
    // caller that saw an ordinary Apply would send the edited table as well.
    QVERIFY(d.PressCancel);
    QCOMPARE(int(Records().LcnTable[0]), 0);

    // Cancel leaves the table alone.
    Records().LcnTable[3] = 77;
    // Activate and Cancel must both leave the stored 77 untouched, since LcnTable is shared state
    // that Apply alone is meant to fill here.
    d.Activate();
    d.Cancel();
    QVERIFY(d.PressCancel);
    QCOMPARE(int(Records().LcnTable[3]), 77);
    QCOMPARE(int(Records().LcnTable[0]), 0);
}

// The remultiplexer list runs from 1 to 16. The shared list has 8 entries showing doubled counts,
// 2 to 16, while FreeChannel holds the undoubled value: stored 3 shows "6", and index 4 shows "10"
// and returns 5. A stored 12 would need 24, which the list does not have.
void TestServiceDialogs::freeChannel_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("lastText");
    QTest::addColumn<QString>("selectedText"); // empty: nothing selected
    QTest::addColumn<int>("choose");           // -1: keep
    QTest::addColumn<int>("returned");
    QTest::addColumn<bool>("sent"); // Apply hands a count back to be sent
    QTest::newRow("remux 6") << "REMULTIPLEXER" << 6 << 16 << "16"
                             << "6" << -1 << 6 << true;
    QTest::newRow("shared 3, choose 10") << "MULTIPLEXER" << 3 << 8 << "16"
                                         << "6" << 4 << 5 << true;
    // A count the list has no entry for: none selected, and it goes back as it came.
    QTest::newRow("shared 12 above the list") << "MULTIPLEXER" << 12 << 8 << "16"
                                              << "" << -1 << 12 << true;
    // Apply with no entry chosen sends nothing (no count 0).
    QTest::newRow("no count yet") << "REMULTIPLEXER" << 0 << 16 << "16"
                                  << "" << -1 << 0 << false;
}

void TestServiceDialogs::freeChannel() {
    QFETCH(QString, mode);
    QFETCH(int, stored);
    QFETCH(int, choose);
    QFETCH(bool, sent);
    Records().Device.DeviceMode = mode;
    FreeChannelDialog d;
    d.FreeChannel = quint8(stored);
    d.Activate();
    QTEST(d.cmbFreeChannel->count(), "entries");
    QTEST(d.cmbFreeChannel->itemText(d.cmbFreeChannel->count() - 1), "lastText");
    // With no entry selected the index is -1 and currentText is empty, so an empty column value
    // checks for that case.
    QTEST(d.cmbFreeChannel->currentText(), "selectedText");
    QCOMPARE(d.windowTitle(), Txt(369));
    if (choose >= 0)
        d.cmbFreeChannel->setCurrentIndex(choose);
    d.show();
    d.Apply();
    QVERIFY(!d.isVisible());
    // Apply without a count reports itself as both cancelled and exited, so the caller has nothing
    // to send.
    QCOMPARE(d.PressCancel, !sent);
    QCOMPARE(d.PressExit, !sent);
    QTEST(int(d.FreeChannel), "returned");
}

void TestServiceDialogs::freeChannelExitAndReset() {
    Records().Device.DeviceMode = "MULTIPLEXER";
    FreeChannelDialog d;
    d.FreeChannel = 2;
    d.Activate();
    // Reset picks the largest count for the mode and leaves the dialog open: 8 in shared mode,
    // shown as 16, and a plain 16 for a remultiplexer.
    d.Reset();
    QCOMPARE(int(d.FreeChannel), 8);
    QCOMPARE(d.cmbFreeChannel->currentText(), QStringLiteral("16"));
    d.show();
    d.Exit();
    QVERIFY(d.PressCancel);
    QVERIFY(d.PressExit);
    Records().Device.DeviceMode = "REMULTIPLEXER";
    // The list depends on the mode, so the dialog is activated again after the switch. This also
    // clears the PressExit left by Exit.
    d.Activate();
    QVERIFY(!d.PressExit);
    d.Reset();
    QCOMPARE(int(d.FreeChannel), 16);
    // Hidden any other way, the dialog reports no cancel.
    d.PressCancel = true;
    // PressCancel was set to true beforehand so that the check below can tell a cleared flag from
    // one that was never touched.
    d.show();
    d.hide();
    QVERIFY(!d.PressCancel);
}

// Enter in the LCN list leaves decryption as it was and the dialog open;
// on the focused Change button it confirms.
void TestServiceDialogs::enterInTheLcnListPressesNothing() {
    Records().Device.CamKind = "CAMTWIN";
    setNode(0, "S0101", "[101] News - on Channel [7] - Decrypt");
    ServiceDialog d;
    d.ChannelSelectList = 0;
    d.ChannelSelectService = 0;
    d.show();
    // setFocus takes effect only in an active window, so without this wait the keys could be
    // tested against the wrong focus.
    QVERIFY(QTest::qWaitForWindowActive(&d));
    // QDialog passes an Enter that the focused widget ignores to its default button, and only if
    // that button is visible. This check keeps the zero click counts below from passing merely
    // because the button was hidden.
    QVERIFY(d.cmdDecryptDisable->isVisible());
    QSignalSpy disable(d.cmdDecryptDisable, &QPushButton::clicked);
    QSignalSpy change(d.cmdChange, &QPushButton::clicked);
    d.cmbChannel->setFocus();
    QTest::keyClick(d.cmbChannel, Qt::Key_Return);
    // Return and the keypad's Enter are separate key codes in Qt, so both are tried.
    QTest::keyClick(d.cmbChannel, Qt::Key_Enter);
    QCOMPARE(disable.count(), 0);
    QCOMPARE(change.count(), 0);
    QVERIFY(d.isVisible());
    d.cmdChange->setFocus();
    QTest::keyClick(d.cmdChange, Qt::Key_Return);
    QCOMPARE(change.count(), 1);
    QCOMPARE(disable.count(), 0);
}

// QTEST_MAIN supplies main and the application object that widgets need. The moc file is included
// after it because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestServiceDialogs)
#include "tst_servicedialogs.moc"
