// The About box: picture, version, the edition's web addresses, the rights
// notice and a line of credits that scrolls upwards while the box is open.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

namespace qvx {

// Draws the credit lines at a vertical offset that the About box moves.
class CreditScroller : public QWidget {
    Q_OBJECT
public:
    explicit CreditScroller(QWidget *parent = nullptr);
    QStringList lines;
    int y = 0;
    int lineHeight() const;

protected:
    void paintEvent(QPaintEvent *) override;
};

class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget *parent = nullptr);

    CreditScroller *picScroll = nullptr;
    QPushButton *cmdClose = nullptr;
    QLabel *lblURL[2] = {nullptr, nullptr};
    QLabel *lblVersion = nullptr;
    QLabel *lblRights = nullptr;
    bool Running = false;
    QStringList CreditLines;

    void RefreshCaptions();
    // One step of the scroller (every 55 ms while shown).
    void ScrollStep();

protected:
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTimer m_scrollTimer;
};

} // namespace qvx
