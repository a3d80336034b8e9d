#include "link/ReplyIO.h"

#include "app/Globals.h"
#include "app/Utility.h"
#include "link/DeviceRecords.h"
#include "link/LinkControls.h"
#include "link/LinkHost.h"
#include "link/ProtocolEngine.h"
#include "platform/Locale.h"

#include <QTimer>
#include <cmath>

namespace qvx {

QString ReceiveBuffer;

namespace {
bool g_receivePending = false;
const QString kCrLf = QStringLiteral("\r\n");
} // namespace

bool IsListState(int s) {
    return s == state::GetListTuner || s == state::GetListChannel || s == state::CamModuleSupport ||
           s == state::GetListChannelAudio;
}

void ReceiveData(int linkKind, SerialControl &serial, SocketControl &socket) {
    if (EngineFrozen()) {
        // Held back until the engine's pause is over: a pause blocks the
        // engine, so the bytes wait in the port until it ends.
        if (!g_receivePending) {
            g_receivePending = true;
            QTimer::singleShot(1, [] {
                g_receivePending = false;
                ReceiveData();
            });
        }
        return;
    }
    QString text;
    switch (linkKind) {
    case 0:
        try {
            text = QString::fromLatin1(serial.Input());
        } catch (...) {
            // A failed read is ignored; the routine goes on.
        }
        break;
    case 1:
        try {
            text = QString::fromLatin1(socket.GetData());
        } catch (...) {
        }
        break;
    default:
        return;
    }
    ReceiveText(text);
}

void ReceiveData() { ReceiveData(LinkKind, Host().RS232(), Host().Rete()); }

void ReceiveText(const QString &text) {
    ReceiveBuffer += text;
    const int last = ReceiveBuffer.lastIndexOf(kCrLf);
    if (last < 0)
        return;
    const QString part = ReceiveBuffer.left(last + 2);
    ReceiveBuffer = ReceiveBuffer.mid(last + 2);

    const int s = Comm.CommandState;
    if (s == state::Idle || s == state::Parked) {
        Comm.ReplyReady = false;
        return;
    }
    if (IsListState(s)) {
        Comm.ReplyText += part;
        if (!Comm.ReplyText.contains(QLatin1String("ERROR"))) {
            Comm.ReplyText.replace(kCrLf, QStringLiteral("\r"));
            // The count: from the first blank up to the first CR, plus one.
            bool complete = false;
            const int blank = Comm.ReplyText.indexOf(QLatin1Char(' '));
            const int cr = Comm.ReplyText.indexOf(QLatin1Char('\r'));
            qint16 n = 0;
            if (blank >= 0 && cr >= 0 && blank <= cr && ToInt16(Comm.ReplyText.mid(blank, cr - blank), &n) &&
                n < 32767) {
                const int count = n + 1;
                complete = Comm.ReplyText.count(QLatin1Char('\r')) == count;
            }
            if (!complete)
                return;
            Comm.ReplyText.replace(QLatin1Char('\r'), kCrLf);
        }
    } else {
        Comm.ReplyText = part;
    }
    TrimLeadingLineBreaks(Comm.ReplyText);
    Comm.ReplyReady = true;
}

void SendCommand(const QString &line, int linkKind, SerialControl &serial, SocketControl &socket) {
    switch (linkKind) {
    case 0:
        serial.Output(line.toLatin1());
        break;
    case 1:
        socket.SendData(line.toLatin1());
        break;
    default:
        break;
    }
}

void SendCommand(const QString &line) { SendCommand(line, LinkKind, Host().RS232(), Host().Rete()); }

// ---------------------------------------------------------------- classification

QString CleanField(const QString &field) {
    QString f = field;
    f.remove(QLatin1Char('\r'));
    f.remove(QLatin1Char('\n'));
    return f.trimmed();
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
    if (!platform::parseLocaleNumber(text, DecimalSeparator, &v))
        return false;
    const double r = platform::roundHalfEven(v);
    if (r < 0 || r > 255)
        return false;
    *out = quint8(r);
    return true;
}

bool ToInt16(const QString &text, qint16 *out) { return platform::toInt16(text, DecimalSeparator, out); }
bool ToInt32(const QString &text, qint32 *out) { return platform::toInt32(text, DecimalSeparator, out); }

bool ToFloat(const QString &text, float *out) {
    double v = 0;
    if (!platform::parseLocaleNumber(text, DecimalSeparator, &v) || !std::isfinite(float(v)))
        return false;
    *out = float(v);
    return true;
}

bool ToVersionNumber(const QString &text, float *out) {
    QString t = text;
    t.replace(QLatin1Char('.'), DecimalSeparator);
    return ToFloat(t, out);
}

} // namespace qvx
