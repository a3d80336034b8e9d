// The protocol engine's command states: what `Comm.CommandState` holds.
// 0 is idle, 1..41 a command waiting to be sent or answered, 99 parked (the
// engine does nothing until a link is chosen). The numbers are the states'
// own: the slot table maps the dispatcher's 42 slots onto them (slot 1 is
// Version, 41).
#pragma once

#include <QtGlobal>

namespace qvx {

enum class CommandStateCode : qint32 {
    Idle = 0,
    Reset = 1,
    GetTuner = 2,
    Tuner = 3,
    GetChannel = 4,
    Channel = 5,
    GetListTuner = 6,
    GetListChannel = 7,
    ServiceAdd = 8,
    ServiceRemove = 9,
    ServiceReset = 10,
    Status = 11,
    CamModuleInfo = 12,
    CamModuleSupport = 13,
    GetNit = 14,
    SetNit = 15,
    GetCamWorkingMode = 16,
    SetCamWorkingMode = 17,
    SetMode = 18,
    GetMode = 19,
    GetListChannelAudio = 20,
    ServiceAddAudio = 21,
    SetPassword = 22,
    VerifyPassword = 23,
    SetRestorePassword = 24,
    GetRestorePassword = 25,
    ServerLogin = 26,
    ServerGetVersion = 27,
    ServerListDevice = 28,
    ServerSelectDevice = 29,
    ConcentratorGetVersion = 30,
    ConcentratorListUsbDevice = 31,
    ConcentratorSelectUsbDevice = 32,
    UsbDeviceVersion = 33,
    ConcentratorCyclePower = 34,
    ConcentratorCycleUsbConnection = 35,
    ConcentratorReboot = 36,
    ServiceAddLcnTable = 37,
    ServiceResetLcn = 38,
    SetFreeChannel = 39,
    GetFreeChannel = 40,
    Version = 41,
    Parked = 99,
};

// The short spelling the engine and the commands use: state::GetTuner.
namespace state {
using enum CommandStateCode;
}

// A command's state (1..41): the engine sends its line or waits for its
// reply. Idle and parked are not.
constexpr bool isCommandState(CommandStateCode s) {
    return s >= CommandStateCode::Reset && s <= CommandStateCode::Version;
}

} // namespace qvx
