// The link's own status, as the "Status" panel of the status bar shows it:
// what the last exchange with the box came to. The window turns it into a
// picture (mainwin/ui/IconIndex.h); the link layer knows no pictures.
#pragma once

namespace qvx {

enum class LinkStatus {
    None,     // nothing exchanged yet: no picture
    Error,    // the box refused or did not answer, or there is no link
    Sending,  // a command line is going out
    Waiting,  // the line went out, the reply is awaited
    Answered, // the box answered
};

} // namespace qvx
