// The box's side of the line protocol: what each command line changes and what the box answers.
#include "StandinBox.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <algorithm>

namespace standin {

namespace {

const QByteArray kLineEnd = "\r\n";

bool toNumber(const QString &text, qint64 *value) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (ok)
        *value = v;
    return ok;
}

// All fields numbers within [low, high]; false (and *outOfRange) tells why not.
bool numbersIn(const QStringList &fields, qint64 low, qint64 high, bool *outOfRange) {
    *outOfRange = false;
    for (const QString &f : fields) {
        qint64 v = 0;
        if (!toNumber(f, &v))
            return false;
        if (v < low || v > high) {
            *outOfRange = true;
            return false;
        }
    }
    return true;
}

// Hundredths of a version text such as "6.12"; -1 when it is no number.
int hundredths(const QString &text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? qRound(v * 100) : -1;
}

bool isSat(const QString &kind) {
    return kind.isEmpty() || kind == "SAT" || kind == "DVB-SAT";
}
bool isDtt(const QString &kind) {
    return kind == "DTT" || kind == "DVB-DTT";
}
bool isAsi(const QString &kind) {
    return kind == "ASI" || kind == "DVB-ASI";
}

// The line-up of an input: the built-in services of its kind, or exactly `count` services when `count` is
// not 0 (the built-in ones first, then more of the same kinds in turn, ids counting on from the first).
QList<Service> lineUpFor(const QString &kind, int input, int count) {
    QList<Service> services;
    QString family;
    if (isSat(kind)) {
        services = {{"1201", "T", "Alpha One"},     {"1202", "T", "Alpha Two"},
                    {"1203", "t", "Alpha Cinema"},  {"1204", "R", "Radio Alpha"},
                    {"1205", "r", "Radio Gold"},    {"1206", "D", "Alpha Guide"},
                    {"1207", "t", "Alpha Sport HD"}};
        family = "Alpha";
    } else if (isDtt(kind)) {
        services = {{"501", "T", "Terra Uno"},
                    {"502", "T", "Terra Due"},
                    {"503", "t", "Terra Pay"},
                    {"504", "R", "Terra Radio"},
                    {"505", "D", "Terra Text"}};
        family = "Terra";
    } else if (isAsi(kind)) {
        services = {{"301", "T", "Stream One"},
                    {"302", "t", "Stream Locked"},
                    {"303", "R", "Stream Radio"},
                    {"304", "D", "Stream Data"}};
        family = "Stream";
    }
    if (count > 0 && !services.isEmpty()) {
        static const char *const kLetters[] = {"T", "T", "t", "R", "r", "D", "t"};
        const int first = services.first().id.toInt();
        for (int k = int(services.size()); k < count; ++k)
            services.append(
                {QString::number(first + k), kLetters[k % 7], family + " " + QString::number(k + 1)});
        services.resize(count);
    }
    if (input == 1) {
        // Input B carries its own ids, so a two-input box never lists one id twice (MaxServices keeps the
        // ranges apart).
        for (Service &s : services) {
            s.id = QString::number(s.id.toInt() + 1000);
            s.name += " B";
        }
    }
    return services;
}

int nominalRate(const QString &letter) {
    if (letter == "T" || letter == "t")
        return 3000000;
    if (letter == "R" || letter == "r")
        return 192000;
    return 100000;
}

} // namespace

StandinBox::StandinBox() {
    inputs[1].kind = "NONE";
    resetLineUps();
}

void StandinBox::resetLineUps() {
    for (int i = 0; i < 2; ++i) {
        inputs[i].lineUp =
            (i == 0 || twin) ? lineUpFor(inputs[i].kind, i, servicesPerInput) : QList<Service>();
        outputs[i].clear();
        cams[i].audio.clear();
    }
    routeFirstServices();
    // A long line-up comes with an output list that can take all of it.
    if (servicesPerInput > 0 || routedPerOutput > 0)
        listCapacity =
            std::max({listCapacity, routedPerOutput, int(inputs[0].lineUp.size() + inputs[1].lineUp.size())});
}

void StandinBox::routeFirstServices() {
    if (routedPerOutput <= 0)
        return;
    // Each output list takes the first services of the input that feeds it: input l for list l in the
    // REMULTIPLEXER mode of a two-input box, else input A for list 0.
    const int lists = remultiplexer() && twin ? 2 : 1;
    for (int l = 0; l < lists; ++l) {
        const QList<Service> &from = inputs[l].lineUp;
        const int n = std::min<int>(routedPerOutput, int(from.size()));
        outputs[l].clear();
        for (int k = 0; k < n; ++k) {
            Routed r{l, from[k].id, 0, 0, 0, -1};
            if (hotel()) {
                if (k >= positionsOf(l))
                    break;
                r.position = k;
            } else {
                r.lcn = (k % MaxLcn) + 1;
            }
            outputs[l].append(r);
        }
    }
}

int StandinBox::hw() const {
    return hundredths(hardware);
}
int StandinBox::fw() const {
    return hundredths(firmware);
}

QByteArray StandinBox::reply(const QString &text) const {
    return text.toLatin1() + kLineEnd;
}
QByteArray StandinBox::ok(const QStringList &fields) const {
    return reply("OK " + fields.join(", "));
}
QByteArray StandinBox::error(int code) const {
    return reply("ERROR " + QString::number(code));
}

