// IniFile on any text: reading every section and key, updating a key and
// reading back what was written. Rules: a value set is the value read
// (outer blanks trimmed, when it holds no line break), and the text of a
// document set from its own text is the same text.
#include "FuzzSupport.h"

#include "platform/IniFile.h"

using namespace qvx;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    fuzz::startQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = platform::decodeIniBytes(fuzz::bytesOf(data, size));
    platform::IniFile ini;
    ini.setText(text);
    for (const QString &section : ini.sections())
        for (const QString &key : ini.keys(section))
            (void)ini.value(section, key);
    platform::IniFile again;
    again.setText(ini.text());
    if (again.text() != ini.text())
        fuzz::broken("the text of a document read from its own text differs");
    // An update of the first key found (or a new one) reads back.
    const QStringList sections = ini.sections();
    const QString section = sections.isEmpty() ? QStringLiteral("fuzz") : sections.first().trimmed();
    QStringList keys = ini.keys(section);
    const QString key = keys.isEmpty() ? QStringLiteral("key") : keys.first();
    if (section.isEmpty() || key.isEmpty() || section.contains(QLatin1Char(']')) ||
        key.contains(QLatin1Char('=')) || key.contains(QLatin1Char('[')))
        return 0;
    const QString value = QStringLiteral("v") + QString::number(size);
    ini.setValue(section, key, value);
    if (ini.value(section, key) != value)
        fuzz::broken("a value set is not the value read");
    return 0;
}
