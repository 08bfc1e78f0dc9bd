// Replay content from a file or the lobby: Base64 text of battle frames back
// to back. Arbitrary text through the replay reader, or (so that the frames
// themselves get mutated) arbitrary frame bytes encoded first; every frame it
// keeps is decoded by its id.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <google/protobuf/stubs/logging.h>

#include "battle/protocol/NetPacket.h"
#include "battle/controller/GameReplay.h"

// Debug builds of the message code log every text that is not UTF-8; here
// that is most inputs, and the log is not what is under test.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    google::protobuf::SetLogHandler(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte picks the form: even, the rest is the content text;
    // odd, the rest is the frame bytes.
    if (size == 0) return 0;
    const bool asFrames = data[0] & 1;
    data += 1;
    size -= 1;

    std::string text;
    if (asFrames) {
        text = ReplayData::EncodeBase64(data, size);
    } else {
        text.assign(reinterpret_cast<const char*>(data), size);
    }

    // Base64 round trip: what decodes encodes to text that decodes the same.
    bool clean = false;
    const std::vector<std::uint8_t> bytes = ReplayData::DecodeBase64(text, &clean);
    if (asFrames && (!clean || bytes.size() != size ||
                     !std::equal(bytes.begin(), bytes.end(), data)))
        __builtin_trap();
    const std::string again = ReplayData::EncodeBase64(bytes.data(), bytes.size());
    bool cleanAgain = false;
    if (ReplayData::DecodeBase64(again, &cleanAgain) != bytes || !cleanAgain) __builtin_trap();

    ReplayData replay(text);
    if (replay.replayData != bytes) __builtin_trap();
    if (static_cast<std::size_t>(replay.index) != replay.Remaining()) __builtin_trap();
    if (replay.totalRecv < 0 || static_cast<std::size_t>(replay.totalRecv) > bytes.size())
        __builtin_trap();
    if (!clean && replay.stopReason.empty()) __builtin_trap();

    std::size_t frames = 0;
    while (NetPacketPtr packet = replay.GetPacket()) {
        ++frames;
        std::string why;
        auto msg = packet->DecodeById(&why);
        if (msg) {
            std::string body;
            if (!msg->SerializePartialToString(&body)) __builtin_trap();
        }
    }
    if (frames != static_cast<std::size_t>(replay.index) || replay.Remaining() != 0) __builtin_trap();
    return 0;
}
