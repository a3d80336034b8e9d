// The NIT dialog (below firmware 7.2), the NIT generator dialog (from 7.2)
// and the NIT menu that picks one of them: values in from the box's report,
// values out to the SETNIT record, Cancel, bypass and preset handling.
#include "FreshLinkHost.h"
#include "TestSupport.h"
#include "app/Globals.h"
#include "app/TextTable.h"
#include "link/commands/NitModeCommands.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ProtocolEngine.h"
#include "mainwin/ui/MainWindow.h"
#include "mainwin/ui/NitPasswordLaunchers.h"
#include "settings/ui/NitDialog.h"
#include "settings/ui/NitGeneratorDialog.h"
#include "settings/ui/NitPasswordBoxes.h"

#include <QDir>
#include <QTest>
#include <QTimer>

using namespace qvx;

// Opens the two NIT dialogs on values planted as if the box had reported them, acts as the user,
// and reads back the New... fields that the SETNIT line is built from. Reported and new values are
// separate fields of one record per channel: showing a dialog reads the first kind, Change writes
// the second, Cancel writes neither. Tests call the dialogs' handlers directly, so a typed value
// is followed by its LostFocus call where leaving the box matters. The menu tests use a real main
// window and answer the modal dialog from a timer queued before the action is triggered.
class TestNitDialogs : public QObject {
    Q_OBJECT
    std::unique_ptr<qvx::test::FreshLinkHost> m_link;
private slots:
    void init();
    void cleanup();
    void nitOpensOnReportedValuesAndChangeWritesThem();
    void nitBypassToggleAndStickyCheckState();
    void nitHotelModeForcesReplace();
    void nitNameByFirmware_data();
    void nitNameByFirmware();
    void nitIdBoxesClampAndTakeBack();
    void nitCancelWritesNothing();
    void nitRefusesUnsendableName();
    void generatorMatchesPresetButKeepsReportedTransportId();
    void generatorCustomWhenNothingMatches();
    void generatorPresetAndDefaultDeriveTransportId_data();
    void generatorPresetAndDefaultDeriveTransportId();
    void generatorCustomKeepsValuesAndSerialUnknownKeepsId();
    void generatorClampAndCancel();
    void menuPicksDialogByFirmware_data();
    void menuPicksDialogByFirmware();
    void menuCancelClearsSetAndGet();
    void menuChannelFollowsTabOnlyInRemultiplexer();

private:
    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<test::MessageRecorder> m_rec;
    std::unique_ptr<MainWindow> makeMain();
};

// The firmware set here is old enough for the plain NIT dialog and just new enough for its network
// name. Tests that need another version overwrite it before they construct or show a dialog.
void TestNitDialogs::init() {
    m_home = std::make_unique<test::TempHome>();
    m_rec = std::make_unique<test::MessageRecorder>();
    test::Renew(m_link);
    test::FreshApp();
    App().LanguageCode = "eng";
    Records().Device.FirmwareVersion = "6.13";
    Records().Device.HardwareVersion = "3.00";
}

// Dialogs and main windows are locals of the tests, so they are already destroyed when the
// recorder and the link host go.
void TestNitDialogs::cleanup() {
    m_rec.reset();
    m_link.reset();
}

// Only the menu tests call this; the others need no main window. The link kind, the folders and
// comports.ini are set before the window is constructed. All sixteen COM names lead to one path
// that does not exist, so no real port is opened.
std::unique_ptr<MainWindow> TestNitDialogs::makeMain() {
    App().LinkKind = LinkKindCode::Serial;
    App().AppTitle = "QVX Vozevorizeve";
    App().DataFolder = m_home->dataFolder();
    App().ConfigFolder = App().DataFolder + "config/";
    QDir().mkpath(App().ConfigFolder);
    QByteArray ports = "[ports]\n";
    for (int n = 1; n <= 16; ++n)
        ports += "COM" + QByteArray::number(n) + "=" + m_home->path().toUtf8() + "/no-such-tty\n";
    test::writeFile(App().ConfigFolder + "comports.ini", ports);
    // The test's firmware is carried across the constructor and put back, so the menu decides on
    // the version the test chose, whatever construction leaves in the record.
    const QString fw = Records().Device.FirmwareVersion;
    auto w = std::make_unique<MainWindow>();
    Records().Device.FirmwareVersion = fw;
    // The status view shows the menu once the box has answered.
    w->Link.cmdNIT.SetVisible(true);
    // A disabled action ignores trigger(), so without this the menu tests would open no dialog.
    w->Link.cmdNIT.SetEnabled(true);
    return w;
}

