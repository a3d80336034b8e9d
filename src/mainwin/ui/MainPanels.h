// The input and output panels of the main window: one tab page each for
// channel A and channel B, each with the same fixed layout (values on the
// left and right, bars, lamps, buttons, filters and the service tree), so
// that a value is found at the same place on every page.
#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>
#include <QWidget>

namespace qvx {

class LedBar;
class RoundLamp;
class SevenSegmentCounter;
class ServiceTreeView;

class InputPanel : public QWidget {
    Q_OBJECT
public:
    // channel 0 builds the "_A" controls, 1 the "_B" controls.
    InputPanel(int channel, QWidget *parent = nullptr);
    int channel() const { return m_channel; }
    // Gives each left-hand value the room its row leaves beside the
    // right-hand caption shown (after a change of captions).
    void arrangeValues();

    QLabel *lblTuner[8] = {};      // lblTuner1_A .. lblTuner8_A
    QLabel *lblTunerIndex[8] = {}; // lblTuner1_A_Index ..
    QLabel *lblInputBitrateInput = nullptr;
    QLabel *lblInputBitrateInput_index = nullptr;
    QLabel *lblNetworkIdInput = nullptr;
    QLabel *lblNetworkIdInput_index = nullptr;
    QLabel *lblTransportIdInput = nullptr;
    QLabel *lblTransportIdInput_index = nullptr;
    QLabel *lblLevel = nullptr;
    QLabel *lblQuality = nullptr;
    LedBar *ledLevel = nullptr;
    LedBar *ledQuality = nullptr;
    RoundLamp *ledTunerLocked = nullptr;
    QLabel *lblLockSat = nullptr;
    LedBar *ledDownload = nullptr;
    QLabel *lblDownload_index = nullptr;
    RoundLamp *ledTunerDownload = nullptr;
    QLabel *lblDownload = nullptr;
    RoundLamp *ledCamMonitor = nullptr;
    QLabel *lblCamMonitor = nullptr;
    QToolButton *cmdTuneIn = nullptr;
    QToolButton *cmdAddService = nullptr;
    QGroupBox *frmServiceFilter = nullptr;
    QComboBox *cmbServiceCA = nullptr;
    QComboBox *cmbServiceType = nullptr;
    ServiceTreeView *TreeViewInput = nullptr;

private:
    int m_channel;
};

class OutputPanel : public QWidget {
    Q_OBJECT
public:
    OutputPanel(int channel, QWidget *parent = nullptr);
    int channel() const { return m_channel; }
    // As InputPanel::arrangeValues.
    void arrangeValues();

    QLabel *lblModulator[8] = {};
    QLabel *lblModulatorIndex[8] = {};
    QLabel *lblInputBitrateRemux = nullptr;
    QLabel *lblInputBitrateRemux_index = nullptr;
    QLabel *lblInputBitrateOutput = nullptr;
    QLabel *lblInputBitrateOutput_index = nullptr;
    QLabel *lblNetworkIdOutput = nullptr;
    QLabel *lblNetworkIdOutput_index = nullptr;
    QLabel *lblTransportIdOutput = nullptr;
    QLabel *lblTransportIdOutput_index = nullptr;
    LedBar *ledFifoLevelMed = nullptr;
    QLabel *lblFIFOLevel = nullptr;
    LedBar *ledFifoLevelMax = nullptr;
    QLabel *lblFIFOMax = nullptr;
    RoundLamp *ledChannelLocked = nullptr;
    QLabel *lblLockChannel = nullptr;
    RoundLamp *ledChannelOverflow = nullptr;
    QLabel *lblOverflowChannel = nullptr;
    QGroupBox *frmOverflow = nullptr;
    SevenSegmentCounter *counterChannelOverflow = nullptr;
    QToolButton *cmdTuneOut = nullptr;
    QToolButton *cmdRemoveService = nullptr;
    QToolButton *cmdRemoveAllService = nullptr;
    ServiceTreeView *TreeViewOutput = nullptr;

private:
    int m_channel;
};

// Sets a caption and, when it is too wide for its label, makes its font
// smaller (down to 6 points) until it fits.
void setFittedText(QLabel *label, const QString &text);

// Size of one tab control that holds a panel.
inline constexpr int kPanelTabWidth = 414 + 56;
inline constexpr int kPanelTabHeight = 694;

// Colours of the instruments, as red + 256 x green + 65536 x blue.
namespace panelcolors {
inline constexpr qint32 Red = 255;
inline constexpr qint32 Yellow = 65535;
inline constexpr qint32 Green = 65280;
inline constexpr qint32 Maroon = 128;
inline constexpr qint32 LightBlue = 105 + 256 * 188 + 65536 * 233;
inline constexpr qint32 DarkBlue = 18 + 256 * 84 + 65536 * 120;
inline constexpr qint32 DarkGreen = 256 * 68;
} // namespace panelcolors

} // namespace qvx
