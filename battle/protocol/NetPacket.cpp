/*
 * Builds, fills, reuses and decodes battle frames. For sending, BuildEncoded writes length, id and
 * body into one exactly sized array. For receiving, NetPacketPool supplies packets that CopyBytes
 * or CopyFrame fill, and TOID and BodySize then read the header and bound the body for the
 * decoders. Decode only parses, while CheckFull adds the schema checks, so the two run in that
 * order. A packet's _length, not the size of its array, says where the frame ends.
 */
#include "battle/protocol/NetPacket.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "battle/protocol/MsgCatalog.h"
#include "core/Outlog.h"

NetPacket::NetPacket() : _bytes(NetBitStream::KMaxFrameLength, 0) {}

// The array is zero-filled, but _length stays 0 until a later call sets it.
NetPacket::NetPacket(std::size_t size) : _bytes(size, 0) {}

NetPacket::NetPacket(const NetBitStream& stream) { CopyBytes(stream); }

void NetPacket::CopyBytes(const NetBitStream& stream) {
    std::size_t len = static_cast<std::size_t>(stream.Length());
    // A stream length beyond its array is cut to the array, so the copy cannot read past the end.
    len = std::min(len, stream.BYTES().size());
    // assign reuses the array when it is large enough.
    _bytes.assign(stream.BYTES().data(), stream.BYTES().data() + len);
    _length = static_cast<std::uint16_t>(len);
    _peer = stream.Socket();
}

void NetPacket::CopyFrame(const std::uint8_t* frame, std::size_t len, int peer) {
    // _length has 16 bits: of 70000 bytes, the first 65535 are kept.
    len = std::min<std::size_t>(len, std::numeric_limits<std::uint16_t>::max());
    _bytes.assign(frame, frame + len);
    _length = static_cast<std::uint16_t>(len);
    _peer = peer;
}

// Searches once round the ring from next: with three kept packets and next at 2, it tries 2, 0, 1.
// A use count of 1 means that only the pool holds the packet, and the returned copy raises it to
// 2, so it is not given out twice. An empty pool skips the loop and gives null.
NetPacketPtr NetPacketPool::Free() {
    // Frames are let go in the order they came: the next free one is
    // usually where the last search ended.
    for (std::size_t n = 0; n < kept.size(); ++n) {
        NetPacketPtr& p = kept[next];
        if (++next == kept.size()) next = 0;
        if (p.use_count() == 1) {
            Empty(*p);
            return p;
        }
    }
    return nullptr;
}

// Once kMaxKept packets are held, a further one simply belongs to its caller and is freed after
// use.
void NetPacketPool::Keep(const NetPacketPtr& p) {
    if (kept.size() >= kMaxKept) return;
    kept.push_back(p);
    // The new packet is in use right now, so the next search starts with the one kept longest.
    next = 0;
}

NetPacketPtr NetPacketPool::From(const NetBitStream& stream) {
    // Frames above kInline stay out of the pool, so kept packets do not hold on to large arrays.
    if (static_cast<std::size_t>(stream.Length()) > FrameBytes::kInline) return std::make_shared<NetPacket>(stream);
    if (NetPacketPtr p = Free()) {
        p->CopyBytes(stream);
        return p;
    }
    auto p = std::make_shared<NetPacket>(stream);
    Keep(p);
    return p;
}

NetPacketPtr NetPacketPool::ForFrameSearch() {
    if (NetPacketPtr p = Free()) return p;
    auto p = std::make_shared<NetPacket>(FrameBytes::kInline);
    Keep(p);
    return p;
}

// Reused and new packets alike are filled by CopyFrame, so a new one starts with an empty array.
// No peer is passed, which sets _peer to -1.
NetPacketPtr NetPacketPool::From(const std::uint8_t* frame, std::size_t len) {
    NetPacketPtr p = len <= FrameBytes::kInline ? Free() : nullptr;
    if (!p) {
        p = std::make_shared<NetPacket>(std::size_t{0});
        if (len <= FrameBytes::kInline) Keep(p);
    }
    p->CopyFrame(frame, len);
    return p;
}

// The id is stored low byte first: 0x1234 becomes 0x34, 0x12. The frame length drops to the header
// alone, so a body has to be set after the id. The length bytes 0 and 1 are not written.
void NetPacket::SetIDOnly(std::uint16_t id) {
    if (_bytes.size() < NetBitStream::data_offset) _bytes.resize(NetBitStream::data_offset, 0);
    _bytes[2] = static_cast<std::uint8_t>(id & 0xFF);
    _bytes[3] = static_cast<std::uint8_t>(id >> 8);
    _length = NetBitStream::data_offset;
}

