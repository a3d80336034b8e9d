// A scripted stand-in for the protocol engine shared by the apply tests: a
// fast timer takes the raised request flags and sets the result variables
// from a script; plus small builders of loaded-configuration entries.
#pragma once

#include "configfile/LoadedConfig.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ProtocolEngine.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <array>

namespace qvx::test {

// Takes raised flags every millisecond, logs each request and answers with
// the next scripted result of its kind, as the number of its result code
// (default 1, done; 0 = no answer at all); an answer ends the command as the
// engine does, with the host's notice.
class ScriptedEngine : public QObject {
public:
    ScriptedEngine() {
        m_timer.setInterval(1);
        connect(&m_timer, &QTimer::timeout, this, [this] { serve(); });
        m_timer.start();
    }
    QStringList log;
    QHash<QString, QList<int>> script;
    QList<std::array<qint16, 16>> lcnTables;
    QStringList serviceArgs;
    // The lock bytes a done TUNER or CHANNEL leaves (the real engine keeps
    // them from STATUS replies).
    quint8 inputLock = 1;
    quint8 outputLock = 1;
    // Kinds whose command the engine takes and then keeps waiting for: the
    // engine stays in that command state.
    QHash<QString, int> hangIn;

    int count(const QString &entry) const { return int(log.count(entry)); }
    // Stops or resumes taking flags.
    void pause(bool paused) { paused ? m_timer.stop() : m_timer.start(); }

private:
    int next(const QString &kind) {
        QList<int> &q = script[kind];
        return q.isEmpty() ? 1 : q.takeFirst();
    }
    bool take(bool &flag) {
        if (!flag)
            return false;
        flag = false;
        return true;
    }
    void serve() {
        for (int ch = 0; ch < 2; ++ch) {
            const size_t c = size_t(ch);
            const QString n = QString::number(ch);
            if (take(RequestTuner[c])) {
                ChannelIndex = qint16(ch);
                if (answer(QStringLiteral("TUNER ") + n, ResultApplyStep) == 1) {
                    InputTuner &in = Device.Inputs[c];
                    in.Sat.Locked = in.Dtt.Locked = in.Asi.Locked = inputLock;
                }
            }
            if (take(RequestServiceReset[c]))
                answer(QStringLiteral("SERVICERESET ") + n, ResultApplyStep);
            if (take(RequestGetListTuner[c]))
                answer(QStringLiteral("GETLISTTUNER ") + n, ResultServiceList);
            if (take(RequestServiceAdd[c])) {
                serviceArgs << QStringLiteral("%1,%2,%3,%4,%5,%6")
                                   .arg(ServiceIdToAdd[c])
                                   .arg(ServiceChannel[c])
                                   .arg(ServiceDecrypt[c])
                                   .arg(ServicePosition[c])
                                   .arg(ServiceParental[c])
                                   .arg(AddPending[c] ? 1 : 0);
                answer(QStringLiteral("SERVICEADD ") + n, ResultServiceAdd);
            }
            if (take(RequestServiceAddLcnTable[c])) {
                lcnTables << LcnTable;
                answer(QStringLiteral("LCNTABLE ") + n, ResultApplyStep);
            }
            if (take(RequestServiceAddAudio[c]))
                answer(QStringLiteral("AUDIO ") + n, ResultServiceAddAudio);
            if (take(RequestSetNit[c]))
                answer(QStringLiteral("SETNIT ") + n, ResultApplyStep);
            if (take(RequestSetCamWorkingMode[c]))
                answer(QStringLiteral("SETCAM ") + n, ResultApplyStep);
        }
        if (take(RequestChannel) && answer(QStringLiteral("CHANNEL"), ResultApplyStep) == 1)
            for (OutputChannel &out : Device.Outputs)
                out.DvbT.Locked = out.DvbC.Locked = out.DvbS.Locked = out.DvbEth.Locked = outputLock;
    }
    template <typename Result> int answer(const QString &entry, Result &result) {
        log << entry;
        const QString kind = entry.section(QLatin1Char(' '), 0, 0);
        if (hangIn.contains(kind)) {
            Comm.CommandState = hangIn.value(kind);
            return 0;
        }
        const int r = next(kind);
        if (r != 0) {
            result = Result(r);
            emit Host().commandFinished(Comm.CommandState);
        }
        return r;
    }
    QTimer m_timer;
};

inline ConfigService service(qint32 id, qint16 lcn, qint16 order = 0, qint16 decrypt = 0) {
    ConfigService s;
    s.ServiceId = id;
    s.Channel = lcn;
    s.Order = order;
    s.Decrypt = decrypt;
    s.Name = QStringLiteral(" Svc%1").arg(id);
    return s;
}

inline ConfigAudioEntry audio(qint32 id, qint16 mask) {
    ConfigAudioEntry a;
    a.ServiceId = id;
    a.Mask = mask;
    return a;
}

} // namespace qvx::test
