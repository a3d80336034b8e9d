// The remote-access dialog: shows the remote-server session (RemoteSession:
// login, the concentrators and the boxes on their USB ports, the selection of
// one box) and forwards the user's clicks to it. The session runs while the
// dialog is shown.
#pragma once

#include "app/ui/ProgramDialog.h"
#include "link/remote/RemoteSession.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace qvx {

inline constexpr int kLoginFieldLength = 15;

class RemoteAccessDialog : public ProgramDialog {
    Q_OBJECT
public:
    explicit RemoteAccessDialog(QWidget *parent = nullptr);

    // ---- controls
    QLabel *lblTitle = nullptr;
    QLabel *lblUser = nullptr;
    QLabel *lblPassword = nullptr;
    QLineEdit *txtUser = nullptr;
    QLineEdit *txtPassword = nullptr;
    QPushButton *cmdConnect = nullptr;
    QPushButton *cmdDisconnect = nullptr;
    QCheckBox *chkViewPassword = nullptr;
    QLabel *lblRegister = nullptr;
    QLabel *lblSerial = nullptr, *lblSerial_value = nullptr;
    QLabel *lblVersion = nullptr, *lblVersion_value = nullptr;
    QLabel *lblDescription = nullptr, *lblDescription_value = nullptr;
    QLabel *lblConcentrator = nullptr;
    QTableWidget *gridClient = nullptr;
    QPushButton *cmdCyclePower = nullptr, *cmdCycleUSB = nullptr, *cmdReboot = nullptr, *cmdRefresh = nullptr;
    QLabel *lblDevice = nullptr;
    QTableWidget *gridDevice = nullptr;
    QPushButton *cmdSelect = nullptr;
    QLabel *lblStatus = nullptr;
    QPushButton *cmdCancel = nullptr;
    QTimer TimerGraphic;

    // ---- dialog state
    int SavedLeft = 0;
    qint16 ShakeStep = 0;

    RemoteSession &session() { return m_session; }

    void ApplyRemoteTexts();

    // What the controls do (also called by tests).
    void ClickCyclePower();
    void ClickCycleUsb();
    void ClickReboot();
    void ClickSelect();
    void ClickCancel();
    void ClickRegister();
    // A change of the grids' current cell to `row` (1 the first data row).
    void PickConcentratorRow(int row);
    void PickDeviceRow(int row);

    // Cell text; row 0 is the header.
    static QString cellText(const QTableWidget *grid, int row, int column);
    // The server's web page: "http://" + ServerHost + "/"; empty when the
    // configured host is not a plain host name or address.
    static QString serverWebAddress();

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadState();
    void setBusy(bool busy);
    QTableWidget *grid(RemoteSession::Grid which) const;
    void setCell(QTableWidget *grid, int row, int column, const QString &text);
    void resetGrid(QTableWidget *grid);
    void shakeStep();
    void setEnabledLoginPart(bool connected);

    RemoteSession m_session;
};

} // namespace qvx