QByteArray StandinBox::list(const QStringList &lines) const {
    QByteArray out = reply("OK " + QString::number(lines.size()));
    for (const QString &l : lines)
        out += reply(l);
    return out;
}

bool StandinBox::takeIndex(Args &args, int *index) const {
    *index = 0;
    if (!twin)
        return true;
    if (args.isEmpty() || (args.first() != "0" && args.first() != "1"))
        return false;
    *index = args.takeFirst().toInt();
    return true;
}

bool StandinBox::takeCamSlot(Args &args, int *slot, bool withIndex) const {
    *slot = 0;
    if (!hasCam())
        return false;
    if (withIndex && !takeIndex(args, slot))
        return false;
    return *slot == 0 || camKind == "CAMTWIN";
}

const Service *StandinBox::findService(int input, const QString &id) const {
    for (const Service &s : inputs[input].lineUp)
        if (s.id == id)
            return &s;
    return nullptr;
}

bool StandinBox::locked(int input) const {
    const InputState &in = inputs[input];
    if (isSat(in.kind))
        return in.satIf != 0;
    if (isDtt(in.kind))
        return in.dttFrequency != 0;
    return isAsi(in.kind);
}

QByteArray StandinBox::answer(const QString &line) {
    const int blank = line.indexOf(' ');
    const QString word = blank < 0 ? line : line.left(blank);
    const QString rest = blank < 0 ? QString() : line.mid(blank + 1);
    // The password commands take the rest of the line as it is.
    const bool rawRest = word == "SETPASSWORD" || word == "VERIFYPASSWORD" || word == "SETRESTOREPASSWORD";
    Args args;
    if (strict && !rawRest) {
        // One blank after the word, ", " between arguments, no blank or
        // comma anywhere else.
        if (blank >= 0 && rest.isEmpty())
            return error(ErrorBadArguments);
        if (!rest.isEmpty()) {
            args = rest.split(", ");
            for (const QString &a : std::as_const(args))
                if (a.contains(',') || a.startsWith(' ') || a.endsWith(' '))
                    return error(ErrorBadArguments);
        }
    } else if (!rest.trimmed().isEmpty() || rest.contains(',')) {
        for (const QString &a : rest.split(','))
            args << a.trimmed();
    }

    if (word == "RESET")
        return args.isEmpty() ? reply("OK") : error(ErrorBadArguments);
    if (word == "VERSION")
        return args.isEmpty() ? version() : error(ErrorBadArguments);
    if (word == "GETTUNER")
        return getTuner(args);
    if (word == "TUNER")
        return tuner(args);
    if (word == "GETCHANNEL")
        return args.isEmpty() ? getChannel() : error(ErrorBadArguments);
    if (word == "CHANNEL")
        return channel(args);
    if (word == "STATUS")
        return status(args);
    if (word == "GETLISTTUNER")
        return getListTuner(args);
    if (word == "GETLISTCHANNEL")
        return getListChannel(args);
    if (word == "SERVICEADD")
        return serviceAdd(args);
    if (word == "SERVICEREMOVE")
        return serviceRemove(args);
    if (word == "SERVICERESET")
        return serviceReset(args);
    if (word == "SERVICEADDLCNTABLE")
        return serviceAddLcnTable(args);
    if (word == "SERVICERESETLCN")
        return serviceResetLcn(args);
    if (word == "GETLISTCHANNELAUDIO")
        return getListChannelAudio(args);
    if (word == "SERVICEADDAUDIO")
        return serviceAddAudio(args);
    if (word == "CAMMODULEINFO")
        return camModuleInfo(args);
    if (word == "CAMMODULESUPPORT")
        return camModuleSupport(args);
    if (word == "GETCAMWORKINGMODE")
        return getCamWorkingMode(args);
    if (word == "SETCAMWORKINGMODE")
        return setCamWorkingMode(args);
    if (word == "GETNIT")
        return getNit(args);
    if (word == "SETNIT")
        return setNit(args);
    if (word == "SETMODE")
        return setMode(args);
    if (word == "GETMODE")
        return getMode(args);
    // The password texts are taken exactly as sent, blanks and commas included.
    if (word == "SETPASSWORD")
        return setPassword(rest);
    if (word == "VERIFYPASSWORD")
        return verifyPassword(rest);
    if (word == "SETRESTOREPASSWORD")
        return setRestorePassword(rest);
    if (word == "GETRESTOREPASSWORD")
        return args.isEmpty() ? getRestorePassword() : error(ErrorBadArguments);
    if (word == "SETFREECHANNEL")
        return setFreeChannel(args);
    if (word == "GETFREECHANNEL")
        return args.isEmpty() ? getFreeChannel() : error(ErrorBadArguments);
    return error(ErrorUnknownCommand);
}

QByteArray StandinBox::version() const {
    QString modeText = mode;
    if (hotel())
        modeText += "_HOTEL";
    const QStringList all{identity,
                          hardware,
                          firmware,
                          serial,
                          inputs[0].kind,
                          twin ? inputs[1].kind : QString("NONE"),
                          outputKind,
                          camKind,
                          modeText,
                          password ? "PASSWORD" : "NOPASSWORD",
                          parental() ? "ENABLE" : "DISABLE",
                          QString::number(deviceCode.value_or(0))};
    int count = versionFields > 0 ? versionFields : (deviceCode ? 12 : 11);
    count = qBound(4, count, int(all.size()));
    return ok(all.mid(0, count));
}