// Plays the box's report by filling the reported fields only; the New... fields stay as they are.
// A flag of 1 means the id is replaced and can be edited, 0 means bypass.
static void reportNit(int ch, quint8 netFlag, qint32 net, quint8 tsFlag, qint32 ts, const QString &name) {
    NitSettings &n = Records().Device.Nit[size_t(ch)];
    n.NetworkIdReplace = netFlag;
    n.NetworkId = net;
    n.TransportIdReplace = tsFlag;
    n.TransportId = ts;
    n.NetworkName = name;
}

void TestNitDialogs::nitOpensOnReportedValuesAndChangeWritesThem() {
    // One id of each kind: network id 1234 is replaced, so its box is open, and transport id 555
    // is bypassed, so its box is disabled and blank although an id was reported.
    reportNit(1, 1, 1234, 0, 555, "Hotel Net");
    NitDialog d;
    d.ChannelSelect = 1;
    d.show();
    QVERIFY(!d.chkNetworkId->isChecked());
    QVERIFY(d.txtNetworkId->isEnabled());
    QCOMPARE(d.txtNetworkId->text(), QStringLiteral("1234"));
    QCOMPARE(nitbox::BoxColour(d.txtNetworkId), nitbox::BoxWhite());
    QVERIFY(d.chkTransportId->isChecked());
    QVERIFY(!d.txtTransportId->isEnabled());
    QVERIFY(d.txtTransportId->text().isEmpty());
    QCOMPARE(d.txtNetworkName->text(), QStringLiteral("Hotel Net"));
    QCOMPARE(d.windowTitle(), Txt(220));
    QCOMPARE(d.cmdChange->text(), Txt(93));

    // The user edits the id and a name with spaces around it.
    d.txtNetworkId->setText("00042");
    // Leaving the box takes the number but does not tidy the text: "00042" stays on screen and 42
    // is what Change writes.
    d.NetworkIdLostFocus();
    QCOMPARE(d.txtNetworkId->text(), QStringLiteral("00042"));
    d.txtNetworkName->setText("  Roof  ");
    // The blanks stay visible too and are trimmed only on the way to the record, where the name is
    // "Roof".
    d.NetworkNameLostFocus();
    QCOMPARE(d.txtNetworkName->text(), QStringLiteral("  Roof  "));
    d.ChangeClick();
    QVERIFY(!d.isVisible());
    QVERIFY(!d.PressCancel);
    const NitSettings &n = Records().Device.Nit[1];
    QCOMPARE(int(n.NewNetworkIdReplace), 1);
    QCOMPARE(n.NewNetworkId, 42);
    // Reported as bypass while the box was checked already (a new dialog
    // starts checked): flag and id go out as reported.
    QCOMPARE(int(n.NewTransportIdReplace), 0);
    QCOMPARE(n.NewTransportId, 555);
    QCOMPARE(n.NewNetworkName, QStringLiteral("Roof"));
    QCOMPARE(Records().Device.Nit[0].NewNetworkId, 0); // the other channel untouched

    // What the dialog wrote is what SETNIT carries.
    Records().Device.TwinInput = true;
    // Selects the record the builder reads. After the leading 1 the line holds the flag and id
    // pairs 1, 42 and 0, 555, and then the trimmed name.
    Engine().ChannelIndex = 1;
    QCOMPARE(BuildSetNitLine(), QStringLiteral("SETNIT 1, 1, 42, 0, 555, Roof\r\n"));
}

