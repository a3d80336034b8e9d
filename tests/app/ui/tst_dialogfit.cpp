// Every window of the program, the main window's panels included, shown in
// each of the five languages on box set-ups that switch on every frame, with
// every value field holding its widest legal value: every caption and value
// shows whole in its control (labels, group-box titles, check boxes, option
// and push buttons with their icons, tool buttons, text boxes, list entries,
// tab titles, grid headings in the weight the grid draws them, grid cells),
// a name from outside the program (the box, a file, the server) is cut with
// an ellipsis only with its whole text in the tooltip, no control lies
// outside its window and no push button covers another control.
#include "TestSupport.h"
#include "app/FileAccess.h"
#include "app/Globals.h"
#include "app/Installation.h"
#include "app/TextTable.h"
#include "app/ui/ElidedText.h"
#include "app/ui/Forms.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/ProtocolEngine.h"
#include "main/Startup.h"
#include "mainwin/ui/MainPanels.h"
#include "mainwin/ui/MainWindow.h"
#include "mainwin/ui/StatusViewPanels.h"
#include "platform/ui/DesktopUi.h"
#include "settings/ServiceNodeText.h"
#include "settings/ui/ServiceDialog.h"
#include "settings/ui/WorkingModeDialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace qvx;

class TestDialogFit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void textsFit_data();
    void textsFit();
    void ageListFollowsTheLanguage();

private:
    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<test::MessageRecorder> m_rec;
};

void TestDialogFit::initTestCase() {
    qputenv("QVX_LOCALE", "en_US.UTF-8");
    m_home = std::make_unique<test::TempHome>();
    m_rec = std::make_unique<test::MessageRecorder>();
    setInstallation({});
    platform::setScreenSizeOverride(QSize(1280, 1024));
    QDir().mkpath(m_home->dataFolder() + "config");
    test::writeFile(m_home->dataFolder() + "config/config.ini", "[config]\nlanguageselect=0\nsplash=0\n");
    QVERIFY(Main());
}

void TestDialogFit::cleanupTestCase() {
    SaveConfigAndExit();
    FinishExit();
}