QByteArray StandinBox::getTuner(Args args) {
    int i = 0;
    if (!takeIndex(args, &i) || !args.isEmpty())
        return error(ErrorBadArguments);
    const InputState &in = inputs[i];
    if (isSat(in.kind))
        return ok({QString::number(in.satIf), QString::number(in.symbolRate), in.unusedField,
                   QString::number(in.toneDiseqc), QString::number(in.lnbPower),
                   QString::number(in.oscillator)});
    if (isDtt(in.kind))
        return ok({QString::number(in.dttFrequency), QString::number(in.band), "125", "2", "0", "0", "2", "1",
                   "0", "0", "0", "0", "0"});
    if (isAsi(in.kind))
        return ok({"30000000", "1", "188"});
    return error(ErrorBadArguments);
}

QByteArray StandinBox::tuner(Args args) {
    if (args.isEmpty()) {
        // An ASI input is "tuned" by the bare word, on two-input boxes too.
        for (int i = 0; i < (twin ? 2 : 1); ++i)
            if (isAsi(inputs[i].kind))
                return reply("OK");
        return error(ErrorBadArguments);
    }
    int i = 0;
    if (!takeIndex(args, &i))
        return error(ErrorBadArguments);
    InputState &in = inputs[i];
    bool outOfRange = false;
    if (isSat(in.kind)) {
        // IF, symbol rate, a fixed "999", tone/DiSEqC byte, LNB power, oscillator.
        if (args.size() != 6 || !numbersIn(args, -2000000000, 2000000000, &outOfRange))
            return error(ErrorBadArguments);
        in.satIf = args[0].toLongLong();
        in.symbolRate = args[1].toLongLong();
        in.unusedField = args[2];
        in.toneDiseqc = args[3].toInt();
        in.lnbPower = args[4].toInt();
        in.oscillator = args[5].toInt();
    } else if (isDtt(in.kind)) {
        if (args.size() != 2 || !numbersIn(args, 0, 2000000000, &outOfRange))
            return error(ErrorBadArguments);
        in.dttFrequency = args[0].toLongLong();
        in.band = args[1].toInt();
    } else {
        return error(ErrorBadArguments);
    }
    in.acquireLeft = acquireAsks;
    in.waitLeft = waitAsks;
    return reply("OK");
}

QByteArray StandinBox::getChannel() const {
    if (outputKind.isEmpty() || outputKind == "DVB-T") {
        if (hw() < HardwareShortDvbT)
            return ok(dvbT);
        return ok({dvbT[0], dvbT[1], dvbT[2], dvbT[3], dvbT[5], dvbT[7], dvbT[8]});
    }
    if (outputKind == "DVB-C")
        return ok(dvbC);
    if (outputKind == "DVB-S")
        return ok(dvbS);
    if (outputKind == "DVB-ETH")
        return ok(dvbEth);
    return error(ErrorBadArguments);
}

QByteArray StandinBox::channel(const Args &args) {
    bool outOfRange = false;
    if (outputKind.isEmpty() || outputKind == "DVB-T") {
        const bool longForm = hw() < HardwareShortDvbT;
        if (args.size() != (longForm ? 9 : 7) || !numbersIn(args, 0, 2000000000, &outOfRange))
            return error(ErrorBadArguments);
        if (longForm) {
            dvbT = args;
        } else {
            const int at[] = {0, 1, 2, 3, 5, 7, 8};
            for (int k = 0; k < 7; ++k)
                dvbT[at[k]] = args[k];
        }
        return reply("OK");
    }
    if (outputKind == "DVB-C" || outputKind == "DVB-S") {
        if (args.size() != 4 || !numbersIn(args, 0, 2000000000, &outOfRange))
            return error(ErrorBadArguments);
        (outputKind == "DVB-C" ? dvbC : dvbS) = args;
        return reply("OK");
    }
    if (outputKind == "DVB-ETH") {
        if (args.size() != 7)
            return error(ErrorBadArguments);
        const QStringList numbers{args[0], args[4], args[5], args[6]};
        const QStringList source = args[1].split('.');
        const QStringList destination = args[2].split('.');
        const QStringList mac = args[3].split(':');
        bool macOk = mac.size() == 6;
        for (const QString &pair : mac) {
            bool hex = false;
            const int v = pair.toInt(&hex, 16);
            macOk = macOk && hex && pair.size() == 2 && v >= 0 && v <= 255;
        }
        if (!numbersIn(numbers, 0, 2000000000, &outOfRange) || source.size() != 4 ||
            destination.size() != 4 || !numbersIn(source, 0, 255, &outOfRange) ||
            !numbersIn(destination, 0, 255, &outOfRange) || !macOk)
            return error(ErrorBadArguments);
        dvbEth = args;
        return reply("OK");
    }
    return error(ErrorBadArguments);
}

