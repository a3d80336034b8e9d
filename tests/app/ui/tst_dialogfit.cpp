// Every window of the program, shown in each of the five languages: no
// caption, check box, option button or push button cuts its own text.
#include "TestSupport.h"
#include "app/FileAccess.h"
#include "app/Globals.h"
#include "app/Installation.h"
#include "app/ui/Forms.h"
#include "app/ui/Startup.h"
#include "platform/ui/DesktopUi.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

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

void TestDialogFit::textsFit_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("language");
    for (const QString &form : Forms::creationOrder()) {
        if (form == QLatin1String("frmMain"))
            continue; // checked with a box connected in tst_windowbox
        for (const char *l : {"eng", "ita", "fra", "deu", "esp"})
            QTest::newRow(qPrintable(form + "/" + l)) << form << QString::fromLatin1(l);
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
    LanguageCode = language;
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
                cut << c->objectName() + " \"" + l->text() + "\"";
        } else if (auto *b = qobject_cast<QCheckBox *>(c); b && !b->text().isEmpty()) {
            if (b->sizeHint().width() > b->width() + 1)
                cut << c->objectName() + " \"" + b->text() + "\"";
        } else if (auto *r = qobject_cast<QRadioButton *>(c); r && !r->text().isEmpty()) {
            if (r->sizeHint().width() > r->width() + 1)
                cut << c->objectName() + " \"" + r->text() + "\"";
        } else if (auto *p = qobject_cast<QPushButton *>(c); p && !p->text().isEmpty()) {
            if (textWidth(fm, p->text()) + 6 > p->width())
                cut << c->objectName() + " \"" + p->text() + "\"";
        }
    }
    w->hide();
    QVERIFY2(cut.isEmpty(), qPrintable(form + ": " + cut.join(", ")));
}

QTEST_MAIN(TestDialogFit)
#include "tst_dialogfit.moc"
