#include "link/engine/ReplyIO.h"

#include "app/Globals.h"
#include "app/Utility.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/EngineInternals.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ProtocolEngine.h"
#include "link/transport/LinkControls.h"
#include "platform/Locale.h"

#include <QDeadlineTimer>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace qvx {

namespace {
const QString kCrLf = QStringLiteral("\r\n");

int lateWait() {
    return Engine().LateReplyWait >= 0 ? Engine().LateReplyWait : Records().Comm.ReplyTimeout;
}

bool lateAwaited() {
    if (Internals().late.Expected && Internals().lateUntil.hasExpired())
        Internals().late = LateReply{};
    return Internals().late.Expected;
}

bool lineBreak(QChar c) {
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// The count of a list reply's first line: from its first blank to its end.
int listCount(QStringView line) {
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    qint16 n = 0;
    if (blank < 0 || !ToInt16(line.mid(blank).toString(), &n) || n < 0 || n >= 32767)
        return -1;
    return n;
}

void errorReply() {
    Records().Comm.ReplyText = QStringLiteral("ERROR\r\n");
    Records().Comm.ReplyReady = true;
}

// A line of the rest of a reply no command waits for: discarded. Returns
// false when no such rest is awaited.
bool takeLateLine(QStringView line, bool overlong) {
    if (!lateAwaited())
        return false;
    if (!overlong) {
        qsizetype n = 0;
        while (n < line.size() && lineBreak(line[n]))
            ++n;
        line = line.mid(n);
        if (line.isEmpty())
            return true; // a blank line is no part of it
    }
    if (!Internals().late.List) {
        Internals().late = LateReply{};
        return true;
    }
    if (Internals().late.Remaining < 0) {
        // Its first line: an error ends it, else its count says what follows.
        const int count = overlong || line.contains(QLatin1String("ERROR")) ? -1 : listCount(line);
        if (count <= 0) {
            Internals().late = LateReply{};
            return true;
        }
        Internals().late.Remaining = count;
    } else if (--Internals().late.Remaining <= 0) {
        Internals().late = LateReply{};
        return true;
    }
    Internals().lateUntil.setRemainingTime(lateWait());
    return true;
}

int lineLimit() {
    return IsListState(Records().Comm.CommandState) ? kMaxListLineLength : kMaxReplyLineLength;
}

// One line as it came (CR LF cut off), or an overlong one (`line` unused).
void takeLine(QStringView line, bool overlong) {
    if (takeLateLine(line, overlong))
        return;
    const CommandStateCode s = Records().Comm.CommandState;
    if (s == state::Idle || s == state::Parked) {
        Records().Comm.ReplyReady = false;
        return;
    }
    if (!overlong) {
        qsizetype n = 0;
        while (n < line.size() && lineBreak(line[n]))
            ++n;
        line = line.mid(n);
    }
    if (!IsListState(s)) {
        if (overlong) {
            errorReply();
            return;
        }
        // A blank line is an empty reply.
        Records().Comm.ReplyText = line.isEmpty() ? QString() : line.toString() + kCrLf;
        Records().Comm.ReplyReady = true;
        return;
    }
    if (Records().Comm.ReplyText.isEmpty()) {
        // The first line; a blank line before it is no part of the reply.
        if (!overlong && line.isEmpty())
            return;
        if (overlong) {
            errorReply();
            return;
        }
        Records().Comm.ReplyText = line.toString() + kCrLf;
        Internals().listLines = 0;
        if (line.contains(QLatin1String("ERROR"))) {
            Internals().listCount = -1;
            Records().Comm.ReplyReady = true;
            return;
        }
        Internals().listCount = listCount(line);
        Records().Comm.ReplyReady = Internals().listCount == 0;
        return;
    }
    // A listed line: none is added to a reply that is complete already (or
    // replaced by a time-out), nor to one whose count could not be read.
    if (Records().Comm.ReplyReady || Internals().listCount < 0 ||
        Internals().listLines >= Internals().listCount)
        return;
    if (overlong) {
        // The list is refused; the lines it announced after this one are
        // not taken for the next command's reply.
        errorReply();
        LateReply rest;
        rest.Expected = Internals().listCount - Internals().listLines - 1 > 0;
        rest.List = true;
        rest.Remaining = Internals().listCount - Internals().listLines - 1;
        ExpectLateReply(rest);
        return;
    }
    Records().Comm.ReplyText += line;
    Records().Comm.ReplyText += kCrLf;
    if (++Internals().listLines == Internals().listCount)
        Records().Comm.ReplyReady = true;
}

// The start of a line that can no longer end within the longest length.
bool overlongStart(const QString &pending) {
    const qsizetype max = lineLimit();
    return pending.size() > max + 1 || (pending.size() == max + 1 && !pending.endsWith(QLatin1Char('\r')));
}

// While skipping, only a CR that may begin the awaited CR LF is kept.
void keepOnlyTrailingCr() {
    if (Engine().ReceiveBuffer.endsWith(QLatin1Char('\r')))
        Engine().ReceiveBuffer = QStringLiteral("\r");
    else
        Engine().ReceiveBuffer.clear();
}
} // namespace

void ClearReceiveBuffer() {
    Engine().ReceiveBuffer.clear();
    Internals().discarding = false;
    Internals().late = LateReply{};
}

qint64 MaxListReplyLength(int count) {
    return (qint64(std::max(count, 0)) + 1) * (kMaxListLineLength + 2);
}

qint64 LegalReplyBytes() {
    if (!IsListState(Records().Comm.CommandState))
        return kMaxReplyLineLength + 2;
    if (Records().Comm.ReplyText.isEmpty() || Internals().listCount < 0)
        return kMaxListLineLength + 2;
    return MaxListReplyLength(Internals().listCount);
}

LateReply ReplyRest(CommandStateCode commandState) {
    LateReply rest;
    if (!isCommandState(commandState) || Records().Comm.ReplyReady)
        return rest; // no command waits, or its reply is complete
    rest.Expected = true;
    if (!IsListState(commandState))
        return rest;
    rest.List = true;
    if (Records().Comm.ReplyText.isEmpty())
        return rest; // its first line is still to come
    if (Internals().listCount < 0)
        return LateReply{}; // its count is unknown: nothing to count on
    rest.Remaining = Internals().listCount - Internals().listLines;
    rest.Expected = rest.Remaining > 0;
    return rest;
}

void ExpectLateReply(const LateReply &rest) {
    Internals().late = rest;
    Internals().lateUntil.setRemainingTime(lateWait());
    lateAwaited();
}

bool LateReplyAwaited() {
    return lateAwaited();
}

bool IsListState(CommandStateCode s) {
    return s == state::GetListTuner || s == state::GetListChannel || s == state::CamModuleSupport ||
           s == state::GetListChannelAudio;
}

void ReceiveData(LinkKindCode linkKind, SerialControl &serial, SocketControl &socket) {
    if (EngineFrozen()) {
        // Held back until the engine's pause is over: a pause blocks the
        // engine, so the bytes wait in the port until it ends.
        if (!Internals().receivePending) {
            Internals().receivePending = true;
            QTimer::singleShot(1, [] {
                Internals().receivePending = false;
                ReceiveData();
            });
        }
        return;
    }
    QString text;
    switch (linkKind) {
    case LinkKindCode::Serial:
        try {
            text = QString::fromLatin1(serial.Input());
        } catch (...) {
            // A failed read is ignored; the routine goes on.
        }
        break;
    case LinkKindCode::Tcp:
        try {
            text = QString::fromLatin1(socket.GetData());
        } catch (...) {
        }
        break;
    default:
        return;
    }
    ReceiveText(text);
    if (!text.isEmpty())
        ReplyBytesArrived();
}

void ReceiveData() {
    ReceiveData(App().LinkKind, Host().SerialPort(), Host().Socket());
}

void ReceiveText(const QString &text) {
    // Only the new text (and a CR that ended the old) is searched for CR LF.
    const qsizetype scanFrom = std::max<qsizetype>(0, Engine().ReceiveBuffer.size() - 1);
    Engine().ReceiveBuffer += text;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = Engine().ReceiveBuffer.indexOf(kCrLf, std::max(start, scanFrom));
        if (end < 0)
            break;
        if (Internals().discarding)
            Internals().discarding = false; // the overlong line ends here
        else
            takeLine(QStringView(Engine().ReceiveBuffer).sliced(start, end - start),
                     end - start > lineLimit());
        start = end + 2;
    }
    Engine().ReceiveBuffer.remove(0, start);
    if (Internals().discarding) {
        keepOnlyTrailingCr();
    } else if (overlongStart(Engine().ReceiveBuffer)) {
        takeLine({}, true);
        Internals().discarding = true;
        keepOnlyTrailingCr();
    }
}

