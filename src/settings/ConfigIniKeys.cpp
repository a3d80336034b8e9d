/*
 * Builds the table that ties each config.ini entry to the settings field it feeds, and hands it to
 * the two-argument functions that write defaults, read and write. The entries hold pointers into
 * the objects behind Records() and App(), so those must outlive the table. Defaults are callables,
 * worked out when asked for and not when the table is built. Each of the three calls builds a new
 * table.
 */
#include "settings/ConfigIniKeys.h"

#include "app/Globals.h"
#include "app/Installation.h"
#include "link/engine/DeviceRecords.h"
#include "tuning/ChannelListFile.h"

#include <memory>
#include <optional>

namespace qvx {

namespace {
QString num(int v) {
    return QString::number(v);
}
} // namespace

// Serial 3, config 4, inputs 2 x 4, terrestrial outputs 2 x 2 and concentrator 4 make 23;
// kConfigKeyCount must follow when a key is added or removed. After the default come three target
// pointers, for 16-bit, 32-bit and text fields, of which each entry sets the one that suits its
// kind.
std::vector<ConfigKey> ConfigIniKeys() {
    using Kind = ConfigKey::Kind;
    // Only the pointer is captured, so the argument must outlive the table, as string literals do.
    auto fixed = [](const char *v) { return [v] { return QString::fromLatin1(v); }; };
    std::vector<ConfigKey> k;
    k.push_back(
        {"serial", "port", Kind::Int16, fixed("0"), &Records().Comm.ComPort, nullptr, nullptr, 0, 16});
    k.push_back({"serial", "timer", Kind::Int16, fixed("5"), &Records().Comm.TimerInterval, nullptr, nullptr,
                 5, 1000});
    k.push_back({"serial", "timeout", Kind::Int16, fixed("2000"), &Records().Comm.ReplyTimeout, nullptr,
                 nullptr, 1000, 30000});
    // The default is the language code held at the moment it is asked for, so falling back to it
    // leaves the current language in place.
    k.push_back({"config", "language", Kind::Language, [] { return App().LanguageCode; }, nullptr, nullptr,
                 &App().LanguageCode});
    k.push_back({"config", "languageselect", Kind::Int16, fixed("1"), &App().ShowLanguageWizard});
    k.push_back({"config", "splash", Kind::Int16, fixed("1"), &App().ShowSplash});
    k.push_back({"config", "advanced", Kind::Int16, fixed("0"), &App().AdvancedMode});
    // The list rows default to those of Hot Bird 13.0° E and Europe's C21 in
    // the channel lists at hand, read once when a default is first needed.
    auto rows = std::make_shared<std::optional<ListRows>>();
    // Makes a default that picks one field of the shared ListRows. Capturing the shared pointer by
    // value keeps the cache alive after this function returns, and all twelve row entries of one
    // table share it. A table whose row defaults are never asked for does not read the lists.
    auto row = [rows](qint16 ListRows::*member) {
        return [rows, member] {
            if (!rows->has_value())
                *rows = FirstStartRows(App().TransponderIniPath, App().TerrestrialIniPath);
            return num((**rows).*member);
        };
    };
    const char *inputSections[2] = {"input a", "input b"};
    for (int i = 0; i < 2; ++i) {
        // A reference, so the addresses taken below point at the live record and not at a copy.
        InputTuner &in = Records().Device.Inputs[i];
        k.push_back(
            {inputSections[i], "satellite", Kind::Int16, row(&ListRows::Satellite), &in.Sat.SatelliteRow});
        k.push_back(
            {inputSections[i], "transponder", Kind::Int16, row(&ListRows::Transponder), &in.Sat.MuxRow});
        k.push_back({inputSections[i], "region", Kind::Int16, row(&ListRows::Region), &in.Dtt.RegionRow});
        k.push_back({inputSections[i], "channel", Kind::Int16, row(&ListRows::Channel), &in.Dtt.ChannelRow});
    }
    const char *outputSections[2] = {"terrestrial a", "terrestrial b"};
    for (int i = 0; i < 2; ++i) {
        k.push_back({outputSections[i], "region", Kind::Int16, row(&ListRows::Region),
                     &Records().Device.Outputs[i].DvbT.RegionRow});
        k.push_back({outputSections[i], "channel", Kind::Int16, row(&ListRows::Channel),
                     &Records().Device.Outputs[i].DvbT.ChannelRow});
    }
    k.push_back({"concentrator", "host", Kind::Text, [] { return Installation().RemoteHost; }, nullptr,
                 nullptr, &Records().Remote.ServerHost});
    // 32 bits wide, because port numbers go up to 65535 and a signed 16-bit field ends at 32767.
    k.push_back({"concentrator", "port", Kind::Int32, fixed("1978"), nullptr, &Records().Remote.ServerPort});
    k.push_back({"concentrator", "user", Kind::Text, [] { return Installation().RemoteUser; }, nullptr,
                 nullptr, &Records().Remote.ServerUser});
    k.push_back({"concentrator", "password", Kind::Password, [] { return Installation().RemotePassword; },
                 nullptr, nullptr, &Records().Remote.ServerPassword});
    return k;
}

void WriteDefaultConfig(const QString &path) {
    WriteDefaultConfig(path, ConfigIniKeys());
}

void ReadConfig(const QString &path) {
    ReadConfig(path, ConfigIniKeys());
}

void WriteConfig(const QString &path) {
    WriteConfig(path, ConfigIniKeys());
}

} // namespace qvx