// An id is zeroed by the change of a Bypass box, not by its state. The three openings of one
// dialog show this: the first leaves both boxes unchecked, the second checks them from code, the
// third finds them checked already.
void TestNitDialogs::nitBypassToggleAndStickyCheckState() {
    reportNit(0, 1, 700, 1, 800, "");
    NitDialog d;
    d.show();
    QVERIFY(!d.chkNetworkId->isChecked());
    // Checking Bypass and unchecking it again shows 0, not the former id.
    d.chkNetworkId->click();
    QVERIFY(!d.txtNetworkId->isEnabled());
    QCOMPARE(nitbox::BoxColour(d.txtNetworkId), nitbox::BoxGreyText());
    d.chkNetworkId->click();
    QVERIFY(d.txtNetworkId->isEnabled());
    QCOMPARE(d.txtNetworkId->text(), QStringLiteral("0"));
    // Cancel writes nothing, but the dialog object lives on with both boxes unchecked, and the
    // next opening starts from there.
    d.CancelClick();

    // Both boxes are unchecked from this showing; the box now reports bypass
    // with ids: checking them from code zeroes the working ids.
    reportNit(0, 0, 700, 0, 800, "");
    d.show();
    QVERIFY(d.chkNetworkId->isChecked() && d.chkTransportId->isChecked());
    d.ChangeClick();
    // The boxes went from unchecked to checked during show, so 700 and 800 were lost before Change
    // wrote the ids.
    QCOMPARE(Records().Device.Nit[0].NewNetworkId, 0);
    QCOMPARE(Records().Device.Nit[0].NewTransportId, 0);
    QCOMPARE(int(Records().Device.Nit[0].NewNetworkIdReplace), 0);

    // Already checked: the working ids keep the reported values.
    d.show();
    // The boxes did not change this time, so no zeroing ran and 700 and 800 are written as
    // reported.
    d.ChangeClick();
    QCOMPARE(Records().Device.Nit[0].NewNetworkId, 700);
    QCOMPARE(Records().Device.Nit[0].NewTransportId, 800);
}

// Both flags are reported as 0, which would otherwise mean bypass. Hotel mode overrides that: the
// boxes are unchecked and locked, the ids can be edited, and Change writes 1 for both flags.
void TestNitDialogs::nitHotelModeForcesReplace() {
    Records().Device.HotelMode = true;
    reportNit(0, 0, 11, 0, 22, "");
    NitDialog d;
    d.show();
    QVERIFY(!d.chkNetworkId->isEnabled() && !d.chkNetworkId->isChecked());
    QVERIFY(!d.chkTransportId->isEnabled() && !d.chkTransportId->isChecked());
    QVERIFY(d.txtNetworkId->isEnabled() && d.txtTransportId->isEnabled());
    d.ChangeClick();
    QCOMPARE(int(Records().Device.Nit[0].NewNetworkIdReplace), 1);
    QCOMPARE(int(Records().Device.Nit[0].NewTransportIdReplace), 1);
}

// Versions compare as decimal numbers, not part by part: 6.2 is above 6.13 and has the name, while
// 6.12 is below it and has none.
void TestNitDialogs::nitNameByFirmware_data() {
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<bool>("named");
    QTest::newRow("6.12 without") << "6.12" << false;
    QTest::newRow("6.13 with") << "6.13" << true;
    QTest::newRow("6.2 with") << "6.2" << true;
    QTest::newRow("5.9 without") << "5.9" << false;
}

void TestNitDialogs::nitNameByFirmware() {
    QFETCH(QString, firmware);
    QFETCH(bool, named);
    Records().Device.FirmwareVersion = firmware;
    NitDialog d;
    d.show();
    QCOMPARE(d.NameShown(), named);
    QCOMPARE(d.frmNetworkName->isVisible(), named);
    // The window's height follows the name frame. Without a name the dialog ends at or above the
    // frame's lower edge, so no blank strip is left for it.
    QCOMPARE(d.height() > d.frmNetworkName->geometry().bottom(), named);
}

