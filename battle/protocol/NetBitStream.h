#pragma once
// One battle frame being received or written: a 16-bit little-endian total
// length (counting itself), a 16-bit message id, then the message body.
// A reader keeps one stream per byte source and refills it for every frame.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <string>
#include <vector>

#include <google/protobuf/message_lite.h>

class NetPacket;

class NetBitStream {
public:
    static constexpr std::uint16_t header_length = 2;
    static constexpr std::uint16_t max_body_length = 61440;
    static constexpr std::uint16_t identifier_length = 2;
    static constexpr std::uint16_t data_offset = 4;
    static constexpr std::uint16_t BYTE_LEN = 1;
    static constexpr std::uint16_t INT32_LEN = 4;
    static constexpr std::uint16_t SHORT16_LEN = 2;
    static constexpr std::uint16_t FLOAT_LEN = 4;

    // Largest frame a reader accepts, and the size of every receive buffer.
    static constexpr std::size_t KMaxFrameLength = header_length + max_body_length;  // 61442
    // Smallest frame: length and id, empty body.
    static constexpr std::size_t KMinFrameLength = data_offset;                       // 4

    NetBitStream();                                 // empty, 61442 bytes
    explicit NetBitStream(std::uint16_t bodyLength);  // bodyLength + 2 bytes
    explicit NetBitStream(std::vector<std::uint8_t> bytes);

    std::vector<std::uint8_t>& BYTES() { return _bytes; }
    const std::vector<std::uint8_t>& BYTES() const { return _bytes; }
    void SetBYTES(std::vector<std::uint8_t> bytes) { _bytes = std::move(bytes); }
    std::uint16_t BodyLength() const { return _bodyLength; }
    int Length() const { return static_cast<int>(_bodyLength) + header_length; }
    std::uint16_t RecvOffset() const { return _offset; }
    void SetRecvOffset(std::uint16_t offset) { _offset = offset; }
    int Socket() const { return _socket; }
    void SetSocket(int socket) { _socket = socket; }

    // Reads the length field; false (nothing changed) when it is below 3.
    bool DecodeHeader();
    void EncodeHeader();

    // --- Incremental frame reading ------------------------------------------
    // The reader asks the source for at most Missing() bytes into RecvPtr(),
    // then reports the count with Received(). Missing() never covers bytes of
    // the next frame, so they stay in the source.
    enum class RecvState { NeedMore, Complete, Broken };

    // Bytes still wanted for the current frame (header first, then the rest).
    std::size_t Missing() const;
    std::uint8_t* RecvPtr() { return _bytes.data() + _offset; }
    // Counts n received bytes. Once the header is in, its length is checked
    // before any body byte is read: outside 4..61442 the frame is Broken.
    // Complete means Length() bytes are in; call ResetRecv() after taking it.
    RecvState Received(std::size_t n);
    void ResetRecv() { _offset = 0; _broken = false; }
    bool Broken() const { return _broken; }

    // Feeds frames from memory; for every complete frame calls onFrame(*this)
    // and then resets. Returns the bytes consumed; stops early (state Broken)
    // at a broken length. A partial frame at the end stays in the stream.
    template <class OnFrame>
    std::size_t Feed(const std::uint8_t* data, std::size_t len, OnFrame&& onFrame, RecvState* state = nullptr);

    // --- Typed field codec over the same buffer ------------------------------
    void BeginWrite(std::uint16_t id);
    void WriteByte(std::uint8_t v);
    void WriteBool(bool v);
    void WriteShort(std::int16_t v);
    void WriteUShort(std::uint16_t v);
    void WriteInt(std::int32_t v);
    void WriteUInt(std::uint32_t v);
    void WriteFloat(float v);
    void WriteString(const std::string& v);
    // The object's encoding behind a 16-bit count; false only when the
    // serialiser fails (nothing is written then).
    bool WriteObject(const google::protobuf::MessageLite& msg);

    std::uint8_t ReadByte();
    bool ReadBool();
    std::int16_t ReadShort();
    std::uint16_t ReadUShort();
    std::int32_t ReadInt();
    std::uint32_t ReadUInt();
    float ReadFloat();
    std::string ReadString();
    // Decodes into msg; false when the field passes the limit (msg untouched)
    // or the body does not decode.
    bool ReadObject(google::protobuf::MessageLite& msg);

    void BeginRead(const NetPacket& packet, std::uint16_t& id);
    void BeginRead2(const NetPacket& packet);

private:
    bool Fits(std::size_t n) const { return static_cast<std::size_t>(_bodyLength) + n <= max_body_length; }
    void Put(const void* src, std::size_t n);
    void Get(void* dst, std::size_t n);

    std::vector<std::uint8_t> _bytes;
    std::uint16_t _bodyLength = 0;
    std::uint16_t _offset = 0;
    int _socket = -1;
    bool _broken = false;
};

template <class OnFrame>
std::size_t NetBitStream::Feed(const std::uint8_t* data, std::size_t len, OnFrame&& onFrame, RecvState* state) {
    std::size_t used = 0;
    RecvState st = _broken ? RecvState::Broken : RecvState::NeedMore;
    while (st != RecvState::Broken) {
        std::size_t n = std::min(Missing(), len - used);
        if (n == 0) break;
        std::memcpy(RecvPtr(), data + used, n);
        used += n;
        st = Received(n);
        if (st == RecvState::Complete) {
            onFrame(*this);
            ResetRecv();
            st = RecvState::NeedMore;
        }
    }
    if (state) *state = st;
    return used;
}
