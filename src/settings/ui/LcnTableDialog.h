// The hotel LCN table of one output list: the service at each position and
// the LCN the box gives it, with a new LCN to choose per position. Apply
// leaves the choice in LcnTable for the caller's SERVICEADDLCNTABLE; Reset
// raises SERVICERESETLCN itself after a confirmation.
#pragma once

#include "app/ui/ProgramDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <array>

namespace qvx {

class LcnTableDialog : public ProgramDialog {
    Q_OBJECT
public:
    static constexpr int kRows = 16;

    explicit LcnTableDialog(QWidget *parent = nullptr);

    qint16 ChannelSelectList = 0;
    bool PressCancel = false;

    QLabel *lblDescription = nullptr;
    QLabel *lblPosition = nullptr;
    QLabel *lblLCN = nullptr;
    std::array<QLabel *, kRows> lblLcnService{};
    std::array<QLabel *, kRows> lblIndex{};
    std::array<QComboBox *, kRows> cmbLcnService{};
    QPushButton *cmdApply = nullptr;
    QPushButton *cmdReset = nullptr;
    QPushButton *cmdCancel = nullptr;

    // Rows shown for the box's firmware, mode and free channels (0 to 16).
    int RowsShown() const;
    int FormHeightTwips() const { return m_formHeight; }
    int ButtonTopTwips() const { return m_buttonTop; }

    // Rebuilds the rows from the hotel table (every showing runs it).
    void Activate();
    void Apply();
    void Reset();
    void Cancel();
    void ApplyListLcnTexts();

protected:
    void showEvent(QShowEvent *) override;
    void closeEvent(QCloseEvent *) override;
    void reject() override {}

private:
    int m_formHeight = 0;
    int m_buttonTop = 0;
};

} // namespace qvx
