// The main window on the screens people have: it fits the screen's free area
// with its status bar in view, scrolls its panels only where the screen is
// too small, opens centred, and every caption of every panel kind and
// language shows whole at a readable size.
#include "FreshLinkHost.h"
#include "TestSupport.h"
#include "app/Globals.h"
#include "app/Installation.h"
#include "app/TextTable.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/ProtocolEngine.h"
#include "mainwin/ui/MainPanels.h"
#include "mainwin/ui/MainWindow.h"
#include "mainwin/ui/StatusViewPanels.h"
#include "platform/ui/Instruments.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>

using namespace qvx;

namespace {
// The smallest caption size that still reads well beside the 8-point panel font.
constexpr double kSmallestCaptionPoints = 7.5;

// The match goes by size alone and the first hit wins, so the screens described in main() must
// keep different sizes. Null comes back when the platform was started without them, for example
// because the configuration could not be written; windowFitsTheScreen() then fails with a message
// instead of using the pointer.
QScreen *screenOfSize(const QSize &size) {
    for (QScreen *s : QGuiApplication::screens())
        if (s->size() == size)
            return s;
    return nullptr;
}
} // namespace

// Qt Test runs init() before and cleanup() after each data row, so a row starts with its own
// temporary home, link host and main window. The tests then change the shared App(), Records() and
// Engine() state, tell the window to refresh, and measure the real widgets. The screen sizes come
// from main(), which has to describe them before the application object exists.
class TestMainWindowFit : public QObject {
    Q_OBJECT
    std::unique_ptr<qvx::test::FreshLinkHost> m_link;
private slots:
    void init();
    void cleanup();
    void windowFitsTheScreen_data();
    void windowFitsTheScreen();
    void captionsShowWhole_data();
    void captionsShowWhole();
    void unusedOutputValuesAreBlank_data();
    void unusedOutputValuesAreBlank();

private:
    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<test::MessageRecorder> m_rec;
    std::unique_ptr<MainWindow> m_main;
};

void TestMainWindowFit::init() {
    m_home = std::make_unique<test::TempHome>();
    m_rec = std::make_unique<test::MessageRecorder>();
    // The link host and FreshApp() come before the assignments below, and the window comes last,
    // so its constructor already finds the language, title, folders and versions in place.
    test::Renew(m_link);
    test::FreshApp();
    App().LanguageCode = "eng";
    App().AppTitle = "QVX Vozevorizeve";
    App().CompanyName = "Halvorn S.r.L.";
    setInstallation({});
    App().DataFolder = m_home->dataFolder();
    // The name is joined without a separator, so this relies on dataFolder() ending in a slash;
    // otherwise "config/" would become part of the last folder's name.
    App().ConfigFolder = App().DataFolder + "config/";
    QDir().mkpath(App().ConfigFolder);
    Records().Device.HardwareVersion = Records().Device.FirmwareVersion = "7.00";
    m_main = std::make_unique<MainWindow>();
}

void TestMainWindowFit::cleanup() {
    // The window goes first, while the link host, the message recorder and the home it was built
    // on still exist.
    m_main.reset();
    m_link.reset();
    m_rec.reset();
    m_home.reset();
}

void TestMainWindowFit::windowFitsTheScreen_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QMargins>("frame"); // the desktop's window frame
    QTest::addColumn<bool>("scrolls");
    // The frame used below adds 1 + 1 to the width and 30 + 1 to the height, so 962 x 771 framed
    // means a bare window of 960 x 740. Without a frame 740 fits into 768 and nothing scrolls;
    // with it 771 does not.
    QTest::newRow("1366 x 768, no frame") << QSize(1366, 768) << QMargins() << false;
    // A laptop with a title bar: 962 x 771 with the frame would not fit.
    QTest::newRow("1366 x 768, title bar") << QSize(1366, 768) << QMargins(1, 30, 1, 1) << true;
    QTest::newRow("1024 x 600") << QSize(1024, 600) << QMargins(1, 30, 1, 1) << true;
    // The one row that is too narrow as well: 800 less 2 for the frame leaves 798, under the 960
    // wanted. At 1024 there are 1022, so there the height alone is short.
    QTest::newRow("800 x 600") << QSize(800, 600) << QMargins(1, 30, 1, 1) << true;
    QTest::newRow("1920 x 1080") << QSize(1920, 1080) << QMargins(1, 30, 1, 1) << false;
}

