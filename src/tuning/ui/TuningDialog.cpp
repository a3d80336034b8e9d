// The frame the six tuning dialogs share, and the frequency and band part
// of the terrestrial input and DVB-T output.
#include "app/Globals.h"
#include "app/TextTable.h"
#include "tuning/TuningCodes.h"
#include "tuning/ui/TuningBoxes.h"
#include "tuning/ui/TuningForms.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QShowEvent>

namespace qvx {

using namespace tuning;
using namespace tuningbox;

TuningDialog::TuningDialog(const char *name, const QString &designCaption, QWidget *parent)
    : ProgramDialog(name, parent) {
    // No system menu and no close, minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(designCaption + QLatin1Char(' ') + App().AppTitle);
}

QPushButton *TuningDialog::makeButton(const char *name, const QString &caption) {
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    // Neither Enter nor Escape closes a tuning dialog.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

void TuningDialog::makeTuneButtons(QPushButton *&tuneButton, const char *tuneName, QPushButton *&cancelButton,
                                   const char *cancelName) {
    tuneButton = makeButton(tuneName, QStringLiteral("Tune"));
    cancelButton = makeButton(cancelName, QString());
    connect(tuneButton, &QPushButton::clicked, this, &TuningDialog::tune);
    connect(cancelButton, &QPushButton::clicked, this, &TuningDialog::cancel);
}

TerrestrialLists *TuningDialog::makeLists(std::function<TerrestrialMembers(int)> block, bool sharedLines) {
    return new TerrestrialLists(
        this, std::move(block), [this] { return cs(); }, [this] { return DialogShown; }, sharedLines);
}

void TuningDialog::tune() {
    // A box that still has the focus is left first, so its value is in range.
    if (auto *box = qobject_cast<TuningTextBox *>(focusWidget()); box && box->hasFocus())
        box->leave();
    PressCancel = false;
    hide();
}

void TuningDialog::cancel() {
    PressCancel = true;
    hide();
}

void TuningDialog::showEvent(QShowEvent *e) {
    ProgramDialog::showEvent(e);
    if (e->spontaneous())
        return;
    DialogShown = true;
    activate();
}

void TuningDialog::hideEvent(QHideEvent *e) {
    ProgramDialog::hideEvent(e);
    if (e->spontaneous())
        return;
    DialogShown = false;
    deactivate();
}

void TuningDialog::closeEvent(QCloseEvent *e) {
    // The window's own Close command (Alt+F4) is refused; closing from the
    // program goes through hide().
    e->ignore();
}

void TuningDialog::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    ProgramDialog::keyPressEvent(e);
}

// The terrestrial input and DVB-T output share the frequency and band part.

BandTuningDialog::BandTuningDialog(const char *name, const QString &designCaption, QWidget *parent)
    : TuningDialog(name, designCaption, parent) {
    lblFrequency = new QLabel(this);
    txtFrequencyTV = makeBox(this, "txtFrequencyTV", BoxKind::Decimal, 7, QStringLiteral("000.000"));
    lblFrequencyKHz = new QLabel(QStringLiteral("MHz"), this);
    lblBand = new QLabel(this);
    connect(txtFrequencyTV, &TuningTextBox::left, this,
            [this] { leaveFrequency(txtFrequencyTV, kTerrestrialMin, kTerrestrialMax); });
}

void BandTuningDialog::makeBandLists(std::function<TerrestrialMembers(int)> block, bool sharedLines) {
    Lists = makeLists(std::move(block), sharedLines);
    Lists->channelPicked = [this](const QStringList &cells) {
        bandFromText(cmbBand, cells[2]);
        if (isNumber(cells[1]))
            txtFrequencyTV->setText(cells[1]);
    };
}

void BandTuningDialog::placeFrequencyAndBand(QGridLayout *layout) {
    layout->addWidget(lblFrequency, 0, 0);
    layout->addWidget(txtFrequencyTV, 0, 1);
    layout->addWidget(lblFrequencyKHz, 0, 2);
    layout->addWidget(lblBand, 1, 0);
    layout->addWidget(cmbBand, 1, 1);
}

void BandTuningDialog::showFrequencyAndBand(float frequency, int band) {
    Lists->chooseRows(frequency);
    txtFrequencyTV->showReported(frequencyText(frequency));
    selectCode(cmbBand, band);
}

} // namespace qvx
