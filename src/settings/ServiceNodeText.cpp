// The CAM audio mask of a routed service for the service dialogs.
#include "settings/ServiceNodeText.h"

#include "link/engine/DeviceRecords.h"

namespace qvx {

int AudioMaskOf(int slot, const QString &service, int fallback) {
    if (slot < 0 || slot > 1)
        return fallback;
    for (const CamAudioEntry &e : Records().Device.Cams[size_t(slot)].AudioDecrypt)
        if (e.ServiceId == service)
            return e.Mask;
    return fallback;
}

} // namespace qvx
