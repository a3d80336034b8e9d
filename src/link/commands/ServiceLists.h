// The input and output service lists: GETLISTTUNER fills an input's service
// tree in place, GETLISTCHANNEL rebuilds an output's service tree, marks the
// routed services in the input trees and fills the hotel LCN table rows.
#pragma once

#include "link/engine/ServiceTree.h"

#include <QString>

namespace qvx {

// Reads a GETLISTTUNER reply into the input tree of `channel`: 0 list read,
// 1 time-out or malformed, 2 empty or "ERROR" not at the start, otherwise
// the code behind a leading "ERROR". `reply` is cut to its part from the
// first "OK " when it is a list.
qint16 ParseTunerServiceList(QString &reply, int channel);
// Reads a GETLISTCHANNEL reply for `index` (the list is the index in the
// "REMULTIPLEXER" mode, else 0): the same results.
qint16 ParseChannelServiceList(const QString &reply, int index);

// True when input service `key` ("S", channel digit, id) stands in output
// tree `tree`: by equal key, or in hotel mode by the key's whole service
// part (so "S012" is not taken for "S0123P4").
bool IsServiceRouted(const ServiceTree &tree, const QString &key);

// The root node text of an input (by its kind) and of an output list (by the
// output kind; `errorPath` the text after an "ERROR" answer); empty when the
// kind has no root.
QString InputRootText(int input);
QString OutputRootText(int list, bool errorPath);

// Registers GETLISTTUNER and GETLISTCHANNEL with the engine.
void RegisterServiceListReaders();

} // namespace qvx
