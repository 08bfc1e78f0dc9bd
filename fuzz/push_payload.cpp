// Push packets from the push server: parsed as Socket.IO events and their
// payloads read the way the push handlers read them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "lobby/service/ChatSocket.h"
#include "lobby/service/SocketIoClient.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string p(reinterpret_cast<const char*>(data), size);
    std::string name;
    nlohmann::json arg;
    if (!socketio_packet::ParseEvent(p, name, arg)) return 0;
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
