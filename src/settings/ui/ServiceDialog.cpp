#include "settings/ui/ServiceDialog.h"

#include "app/TextTable.h"
#include "app/Utility.h"
#include "app/ui/ElidedText.h"
#include "app/ui/Forms.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/RoutedServices.h"
#include "settings/ServiceNodeText.h"
#include "settings/ui/ServiceDialogLayout.h"

#include <QCloseEvent>
#include <QShowEvent>

namespace qvx {

using namespace servicedialogtext;
using namespace servicelayout;

namespace {

// The frames are wide enough for the Enable and Disable buttons, the
// single-audio box and two columns of audio boxes in every language.
constexpr int kFrameWidth = 6135;
constexpr int kFormWidth = kFrameWidth + 300;
// Enable and Disable buttons, side by side at the left of their frames.
constexpr int kToggleWidth = 1650;
constexpr int kDisableLeft = 210, kEnableLeft = kDisableLeft + kToggleWidth + 105;
// What stands right of the buttons.
constexpr int kBesideLeft = kEnableLeft + kToggleWidth + 105;
constexpr int kBesideWidth = kFrameWidth - 105 - kBesideLeft;
// Change and Cancel, centred below the frames.
constexpr int kChangeLeft = (kFormWidth - 90 - 1065 - 300 - 1065) / 2;
constexpr int kCancelLeft = kChangeLeft + 1065 + 300;
// Values of the information frame, to its right edge.
constexpr int kInfoValueWidth = kFrameWidth - 105 - 2205;
constexpr int kAgeEntries = kMaxParentalAge - kMinParentalAge + 1;

QFont sized(const QWidget *w, qreal points, bool bold = false) {
    QFont f = w->font();
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QLabel *label(QWidget *parent, int l, int t, int w, int h, qreal points = 8.25, bool bold = false,
              Qt::Alignment align = Qt::AlignLeft) {
    auto *lbl = new QLabel(parent);
    place(lbl, l, t, w, h);
    lbl->setFont(sized(lbl, points, bold));
    lbl->setAlignment(align | Qt::AlignVCenter);
    return lbl;
}

QGroupBox *frame(QWidget *parent, int l, int t, int w, int h, const QString &caption = QString()) {
    auto *f = new QGroupBox(caption, parent);
    place(f, l, t, w, h);
    f->setFont(sized(f, 11.25));
    return f;
}

QPushButton *button(QWidget *parent, int l, int t, int w, int h, qreal points) {
    auto *b = new QPushButton(parent);
    place(b, l, t, w, h);
    b->setFont(sized(b, points));
    return b;
}

// The routed-service record behind the dialog's working copy, if any.
const RoutedService *selectedRouted(const ServiceDialogBase &d) {
    const bool remux = Records().Device.DeviceMode == QLatin1String("REMULTIPLEXER");
    const int list = remux ? (d.ChannelSelectList & 1) : 0;
    return RoutedServiceOfSelection(list,
                                    Records().Device.Selection[size_t(d.ChannelSelectList & 1)].OutputNode);
}

// What the dialog shows of a service: the record's values (an LCN or age
// outside the dialog's lists counts as none), or for a service not routed
// yet the name of its input node text "[id]name".
ServiceNodeFields routedFields(const RoutedService *routed, const QString &inputText) {
    ServiceNodeFields f;
    if (!routed) {
        f.Name = inputText.mid(inputText.indexOf(QLatin1Char(']')) + 1).trimmed();
        return f;
    }
    f.Name = routed->Name.trimmed();
    f.HasLcn = routed->Lcn > 0 && routed->Lcn <= kMaxLcn;
    f.Lcn = f.HasLcn ? routed->Lcn : 0;
    f.Decrypt = routed->Decrypt;
    f.HasAge = routed->Age >= kMinParentalAge && routed->Age <= kMaxParentalAge;
    f.Age = f.HasAge ? routed->Age : 0;
    return f;
}

} // namespace

namespace servicelayout {

void centreOverMain(QWidget *dialog) {
    if (QWidget *main = Forms::main()) {
        const QRect m = main->frameGeometry();
        dialog->move(m.left() + (m.width() - dialog->width()) / 2,
                     m.top() + (m.height() - dialog->height()) / 2);
    }
}

void setToggleColor(QPushButton *button, qint32 color) {
    button->setProperty("backColor", color);
    if (color < 0)
        button->setStyleSheet(QString());
    else
        button->setStyleSheet(QStringLiteral("QPushButton { background-color: rgb(%1, %2, %3); }")
                                  .arg(color & 0xFF)
                                  .arg((color >> 8) & 0xFF)
                                  .arg((color >> 16) & 0xFF));
}

qint32 toggleColor(const QPushButton *button) {
    const QVariant v = button->property("backColor");
    return v.isValid() ? v.toInt() : ButtonFace;
}

} // namespace servicelayout

// ---------------------------------------------------------------- common part

ServiceDialogBase::ServiceDialogBase(const char *name, QWidget *parent) : ProgramDialog(name, parent) {
    // No close command: only Change and Cancel leave the dialog.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    frameServiceInfo = frame(this, 105, 105, kFrameWidth, 1485, QStringLiteral("Info"));
    picType = new QLabel(frameServiceInfo);
    place(picType, 210, 525, 540, 540);
    picType->setAlignment(Qt::AlignCenter);
    lblService_index = label(frameServiceInfo, 780, 315, 1335, 225, 11.25, false, Qt::AlignRight);
    lblService = label(frameServiceInfo, 2205, 315, kInfoValueWidth, 225, 11.25, true);
    lblName_index = label(frameServiceInfo, 780, 630, 1335, 225, 8.25, false, Qt::AlignRight);
    lblName = label(frameServiceInfo, 2205, 630, kInfoValueWidth, 225, 8.25, true);

    frameDecrypt = frame(this, 105, 2940, kFrameWidth, 2325);
    cmdDecryptDisable = button(frameDecrypt, kDisableLeft, 630, kToggleWidth, 1170, 11.25);
    cmdDecryptEnable = button(frameDecrypt, kEnableLeft, 630, kToggleWidth, 1170, 11.25);
    chkNormalDecrypt = new QCheckBox(QStringLiteral("Single Audio Select"), frameDecrypt);
    place(chkNormalDecrypt, kBesideLeft + 105, 315, kBesideWidth - 105, 225);
    chkNormalDecrypt->setFont(sized(chkNormalDecrypt, 8.25));
    frmDecryptAudio =
        frame(frameDecrypt, kBesideLeft, 630, kBesideWidth, 1590, QStringLiteral("Decrypt Audio"));
    frmDecryptAudio->setFont(sized(frmDecryptAudio, 8.25));
    // Two columns, each as wide as half the frame.
    const int column = (kBesideWidth - 210) / 2;
    for (int i = 0; i < 8; ++i) {
        auto *box = new QCheckBox(QStringLiteral("Audio %1").arg(i), frmDecryptAudio);
        place(box, i < 4 ? 105 : 105 + column, 315 + 315 * (i % 4), column, 225);
        box->setEnabled(false);
        chkAudioDecrypt[size_t(i)] = box;
    }

    frameParental = frame(this, 105, 5355, kFrameWidth, 1800);
    cmdParentalDisable = button(frameParental, kDisableLeft, 420, kToggleWidth, 1170, 11.25);
    cmdParentalEnable = button(frameParental, kEnableLeft, 420, kToggleWidth, 1170, 11.25);
    lblParentalDescription = label(frameParental, kBesideLeft, 420, kBesideWidth, 735);
    lblParentalDescription->setWordWrap(true);
    lblParentalAge = label(frameParental, kBesideLeft, 1260, 720, 225, 8.25, false, Qt::AlignRight);
    cmbParental = new QComboBox(frameParental);
    place(cmbParental, kBesideLeft + 780, 1155, kBesideWidth - 780, 405);
    cmbParental->setFont(sized(cmbParental, 12));

    cmdChange = button(this, kChangeLeft, 7350, 1065, 645, 9);
    cmdCancel = button(this, kCancelLeft, 7350, 1065, 645, 9);

    connect(cmdDecryptEnable, &QPushButton::clicked, this, &ServiceDialogBase::DecryptEnable);
    connect(cmdDecryptDisable, &QPushButton::clicked, this, &ServiceDialogBase::DecryptDisable);
    connect(cmdParentalEnable, &QPushButton::clicked, this, &ServiceDialogBase::ParentalEnable);
    connect(cmdParentalDisable, &QPushButton::clicked, this, &ServiceDialogBase::ParentalDisable);
    connect(cmdChange, &QPushButton::clicked, this, &ServiceDialogBase::Change);
    connect(cmdCancel, &QPushButton::clicked, this, &ServiceDialogBase::Cancel);
    // Every change of the check box, by the user or by the dialog, follows.
    connect(chkNormalDecrypt, &QCheckBox::toggled, this, [this](bool checked) {
        for (QCheckBox *box : chkAudioDecrypt)
            box->setEnabled(checked);
    });

    // The entries take their words in applyCommonTexts, with the captions.
    for (int i = 0; i < kAgeEntries; ++i)
        cmbParental->addItem(QString::number(i + kMinParentalAge));
    cmbParental->setCurrentIndex(kAgeEntries - 1);
    cmbParental->setEnabled(false);
    layoutFor(true, true);
}

bool ServiceDialogBase::DecryptOffered() const {
    return Records().Device.CamKind == QLatin1String("CAMTWIN") ||
           (Records().Device.CamKind == QLatin1String("CAM") && ChannelSelectService == 0);
}

void ServiceDialogBase::applyCommonTexts() {
    setWindowTitle(Txt(SelectChannel));
    lblService_index->setText(Txt(servicedialogtext::Service) + QStringLiteral(" :"));
    lblName_index->setText(Txt(Name) + QStringLiteral(" :"));
    frameDecrypt->setTitle(Txt(servicedialogtext::Decrypt) + QLatin1Char(' ') +
                           Txt(servicedialogtext::Service));
    cmdDecryptDisable->setText(Txt(Disable));
    cmdDecryptEnable->setText(Txt(Enable));
    frameParental->setTitle(Txt(servicedialogtext::ParentalControl));
    cmdParentalDisable->setText(Txt(Disable));
    cmdParentalEnable->setText(Txt(Enable));
    lblParentalDescription->setText(Txt(ParentalDescription));
    lblParentalAge->setText(Txt(Age) + QStringLiteral(" : "));
    for (int i = 0; i < kAgeEntries; ++i)
        cmbParental->setItemText(i, QString::number(i + kMinParentalAge) + QLatin1Char(' ') + Txt(Years));
    cmdChange->setText(Txt(servicedialogtext::Change));
    cmdCancel->setText(Txt(servicedialogtext::Cancel));
}

void ServiceDialogBase::setAudioBoxesFromMask() {
    if (Mask == kAllAudio) {
        chkNormalDecrypt->setChecked(false);
        for (QCheckBox *box : chkAudioDecrypt) {
            box->setChecked(false);
            box->setEnabled(false);
        }
        return;
    }
    chkNormalDecrypt->setChecked(true);
    for (int i = 0; i < 8; ++i) {
        chkAudioDecrypt[size_t(i)]->setChecked((Mask >> i) & 1);
        chkAudioDecrypt[size_t(i)]->setEnabled(true);
    }
}

void ServiceDialogBase::Activate() {
    const SelectedNode &node = Records().Device.Selection[size_t(ChannelSelectList & 1)].OutputNode;
    const bool remux = Records().Device.DeviceMode == QLatin1String("REMULTIPLEXER");
    Service = ServiceIdOfInputKey(node.Key, ChannelSelectService);
    Mask = kAllAudio;
    lblService->setText(Service);
    // A routed service shows what the box listed for it; a service picked
    // in an input tree has only its name ("[id]name").
    const RoutedService *routed = selectedRouted(*this);
    const ServiceNodeFields info = routedFields(routed, node.Text);
    // A name from the box: plain text, cut to the label with the whole name in its tooltip.
    SetElidedName(lblName, info.Name);
    activateChoice(node.Text, remux);

    Decrypt = info.Decrypt ? 1 : 0;
    setToggleColor(cmdDecryptEnable, Decrypt ? servicelayout::Green : servicelayout::ButtonFace);
    setToggleColor(cmdDecryptDisable, Decrypt ? servicelayout::ButtonFace : servicelayout::Red);

    m_unlistedParental = 0;
    if (info.HasAge) {
        cmbParental->setCurrentIndex(info.Age - kMinParentalAge);
        ParentalEnable();
    } else if (routed && routed->Age > 0) {
        // A parental code the age list has no entry for: shown as no entry
        // and given back as the box listed it unless an age is picked.
        m_unlistedParental = quint8(qBound(0, routed->Age - (kMinParentalAge - 1), 255));
        cmbParental->setCurrentIndex(-1);
        ParentalEnable();
    } else {
        cmbParental->setCurrentIndex(kAgeEntries - 1);
        ParentalDisable();
    }

    picType->setPixmap(NodePicture ? NodePicture(node.Image, devicePixelRatioF()) : QPixmap());

    const bool offered = DecryptOffered();
    if (offered && Decrypt == 1) {
        chkNormalDecrypt->setEnabled(true);
        Mask = qint16(AudioMaskOf(ChannelSelectService, Service, Mask));
        setAudioBoxesFromMask();
    } else {
        chkNormalDecrypt->setEnabled(false);
        chkNormalDecrypt->setChecked(false);
        for (QCheckBox *box : chkAudioDecrypt) {
            box->setChecked(false);
            box->setEnabled(false);
        }
    }
    layoutFor(offered, Records().Device.ParentalControl);
    centreOverMain(this);
    applyCommonTexts();
    applyVariantTexts();
}

void ServiceDialogBase::layoutFor(bool decrypt, bool parental) {
    int buttonsTop = 0;
    if (decrypt && parental) {
        m_formHeight = 8625;
        buttonsTop = 7350;
    } else if (decrypt) {
        m_formHeight = 6735;
        buttonsTop = 5460;
    } else if (parental) {
        m_formHeight = 6210;
        buttonsTop = 4935;
    } else {
        m_formHeight = 4320;
        buttonsTop = 3045;
    }
    frameDecrypt->setVisible(decrypt);
    frameParental->setVisible(parental);
    place(frameParental, 105, decrypt ? 5355 : 2940, kFrameWidth, 1800);
    place(cmdChange, kChangeLeft, buttonsTop, 1065, 645);
    place(cmdCancel, kCancelLeft, buttonsTop, 1065, 645);
    if (decrypt) {
        place(cmdDecryptDisable, kDisableLeft, 630, kToggleWidth, 1170);
        place(cmdDecryptEnable, kEnableLeft, 630, kToggleWidth, 1170);
        chkNormalDecrypt->setVisible(true);
        frmDecryptAudio->setVisible(true);
    }
    setDesignSize(this, kFormWidth, m_formHeight);
}

void ServiceDialogBase::DecryptEnable() {
    Decrypt = 1;
    setToggleColor(cmdDecryptEnable, servicelayout::Green);
    setToggleColor(cmdDecryptDisable, servicelayout::ButtonFace);
    chkNormalDecrypt->setEnabled(true);
    // A service the CAM does not list yet starts with audio stream 0 only.
    Mask = qint16(AudioMaskOf(ChannelSelectService, Service, 1));
    setAudioBoxesFromMask();
}

void ServiceDialogBase::DecryptDisable() {
    Decrypt = 0;
    setToggleColor(cmdDecryptDisable, servicelayout::Red);
    setToggleColor(cmdDecryptEnable, servicelayout::ButtonFace);
    chkNormalDecrypt->setEnabled(false);
    chkNormalDecrypt->setChecked(false);
    for (QCheckBox *box : chkAudioDecrypt) {
        box->setChecked(false);
        box->setEnabled(false);
    }
}

void ServiceDialogBase::ParentalEnable() {
    Parental = 1;
    cmbParental->setEnabled(true);
    setToggleColor(cmdParentalEnable, servicelayout::Yellow);
    setToggleColor(cmdParentalDisable, servicelayout::ButtonFace);
}

void ServiceDialogBase::ParentalDisable() {
    Parental = 0;
    cmbParental->setEnabled(false);
    setToggleColor(cmdParentalDisable, servicelayout::Yellow);
    setToggleColor(cmdParentalEnable, servicelayout::ButtonFace);
}

void ServiceDialogBase::Change() {
    hide();
    PressCancel = false;
    takeChoice();
    if (Parental != 0)
        Parental =
            cmbParental->currentIndex() < 0 ? m_unlistedParental : quint8(cmbParental->currentIndex() + 1);
    if (!DecryptOffered()) {
        Service.clear();
        Mask = 0;
    } else if (chkNormalDecrypt->isChecked()) {
        int mask = 0;
        for (int i = 0; i < 8; ++i)
            if (chkAudioDecrypt[size_t(i)]->isChecked())
                mask |= 1 << i;
        Mask = qint16(mask);
    } else {
        Mask = kAllAudio;
    }
}

void ServiceDialogBase::Cancel() {
    hide();
    PressCancel = true;
    clearChoice();
    Decrypt = 0;
    Parental = 0;
}

void ServiceDialogBase::showEvent(QShowEvent *e) {
    if (!e->spontaneous())
        Activate();
    ProgramDialog::showEvent(e);
}

void ServiceDialogBase::closeEvent(QCloseEvent *e) {
    // The user's close request is refused; program exit hides and deletes.
    e->ignore();
}

void ServiceDialogBase::reject() {}

// ---------------------------------------------------------------- LCN variant

ServiceDialog::ServiceDialog(QWidget *parent) : ServiceDialogBase("ServiceDialog", parent) {
    lblChannel_index = label(frameServiceInfo, 780, 945, 1335, 225, 8.25, false, Qt::AlignRight);
    lblChannel = label(frameServiceInfo, 2205, 945, kInfoValueWidth, 225, 8.25, true);
    frameLCN = frame(this, 105, 1680, kFrameWidth, 1170, QStringLiteral("Logical Channel Number"));
    lblNewChannel_index = label(frameLCN, 210, 525, 2100, 225, 11.25, false, Qt::AlignRight);
    cmbChannel = new QComboBox(frameLCN);
    place(cmbChannel, 2400, 420, 2850, 495);
    cmbChannel->setFont(sized(cmbChannel, 15.75));
    cmbChannel->addItem(QStringLiteral("-"));
    for (int n = 1; n <= kMaxLcn; ++n)
        cmbChannel->addItem(QStringLiteral("CH ") + QString::number(n));
    cmbChannel->setCurrentIndex(0);
    ApplyChannelTexts();
}

void ServiceDialog::ApplyChannelTexts() {
    applyCommonTexts();
    lblChannel_index->setText(Txt(servicedialogtext::Channel) + QStringLiteral(" :"));
    lblNewChannel_index->setText(Txt(NewChannel) + QStringLiteral(" :"));
}

void ServiceDialog::activateChoice(const QString &text, bool) {
    const RoutedService *routed = selectedRouted(*this);
    const ServiceNodeFields info = routedFields(routed, text);
    m_unlistedLcn = 0;
    if (info.HasLcn) {
        lblChannel->setText(QString::number(info.Lcn));
        cmbChannel->setCurrentIndex(info.Lcn);
        Channel = qint16(info.Lcn);
    } else if (routed && routed->Lcn > kMaxLcn) {
        // An LCN the list has no entry for: shown, and given back as the
        // box listed it unless the user picks an entry.
        m_unlistedLcn = qint16(qMin(routed->Lcn, qint32(32767)));
        lblChannel->setText(QString::number(routed->Lcn));
        cmbChannel->setCurrentIndex(-1);
        Channel = m_unlistedLcn;
    } else {
        lblChannel->setText(QStringLiteral("N.D."));
        cmbChannel->setCurrentIndex(0);
        Channel = 0;
    }
}

void ServiceDialog::takeChoice() {
    Channel = cmbChannel->currentIndex() < 0 ? m_unlistedLcn : qint16(cmbChannel->currentIndex());
}

void ServiceDialog::clearChoice() {
    Channel = 0;
}

// ---------------------------------------------------------------- hotel variant

HotelServiceDialog::HotelServiceDialog(QWidget *parent) : ServiceDialogBase("HotelServiceDialog", parent) {
    lblPosition_index = label(frameServiceInfo, 780, 945, 1335, 225, 11.25, false, Qt::AlignRight);
    lblPosition = label(frameServiceInfo, 2205, 945, kInfoValueWidth, 225, 11.25, true);
    framePosition = frame(this, 105, 1680, kFrameWidth, 1170, QStringLiteral("Position Number"));
    lblPositionChannel_index = label(framePosition, 210, 525, 2100, 225, 11.25, false, Qt::AlignRight);
    cmbPosition = new QComboBox(framePosition);
    place(cmbPosition, 2400, 420, 2850, 495);
    cmbPosition->setFont(sized(cmbPosition, 15.75));
    ApplyChannelHotelTexts();
}

void HotelServiceDialog::ApplyChannelHotelTexts() {
    applyCommonTexts();
    lblPosition_index->setText(Txt(servicedialogtext::Position) + QStringLiteral(" :"));
    framePosition->setTitle(Txt(SelectPosition) + QStringLiteral(" :"));
    lblPositionChannel_index->setText(Txt(NewPosition) + QStringLiteral(" :"));
}

int HotelServiceDialog::FirstPosition() const {
    const bool remux = Records().Device.DeviceMode == QLatin1String("REMULTIPLEXER");
    if (remux || !Records().Device.TwinInput || ChannelSelectService == 0)
        return 1;
    // Input B takes the upper half of the shared line-up.
    return VersionAtLeast(Records().Device.FirmwareVersion, kFirmwareFreeChannels)
               ? Records().Device.FreeChannels[0] + 1
               : kHotelPositions / 2 + 1;
}

int HotelServiceDialog::PositionCount() const {
    const bool remux = Records().Device.DeviceMode == QLatin1String("REMULTIPLEXER");
    const bool split = !remux && Records().Device.TwinInput;
    if (!VersionAtLeast(Records().Device.FirmwareVersion, kFirmwareFreeChannels))
        return split ? kHotelPositions / 2 : kHotelPositions;
    return split ? Records().Device.FreeChannels[0]
                 : Records().Device.FreeChannels[size_t(ChannelSelectList & 1)];
}

void HotelServiceDialog::activateChoice(const QString &, bool) {
    const int first = FirstPosition();
    const int count = PositionCount();
    cmbPosition->clear();
    for (int k = 0; k < count; ++k)
        cmbPosition->addItem(QString::number(first + k));
    cmbPosition->setCurrentIndex(count > 0 ? 0 : -1);
    // With no position offered (no free channels yet) there is nothing to change to.
    cmdChange->setEnabled(count > 0);

    const QString key = Records().Device.Selection[size_t(ChannelSelectList & 1)].OutputNode.PositionKey;
    bool ok = false;
    const int n = key.startsWith(QLatin1Char('P'), Qt::CaseInsensitive) ? key.mid(1).toInt(&ok) : 0;
    if (!ok || n < 0) {
        Position = QStringLiteral("0");
        lblPosition->setText(QStringLiteral("N.D."));
        return;
    }
    // The box numbers positions from 0 over the whole line-up; the list
    // shows them from 1 and may begin in the middle (input B).
    lblPosition->setText(QString::number(n + 1));
    const int index = n - (first - 1);
    if (index >= 0 && index < count) {
        cmbPosition->setCurrentIndex(index);
        Position = QString::number(index);
    } else if (index >= 0) {
        // A position the list does not offer: no entry is selected and the
        // position goes back as the box listed it unless one is picked.
        cmbPosition->setCurrentIndex(-1);
        Position = QString::number(index);
    } else {
        Position = QStringLiteral("0");
    }
}

void HotelServiceDialog::takeChoice() {
    if (cmbPosition->currentIndex() >= 0)
        Position = QString::number(cmbPosition->currentIndex());
}

void HotelServiceDialog::clearChoice() {
    Position = QStringLiteral("0");
}

} // namespace qvx
