// The language wizard: five flags, "never show again", Apply and Exit.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

namespace qvx {

class LanguageWizard : public QWidget {
    Q_OBJECT
public:
    explicit LanguageWizard(QWidget *parent = nullptr);

    QGroupBox *frameLanguage = nullptr;
    QRadioButton *optLanguage[5] = {};
    QCheckBox *chkNotrequest = nullptr;
    QPushButton *cmdApply = nullptr;
    QPushButton *cmdExit = nullptr;

    void RefreshCaptions();
    void Activate();
    void ChooseLanguage(int index);
    void Apply();

protected:
    void showEvent(QShowEvent *) override;
    void closeEvent(QCloseEvent *) override;
};

} // namespace qvx