namespace {

// A name that comes from outside the program (the box, a file, the server):
// too long for any control, so it must be cut with its whole text in the
// tooltip. Texts of the program never hold the mark.
const QString kMark = QStringLiteral("far too long");
const QString kOutsideName =
    QStringLiteral("Name from outside that is far too long for any control of any window 0123456789");

// The box each row shows: mode, firmware, the kinds of its channels, its
// CAM and its hotel and parental options.
struct BoxSetup {
    const char *name;
    int advanced;
    const char *firmware;
    const char *inputs[2];
    const char *outputs[2];
    const char *cam;
    bool hotel;
    bool parental;
    const char *mode;
};
const BoxSetup kSetups[] = {
    {"normal, new firmware, SAT SAT, CAMTWIN",
     0,
     "7.20",
     {"SAT", "SAT"},
     {"DVB-T", "DVB-C"},
     "CAMTWIN",
     false,
     true,
     "REMULTIPLEXER"},
    {"advanced, new firmware, DTT DTT, CAM, hotel",
     1,
     "7.20",
     {"DTT", "DTT"},
     {"DVB-C", "DVB-T"},
     "CAM",
     true,
     true,
     "TWIN"},
    {"advanced, old firmware, SAT DTT, FREE",
     1,
     "5.00",
     {"SAT", "DTT"},
     {"DVB-S", "DVB-ETH"},
     "FREE",
     false,
     false,
     "REMULTIPLEXER"},
    {"advanced, new firmware, ASI ASI, CAMTWIN, hotel",
     1,
     "7.20",
     {"ASI", "ASI"},
     {"DVB-ETH", "DVB-S"},
     "CAMTWIN",
     true,
     true,
     "REMULTIPLEXER"},
    {"advanced, new firmware, SAT DTT, CAMTWIN, parental",
     1,
     "7.20",
     {"SAT", "DTT"},
     {"DVB-T", "DVB-C"},
     "CAMTWIN",
     false,
     true,
     "REMULTIPLEXER"},
};

// Widest legal values of the parameters a window shows; `code` is given to
// every code field, so that the rows of one window walk each value table
// and its fallback text.
void fillWidest(int code) {
    for (size_t i = 0; i < 2; ++i) {
        InputTuner &in = Records().Device.Inputs[i];
        in.Sat.Frequency = 12750;
        in.Sat.SymbolRate = 45000;
        in.Sat.LnbPower = quint8(code % 3);
        in.Sat.ToneDiseqc = quint8((code & 1) | ((code % 5) << 4));
        in.Sat.Oscillator = quint8(code % 3);
        in.Sat.Bitrate = 199999000;
        in.Sat.NewFrequency = 12750;
        in.Sat.NewSymbolRate = 45000;
        in.Dtt.Frequency = 858.875f;
        in.Dtt.NewFrequency = 858.875f;
        in.Dtt.ChannelName.clear();
        in.Dtt.Band = quint8(code);
        in.Dtt.CodeRate = qint16(code);
        in.Dtt.Constellation = qint16(code);
        in.Dtt.FftMode = qint16(code);
        in.Dtt.Guard = qint16(code);
        in.Dtt.Offset = -166.667f;
        in.Dtt.CellId = 65535;
        in.Dtt.Bitrate = 199999000;
        in.Asi.PacketSize = 204;
        in.Asi.Bitrate = 199999000;
        OutputChannel &out = Records().Device.Outputs[i];
        out.DvbT.Frequency = 858.875f;
        out.DvbT.ChannelName.clear();
        out.DvbT.Fec = out.DvbT.Mapping = out.DvbT.Mode = out.DvbT.Guard = out.DvbT.Band = quint8(code);
        out.DvbT.InDepth = quint8(code & 1);
        out.DvbT.CellIdEnabled = 1;
        out.DvbT.CellId = 65535;
        out.DvbC.Frequency = 858.875f;
        out.DvbC.ChannelName.clear();
        out.DvbC.Constellation = out.DvbC.RollOff = quint8(code);
        out.DvbC.SymbolRate = 7200;
        out.DvbS.Frequency = 2150.875f;
        out.DvbS.Fec = out.DvbS.RollOff = quint8(code);
        out.DvbS.SymbolRate = 16000;
        out.DvbEth.Mac = {0xDD, 0xDD, 0xDD, 0xDD, 0xDD, 0xDD};
        out.DvbEth.SourceIp = out.DvbEth.DestinationIp = {255, 255, 255, 255};
        out.DvbEth.SourcePort = out.DvbEth.DestinationPort = 65535;
        out.DvbEth.OutputRate = 100000;
        out.DvbEth.OutputMode = quint8(code & 1);
        out.DvbEth.Bitrate = 199999000;
        Records().Device.Selection[i].RemuxBitrate = 199999000;
        Records().Device.Cams[i].ModuleName = kOutsideName;
        Records().Device.Selection[i].OutputNode.Key = QStringLiteral("S%1065535").arg(i);
        Records().Device.Selection[i].OutputNode.Image = NodeKind::Video;
        Records().Device.Selection[i].OutputNode.Text = QStringLiteral("[65535] ") + kOutsideName;
        Records().Device.Selection[i].OutputNode.PositionKey = QStringLiteral("P31");
        Records().Device.FreeChannels[i] = 16;
        for (HotelLcnEntry &e : Records().Device.HotelLcnTable[i]) {
            e.Description = kOutsideName;
            e.Lcn = 999;
        }
        Records().Device.Nit[i].NetworkId = Records().Device.Nit[i].TransportId = 65535;
        Records().Device.NitGenerator[i].OriginalNetworkId =
            Records().Device.NitGenerator[i].TransportStreamId = 65535;
        Records().Device.NitGenerator[i].NetworkId = Records().Device.NitGenerator[i].PrivateData = 65535;
    }
    // Eight characters that the installer reads out.
    Records().Device.DeviceSerial = QStringLiteral("QXMW0888");
}

// A long channel name from the channel lists in every frequency value.
void fillOutsideNames() {
    for (size_t i = 0; i < 2; ++i) {
        Records().Device.Inputs[i].Dtt.ChannelName = kOutsideName;
        Records().Device.Outputs[i].DvbT.ChannelName = kOutsideName;
        Records().Device.Outputs[i].DvbC.ChannelName = kOutsideName;
        Records().Device.Outputs[i].DvbS.ChannelName = kOutsideName;
    }
}

int lineWidth(const QFontMetrics &fm, const QString &text) {
    int w = 0;
    for (const QString &line : text.split('\n'))
        w = qMax(w, fm.horizontalAdvance(QString(line).remove('&')));
    return w;
}

// The widest word: a word wrapped text is cut where a word is wider than its room.
int wordWidth(const QFontMetrics &fm, const QString &text) {
    int w = 0;
    for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        w = qMax(w, fm.horizontalAdvance(word));
    return w;
}

QString describe(const QWidget *c, const QString &text, int need, int room) {
    return c->objectName() + " \"" + text + "\"" + QStringLiteral(" (%1 > %2 px)").arg(need).arg(room);
}

// A text that does not fit is acceptable only as a name from outside, cut
// with an ellipsis and whole in the tooltip.
bool cutWithTooltip(const QString &shown, const QString &whole, const QString &tooltip) {
    return whole.contains(kMark) && shown != whole && tooltip == whole;
}

void checkLabel(QLabel *l, QStringList &cut) {
    if (!l->pixmap().isNull() || l->text().isEmpty())
        return;
    const QFontMetrics fm(l->font());
    const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    // A label cut by SetElidedText ends with an ellipsis and keeps its whole text.
    const bool elided = !FullText(l).isEmpty() && l->text().endsWith(QChar(0x2026));
    const QString whole = elided ? FullText(l) : l->text();
    if (whole.contains(kMark)) {
        if (!cutWithTooltip(l->text(), whole, l->toolTip()))
            cut << l->objectName() + " shows a name from outside without its tooltip: \"" + l->text() + "\"";
        else if (fm.horizontalAdvance(l->text()) > room.width())
            cut << describe(l, l->text(), fm.horizontalAdvance(l->text()), room.width());
        return;
    }
    if (l->wordWrap()) {
        const int wordNeed = wordWidth(fm, l->text());
        const int height =
            fm.boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap, l->text()).height();
        if (wordNeed > room.width())
            cut << describe(l, l->text(), wordNeed, room.width());
        else if (height > room.height())
            cut << l->objectName() + " \"" + l->text() + "\"" +
                       QStringLiteral(" (%1 > %2 px high)").arg(height).arg(room.height());
        return;
    }
    // A text of the program is never cut.
    const int need = lineWidth(fm, whole) + l->indent();
    if (elided || need > room.width())
        cut << describe(l, whole, need, room.width());
}

