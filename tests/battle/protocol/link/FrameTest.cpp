// Frames built and read back, fed whole, byte by byte and in bursts, and the
// length limits that a peer or a replay cannot pass.
#include <gtest/gtest.h>

#include <google/protobuf/wrappers.pb.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "battle/protocol/NetBitStream.h"
#include "battle/protocol/NetPacket.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using google::protobuf::BytesValue;

Bytes Frame(std::uint16_t id, const Bytes& body) {
    std::size_t len = body.size() + 4;
    Bytes f(len, 0);
    f[0] = static_cast<std::uint8_t>(len);
    f[1] = static_cast<std::uint8_t>(len >> 8);
    f[2] = static_cast<std::uint8_t>(id);
    f[3] = static_cast<std::uint8_t>(id >> 8);
    std::copy(body.begin(), body.end(), f.begin() + 4);
    return f;
}

BytesValue Blob(std::size_t n, std::uint8_t fill = 0x5A) {
    BytesValue m;
    m.set_value(std::string(n, static_cast<char>(fill)));
    return m;
}

// Collects every frame a stream completes, as exact packets.
struct Collector {
    std::vector<NetPacket> frames;
    void operator()(const NetBitStream& s) { frames.emplace_back(s); }
};

TEST(NetPacketTest, BuildLaysOutLengthIdAndBodyInAnExactArray) {
    BytesValue m = Blob(3, 0x01);
    NetPacketPtr p = NetPacket::Build(338, m);
    // body: tag 0x0A, length 3, three bytes
    Bytes expect = {9, 0, 0x52, 0x01, 0x0A, 0x03, 0x01, 0x01, 0x01};
    EXPECT_EQ(p->Bytes(), expect);
    EXPECT_EQ(p->Length(), 9);
    EXPECT_EQ(p->TOID(), 338);
    EXPECT_EQ(p->TOMSG<BytesValue>().value(), m.value());
}

TEST(NetPacketTest, EmptyMessageIsAFourByteFrameAndDecodesAsAbsent) {
    NetPacketPtr p = NetPacket::Build(304, BytesValue());
    EXPECT_EQ(p->Bytes(), (Bytes{4, 0, 0x30, 0x01}));
    EXPECT_TRUE(p->TOMSG<BytesValue>().value().empty());
}

TEST(NetPacketTest, LargestBodyGivesTheLargestFrame) {
    // 1 tag byte + 3 length bytes + 61434 = 61438 bytes of body
    NetPacketPtr p = NetPacket::Build(336, Blob(61434));
    ASSERT_EQ(p->Bytes().size(), 61442u);
    EXPECT_EQ(p->Bytes()[0], 0x02);
    EXPECT_EQ(p->Bytes()[1], 0xF0);

    // ...and a reader takes it whole.
    NetBitStream s;
    Collector c;
    NetBitStream::RecvState st;
    s.Feed(p->Bytes().data(), p->Bytes().size(), c, &st);
    ASSERT_EQ(c.frames.size(), 1u);
    EXPECT_EQ(c.frames[0].TOMSG<BytesValue>().value().size(), 61434u);
}

TEST(NetPacketTest, FrameTooLongForTheLengthFieldIsNotBuilt) {
    EXPECT_NO_THROW(NetPacket::Build(336, Blob(65531 - 4)));   // 65531 + 4 = 65535
    EXPECT_THROW(NetPacket::Build(336, Blob(65532 - 4)), NetError);
}

TEST(NetPacketTest, ShortArraysAndBadBodiesFailWithAnError) {
    NetPacket tiny(2);
    EXPECT_THROW(tiny.TOMSG<BytesValue>(), NetError);

    NetPacket small(6);
    std::uint8_t data[3] = {1, 2, 3};
    EXPECT_THROW(small.SetDataOnly(data, 3), NetError);
    EXPECT_NO_THROW(small.SetDataOnly(data, 2));
    EXPECT_EQ(small.Length(), 6);

    // tag 1, length-delimited, length 5 but only 1 byte follows
    NetBitStream s;
    Collector c;
    Bytes f = Frame(338, {0x0A, 0x05, 0x00});
    s.Feed(f.data(), f.size(), c);
    ASSERT_EQ(c.frames.size(), 1u);
    EXPECT_THROW(c.frames[0].TOMSG<BytesValue>(), NetError);
    BytesValue out;
    EXPECT_FALSE(c.frames[0].TryDecode(out));
}

TEST(NetPacketTest, ControlEventPacketDecodesOnlyItsOwnLength) {
    // A packet made empty then filled keeps zeros behind its frame; those are not body.
    NetPacket p;
    p.SetIDOnly(305);
    Bytes body = {0x0A, 0x01, 0x41};
    p.SetDataOnly(body.data(), body.size());
    EXPECT_EQ(p.Length(), 7);
    EXPECT_EQ(p.TOMSG<BytesValue>().value(), "A");

    // Reused for a received frame, the array becomes exactly that frame.
    Bytes f = Frame(338, {0x0A, 0x01, 0x42});
    NetBitStream s;
    s.Feed(f.data(), f.size(), [&](const NetBitStream& done) { p.CopyBytes(done); });
    EXPECT_EQ(p.Bytes(), f);
    EXPECT_EQ(p.TOMSG<BytesValue>().value(), "B");
}