void SendCommand(const QString &line, LinkKindCode linkKind, SerialControl &serial, SocketControl &socket) {
    switch (linkKind) {
    case LinkKindCode::Serial:
        serial.Output(line.toLatin1());
        break;
    case LinkKindCode::Tcp:
        socket.SendData(line.toLatin1());
        break;
    default:
        break;
    }
}

void SendCommand(const QString &line) {
    SendCommand(line, App().LinkKind, Host().SerialPort(), Host().Socket());
}

// ---------------------------------------------------------------- classification

QString CleanField(const QString &field) {
    QString f = field;
    f.remove(QLatin1Char('\r'));
    f.remove(QLatin1Char('\n'));
    return f.trimmed();
}

QString ReplyHeadLine(const QString &reply) {
    const qsizetype end = reply.indexOf(kCrLf);
    return end < 0 ? reply : reply.left(end);
}

QStringList SplitReplyFields(const QString &reply, int dropCount) {
    const QString cut = CutReplyAtOk(reply).mid(dropCount);
    QStringList fields = cut.split(QLatin1Char(','));
    for (QString &f : fields)
        f = CleanField(f);
    return fields;
}

bool ReplyErrorCode(const QString &reply, qint32 *code) {
    if (!reply.startsWith(QLatin1String("ERROR")))
        return false;
    return ToInt32(CleanField(reply.mid(5)), code);
}

