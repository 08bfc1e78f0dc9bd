// Frames from a peer or a replay: arbitrary bytes through the frame reader,
// fed in uneven pieces, and every complete frame decoded by its id.
#include <cstddef>
#include <cstdint>
#include <string>

#include "battle/protocol/NetBitStream.h"
#include "battle/protocol/NetPacket.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte picks the piece size, so one input covers whole reads,
    // byte-by-byte reads and everything between.
    if (size == 0) return 0;
    std::size_t piece = (data[0] % 64) + 1;
    data += 1;
    size -= 1;

    NetBitStream stream;
    NetBitStream::RecvState state = NetBitStream::RecvState::NeedMore;
    std::size_t fed = 0;
    while (fed < size && state != NetBitStream::RecvState::Broken) {
        std::size_t n = size - fed < piece ? size - fed : piece;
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
