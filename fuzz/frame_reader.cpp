// Frames from a peer or a replay: arbitrary bytes through the frame reader,
// fed in uneven chunks, and every complete frame decoded by its id.
#include <cstddef>
#include <cstdint>
#include <string>

#include <google/protobuf/stubs/logging.h>

#include "battle/protocol/NetBitStream.h"
#include "battle/protocol/NetPacket.h"

// Debug builds of the message code log every text that is not UTF-8; here
// that is most inputs, and the log is not what is under test.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    google::protobuf::SetLogHandler(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte picks the chunk size, so one input covers whole reads,
    // byte-by-byte reads and everything between.
    if (size == 0) return 0;
    std::size_t chunk = (data[0] % 64) + 1;
    data += 1;
    size -= 1;

    NetBitStream stream;
    NetBitStream::RecvState state = NetBitStream::RecvState::NeedMore;
    std::size_t fed = 0;
    while (fed < size && state != NetBitStream::RecvState::Broken) {
        std::size_t n = size - fed < chunk ? size - fed : chunk;
        std::size_t used = stream.Feed(
            data + fed, n,
            [](const NetBitStream& s) {
                NetPacket packet(s);
                if (packet.Length() < 4 || packet.Length() > NetBitStream::KMaxFrameLength) __builtin_trap();
                std::string why;
                auto msg = packet.DecodeById(&why);
                if (msg) {
                    // A decoded message encodes again (unknown fields included).
                    std::string again;
                    if (!msg->SerializePartialToString(&again)) __builtin_trap();
                }
                // The typed readers stay inside the frame whatever it holds.
                NetBitStream r;
                r.BeginRead2(packet);
                (void)r.ReadUInt();
                (void)r.ReadString();
            },
            &state);
        if (used == 0 && state != NetBitStream::RecvState::Broken) __builtin_trap();
        fed += used;
    }
    return 0;
}
