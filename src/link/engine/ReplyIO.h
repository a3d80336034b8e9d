// The reply receiver and the line sender, and the one place
// where a reply is classified and cut into fields: every reply parser of the
// device protocol starts with ClassifyReply and reads its fields through
// ReplyFields.
//
// Bytes on the wire are Latin-1 text.
#pragma once

#include "app/Globals.h"

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace qvx {

class SerialControl;
class SocketControl;

// Received text not yet cut into complete lines: at most the start of one
// line (never more than kMaxReplyLineLength + 1 characters).
extern QString ReceiveBuffer;

// The longest line a single-line reply can hold, CR LF not counted. The
// longest legal one is the remote server's list of its concentrators: "OK",
// the count and up to 1000 serials of up to eleven characters after ", "
// (13,007 characters); the box's longest lines are far shorter. A longer
// line is no reply: it is discarded whole and the waiting command gets an
// error reply ("ERROR").
constexpr int kMaxReplyLineLength = 32768;

// The longest line of a list reply (its first line and every listed line),
// CR LF not counted: a listed service holds its id, a type letter, a name of
// at most 255 characters and a few short fields. A longer line makes the
// list an error reply, so that a list can never hold more than its count of
// such lines (MaxListReplyLength).
constexpr int kMaxListLineLength = 1024;

// The most text a list reply that announced `count` lines can hold: its
// first line and `count` listed lines of the longest length, CR LF included.
qint64 MaxListReplyLength(int count);

// The most bytes the reply of the waiting command can still legally hold:
// a line of the longest length in a single-line state; in a list state the
// first line and, once the count is known, that many listed lines.
qint64 LegalReplyBytes();

// Empties ReceiveBuffer and forgets a line being discarded and the rest of a
// reply still awaited (below). Every connect and close of either link calls
// it, so that no fragment of a line from before is glued to the next reply.
void ClearReceiveBuffer();

// The rest of a reply whose command no longer waits for it: the reply of a
// command that timed out (the whole reply, or what had not yet come of it),
// or the remaining lines of a list that was refused as an error. Its lines
// are discarded as they come, whatever the engine's state, so that they are
// never taken for the reply of the next command; the engine sends nothing
// while it is awaited (LateReplyAwaited). It is awaited until it is complete
// (one line; a list's first line and its count of lines; or an "ERROR"
// line), or until LateReplyWait ms passed without a line of it.
struct LateReply {
    bool Expected = false;
    bool List = false;
    int Remaining = -1; // listed lines still to come; -1 the first line
};
// The rest of the reply of the command waiting in `commandState`, from what
// the receiver has assembled of it so far (before a time-out replaces it).
LateReply ReplyRest(int commandState);
// Starts to await `rest` (a reply time-out, a refused list).
void ExpectLateReply(const LateReply &rest);
bool LateReplyAwaited();
// How long, in ms, the rest of a reply is awaited after its last line (or
// after the time-out); negative: the reply time-out (ReplyTimeout).
extern int LateReplyWait;

// The list states whose replies span several lines (6, 7, 13, 20).
bool IsListState(int commandState);

// The link events call this: takes the new text from the link LinkKind
// names, cuts off the complete lines and assembles them into ReplyText /
// ReplyReady by CommandState. The overloads without controls use the host's.
void ReceiveData(LinkKindCode linkKind, SerialControl &serial, SocketControl &socket);
void ReceiveData();
// The assembly on text already taken from a link. A line is complete when
// it ends with CR LF (a bare CR or LF inside it is part of the line); CR and
// LF at its start are dropped. While idle or parked each line is dropped; in
// a list state the first line that is not blank carries "ERROR" (the reply
// is complete) or the count n, the reply is complete with the n-th listed
// line and later lines are not appended; in every other state each line
// replaces the reply (a blank line is an empty reply). The result never
// depends on how the text was split into calls.
void ReceiveText(const QString &text);

// Writes one line (CR LF included) to the link LinkKind names. Throws
// LinkError when the link refuses (the engine's error path).
void SendCommand(const QString &line, LinkKindCode linkKind, SerialControl &serial, SocketControl &socket);
void SendCommand(const QString &line);

// ---------------------------------------------------------------- classification

// A field that is missing or does not convert: the parser's failure result.
struct ParseFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class ReplyClass {
    TimeOut, // contains "TIMEOUT"
    Error,   // contains "ERROR", or is empty
    Fields,  // cut at the first "OK ", split at ","
};

// The fields of a reply, each with its CR and LF removed and its outer blanks
// trimmed; the accessors throw ParseFailure for a missing field or one that
// does not convert. Conversions follow the locale's decimal separator
// (DecimalSeparator) and round halves to even.
class ReplyFields {
public:
    ReplyFields() = default;
    explicit ReplyFields(const QStringList &fields) : m_fields(fields) {}
    int Count() const { return int(m_fields.size()); }
    bool Has(int i) const { return i >= 0 && i < Count(); }
    QString Text(int i) const;
    quint8 UInt8(int i) const;
    qint16 Int16(int i) const;
    qint32 Int32(int i) const;
    float Float(int i) const;
    const QStringList &All() const { return m_fields; }

private:
    QStringList m_fields;
};

struct ClassifiedReply {
    ReplyClass Class = ReplyClass::Error;
    // Fields when Class is Fields.
    ReplyFields Fields;
    // For "ERROR": the device code in the text from its sixth character on
    // when the reply begins with "ERROR" (HasErrorCode false when there is
    // none or it is not a number).
    bool HasErrorCode = false;
    qint32 ErrorCode = 0;
};

// Step 1 to 3 of the classification shared by every reply parser:
// "TIMEOUT" anywhere (case-sensitive) is a time-out; "ERROR" anywhere or an
// empty reply an error; otherwise the reply is cut at its first "OK " (any
// case; a reply without it is used whole), its first `dropCount` characters
// (the "OK " itself) are dropped and the rest is split at ",".
ClassifiedReply ClassifyReply(const QString &reply, int dropCount = 3);

// The verdict of a command that is judged by its "OK": the box accepted
// when the reply contains "OK" (case-sensitive) and is neither a time-out nor
// carries "ERROR" anywhere, so that a refusal whose text happens to hold the
// letters "OK" is never taken for success.
bool ReplyAccepted(const QString &reply);

// The first line of a reply, CR LF not included: what says whether a list
// reply is an error or a time-out (its listed lines are data, and a service
// may well be called "ERROR TV").
QString ReplyHeadLine(const QString &reply);

// The split fields alone (step 3), for parsers that classify themselves.
QStringList SplitReplyFields(const QString &reply, int dropCount = 3);

// A field text with its CR and LF removed and outer blanks trimmed.
QString CleanField(const QString &field);

// The reply's error code: the text after "ERROR" and a blank when the reply
// begins with "ERROR" (the list parsers' result); false when there is none.
bool ReplyErrorCode(const QString &reply, qint32 *code);

// Strict number conversions with the locale's separator (halves to even).
bool ToUInt8(const QString &text, quint8 *out);
bool ToInt16(const QString &text, qint16 *out);
bool ToInt32(const QString &text, qint32 *out);
bool ToFloat(const QString &text, float *out);
// A version text ("." as its decimal mark) as a 32-bit float; false when
// it is not a number.
bool ToVersionNumber(const QString &text, float *out);

} // namespace qvx
