// The six tuning dialogs: the satellite and terrestrial input dialogs and the
// DVB-T, DVB-C, DVB-S and IP output dialogs. Each is created hidden once at
// start-up (its Load), shows the record element ChannelSelect of Device when
// shown and writes the edited values back into it when left with Tune.
#pragma once

#include "app/ui/ProgramDialog.h"
#include "tuning/ui/ListGrid.h"
#include "tuning/ui/TerrestrialLists.h"
#include "tuning/ui/TuningTextBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <array>
#include <functional>

namespace qvx {

// What the six dialogs share: the public ChannelSelect and PressCancel, the
// Activate / Deactivate steps on show and hide, Tune and Cancel, and a window
// that only those two buttons close.
class TuningDialog : public ProgramDialog {
    Q_OBJECT
public:
    TuningDialog(const char *name, const QString &designCaption, QWidget *parent = nullptr);
    qint16 ChannelSelect = 0;
    bool PressCancel = false;
    // True from the start of Activate to the start of Deactivate.
    bool DialogShown = false;

    // The Tune and Cancel buttons' handling.
    void tune();
    void cancel();

protected:
    virtual void activate() = 0;
    virtual void deactivate() = 0;
    // The element index clamped to the records' two channels.
    int cs() const { return ChannelSelect == 1 ? 1 : 0; }
    QPushButton *makeButton(const char *name, const QString &caption);
    // The Tune and Cancel buttons, named after their members, wired to
    // tune() and cancel().
    void makeTuneButtons(QPushButton *&tuneButton, const char *tuneName, QPushButton *&cancelButton,
                         const char *cancelName);
    // The region and channel grids over the members `block(i)` of element i,
    // following this dialog's element and DialogShown.
    TerrestrialLists *makeLists(std::function<TerrestrialMembers(int)> block, bool sharedLines);
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

public slots:
    void reject() override {}
};

// ---------------------------------------------------------------- inputs

class SatelliteInputDialog : public TuningDialog {
    Q_OBJECT
public:
    explicit SatelliteInputDialog(QWidget *parent = nullptr);

    QLabel *lblFrequency = nullptr;
    QLabel *lblSymbolRate = nullptr;
    TuningTextBox *txtFrequencySat = nullptr;
    TuningTextBox *txtSymbolRate = nullptr;
    QGroupBox *frameLNBPower = nullptr;
    std::array<QRadioButton *, 3> optLNBPower{};
    QGroupBox *frmLNBBand = nullptr;
    QLabel *lbl22KHzTone = nullptr;
    QCheckBox *chk22KHzTone = nullptr;
    QGroupBox *frmDiseqc = nullptr;
    std::array<QRadioButton *, 5> optDiseqc{};
    QGroupBox *frameOscillator = nullptr;
    std::array<QRadioButton *, 3> optOscillator{}; // 0 5150, 1 9750, 2 10600 MHz
    QTimer TimerBlink;
    QLabel *lblSatellites = nullptr;
    QLabel *lblMuxes = nullptr;
    ListGrid *gridSatellites = nullptr;
    ListGrid *gridMuxes = nullptr;
    QPushButton *cmdTuneSAT = nullptr;
    QPushButton *cmdCancelSAT = nullptr;

    void ApplySatelliteInputTexts();
    // The list reading and the mux pick, as the grids' events run them.
    void SatelliteChanged();
    void PickMux();
    // The red "No LNB Power" phase of the blink.
    bool blinkOn() const { return m_blinkOn; }

protected:
    void activate() override;
    void deactivate() override;

private:
    void oscillatorClicked(int option);
    void lnbPowerClicked(int option);
    void blink();
    void setBlink(bool on);
    void clampFrequency();
    bool m_blinkOn = false;
    bool m_muxesLoaded = false;
};

// What the terrestrial input and the DVB-T output share: a frequency box
// kept within the terrestrial range, a band list and the region and channel
// grids, whose channel pick fills both.
class BandTuningDialog : public TuningDialog {
    Q_OBJECT
public:
    QLabel *lblFrequency = nullptr;
    QLabel *lblFrequencyKHz = nullptr;
    TuningTextBox *txtFrequencyTV = nullptr;
    QLabel *lblBand = nullptr;
    QComboBox *cmbBand = nullptr;
    TerrestrialLists *Lists = nullptr;
    QPushButton *cmdTuneTV = nullptr;
    QPushButton *cmdCancelTV = nullptr;

protected:
    // Creates the frequency box and labels; cmbBand is left to the dialog,
    // whose tab order places it.
    BandTuningDialog(const char *name, const QString &designCaption, QWidget *parent);
    void makeBandLists(std::function<TerrestrialMembers(int)> block, bool sharedLines);
    // Frequency and band in rows 0 and 1, columns 0 to 2.
    void placeFrequencyAndBand(QGridLayout *layout);
    // On showing: the grid rows, the frequency and the band of the record.
    void showFrequencyAndBand(float frequency, int band);
};

class TerrestrialInputDialog : public BandTuningDialog {
    Q_OBJECT
public:
    explicit TerrestrialInputDialog(QWidget *parent = nullptr);

