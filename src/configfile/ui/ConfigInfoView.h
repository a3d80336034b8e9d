// Read-only view of a configuration file: input, output and service list of
// what Info Config read into LoadedConfig.
#pragma once

#include "app/ui/ProgramDialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <array>

namespace qvx {

class ConfigInfoView : public ProgramDialog {
    Q_OBJECT
public:
    explicit ConfigInfoView(QWidget *parent = nullptr);

    // Kinds to show, set by the command before showing.
    QString Tuner;         // "DVB-SAT", "DVB-DTT", "DVB-ASI" ("", "SAT", "DTT", "ASI" too)
    QString ModulatorType; // "DVB-T", "DVB-C", "DVB-S", "DVB-ETH" ("" counts as "DVB-T")

    QGroupBox *frameInput = nullptr;
    QGroupBox *frameOutput = nullptr;
    QGroupBox *frameService = nullptr;
    std::array<QLabel *, 5> lblTunerIndex{};
    std::array<QLabel *, 5> lblTuner{};
    std::array<QLabel *, 8> lblModulatorIndex{};
    std::array<QLabel *, 8> lblModulator{};
    QTableWidget *gridService = nullptr;
    QPushButton *cmdExit = nullptr;

    // Fills every row and the service list from LoadedConfig, then the captions.
    void Activate();
    void ApplyInfoConfigTexts();

protected:
    void showEvent(QShowEvent *) override;
    void closeEvent(QCloseEvent *) override;
    void changeEvent(QEvent *) override;
    void keyPressEvent(QKeyEvent *) override;

private:
    bool m_wasActive = false;
};

} // namespace qvx
