#include "settings/ui/CamSettingsDialog.h"

#include "app/Globals.h"
#include "app/TextTable.h"
#include "app/ui/TextFilter.h"
#include "settings/ModeCamValues.h"
#include "settings/ui/DialogLayout.h"
#include "settings/ui/ModePictures.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>

namespace qvx {

namespace {
// The property holding the text a timing box was last filled with.
constexpr char kShownText[] = "shownText";
} // namespace

namespace {

const char *const kModeNames[3] = {" ONLY - ADD", " FIRST - MORE - LAST", " UPDATE"};
const QColor kMonitorOnColour(0, 255, 0);
const QColor kMonitorOffColour(255, 0, 0);

QPushButton *button(QWidget *parent, const char *name, int l, int t, int w, int h, ButtonPicture picture) {
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    placeTwips(b, l, t, w, h);
    setPointSize(b, 9);
    b->setIcon(ButtonPixmap(picture));
    b->setAutoDefault(false);
    return b;
}

void colour(QPushButton *b, const QColor *c) {
    QPalette p = QApplication::palette(b);
    if (c)
        p.setColor(QPalette::Button, *c);
    b->setPalette(p);
    b->setAutoFillBackground(c != nullptr);
}

} // namespace

CamSettingsDialog::CamSettingsDialog(QWidget *parent) : ProgramDialog("CamSettingsDialog", parent) {
    // No close command: the dialog is left through Change or Cancel.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(twips(5160), twips(6210));
    setPointSize(this, 8.25);

    frmCamMode = new QGroupBox(this);
    frmCamMode->setObjectName(QStringLiteral("frmCamMode"));
    placeTwips(frmCamMode, 105, 105, 4950, 1380);
    for (int k = 0; k < 3; ++k) {
        auto *opt = new QRadioButton(frmCamMode);
        opt->setObjectName(QStringLiteral("optCamMode%1").arg(k));
        placeTwips(opt, 210, 315 + 315 * k, 4635, 225);
        connect(opt, &QRadioButton::toggled, this, [this, k](bool on) {
            if (on)
                Mode = quint8(k);
        });
        optCamMode[std::size_t(k)] = opt;
    }

    frmCamMonitor = new QGroupBox(this);
    frmCamMonitor->setObjectName(QStringLiteral("frmCamMonitor"));
    placeTwips(frmCamMonitor, 1260, 1575, 2640, 1380);
    cmdCamMonitorOff = button(frmCamMonitor, "cmdCamMonitorOff", 210, 315, 960, 855, ButtonPicture::Off);
    cmdCamMonitorOff->setText(QStringLiteral("OFF"));
    cmdCamMonitorOn = button(frmCamMonitor, "cmdCamMonitorOn", 1470, 315, 960, 855, ButtonPicture::On);
    cmdCamMonitorOn->setText(QStringLiteral("ON"));
    connect(cmdCamMonitorOff, &QPushButton::clicked, this, [this] { SetMonitor(kCamMonitorOff); });
    connect(cmdCamMonitorOn, &QPushButton::clicked, this, [this] { SetMonitor(kCamMonitorOn); });

    frmCamConfigTimer = new QGroupBox(this);
    frmCamConfigTimer->setObjectName(QStringLiteral("frmCamConfigTimer"));
    placeTwips(frmCamConfigTimer, 105, 3045, 4950, 2115);
    const char *rows[4][3] = {
        {"lblTimeoutTimer", "txtTimeoutTimer", "lblTimeoutTimerms"},
        {"lblPollingTimer", "txtPollingTimer", "lblPollingTimerms"},
        {"lblPmtToCaPmtDelay", "txtPmtToCaPmtDelay", "lblPmtToCaPmtDelayms"},
        {"lblCaPmtToCaPmtDelay", "txtCaPmtToCaPmtDelay", "lblCaPmtToCaPmtDelayms"},
    };
    QLabel **labels[4] = {&lblTimeoutTimer, &lblPollingTimer, &lblPmtToCaPmtDelay, &lblCaPmtToCaPmtDelay};
    QLineEdit **boxes[4] = {&txtTimeoutTimer, &txtPollingTimer, &txtPmtToCaPmtDelay, &txtCaPmtToCaPmtDelay};
    for (int r = 0; r < 4; ++r) {
        const int top = 315 + 420 * r;
        auto *lbl = new QLabel(frmCamConfigTimer);
        lbl->setObjectName(QLatin1String(rows[r][0]));
        placeTwips(lbl, 105, top + 105, 2880, 225);
        lbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *box = new QLineEdit(frmCamConfigTimer);
        box->setObjectName(QLatin1String(rows[r][1]));
        placeTwips(box, 3060, top, 960, 330);
        box->setMaxLength(kTimingBoxLength);
        box->setValidator(new FilterValidator(CharacterSetRule(QStringLiteral("0123456789"), false), box));
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box->installEventFilter(this);
        auto *ms = new QLabel(QStringLiteral("ms"), frmCamConfigTimer);
        ms->setObjectName(QLatin1String(rows[r][2]));
        placeTwips(ms, 4110, top + 105, 400, 225);
        *labels[r] = lbl;
        *boxes[r] = box;
    }
    lblTimeoutTimer->setText(QStringLiteral("Timeout Timer :"));
    lblPollingTimer->setText(QStringLiteral("Polling Timer :"));

    // Each button holds its icon beside the longest translation.
    cmdChange = button(this, "cmdChange", 105, 5355, 1560, 645, ButtonPicture::Apply);
    cmdCancel = button(this, "cmdCancel", 1800, 5355, 1560, 645, ButtonPicture::Cancel);
    cmdCamDefault = button(this, "cmdCamDefault", 3495, 5355, 1560, 645, ButtonPicture::Default);
    cmdCamDefault->setText(QStringLiteral("Default"));
    connect(cmdChange, &QPushButton::clicked, this, &CamSettingsDialog::Change);
    connect(cmdCancel, &QPushButton::clicked, this, &CamSettingsDialog::Cancel);
    connect(cmdCamDefault, &QPushButton::clicked, this, &CamSettingsDialog::Default);

    QWidget *order[] = {cmdCancel,          optCamMode[0],        optCamMode[1],   optCamMode[2],
                        cmdCamMonitorOff,   cmdCamMonitorOn,      txtTimeoutTimer, txtPollingTimer,
                        txtPmtToCaPmtDelay, txtCaPmtToCaPmtDelay, cmdChange,       cmdCamDefault};
    for (std::size_t k = 0; k + 1 < std::size(order); ++k)
        setTabOrder(order[k], order[k + 1]);

    // Load.
    Mode = kCamModeOnlyAdd;
    Monitor = kCamMonitorOn;
    TimeoutTimer = kDefaultTimeoutTimer;
    PollingTimer = kDefaultPollingTimer;
    PmtToCaPmtDelay = kDefaultPmtToCaPmtDelay;
    CaPmtToCaPmtDelay = kDefaultCaPmtToCaPmtDelay;
    PressCancel = false;
    ApplyCamConfigTexts();
}

void CamSettingsDialog::ApplyCamConfigTexts() {
    setWindowTitle(Txt(kTextCamConfigTitle));
    frmCamMode->setTitle(Txt(kTextCommandMode));
    for (int k = 0; k < 3; ++k)
        optCamMode[std::size_t(k)]->setText(Txt(kTextUseCommand) + QLatin1String(kModeNames[k]));
    frmCamMonitor->setTitle(Txt(kTextMonitorReset));
    frmCamConfigTimer->setTitle(Txt(kTextConfigTimer));
    lblPmtToCaPmtDelay->setText(QStringLiteral("PMT To CAPMT ") + Txt(kTextDelay) + QStringLiteral(" :"));
    lblCaPmtToCaPmtDelay->setText(QStringLiteral("CAPMT To CAPMT ") + Txt(kTextDelay) + QStringLiteral(" :"));
    cmdChange->setText(Txt(kTextChange));
    cmdCancel->setText(Txt(kTextCancel));
}

QColor CamSettingsDialog::ButtonColour(const QPushButton *b) const {
    return b->palette().color(QPalette::Button);
}

void CamSettingsDialog::selectMode() {
    if (Mode < optCamMode.size()) {
        optCamMode[Mode]->setChecked(true);
        return;
    }
    // A mode the options do not offer: none is selected and the value is
    // handed back unchanged unless an option is clicked.
    for (QRadioButton *o : optCamMode) {
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
    }
}

void CamSettingsDialog::ShowMonitor() {
    colour(cmdCamMonitorOn, Monitor != 0 ? &kMonitorOnColour : nullptr);
    colour(cmdCamMonitorOff, Monitor != 0 ? nullptr : &kMonitorOffColour);
}

void CamSettingsDialog::SetMonitor(quint8 value) {
    Monitor = value;
    ShowMonitor();
}

void CamSettingsDialog::showTimings() {
    for (QLineEdit *box : timingBoxes()) {
        box->setText(QString::number(heldValue(box)));
        // What the box shows after its length limit: while it shows just
        // that, it stands for the held value.
        box->setProperty(kShownText, box->text());
    }
}

bool CamSettingsDialog::untouched(const QLineEdit *box) const {
    return box->text() == box->property(kShownText).toString();
}

void CamSettingsDialog::Activate() {
    selectMode();
    ShowMonitor();
    showTimings();
    const bool advanced = App().AdvancedMode != 0;
    frmCamMode->setVisible(advanced);
    frmCamConfigTimer->setVisible(advanced);
    for (QWidget *w : {static_cast<QWidget *>(optCamMode[0]), static_cast<QWidget *>(optCamMode[1]),
                       static_cast<QWidget *>(optCamMode[2]), static_cast<QWidget *>(txtTimeoutTimer),
                       static_cast<QWidget *>(txtPollingTimer), static_cast<QWidget *>(txtPmtToCaPmtDelay),
                       static_cast<QWidget *>(txtCaPmtToCaPmtDelay)})
        w->setVisible(advanced);
    ApplyCamConfigTexts();
}

void CamSettingsDialog::Default() {
    Mode = kCamModeOnlyAdd;
    selectMode();
    SetMonitor(kCamMonitorOn);
    TimeoutTimer = kDefaultTimeoutTimer;
    PollingTimer = kDefaultPollingTimer;
    PmtToCaPmtDelay = kDefaultPmtToCaPmtDelay;
    CaPmtToCaPmtDelay = kDefaultCaPmtToCaPmtDelay;
    showTimings();
}

qint32 CamSettingsDialog::heldValue(const QLineEdit *box) const {
    if (box == txtTimeoutTimer)
        return TimeoutTimer;
    if (box == txtPollingTimer)
        return PollingTimer;
    if (box == txtPmtToCaPmtDelay)
        return PmtToCaPmtDelay;
    return CaPmtToCaPmtDelay;
}

qint32 CamSettingsDialog::minimumOf(const QLineEdit *box) const {
    return box == txtTimeoutTimer || box == txtPollingTimer ? kTimerMinimum : kDelayMinimum;
}

void CamSettingsDialog::CheckTimingBox(QLineEdit *box) {
    // A box still showing the value it was given holds the box's value (or
    // the default): the limits apply to what the user typed.
    if (untouched(box))
        return;
    const QString checked = ClampTimingText(box->text(), minimumOf(box), heldValue(box));
    if (checked != box->text())
        box->setText(checked);
}

void CamSettingsDialog::Change() {
    // Outside the advanced mode the timings are hidden: they go back as
    // they came, even where they lie outside the limits of the boxes.
    if (!frmCamConfigTimer->isHidden()) {
        // A box still holding the focus has not been checked yet: check
        // all, so that nothing outside the limits reaches the box.
        // A box left as it was shown keeps the held value.
        for (QLineEdit *box : timingBoxes())
            CheckTimingBox(box);
        if (!untouched(txtTimeoutTimer))
            TimeoutTimer = txtTimeoutTimer->text().toInt();
        if (!untouched(txtPollingTimer))
            PollingTimer = txtPollingTimer->text().toInt();
        if (!untouched(txtPmtToCaPmtDelay))
            PmtToCaPmtDelay = txtPmtToCaPmtDelay->text().toInt();
        if (!untouched(txtCaPmtToCaPmtDelay))
            CaPmtToCaPmtDelay = txtCaPmtToCaPmtDelay->text().toInt();
    }
    hide();
    PressCancel = false;
}

void CamSettingsDialog::Cancel() {
    hide();
    PressCancel = true;
}

void CamSettingsDialog::showEvent(QShowEvent *e) {
    ProgramDialog::showEvent(e);
    if (!e->spontaneous()) {
        // Leaving by any other way than Change counts as cancelled.
        PressCancel = true;
        Activate();
    }
}

void CamSettingsDialog::closeEvent(QCloseEvent *e) {
    // Alt+F4 and the window menu are refused: the dialog is left through its
    // buttons; the program's exit destroys it without asking.
    e->ignore();
}

void CamSettingsDialog::reject() {}

bool CamSettingsDialog::eventFilter(QObject *watched, QEvent *event) {
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (!box)
        return ProgramDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        QTimer::singleShot(0, box, &QLineEdit::selectAll);
        break;
    case QEvent::FocusOut:
        CheckTimingBox(box);
        break;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (RouteKey(key)) {
        case KeyRoute::NextField:
            focusNextChild();
            return true;
        case KeyRoute::Edit:
            return false;
        case KeyRoute::Filter:
            return !(key->text().at(0) >= QLatin1Char('0') && key->text().at(0) <= QLatin1Char('9'));
        case KeyRoute::Drop:
            return true;
        }
        return true;
    }
    default:
        break;
    }
    return ProgramDialog::eventFilter(watched, event);
}

} // namespace qvx
