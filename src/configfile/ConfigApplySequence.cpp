// The configuration apply sequence (see ConfigApplySequence.h).
#include "configfile/ConfigApplySequence.h"

#include "app/TextTable.h"
#include "app/Utility.h"
#include "configfile/ConfigFileConstants.h"
#include "configfile/ConfigWriter.h"
#include "configfile/LoadedConfig.h"
#include "link/commands/CamCommands.h"
#include "link/commands/ServiceTexts.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/LinkHost.h"
#include "link/engine/ProtocolEngine.h"
#include "link/engine/RoutedServices.h"

#include <QtGlobal>
#include <cmath>
#include <limits>

namespace qvx {

namespace {

const QString kDots = QStringLiteral(" ... ");
const QString kOk = QStringLiteral(" OK.");

// A list counts as empty when its first entry is the loader's placeholder.
template <typename List> bool listEmpty(const List &list) {
    return list.isEmpty() || list.first().ServiceId == 0;
}

// The 16-bit symbol-rate fields of the records: a loaded value beyond them
// is held at the limit rather than wrapped into a negative rate.
qint16 symbolRate16(qint32 value) {
    return qint16(qBound<qint32>(0, value, std::numeric_limits<qint16>::max()));
}

// The decrypt flag as the byte SERVICEADD sends: any non-zero value (a
// written -1 included) means "decrypt" and must not wrap to 0.
quint8 decryptByte(qint16 value) {
    if (value >= 0 && value <= 255)
        return quint8(value);
    return 1;
}

// A box is identified on the link: the engine forgets the box (and its
// serial) as soon as the port closes or the server connection drops.
bool linkUsable() {
    return !Records().Device.DeviceSerial.isEmpty();
}

// A poll gives up after the reply time-out and this margin (the engine may
// serve other requests and a STATUS before it takes the flag).
constexpr int kPollMarginMs = 3000;
constexpr int kDefaultReplyTimeoutMs = 2000;

// A poll's test: the result variable left its Pending value.
template <typename Result> std::function<bool()> answered(const Result &result) {
    return [&result] { return result != Result::Pending; };
}

int pollLimitMs(double scale) {
    return (Records().Comm.ReplyTimeout > 0 ? Records().Comm.ReplyTimeout : kDefaultReplyTimeoutMs) +
           int(std::lround(kPollMarginMs * scale));
}

} // namespace

ConfigApplySequence::ConfigApplySequence(QObject *parent) : QObject(parent) {
    m_delay.setSingleShot(true);
    m_delay.setTimerType(Qt::PreciseTimer);
    connect(&m_delay, &QTimer::timeout, this, [this] {
        if (!Running() || !m_afterDelay)
            return;
        Next next = std::move(m_afterDelay);
        m_afterDelay = nullptr;
        if (!linkUsable()) {
            linkLost();
            return;
        }
        next();
    });
    m_poll.setSingleShot(true);
    connect(&m_poll, &QTimer::timeout, this, [this] { pollCheck(true); });
}

bool ConfigApplySequence::Start(int channel) {
    if (Running())
        return false;
    m_ch = qBound(0, channel, 1);
    m_outcome = Outcome::Running;
    m_error = false;
    m_counter = 0;
    m_pass = 0;
    m_entry = 0;
    m_failures.clear();
    m_raised.clear();
    m_servicesFailed = 0;
    m_audioFailed = 0;
    m_lockWaiting = false;
    m_cells.clear();
    for (qsizetype i = 0; i < LoadedConfig().Services.size(); ++i) {
        m_cells << Cell::Pending;
        emit cellChanged(int(i), Cell::Pending);
    }
    stepInput();
    return true;
}

void ConfigApplySequence::Abandon() {
    if (!Running())
        return;
    m_outcome = Outcome::Abandoned;
    m_delay.stop();
    stopPoll();
    m_afterDelay = nullptr;
    m_afterPoll = nullptr;
    lowerRaisedFlags();
}

void ConfigApplySequence::lowerRaisedFlags() {
    // A flag still up has not been taken by the engine: nothing was sent.
    for (bool *flag : std::as_const(m_raised))
        *flag = false;
    m_raised.clear();
}

void ConfigApplySequence::raise(bool &flag, CommandStateCode engineState) {
    if (!m_raised.contains(&flag))
        m_raised.append(&flag);
    if (flag || (Records().Comm.CommandState == engineState && Engine().ChannelIndex == m_ch))
        return; // still pending, or the engine waits for its reply
    // An old lock must not pass for the new tuning: the lock bytes count
    // again only once STATUS has reported them after this raise.
    if (engineState == state::Tuner) {
        InputTuner &in = Records().Device.Inputs[size_t(m_ch)];
        in.Sat.Locked = in.Dtt.Locked = in.Asi.Locked = 0;
    } else if (engineState == state::Channel) {
        OutputChannel &out = Records().Device.Outputs[size_t(m_ch)];
        out.DvbT.Locked = out.DvbC.Locked = out.DvbS.Locked = out.DvbEth.Locked = 0;
    } else if (engineState == state::SetCamWorkingMode) {
        // The request carries its own copy of the values to send.
        RaiseSetCamWorkingMode(m_ch);
        return;
    }
    flag = true;
}

void ConfigApplySequence::fail(const QString &step) {
    if (!m_failures.contains(step))
        m_failures << step;
}

void ConfigApplySequence::linkLost() {
    lowerRaisedFlags();
    fail(Txt(configfile::text::LinkLost));
    appendStatus(Txt(configfile::text::Error) + QLatin1Char('.'));
    m_error = true;
    end();
}

// ---------------------------------------------------------------- primitives

void ConfigApplySequence::wait(int ms, Next next) {
    m_afterDelay = std::move(next);
    m_delay.start(qMax(1, int(std::lround(ms * m_pauseScale))));
}

void ConfigApplySequence::waitCycle(int ms, Next next) {
    m_afterDelay = std::move(next);
    m_delay.start(qMax(1, int(std::lround(ms * m_cycleScale))));
}

bool ConfigApplySequence::awaitLock(bool locked, Next again) {
    if (Engine().ResultApplyStep == ApplyStepResult::Done && !locked) {
        if (!m_lockWaiting) {
            m_lockWaiting = true;
            m_lockClock.start();
        }
        if (m_lockClock.elapsed() < pollLimitMs(m_cycleScale)) {
            wait(configfile::applytiming::LockLookMs, std::move(again));
            return true;
        }
    }
    m_lockWaiting = false;
    return false;
}

void ConfigApplySequence::poll(std::function<bool()> answered, bool *flag, Next next) {
    m_polled = std::move(answered);
    m_pollFlag = flag;
    m_afterPoll = std::move(next);
    // Queued: the run goes on after the engine's step, never inside it. The
    // changes cover a box the engine forgot for want of a link.
    LinkHost &host = Host();
    m_pollFinished = connect(
        &host, &LinkHost::commandFinished, this, [this] { pollCheck(false); }, Qt::QueuedConnection);
    m_pollChanges = connect(
        &host, &LinkHost::changesRaised, this, [this] { pollCheck(false); }, Qt::QueuedConnection);
    m_poll.start(pollLimitMs(m_cycleScale));
}

void ConfigApplySequence::stopPoll() {
    m_poll.stop();
    disconnect(m_pollFinished);
    disconnect(m_pollChanges);
    m_polled = nullptr;
    m_pollFlag = nullptr;
}

void ConfigApplySequence::pollCheck(bool boundRanOut) {
    if (!Running() || !m_polled) {
        stopPoll();
        return;
    }
    if (!linkUsable()) {
        stopPoll();
        m_afterPoll = nullptr;
        linkLost();
        return;
    }
    if (!m_polled()) {
        if (!boundRanOut)
            return;
        // No answer in time: a failed try, and the request is not left
        // waiting to be sent later.
        if (m_pollFlag && *m_pollFlag)
            *m_pollFlag = false;
    }
    stopPoll();
    Next next = std::move(m_afterPoll);
    m_afterPoll = nullptr;
    if (next)
        next();
}

// ResultApplyStep := Pending, raise; up to five looks one period apart, raising
// again after each one that does not find the command done; then one more
// period, after which the step's test reads ResultApplyStep.
void ConfigApplySequence::commandCycle(int periodMs, bool &flag, CommandStateCode engineState, Next announce,
                                       Next done) {
    Engine().ResultApplyStep = ApplyStepResult::Pending;
    raise(flag, engineState);
    announce();
    m_pass = 0;
    cyclePass(periodMs, flag, engineState, std::move(done));
}

void ConfigApplySequence::cyclePass(int periodMs, bool &flag, CommandStateCode engineState, Next done) {
    waitCycle(periodMs, [this, periodMs, &flag, engineState, done] {
        ++m_pass;
        if (Engine().ResultApplyStep == ApplyStepResult::Done ||
            m_pass >= configfile::applylimit::CycleRaises) {
            waitCycle(periodMs, done);
            return;
        }
        // A command still in the engine's hands keeps its result to come.
        if (!(flag || (Records().Comm.CommandState == engineState && Engine().ChannelIndex == m_ch)))
            Engine().ResultApplyStep = ApplyStepResult::Pending;
        raise(flag, engineState);
        cyclePass(periodMs, flag, engineState, done);
    });
}

// ---------------------------------------------------------------- view state

void ConfigApplySequence::setStatus(const QString &text) {
    m_status = text;
    emit statusChanged(m_status);
}

void ConfigApplySequence::appendStatus(const QString &text) {
    setStatus(m_status + text);
}

void ConfigApplySequence::setInputIcon(StepMark mark) {
    m_inputIcon = mark;
    emit inputIconChanged(mark);
}

void ConfigApplySequence::setOutputIcon(StepMark mark) {
    m_outputIcon = mark;
    emit outputIconChanged(mark);
}

void ConfigApplySequence::setCell(int index, Cell cell) {
    if (index >= 0 && index < m_cells.size())
        m_cells[index] = cell;
    emit cellChanged(index, cell);
}

bool ConfigApplySequence::camSlotServed() const {
    return Records().Device.CamKind == QLatin1String("CAMTWIN") ||
           (Records().Device.CamKind == QLatin1String("CAM") && m_ch == 0);
}

bool ConfigApplySequence::hotelSkipsOutput() const {
    return Records().Device.HotelMode && !restore();
}

// ---------------------------------------------------------------- 1 input

void ConfigApplySequence::stepInput() {
    const LoadedConfigRecord &c = LoadedConfig();
    InputTuner &in = Records().Device.Inputs[size_t(m_ch)];
    switch (inputClassOf(Records().Device.InputKind[size_t(m_ch)])) {
    case InputClass::Satellite:
        // Halves to even, as the box's own tools round.
        in.Sat.NewFrequency = qint32(std::nearbyint(double(c.InputFrequency)));
        in.Sat.NewSymbolRate = c.InputSymbolRate;
        in.Sat.NewLnbPower = c.InputPolarization;
        in.Sat.NewToneDiseqc = c.InputTone;
        in.Sat.NewOscillator = c.InputOscillator;
        break;
    case InputClass::Terrestrial:
        in.Dtt.NewFrequency = c.InputFrequency;
        in.Dtt.NewBand = c.InputBand;
        break;
    default:
        // An ASI input takes no parameters; TUNER is still sent.
        break;
    }
    setInputIcon(StepMark::Busy);
    commandCycle(
        configfile::applytiming::InputPeriodMs, Engine().RequestTuner[size_t(m_ch)], state::Tuner,
        [this] { setStatus(Txt(configfile::text::SendTuner) + kDots); }, [this] { inputTest(); });
}

void ConfigApplySequence::inputTest() {
    const InputTuner &t = Records().Device.Inputs[size_t(m_ch)];
    const bool locked = t.Sat.Locked == 1 || t.Dtt.Locked == 1 || t.Asi.Locked == 1;
    // The raise cleared the lock bytes: the new tuning's lock comes with a
    // later STATUS of this input.
    if (awaitLock(locked, [this] { inputTest(); }))
        return;
    if (Engine().ResultApplyStep == ApplyStepResult::Done && locked) {
        setInputIcon(StepMark::Done);
        appendStatus(kOk);
        stepOutput();
        return;
    }
    setInputIcon(StepMark::Failed);
    appendStatus(Txt(configfile::text::Error) + QLatin1Char('.'));
    fail(Txt(configfile::text::SendTuner));
    m_error = true;
    end();
}

// ---------------------------------------------------------------- 2 output

void ConfigApplySequence::stepOutput() {
    if (hotelSkipsOutput()) {
        // The hotel box keeps its RF settings unless asked to restore them;
        // the lock test still has to pass.
        Engine().ResultApplyStep = ApplyStepResult::Done;
        outputTest();
        return;
    }
    wait(configfile::applytiming::SettlePauseMs, [this] {
        const LoadedConfigRecord &c = LoadedConfig();
        OutputChannel &out = Records().Device.Outputs[size_t(m_ch)];
        switch (outputClassOf(Records().Device.OutputKind[size_t(m_ch)])) {
        case OutputClass::DvbT:
            out.DvbT.Frequency = c.OutputFrequency[0];
            out.DvbT.ChannelName = c.OutputChannelName[0];
            out.DvbT.Fec = c.Fec;
            out.DvbT.Mapping = c.Mapping;
            out.DvbT.Mode = c.Mode;
            out.DvbT.Guard = c.Guard;
            out.DvbT.Band = c.Band;
            out.DvbT.InDepth = c.InDepth;
            out.DvbT.CellIdEnabled = c.CellIdStatus;
            out.DvbT.CellId = c.CellIdValue;
            break;
        case OutputClass::DvbC:
            out.DvbC.Frequency = c.OutputFrequency[0];
            out.DvbC.Constellation = c.Mapping;
            out.DvbC.RollOff = c.Rolloff;
            out.DvbC.SymbolRate = symbolRate16(c.SymbolRate);
            break;
        case OutputClass::DvbS:
            out.DvbS.Frequency = c.OutputFrequency[0];
            out.DvbS.Fec = c.Fec;
            out.DvbS.RollOff = c.Rolloff;
            out.DvbS.SymbolRate = symbolRate16(c.SymbolRate);
            break;
        case OutputClass::DvbEth:
            out.DvbEth.Mac = c.Mac;
            out.DvbEth.SourceIp = c.SourceIp;
            out.DvbEth.SourcePort = c.SourcePort;
            out.DvbEth.DestinationIp = c.DestinationIp;
            out.DvbEth.DestinationPort = c.DestinationPort;
            out.DvbEth.OutputRate = c.OutputRate;
            out.DvbEth.OutputMode = c.OutputMode;
            break;
        case OutputClass::Other:
            break;
        }
        setOutputIcon(StepMark::Busy);
        // CHANNEL is one request for the box, built from output A's record.
        commandCycle(
            configfile::applytiming::OutputPeriodMs, Engine().RequestChannel, state::Channel,
            [this] { setStatus(Txt(configfile::text::SendChannel) + kDots); }, [this] { outputTest(); });
    });
}

void ConfigApplySequence::outputTest() {
    const OutputChannel &o = Records().Device.Outputs[size_t(m_ch)];
    const bool locked =
        o.DvbT.Locked == 1 || o.DvbC.Locked == 1 || o.DvbS.Locked == 1 || o.DvbEth.Locked == 1;
    // The lock of the new output comes with a later STATUS of its channel
    // (on a two-input box every other one).
    if (awaitLock(locked, [this] { outputTest(); }))
        return;
    if (Engine().ResultApplyStep != ApplyStepResult::Done || !locked) {
        setOutputIcon(StepMark::Failed);
        appendStatus(Txt(configfile::text::Error) + QLatin1Char('.'));
        fail(Txt(configfile::text::SendChannel));
        m_error = true;
        end();
        return;
    }
    if (hotelSkipsOutput()) {
        setOutputIcon(StepMark::Busy);
    } else {
        setOutputIcon(StepMark::Done);
        appendStatus(kOk);
    }
    wait(configfile::applytiming::SettlePauseMs, [this] { stepReset(); });
}

// ---------------------------------------------------------------- 3 output list reset

void ConfigApplySequence::stepReset() {
    if (LoadedConfig().Services.isEmpty()) {
        end();
        return;
    }
    Engine().ResultApplyStep = ApplyStepResult::Pending;
    raise(Engine().RequestServiceReset[size_t(m_ch)], state::ServiceReset);
    setStatus(Txt(configfile::text::ResetOutputList) + QLatin1Char('.'));
    m_counter = 0;
    resetPass();
}

void ConfigApplySequence::resetPass() {
    waitCycle(configfile::applytiming::ResetPeriodMs, [this] {
        bool leave = Engine().ResultApplyStep == ApplyStepResult::Done;
        if (!leave) {
            bool &flag = Engine().RequestServiceReset[size_t(m_ch)];
            if (!(flag ||
                  (Records().Comm.CommandState == state::ServiceReset && Engine().ChannelIndex == m_ch)))
                Engine().ResultApplyStep = ApplyStepResult::Pending;
            raise(flag, state::ServiceReset);
            leave = ++m_counter >= configfile::applylimit::ResetFailures;
        }
        if (!leave) {
            resetPass();
            return;
        }
        // The last raise may still be answered during this pause.
        wait(configfile::applytiming::SettlePauseMs, [this] {
            if (Engine().ResultApplyStep != ApplyStepResult::Done) {
                appendStatus(Txt(configfile::text::Error) + QLatin1Char('.'));
                fail(Txt(configfile::text::ResetOutputList));
                m_error = true;
                end();
                return;
            }
            stepList();
        });
    });
}

// ---------------------------------------------------------------- 4 service list of the input

void ConfigApplySequence::stepList() {
    Engine().ResultServiceList = ServiceListResult::Pending;
    raise(Engine().RequestGetListTuner[size_t(m_ch)], state::GetListTuner);
    setStatus(Txt(configfile::text::WaitingServiceList) + kDots);
    m_counter = 0;
    listPass();
}

void ConfigApplySequence::listPass() {
    waitCycle(configfile::applytiming::ListPeriodMs, [this] {
        const ServiceListResult r = Engine().ResultServiceList;
        if (r == ServiceListResult::Read) {
            appendStatus(kOk);
            stepServices();
            return;
        }
        // Only "the box still waits for the list" is counted; no transponder
        // or a list still downloading keep the step asking.
        if (r == ServiceListResult::Waiting && ++m_counter >= configfile::applylimit::ListNotYet) {
            appendStatus(Txt(configfile::text::Error) + QLatin1Char('.'));
            fail(Txt(configfile::text::WaitingServiceList));
            m_error = true;
            end();
            return;
        }
        bool &flag = Engine().RequestGetListTuner[size_t(m_ch)];
        if (!(flag || (Records().Comm.CommandState == state::GetListTuner && Engine().ChannelIndex == m_ch)))
            Engine().ResultServiceList = ServiceListResult::Pending;
        raise(flag, state::GetListTuner);
        listPass();
    });
}

// ---------------------------------------------------------------- 5 services

void ConfigApplySequence::stepServices() {
    m_last = listEmpty(LoadedConfig().Services) ? -1 : int(LoadedConfig().Services.size()) - 1;
    m_entry = 0;
    m_counter = 0;
    sendService();
}

void ConfigApplySequence::sendService() {
    if (m_entry > m_last) {
        stepLcnTable();
        return;
    }
    wait(configfile::applytiming::EntryPauseMs, [this] {
        const ConfigService &s = LoadedConfig().Services.at(m_entry);
        const size_t ch = size_t(m_ch);
        setStatus(Txt(configfile::text::AddService) + QStringLiteral(" : ") + QString::number(s.ServiceId) +
                  kDots);
        Engine().ResultServiceAdd = ServiceAddResult::Pending;
        Records().ServiceIdToAdd[ch] = QString::number(s.ServiceId);
        Records().ServiceChannel[ch] = s.Channel;
        Records().ServiceDecrypt[ch] = decryptByte(s.Decrypt);
        // The file holds line-up positions; the box takes a hotel position
        // as the index within the part of the line-up that the input owns.
        Records().ServicePosition[ch] =
            Records().Device.HotelMode
                ? qint16(s.Order - HotelPartOf(m_ch, configfile::outputOfChannel(m_ch)).first)
                : s.Order;
        Records().ServiceParental[ch] = s.Rating;
        Records().AddPending[ch] = s.Channel != 0;
        raise(Engine().RequestServiceAdd[ch], state::ServiceAdd);
        poll(answered(Engine().ResultServiceAdd), &Engine().RequestServiceAdd[ch], [this] {
            const ServiceAddResult r = Engine().ResultServiceAdd;
            if (r == ServiceAddResult::Added) {
                appendStatus(kOk);
                setCell(m_entry, Cell::Added);
            } else if (r == ServiceAddResult::AlreadyThere) {
                appendStatus(Txt(configfile::text::Already) + QLatin1Char('.'));
                setCell(m_entry, Cell::Already);
            } else if (m_counter < configfile::applylimit::EntryRetries) {
                ++m_counter;
                sendService();
                return;
            } else {
                // A service that fails does not stop the run, but the
                // final message names it.
                appendStatus(Txt(configfile::text::Error) + QStringLiteral(" !!!"));
                setCell(m_entry, Cell::Failed);
                ++m_servicesFailed;
            }
            m_counter = 0;
            emit scrollTo(m_entry);
            ++m_entry;
            sendService();
        });
    });
}

// ---------------------------------------------------------------- 6 hotel LCN table

void ConfigApplySequence::stepLcnTable() {
    if (!(Records().Device.HotelMode && restore())) {
        stepAudio();
        return;
    }
    wait(configfile::applytiming::EntryPauseMs, [this] {
        setStatus(Txt(configfile::text::SendLcnTable) + kDots);
        Engine().ResultApplyStep = ApplyStepResult::Pending;
        // The table covers the whole output list: the positions of the
        // other input (a two-input box outside the "REMULTIPLEXER" mode
        // shares one line-up) keep the LCNs the box last listed, and this
        // input's part takes the file's.
        const int list = configfile::outputOfChannel(m_ch);
        const HotelPart part = HotelPartOf(m_ch, list);
        const bool shared =
            Records().Device.TwinInput && Records().Device.DeviceMode != QLatin1String("REMULTIPLEXER");
        const auto ownPosition = [&](int k) {
            if (!shared)
                return true;
            if (part.count > 0)
                return k >= part.first && k < part.first + part.count;
            // The part is not known yet: only the positions the file names.
            for (const ConfigService &e : LoadedConfig().Services)
                if (e.ServiceId != 0 && e.Order == k)
                    return true;
            return false;
        };
        for (int k = 0; k < configfile::applylimit::LcnPositions; ++k)
            Records().LcnTable[size_t(k)] =
                ownPosition(k) ? 0 : qint16(Records().Device.HotelLcnTable[size_t(list)][size_t(k)].Lcn);
        if (!listEmpty(LoadedConfig().Services)) {
            for (const ConfigService &e : LoadedConfig().Services) {
                // A position outside the table's sixteen places has no LCN to restore.
                if (e.Order >= 0 && e.Order < configfile::applylimit::LcnPositions && ownPosition(e.Order))
                    Records().LcnTable[size_t(e.Order)] = e.Channel;
            }
        }
        raise(Engine().RequestServiceAddLcnTable[size_t(m_ch)], state::ServiceAddLcnTable);
        poll(answered(Engine().ResultApplyStep), &Engine().RequestServiceAddLcnTable[size_t(m_ch)], [this] {
            if (Engine().ResultApplyStep == ApplyStepResult::Done) {
                appendStatus(kOk);
            } else {
                appendStatus(Txt(configfile::text::Error) + QStringLiteral(" !!!"));
                fail(Txt(configfile::text::SendLcnTable));
            }
            stepAudio();
        });
    });
}

// ---------------------------------------------------------------- 7 CAM audio entries

void ConfigApplySequence::stepAudio() {
    if (!camSlotServed() || listEmpty(LoadedConfig().AudioDecrypt)) {
        stepNit();
        return;
    }
    m_entry = 0;
    m_counter = 0;
    sendAudio();
}

void ConfigApplySequence::sendAudio() {
    if (m_entry >= LoadedConfig().AudioDecrypt.size()) {
        stepNit();
        return;
    }
    wait(configfile::applytiming::EntryPauseMs, [this] {
        const ConfigAudioEntry &a = LoadedConfig().AudioDecrypt.at(m_entry);
        setStatus(Txt(configfile::text::AddService) + QStringLiteral(" : ") + QString::number(a.ServiceId) +
                  kDots);
        Engine().ResultServiceAddAudio = ServiceAddAudioResult::Pending;
        Records().CamAudioService = QString::number(a.ServiceId);
        Records().CamAudioMask = a.Mask;
        raise(Engine().RequestServiceAddAudio[size_t(m_ch)], state::ServiceAddAudio);
        poll(answered(Engine().ResultServiceAddAudio), &Engine().RequestServiceAddAudio[size_t(m_ch)],
             [this] {
                 if (Engine().ResultServiceAddAudio == ServiceAddAudioResult::Done) {
                     appendStatus(kOk);
                 } else if (m_counter < configfile::applylimit::EntryRetries) {
                     ++m_counter;
                     sendAudio();
                     return;
                 } else {
                     appendStatus(Txt(configfile::text::Error) + QStringLiteral(" !!!"));
                     ++m_audioFailed;
                 }
                 m_counter = 0;
                 ++m_entry;
                 sendAudio();
             });
    });
}

// ---------------------------------------------------------------- 8 NIT

void ConfigApplySequence::stepNit() {
    const bool generator =
        VersionAtLeast(Records().Device.FirmwareVersion, configfile::kNitGeneratorFirmware);
    if (!(restore() || generator)) {
        stepCamMode();
        return;
    }
    const LoadedConfigRecord &c = LoadedConfig();
    if (c.NitUnreported) {
        // The box had not reported its NIT when the file was saved: the file
        // holds no value to send.
        setStatus(Txt(configfile::text::SendNit) + kDots + Txt(configfile::text::NothingToRestore) +
                  QLatin1Char('.'));
        stepCamMode();
        return;
    }
    const size_t ch = size_t(m_ch);
    if (generator) {
        NitGeneratorSettings &g = Records().Device.NitGenerator[ch];
        g.NewOriginalNetworkId = c.OriginalNetworkId;
        g.NewTransportStreamId = c.TransportId;
        g.NewNetworkId = c.NetworkId;
        g.NewPrivateData = c.PrivateData;
        g.NewNetworkName = c.NetworkName;
    } else {
        NitSettings &n = Records().Device.Nit[ch];
        n.NewNetworkIdReplace = c.NetworkIdReplace;
        n.NewNetworkId = c.NetworkId;
        n.NewTransportIdReplace = c.TransportIdReplace;
        n.NewTransportId = c.TransportId;
        n.NewNetworkName = c.NetworkName;
    }
    commandCycle(
        configfile::applytiming::SettingsPeriodMs, Engine().RequestSetNit[size_t(m_ch)], state::SetNit,
        [this] { setStatus(Txt(configfile::text::SendNit) + kDots); },
        [this] {
            reportSettingsResult(Txt(configfile::text::SendNit));
            stepCamMode();
        });
}

// ---------------------------------------------------------------- 9 CAM working mode

void ConfigApplySequence::stepCamMode() {
    if (!camSlotServed()) {
        end();
        return;
    }
    wait(configfile::applytiming::SettlePauseMs, [this] {
        const LoadedConfigRecord &c = LoadedConfig();
        if (c.CamSettingsUnreported) {
            setStatus(Txt(configfile::text::SendCamMode) + kDots + Txt(configfile::text::NothingToRestore) +
                      QLatin1Char('.'));
            end();
            return;
        }
        CamModule &cam = Records().Device.Cams[size_t(m_ch)];
        cam.Mode = c.CamMode;
        cam.Monitor = c.CamMonitor;
        cam.TimeoutTimer = c.CamTimeoutTimer;
        cam.PollingTimer = c.CamPollingTimer;
        cam.PmtToCaPmtDelay = c.CamPmtToCaPmtDelay;
        cam.CaPmtToCaPmtDelay = c.CamCaPmtToCaPmtDelay;
        commandCycle(
            configfile::applytiming::SettingsPeriodMs, Engine().RequestSetCamWorkingMode[size_t(m_ch)],
            state::SetCamWorkingMode, [this] { setStatus(Txt(configfile::text::SendCamMode) + kDots); },
            [this] {
                reportSettingsResult(Txt(configfile::text::SendCamMode));
                end();
            });
    });
}

// The outcome of a NIT or CAM settings step on the status line.
void ConfigApplySequence::reportSettingsResult(const QString &step) {
    if (Engine().ResultApplyStep == ApplyStepResult::Done) {
        appendStatus(QStringLiteral("OK"));
    } else {
        appendStatus(Txt(configfile::text::Error) + QLatin1Char('.'));
        fail(step);
        m_error = true;
    }
}

// ---------------------------------------------------------------- end

void ConfigApplySequence::end() {
    // Whatever happens meanwhile, the final message comes: no link check.
    m_delay.stop();
    m_afterDelay = nullptr;
    const auto finish = [this] {
        m_raised.clear();
        if (m_servicesFailed > 0)
            m_failures << Txt(configfile::text::ServicesNotAdded) + QStringLiteral(" (") +
                              QString::number(m_servicesFailed) + QLatin1Char(')');
        if (m_audioFailed > 0)
            m_failures << Txt(configfile::text::AudioNotAdded) + QStringLiteral(" (") +
                              QString::number(m_audioFailed) + QLatin1Char(')');
        const bool failed = m_error || !m_failures.isEmpty();
        if (failed)
            setStatus(Txt(configfile::text::ConfigFailed) + QStringLiteral(" : ") +
                      m_failures.join(QStringLiteral(", ")) + QStringLiteral(" !!!"));
        else
            setStatus(Txt(configfile::text::ConfigSucceeded) + QLatin1Char('.'));
        m_error = failed;
        m_outcome = failed ? Outcome::Failed : Outcome::Succeeded;
        emit finished(failed);
    };
    QTimer::singleShot(qMax(1, int(std::lround(configfile::applytiming::SettlePauseMs * m_pauseScale))), this,
                       [this, finish] {
                           if (Running())
                               finish();
                       });
}

} // namespace qvx
