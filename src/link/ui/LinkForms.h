// The link's dialogs: remote access and COM port renumbering.
#pragma once

#include "link/ui/frmRemote.h"
#include "link/ui/frmResetSerialPort.h"