QByteArray StandinBox::status(Args args) const {
    int i = 0;
    if (!takeIndex(args, &i) || !args.isEmpty())
        return error(ErrorBadArguments);
    const InputState &in = inputs[i];
    const bool lock = locked(i);
    qint64 inputRate = 0;
    if (lock)
        inputRate = isSat(in.kind) ? 38000000 : isDtt(in.kind) ? 22000000 : 30000000;
    qint64 remux = 0;
    for (const Routed &r : outputs[listOf(i)])
        if (r.input == i)
            if (const Service *s = findService(i, r.id))
                remux += nominalRate(s->letter);
    const int downloading = (lock && in.acquireLeft > 0) ? 2 : 0;
    const int progress = downloading ? 50 : 100;
    // Levels on the scale of the input: 16-bit for a satellite tuner, percent
    // for a terrestrial one.
    int level = isSat(in.kind) ? 42000 : isDtt(in.kind) ? 70 : 75;
    int quality = isSat(in.kind) ? 47000 : isDtt(in.kind) ? 62 : 80;
    if (movingLevels) {
        const int step = (statusCount++ % 9) - 4; // -4 .. 4
        level += step * (isSat(in.kind) ? 700 : 1);
        quality += -step * (isSat(in.kind) ? 500 : 1);
    }
    return ok({QString::number(inputRate), QString::number(remux), "31668449", "0", "20", "35",
               QString::number(downloading), QString::number(progress), "0", lock ? "1" : "0",
               lock ? QString::number(level) : "0", lock ? QString::number(quality) : "0", "0",
               isAsi(in.kind) ? "188" : "0", "1"});
}

QByteArray StandinBox::getListTuner(Args args) {
    int i = 0;
    if (!takeIndex(args, &i) || !args.isEmpty())
        return error(ErrorBadArguments);
    InputState &in = inputs[i];
    if (!locked(i))
        return error(ErrorNoTransponder);
    if (in.waitLeft > 0) {
        --in.waitLeft;
        return error(ErrorNoList);
    }
    if (in.acquireLeft > 0) {
        --in.acquireLeft;
        return error(acquireCode);
    }
    QStringList lines;
    for (const Service &s : in.lineUp)
        lines << s.id + ", " + s.letter + ", " + s.name;
    return list(lines);
}

QByteArray StandinBox::getListChannel(Args args) const {
    int i = 0;
    if (!takeIndex(args, &i) || !args.isEmpty())
        return error(ErrorBadArguments);
    const int l = listOf(i);
    const bool remux = remultiplexer();
    QStringList lines;
    auto lineFor = [&](const QString &id, const QString &letter, const QString &name, int lcn, int decrypt,
                       int input, int position, int age) {
        QStringList f{id, letter, name, QString::number(lcn), QString::number(decrypt)};
        if (!remux)
            f << QString::number(input) << "0"
              << "0"; // input, "New" flag and value
        if (hotel())
            f << QString::number(position);
        if (parental())
            f << QString::number(age);
        return f.join(", ");
    };
    if (hotel()) {
        for (int p = 0; p < positionsOf(l); ++p) {
            const int lcn = p < LcnTableSize ? lcnTables[l][p] : 0;
            const Routed *at = nullptr;
            for (const Routed &r : outputs[l])
                if (r.position == p)
                    at = &r;
            const Service *s = at ? findService(at->input, at->id) : nullptr;
            if (s)
                lines << lineFor(s->id, s->letter, s->name, lcn, at->decrypt, at->input, p, at->parental);
            else
                lines << lineFor("0", "x", "", lcn, 0, 0, p, 0); // a free position
        }
        if (lines.isEmpty())
            return error(ErrorNoList);
        return list(lines);
    }
    for (const Routed &r : outputs[l])
        if (const Service *s = findService(r.input, r.id))
            lines << lineFor(s->id, s->letter, s->name, r.lcn, r.decrypt, r.input, -1, r.parental);
    if (lines.isEmpty())
        return error(ErrorNoList);
    return list(lines);
}

QByteArray StandinBox::serviceAdd(Args args) {
    int i = 0;
    if (!takeIndex(args, &i))
        return error(ErrorBadArguments);
    // The layout follows the box's own CAM, table and parental settings.
    const bool decryptField = hasCam() || parental();
    int expected = 2 + (decryptField ? 1 : 0) + (parental() ? 1 : 0);
    // A hotel box without CAM and parental control also takes a trailing placeholder 0.
    if (hotel() && !decryptField && args.size() == 3)
        expected = 3;
    if (args.size() != expected)
        return error(ErrorBadArguments);
    const QString sid = hotel() ? args[1] : args[0];
    qint64 first = 0, decrypt = 0, age = 0;
    if (!toNumber(hotel() ? args[0] : args[1], &first) || (args.size() > 2 && !toNumber(args[2], &decrypt)) ||
        (parental() && !toNumber(args[3], &age)))
        return error(ErrorBadArguments);
    if (decrypt < 0 || decrypt > 1 || age < 0 || age > MaxParentalCode || (!hasCam() && decrypt != 0))
        return error(ErrorOutOfRange);
    if (!findService(i, sid))
        return error(ErrorNoService);
    if (acquiring(i))
        return error(ErrorBusy);

    QList<Routed> &out = outputs[listOf(i)];
    Routed added{i, sid, 0, int(decrypt), int(age), -1};
    if (hotel()) {
        if (first < 0 || first >= positionsOf(listOf(i)))
            return error(ErrorOutOfRange);
        added.position = int(first);
        for (int k = 0; k < out.size(); ++k) {
            const Routed &r = out[k];
            if (r.input == i && r.id == sid && r.position == added.position && r.decrypt == added.decrypt &&
                r.parental == added.parental)
                return error(ErrorAlreadyThere);
        }
        // The service moves to the new position; whatever stood there gives way.
        out.removeIf(
            [&](const Routed &r) { return (r.input == i && r.id == sid) || r.position == added.position; });
        out.append(added);
        return reply("OK");
    }
    if (first < 0 || first > MaxLcn)
        return error(ErrorOutOfRange);
    added.lcn = int(first);
    for (Routed &r : out) {
        if (r.input == i && r.id == sid) {
            if (r.lcn == added.lcn && r.decrypt == added.decrypt && r.parental == added.parental)
                return error(ErrorAlreadyThere);
            r = added; // a routed service takes its new settings
            return reply("OK");
        }
    }
    if (out.size() >= listCapacity)
        return error(ErrorListFull);
    out.append(added);
    return reply("OK");
}

