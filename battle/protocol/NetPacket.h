#pragma once
// One battle frame (length, id, body), or one control event of the link:
// then the id field holds a MessageIdentifiers::ID and _error the failure text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
    friend class NetFrameReader;  // sets the length of the frame it assembled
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
    // A free kept packet (or a new kept one) whose array holds at least
    // FrameBytes::kInline bytes, for a frame still to be written into it.
    NetPacketPtr ForFrame() {
        // Frames are let go in the order they came: the packet where the last
        // search ended is nearly always free again, and is taken without a call.
        if (next < kept.size()) {
            NetPacketPtr& p = kept[next];
            if (p.use_count() == 1) {
                if (++next == kept.size()) next = 0;
                Empty(*p);
                return p;
            }
        }
        return ForFrameSearch();
    }

private:
    // Clears what an earlier use left beside the frame.
    static void Empty(NetPacket& p) {
        p._error.clear();
        p._obj.reset();
    }
    NetPacketPtr ForFrameSearch();
    // A kept packet nobody else holds, emptied of any earlier use; null when none.
    NetPacketPtr Free();
    void Keep(const NetPacketPtr& p);
    std::vector<NetPacketPtr> kept;
    std::size_t next = 0;
};

// Assembles received frames straight into pooled packets: the bytes go
// from the source into the packet that is handed on, with no buffer in
// between. Same rules as NetBitStream: Missing() never covers bytes of the
// next frame, and the length is checked once the four header bytes are in,
// before any body byte is asked for (outside 4..61442 the source is broken).
// The packet being assembled is held by the reader, so the pool never hands
// it out. One thread uses a reader.
class NetFrameReader {
public:
    using RecvState = NetBitStream::RecvState;

    std::size_t Missing() const {
        if (_broken) return 0;
        return _offset < NetBitStream::data_offset ? NetBitStream::data_offset - _offset : _length - _offset;
    }
    // Where the next Missing() bytes go; valid until Received().
    std::uint8_t* RecvPtr() {
        if (!_packet) _packet = _pool.ForFrame();
        return _packet->Bytes().data() + _offset;
    }
    // Counts n bytes written at RecvPtr(). Complete: call Take().
    RecvState Received(std::size_t n);
    // The complete frame; the reader starts on the next one.
    NetPacketPtr Take() {
        _packet->_length = _length;
        _packet->_peer = _socket;
        _offset = 0;
        return std::move(_packet);
    }
    bool Broken() const { return _broken; }
    // The length field of the current frame, once its header is in.
    std::size_t HeaderLength() const { return _headerLength; }
    void SetSocket(int socket) { _socket = socket; }

    // Feeds frames from memory; for every complete frame calls
    // onFrame(NetPacketPtr). Returns the bytes consumed; stops early (state
    // Broken) at a broken length. A partial frame at the end stays.
    template <class OnFrame>
    std::size_t Feed(const std::uint8_t* data, std::size_t len, OnFrame&& onFrame, RecvState* state = nullptr);

private:
    RecvState Broke() {
        _broken = true;
        return RecvState::Broken;
    }

    NetPacketPool _pool;
    NetPacketPtr _packet;  // the frame being assembled
    std::uint16_t _offset = 0;
    std::uint16_t _length = 0;
    std::size_t _headerLength = 0;
    int _socket = -1;
    bool _broken = false;
};

inline NetFrameReader::RecvState NetFrameReader::Received(std::size_t n) {
    if (_broken) return RecvState::Broken;
    // More than was asked for: the bytes behind the frame are lost.
    if (n > Missing() || !_packet) return Broke();
    const std::size_t before = _offset;
    _offset = static_cast<std::uint16_t>(before + n);
    if (_offset < NetBitStream::data_offset) return RecvState::NeedMore;
    if (before < NetBitStream::data_offset) {
        const std::uint8_t* b = _packet->Bytes().data();
        _headerLength = static_cast<std::size_t>(b[0] | (b[1] << 8));
        if (_headerLength < NetBitStream::KMinFrameLength || _headerLength > NetBitStream::KMaxFrameLength)
            return Broke();
        _length = static_cast<std::uint16_t>(_headerLength);
        if (_headerLength > FrameBytes::kInline) {
            // A large frame gets a packet of its own; the pooled one stays free.
            auto big = std::make_shared<NetPacket>(std::size_t{0});
            big->Bytes().assign(b, b + NetBitStream::data_offset);
            _packet = std::move(big);
        }
        _packet->Bytes().resize_for_overwrite(_headerLength);
    }
    return _offset == _length ? RecvState::Complete : RecvState::NeedMore;
}

template <class OnFrame>
std::size_t NetFrameReader::Feed(const std::uint8_t* data, std::size_t len, OnFrame&& onFrame, RecvState* state) {
    std::size_t used = 0;
    RecvState st = _broken ? RecvState::Broken : RecvState::NeedMore;
    while (st != RecvState::Broken) {
        const std::size_t left = len - used;
        if (_offset == 0 && left >= NetBitStream::data_offset) {
            // A whole frame at hand goes into its packet in one copy; a bad
            // length takes the road below, which breaks the source.
            const std::size_t whole = static_cast<std::size_t>(data[used] | (data[used + 1] << 8));
            if (whole >= NetBitStream::KMinFrameLength && whole <= FrameBytes::kInline && whole <= left) {
                if (!_packet) _packet = _pool.ForFrame();
                _packet->Bytes().resize_for_overwrite(whole);
                std::memcpy(_packet->Bytes().data(), data + used, whole);
                used += whole;
                _headerLength = whole;
                _length = static_cast<std::uint16_t>(whole);
                onFrame(Take());
                continue;
            }
        }
        const std::size_t n = std::min(Missing(), left);
        if (n == 0) break;
        std::memcpy(RecvPtr(), data + used, n);
        used += n;
        st = Received(n);
        if (st == RecvState::Complete) {
            onFrame(Take());
            st = RecvState::NeedMore;
        }
    }
    if (state) *state = st;
    return used;
}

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
