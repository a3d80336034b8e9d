#include "app/ui/LanguageWizard.h"

#include "app/Globals.h"
#include "app/MessageTexts.h"
#include "app/TextTable.h"
#include "app/ui/Forms.h"
#include "app/ui/Pictures.h"
#include "app/ui/ProgramExit.h"
#include "app/ui/SplashWindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qvx {

LanguageWizard::LanguageWizard(QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("LanguageWizard"));
    setWindowIcon(Splash()->WindowIcons.first());
    auto *layout = new QVBoxLayout(this);
    frameLanguage = new QGroupBox(this);
    auto *flags = new QHBoxLayout(frameLanguage);
    for (int i = 0; i < 5; ++i) {
        optLanguage[i] = new QRadioButton(frameLanguage);
        optLanguage[i]->setObjectName(QStringLiteral("optLanguage%1").arg(i));
        optLanguage[i]->setIcon(QIcon(paintFlag(i, QSize(48, 32))));
        optLanguage[i]->setIconSize(QSize(48, 32));
        flags->addWidget(optLanguage[i]);
        connect(optLanguage[i], &QRadioButton::clicked, this, [this, i] { ChooseLanguage(i); });
    }
    layout->addWidget(frameLanguage);
    chkNotrequest = new QCheckBox(this);
    layout->addWidget(chkNotrequest);
    auto *buttons = new QHBoxLayout;
    cmdApply = new QPushButton(this);
    cmdExit = new QPushButton(this);
    buttons->addStretch();
    buttons->addWidget(cmdApply);
    buttons->addWidget(cmdExit);
    layout->addLayout(buttons);
    connect(cmdApply, &QPushButton::clicked, this, &LanguageWizard::Apply);
    connect(cmdExit, &QPushButton::clicked, this, [] { SaveConfigAndExit(); });
    RefreshCaptions();
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
}

void LanguageWizard::RefreshCaptions() {
    setWindowTitle(Txt(msgtext::SelectLanguage));
    frameLanguage->setTitle(Txt(msgtext::SelectLanguage));
    chkNotrequest->setText(Txt(msgtext::NeverAskLanguage));
    cmdApply->setText(Txt(msgtext::Apply));
    cmdExit->setText(Txt(msgtext::Exit));
}

void LanguageWizard::Activate() {
    for (int i = 0; i < 5; ++i)
        if (App().LanguageCode == QLatin1String(kLanguageCodes[i])) {
            optLanguage[i]->setChecked(true);
            ChooseLanguage(i);
        }
    // The tick shows the stored choice when the wizard comes up; a flag chosen
    // afterwards leaves the user's own tick alone.
    chkNotrequest->setChecked(App().ShowLanguageWizard == 0);
    RefreshCaptions();
}

void LanguageWizard::ChooseLanguage(int index) {
    App().LanguageCode = QString::fromLatin1(kLanguageCodes[index]);
    RefreshCaptions();
}

void LanguageWizard::Apply() {
    App().ShowLanguageWizard = chkNotrequest->isChecked() ? 0 : 1;
    hide();
    if (QWidget *main = Forms::main())
        main->show();
    ShowStartupNotes();
}

void LanguageWizard::showEvent(QShowEvent *e) {
    QWidget::showEvent(e);
    Activate();
}

void LanguageWizard::closeEvent(QCloseEvent *e) {
    e->accept();
    SaveConfigAndExit();
}

} // namespace qvx
