// ConfigApplyDialog: shows a loaded configuration for one input channel (input,
// output and the services to route) and replays it to the box with Apply;
// Exit leaves it, also in the middle of a run.
#pragma once

#include "app/ui/ProgramDialog.h"
#include "configfile/ConfigApplySequence.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <array>
#include <functional>

namespace qvx {

class ConfigApplyDialog : public ProgramDialog {
    Q_OBJECT
public:
    explicit ConfigApplyDialog(QWidget *parent = nullptr);

    qint16 ChannelSelect = 0; // input channel shown and applied: 0 A, 1 B
    bool PressExit = false;   // Exit was pressed (since the last showing)
    bool PressCancel = false; // true after Exit

    QGroupBox *frameInput = nullptr;
    QLabel *imgDVBS = nullptr;
    std::array<QLabel *, 5> lblTuner_Index{};
    std::array<QLabel *, 5> lblTuner{};
    QGroupBox *frameOutput = nullptr;
    QLabel *imgDVBT = nullptr;
    QCheckBox *chkRestoreLcnTable = nullptr;
    std::array<QLabel *, 7> lblModulator_Index{};
    std::array<QLabel *, 7> lblModulator{};
    QGroupBox *frameService = nullptr;
    QTableWidget *gridService = nullptr;
    QPushButton *cmdApply = nullptr;
    QPushButton *cmdExit = nullptr;
    QLabel *lblStatus = nullptr;

    // The run behind Apply (tests shorten its waits).
    ConfigApplySequence Sequence;
    // The picture of how far a step came: the window that opens the dialog
    // hands over its own pictures. Without it the steps show no picture.
    std::function<QIcon(ConfigApplySequence::StepMark)> StepPicture;

    // Each showing: values, grid and captions from LoadedConfig and Device.
    void Activate();
    // Captions for ChannelSelect in the current language.
    void ApplyConfigTexts();
    // The buttons.
    void Apply();
    void Exit();

    // The text shown in the Status column for a service's apply state.
    static QString cellText(ConfigApplySequence::Cell cell);

protected:
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;
    void closeEvent(QCloseEvent *) override;
    void reject() override;

private:
    // ChannelSelect as an index: anything but 1 is channel A.
    size_t channel() const { return ChannelSelect == 1 ? 1 : 0; }
    void showInputValues();
    void showOutputValues();
    void fillGrid();
    void setCell(int index, ConfigApplySequence::Cell cell);
    void setStepIcon(QLabel *image, ConfigApplySequence::StepMark mark);
    // What the dialog says about the loaded file before a run: a file made
    // for other kinds than the box has, skipped entries, replaced values.
    QString loadNotes() const;
    void showStatus(const QString &text);
    bool otherKind() const;
};

// Value texts of the dialog (also used by its tests).
namespace applyview {
// "[name] " (when there is a name) and the frequency with three decimals, " MHz".
QString FrequencyText(float mhz, const QString &channelName);
// The occupied band of a DVB-C or DVB-S output from its roll-off and symbol
// rate, two decimals, " MHz"; text 89 for a roll-off code without a value.
QString BandText(int rolloffCode, bool dvbs, qint32 symbolRate);
QString RolloffText(int code, bool dvbs);
} // namespace applyview

} // namespace qvx
