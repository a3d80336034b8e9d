// The number conversions of replies, files and text boxes on any text, with
// "." and "," as the decimal mark. Rules: a whole number that fits 8 bits
// also fits 16 and 32 bits with the same value, one that fits 16 bits fits
// 32; rounding goes to a whole number at most a half away; a converted
// float is finite.
#include "FuzzSupport.h"

#include "app/Globals.h"
#include "app/NumberFormat.h"
#include "app/Utility.h"
#include "link/engine/ReplyIO.h"
#include "platform/Locale.h"
#include "tuning/ChannelListFile.h"

#include <cmath>

using namespace qvx;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    fuzz::startQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    App().DecimalSeparator = data[0] & 1 ? QStringLiteral(",") : QStringLiteral(".");
    quint8 u8 = 0;
    qint16 i16 = 0;
    qint32 i32 = 0;
    float f = 0;
    const bool has8 = ToUInt8(text, &u8);
    const bool has16 = ToInt16(text, &i16);
    const bool has32 = ToInt32(text, &i32);
    if (has8 && (!has16 || i16 != u8))
        fuzz::broken("an 8-bit number is not the same 16-bit number");
    if (has16 && (!has32 || i32 != i16))
        fuzz::broken("a 16-bit number is not the same 32-bit number");
    if (ToFloat(text, &f) && !std::isfinite(f))
        fuzz::broken("a converted float is not finite");
    if (ToVersionNumber(text, &f) && !std::isfinite(f))
        fuzz::broken("a version number is not finite");
    double d = 0;
    if (platform::parseLocaleNumber(text, App().DecimalSeparator, &d) && std::isfinite(d)) {
        const double r = platform::roundHalfEven(d);
        if (r != std::floor(r) || std::fabs(r - d) > 0.5)
            fuzz::broken("rounding is not to the nearest whole number");
    }
    (void)BoxNumber(text, App().DecimalSeparator);
    (void)BoxWhole(text, App().DecimalSeparator);
    (void)FilterBoxKey(BoxKind(data[0] % 3), text.isEmpty() ? QChar() : text.front(), text,
                       App().DecimalSeparator);
    (void)VersionNumber(text);
    (void)FormatNumber(d, text.left(32));
    return 0;
}
