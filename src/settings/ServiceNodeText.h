// Reads a routed service's settings back out of its service tree node: the
// service id from the key, the name, LCN, decrypt mark and parental age from
// the node text (the markers are those of the current language).
#pragma once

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
inline constexpr int OnChannel = 179;              // "on Channel"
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
inline constexpr int Parental = 365;               // "Parental"
inline constexpr int ChannelsDefinition = 369;     // "Channels Definition"
inline constexpr int ChannelsAvailable = 370;      // "Channels available"
inline constexpr int NewChannelsAvailable = 371;   // "New Channels available"
} // namespace servicedialogtext

// Ranges of the service dialogs' lists.
inline constexpr int kMaxLcn = 999;
inline constexpr int kMinParentalAge = 4;
inline constexpr int kMaxParentalAge = 18;
inline constexpr int kAllAudio = 255;
inline constexpr int kHotelPositions = 16; // positions of a list below firmware 7.2
inline constexpr float kFirmwareFreeChannels = 7.2f;

struct ServiceNodeInfo {
    QString Name;
    bool HasLcn = false; // the text carries a valid LCN marker
    int Lcn = 0;
    bool Decrypt = false;
    bool HasAge = false; // the text carries a valid parental age
    int Age = kMaxParentalAge;
};

// The service id: the key with every "S" & input digit taken out (exact case).
QString ServiceIdOfKey(const QString &key, int input);

// Reads the name and the markers out of a node text (searches ignore case).
// The name runs from after the first "]" to the LCN marker; without that
// marker, to the end in the REMULTIPLEXER mode and to the first " -" in any
// other. An LCN outside 0..999 or an age outside 4..18 counts as absent; a
// text without "]" is read from its start.
ServiceNodeInfo ParseServiceNodeText(const QString &text, bool remultiplexer);

// The mask of the first entry of CAM slot `slot`'s audio list whose id is
// `service` (exact), or `fallback` when there is none.
int AudioMaskOf(int slot, const QString &service, int fallback);

} // namespace qvx
