#include "mainwin/StatusTexts.h"

#include "app/Globals.h"
#include "app/TextTable.h"
#include "app/Utility.h"

namespace qvx {

QString WindowCaption(const DeviceState &device) {
    QString caption = App().AppTitle + QLatin1Char(' ') + GetAppVersionText();
    caption += QStringLiteral(" - ") + App().CompanyName;
    if (!App().PartnerCompanyName.isEmpty())
        caption += QStringLiteral(" and ") + App().PartnerCompanyName;
    caption += QStringLiteral(" - Hard: ") + device.HardwareVersion + QStringLiteral(" / Soft: ") +
               device.FirmwareVersion;
    if (device.CamKind.isEmpty() || device.CamKind == QLatin1String("FREE"))
        caption += QStringLiteral(" / Model: FTA");
    else if (device.CamKind == QLatin1String("CAMTWIN"))
        caption += QStringLiteral(" / Model: CI Twin");
    else
        caption += QStringLiteral(" / Model: CI");
    if (!device.DeviceSerial.isEmpty())
        caption += QStringLiteral(" / Serial : ") + device.DeviceSerial;
    if (device.HasPassword)
        caption += QStringLiteral(" / ") +
                   Txt(device.Access.FreeAccess != 0 ? kTextFreeAccess : kTextReservedAccess);
    return caption;
}

} // namespace qvx