void TestNitDialogs::nitIdBoxesClampAndTakeBack() {
    reportNit(0, 1, 300, 1, 400, "");
    NitDialog d;
    d.show();
    d.txtNetworkId->setFocus();
    // The selection makes the typed characters replace the 300 already in the box instead of
    // adding to it.
    d.txtNetworkId->selectAll();
    QTest::keyClicks(d.txtNetworkId, "9x9,999");
    QCOMPARE(d.txtNetworkId->text(), QStringLiteral("99999")); // only digits pass, five at most
    // The typing filter limits characters and length, not the value. 99999 gets through and is cut
    // to 65535, the largest 16-bit number, when the box is left.
    d.NetworkIdLostFocus();
    QCOMPARE(d.txtNetworkId->text(), QStringLiteral("65535"));
    d.txtTransportId->clear();
    // An empty box is no number, so leaving it brings back the last good value, 400.
    d.TransportIdLostFocus();
    QCOMPARE(d.txtTransportId->text(), QStringLiteral("400"));
    // A comma separates the values in the SETNIT line, so it may not be part of a name; the double
    // quote is dropped as well.
    QTest::keyClicks(d.txtNetworkName, "a,b\"c");
    QCOMPARE(d.txtNetworkName->text(), QStringLiteral("abc"));
    d.ChangeClick();
    QCOMPARE(Records().Device.Nit[0].NewNetworkId, 65535);
    QCOMPARE(Records().Device.Nit[0].NewTransportId, 400);
}

void TestNitDialogs::nitCancelWritesNothing() {
    reportNit(0, 1, 300, 1, 400, "Old");
    // A marker in the outgoing field. The dialog shows 300 and the user types 1, so only a dialog
    // that wrote nothing leaves the 9.
    Records().Device.Nit[0].NewNetworkId = 9;
    NitDialog d;
    d.show();
    d.txtNetworkId->setText("1");
    d.NetworkIdLostFocus();
    d.CancelClick();
    QVERIFY(d.PressCancel);
    QVERIFY(!d.isVisible());
    QCOMPARE(Records().Device.Nit[0].NewNetworkId, 9);
    // The next opening shows the reported values again.
    d.show();
    QCOMPARE(d.txtNetworkId->text(), QStringLiteral("300"));
    // Closing from the window is refused.
    d.close();
    QVERIFY(d.isVisible());
}

void TestNitDialogs::nitRefusesUnsendableName() {
    NitDialog d;
    d.show();
    // The box keeps to its characters whatever way text comes in; the
    // dialog's own check is the guard behind it.
    d.txtNetworkName->setText("Net,work");
    QCOMPARE(d.txtNetworkName->text(), QStringLiteral("Network"));
    // Without its validator the box accepts the comma, and only then can the check inside
    // ChangeClick be reached.
    d.txtNetworkName->setValidator(nullptr);
    d.txtNetworkName->setText("Net,work");
    d.ChangeClick();
    // A refused name keeps the dialog open with one message, and nothing goes into the outgoing
    // record.
    QVERIFY(d.isVisible());
    QCOMPARE(m_rec->messages.size(), 1);
    // The message names every kind of character refused, the double quote too.
    QVERIFY(m_rec->messages[0].text.contains("[ , \" CR LF ]"));
    QVERIFY(Records().Device.Nit[0].NewNetworkName.isEmpty());
}

// The same role as reportNit for the generator's record, which has four ids and no replace flags.
// The New... fields are left alone here too.
static void reportGenerator(int ch, qint32 onid, qint32 ts, qint32 nid, qint32 pd, const QString &name) {
    NitGeneratorSettings &g = Records().Device.NitGenerator[size_t(ch)];
    g.OriginalNetworkId = onid;
    g.TransportStreamId = ts;
    g.NetworkId = nid;
    g.PrivateData = pd;
    g.NetworkName = name;
}

