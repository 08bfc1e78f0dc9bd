// Push packets from the push server: parsed as Socket.IO events and their
// payloads read the way the push handlers read them. Mutation also grows
// the structure of the event's argument (nesting it deeper, repeating it
// into long lists), which byte-level mutation alone never reaches.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "session/ChatSocket.h"
#include "session/OutsiderIOReplies.h"
#include "session/SocketIoClient.h"

extern "C" size_t LLVMFuzzerMutate(std::uint8_t* data, size_t size, size_t maxSize);

namespace {

// The span of the argument in `2[<name>,<arg>]` (any ack id before the list);
// false when the text has no such shape.
bool ArgumentSpan(const std::string& p, size_t& from, size_t& to) {
    size_t i = p.find("[\"");
    if (i == std::string::npos) return false;
    for (i += 2; i < p.size() && p[i] != '"'; ++i)
        if (p[i] == '\\') ++i;
    if (i + 1 >= p.size() || p[i + 1] != ',') return false;
    from = i + 2;
    to = p.rfind(']');
    return to != std::string::npos && to > from;
}

std::string Structured(std::string p, size_t maxSize, std::minstd_rand& r) {
    size_t from = 0, to = 0;
    if (!ArgumentSpan(p, from, to)) {
        // An event without an argument gets one.
        const size_t close = p.rfind(']');
        if (close == std::string::npos || p.find("[\"") == std::string::npos) return p;
        p.insert(close, ",0");
        if (!ArgumentSpan(p, from, to)) return p;
    }
    const std::string arg = p.substr(from, to - from);
    const size_t room = maxSize > p.size() ? maxSize - p.size() : 0;
    // Growth from one step to thousands (as deep as the input's length
    // allows), mostly small, so that inputs stay quick.
    auto amount = [&](size_t most) {
        const unsigned bits = r() % 16;
        return std::min<size_t>(size_t{1} << (r() % (bits + 1)), most) + 1;
    };
    std::string grown;
    switch (r() % 3) {
    case 0: {  // deeper: arrays around it
        const size_t levels = amount(room / 2);
        grown = std::string(levels, '[') + arg + std::string(levels, ']');
        break;
    }
    case 1: {  // deeper: objects around it
        const size_t levels = amount(room / 6);
        std::string open;
        for (size_t k = 0; k < levels; ++k) open += "{\"a\":";
        grown = open + arg + std::string(levels, '}');
        break;
    }
    default: {  // wider: a list of copies
        const size_t copies = amount(room / (arg.size() + 1));
        grown = "[" + arg;
        for (size_t k = 1; k < copies; ++k) grown += "," + arg;
        grown += "]";
        break;
    }
    }
    return p.substr(0, from) + grown + p.substr(to);
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(std::uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    std::minstd_rand r(seed);
    if (r() % 8 != 0) return LLVMFuzzerMutate(data, size, maxSize);
    const std::string out = Structured(std::string(reinterpret_cast<const char*>(data), size), maxSize, r);
    if (out.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, out.data(), out.size());
    return out.size();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string p(reinterpret_cast<const char*>(data), size);
    std::string name;
    nlohmann::json arg;
    if (!socketio_packet::ParseEvent(p, name, arg)) return 0;
    // Whatever is taken has the shape of a lobby reply: copies and writes stay shallow.
    if (!outsider_replies::ShapeOk(arg, "fuzz")) __builtin_trap();
    BatAction a(name, arg);
    (void)a.GetId();
    (void)a.GetIndex();
    (void)a.TextMember("id");
    (void)a.IntMember("count");
    // An event written out and read again is the same event.
    std::string again;
    nlohmann::json back;
    const std::string packet = socketio_packet::Event(name, arg.is_null() ? nullptr : &arg).substr(1);
    if (!socketio_packet::ParseEvent(packet, again, back) || again != name) __builtin_trap();
    return 0;
}