ClassifiedReply ClassifyReply(const QString &reply, int dropCount) {
    ClassifiedReply r;
    if (reply.contains(QLatin1String("TIMEOUT"))) {
        r.Class = ReplyClass::TimeOut;
        return r;
    }
    if (reply.contains(QLatin1String("ERROR")) || reply.isEmpty()) {
        r.Class = ReplyClass::Error;
        r.HasErrorCode = ReplyErrorCode(reply, &r.ErrorCode);
        return r;
    }
    r.Class = ReplyClass::Fields;
    r.Fields = ReplyFields(SplitReplyFields(reply, dropCount));
    return r;
}

bool ReplyAccepted(const QString &reply) {
    return reply.contains(QLatin1String("OK")) && !reply.contains(QLatin1String("ERROR")) &&
           !reply.contains(QLatin1String("TIMEOUT"));
}

QString ReplyFields::Text(int i) const {
    if (!Has(i))
        throw ParseFailure("missing reply field");
    return m_fields[i];
}

quint8 ReplyFields::UInt8(int i) const {
    quint8 v = 0;
    if (!ToUInt8(Text(i), &v))
        throw ParseFailure("reply field is not an 8-bit number");
    return v;
}

qint16 ReplyFields::Int16(int i) const {
    qint16 v = 0;
    if (!ToInt16(Text(i), &v))
        throw ParseFailure("reply field is not a 16-bit number");
    return v;
}

qint32 ReplyFields::Int32(int i) const {
    qint32 v = 0;
    if (!ToInt32(Text(i), &v))
        throw ParseFailure("reply field is not a 32-bit number");
    return v;
}

float ReplyFields::Float(int i) const {
    float v = 0;
    if (!ToFloat(Text(i), &v))
        throw ParseFailure("reply field is not a number");
    return v;
}

bool ToUInt8(const QString &text, quint8 *out) {
    double v = 0;
    if (!platform::parseLocaleNumber(text, App().DecimalSeparator, &v))
        return false;
    const double r = platform::roundHalfEven(v);
    if (r < 0 || r > 255)
        return false;
    *out = quint8(r);
    return true;
}

bool ToInt16(const QString &text, qint16 *out) {
    return platform::toInt16(text, App().DecimalSeparator, out);
}
bool ToInt32(const QString &text, qint32 *out) {
    return platform::toInt32(text, App().DecimalSeparator, out);
}

bool ToFloat(const QString &text, float *out) {
    double v = 0;
    if (!platform::parseLocaleNumber(text, App().DecimalSeparator, &v) || !std::isfinite(float(v)))
        return false;
    *out = float(v);
    return true;
}

bool ToVersionNumber(const QString &text, float *out) {
    QString t = text;
    t.replace(QLatin1Char('.'), App().DecimalSeparator);
    return ToFloat(t, out);
}

} // namespace qvx
