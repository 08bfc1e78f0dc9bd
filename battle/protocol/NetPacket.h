#pragma once
// One battle frame (length, id, body), or one control event of the link:
// then the id field holds a MessageIdentifiers::ID and _error the failure text.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <google/protobuf/message.h>
#include <google/protobuf/message_lite.h>
#include <type_traits>

#include "battle/protocol/FrameBytes.h"
#include "battle/protocol/NetBitStream.h"

// A frame that cannot be built or read. The link turns its own failures into
// control events; this is for callers of Build and TOMSG.
class NetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class ServerType { Main = 0, Game = 1, Gate = 2 };

class NetPacket;
using NetPacketPtr = std::shared_ptr<NetPacket>;

class NetPacket {
public:
    NetPacket();                          // control event: 61442 bytes, empty error
    explicit NetPacket(std::size_t size);
    explicit NetPacket(const NetBitStream& stream);  // exact copy of the stream's frame

    // The frame of msg with id msgid, in an array of exactly its size.
    // Throws NetError when the encoding fails or the frame would pass 65535 bytes.
    template <class T>
    static NetPacketPtr Build(std::uint16_t msgid, const T& msg);
    // Builds the frame and hands it to the current battle link; serverType is not used.
    template <class T>
    static void BuildAndSend(std::uint16_t msgid, const T& msg, ServerType serverType = ServerType::Main);

    void CopyBytes(const NetBitStream& stream);
    // The same from a whole frame's bytes (length, id, body).
    void CopyFrame(const std::uint8_t* frame, std::size_t len, int peer = -1);
    void SetIDOnly(std::uint16_t id);
    // Throws NetError when the array is shorter than len + 4.
    void SetDataOnly(const std::uint8_t* data, std::size_t len);
    std::uint16_t TOID() const;

    // Decodes the body as T. Throws NetError when the packet holds no header
    // or the body does not decode as T. Schema messages get the catalogue's
    // checks too (required fields, enumeration values), as DecodeById does.
    template <class T>
    T TOMSG() const;
    // The same without throwing: false and a logged line when it fails.
    bool TryDecode(google::protobuf::MessageLite& msg) const;
    // Decodes the body as the type the frame's id names (MsgCatalog); null,
    // with the reason in why, for an unknown id or an undecodable body.
    std::unique_ptr<google::protobuf::Message> DecodeById(std::string* why = nullptr) const;

    const FrameBytes& Bytes() const { return _bytes; }
    FrameBytes& Bytes() { return _bytes; }
    std::uint16_t Length() const { return _length; }
    const std::uint8_t* Body() const { return _bytes.data() + NetBitStream::data_offset; }
    std::size_t BodySize() const;

    int _peer = -1;
    std::string _error;
    std::shared_ptr<void> _obj;

private:
    // Parses the body into msg; "" on success, else the reason.
    std::string Decode(google::protobuf::MessageLite& msg) const;
    static std::string CheckFull(const google::protobuf::Message& msg);
    static bool IsFlat(const google::protobuf::Descriptor* d);
    static NetPacketPtr BuildEncoded(std::uint16_t msgid, const google::protobuf::MessageLite& msg);
    static void SendToCurrentLink(const NetPacketPtr& packet);

    FrameBytes _bytes;
    std::uint16_t _length = 0;
};

// Packets for received frames, used again once nobody holds them: a frame is
// handed on and let go within the poll that read it, so the reader needs only
// a few packets and no new one (with its copy) per frame. Small frames only;
// a larger one gets a packet of its own. One thread uses a pool.
class NetPacketPool {
public:
    static constexpr std::size_t kMaxKept = 64;

    NetPacketPtr From(const NetBitStream& stream);
    NetPacketPtr From(const std::uint8_t* frame, std::size_t len);

private:
    // A kept packet nobody else holds, emptied of any earlier use; null when none.
    NetPacketPtr Free();
    void Keep(const NetPacketPtr& p);
    std::vector<NetPacketPtr> kept;
    std::size_t next = 0;
};

template <class T>
NetPacketPtr NetPacket::Build(std::uint16_t msgid, const T& msg) {
    return BuildEncoded(msgid, msg);
}

template <class T>
void NetPacket::BuildAndSend(std::uint16_t msgid, const T& msg, ServerType) {
    SendToCurrentLink(Build(msgid, msg));
}

template <class T>
T NetPacket::TOMSG() const {
    T msg;
    std::string why = Decode(msg);
    if (why.empty()) {
        if constexpr (std::is_base_of_v<google::protobuf::Message, T>) {
            // Flat messages with nothing outside the schema need no walk.
            static const bool flat = IsFlat(T::descriptor());
            bool clean;
            if constexpr (requires { msg.unknown_fields().empty(); }) clean = msg.unknown_fields().empty();
            else clean = false;
            if (!(flat && clean && msg.IsInitialized())) why = CheckFull(msg);
        }
    }
    if (!why.empty()) throw NetError(why);
    return msg;
}
