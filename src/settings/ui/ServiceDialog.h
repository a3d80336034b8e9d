// The per-service dialogs of an output list: ServiceDialog sets a routed
// service's LCN, HotelServiceDialog its hotel position; both set decryption
// through the CAM with the audio choice and the parental age. They read the
// service from the output node of a selection and return their choice in
// public fields; they never talk to the box.
#pragma once

#include "app/ui/ProgramDialog.h"
#include "link/engine/NodeKind.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <array>
#include <functional>

namespace qvx {

// What the two service dialogs share: the service info, decryption and
// parental frames, Change and Cancel.
class ServiceDialogBase : public ProgramDialog {
    Q_OBJECT
public:
    ServiceDialogBase(const char *name, QWidget *parent);

    qint16 ChannelSelectList = 0;
    qint16 ChannelSelectService = 0;
    quint8 Decrypt = 0;
    quint8 Parental = 0;
    QString Service;
    qint16 Mask = 0;
    bool PressCancel = false;

    // The picture of a node's kind, drawn for a device pixel ratio: the
    // window that opens the dialog hands over its own pictures. Without it
    // the dialog shows no picture.
    std::function<QPixmap(NodeKind, qreal)> NodePicture;

    QGroupBox *frameServiceInfo = nullptr;
    QLabel *picType = nullptr;
    QLabel *lblService_index = nullptr;
    QLabel *lblService = nullptr;
    QLabel *lblName_index = nullptr;
    QLabel *lblName = nullptr;
    QGroupBox *frameDecrypt = nullptr;
    QPushButton *cmdDecryptDisable = nullptr;
    QPushButton *cmdDecryptEnable = nullptr;
    QCheckBox *chkNormalDecrypt = nullptr;
    QGroupBox *frmDecryptAudio = nullptr;
    std::array<QCheckBox *, 8> chkAudioDecrypt{};
    QGroupBox *frameParental = nullptr;
    QPushButton *cmdParentalDisable = nullptr;
    QPushButton *cmdParentalEnable = nullptr;
    QLabel *lblParentalDescription = nullptr;
    QLabel *lblParentalAge = nullptr;
    QComboBox *cmbParental = nullptr;
    QPushButton *cmdChange = nullptr;
    QPushButton *cmdCancel = nullptr;

    // Decryption is offered for a twin CAM, or a single CAM serving input A.
    bool DecryptOffered() const;
    // The height of the window in the design's twips for the layout shown.
    int FormHeightTwips() const { return m_formHeight; }

    // Recomputes everything shown from the selected output node (every
    // showing runs it).
    void Activate();

    // The buttons' handlers.
    void DecryptEnable();
    void DecryptDisable();
    void ParentalEnable();
    void ParentalDisable();
    void Change();
    void Cancel();

protected:
    // The parts that differ between the variants.
    virtual void activateChoice(const QString &text, bool remultiplexer) = 0;
    virtual void takeChoice() = 0;
    virtual void clearChoice() = 0;
    virtual void applyVariantTexts() = 0;
    void applyCommonTexts();

    void showEvent(QShowEvent *) override;
    void closeEvent(QCloseEvent *) override;
    void reject() override;

private:
    void setAudioBoxesFromMask();
    void layoutFor(bool decrypt, bool parental);
    int m_formHeight = 0;
    // The parental code the box listed when its age has no entry in the
    // age list (0: none): given back unless the user picks an age.
    quint8 m_unlistedParental = 0;
};

// The service dialog of a list in normal mode: the LCN.
class ServiceDialog : public ServiceDialogBase {
    Q_OBJECT
public:
    explicit ServiceDialog(QWidget *parent = nullptr);

    qint16 Channel = 0;

    QLabel *lblChannel_index = nullptr;
    QLabel *lblChannel = nullptr;
    QGroupBox *frameLCN = nullptr;
    QLabel *lblNewChannel_index = nullptr;
    QComboBox *cmbChannel = nullptr;

    void ApplyChannelTexts();

protected:
    void activateChoice(const QString &text, bool remultiplexer) override;
    void takeChoice() override;
    void clearChoice() override;
    void applyVariantTexts() override { ApplyChannelTexts(); }

private:
    // The LCN the box listed when the LCN list has no entry for it.
    qint16 m_unlistedLcn = 0;
};

// The service dialog of a list in hotel mode: the position in the line-up.
class HotelServiceDialog : public ServiceDialogBase {
    Q_OBJECT
public:
    explicit HotelServiceDialog(QWidget *parent = nullptr);

    // The chosen entry's index within the position list, as text.
    QString Position = QStringLiteral("0");

    QLabel *lblPosition_index = nullptr;
    QLabel *lblPosition = nullptr;
    QGroupBox *framePosition = nullptr;
    QLabel *lblPositionChannel_index = nullptr;
    QComboBox *cmbPosition = nullptr;

    // First position number (1-based) and number of entries of the list for
    // the current selectors and box.
    int FirstPosition() const;
    int PositionCount() const;

    void ApplyChannelHotelTexts();

protected:
    void activateChoice(const QString &text, bool remultiplexer) override;
    void takeChoice() override;
    void clearChoice() override;
    void applyVariantTexts() override { ApplyChannelHotelTexts(); }
};

} // namespace qvx