// The array must already have room, as it is not grown here: 10 bytes take a body of at most 6.
// Both checks come before the copy, so a throw leaves the packet unchanged.
void NetPacket::SetDataOnly(const std::uint8_t* data, std::size_t len) {
    if (_bytes.size() < len + NetBitStream::data_offset)
        throw NetError("frame array of " + std::to_string(_bytes.size()) + " bytes cannot hold a body of " +
                       std::to_string(len));
    std::size_t total = len + NetBitStream::data_offset;
    if (total > std::numeric_limits<std::uint16_t>::max())
        throw NetError("frame of " + std::to_string(total) + " bytes passes the 16-bit length");
    // With len 0 data may be null, and memcpy must not be given a null pointer.
    if (len) std::memcpy(_bytes.data() + NetBitStream::data_offset, data, len);
    _length = static_cast<std::uint16_t>(total);
}

std::uint16_t NetPacket::TOID() const {
    if (_bytes.size() < NetBitStream::data_offset) return 0;
    return static_cast<std::uint16_t>(_bytes[2] | (_bytes[3] << 8));
}

// A _length of 10 in a 61442-byte array gives 6. Anything shorter than the header gives 0, where
// the unsigned subtraction would wrap to a huge size.
std::size_t NetPacket::BodySize() const {
    std::size_t end = std::min<std::size_t>(_length, _bytes.size());
    return end > NetBitStream::data_offset ? end - NetBitStream::data_offset : 0;
}

std::string NetPacket::Decode(google::protobuf::MessageLite& msg) const {
    if (_bytes.size() < NetBitStream::data_offset || _length < NetBitStream::data_offset)
        return "packet of " + std::to_string(_bytes.size()) + " bytes holds no frame header";
    // The body ends at the frame's length, not at the array's end: a packet
    // made empty and then filled keeps zeros behind its frame.
    if (!msg.ParsePartialFromArray(Body(), static_cast<int>(BodySize())))
        return "body of message " + std::to_string(TOID()) + " (" + std::to_string(BodySize()) +
               " bytes) does not decode as " + msg.GetTypeName();
    return {};
}

// Nothing to look into beyond the message itself: no embedded messages.
bool NetPacket::IsFlat(const google::protobuf::Descriptor* d) {
    for (int i = 0; i < d->field_count(); ++i)
        if (d->field(i)->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_MESSAGE) return false;
    return true;
}

std::string NetPacket::CheckFull(const google::protobuf::Message& msg) {
    // A flat message with nothing outside its schema passes the catalogue's
    // checks whenever its required fields are there; skip the walk.
    if (msg.GetReflection()->GetUnknownFields(msg).empty() && IsFlat(msg.GetDescriptor()) && msg.IsInitialized())
        return {};
    std::string why;
    if (MsgCatalog::CheckDecoded(msg, &why)) return {};
    return "message " + msg.GetTypeName() + " refused: " + why;
}

// The type comes from the frame's id, so the caller need not know it beforehand. why may be null.
std::unique_ptr<google::protobuf::Message> NetPacket::DecodeById(std::string* why) const {
    if (_bytes.size() < NetBitStream::data_offset || _length < NetBitStream::data_offset) {
        if (why) *why = "packet holds no frame header";
        return nullptr;
    }
    return MsgCatalog::Decode(TOID(), Body(), BodySize(), why);
}

// On false, msg may already hold some parsed fields and should not be used.
bool NetPacket::TryDecode(google::protobuf::MessageLite& msg) const {
    std::string why = Decode(msg);
    if (why.empty()) {
        // A message without reflection, derived only from MessageLite, gets the parse and no
        // schema checks.
        if (auto* full = dynamic_cast<google::protobuf::Message*>(&msg)) why = CheckFull(*full);
    }
    if (why.empty()) return true;
    Outlog::Warn(why);
    return false;
}

NetPacketPtr NetPacket::BuildEncoded(std::uint16_t msgid, const google::protobuf::MessageLite& msg) {
    // Checked up front because the partial encoding below would let missing required fields
    // through.
    if (!msg.IsInitialized())
        throw NetError("message " + std::to_string(msgid) + " lacks required fields: " +
                       msg.InitializationErrorString());
    std::size_t bodyLen = msg.ByteSizeLong();
    std::size_t total = bodyLen + NetBitStream::data_offset;
    // With the four header bytes, the largest body is 65531 bytes.
    if (total > std::numeric_limits<std::uint16_t>::max())
        throw NetError("message " + std::to_string(msgid) + " makes a frame of " + std::to_string(total) +
                       " bytes, more than the 16-bit length holds");
    auto packet = std::make_shared<NetPacket>(total);
    packet->SetIDOnly(msgid);
    // Encoded straight into the frame: the array is sent unchanged.
    if (bodyLen && !msg.SerializePartialToArray(packet->_bytes.data() + NetBitStream::data_offset,
                                                static_cast<int>(bodyLen)))
        throw NetError("message " + std::to_string(msgid) + " does not encode");
    // Must follow SetIDOnly, which set the length to the header alone. The length bytes count the
    // header too, low byte first: a total of 300 is written as 0x2C, 0x01.
    packet->_length = static_cast<std::uint16_t>(total);
    packet->_bytes[0] = static_cast<std::uint8_t>(total & 0xFF);
    packet->_bytes[1] = static_cast<std::uint8_t>(total >> 8);
    return packet;
}