void TestNitDialogs::generatorMatchesPresetButKeepsReportedTransportId() {
    Records().Device.FirmwareVersion = "7.2";
    Records().Device.DeviceSerial = "40000";
    // 8572, 12289 and 40 are the ids of the Italy preset. The transport id takes no part in the
    // match: 999 stays, although the serial number 40000 would give 7233.
    reportGenerator(0, 8572, 999, 12289, 40, "Roof");
    NitGeneratorDialog d;
    d.show();
    QCOMPARE(d.cmbPreset->currentText(), QStringLiteral("Italy"));
    // A preset locks the ids it defines. The transport id is not one of them and stays open for
    // editing.
    QVERIFY(!d.txtOriginalNetworkId->isEnabled());
    QCOMPARE(nitbox::BoxColour(d.txtNetworkId), nitbox::BoxLightGrey());
    QVERIFY(d.txtTransportId->isEnabled());
    QCOMPARE(d.txtTransportId->text(), QStringLiteral("999"));
    QCOMPARE(d.txtNetworkName->text(), QStringLiteral("Roof"));
    d.ChangeClick();
    const NitGeneratorSettings &g = Records().Device.NitGenerator[0];
    QCOMPARE(g.NewOriginalNetworkId, 8572);
    QCOMPARE(g.NewTransportStreamId, 999);
    QCOMPARE(g.NewNetworkId, 12289);
    QCOMPARE(g.NewPrivateData, 40);
    QCOMPARE(g.NewNetworkName, QStringLiteral("Roof"));
    Engine().ChannelIndex = 0;
    // Here the line starts with the ids and has no leading channel number: original network,
    // transport stream, network and private data, then the name.
    QCOMPARE(BuildSetNitLine(), QStringLiteral("SETNIT 8572, 999, 12289, 40, Roof\r\n"));
}

void TestNitDialogs::generatorCustomWhenNothingMatches() {
    Records().Device.FirmwareVersion = "7.2";
    // One unit in the private data, 41 instead of 40, is enough to miss the Italy preset. The
    // dialog then falls back to Custom, with its ids open.
    reportGenerator(1, 8572, 5, 12289, 41, "");
    NitGeneratorDialog d;
    d.ChannelSelect = 1;
    d.show();
    QCOMPARE(d.cmbPreset->currentText(), QStringLiteral("Custom"));
    for (QLineEdit *b : {d.txtOriginalNetworkId, d.txtNetworkId, d.txtPrivateData}) {
        QVERIFY(b->isEnabled());
        QCOMPARE(nitbox::BoxColour(b), nitbox::BoxWhite());
    }
    QCOMPARE(d.txtPrivateData->text(), QStringLiteral("41"));
}

// The expected ids fit the serial number's remainder by 32767, doubled for channel B. 40000 leaves
// 7233, which gives 7233 on A and 14466 on B; 32767 leaves 0, and doubled that is still 0.
void TestNitDialogs::generatorPresetAndDefaultDeriveTransportId_data() {
    QTest::addColumn<QString>("serial");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("id");
    QTest::newRow("40000 A") << "40000" << 0 << 7233;
    QTest::newRow("40000 B") << "40000" << 1 << 14466;
    QTest::newRow("32767 B") << "32767" << 1 << 0;
}

