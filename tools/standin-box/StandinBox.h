// The box's side of the line protocol: its settings and state, and the reply to each command line.
#pragma once

#include "BoxConstants.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace standin {

// GETLISTTUNER's later "still acquiring" code (the box's choice of 40 or 41).
inline constexpr int ErrorAcquiringLate = 41;

// One service of an input's line-up.
struct Service {
    QString id;
    QString letter; // "T" video, "R" radio, "t"/"r" scrambled, anything else data
    QString name;
};

// The tuning of one input; only the part of its kind is used.
struct InputState {
    QString kind = "SAT";
    // Satellite: values as TUNER sent them.
    qint64 satIf = 1166000; // kHz, 11766 MHz on the 10600 MHz oscillator
    qint64 symbolRate = 27500;
    QString unusedField = "999";
    int toneDiseqc = 1;
    int lnbPower = 1;
    int oscillator = 1;
    // Terrestrial.
    qint64 dttFrequency = 474000; // kHz
    int band = 0;
    int acquireLeft = 0; // GETLISTTUNER answers "still acquiring" this many more times
    int waitLeft = 0;    // and before that "no service list yet" (ERROR 16) this many times
    QList<Service> lineUp;
};

// One service routed to an output list.
struct Routed {
    int input = 0;
    QString id;
    int lcn = 0;
    int decrypt = 0;
    int parental = 0;
    int position = -1; // hotel position, -1 in normal mode
};

struct AudioEntry {
    QString id;
    int mask = AllAudioStreams;
};

struct CamSlot {
    int mode = 0;
    int monitor = 1;
    qint64 timeoutTimer = 2000;
    qint64 pollingTimer = 100;
    qint64 pmtDelay = 1000;
    qint64 caPmtDelay = 1000;
    QList<AudioEntry> audio;
};

struct NitState {
    // Up to firmware 7.2.
    int networkIdReplace = 1;
    qint64 networkId = 8572;
    int transportIdReplace = 0;
    qint64 transportId = 1;
    QString networkName = "STANDIN";
    // Generator, from firmware 7.2.
    qint64 originalNetworkId = 8572;
    qint64 generatorTransportId = 1;
    qint64 generatorNetworkId = 8572;
    qint64 privateData = 0;
};

class StandinBox {
public:
    StandinBox();

    // Reply to one command line (without its line end); the reply ends with CR LF.
    QByteArray answer(const QString &line);
    // Strict (the default): a command line must have the exact form the box
    // takes: the word, one blank, the arguments joined by ", " with no other
    // blanks around them, nothing trailing; otherwise ERROR 99. Lenient: the
    // arguments are split at "," and trimmed.
    bool strict = true;

    // A command or control line as it may be logged: the text after a password command word
    // (SETPASSWORD, VERIFYPASSWORD, SETRESTOREPASSWORD) or after "set password" / "set unlock"
    // is shown as "***", so no password or unlock code is ever written to the log.
    static QString loggable(const QString &line);

    // Changes one setting by name ("fw", "serial", "input", ...); false with a reason when refused.
    bool setValue(const QString &key, const QString &value, QString *error);

    // Puts the service line-ups in place for the current input kinds and list lengths, and routes the
    // first `routedPerOutput` services of each to its output list (the other routes are dropped).
    void resetLineUps();

    QString identity = "HALVORN";
    QString hardware = "5.10";
    QString firmware = "7.20";
    QString serial = "SB0001";
    QString outputKind = "DVB-T";
    QString camKind = "FREE";
    QString mode = "REMULTIPLEXER";
    std::optional<int> deviceCode;
    std::optional<QString> password; // the box's own access password
    // The code SETRESTOREPASSWORD takes; none is built in, so without one set every code is refused.
    std::optional<QString> unlockCode;
    // The CA system ids CAMMODULESUPPORT lists (hexadecimal, as sent); empty: "OK 0".
    QStringList caSystemIds{"0B00", "0500", "0100"};
    int versionFields = 0; // 0: as many as the profile needs
    int acquireAsks = 0;   // "still acquiring" answers after each TUNER
    int waitAsks = 0;      // "no service list yet" answers after each TUNER, before those
    // The code of the "still acquiring" answers: 40 or 41.
    int acquireCode = ErrorAcquiring;
    int listCapacity = DefaultListCapacity;
    // Services per input (0: the built-in line-up of its kind) and services routed per output list at
    // start; a long list lets a client be measured and tested with hundreds of services.
    int servicesPerInput = 0;
    int routedPerOutput = 0;
    // Signal levels that wander a little from one STATUS to the next, so that
    // the bars of a watching program move.
    bool movingLevels = false;
    mutable int statusCount = 0;
    bool twin = false;