// Every entry of a list shows whole in the list's box.
void checkCombo(QComboBox *c, QStringList &cut) {
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    const int room =
        c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).width() - 2;
    const QFontMetrics fm(c->font());
    for (int k = 0; k < c->count(); ++k) {
        const QString text = c->itemText(k);
        const int need = fm.horizontalAdvance(text);
        if (need > room && !cutWithTooltip(QString(), text, c->itemData(k, Qt::ToolTipRole).toString()))
            cut << describe(c, text, need, room);
    }
}

void checkLineEdit(QLineEdit *e, QStringList &cut) {
    const QString text = e->displayText();
    if (text.isEmpty())
        return;
    const QMargins m = e->textMargins();
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    const QRect contents = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
    const int room = contents.width() - m.left() - m.right() - 2 * 2; // the box's own side margins
    const int need = e->fontMetrics().horizontalAdvance(text);
    if (need > room)
        cut << describe(e, text, need, room);
}

// Headings in the weight the grid draws them (bold on the current cell's
// column where it marks it), and cells on their lines.
void checkGrid(QTableWidget *t, QStringList &cut) {
    QHeaderView *h = t->horizontalHeader();
    if (!h->isHidden()) {
        QFont f = h->font();
        if (h->highlightSections())
            f.setBold(true);
        const QFontMetrics fm(f);
        const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        for (int c = 0; c < t->columnCount(); ++c) {
            const QTableWidgetItem *it = t->horizontalHeaderItem(c);
            if (!it || it->text().isEmpty() || t->isColumnHidden(c) || h->sectionSize(c) == 0)
                continue;
            const int room = h->sectionSize(c) - 2 * margin;
            // A heading that wraps shows each word whole on its lines.
            const bool wraps = h->defaultAlignment() & Qt::TextWordWrap;
            const int need = wraps ? wordWidth(fm, it->text()) : lineWidth(fm, it->text());
            const int height =
                wraps ? fm.boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, it->text()).height()
                      : fm.lineSpacing() * (int(it->text().count('\n')) + 1);
            if (need > room)
                cut << describe(t, "heading " + it->text(), need, room);
            else if (height > h->height() - 2)
                cut << t->objectName() + " heading \"" + it->text() +
                           QStringLiteral("\" (%1 > %2 px high)").arg(height).arg(h->height());
        }
    }
    const int margin = t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1;
    for (int r = 0; r < t->rowCount(); ++r)
        for (int c = 0; c < t->columnCount(); ++c) {
            const QTableWidgetItem *it = t->item(r, c);
            if (!it || it->text().isEmpty() || t->isColumnHidden(c) || t->columnWidth(c) == 0)
                continue;
            QFont f = it->font();
            const QFontMetrics fm(f);
            const int room = t->columnWidth(c) - 2 * margin;
            const QString text = it->text();
            bool whole = true;
            if (t->wordWrap()) {
                const int height = fm.boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, text).height();
                whole = wordWidth(fm, text) <= room && height <= t->rowHeight(r);
            } else {
                whole = lineWidth(fm, text) <= room;
            }
            if (!whole && it->toolTip() != text)
                cut << t->objectName() + QStringLiteral(" cell %1,%2 \"").arg(r).arg(c) + text + "\"";
        }
}

