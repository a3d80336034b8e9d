// The tuner and channel commands: GETTUNER and TUNER for the inputs,
// GETCHANNEL and CHANNEL for the output modulator, their reply parsers and
// the channel-name look-up by frequency.
#pragma once

#include "link/engine/DeviceRecords.h"

#include <QString>

namespace qvx {

// Reads a GETTUNER reply into input i by its kind: 0 stored (also for an
// unknown kind, where nothing is stored), 1 time-out or malformed, 2 error
// or empty. Members stored before a failure keep their new values.
qint16 ParseTunerInfo(const QString &reply, int i);
// Reads a GETCHANNEL reply into output A (and B on a two-input box, on the
// adjacent channel above A), with the same results.
qint16 ParseChannelInfo(const QString &reply);

// The name of the channel at `mhz` in a terrestrial channel list (all lines
// but the trailing empty one); empty when the list was never filled or no
// line matches. Lines whose frequency is not a number (the ", , , "
// placeholder of a missing line) are passed over.
QString LookUpChannelName(const ChannelList &lines, float mhz);

// The TUNER line for input ChannelIndex and the CHANNEL line, CR LF
// included; empty when there is nothing to send (an unknown kind, or a
// value that does not fit the line's 32-bit fields).
QString BuildTunerLine();
QString BuildChannelLine();

// Registers GETTUNER, TUNER, GETCHANNEL and CHANNEL with the engine.
void RegisterTunerCommands();

} // namespace qvx