void TestNitDialogs::generatorPresetAndDefaultDeriveTransportId() {
    QFETCH(QString, serial);
    QFETCH(int, channel);
    QFETCH(int, id);
    Records().Device.FirmwareVersion = "7.2";
    Records().Device.DeviceSerial = serial;
    // The small numbers 1 to 4 differ from the expected results, so a value left over from the
    // report cannot pass for a derived one.
    reportGenerator(channel, 1, 2, 3, 4, "x");
    NitGeneratorDialog d;
    d.ChannelSelect = qint16(channel);
    d.show();
    // A preset chosen after typing a transport stream id replaces it.
    d.txtTransportId->setText("123");
    d.TransportIdLostFocus();
    // Selecting the entry from code runs the same handling as a choice by the user. It fills the
    // three preset ids and derives the transport id but keeps the name "x".
    d.cmbPreset->setCurrentIndex(3); // UK
    QCOMPARE(d.txtOriginalNetworkId->text(), QStringLiteral("9018"));
    QCOMPARE(d.txtNetworkId->text(), QStringLiteral("12290"));
    QCOMPARE(d.txtPrivateData->text(), QStringLiteral("9018"));
    QCOMPARE(d.txtTransportId->text(), QString::number(id));
    QCOMPARE(d.txtNetworkName->text(), QStringLiteral("x"));

    // 123 is entered again so that Default has a typed id to replace as well; otherwise the
    // derived id from the preset would still be there.
    d.txtTransportId->setText("123");
    d.TransportIdLostFocus();
    d.DefaultClick();
    QCOMPARE(d.cmbPreset->currentText(), QStringLiteral("Italy"));
    QCOMPARE(d.txtOriginalNetworkId->text(), QStringLiteral("8572"));
    QCOMPARE(d.txtTransportId->text(), QString::number(id));
    // Default goes further than a preset choice: it also replaces the name with one that ends in
    // the channel's letter.
    const QString name = channel == 1 ? "Devizorevoride - Ch. B" : "Devizorevoride - Ch. A";
    QCOMPARE(d.txtNetworkName->text(), name);
    d.ChangeClick();
    const NitGeneratorSettings &g = Records().Device.NitGenerator[size_t(channel)];
    QCOMPARE(g.NewTransportStreamId, id);
    QCOMPARE(g.NewOriginalNetworkId, 8572);
    QCOMPARE(g.NewNetworkId, 12289);
    QCOMPARE(g.NewPrivateData, 40);
    QCOMPARE(g.NewNetworkName, name);
}

void TestNitDialogs::generatorCustomKeepsValuesAndSerialUnknownKeepsId() {
    Records().Device.FirmwareVersion = "7.2";
    Records().Device.DeviceSerial = ""; // no VERSION answer yet
    reportGenerator(0, 1, 2, 3, 4, "");
    NitGeneratorDialog d;
    d.show();
    // With no serial number there is nothing to derive from, so the preset changes its own ids and
    // leaves the reported transport id 2.
    d.cmbPreset->setCurrentIndex(1); // France
    QCOMPARE(d.txtTransportId->text(), QStringLiteral("2"));
    // Going to Custom unlocks the boxes and changes no value: France's 8442 stays and is written.
    d.cmbPreset->setCurrentIndex(6); // Custom
    QVERIFY(d.txtOriginalNetworkId->isEnabled());
    QCOMPARE(d.txtOriginalNetworkId->text(), QStringLiteral("8442"));
    d.ChangeClick();
    QCOMPARE(Records().Device.NitGenerator[0].NewOriginalNetworkId, 8442);
    QCOMPARE(Records().Device.NitGenerator[0].NewTransportStreamId, 2);
}

void TestNitDialogs::generatorClampAndCancel() {
    Records().Device.FirmwareVersion = "7.2";
    reportGenerator(0, 1, 2, 3, 4, "");
    // A marker as in the NIT test: 77 must survive the Cancel below, whatever was typed.
    Records().Device.NitGenerator[0].NewPrivateData = 77;
    NitGeneratorDialog d;
    d.show();
    // The typed digits run far past the range. Leaving the box turns them into 65535 instead of
    // wrapping round or falling back.
    QTest::keyClicks(d.txtPrivateData, "12345678901234567890");
    d.PrivateDataLostFocus();
    QCOMPARE(d.txtPrivateData->text(), QStringLiteral("65535"));
    d.txtNetworkId->setText("70000");
    d.CancelClick();
    QVERIFY(d.PressCancel);
    QCOMPARE(Records().Device.NitGenerator[0].NewPrivateData, 77);
    d.show();
    // The dialog object is reused, and show reads the record again, so the canceled 65535 gives
    // way to the reported 4.
    QCOMPARE(d.txtPrivateData->text(), QStringLiteral("4"));
    d.txtNetworkId->setText("70000");
    d.ChangeClick(); // a box still focused counts as left
    QCOMPARE(Records().Device.NitGenerator[0].NewNetworkId, 65535);
}

// The limit follows the decimal reading as well: 7.12 is less than 7.2 and gets the older dialog.
void TestNitDialogs::menuPicksDialogByFirmware_data() {
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<bool>("generator");
    QTest::newRow("7.2") << "7.2" << true;
    QTest::newRow("7.3") << "7.3" << true;
    QTest::newRow("7.12 is below 7.2") << "7.12" << false;
    QTest::newRow("7.1") << "7.1" << false;
}