TEST(NetBitStreamTest, FramesArriveWholeByteByByteAndInBursts) {
    Bytes f1 = Frame(338, {0x0A, 0x02, 0x11, 0x22});
    Bytes f2 = Frame(304, {});
    Bytes f3 = Frame(342, Bytes(300, 0x0A));
    Bytes all = f1;
    all.insert(all.end(), f2.begin(), f2.end());
    all.insert(all.end(), f3.begin(), f3.end());

    for (std::size_t chunk : {all.size(), std::size_t{1}, std::size_t{3}, std::size_t{5}, std::size_t{7}}) {
        SCOPED_TRACE(chunk);
        NetBitStream s;
        Collector c;
        std::size_t fed = 0;
        std::vector<std::size_t> completedAt;
        while (fed < all.size()) {
            std::size_t n = std::min(chunk, all.size() - fed);
            std::size_t before = c.frames.size();
            EXPECT_EQ(s.Feed(all.data() + fed, n, c), n);
            fed += n;
            if (c.frames.size() != before) completedAt.push_back(fed);
        }
        ASSERT_EQ(c.frames.size(), 3u);
        EXPECT_EQ(c.frames[0].Bytes(), f1);
        EXPECT_EQ(c.frames[1].Bytes(), f2);
        EXPECT_EQ(c.frames[2].Bytes(), f3);
        if (chunk == 1) {
            // each frame is produced exactly when its last byte is in
            EXPECT_EQ(completedAt, (std::vector<std::size_t>{f1.size(), f1.size() + f2.size(), all.size()}));
        }
    }
}

// Every placement of one and of two cuts over a few frames: inside a header,
// between header and body, inside a body, several frames with the last one
// cut. Each frame comes out once, whole, exactly when its last byte is fed.
TEST(NetBitStreamTest, EveryOneAndTwoCutSplitOfAFewFramesGivesTheSameFrames) {
    const std::vector<Bytes> frames = {Frame(304, {}), Frame(338, {0x08, 0x01}), Frame(342, Bytes(21, 0x0A)),
                                       Frame(323, {}), Frame(329, {0x10, 0x02, 0x18})};
    Bytes all;
    std::vector<std::size_t> ends;
    for (const Bytes& f : frames) {
        all.insert(all.end(), f.begin(), f.end());
        ends.push_back(all.size());
    }
    auto run = [&](const std::vector<std::size_t>& cuts) {
        NetBitStream s;
        Collector c;
        std::vector<std::size_t> completedAt;
        std::size_t from = 0;
        std::vector<std::size_t> bounds = cuts;
        bounds.push_back(all.size());
        for (std::size_t to : bounds) {
            if (to <= from) continue;
            const std::size_t before = c.frames.size();
            EXPECT_EQ(s.Feed(all.data() + from, to - from, c), to - from);
            // All frames that end inside this piece, and only those.
            const auto whole = static_cast<std::size_t>(std::count_if(ends.begin(), ends.end(), [&](std::size_t e) { return e <= to; }));
            EXPECT_EQ(c.frames.size(), whole) << "after " << to << " bytes";
            if (c.frames.size() != before) completedAt.push_back(to);
            from = to;
        }
        ASSERT_EQ(c.frames.size(), frames.size());
        for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(c.frames[i].Bytes(), frames[i]) << i;
        EXPECT_EQ(s.RecvOffset(), 0);
    };
    for (std::size_t a = 1; a < all.size(); ++a) {
        SCOPED_TRACE("cut at " + std::to_string(a));
        run({a});
        for (std::size_t b = a + 1; b < all.size(); ++b) {
            SCOPED_TRACE("and at " + std::to_string(b));
            run({a, b});
            if (HasFailure()) return;
        }
    }
}

TEST(NetBitStreamTest, ReaderNeverAsksForBytesOfTheNextFrame) {
    Bytes f1 = Frame(338, {1, 2, 3});
    NetBitStream s;
    EXPECT_EQ(s.Missing(), 4u);
    std::memcpy(s.RecvPtr(), f1.data(), 4);
    EXPECT_EQ(s.Received(4), NetBitStream::RecvState::NeedMore);
    EXPECT_EQ(s.Length(), 7);
    EXPECT_EQ(s.Missing(), 3u);
    std::memcpy(s.RecvPtr(), f1.data() + 4, 3);
    EXPECT_EQ(s.Received(3), NetBitStream::RecvState::Complete);
    EXPECT_EQ(s.Missing(), 0u);
    s.ResetRecv();
    EXPECT_EQ(s.Missing(), 4u);
}

