// What a node of a service tree stands for: the kind a node, and a selection
// taken from it, carries in place of a picture. The window that draws a tree
// picks the picture of each kind.
#pragma once

namespace qvx {

enum class NodeKind {
    None,            // no node (an empty selection)
    Placeholder,     // no transponder, waiting for the list, no service, list unread
    SatelliteRoot,   // root of a satellite or ASI input
    TerrestrialRoot, // root of a terrestrial input
    OutputRoot,      // root of an output list
    RoutedService,   // an input service that an output list routes
    Video,           // free-to-air television service
    Radio,           // free-to-air radio service
    Data,            // any other service
    VideoScrambled,
    RadioScrambled,
    NewService, // output service of kind "x"
};

} // namespace qvx