void TestMainWindowFit::windowFitsTheScreen() {
    QFETCH(QSize, screen);
    QFETCH(QMargins, frame);
    QFETCH(bool, scrolls);
    QScreen *s = screenOfSize(screen);
    QVERIFY2(s, "the offscreen configuration lacks this screen");
    m_main->setScreen(s);
    // The screens lie side by side in one desktop, so a screen's corner is not 0,0: the 1024 x 600
    // one begins at x = 1366.
    m_main->move(s->geometry().topLeft());
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    // The frame is passed in, so a row decides its size and the result does not hang on what the
    // platform draws. The events processed next let pending resizes and layouts finish before any
    // geometry is read.
    m_main->fitToScreen(frame);
    QCoreApplication::processEvents();

    const QRect room = s->availableGeometry();
    // geometry() leaves the window frame out, so the margins are added before comparing with the
    // screen's free area.
    const QRect window = m_main->geometry();
    const QRect framed = window.marginsAdded(frame);
    QCOMPARE(m_main->screen(), s);
    QVERIFY2(room.contains(framed), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                   .arg(framed.x())
                                                   .arg(framed.y())
                                                   .arg(framed.width())
                                                   .arg(framed.height())));
    // Centred, frame included.
    QVERIFY(qAbs((framed.left() - room.left()) - (room.right() - framed.right())) <= 1);
    // An odd remainder cannot be halved: a framed height of 771 on 1080 leaves 309, split 154 and
    // 155, hence the tolerance of one pixel. That bottom() is one less than top plus height does
    // not matter, as it applies to both rectangles.
    QVERIFY(qAbs((framed.top() - room.top()) - (room.bottom() - framed.bottom())) <= 1);
    // The status bar with the link state is in view, whole.
    QStatusBar *bar = m_main->statusBar();
    QVERIFY(bar->isVisible());
    // isVisible() stays true for a widget that is cut off or lies beyond the screen edge, so the
    // bar's rectangle is compared with the screen here and with the window's own area next.
    const QRect barOnScreen(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    QVERIFY(room.contains(barOnScreen));
    QVERIFY(m_main->rect().contains(QRect(bar->mapTo(m_main.get(), QPoint(0, 0)), bar->size())));
    for (const char *panel : {"Serial", "Status"}) {
        QLabel *l = m_main->StatusPanels.value(panel);
        QVERIFY(l->isVisible());
        // The label is mapped into the bar's coordinates; one pushed partly out of the bar by its
        // neighbours fails here although it counts as visible.
        QVERIFY(bar->rect().contains(QRect(l->mapTo(bar, QPoint(0, 0)), l->size())));
    }
    // Size hints agree with each other, and there is no maximise button.
    QVERIFY(m_main->minimumSize().width() <= m_main->maximumSize().width());
    QVERIFY(m_main->minimumSize().height() <= m_main->maximumSize().height());
    // Equal minimum and maximum sizes would pin the window to one size, so some range has to
    // remain between them.
    QVERIFY(m_main->minimumSize() != m_main->maximumSize());
    QVERIFY(!(m_main->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(m_main->windowFlags() & Qt::WindowMinimizeButtonHint);
    // The designed layout where it fits, scrolling panels where it does not.
    QScrollArea *scroll = m_main->panelScroll;
    const bool scrolling =
        scroll->verticalScrollBar()->isVisible() || scroll->horizontalScrollBar()->isVisible();
    QCOMPARE(scrolling, scrolls);
    // expandedTo() takes the larger value per direction, so the result equals the viewport only if
    // the panels exceed it in neither. Panels of 900 x 620 in a viewport of 900 x 600 would give
    // 900 x 620 and fail.
    if (!scrolls)
        QCOMPARE(scroll->viewport()->size().expandedTo(scroll->widget()->size()), scroll->viewport()->size());
    // The panels never scroll both ways on a screen with room for the width.
    if (screen.width() >= 1024)
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
    // The pictures are for people to look at; nothing is compared with them. The frame's top goes
    // into the name, so the two rows of this size write "-0.png" and "-30.png" and do not
    // overwrite each other.
    if (screen == QSize(1366, 768)) {
        const QString artefacts = qEnvironmentVariable("QVX_ARTEFACT_DIR", QDir::tempPath());
        QDir().mkpath(artefacts);
        m_main->grab().save(artefacts + QStringLiteral("/main-window-1366x768-%1.png").arg(frame.top()));
    }
}

void TestMainWindowFit::captionsShowWhole_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    // Five languages, three inputs and four outputs make 60 rows, with tags such as "eng SAT
    // DVB-T".
    for (const char *l : {"eng", "ita", "fra", "deu", "esp"})
        for (const char *in : {"SAT", "DTT", "ASI"})
            for (const char *out : {"DVB-T", "DVB-C", "DVB-S", "DVB-ETH"})
                QTest::addRow("%s %s %s", l, in, out)
                    << QString::fromLatin1(l) << QString::fromLatin1(in) << QString::fromLatin1(out);
}

// Every caption, button text and group-box title shows its whole text at a
// readable size.
void TestMainWindowFit::captionsShowWhole() {
    QFETCH(QString, language);
    QFETCH(QString, input);
    QFETCH(QString, output);
    App().LanguageCode = language;
    Records().Device.InputKind = {input, input};
    Records().Device.OutputKind = {output, output};
    Records().Device.DeviceMode = "REMULTIPLEXER";
    App().AdvancedMode = 1;
    // The window was built in init() with English and other device records, so the row's language
    // and kinds reach the panels through this call.
    m_main->RefreshLanguage();
    m_main->show();
    // What the status view shows with a CAM and in advanced mode.
    InputPanel *in = m_main->Inputs[0];
    OutputPanel *out = m_main->Outputs[0];
    // The overlap check further down skips hidden widgets, so these are shown by hand to take part
    // in it.
    for (QWidget *w : QList<QWidget *>{
             in->ledCamMonitor, in->lblCamMonitor, in->lblNetworkIdInput, in->lblNetworkIdInput_index,
             in->lblTransportIdInput, in->lblTransportIdInput_index, out->lblNetworkIdOutput,
             out->lblNetworkIdOutput_index, out->lblTransportIdOutput, out->lblTransportIdOutput_index})
        w->show();
    for (QWidget *panel :
         {static_cast<QWidget *>(m_main->Inputs[0]), static_cast<QWidget *>(m_main->Outputs[0])}) {
        // findChildren() searches nested widgets too and also returns hidden labels, so those are
        // measured as well.
        for (QLabel *label : panel->findChildren<QLabel *>()) {
            // Bold type is what marks a value label here. A caption set in bold would drop out of
            // the checks below unnoticed.
            if (label->text().isEmpty() || label->font().bold())
                continue; // value labels hold the box's values, not captions
            // The text is measured as one line, so a caption that relies on word wrap fails once
            // its full length exceeds the label.
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                     qPrintable(label->objectName() + ": " + label->text()));
            // Whole within the page of its tab.
            QVERIFY2(
                panel->rect().contains(label->geometry()),
                qPrintable(
                    label->objectName() +
                    QStringLiteral(" ends at %1 of %2").arg(label->geometry().right()).arg(panel->width())));
            // A font set in pixels reports a point size of -1 and so fails too.
            QVERIFY2(label->font().pointSizeF() >= kSmallestCaptionPoints,
                     qPrintable(label->objectName() +
                                QStringLiteral(" at %1 pt: ").arg(label->font().pointSizeF()) +
                                label->text()));
        }
        // No two controls that show share a pixel.
        QList<QWidget *> shown;
        // Direct children share the panel's coordinates, which makes their geometries comparable.
        // isHidden() is asked rather than isVisible(), so a widget on a tab page that is not in
        // front still counts.
        for (QObject *o : panel->children())
            if (auto *w = qobject_cast<QWidget *>(o); w && !w->isHidden())
                shown << w;
        // Starting j after i compares a pair once and no widget with itself. Rectangles that
        // merely touch, such as columns 0 to 9 and 10 to 19, do not intersect.
        for (int i = 0; i < shown.size(); ++i)
            for (int j = i + 1; j < shown.size(); ++j)
                QVERIFY2(!shown[i]->geometry().intersects(shown[j]->geometry()),
                         qPrintable(shown[i]->objectName() + " / " + shown[j]->objectName()));
        for (QGroupBox *box : panel->findChildren<QGroupBox *>()) {
            // The title sits between the frame's corners.
            const int room = box->width() - 2 * 8;
            // A box 120 pixels wide leaves 120 - 16 = 104 for its title.
            QVERIFY2(box->fontMetrics().horizontalAdvance(box->title()) <= room,
                     qPrintable(box->objectName() + ": " + box->title()));
        }
    }
    // A tab squeezed below the width of its text would have it shortened, so the drawn tab is
    // measured against the full text.
    for (QTabWidget *tabs : {m_main->TableInput, m_main->TableOutput})
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i))
                QVERIFY2(tabs->tabBar()->tabRect(i).width() >=
                             tabs->tabBar()->fontMetrics().horizontalAdvance(tabs->tabText(i)),
                         qPrintable(tabs->tabText(i)));
}