TEST(NetBitStreamTest, LengthFieldOutsideTheFrameLimitsBreaksTheSourceBeforeAnyBodyRead) {
    struct Case { std::uint16_t length; bool ok; };
    for (Case k : {Case{0, false}, Case{1, false}, Case{2, false}, Case{3, false}, Case{4, true},
                   Case{61442, true}, Case{61443, false}, Case{65535, false}}) {
        SCOPED_TRACE(k.length);
        Bytes head = {static_cast<std::uint8_t>(k.length), static_cast<std::uint8_t>(k.length >> 8), 0x52, 0x01};
        NetBitStream s;
        Collector c;
        NetBitStream::RecvState st;
        std::size_t used = s.Feed(head.data(), head.size(), c, &st);
        EXPECT_EQ(used, 4u);
        if (k.ok) {
            EXPECT_NE(st, NetBitStream::RecvState::Broken);
            // a 4-byte frame is complete at once; a longer one now wants its body
            if (k.length == 4) {
                EXPECT_EQ(c.frames.size(), 1u);
            } else {
                EXPECT_EQ(s.Missing(), k.length - 4u);
            }
        } else {
            EXPECT_EQ(st, NetBitStream::RecvState::Broken);
            EXPECT_EQ(s.Missing(), 0u);
            // stays broken: nothing more is taken from the source
            std::uint8_t more[8] = {};
            EXPECT_EQ(s.Feed(more, sizeof more, c, &st), 0u);
            EXPECT_EQ(st, NetBitStream::RecvState::Broken);
        }
    }
}

TEST(NetBitStreamTest, DecodeHeaderRejectsOnlyLengthsBelowThree) {
    for (std::uint16_t len : {0, 1, 2, 3, 4, 61443}) {
        NetBitStream s;
        s.BYTES()[0] = static_cast<std::uint8_t>(len);
        s.BYTES()[1] = static_cast<std::uint8_t>(len >> 8);
        EXPECT_EQ(s.DecodeHeader(), len >= 3) << len;
        if (len >= 3) {
            EXPECT_EQ(s.Length(), len);
        }
    }
}

TEST(NetBitStreamTest, TypedFieldsRoundTripAndStopAtTheBodyLimit) {
    NetBitStream w;
    w.BeginWrite(325);
    w.WriteByte(0xAB);
    w.WriteBool(true);
    w.WriteBool(false);
    w.WriteShort(-2);
    w.WriteUShort(0xBEEF);
    w.WriteInt(-100000);
    w.WriteUInt(0xDEADBEEF);
    w.WriteFloat(1.5f);
    w.WriteString("héllo");
    ASSERT_TRUE(w.WriteObject(Blob(2, 7)));
    w.EncodeHeader();
    // '1' and '0' on the wire for booleans
    EXPECT_EQ(w.BYTES()[5], '1');
    EXPECT_EQ(w.BYTES()[6], '0');

    NetBitStream in;
    Collector c;
    in.Feed(w.BYTES().data(), static_cast<std::size_t>(w.Length()), c);
    ASSERT_EQ(c.frames.size(), 1u);
    NetBitStream r;
    std::uint16_t id = 0;
    r.BeginRead(c.frames[0], id);
    EXPECT_EQ(id, 325);
    EXPECT_EQ(r.ReadByte(), 0xAB);
    EXPECT_TRUE(r.ReadBool());
    EXPECT_FALSE(r.ReadBool());
    EXPECT_EQ(r.ReadShort(), -2);
    EXPECT_EQ(r.ReadUShort(), 0xBEEF);
    EXPECT_EQ(r.ReadInt(), -100000);
    EXPECT_EQ(r.ReadUInt(), 0xDEADBEEFu);
    EXPECT_EQ(r.ReadFloat(), 1.5f);
    EXPECT_EQ(r.ReadString(), "héllo");
    BytesValue obj;
    EXPECT_TRUE(r.ReadObject(obj));
    EXPECT_EQ(obj.value(), std::string(2, 7));
    // Past the written data on a short array: zeros and empty, no overrun.
    EXPECT_EQ(r.ReadUInt(), 0u);
    EXPECT_EQ(r.ReadString(), "");

    // At the limit: a write that does not fit is skipped whole.
    NetBitStream full;
    full.BeginWrite(1);
    while (full.BodyLength() <= NetBitStream::max_body_length - 4) full.WriteUInt(1);
    std::uint16_t at = full.BodyLength();
    full.WriteUInt(2);
    EXPECT_EQ(full.BodyLength(), at);
    full.WriteString("too long");  // the count still goes in
    EXPECT_EQ(full.BodyLength(), at + 2);
    while (full.BodyLength() < NetBitStream::max_body_length) full.WriteByte(0);
    full.WriteByte(9);
    EXPECT_EQ(full.BodyLength(), NetBitStream::max_body_length);
    EXPECT_EQ(full.ReadByte(), 0);  // reading at the limit answers zero
    EXPECT_EQ(full.BodyLength(), NetBitStream::max_body_length);
}

}  // namespace
