// Indexes of the main window's picture list (1-based), shared by the
// service trees, the status bar and the apply dialog, and the pictures of the
// link's status.
#pragma once

#include "link/engine/LinkStatus.h"
#include "link/engine/ServiceTree.h"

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
inline constexpr int kIconDvb = nodepicture::Dvb; // placeholder nodes (no transponder, waiting, no service)
inline constexpr int kIconSatellite =
    nodepicture::Satellite; // satellite and ASI root; Tune In of a satellite input
inline constexpr int kIconTelevision =
    nodepicture::Television;            // terrestrial and output root, routed service, Tune Out
inline constexpr int kIconSpare10 = 10; // not used by any code
inline constexpr int kIconSpare11 = 11; // not used by any code
inline constexpr int kIconVideo = nodepicture::Video;
inline constexpr int kIconRadio = nodepicture::Radio;
inline constexpr int kIconData = nodepicture::Data;
inline constexpr int kIconVideoScrambled = nodepicture::VideoScrambled;
inline constexpr int kIconRadioScrambled = nodepicture::RadioScrambled;

// Service routing buttons.
inline constexpr int kIconAdd = 17;
inline constexpr int kIconRemove = 18;
inline constexpr int kIconRemoveAll = 19;

// Steps of the configuration apply dialog.
inline constexpr int kIconStepDone = 20;
inline constexpr int kIconStepFailed = 21;
inline constexpr int kIconStepBusy = 22;

// Status bar mode panels and hotel-mode Tune Out.
inline constexpr int kIconPadlock = 23;                         // "Lock": access reserved
inline constexpr int kIconNewService = nodepicture::NewService; // output service of kind "x"
inline constexpr int kIconHotelTuneOut = 25;
inline constexpr int kIconParental = 26; // "Parental": parental control on
inline constexpr int kIconHotel = 27;    // "Hotel": hotel mode on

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