void TestMainWindowFit::unusedOutputValuesAreBlank_data() {
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("firstUnused"); // labels from this one (1-based) on stay blank
    QTest::newRow("DVB-T to DVB-C") << "DVB-C" << 6;
    QTest::newRow("DVB-T to DVB-S") << "DVB-S" << 6;
}

void TestMainWindowFit::unusedOutputValuesAreBlank() {
    QFETCH(QString, to);
    QFETCH(int, firstUnused);
    Records().Device.OutputKind = {"DVB-T", "NONE"};
    // Values other than zero go into the DVB-T record and are never cleared, so they are still
    // there after the switch and must not show under the new kind.
    Records().Device.Outputs[0].DvbT.Mapping = 2;
    Records().Device.Outputs[0].DvbT.Guard = 1;
    Records().Device.Outputs[0].DvbT.InDepth = 1;
    Engine().OutputChanged[0] = true;
    RefreshOutputParameters(*m_main, 0);
    // First proof that labels 6 to 8 did carry text; without it the blank check at the end would
    // also pass on labels that were never filled.
    for (int k = firstUnused; k <= 8; ++k)
        QVERIFY(!m_main->Outputs[0]->lblModulator[k - 1]->text().isEmpty());
    Records().Device.OutputKind = {to, "NONE"};
    m_main->RefreshLanguage();
    // Raised again, so that the second refresh does not depend on what the first one left in the
    // flag.
    Engine().OutputChanged[0] = true;
    RefreshOutputParameters(*m_main, 0);
    for (int k = firstUnused; k <= 8; ++k) {
        // An empty text and a null QString compare as equal, so either passes.
        QCOMPARE(m_main->Outputs[0]->lblModulatorIndex[k - 1]->text(), QString());
        QVERIFY2(m_main->Outputs[0]->lblModulator[k - 1]->text().isEmpty(),
                 qPrintable(QStringLiteral("label %1: ").arg(k) +
                            m_main->Outputs[0]->lblModulator[k - 1]->text()));
    }
}

// Five screens side by side, as the offscreen platform lets a test describe them.
int main(int argc, char **argv) {
    // Declared before the application, so the folder with the configuration is removed after the
    // application is gone.
    QTemporaryDir dir;
    const QString config = dir.path() + "/screens.json";
    QFile f(config);
    if (f.open(QIODevice::WriteOnly))
        f.write(R"({"screens": [
            {"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
            {"name": "netbook", "x": 1366, "y": 0, "width": 1024, "height": 600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
            {"name": "small", "x": 2390, "y": 0, "width": 800, "height": 600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
            {"name": "desk", "x": 3190, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
        ]})");
    // Closing flushes the text to disk; the platform plugin reads it while QApplication is being
    // constructed. The x values add up the widths before them: 1366, then 1366 + 1024 = 2390, then
    // 2390 + 800 = 3190.
    f.close();
    // Has to be set before QApplication is constructed, since the platform is chosen there. It
    // replaces a value given from outside.
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    QApplication app(argc, argv);
    TestMainWindowFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindowfit.moc"
