// The main window: the box's inputs and outputs, the service trees, the
// menus that choose the link, and the status bar.
#pragma once

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QTimer>

namespace qvx {

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);

    // Protocol poll timer and reply time-out timer (off until start-up
    // enables the poll).
    QTimer TimerSerial;
    QTimer TimerReset;

    QMenu *menuFile = nullptr;
    QAction *cmdExit = nullptr;
    QMenu *menuConfig = nullptr;
    QAction *cmdLanguageSelect = nullptr;
    QAction *cmdSplash = nullptr;
    QAction *cmdAdvanced = nullptr;
    QMenu *menuLanguage = nullptr;
    QAction *cmdLanguage[5] = {};
    QMenu *menuHelp = nullptr;
    QAction *cmdAbout = nullptr;

    void RefreshLanguage();
    // Runs on the first show and whenever a modal dialog of ours closes over
    // the window.
    void Activate();
    int activationCount() const { return m_activations; }

protected:
    void showEvent(QShowEvent *) override;
    void closeEvent(QCloseEvent *) override;
    bool event(QEvent *) override;

private:
    int m_activations = 0;
};

} // namespace qvx