    int modeMatrix = 0;
    int modeModulator = 0;
    int modeTable = 0;
    int modeParental = 0;

    std::array<InputState, 2> inputs;
    std::array<QList<Routed>, 2> outputs;
    std::array<std::array<int, LcnTableSize>, 2> lcnTables{};
    std::array<CamSlot, 2> cams;
    std::array<NitState, 2> nits;
    std::array<int, 2> freeChannels{DefaultFreeChannels, DefaultFreeChannels};
    bool signedIn = false;

    // Output kind parameters, as CHANNEL sent them last.
    QStringList dvbT{"498000", "2", "2", "0", "1", "0", "0", "0", "0"}; // long layout
    QStringList dvbC{"346000", "2", "0", "6900"};
    QStringList dvbS{"1550000", "2", "1", "27500"};
    QStringList dvbEth{"38000", "10.0.0.10", "239.1.1.1", "00:0A:35:01:02:0F", "1234", "5000", "0"};

private:
    using Args = QStringList;

    QByteArray reply(const QString &text) const;
    QByteArray ok(const QStringList &fields) const;
    QByteArray list(const QStringList &lines) const;
    QByteArray error(int code) const;

    int hw() const;
    int fw() const;
    bool hotel() const { return modeTable != 0; }
    bool parental() const { return modeParental != 0; }
    bool hasCam() const { return camKind == "CAM" || camKind == "CAMTWIN"; }
    bool remultiplexer() const { return mode == "REMULTIPLEXER"; }
    int listOf(int channel) const { return remultiplexer() && twin ? channel : 0; }
    bool takeIndex(Args &args, int *index) const;
    bool takeCamSlot(Args &args, int *slot, bool withIndex) const;
    int positionsOf(int list) const { return freeChannels[list]; }
    const Service *findService(int input, const QString &id) const;
    void routeFirstServices();
    bool locked(int input) const;
    // The input is still getting its service list (the routing commands answer "busy").
    bool acquiring(int input) const { return inputs[input].acquireLeft > 0 || inputs[input].waitLeft > 0; }

    QByteArray version() const;
    QByteArray getTuner(Args args);
    QByteArray tuner(Args args);
    QByteArray getChannel() const;
    QByteArray channel(const Args &args);
    QByteArray status(Args args) const;
    QByteArray getListTuner(Args args);
    QByteArray getListChannel(Args args) const;
    QByteArray serviceAdd(Args args);
    QByteArray serviceRemove(Args args);
    QByteArray serviceReset(Args args);
    QByteArray serviceAddLcnTable(Args args);
    QByteArray serviceResetLcn(Args args);
    QByteArray getListChannelAudio(Args args) const;
    QByteArray serviceAddAudio(Args args);
    QByteArray camModuleInfo(Args args) const;
    QByteArray camModuleSupport(Args args) const;
    QByteArray getCamWorkingMode(Args args) const;
    QByteArray setCamWorkingMode(Args args);
    QByteArray getNit(Args args) const;
    QByteArray setNit(Args args);
    QByteArray setMode(Args args);
    QByteArray getMode(const Args &args) const;
    QByteArray setPassword(const QString &text);
    QByteArray verifyPassword(const QString &text);
    QByteArray setRestorePassword(const QString &text);
    QByteArray getRestorePassword() const;
    QByteArray setFreeChannel(const Args &args);
    QByteArray getFreeChannel() const;
    QString seedCode() const;
};

} // namespace standin
