// Reads configuration files into LoadedConfig: by the box's kinds for Load
// Config, by the file's own values for the information view. A file is read
// once and checked before any field changes, so a damaged file changes
// nothing.
#pragma once

#include "configfile/LoadedConfig.h"
#include "link/engine/RoutedServices.h"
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
    // The section of a last key line that had no line end and was not
    // taken (it may have been cut anywhere, even inside a number); empty
    // when there was none.
    QString cutSection;
    // True when [table] names `what` among the settings the box had not
    // reported when the file was saved.
    bool unreported(const char *what) const;

private:
    platform::IniFile m_ini;
};

// Reads and checks a file. False, with a message for the user in `error`,
// when it cannot be read, is empty, holds what no configuration file holds
// (binary data, a broken section line), is no configuration file (no table
// mode, a first service entry without a service id) or was cut short (its
// closing sections are missing). A last key line without a line end is
// not taken: it cannot be told from one cut short.
bool OpenConfigSource(const QString &path, ConfigSource *source, QString *error);

// Load Config: reads by the box's kinds of input i and output o (the tabs
// selected on the main window). Missing keys, and values that do not read
// or lie outside their field's range, take the box's values (the latter are
// counted in ReplacedValues); service and audio entries without a service
// id, and hotel entries outside the channel's line-up, are skipped and
// counted in SkippedEntries. Nothing of an earlier file is kept.
void ReadConfigForBox(const ConfigSource &source, int i, int o, LoadedConfigRecord &rec);

// The kinds the information view shows.
struct InfoKinds {
    QString Tuner;         // "DVB-SAT", "DVB-DTT" or "DVB-ASI"
    QString ModulatorType; // "DVB-T", "DVB-C", "DVB-S" or "DVB-ETH"
};
// Info Config: infers the kinds from the file; missing output keys take the
// values of the box's output o.
InfoKinds ReadConfigForInfo(const ConfigSource &source, int o, LoadedConfigRecord &rec);

// The [service] entries. `decryptAllowed` false reads every Decrypt as 0;
// hotel positions outside `lineUp` (a count of 0: not known) are skipped.
// Skipped entries and replaced values are counted in `rec`.
QList<ConfigService> ReadServiceEntries(const ConfigSource &source, bool hotelLayout, bool decryptAllowed,
                                        LoadedConfigRecord &rec, HotelPart lineUp);
// True when the table mode selects the hotel layout: anything but "normal",
// which is matched as names are (any case, blanks around it ignored).
bool HotelLayout(const ConfigSource &source);
// Whether Decrypt is taken from the file, for output tab o.
bool DecryptAllowed(int o);

// The name of the first channel line whose frequency (value 1) equals F.
QString LookUpChannelName(float frequency, const QStringList &channelLines);

} // namespace qvx::configfile
