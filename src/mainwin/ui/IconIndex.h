// Indexes of the main window's picture list (1-based), shared by the
// service trees, the status bar and the dialogs the main window hands
// pictures to, and the pictures of the tree nodes' kinds and the link's status.
#pragma once

#include "link/engine/LinkStatus.h"
#include "link/engine/NodeKind.h"

namespace qvx {

inline constexpr int kIconCount = 27;

// Status bar "Status" panel.
inline constexpr int kIconError = 1;  // error or no link
inline constexpr int kIconSpare2 = 2; // not used by any code
inline constexpr int kIconSending = 3;
inline constexpr int kIconWaiting = 4;
inline constexpr int kIconAnswered = 5;

// Fully transparent: the "Hotel", "Parental" and "Lock" panels when off.
inline constexpr int kIconEmpty = 6;

// Service tree nodes.
inline constexpr int kIconDvb = 7;        // placeholder nodes (no transponder, waiting, no service)
inline constexpr int kIconSatellite = 8;  // satellite and ASI root; Tune In of a satellite input
inline constexpr int kIconTelevision = 9; // terrestrial and output root, routed service, Tune Out
inline constexpr int kIconSpare10 = 10;   // not used by any code
inline constexpr int kIconSpare11 = 11;   // not used by any code
inline constexpr int kIconVideo = 12;
inline constexpr int kIconRadio = 13;
inline constexpr int kIconData = 14;
inline constexpr int kIconVideoScrambled = 15;
inline constexpr int kIconRadioScrambled = 16;

// Service routing buttons.
inline constexpr int kIconAdd = 17;
inline constexpr int kIconRemove = 18;
inline constexpr int kIconRemoveAll = 19;

// Steps of the configuration apply dialog.
inline constexpr int kIconStepDone = 20;
inline constexpr int kIconStepFailed = 21;
inline constexpr int kIconStepBusy = 22;

// Status bar mode panels and hotel-mode Tune Out.
inline constexpr int kIconPadlock = 23;    // "Lock": access reserved
inline constexpr int kIconNewService = 24; // output service of kind "x"
inline constexpr int kIconHotelTuneOut = 25;
inline constexpr int kIconParental = 26; // "Parental": parental control on
inline constexpr int kIconHotel = 27;    // "Hotel": hotel mode on

// The picture of a service tree node of each kind (0: none).
constexpr int NodeKindPicture(NodeKind kind) {
    switch (kind) {
    case NodeKind::Placeholder:
        return kIconDvb;
    case NodeKind::SatelliteRoot:
        return kIconSatellite;
    case NodeKind::TerrestrialRoot:
    case NodeKind::OutputRoot:
    case NodeKind::RoutedService:
        return kIconTelevision;
    case NodeKind::Video:
        return kIconVideo;
    case NodeKind::Radio:
        return kIconRadio;
    case NodeKind::Data:
        return kIconData;
    case NodeKind::VideoScrambled:
        return kIconVideoScrambled;
    case NodeKind::RadioScrambled:
        return kIconRadioScrambled;
    case NodeKind::NewService:
        return kIconNewService;
    case NodeKind::None:
        break;
    }
    return 0;
}

// The "Status" panel's picture of each link status.
constexpr int LinkStatusPicture(LinkStatus status) {
    switch (status) {
    case LinkStatus::Error:
        return kIconError;
    case LinkStatus::Sending:
        return kIconSending;
    case LinkStatus::Waiting:
        return kIconWaiting;
    case LinkStatus::Answered:
        return kIconAnswered;
    case LinkStatus::None:
        break;
    }
    return 0;
}

} // namespace qvx
