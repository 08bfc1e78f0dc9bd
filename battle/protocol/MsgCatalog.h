#pragma once
// The battle message catalogue: which message type a frame's id names, and
// back. Every id of all_msg::MsgType (301 to 381) names the message type of
// the same name without the "MT_" prefix; no other id names a type.
//
// Decode is the one road from a received body to a message: besides the
// library's own parsing it refuses a body with a missing required field or
// with a value outside an enumeration (anywhere in the tree), which protobuf
// would otherwise accept silently for proto2 optional enums.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <google/protobuf/message.h>

class MsgCatalog {
public:
    static constexpr std::uint16_t kFirstId = 301;
    static constexpr std::uint16_t kLastId = 381;

    // Which way a message travels between the client and a battle server.
    enum class Direction {
        Both,            // the client sends it and the server sends it
        ClientToServer,
        ServerToClient,
        Nested,          // only inside other messages
        Local,           // built by the client for its own use
        Servers,         // only between the match service and battle servers
        Unused,          // in the schema, used by nobody
    };

    struct Entry {
        std::uint16_t id = 0;
        std::string name;  // message type name, e.g. "PB_WS_SC_Explosion"
        Direction direction = Direction::Unused;
        const google::protobuf::Descriptor* descriptor = nullptr;
    };

    // Every catalogued id, ascending.
    static const std::vector<Entry>& Entries();
    // The entry of id, or null when id names no message type.
    static const Entry* Find(std::uint16_t id);
    static bool Contains(std::uint16_t id) { return Find(id) != nullptr; }

    // A fresh empty message of the type id names; null for an unknown id.
    static std::unique_ptr<google::protobuf::Message> Create(std::uint16_t id);

    // Decodes a frame body as the type id names. Null when id is unknown or
    // the body does not decode; why (when given) then says which.
    static std::unique_ptr<google::protobuf::Message> Decode(std::uint16_t id, const void* data,
                                                             std::size_t size,
                                                             std::string* why = nullptr);

    // The same checks on a message that was parsed some other way: false
    // (and why) when a required field is missing or an unknown-field entry
    // carries the number of a field the type defines (an undefined
    // enumeration value or a wrong wire type).
    static bool CheckDecoded(const google::protobuf::Message& msg, std::string* why = nullptr);

    // The id of msg's type; 0 (DEFAULT_ENUM_MSG) for a type outside the catalogue.
    static std::uint16_t IdOf(const google::protobuf::Message& msg);
    // The id of a generated message class, e.g. IdOf<all_msg::PB_Ping>() == 304.
    template <class T>
    static std::uint16_t IdOf() {
        return IdOfDescriptor(T::descriptor());
    }
    static std::uint16_t IdOfDescriptor(const google::protobuf::Descriptor* descriptor);

    // Encodes msg into a frame body. False (and why) instead of the
    // library's abort when a required field is unset.
    static bool Encode(const google::protobuf::Message& msg, std::string& out,
                       std::string* why = nullptr);

    static const char* DirectionName(Direction d);

    // Presence of the optional scalar and text fields, by field: the
    // xSpecified read is has_x; writing true to an absent field makes it
    // present with the value it read (0, false, ""), writing false clears
    // it, writing the state it has changes nothing. ShouldSerializex is what
    // the encoder writes by, Resetx the same as writing false.
    template <class M> static bool frameSpecified(const M& m) { return m.has_frame(); }
    template <class M> static void frameSpecified(M& m, bool on) {
        if (on == m.has_frame()) return;
        if (on) m.set_frame(m.frame());
        else m.clear_frame();
    }
    template <class M> static bool ShouldSerializeframe(const M& m) { return frameSpecified(m); }
    template <class M> static void Resetframe(M& m) { frameSpecified(m, false); }
    template <class M> static bool user_dataSpecified(const M& m) { return m.has_user_data(); }
    template <class M> static void user_dataSpecified(M& m, bool on) {
        if (on == m.has_user_data()) return;
        if (on) m.set_user_data(m.user_data());
        else m.clear_user_data();
    }
    template <class M> static bool ShouldSerializeuser_data(const M& m) { return user_dataSpecified(m); }
    template <class M> static void Resetuser_data(M& m) { user_dataSpecified(m, false); }
    template <class M> static bool server_idSpecified(const M& m) { return m.has_server_id(); }
    template <class M> static void server_idSpecified(M& m, bool on) {
        if (on == m.has_server_id()) return;
        if (on) m.set_server_id(m.server_id());
        else m.clear_server_id();
    }
};
