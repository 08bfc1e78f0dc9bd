/*
 * Receives length-prefixed frames piece by piece and reads or writes typed fields in the same
 * buffer. Reception counts bytes in _offset, starting at the length field, while the codec uses
 * _bodyLength as its cursor, starting behind that field. Decoding a header also sets _bodyLength,
 * so codec calls in the middle of a reception would change the expected frame length. Writes do
 * not touch the length field: EncodeHeader has to follow the last one.
 */
#include "battle/protocol/NetBitStream.h"

#include "battle/protocol/NetPacket.h"

NetBitStream::NetBitStream() : _bytes(KMaxFrameLength, 0) {}

NetBitStream::NetBitStream(std::uint16_t bodyLength) : _bytes(static_cast<std::size_t>(bodyLength) + header_length, 0) {}

NetBitStream::NetBitStream(std::vector<std::uint8_t> bytes) : _bytes(std::move(bytes)) {}

bool NetBitStream::DecodeHeader() {
    if (_bytes.size() < header_length) return false;
    std::uint16_t len = static_cast<std::uint16_t>(_bytes[0] | (_bytes[1] << 8));
    // The length counts its own two bytes, so a value of 1 would wrap to 65535 in the subtraction
    // below.
    if (len < 3) return false;
    _bodyLength = static_cast<std::uint16_t>(len - header_length);
    return true;
}

// Stores the cursor as the total length, low byte first: a body of 300 bytes gives 302, written as
// 2E 01.
void NetBitStream::EncodeHeader() {
    if (_bytes.size() < header_length) return;
    std::uint16_t len = static_cast<std::uint16_t>(_bodyLength + header_length);
    _bytes[0] = static_cast<std::uint8_t>(len & 0xFF);
    _bytes[1] = static_cast<std::uint8_t>(len >> 8);
}

// Works in two phases. For a 20-byte frame it gives 4 at first, then 16 once the length is known.
// A broken stream wants 0 bytes, so a reading loop ends.
std::size_t NetBitStream::Missing() const {
    if (_broken) return 0;
    std::size_t want;
    if (_offset < data_offset) {
        want = data_offset - _offset;
    } else {
        std::size_t len = static_cast<std::size_t>(Length());
        want = len > _offset ? len - _offset : 0;
    }
    // Never past the array, whatever it was replaced by.
    std::size_t room = _bytes.size() > _offset ? _bytes.size() - _offset : 0;
    return std::min(want, room);
}

NetBitStream::RecvState NetBitStream::Received(std::size_t n) {
    if (_broken) return RecvState::Broken;
    if (n > Missing()) {
        // More than was asked for: the bytes behind the frame are lost.
        _broken = true;
        return RecvState::Broken;
    }
    std::size_t before = _offset;
    _offset = static_cast<std::uint16_t>(before + n);
    // True once per frame, in the call that brings the fourth byte, even if the header arrived in
    // pieces such as 1 + 3.
    if (before < data_offset && _offset >= data_offset) {
        // The length is checked here, before a body byte is asked for: a
        // frame outside 4..61442 bytes cannot be read and ends the source.
        if (!DecodeHeader() || Length() < static_cast<int>(KMinFrameLength) ||
            static_cast<std::size_t>(Length()) > KMaxFrameLength ||
            static_cast<std::size_t>(Length()) > _bytes.size()) {
            _broken = true;
            return RecvState::Broken;
        }
    }
    // A frame of exactly 4 bytes is complete in the same call that checked its header.
    if (_offset >= data_offset && _offset == Length()) return RecvState::Complete;
    return RecvState::NeedMore;
}

// --- typed field codec -------------------------------------------------------

void NetBitStream::Put(const void* src, std::size_t n) {
    std::size_t pos = static_cast<std::size_t>(_bodyLength) + header_length;
    // Grows straight to the full frame size, so later fields within the limit cause no further
    // allocation. The limit itself is the caller's to check before calling.
    if (pos + n > _bytes.size()) _bytes.resize(std::max(pos + n, KMaxFrameLength), 0);
    std::memcpy(_bytes.data() + pos, src, n);
    _bodyLength = static_cast<std::uint16_t>(_bodyLength + n);
}

void NetBitStream::Get(void* dst, std::size_t n) {
    std::size_t pos = static_cast<std::size_t>(_bodyLength) + header_length;
    // The cursor stays where it was, unlike after a successful read.
    if (pos + n > _bytes.size()) {
        // A short array reads as zeros, like the limit.
        std::memset(dst, 0, n);
        return;
    }
    std::memcpy(dst, _bytes.data() + pos, n);
    _bodyLength = static_cast<std::uint16_t>(_bodyLength + n);
}

void NetBitStream::BeginWrite(std::uint16_t id) {
    // Starts over without clearing the buffer; old bytes behind the cursor remain, but Length()
    // does not count them.
    _bodyLength = 0;
    WriteUShort(id);
}

void NetBitStream::WriteByte(std::uint8_t v) {
    if (_bodyLength >= max_body_length) return;
    Put(&v, BYTE_LEN);
}