QByteArray StandinBox::serviceRemove(Args args) {
    int i = 0;
    if (!takeIndex(args, &i) || args.size() != 1 || args[0].isEmpty())
        return error(ErrorBadArguments);
    if (acquiring(i))
        return error(ErrorBusy);
    QList<Routed> &out = outputs[listOf(i)];
    if (out.isEmpty())
        return error(ErrorListEmpty);
    if (out.removeIf([&](const Routed &r) { return r.input == i && r.id == args[0]; }) == 0)
        return error(ErrorNotOnOutput);
    return reply("OK");
}

QByteArray StandinBox::serviceReset(Args args) {
    int i = 0;
    if (!takeIndex(args, &i) || !args.isEmpty())
        return error(ErrorBadArguments);
    if (acquiring(i))
        return error(ErrorBusy);
    outputs[listOf(i)].removeIf([&](const Routed &r) { return r.input == i; });
    return reply("OK");
}

QByteArray StandinBox::serviceAddLcnTable(Args args) {
    int i = 0;
    bool outOfRange = false;
    if (!takeIndex(args, &i) || args.size() != LcnTableSize)
        return error(ErrorBadArguments);
    if (!numbersIn(args, 0, MaxLcn, &outOfRange))
        return error(outOfRange ? ErrorOutOfRange : ErrorBadArguments);
    for (int p = 0; p < LcnTableSize; ++p)
        lcnTables[listOf(i)][p] = args[p].toInt();
    return reply("OK");
}

QByteArray StandinBox::serviceResetLcn(Args args) {
    int i = 0;
    if (!takeIndex(args, &i) || !args.isEmpty())
        return error(ErrorBadArguments);
    lcnTables[listOf(i)].fill(0);
    return reply("OK");
}

QByteArray StandinBox::getListChannelAudio(Args args) const {
    int slot = 0;
    if (!takeCamSlot(args, &slot, twin) || !args.isEmpty())
        return error(ErrorBadArguments);
    const QList<AudioEntry> &audio = cams[slot].audio;
    if (audio.isEmpty())
        return error(ErrorNoList);
    QStringList lines;
    for (int k = 0; k < audio.size(); ++k)
        lines << QString::number(k) + ", " + audio[k].id + ", " + QString::number(audio[k].mask);
    return list(lines);
}

QByteArray StandinBox::serviceAddAudio(Args args) {
    int slot = 0;
    if (!takeCamSlot(args, &slot, twin) || args.size() != 2 || args[0].isEmpty())
        return error(ErrorBadArguments);
    bool outOfRange = false;
    if (!numbersIn({args[1]}, 0, AllAudioStreams, &outOfRange))
        return error(outOfRange ? ErrorOutOfRange : ErrorBadArguments);
    const QString sid = args[0];
    const Routed *routed = nullptr;
    for (const QList<Routed> &out : outputs)
        for (const Routed &r : out)
            if (r.id == sid)
                routed = &r;
    if (!routed)
        return error(ErrorNoService);
    // The CAM takes no new mask while the service's input acquires its list.
    if (acquiring(routed->input))
        return error(ErrorBusy);
    const int mask = args[1].toInt();
    QList<AudioEntry> &audio = cams[slot].audio;
    for (AudioEntry &e : audio) {
        if (e.id == sid) {
            e.mask = mask;
            if (mask == AllAudioStreams) // all streams is the default: no entry needed
                audio.removeIf([&](const AudioEntry &a) { return a.id == sid; });
            return reply("OK");
        }
    }
    if (mask == AllAudioStreams)
        return reply("OK");
    if (audio.size() >= AudioTableSize)
        return error(ErrorListFull);
    audio.append({sid, mask});
    return reply("OK");
}

QByteArray StandinBox::camModuleInfo(Args args) const {
    int slot = 0;
    if (!takeCamSlot(args, &slot, twin) || !args.isEmpty())
        return error(ErrorBadArguments);
    return ok({"2", "1", "1024", "2", "1", "0", "1", "2", slot == 0 ? "Standin CAM A" : "Standin CAM B"});
}

QByteArray StandinBox::camModuleSupport(Args args) const {
    int slot = 0;
    if (!takeCamSlot(args, &slot, twin) || !args.isEmpty())
        return error(ErrorBadArguments);
    return list(caSystemIds);
}

