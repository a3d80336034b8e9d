// Box and list helpers the tuning dialogs share.
#include "tuning/ui/TuningBoxes.h"

#include "app/Globals.h"
#include "app/NumberFormat.h"
#include "platform/Locale.h"
#include "tuning/ChannelListFile.h"
#include "tuning/TuningCodes.h"

namespace qvx::tuningbox {

using namespace tuning;

QString frequencyText(float mhz) {
    return FormatNumber(mhz, QLatin1String(kFrequencyPattern), NumberStyle::Fixed);
}

void leaveFrequency(TuningTextBox *box, int low, int high) {
    if (box->untouched())
        return;
    const qint64 whole = BoxWhole(box->text(), App().DecimalSeparator);
    if (whole < low)
        box->setText(QString::number(low));
    else if (whole > high)
        box->setText(QString::number(high));
    box->setText(FormatNumber(float(BoxNumber(box->text(), App().DecimalSeparator)), QStringLiteral("#.##0"),
                              NumberStyle::Fixed));
}

void selectCode(QComboBox *box, int code) {
    box->setCurrentIndex(code >= 0 && code < box->count() ? code : -1);
}

quint8 pickedCode(const QComboBox *box, quint8 shown) {
    return box->currentIndex() < 0 ? shown : quint8(box->currentIndex());
}

void bandFromText(QComboBox *band, const QString &text) {
    if (text == QLatin1String("6 MHz"))
        band->setCurrentIndex(kBand6MHz);
    else if (text == QLatin1String("7 MHz"))
        band->setCurrentIndex(kBand7MHz);
    else if (text == QLatin1String("8 MHz") || text == QLatin1String(kNotGiven))
        band->setCurrentIndex(kBand8MHz);
}

bool isNumber(const QString &text) {
    double v = 0;
    return platform::parseLocaleNumber(text, App().DecimalSeparator, &v);
}

QComboBox *makeCombo(QWidget *parent, const char *name, const QStringList &items, int selected) {
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    c->setCurrentIndex(selected);
    return c;
}

TuningTextBox *makeBox(QWidget *parent, const char *name, BoxKind kind, int maxLength, const QString &text,
                       Qt::Alignment align) {
    auto *b = new TuningTextBox(kind, maxLength, parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setAlignment(align);
    return b;
}

} // namespace qvx::tuningbox
