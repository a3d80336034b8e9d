// The CAM working settings of one common-interface slot: CA_PMT command
// mode, CAM monitor and four timings, handed in and back through public
// fields; mode and timings only in advanced mode.
#pragma once

#include "app/ui/ProgramDialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>

namespace qvx {

class CamSettingsDialog : public ProgramDialog {
    Q_OBJECT
public:
    explicit CamSettingsDialog(QWidget *parent = nullptr);

    // ---- public fields
    bool PressCancel = false;
    quint8 Mode = 0;
    quint8 Monitor = 1;
    qint32 TimeoutTimer = 0;
    qint32 PollingTimer = 0;
    qint32 PmtToCaPmtDelay = 0;
    qint32 CaPmtToCaPmtDelay = 0;

    // ---- controls
    QGroupBox *frmCamMode = nullptr;
    std::array<QRadioButton *, 3> optCamMode{};
    QGroupBox *frmCamMonitor = nullptr;
    QPushButton *cmdCamMonitorOff = nullptr;
    QPushButton *cmdCamMonitorOn = nullptr;
    QGroupBox *frmCamConfigTimer = nullptr;
    QLabel *lblTimeoutTimer = nullptr;
    QLineEdit *txtTimeoutTimer = nullptr;
    QLabel *lblPollingTimer = nullptr;
    QLineEdit *txtPollingTimer = nullptr;
    QLabel *lblPmtToCaPmtDelay = nullptr;
    QLineEdit *txtPmtToCaPmtDelay = nullptr;
    QLabel *lblCaPmtToCaPmtDelay = nullptr;
    QLineEdit *txtCaPmtToCaPmtDelay = nullptr;
    QPushButton *cmdChange = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdCamDefault = nullptr;

    // The colour a monitor button shows (the button face when inactive).
    QColor ButtonColour(const QPushButton *button) const;

    void ApplyCamConfigTexts();
    void Activate();
    void ShowMonitor();
    void SetMonitor(quint8 value);
    void Default();
    void Change();
    void Cancel();
    // A timing box losing the focus: refilled or clamped.
    void CheckTimingBox(QLineEdit *box);

protected:
    void showEvent(QShowEvent *) override;
    void closeEvent(QCloseEvent *) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectMode();
    void showTimings();
    qint32 heldValue(const QLineEdit *box) const;
    // True while the box shows the text it was last filled with.
    bool untouched(const QLineEdit *box) const;
    qint32 minimumOf(const QLineEdit *box) const;
    std::array<QLineEdit *, 4> timingBoxes() const {
        return {txtTimeoutTimer, txtPollingTimer, txtPmtToCaPmtDelay, txtCaPmtToCaPmtDelay};
    }
};

} // namespace qvx