void checkControl(QWidget *c, QStringList &cut) {
    const QFontMetrics fm(c->font());
    if (auto *l = qobject_cast<QLabel *>(c)) {
        checkLabel(l, cut);
    } else if (auto *g = qobject_cast<QGroupBox *>(c); g && !g->title().isEmpty()) {
        // The title stands inside the frame, clear of its corners.
        if (lineWidth(fm, g->title()) + 16 > g->width())
            cut << describe(c, g->title(), lineWidth(fm, g->title()) + 16, g->width());
    } else if (auto *cb = qobject_cast<QCheckBox *>(c); cb && !cb->text().isEmpty()) {
        if (cb->sizeHint().width() > cb->width() + 1)
            cut << describe(c, cb->text(), cb->sizeHint().width(), cb->width());
    } else if (auto *r = qobject_cast<QRadioButton *>(c); r && !r->text().isEmpty()) {
        if (r->sizeHint().width() > r->width() + 1)
            cut << describe(c, r->text(), r->sizeHint().width(), r->width());
    } else if (auto *p = qobject_cast<QPushButton *>(c); p && !p->text().isEmpty()) {
        // The icon stands beside the text: both share the button.
        const int icon = p->icon().isNull() ? 0 : p->iconSize().width() + 4;
        const int need = lineWidth(fm, p->text()) + icon + 6;
        if (need > p->width())
            cut << describe(c, p->text(), need, p->width());
    } else if (auto *tb = qobject_cast<QToolButton *>(c); tb && !tb->text().isEmpty()) {
        const int need = lineWidth(fm, tb->text()) + 4;
        if (need > tb->width())
            cut << describe(c, tb->text(), need, tb->width());
    } else if (auto *combo = qobject_cast<QComboBox *>(c)) {
        checkCombo(combo, cut);
    } else if (auto *e = qobject_cast<QLineEdit *>(c); e && !qobject_cast<QComboBox *>(e->parentWidget())) {
        checkLineEdit(e, cut);
    } else if (auto *t = qobject_cast<QTableWidget *>(c)) {
        checkGrid(t, cut);
    } else if (auto *bar = qobject_cast<QTabBar *>(c)) {
        for (int i = 0; i < bar->count(); ++i) {
            const int need = bar->fontMetrics().horizontalAdvance(bar->tabText(i));
            if (bar->isTabVisible(i) && need > bar->tabRect(i).width())
                cut << describe(c, "tab " + bar->tabText(i), need, bar->tabRect(i).width());
        }
    }
}

// Every text of the window and the window's own bounds.
QStringList cutTexts(QWidget *w) {
    QStringList cut;
    for (QWidget *c : w->findChildren<QWidget *>()) {
        if (!c->isVisible() || c->width() <= 1 || c->isWindow())
            continue;
        checkControl(c, cut);
    }
    // Every control of the window lies inside it, so none is cut off at its edge.
    for (QObject *o : w->children()) {
        auto *c = qobject_cast<QWidget *>(o);
        if (c && c->isVisible() && !c->isWindow() && !w->rect().contains(c->geometry()))
            cut << c->objectName() + " outside the window";
    }
    // A push button covers no other control of its window part (a flat one
    // of a pixel that only holds the focus shows nothing).
    for (QPushButton *p : w->findChildren<QPushButton *>()) {
        if (!p->isVisible() || !p->parentWidget() || (p->isFlat() && p->width() <= 1))
            continue;
        for (QObject *o : p->parentWidget()->children()) {
            auto *other = qobject_cast<QWidget *>(o);
            if (!other || other == p || !other->isVisible() || other->isWindow())
                continue;
            if (p->geometry().intersects(other->geometry()))
                cut << p->objectName() + " covers " + other->objectName();
        }
    }
    return cut;
}

