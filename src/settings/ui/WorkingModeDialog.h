// The working-mode dialog: the box's matrix mode and output modulator, beside
// a live diagram of the box (input panels, flow pipes, output spectrum) that
// follows the shared records and the selectors while shown: it is redrawn when
// the engine raises changes or a selector changes, at most every 200 ms.
#pragma once

#include "app/ui/ProgramDialog.h"
#include "link/engine/ChangesFollower.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <array>

namespace qvx {

class FlowPipe;
class LedBar;
class RoundLamp;

// The exact value a Boolean field holds when set (only this counts for Twin).
inline constexpr qint16 kFlagTrue = -1;

class WorkingModeDialog : public ProgramDialog {
    Q_OBJECT
public:
    explicit WorkingModeDialog(QWidget *parent = nullptr);

    // ---- public fields: in from the caller, out to it
    bool PressCancel = true;
    bool PressExit = false;
    qint16 Twin = 0;      // kFlagTrue when the box has input B
    quint8 Matrix = 0;    // 0 Single Remultiplexer, 1 Twin Multiplexer
    quint8 Modulator = 0; // 0 DVB-T, 1 DVB-C (2 DVB-S only drawn)

    // ---- selectors and buttons
    QGroupBox *frmSelectModulator = nullptr;
    QComboBox *cmbWorkingModulator = nullptr;
    QGroupBox *frmSelectMode = nullptr;
    QComboBox *cmbWorkingMode = nullptr;
    QPushButton *cmdApply = nullptr;
    QPushButton *cmdExit = nullptr;
    // The redraw period: after a redraw, the changes within it are drawn
    // once, at its end.
    QTimer TimerRefresh;

    // ---- input panels (element 0 A, 1 B)
    std::array<QGroupBox *, 2> frmInput{};
    std::array<QLabel *, 2> imgInput{};
    std::array<std::array<QLabel *, 5>, 2> lblTunerIndex{};
    std::array<std::array<QLabel *, 5>, 2> lblTuner{};
    std::array<QLabel *, 2> lblInputBitrateInputIndex{};
    std::array<QLabel *, 2> lblInputBitrateInput{};
    std::array<RoundLamp *, 2> ledTunerLocked{};
    std::array<QLabel *, 2> lblLockSat{};
    std::array<QLabel *, 2> lblLevel{};
    std::array<LedBar *, 2> ledLevel{};
    std::array<QLabel *, 2> lblQuality{};
    std::array<LedBar *, 2> ledQuality{};

    // ---- output panel
    QGroupBox *frmOutput = nullptr;
    QLabel *imgOutput = nullptr;
    std::array<QGroupBox *, 2> frmTwin{};
    QLabel *lblTwinChannelA = nullptr;
    QLabel *lblTwinChannelB = nullptr;
    QLabel *lblTwinFrequencyA = nullptr;
    QLabel *lblTwinFrequencyB = nullptr;
    QGroupBox *frmSingle = nullptr;
    QLabel *lblSingleChannel = nullptr;
    QLabel *lblSingleFrequency = nullptr;
    QLabel *lblMaxBitrate_info = nullptr;
    QFrame *lblMaxBitrate_line = nullptr;
    QLabel *lblMaxBitrate = nullptr;

    // ---- pipes and junctions
    std::array<FlowPipe *, 2> pipeSingle{};
    std::array<FlowPipe *, 4> pipeTwin{};
    std::array<QFrame *, 2> shapeTwin{};

    // The picture imgOutput shows (1..5 of the picture list, 0 none yet).
    int OutputPicture() const { return m_outputPicture; }

    // ---- routines
    void ApplyWorkingModeTexts();
    void ShowInputPanelA() { ShowInputPanel(0); }
    void ShowInputPanelB() { ShowInputPanel(1); }
    void ShowInputPanel(int i);
    void ShowTwinLayout();
    void ShowOutputPanel();
    // The four refresh routines in order (activation and every change).
    void RefreshDiagram();
    // Each showing: the selectors from the fields, the diagram, following
    // the changes.
    void Activate();
    // Another window of the program became active while shown.
    void Deactivate();
    void Apply();
    void ExitDialog();

protected:
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;
    void closeEvent(QCloseEvent *) override;
    void changeEvent(QEvent *) override;
    void reject() override;

private:
    void buildInputPanel(int i);
    void buildOutputPanel();
    int m_outputPicture = 0;
    ChangesFollower m_follow{TimerRefresh, [this] { RefreshDiagram(); }};
};

} // namespace qvx
