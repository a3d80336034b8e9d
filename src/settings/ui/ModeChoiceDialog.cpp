#include "settings/ui/ModeChoiceDialog.h"

#include "app/TextTable.h"
#include "settings/ModeCamValues.h"
#include "settings/ui/DialogLayout.h"
#include "settings/ui/ModePictures.h"

#include <QApplication>
#include <QCloseEvent>

namespace qvx {

namespace {

inline constexpr int kFrameHeight = 855;
// Room for the longest translation of "Apply" beside its icon.
inline constexpr int kButtonWidth = 1590;
inline constexpr int kButtonHeight = 645;

const ModeChoiceDialog::Shape kTableShape{"TableModeDialog",
                                          5160,
                                          6900,
                                          4500,
                                          4485,
                                          210,
                                          5145,
                                          4740,
                                          1800,
                                          6105,
                                          3360,
                                          {"Mode Normal", "Mode Hotel"},
                                          kTextChangeTableMode,
                                          kTextSelectTableMode,
                                          TableModePicture};
const ModeChoiceDialog::Shape kParentalShape{"ParentalModeDialog",
                                             5790,
                                             7530,
                                             5150,
                                             5150,
                                             210,
                                             5775,
                                             5370,
                                             2430,
                                             6735,
                                             3990,
                                             {"Parental Disable", "Parental Enable"},
                                             kTextChangeParental,
                                             kTextSelectParental,
                                             ParentalModePicture};

} // namespace

ModeChoiceDialog::ModeChoiceDialog(const Shape &shape, quint8 &value, QWidget *parent)
    : ProgramDialog(shape.name, parent), m_shape(shape), m_value(value) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(twips(shape.clientWidth), twips(shape.clientHeight));
    setPointSize(this, 8.25);

    imgTable = new QLabel(this);
    imgTable->setObjectName(QStringLiteral("imgTable"));
    placeTwips(imgTable, 315, 315, shape.pictureSide, shape.pictureHeight);
    imgTable->setAlignment(Qt::AlignCenter);
    imgTable->setScaledContents(true);

    frmSelectMode = new QGroupBox(this);
    frmSelectMode->setObjectName(QStringLiteral("frmSelectMode"));
    placeTwips(frmSelectMode, shape.frameLeft, shape.frameTop, shape.frameWidth, kFrameHeight);
    list = new QComboBox(frmSelectMode);
    // The frame is as wide as the dialog for its title; the list keeps its
    // width in the middle.
    placeTwips(list, (shape.frameWidth - shape.listWidth) / 2, 315, shape.listWidth, 330);

    cmdApply = new QPushButton(this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    placeTwips(cmdApply, 210, shape.buttonTop, kButtonWidth, kButtonHeight);
    cmdApply->setIcon(ButtonPixmap(ButtonPicture::Apply));
    cmdExit = new QPushButton(this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    placeTwips(cmdExit, shape.exitLeft, shape.buttonTop, kButtonWidth, kButtonHeight);
    cmdExit->setIcon(ButtonPixmap(ButtonPicture::Exit));
    for (QPushButton *b : {cmdApply, cmdExit}) {
        setPointSize(b, 9);
        b->setAutoDefault(false);
    }
    connect(cmdApply, &QPushButton::clicked, this, &ModeChoiceDialog::Apply);
    connect(cmdExit, &QPushButton::clicked, this, &ModeChoiceDialog::ExitDialog);
}

void ModeChoiceDialog::load() {
    m_value = 0;
    for (const char *entry : m_shape.entries)
        list->addItem(QLatin1String(entry));
    connect(list, &QComboBox::currentIndexChanged, this, &ModeChoiceDialog::listChanged);
    list->setCurrentIndex(0);
    listChanged(0);
    PressExit = false;
    ApplyTexts();
}

void ModeChoiceDialog::ApplyTexts() {
    setWindowTitle(Txt(m_shape.titleText));
    frmSelectMode->setTitle(Txt(m_shape.frameText));
    cmdApply->setText(Txt(kTextApply));
    cmdExit->setText(Txt(kTextExit));
}

void ModeChoiceDialog::listChanged(int index) {
    // A value the list has no entry for is shown as no entry and kept.
    if (index < 0)
        return;
    m_value = quint8(index);
    const int picture = index + 1;
    if (picture != m_picture) {
        imgTable->setPixmap(m_shape.picture(picture));
        m_picture = picture;
    }
}

void ModeChoiceDialog::Activate() {
    if (m_value < list->count()) {
        list->setCurrentIndex(m_value);
    } else {
        list->setCurrentIndex(-1);
        imgTable->clear();
        m_picture = 0;
    }
    PressExit = false;
    PressCancel = true;
    ApplyTexts();
}

void ModeChoiceDialog::Apply() {
    PressExit = false;
    hide();
    PressCancel = false;
}

void ModeChoiceDialog::ExitDialog() {
    PressExit = true;
    hide();
    PressCancel = true;
}

void ModeChoiceDialog::Deactivate() {
    // Another window taking over confirms nothing.
    hide();
    PressCancel = true;
}

void ModeChoiceDialog::showEvent(QShowEvent *e) {
    ProgramDialog::showEvent(e);
    if (!e->spontaneous())
        Activate();
}

void ModeChoiceDialog::closeEvent(QCloseEvent *e) {
    // Alt+F4 and the window menu are refused: the dialog is left through its
    // buttons; the program's exit destroys it without asking.
    e->ignore();
}

void ModeChoiceDialog::changeEvent(QEvent *e) {
    ProgramDialog::changeEvent(e);
    if (e->type() != QEvent::ActivationChange || !isVisible() || isActiveWindow())
        return;
    QWidget *active = QApplication::activeWindow();
    if (active && active != this && !isAncestorOf(active) && !QApplication::activePopupWidget())
        Deactivate();
}

void ModeChoiceDialog::reject() {}

TableModeDialog::TableModeDialog(QWidget *parent) : ModeChoiceDialog(kTableShape, Table, parent) {
    cmbTableMode = list;
    cmbTableMode->setObjectName(QStringLiteral("cmbTableMode"));
    load();
}

ParentalModeDialog::ParentalModeDialog(QWidget *parent) : ModeChoiceDialog(kParentalShape, Parental, parent) {
    cmbParentalMode = list;
    cmbParentalMode->setObjectName(QStringLiteral("cmbParentalMode"));
    load();
}

} // namespace qvx