// The main window's panels, each tab in turn, with every code of every value
// table and with long channel names.
QStringList mainWindowCuts(MainWindow &w) {
    QStringList cut;
    w.RefreshLanguage();
    w.show();
    for (int code = 0; code <= 10; ++code) {
        fillWidest(code == 10 ? 0 : code);
        if (code == 10)
            fillOutsideNames();
        for (int i = 0; i < 2; ++i) {
            Engine().InputChanged[i] = true;
            Engine().OutputChanged[i] = true;
            RefreshInputPanel(w, i);
            RefreshOutputParameters(w, i);
            RefreshOutputLive(w, i);
        }
        for (int i = 0; i < 2; ++i) {
            w.TableInput->setCurrentIndex(i);
            w.TableOutput->setCurrentIndex(i);
            QCoreApplication::processEvents();
            QStringList found = cutTexts(&w);
            // No two controls of a panel share a pixel: a value never runs
            // under the caption beside it.
            for (QWidget *panel :
                 {static_cast<QWidget *>(w.Inputs[i]), static_cast<QWidget *>(w.Outputs[i])}) {
                QList<QWidget *> shown;
                for (QObject *o : panel->children())
                    if (auto *c = qobject_cast<QWidget *>(o); c && !c->isHidden() && c->width() > 0)
                        shown << c;
                for (int a = 0; a < shown.size(); ++a)
                    for (int b = a + 1; b < shown.size(); ++b)
                        if (shown[a]->geometry().intersects(shown[b]->geometry()))
                            found << shown[a]->objectName() + " overlaps " + shown[b]->objectName();
            }
            for (const QString &c : found)
                if (!cut.contains(c))
                    cut << c;
        }
    }
    return cut;
}

} // namespace

void TestDialogFit::textsFit_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("setup");
    int row = 0; // rows are spread over the CTest entries that run side by side
    for (const QString &form : Forms::creationOrder())
        for (int k = 0; k < int(std::size(kSetups)); ++k)
            for (const char *l : {"eng", "ita", "fra", "deu", "esp"})
                if (test::InShard(row++))
                    QTest::newRow(qPrintable(form + "/" + l + "/" + kSetups[k].name))
                        << form << QString::fromLatin1(l) << k;
}

void TestDialogFit::textsFit() {
    QFETCH(QString, form);
    QFETCH(QString, language);
    QFETCH(int, setup);
    const BoxSetup &b = kSetups[setup];
    App().LanguageCode = language;
    App().AdvancedMode = b.advanced;
    Records().Device.FirmwareVersion = QString::fromLatin1(b.firmware);
    Records().Device.HardwareVersion = QStringLiteral("2.00");
    Records().Device.TwinInput = true;
    Records().Device.DeviceMode = QString::fromLatin1(b.mode);
    Records().Device.CamKind = QString::fromLatin1(b.cam);
    Records().Device.HotelMode = b.hotel;
    Records().Device.ParentalControl = b.parental;
    for (int i = 0; i < 2; ++i) {
        Records().Device.InputKind[size_t(i)] = QString::fromLatin1(b.inputs[i]);
        Records().Device.OutputKind[size_t(i)] = QString::fromLatin1(b.outputs[i]);
    }
    fillWidest(0);
    QWidget *w = Forms::find(form);
    QVERIFY(w);
    QStringList cut;
    if (auto *main = qobject_cast<MainWindow *>(w)) {
        cut = mainWindowCuts(*main);
    } else {
        // The working mode's preview as the launcher opens it on a two-input
        // box: two output channels, or one merged channel.
        if (auto *mode = qobject_cast<WorkingModeDialog *>(w)) {
            mode->Twin = kFlagTrue;
            mode->Matrix = quint8(setup % 2);
            mode->Modulator = quint8(setup % 3);
        }
        w->show();
        QCoreApplication::processEvents();
        cut = cutTexts(w);
    }
    w->hide();
    App().AdvancedMode = 0;
    QVERIFY2(cut.isEmpty(), qPrintable(form + ": " + cut.join(", ")));
}

// The lists filled from the text table follow a change of language as the
// captions do, also in a window built before the language was chosen.
void TestDialogFit::ageListFollowsTheLanguage() {
    for (const char *name : {"ServiceDialog", "HotelServiceDialog"}) {
        auto *d = Forms::get<ServiceDialogBase>(name);
        QVERIFY(d);
        for (const char *l : {"eng", "ita", "fra", "deu", "esp"}) {
            App().LanguageCode = QString::fromLatin1(l);
            d->show();
            QCoreApplication::processEvents();
            const QString years = Txt(servicedialogtext::Years);
            QCOMPARE(d->cmbParental->itemText(0), QStringLiteral("4 ") + years);
            QCOMPARE(d->cmbParental->itemText(d->cmbParental->count() - 1), QStringLiteral("18 ") + years);
            d->hide();
        }
    }
    App().LanguageCode = QStringLiteral("eng");
}

QTEST_MAIN(TestDialogFit)
#include "tst_dialogfit.moc"