    void ApplyTerrestrialInputTexts();

protected:
    void activate() override;
    void deactivate() override;
};

// ---------------------------------------------------------------- outputs

class DvbtOutputDialog : public BandTuningDialog {
    Q_OBJECT
public:
    explicit DvbtOutputDialog(QWidget *parent = nullptr);

    QLabel *lblFEC = nullptr;
    QComboBox *cmbFEC = nullptr;
    QLabel *lblMode = nullptr;
    QComboBox *cmbMode = nullptr;
    QLabel *lblMapping = nullptr;
    QComboBox *cmbMapping = nullptr;
    QLabel *lblGuard = nullptr;
    QComboBox *cmbGuard = nullptr;
    QCheckBox *chkInDepth = nullptr;
    QCheckBox *chkCellID = nullptr;
    QLabel *lblCellID = nullptr;
    TuningTextBox *txtCellID = nullptr;

    void ApplyDvbtOutputTexts();

protected:
    void activate() override;
    void deactivate() override;

private:
    void cellIdClicked();
};

// What the DVB-C and DVB-S output dialogs share: the frequency, band and
// symbol rate boxes, with band and symbol rate coupled through the roll-off.
class RateTuningDialog : public TuningDialog {
    Q_OBJECT
public:
    QLabel *lblFrequency = nullptr;
    TuningTextBox *txtFrequencyTV = nullptr;
    QLabel *lblBand = nullptr;
    TuningTextBox *txtBand = nullptr;
    QLabel *lblSymbolRate = nullptr;
    TuningTextBox *txtSymbolRate = nullptr;
    QLabel *lblRolloff = nullptr;
    QComboBox *cmbRolloff = nullptr;
    QPushButton *cmdTuneTV = nullptr;
    QPushButton *cmdCancelTV = nullptr;
    // The band and symbol rate last set or computed (MHz, kSym/s).
    float CurrentBand = 0;
    float CurrentSymbolRate = 0;

    float rollOff() const;

protected:
    // The symbol rate range and the roll-off items (texts with '.') with the
    // band limits of each.
    struct RateRules {
        int rateMin;
        int rateMax;
        const char *const *rolloffs;
        const float (*bandLimits)[2];
        int count;
    };
    RateTuningDialog(const char *name, const QString &designCaption, const RateRules &rules, QWidget *parent);
    // lblRolloff and cmbRolloff with the roll-off items, `selected` shown.
    void makeRolloff(int selected);
    // The three boxes with their units in rows 0 to 2, columns 0 to 2.
    void placeRateBoxes(QGridLayout *layout);
    // The boxes' leave rules and the roll-off change; the frequency kept
    // within [frequencyMin, frequencyMax].
    void connectRateBoxes(int frequencyMin, int frequencyMax);
    // A band taken over (MHz): the symbol rate follows it.
    void setBand(float band);
    // Both boxes from CurrentSymbolRate.
    void showBandAndRate();
    // The symbol rate box as the record holds it.
    qint16 typedSymbolRate() const;

private:
    void rolloffClicked();
    void symbolRateLeft();
    void bandLeft();
    // The band text as the dialog last wrote it: leaving the band box with
    // this text unchanged keeps the symbol rate (the two decimals shown are
    // not enough to derive it again).
    void rememberBand() { m_bandShown = txtBand->text(); }
    RateRules m_rules;
    QString m_bandShown;
};

class DvbcOutputDialog : public RateTuningDialog {
    Q_OBJECT
public:
    explicit DvbcOutputDialog(QWidget *parent = nullptr);

    QLabel *lblMapping = nullptr;
    QComboBox *cmbMapping = nullptr;
    TerrestrialLists *Lists = nullptr;

    void ApplyDvbcOutputTexts();

protected:
    void activate() override;
    void deactivate() override;
};

class DvbsOutputDialog : public RateTuningDialog {
    Q_OBJECT
public:
    explicit DvbsOutputDialog(QWidget *parent = nullptr);

    QLabel *lblFEC = nullptr;
    QComboBox *cmbFEC = nullptr;

    void ApplyDvbsOutputTexts();

protected:
    void activate() override;
    void deactivate() override;
};

class IpOutputDialog : public TuningDialog {
    Q_OBJECT
public:
    explicit IpOutputDialog(QWidget *parent = nullptr);

    QLabel *lblMACaddress = nullptr;
    std::array<TuningTextBox *, 6> txtMACAddress{};
    QLabel *lblSourceIp = nullptr;
    std::array<TuningTextBox *, 4> txtSourceIpAddress{};
    QLabel *lblSourcePort = nullptr;
    TuningTextBox *txtSourcePort = nullptr;
    QLabel *lblDestinationIp = nullptr;
    std::array<TuningTextBox *, 4> txtDestinationIpAddress{};
    QLabel *lblDestinationPort = nullptr;
    TuningTextBox *txtDestinationPort = nullptr;
    QLabel *lblOutputrate = nullptr;
    TuningTextBox *txtOutputRate = nullptr;
    QLabel *lblOutputMode = nullptr;
    std::array<QRadioButton *, 2> optOutputMode{};
    QPushButton *cmdTuneTV = nullptr;
    QPushButton *cmdCancelTV = nullptr;

    void ApplyIpOutputTexts();

protected:
    void activate() override;
    void deactivate() override;
};

} // namespace qvx
