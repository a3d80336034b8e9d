// Every command of the protocol engine answered with the input: the request
// of a slot is raised on a box of kinds taken from the input, the engine
// sends its line over a scripted link and takes the reply through the
// receiver and the command's reply handler, as the program does; a reply
// left incomplete is ended by the reply time-out. A crash or a sanitizer
// report fails. Input: byte 0 the slot, byte 1 the box's kinds, byte 2
// firmware, mode and channel, the rest the reply's bytes.
#include "FuzzSupport.h"

#include "FakeLink.h"

using namespace qvx;
using namespace qvx::test;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    fuzz::startQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 3)
        return 0;
    static const char *const inputs[] = {"SAT", "DTT", "ASI", "DVB-DTT"};
    static const char *const outputs[] = {"DVB-T", "DVB-C", "DVB-S", "DVB-ETH"};
    static const char *const cams[] = {"FREE", "CAM", "CAMTWIN", "FREE"};
    static const char *const firmwares[] = {"5.99", "6.0", "6.12", "6.13", "7.0", "7.2", "7.5", "8.0"};
    const int slot = data[0] % kSlotCount;
    const uint8_t box = data[1];
    const uint8_t more = data[2];

    // Byte 1: bit 0 input B, bits 1-2 its kind, bits 3-4 the CAM, bits 5-6
    // input A's kind, bit 7 hotel. Byte 2: bits 0-2 the firmware, bit 3 the
    // remultiplexer mode, bits 4-5 the output, bit 6 the channel.
    EngineRig rig;
    rig.box(box & 1 ? QLatin1String(inputs[(box >> 1) & 3]) : QStringLiteral("NONE"),
            QLatin1String(cams[(box >> 3) & 3]), QLatin1String(inputs[(box >> 5) & 3]),
            QLatin1String(outputs[(more >> 4) & 3]));
    Records().Device.FirmwareVersion = QLatin1String(firmwares[more & 7]);
    Records().Device.DeviceMode = more & 8 ? QStringLiteral("REMULTIPLEXER") : QStringLiteral("MULTIPLEXER");
    Records().Device.HotelMode = (box & 128) != 0;
    // Over the TCP link: no serial reopen (and its pause) on a failure.
    App().LinkKind = LinkKindCode::Tcp;
    rig.socket->state = SocketControl::StateConnected;
    Records().Remote.RemoteDeviceSelected = true;

    if (bool *flag = SlotFlag(slot, (more >> 6) & 1))
        *flag = true;
    Engine().RequestCursor = qint16(slot);
    for (int i = 0; i < 3 && rig.socket->sent.isEmpty(); ++i)
        rig.tick();
    if (rig.socket->sent.isEmpty())
        return 0; // refused before sending (no value to send, a one-input box ...)
    rig.socket->feed(fuzz::bytesOf(data + 3, size - 3));
    rig.tick(2);
    // An incomplete reply: the time-out ends the command.
    if (Records().Comm.CommandState != state::Idle && Records().Comm.CommandState != state::Parked) {
        OnReplyTimeout();
        rig.tick(2);
    }
    return 0;
}