QByteArray StandinBox::getCamWorkingMode(Args args) const {
    int slot = 0;
    if (!takeCamSlot(args, &slot, twin) || !args.isEmpty())
        return error(ErrorBadArguments);
    const CamSlot &c = cams[slot];
    return ok({QString::number(c.mode), QString::number(c.monitor), QString::number(c.timeoutTimer),
               QString::number(c.pollingTimer), QString::number(c.pmtDelay), QString::number(c.caPmtDelay)});
}

QByteArray StandinBox::setCamWorkingMode(Args args) {
    int slot = 0;
    // The slot index only came with firmware 6; older boxes take the settings for slot A.
    if (!takeCamSlot(args, &slot, twin && fw() >= FirmwareTableMode) || args.size() != 6)
        return error(ErrorBadArguments);
    bool outOfRange = false;
    if (!numbersIn(args, 0, 2000000000, &outOfRange))
        return error(outOfRange ? ErrorOutOfRange : ErrorBadArguments);
    if (args[0].toInt() > 2 || args[1].toInt() > 1)
        return error(ErrorOutOfRange);
    CamSlot &c = cams[slot];
    c.mode = args[0].toInt();
    c.monitor = args[1].toInt();
    c.timeoutTimer = args[2].toLongLong();
    c.pollingTimer = args[3].toLongLong();
    c.pmtDelay = args[4].toLongLong();
    c.caPmtDelay = args[5].toLongLong();
    return reply("OK");
}

QByteArray StandinBox::getNit(Args args) const {
    int i = 0;
    if (!takeIndex(args, &i) || !args.isEmpty())
        return error(ErrorBadArguments);
    const NitState &n = nits[i];
    const QString inputNetwork = QString::number(318 + i);
    const QString inputTransport = QString::number(12289 + i);
    if (fw() >= FirmwareNitGenerator)
        return ok({QString::number(n.originalNetworkId), QString::number(n.generatorTransportId),
                   QString::number(n.generatorNetworkId), QString::number(n.privateData), n.networkName,
                   inputTransport, inputNetwork});
    QStringList f{QString::number(n.networkIdReplace),
                  QString::number(n.networkId),
                  QString::number(n.transportIdReplace),
                  QString::number(n.transportId),
                  inputNetwork,
                  inputTransport};
    if (fw() > FirmwareNitName)
        f << n.networkName;
    return ok(f);
}

QByteArray StandinBox::setNit(Args args) {
    int i = 0;
    if (!takeIndex(args, &i))
        return error(ErrorBadArguments);
    NitState &n = nits[i];
    bool outOfRange = false;
    const bool named = fw() > FirmwareNitName;
    if (named ? args.size() < 5 : args.size() != 4)
        return error(ErrorBadArguments);
    const QStringList numbers = args.mid(0, 4);
    // A name may carry commas of its own: everything after the fourth value belongs to it.
    const QString name = args.mid(4).join(", ");
    if (fw() >= FirmwareNitGenerator) {
        if (!numbersIn(numbers, 0, 65535, &outOfRange))
            return error(outOfRange ? ErrorOutOfRange : ErrorBadArguments);
        n.originalNetworkId = numbers[0].toLongLong();
        n.generatorTransportId = numbers[1].toLongLong();
        n.generatorNetworkId = numbers[2].toLongLong();
        n.privateData = numbers[3].toLongLong();
        n.networkName = name;
        return reply("OK");
    }
    if (!numbersIn(numbers, 0, 65535, &outOfRange))
        return error(outOfRange ? ErrorOutOfRange : ErrorBadArguments);
    if (numbers[0].toInt() > 1 || numbers[2].toInt() > 1)
        return error(ErrorOutOfRange);
    n.networkIdReplace = numbers[0].toInt();
    n.networkId = numbers[1].toLongLong();
    n.transportIdReplace = numbers[2].toInt();
    n.transportId = numbers[3].toLongLong();
    if (named)
        n.networkName = name;
    return reply("OK");
}

QByteArray StandinBox::setMode(Args args) {
    const int expected = fw() >= FirmwareParentalMode ? 4 : fw() >= FirmwareTableMode ? 3 : 2;
    if (args.isEmpty() || args.takeFirst() != "microchip" || args.size() != expected)
        return error(ErrorBadArguments);
    bool outOfRange = false;
    if (!numbersIn(args, 0, 255, &outOfRange))
        return error(outOfRange ? ErrorOutOfRange : ErrorBadArguments);
    const int limits[] = {1, 2, 1, 1};
    for (int k = 0; k < args.size(); ++k)
        if (args[k].toInt() > limits[k])
            return error(ErrorOutOfRange);
    modeMatrix = args[0].toInt();
    modeModulator = args[1].toInt();
    if (expected >= 3 && args[2].toInt() != modeTable) {
        modeTable = args[2].toInt();
        // Normal and hotel lists do not convert into each other: the box starts them empty.
        outputs[0].clear();
        outputs[1].clear();
    }
    if (expected >= 4)
        modeParental = args[3].toInt();
    return reply("OK");
}

QByteArray StandinBox::getMode(const Args &args) const {
    if (args != QStringList{"microchip"})
        return error(ErrorBadArguments);
    QStringList f{QString::number(modeMatrix), QString::number(modeModulator)};
    if (fw() >= FirmwareTableMode)
        f << QString::number(modeTable);
    if (fw() >= FirmwareParentalMode)
        f << QString::number(modeParental);
    return ok(f);
}

