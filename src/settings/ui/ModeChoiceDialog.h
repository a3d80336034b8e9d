// The table-mode and parental-mode dialogs: one drop-down list of two modes
// under a large picture of the chosen one; the caller reads the choice back.
#pragma once

#include "app/ui/ProgramDialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <functional>

namespace qvx {

// What the two dialogs share; each names its own mode field.
class ModeChoiceDialog : public ProgramDialog {
    Q_OBJECT
public:
    struct Shape {
        const char *name;
        int clientWidth, clientHeight;
        int pictureSide;                     // twips of imgTable's width
        int pictureHeight;                   // twips
        int frameLeft, frameTop, frameWidth; // frmSelectMode (855 high), the list centred in it
        int listWidth;                       // list inside the frame
        int buttonTop, exitLeft;             // cmdApply at left 210
        const char *entries[2];              // list texts (fixed)
        int titleText, frameText;            // text numbers
        std::function<QPixmap(int)> picture; // picture 1 or 2
    };
    ModeChoiceDialog(const Shape &shape, quint8 &value, QWidget *parent);

    bool PressCancel = true;
    bool PressExit = false;

    QLabel *imgTable = nullptr;
    QGroupBox *frmSelectMode = nullptr;
    QComboBox *list = nullptr;
    QPushButton *cmdApply = nullptr;
    QPushButton *cmdExit = nullptr;

    // The picture shown (1 or 2; 0 none).
    int Picture() const { return m_picture; }

    void ApplyTexts();
    void Activate();
    void Deactivate();
    void Apply();
    void ExitDialog();

protected:
    // Load: the mode value 0, the list filled with entry 0 selected, the captions.
    void load();
    void showEvent(QShowEvent *) override;
    void closeEvent(QCloseEvent *) override;
    void changeEvent(QEvent *) override;
    void reject() override;

private:
    void listChanged(int index);
    Shape m_shape;
    quint8 &m_value;
    int m_picture = 0;
};

class TableModeDialog : public ModeChoiceDialog {
    Q_OBJECT
public:
    explicit TableModeDialog(QWidget *parent = nullptr);
    quint8 Table = 0; // 0 normal, 1 hotel
    QComboBox *cmbTableMode = nullptr;
    void ApplyTableModeTexts() { ApplyTexts(); }
};

class ParentalModeDialog : public ModeChoiceDialog {
    Q_OBJECT
public:
    explicit ParentalModeDialog(QWidget *parent = nullptr);
    quint8 Parental = 0; // 0 disabled, 1 enabled
    QComboBox *cmbParentalMode = nullptr;
    void ApplyParentalModeTexts() { ApplyTexts(); }
};

} // namespace qvx
