// The reply receiver fed the same bytes whole, byte by byte and in chunks of
// sizes taken from the input: the reply, its readiness and the buffer left
// over must agree, and the buffer never grows beyond one line's worth.
// Input: byte 0 picks the command state, byte 1 seeds the chunk sizes, the
// rest are the received bytes.
#include "FuzzSupport.h"

#include "app/Globals.h"
#include "link/engine/DeviceRecords.h"
#include "link/engine/ProtocolEngine.h"
#include "link/engine/ReplyIO.h"

using namespace qvx;

namespace {

struct Assembled {
    bool ready;
    QString reply;
    QString buffer;
    bool operator==(const Assembled &) const = default;
};

template <typename Feed> Assembled assemble(CommandStateCode s, Feed feed) {
    ClearReceiveBuffer();
    Records().Comm.CommandState = s;
    Records().Comm.ReplyText.clear();
    Records().Comm.ReplyReady = false;
    feed();
    if (Engine().ReceiveBuffer.size() > kMaxReplyLineLength + 1)
        fuzz::broken("the receive buffer holds more than one line");
    return {Records().Comm.ReplyReady, Records().Comm.ReplyText, Engine().ReceiveBuffer};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    fuzz::startQt(argc, argv);
    App().DecimalSeparator = QStringLiteral(".");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2)
        return 0;
    static const CommandStateCode states[] = {state::Idle,
                                              state::Version,
                                              state::GetListTuner,
                                              state::GetListChannel,
                                              state::CamModuleSupport,
                                              state::GetListChannelAudio,
                                              state::Parked,
                                              state::Status};
    const CommandStateCode s = states[data[0] % std::size(states)];
    unsigned seed = data[1];
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));

    const Assembled whole = assemble(s, [&] { ReceiveText(text); });
    const Assembled single = assemble(s, [&] {
        for (qsizetype i = 0; i < text.size(); ++i)
            ReceiveText(text.mid(i, 1));
    });
    if (!(single == whole))
        fuzz::broken("byte-by-byte feeding differs from whole feeding");
    const Assembled chunked = assemble(s, [&] {
        for (qsizetype i = 0; i < text.size();) {
            seed = seed * 1103515245u + 12345u;
            const qsizetype n = 1 + qsizetype((seed >> 16) % 64);
            ReceiveText(text.mid(i, n));
            i += n;
        }
    });
    if (!(chunked == whole))
        fuzz::broken("chunked feeding differs from whole feeding");
    return 0;
}
