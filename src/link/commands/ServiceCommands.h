// The tuner and channel commands, the input and output service lists, the
// service add and removal commands, the LCN table and the audio masks: their
// registration with the engine (the commands live in TunerCommands,
// ServiceLists and ServiceEditCommands).
#pragma once

namespace qvx {

// Registers these commands with the engine (called once, by InstallLinkCommands).
void RegisterServiceListCommands();

} // namespace qvx