QByteArray StandinBox::setPassword(const QString &text) {
    // Only who has access may change or remove the password.
    if (password && !signedIn)
        return error(ErrorBadArguments);
    if (text.isEmpty())
        password.reset();
    else
        password = text;
    signedIn = bool(password);
    return reply("OK");
}

QByteArray StandinBox::verifyPassword(const QString &text) {
    if (password && text != *password)
        return error(ErrorBadArguments);
    signedIn = bool(password);
    return reply("OK");
}

QByteArray StandinBox::setRestorePassword(const QString &text) {
    if (!unlockCode || text != *unlockCode)
        return error(ErrorBadArguments);
    password.reset();
    signedIn = false;
    return reply("OK");
}

QString StandinBox::seedCode() const {
    const QByteArray digest = QCryptographicHash::hash(serial.toUtf8(), QCryptographicHash::Md5);
    const quint32 v = (quint8(digest[0]) << 16) | (quint8(digest[1]) << 8) | quint8(digest[2]);
    return QString::number(v % 1000000).rightJustified(6, '0');
}

QByteArray StandinBox::getRestorePassword() const {
    const bool freeAccess = !password || signedIn;
    return ok({freeAccess ? "1" : "0", "0", seedCode()});
}

QByteArray StandinBox::setFreeChannel(const Args &args) {
    bool outOfRange = false;
    if (args.size() != 2)
        return error(ErrorBadArguments);
    if (!numbersIn(args, 0, 255, &outOfRange))
        return error(outOfRange ? ErrorOutOfRange : ErrorBadArguments);
    for (int l = 0; l < 2; ++l) {
        freeChannels[l] = args[l].toInt();
        if (hotel())
            outputs[l].removeIf([&](const Routed &r) { return r.position >= freeChannels[l]; });
    }
    return reply("OK");
}

QByteArray StandinBox::getFreeChannel() const {
    return ok({QString::number(freeChannels[0]), QString::number(freeChannels[1])});
}

QString StandinBox::loggable(const QString &line) {
    const QStringList words = line.split(' ', Qt::SkipEmptyParts);
    const QString first = words.value(0);
    if (first == "SETPASSWORD" || first == "VERIFYPASSWORD" || first == "SETRESTOREPASSWORD") {
        // "SETPASSWORD " alone removes the password: nothing secret in it.
        return line.mid(first.size()).trimmed().isEmpty() ? line : first + " ***";
    }
    const QString key = words.value(1).toLower();
    if (first.toLower() == "set" && (key == "password" || key == "unlock") && words.size() > 2)
        return words[0] + ' ' + words[1] + " ***";
    return line;
}

