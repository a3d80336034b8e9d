// Small routines shared by every part of the program.
#pragma once

#include <QList>
#include <QString>

namespace qvx {

// "C5".."C12", "S11".."S20", "S21".."S41", "C21".."C69" for a frequency on one
// of the VHF, hyperband, and UHF rasters; an empty text otherwise.
QString FrequencyToChannelName(float frequencyMHz);

// The program version as major "." first digit of minor, first digit of patch.
QString GetAppVersionText();
QString versionText(int major, int minor, int patch);

QString PadLeftZeros(const QString &text, int width);

void SortLongs(QList<qint32> &list);
void RemoveDuplicateLongs(QList<qint32> &list);

// The reply from its first "OK " (letters in any case) on, or the reply as it is.
QString CutReplyAtOk(const QString &reply);

quint8 RotateByteRight(quint8 value, quint8 count);
qint32 RotateWordLeft(qint32 value, quint8 count);

// Opens a document or web address with the desktop. A bare file name (no "/",
// "\" or ":") is looked for in the data folder; `file` holds the name used.
// Returns 0 when nothing was opened.
qint16 ShellExecuteWait(QString &file, const QString &parameters, qint32 showMode, bool wait, bool yield);

// Number conversions that honour the locale's decimal separator: "." in the
// text stands for the decimal mark, as in the box's version texts.
float VersionNumber(const QString &text);

// Firmware and hardware gates: the version text as a single-precision number
// (0 when it is not a number) at or above a single-precision threshold, so
// "7.2" meets 7.2 and "6.15" meets 6.15 without being above it.
bool VersionAtLeast(const QString &versionText, float threshold);

} // namespace qvx
