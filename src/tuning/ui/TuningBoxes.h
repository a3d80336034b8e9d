// Box and list helpers the tuning dialogs share: how frequencies are shown
// and settled when a box is left, the boxes' set-up, and record codes
// shown in lists.
#pragma once

#include "tuning/ui/TuningTextBox.h"

#include <QComboBox>
#include <QString>
#include <QStringList>

namespace qvx::tuningbox {

// A frequency in MHz with the dialogs' three decimals.
QString frequencyText(float mhz);

// A frequency box left: the whole-number value brought into [low, high],
// then three decimals.
void leaveFrequency(TuningTextBox *box, int low, int high);

// A list index from the record; a code the list does not hold shows no item.
void selectCode(QComboBox *box, int code);
// The code the list shows, or `shown` (the record's code) when it shows no
// item because the record held a code the list does not know.
quint8 pickedCode(const QComboBox *box, quint8 shown);

// cmbBand from a channel row's band text; other texts leave it.
void bandFromText(QComboBox *band, const QString &text);

// The text reads as a number with the locale's separator.
bool isNumber(const QString &text);

QComboBox *makeCombo(QWidget *parent, const char *name, const QStringList &items, int selected);
TuningTextBox *makeBox(QWidget *parent, const char *name, BoxKind kind, int maxLength, const QString &text,
                       Qt::Alignment align = Qt::AlignRight);

} // namespace qvx::tuningbox
