// The satellite and terrestrial channel lists of transponder.ini and
// terrestrial.ini in the records, as the tuning dialogs leave them after
// loading: the GETTUNER and GETCHANNEL parsers name channels from them and
// the input tree's root names the satellite.
#pragma once

namespace qvx {

// Reads TransponderIniPath and TerrestrialIniPath into the channel-list
// members of Device with the remembered rows (SatelliteRow, RegionRow,
// ChannelRow). A missing file leaves its lists without entries; no message.
void LoadChannelLists();

} // namespace qvx
