#include "mainwin/ui/frmMain.h"

#include "app/Globals.h"
#include "app/TextTable.h"
#include "app/Utility.h"
#include "app/ui/Forms.h"
#include "app/ui/Startup.h"
#include "app/ui/frmAbout.h"
#include "app/ui/frmSplash.h"

#include <QCloseEvent>
#include <QMenuBar>

namespace qvx {

frmMain::frmMain(QWidget *parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowIcon(Splash()->Icona.first());
    TimerSerial.setInterval(10);
    TimerReset.setInterval(1000);

    menuFile = menuBar()->addMenu(QString());
    cmdExit = menuFile->addAction(QString(), this, [] { SaveConfigAndExit(); });
    cmdExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));

    menuConfig = menuBar()->addMenu(QString());
    cmdLanguageSelect = menuConfig->addAction(QString());
    cmdLanguageSelect->setCheckable(true);
    connect(cmdLanguageSelect, &QAction::triggered, this, [this] {
        ShowLanguageWizard = ShowLanguageWizard == 1 ? 0 : 1;
        cmdLanguageSelect->setChecked(ShowLanguageWizard != 0);
    });
    cmdSplash = menuConfig->addAction(QStringLiteral("Splash"));
    cmdSplash->setCheckable(true);
    connect(cmdSplash, &QAction::triggered, this, [this] {
        ShowSplash = ShowSplash != 0 ? 0 : 1;
        cmdSplash->setChecked(ShowSplash != 0);
    });
    cmdAdvanced = menuConfig->addAction(QString());
    cmdAdvanced->setCheckable(true);
    connect(cmdAdvanced, &QAction::triggered, this, [this] {
        AdvancedMode = AdvancedMode != 0 ? 0 : 1;
        cmdAdvanced->setChecked(AdvancedMode != 0);
    });

    menuLanguage = menuBar()->addMenu(QString());
    for (int i = 0; i < 5; ++i) {
        cmdLanguage[i] = menuLanguage->addAction(QString());
        cmdLanguage[i]->setCheckable(true);
        connect(cmdLanguage[i], &QAction::triggered, this, [this, i] {
            LanguageCode = QString::fromLatin1(kLanguageCodes[i]);
            for (int k = 0; k < 5; ++k)
                cmdLanguage[k]->setChecked(k == i);
            RefreshLanguage();
        });
    }

    menuHelp = menuBar()->addMenu(QStringLiteral("?"));
    cmdAbout = menuHelp->addAction(QString(), this, [this] {
        if (auto *about = Forms::get<frmAbout>("frmAbout"))
            about->exec();
        Activate();
    });

    resize(1024, 700);
    RefreshLanguage();
}

void frmMain::RefreshLanguage() {
    setWindowTitle(AppTitle + QStringLiteral(" ") + GetAppVersionText());
    menuFile->setTitle(Txt(271));
    cmdExit->setText(Txt(76));
    menuConfig->setTitle(Txt(157));
    cmdLanguageSelect->setText(Txt(1));
    cmdAdvanced->setText(Txt(164));
    menuLanguage->setTitle(Txt(158));
    const int names[5] = {159, 160, 161, 248, 277};
    for (int i = 0; i < 5; ++i)
        cmdLanguage[i]->setText(Txt(names[i]));
    cmdAbout->setText(Txt(163));
}

void frmMain::Activate() {
    ++m_activations;
    cmdLanguageSelect->setChecked(ShowLanguageWizard != 0);
    cmdSplash->setChecked(ShowSplash != 0);
    cmdAdvanced->setChecked(AdvancedMode != 0);
    for (int i = 0; i < 5; ++i)
        if (LanguageCode == QLatin1String(kLanguageCodes[i]))
            for (int k = 0; k < 5; ++k)
                cmdLanguage[k]->setChecked(k == i);
    RefreshLanguage();
}

void frmMain::showEvent(QShowEvent *e) {
    QMainWindow::showEvent(e);
    if (!e->spontaneous())
        Activate();
}

bool frmMain::event(QEvent *e) { return QMainWindow::event(e); }

void frmMain::closeEvent(QCloseEvent *e) {
    e->accept();
    SaveConfigAndExit();
}

} // namespace qvx
