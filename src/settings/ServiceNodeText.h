// Text numbers and ranges of the service dialogs, and the CAM audio mask of a
// routed service; the node texts themselves are read by link/ServiceNodeText.h.
#pragma once

#include "link/commands/ServiceNodeText.h"

#include <QString>

namespace qvx {

// Text numbers of the service dialogs, the hotel LCN table and the
// free-channel dialog.
namespace servicedialogtext {
inline constexpr int Cancel = 4;                   // "Cancel"
inline constexpr int Channel = 60;                 // "Channel"
inline constexpr int Name = 70;                    // "Name"
inline constexpr int Apply = 75;                   // "Apply"
inline constexpr int Exit = 76;                    // "Exit"
inline constexpr int Service = 91;                 // "Service"
inline constexpr int NewChannel = 92;              // "New Channel"
inline constexpr int Change = 93;                  // "Change"
inline constexpr int SelectChannel = 94;           // "Select Channel for Output Service"
inline constexpr int Decrypt = 181;                // "Decrypt"
inline constexpr int Disable = 224;                // "Disable"
inline constexpr int Enable = 225;                 // "Enable"
inline constexpr int Reset = 232;                  // "Reset"
inline constexpr int OutputChannelAvailable = 341; // "Output channel available"
inline constexpr int Position = 342;               // "Position"
inline constexpr int NewPosition = 343;            // "New Position"
inline constexpr int SelectPosition = 344;         // "Select Position"
inline constexpr int AllocationLcn = 345;          // "Allocation LCN"
inline constexpr int RemoveAllLcns = 346;          // "Are you sure you want to remove all LCNs ?"
inline constexpr int Description = 347;            // "Description"
inline constexpr int PositionHeading = 348;        // "Position"
inline constexpr int ParentalControl = 361;        // "Parental Control"
inline constexpr int ParentalDescription = 362;    // "Please configure the age of the parental control."
inline constexpr int Age = 363;                    // "Age"
inline constexpr int Years = 364;                  // "Years"
inline constexpr int ChannelsDefinition = 369;     // "Channels Definition"
inline constexpr int ChannelsAvailable = 370;      // "Channels available"
inline constexpr int NewChannelsAvailable = 371;   // "New Channels available"
} // namespace servicedialogtext

// Ranges of the service dialogs' lists (the LCN and age ranges are those of
// the node texts).
inline constexpr int kAllAudio = 255;
inline constexpr int kHotelPositions = 16; // positions of a list below firmware 7.2
inline constexpr float kFirmwareFreeChannels = 7.2f;

// The mask of the first entry of CAM slot `slot`'s audio list whose id is
// `service` (exact), or `fallback` when there is none.
int AudioMaskOf(int slot, const QString &service, int fallback);

} // namespace qvx