void NetBitStream::WriteBool(bool v) {
    if (_bodyLength >= max_body_length) return;
    // A bool travels as the character '1' or '0', not as the number; ReadBool takes anything
    // except '1' as false.
    std::uint8_t c = v ? '1' : '0';
    Put(&c, BYTE_LEN);
}

void NetBitStream::WriteShort(std::int16_t v) { WriteUShort(static_cast<std::uint16_t>(v)); }

void NetBitStream::WriteUShort(std::uint16_t v) {
    // A field is written whole or dropped silently. The last cursor position that still takes two
    // bytes is 61438.
    if (_bodyLength > max_body_length - SHORT16_LEN) return;
    // Splitting by shifts fixes the byte order on the wire whatever the host uses.
    std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
    Put(b, SHORT16_LEN);
}

void NetBitStream::WriteInt(std::int32_t v) { WriteUInt(static_cast<std::uint32_t>(v)); }

void NetBitStream::WriteUInt(std::uint32_t v) {
    if (_bodyLength > max_body_length - INT32_LEN) return;
    std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                         static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    Put(b, INT32_LEN);
}

void NetBitStream::WriteFloat(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    WriteUInt(bits);
}

void NetBitStream::WriteString(const std::string& v) {
    // The count is written even when the text no longer fits, as readers expect.
    std::uint16_t count = static_cast<std::uint16_t>(std::min<std::size_t>(v.size(), 0xFFFF));
    WriteUShort(count);
    // The cap above only keeps the count within 16 bits: a text longer than 61440 bytes never
    // passes this test, so no shortened text is written.
    if (!Fits(count)) return;
    Put(v.data(), count);
}

bool NetBitStream::WriteObject(const google::protobuf::MessageLite& msg) {
    std::string body;
    // Encoding into a separate string first means a failure leaves the stream and its cursor
    // unchanged.
    if (!msg.SerializePartialToString(&body)) return false;
    std::uint16_t count = static_cast<std::uint16_t>(std::min<std::size_t>(body.size(), 0xFFFF));
    WriteUShort(count);
    if (Fits(count) && count == body.size()) Put(body.data(), count);
    return true;
}

std::uint8_t NetBitStream::ReadByte() {
    if (_bodyLength >= max_body_length) return 0;
    std::uint8_t v = 0;
    Get(&v, BYTE_LEN);
    return v;
}

bool NetBitStream::ReadBool() {
    if (_bodyLength >= max_body_length) return false;
    std::uint8_t v = 0;
    Get(&v, BYTE_LEN);
    return v == '1';
}

std::int16_t NetBitStream::ReadShort() { return static_cast<std::int16_t>(ReadUShort()); }

std::uint16_t NetBitStream::ReadUShort() {
    // At the limit the result is 0 and the cursor does not move, so a caller cannot tell this from
    // a stored 0.
    if (_bodyLength > max_body_length - SHORT16_LEN) return 0;
    std::uint8_t b[2];
    Get(b, SHORT16_LEN);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::int32_t NetBitStream::ReadInt() { return static_cast<std::int32_t>(ReadUInt()); }

std::uint32_t NetBitStream::ReadUInt() {
    if (_bodyLength > max_body_length - INT32_LEN) return 0;
    std::uint8_t b[4];
    Get(b, INT32_LEN);
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

float NetBitStream::ReadFloat() {
    std::uint32_t bits = ReadUInt();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

std::string NetBitStream::ReadString() {
    std::uint16_t count = ReadUShort();
    std::size_t pos = static_cast<std::size_t>(_bodyLength) + header_length;
    // On failure the two count bytes stay consumed, but the text is not skipped.
    if (!Fits(count) || pos + count > _bytes.size()) return {};
    std::string v(reinterpret_cast<const char*>(_bytes.data() + pos), count);
    _bodyLength = static_cast<std::uint16_t>(_bodyLength + count);
    return v;
}

bool NetBitStream::ReadObject(google::protobuf::MessageLite& msg) {
    std::uint16_t count = ReadUShort();
    std::size_t pos = static_cast<std::size_t>(_bodyLength) + header_length;
    if (!Fits(count) || pos + count > _bytes.size()) return false;
    // The cursor moves past the object before it is parsed, so the next field is found even when
    // this one does not decode.
    _bodyLength = static_cast<std::uint16_t>(_bodyLength + count);
    return msg.ParsePartialFromArray(_bytes.data() + pos, count);
}

void NetBitStream::BeginRead(const NetPacket& packet, std::uint16_t& id) {
    // The stream works on its own copy, which replaces the receive buffer and has just the
    // packet's size.
    _bytes = packet.Bytes().ToVector();
    _bodyLength = 0;
    _socket = packet._peer;
    id = ReadUShort();
}

void NetBitStream::BeginRead2(const NetPacket& packet) {
    _bytes = packet.Bytes().ToVector();
    // Skips the id without reading it, leaving the cursor at 2, where BeginRead also leaves it.
    _bodyLength = identifier_length;
    _socket = packet._peer;
}
