#include "app/ui/AboutBox.h"

#include "app/Globals.h"
#include "app/MessageTexts.h"
#include "app/TextTable.h"
#include "app/Utility.h"
#include "app/ui/SplashWindow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace qvx {

CreditScroller::CreditScroller(QWidget *parent) : QWidget(parent) {
    QFont f = font();
    f.setPointSizeF(8.25);
    setFont(f);
    setAutoFillBackground(true);
}

int CreditScroller::lineHeight() const {
    return int(font().pointSizeF()) + 10;
}

void CreditScroller::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const int h = lineHeight();
    for (int j = 0; j < lines.size(); ++j)
        p.drawText(QRect(0, y + h * j, width(), h), Qt::AlignLeft | Qt::AlignTop, lines[j]);
}

AboutBox::AboutBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("AboutBox"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *picture = new QLabel(this);
    picture->setPixmap(Splash()->Logo.first());
    picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture);

    lblVersion = new QLabel(GetAppVersionText(), this);
    QFont bold = lblVersion->font();
    bold.setBold(true);
    lblVersion->setFont(bold);
    lblVersion->setAlignment(Qt::AlignCenter);
    layout->addWidget(lblVersion);

    const QString addresses[2] = {App().WebAddress, App().WebAddress2};
    for (int i = 0; i < 2; ++i) {
        lblURL[i] = new QLabel(addresses[i], this);
        lblURL[i]->setObjectName(QStringLiteral("lblURL%1").arg(i));
        lblURL[i]->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
        lblURL[i]->setCursor(Qt::PointingHandCursor);
        lblURL[i]->setAlignment(Qt::AlignCenter);
        lblURL[i]->installEventFilter(this);
        layout->addWidget(lblURL[i]);
    }

    lblRights = new QLabel(this);
    lblRights->setWordWrap(true);
    lblRights->setText(QStringLiteral("%1 - Copyright (C) 2004-2026 %2 - All rights reserved.\n"
                                      "%1 comes with ABSOLUTELY NO WARRANTY.\n"
                                      "This program may be freely redistributed unchanged.")
                           .arg(App().AppTitle, App().MakerCompanyName));
    layout->addWidget(lblRights);

    picScroll = new CreditScroller(this);
    picScroll->setFixedHeight(72);
    layout->addWidget(picScroll);

    cmdClose = new QPushButton(this);
    cmdClose->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        Running = false;
        m_scrollTimer.stop();
        hide();
    });

    CreditLines << QString()
                << App().AppTitle + QStringLiteral(" Vers. ") + GetAppVersionText() + QStringLiteral(" by ") +
                       App().MakerCompanyName;
    if (!App().WebAddress.isEmpty())
        CreditLines << App().WebAddress;
    if (!App().WebAddress2.isEmpty())
        CreditLines << App().WebAddress2;
    picScroll->lines = CreditLines;

    m_scrollTimer.setInterval(55);
    m_scrollTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_scrollTimer, &QTimer::timeout, this, &AboutBox::ScrollStep);
    RefreshCaptions();
    setFixedWidth(460);
}

void AboutBox::RefreshCaptions() {
    setWindowTitle(App().AppTitle + QLatin1Char(' ') + Txt(msgtext::About));
    cmdClose->setText(Txt(msgtext::Close));
}

void AboutBox::ScrollStep() {
    const int h = picScroll->lineHeight();
    picScroll->y -= 1;
    if (picScroll->y <= -h * int(CreditLines.size()))
        picScroll->y = picScroll->height();
    picScroll->update();
}

void AboutBox::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Every opening starts the credits again from the bottom edge.
    picScroll->y = picScroll->height() - picScroll->lineHeight();
    Running = true;
    RefreshCaptions();
    m_scrollTimer.start();
}

void AboutBox::hideEvent(QHideEvent *e) {
    Running = false;
    m_scrollTimer.stop();
    QDialog::hideEvent(e);
}

bool AboutBox::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        for (QLabel *l : lblURL)
            if (watched == l) {
                QString target = l->text();
                ShellExecuteWait(target, QString(), 3, false, true);
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qvx