void TestNitDialogs::menuPicksDialogByFirmware() {
    QFETCH(QString, firmware);
    QFETCH(bool, generator);
    Records().Device.FirmwareVersion = firmware;
    auto w = makeMain();
    // A read is pending when the menu is used. It must be gone afterwards, together with the write
    // request having been raised.
    Engine().RequestGetNit[0] = true;
    QString shown;
    // The menu handler owns its dialog, so the test finds it as the active modal widget. The timer
    // fires inside that dialog's event loop, and the Change click lets trigger() return.
    QTimer::singleShot(0, [&] {
        QWidget *active = QApplication::activeModalWidget();
        QVERIFY(active);
        shown = active->objectName();
        if (auto *g = qobject_cast<NitGeneratorDialog *>(active))
            g->ChangeClick();
        else if (auto *n = qobject_cast<NitDialog *>(active))
            n->ChangeClick();
    });
    w->cmdNIT->trigger();
    QCOMPARE(shown, generator ? QStringLiteral("NitGeneratorDialog") : QStringLiteral("NitDialog"));
    // The request is kept per channel, and only channel A was edited.
    QVERIFY(Engine().RequestSetNit[0]);
    QVERIFY(!Engine().RequestSetNit[1]);
    QVERIFY(!Engine().RequestGetNit[0]);
    QCOMPARE(Host().StatusBar.Text("Msg"), Txt(221) + " ...");
}

void TestNitDialogs::menuCancelClearsSetAndGet() {
    auto w = makeMain();
    // Both requests are raised beforehand. Cancel must take back even a SETNIT request from
    // earlier, not merely refrain from raising one.
    Engine().RequestSetNit[0] = true;
    Engine().RequestGetNit[0] = true;
    // The history is emptied so that a message from building the window is not mistaken for one
    // written by the menu.
    Host().StatusBar.ClearMsgHistory();
    QTimer::singleShot(0, [] {
        if (auto *n = qobject_cast<NitDialog *>(QApplication::activeModalWidget()))
            n->CancelClick();
    });
    w->cmdNIT->trigger();
    QVERIFY(!Engine().RequestSetNit[0]);
    QVERIFY(!Engine().RequestGetNit[0]);
    QVERIFY(!Host().StatusBar.MsgHistory().contains(Txt(221) + " ..."));
}

void TestNitDialogs::menuChannelFollowsTabOnlyInRemultiplexer() {
    Records().Device.TwinInput = true;
    Records().Device.InputKind = {"SAT", "SAT"};
    auto w = makeMain();
    // The tab is made visible before it is selected, and the comparison after that confirms the
    // selection took; the channel checks mean nothing without it.
    w->TableInput->setTabVisible(1, true);
    w->TableInput->setCurrentIndex(1);
    QCOMPARE(w->TableInput->currentIndex(), 1);
    // The selected tab is the same for both calls and only the device mode differs: 0 for the
    // transmodulator, 1 for the remultiplexer.
    Records().Device.DeviceMode = "TRANSMODULATOR";
    QCOMPARE(NitChannel(*w), 0);
    Records().Device.DeviceMode = "REMULTIPLEXER";
    QCOMPARE(NitChannel(*w), 1);
    // Starts at a value no channel has, so a dialog that never opened is not taken for channel 0.
    int channel = -1;
    QTimer::singleShot(0, [&] {
        if (auto *n = qobject_cast<NitDialog *>(QApplication::activeModalWidget())) {
            channel = n->ChannelSelect;
            n->ChangeClick();
        }
    });
    w->cmdNIT->trigger();
    QCOMPARE(channel, 1);
    // The same choice carried through the menu: the dialog edits channel B, and the request is
    // raised for B alone.
    QVERIFY(Engine().RequestSetNit[1]);
    QVERIFY(!Engine().RequestSetNit[0]);
}

QTEST_MAIN(TestNitDialogs)
#include "tst_nitdialogs.moc"
