// Reads configuration files into LoadedConfig: by the box's kinds for Load
// Config, by the file's own values for the information view. A file is read
// once and checked before any field changes, so a damaged file changes
// nothing.
#pragma once

#include "configfile/LoadedConfig.h"
#include "platform/IniFile.h"

#include <QString>
#include <QStringList>

namespace qvx::configfile {

// One configuration file as read from disk.
class ConfigSource {
public:
    QString path;
    // A key's value (trimmed), or def when the section or key is missing.
    QString value(const QString &section, const QString &key, const QString &def) const;
    // The key names of a section in file order.
    QStringList keys(const QString &section) const;
    bool hasKey(const QString &section, const QString &key) const { return m_ini.contains(section, key); }
    void setText(const QString &text) { m_ini.setText(text); }

private:
    platform::IniFile m_ini;
};

// Reads and checks a file. False, with a message for the user in `error`,
// when it cannot be read, is empty, ends in the middle of a line or holds
// what no configuration file holds (binary data, a broken section line).
bool OpenConfigSource(const QString &path, ConfigSource *source, QString *error);

// Load Config: reads by the box's kinds of input i and output o (the tabs
// selected on the main window), missing keys taking the box's values.
void ReadConfigForBox(const ConfigSource &source, int i, int o, LoadedConfigRecord &rec);

// The kinds the information view shows.
struct InfoKinds {
    QString Tuner;      // "DVB-SAT", "DVB-DTT" or "DVB-ASI"
    QString Modulatore; // "DVB-T", "DVB-C", "DVB-S" or "DVB-ETH"
};
// Info Config: infers the kinds from the file; missing output keys take the
// values of the box's output o.
InfoKinds ReadConfigForInfo(const ConfigSource &source, int o, LoadedConfigRecord &rec);

// The [service] entries. `decryptAllowed` false reads every Decrypt as 0.
QList<ConfigService> ReadServiceEntries(const ConfigSource &source, bool hotelLayout, bool decryptAllowed);
// True when the table mode selects the hotel layout (anything but "normal").
bool HotelLayout(const ConfigSource &source);
// Whether Decrypt is taken from the file, for output tab o.
bool DecryptAllowed(int o);

// The name of the first channel line whose frequency (value 1) equals F.
QString LookUpChannelName(float frequency, const QStringList &channelLines);

} // namespace qvx::configfile
