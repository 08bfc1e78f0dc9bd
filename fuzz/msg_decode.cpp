// Frame bodies from a battle server or a replay: arbitrary bytes decoded as
// every catalogued message type, and whatever decodes encoded again.
#include <cstddef>
#include <cstdint>
#include <string>

#include <google/protobuf/stubs/logging.h>

#include "battle/protocol/MsgCatalog.h"

// Debug builds of the message code log every text that is not UTF-8; here
// that is most inputs, and the log is not what is under test.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    google::protobuf::SetLogHandler(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Two bytes pick the id: with the top bit clear, one of the catalogued
    // types; with it set, the raw id, so unknown ids are tried as well.
    if (size < 2) return 0;
    const std::uint16_t pick = static_cast<std::uint16_t>(data[0] << 8 | data[1]);
    data += 2;
    size -= 2;
    const auto& entries = MsgCatalog::Entries();
    if (entries.empty()) __builtin_trap();
    const std::uint16_t id = (pick & 0x8000) ? static_cast<std::uint16_t>(pick & 0x7FFF)
                                             : entries[pick % entries.size()].id;

    std::string why;
    auto msg = MsgCatalog::Decode(id, data, size, &why);
    if (!msg) {
        // A refusal always says why.
        if (why.empty()) __builtin_trap();
        return 0;
    }
    if (!MsgCatalog::Contains(id) || MsgCatalog::IdOf(*msg) != id) __builtin_trap();
    if (!MsgCatalog::CheckDecoded(*msg)) __builtin_trap();

    // What decoded encodes, and the encoding decodes to the same encoding.
    std::string once;
    if (!MsgCatalog::Encode(*msg, once, &why)) __builtin_trap();
    auto again = MsgCatalog::Decode(id, once.data(), once.size(), &why);
    if (!again) __builtin_trap();
    std::string twice;
    if (!MsgCatalog::Encode(*again, twice) || twice != once) __builtin_trap();
    return 0;
}