bool StandinBox::setValue(const QString &key, const QString &value, QString *why) {
    const QString k = key.toLower();
    bool isNumber = false;
    const int number = value.toInt(&isNumber);
    auto needNumber = [&](int low, int high) {
        if (!isNumber || number < low || number > high) {
            *why = QString("%1 needs a number from %2 to %3").arg(key).arg(low).arg(high);
            return false;
        }
        return true;
    };
    if (k == "fw" || k == "firmware") {
        firmware = value;
    } else if (k == "hw" || k == "hardware") {
        hardware = value;
    } else if (k == "serial") {
        serial = value;
    } else if (k == "identity") {
        identity = value;
    } else if (k == "servicename") {
        // "set servicename ID NAME": renames a service of input A's line-up.
        const QString id = value.section(' ', 0, 0);
        const QString name = value.section(' ', 1);
        for (Service &sv : inputs[0].lineUp)
            if (sv.id == id && !name.isEmpty()) {
                sv.name = name;
                return true;
            }
        *why = "servicename needs the id of a service of input A and a name";
        return false;
    } else if (k == "nitname") {
        // "set nitname CHANNEL NAME": the network name GETNIT reports, as it is (markup, any length).
        const QString channel = value.section(' ', 0, 0);
        if ((channel != "0" && channel != "1") || value.section(' ', 1).isEmpty()) {
            *why = "nitname needs a channel 0 or 1 and a name";
            return false;
        }
        nits[channel.toInt()].networkName = value.section(' ', 1);
    } else if (k == "channel") {
        // "set channel F1, F2, ...": what GETCHANNEL reports for the current output kind, unchecked
        // (DVB-T takes the long layout of nine fields).
        const QStringList fields = value.split(", ");
        QStringList *target = outputKind == "DVB-C"     ? &dvbC
                              : outputKind == "DVB-S"   ? &dvbS
                              : outputKind == "DVB-ETH" ? &dvbEth
                                                        : &dvbT;
        if (fields.size() != target->size()) {
            *why = QString("channel needs %1 fields for %2").arg(target->size()).arg(outputKind);
            return false;
        }
        *target = fields;
    } else if (k == "route") {
        // "set route LIST INDEX LCN PARENTAL": the LCN and parental code the box lists for a routed
        // service, unchecked.
        const QStringList w = value.split(' ', Qt::SkipEmptyParts);
        bool ok = w.size() == 4;
        int n[4] = {};
        for (int i = 0; ok && i < 4; ++i)
            n[i] = w[i].toInt(&ok);
        if (!ok || n[0] < 0 || n[0] > 1 || n[1] < 0 || n[1] >= outputs[n[0]].size()) {
            *why = "route needs a list, the index of a routed service, an LCN and a parental code";
            return false;
        }
        outputs[n[0]][n[1]].lcn = n[2];
        outputs[n[0]][n[1]].parental = n[3];
    } else if (k == "lcntable") {
        // "set lcntable LIST V1 V2 ...": the hotel LCN table of a list, unchecked; positions not given are 0.
        const QStringList w = value.split(' ', Qt::SkipEmptyParts);
        bool ok = !w.isEmpty() && w.size() <= LcnTableSize + 1 && (w[0] == "0" || w[0] == "1");
        std::array<int, LcnTableSize> table{};
        for (int i = 1; ok && i < w.size(); ++i)
            table[size_t(i - 1)] = w[i].toInt(&ok);
        if (!ok) {
            *why = "lcntable needs a list 0 or 1 and up to 16 numbers";
            return false;
        }
        lcnTables[size_t(w[0].toInt())] = table;
    } else if (k == "camtimers") {
        // "set camtimers SLOT TIMEOUT POLLING PMT CAPMT": the CAM timings GETCAMWORKINGMODE reports,
        // unchecked.
        const QStringList w = value.split(' ', Qt::SkipEmptyParts);
        bool ok = w.size() == 5 && (w[0] == "0" || w[0] == "1");
        qint64 t[4] = {};
        for (int i = 0; ok && i < 4; ++i)
            t[i] = w[i + 1].toLongLong(&ok);
        if (!ok) {
            *why = "camtimers needs a slot 0 or 1 and four numbers";
            return false;
        }
        CamSlot &c = cams[size_t(w[0].toInt())];
        c.timeoutTimer = t[0];
        c.pollingTimer = t[1];
        c.pmtDelay = t[2];
        c.caPmtDelay = t[3];
    } else if (k == "freechannels") {
        // "set freechannels A B": the counts GETFREECHANNEL reports, unchecked.
        const QStringList w = value.split(' ', Qt::SkipEmptyParts);
        bool ok = w.size() == 2;
        int n[2] = {};
        for (int i = 0; ok && i < 2; ++i)
            n[i] = w[i].toInt(&ok);
        if (!ok) {
            *why = "freechannels needs two numbers";
            return false;
        }
        freeChannels = {n[0], n[1]};
    } else if (k == "devicecode") {
        if (value.compare("none", Qt::CaseInsensitive) == 0)
            deviceCode.reset();
        else if (needNumber(-32768, 32767))
            deviceCode = number;
        else
            return false;
    } else if (k == "password") {
        if (value.isEmpty() || value.compare("none", Qt::CaseInsensitive) == 0)
            password.reset();
        else
            password = value;
        signedIn = false;
    } else if (k == "unlock") {
        if (value.isEmpty() || value.compare("none", Qt::CaseInsensitive) == 0)
            unlockCode.reset();
        else
            unlockCode = value;
    } else if (k == "caids") {
        // Hexadecimal ids separated by blanks or "/"; "none" lists nothing ("OK 0").
        caSystemIds = value.compare("none", Qt::CaseInsensitive) == 0
                          ? QStringList()
                          : value.split(QRegularExpression("[\\s/]+"), Qt::SkipEmptyParts);
    } else if (k == "versionfields") {
        if (!needNumber(0, 12))
            return false;
        versionFields = number;
    } else if (k == "input" || k == "inputa") {
        inputs[0].kind = value;
        resetLineUps();
    } else if (k == "inputb") {
        inputs[1].kind = value;
        twin = value != "NONE";
        resetLineUps();
    } else if (k == "output") {
        outputKind = value;
    } else if (k == "cam") {
        camKind = value;
    } else if (k == "mode") {
        mode = value;
    } else if (k == "hotel" || k == "parental") {
        if (!needNumber(0, 1))
            return false;
        if (k == "parental") {
            modeParental = number;
        } else if (modeTable != number) {
            modeTable = number;
            outputs[0].clear();
            outputs[1].clear();
        }
    } else if (k == "acquire") {
        if (!needNumber(0, 1000000))
            return false;
        acquireAsks = number;
        inputs[0].acquireLeft = inputs[1].acquireLeft = number;
    } else if (k == "acquirecode") {
        if (!isNumber || (number != ErrorAcquiring && number != ErrorAcquiringLate)) {
            *why = "acquirecode needs 40 or 41";
            return false;
        }
        acquireCode = number;
    } else if (k == "waitlist") {
        if (!needNumber(0, 1000000))
            return false;
        waitAsks = number;
        inputs[0].waitLeft = inputs[1].waitLeft = number;
    } else if (k == "moving") {
        if (!needNumber(0, 1))
            return false;
        movingLevels = number != 0;
    } else if (k == "capacity") {
        if (!needNumber(0, 1000))
            return false;
        listCapacity = number;
    } else if (k == "services") {
        if (!needNumber(0, MaxServices))
            return false;
        servicesPerInput = number;
        resetLineUps();
    } else if (k == "routed") {
        if (!needNumber(0, MaxServices))
            return false;
        routedPerOutput = number;
        resetLineUps();
    } else {
        *why = "unknown key " + key;
        return false;
    }
    return true;
}

} // namespace standin
