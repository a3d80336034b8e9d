// Every window of the program, shown in each of the five languages, in the
// normal and the advanced mode, with old and new firmware and with every
// input and output kind: no caption, group-box title, check box, option
// button or push button (with its icon) cuts its own text, and no push
// button covers another control.
#include "TestSupport.h"
#include "app/FileAccess.h"
#include "app/Globals.h"
#include "app/Installation.h"
#include "app/ui/Forms.h"
#include "app/ui/Startup.h"
#include "link/engine/DeviceRecords.h"
#include "platform/ui/DesktopUi.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace qvx;

class TestDialogFit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void textsFit_data();
    void textsFit();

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
// The box each row shows: mode, firmware, and the kinds of its channels.
struct BoxSetup {
    const char *name;
    int advanced;
    const char *firmware;
    const char *inputs[2];
    const char *outputs[2];
};
const BoxSetup kSetups[] = {
    {"normal, new firmware", 0, "7.20", {"SAT", "DTT"}, {"DVB-T", "DVB-C"}},
    {"advanced, new firmware", 1, "7.20", {"DTT", "SAT"}, {"DVB-C", "DVB-T"}},
    {"advanced, old firmware", 1, "5.00", {"SAT", "DTT"}, {"DVB-S", "DVB-ETH"}},
    {"advanced, IP and satellite out", 1, "7.20", {"ASI", "SAT"}, {"DVB-ETH", "DVB-S"}},
};
} // namespace

void TestDialogFit::textsFit_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("setup");
    for (const QString &form : Forms::creationOrder()) {
        if (form == QLatin1String("MainWindow"))
            continue; // checked with a box connected in tst_windowbox
        for (int k = 0; k < int(std::size(kSetups)); ++k)
            for (const char *l : {"eng", "ita", "fra", "deu", "esp"})
                QTest::newRow(qPrintable(form + "/" + l + "/" + kSetups[k].name))
                    << form << QString::fromLatin1(l) << k;
    }
}

static int textWidth(const QFontMetrics &fm, const QString &text) {
    int w = 0;
    for (const QString &line : text.split('\n'))
        w = qMax(w, fm.horizontalAdvance(QString(line).remove('&')));
    return w;
}

void TestDialogFit::textsFit() {
    QFETCH(QString, form);
    QFETCH(QString, language);
    QFETCH(int, setup);
    const BoxSetup &b = kSetups[setup];
    LanguageCode = language;
    AdvancedMode = b.advanced;
    Device.FirmwareVersion = QString::fromLatin1(b.firmware);
    Device.HardwareVersion = QStringLiteral("2.00");
    Device.TwinInput = true;
    Device.DeviceMode = QStringLiteral("REMULTIPLEXER");
    for (int i = 0; i < 2; ++i) {
        Device.InputKind[size_t(i)] = QString::fromLatin1(b.inputs[i]);
        Device.OutputKind[size_t(i)] = QString::fromLatin1(b.outputs[i]);
    }
    QWidget *w = Forms::find(form);
    QVERIFY(w);
    w->show();
    QCoreApplication::processEvents();
    QStringList cut;
    for (QWidget *c : w->findChildren<QWidget *>()) {
        if (!c->isVisible() || c->width() <= 1)
            continue;
        const QFontMetrics fm(c->font());
        int need = 0;
        if (auto *l = qobject_cast<QLabel *>(c); l && !l->wordWrap() && l->pixmap().isNull() && !l->text().isEmpty()) {
            need = textWidth(fm, l->text());
            const int room = l->contentsRect().width() - l->margin() * 2 - l->indent();
            if (need > room)
                cut << c->objectName() + " \"" + l->text() + "\"" +
                           QStringLiteral(" (%1 > %2 px)").arg(need).arg(room);
        } else if (auto *g = qobject_cast<QGroupBox *>(c); g && !g->title().isEmpty()) {
            // The title stands inside the frame, clear of its corners.
            if (textWidth(fm, g->title()) + 16 > g->width())
                cut << c->objectName() + " \"" + g->title() + "\"";
        } else if (auto *cb = qobject_cast<QCheckBox *>(c); cb && !cb->text().isEmpty()) {
            if (cb->sizeHint().width() > cb->width() + 1)
                cut << c->objectName() + " \"" + cb->text() + "\"";
        } else if (auto *r = qobject_cast<QRadioButton *>(c); r && !r->text().isEmpty()) {
            if (r->sizeHint().width() > r->width() + 1)
                cut << c->objectName() + " \"" + r->text() + "\"";
        } else if (auto *p = qobject_cast<QPushButton *>(c); p && !p->text().isEmpty()) {
            // The icon stands beside the text: both share the button.
            const int icon = p->icon().isNull() ? 0 : p->iconSize().width() + 4;
            if (textWidth(fm, p->text()) + icon + 6 > p->width())
                cut << c->objectName() + " \"" + p->text() + "\"";
        }
    }
    // Every control of the window lies inside it, so none is cut off at its edge.
    for (QObject *o : w->children()) {
        auto *c = qobject_cast<QWidget *>(o);
        if (c && c->isVisible() && !c->isWindow() && !w->rect().contains(c->geometry()))
            cut << c->objectName() + " outside the window";
    }
    // A push button covers no other control of its window part.
    for (QPushButton *p : w->findChildren<QPushButton *>()) {
        if (!p->isVisible() || !p->parentWidget())
            continue;
        for (QObject *o : p->parentWidget()->children()) {
            auto *other = qobject_cast<QWidget *>(o);
            if (!other || other == p || !other->isVisible() || other->isWindow())
                continue;
            if (p->geometry().intersects(other->geometry()))
                cut << p->objectName() + " covers " + other->objectName();
        }
    }
    w->hide();
    AdvancedMode = 0;
    QVERIFY2(cut.isEmpty(), qPrintable(form + ": " + cut.join(", ")));
}

QTEST_MAIN(TestDialogFit)
#include "tst_dialogfit.moc"
