// The link's reader assembles every frame in the packet it hands on: frames
// cut anywhere come out whole, the length limits hold, and a packet still
// held is never written over by a later frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "battle/protocol/NetPacket.h"
#include "tests/battle/protocol/link/LoopbackServer.h"

namespace {

using linktest::Bytes;
using linktest::Frame;
using State = NetFrameReader::RecvState;

Bytes Counting(std::size_t n, std::uint8_t from) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(from + i);
    return b;
}

Bytes FrameOf(const NetPacketPtr& p) { return Bytes(p->Bytes().begin(), p->Bytes().begin() + p->Length()); }

// Keeps every packet handed on, so none of them can be used again.
struct Held {
    std::vector<NetPacketPtr> packets;
    void operator()(NetPacketPtr p) { packets.push_back(std::move(p)); }
};

// Every placement of one and of two cuts: inside a header, between header
// and body, inside a body, several frames with the last one cut. Each frame
// comes out once, exactly when its last byte is in, and every packet taken
// earlier still holds its own frame.
TEST(NetFrameReader, EveryOneAndTwoCutSplitGivesTheSameFrames) {
    const std::vector<Bytes> frames = {Frame(304, {}), Frame(338, {0x08, 0x01}), Frame(342, Counting(21, 1)),
                                       Frame(323, {}), Frame(329, {0x10, 0x02, 0x18})};
    Bytes all;
    std::vector<std::size_t> ends;
    for (const Bytes& f : frames) {
        all.insert(all.end(), f.begin(), f.end());
        ends.push_back(all.size());
    }
    auto run = [&](std::vector<std::size_t> bounds) {
        NetFrameReader r;
        Held h;
        std::size_t from = 0;
        bounds.push_back(all.size());
        for (std::size_t to : bounds) {
            if (to <= from) continue;
            EXPECT_EQ(r.Feed(all.data() + from, to - from, h), to - from);
            const auto whole = static_cast<std::size_t>(
                std::count_if(ends.begin(), ends.end(), [&](std::size_t e) { return e <= to; }));
            EXPECT_EQ(h.packets.size(), whole) << "after " << to << " bytes";
            from = to;
        }
        ASSERT_EQ(h.packets.size(), frames.size());
        for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(FrameOf(h.packets[i]), frames[i]) << i;
        EXPECT_EQ(r.Missing(), 4u);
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

// Frames past what a packet holds inline (the largest one too), between
// small ones, whole, byte by byte and in odd bursts.
TEST(NetFrameReader, LargeFramesBetweenSmallOnesInAnyChunking) {
    const std::vector<Bytes> frames = {Frame(338, {1, 2}), Frame(342, Counting(FrameBytes::kInline - 4, 7)),
                                       Frame(343, Counting(FrameBytes::kInline - 3, 9)), Frame(304, {}),
                                       Frame(336, Counting(NetBitStream::max_body_length - 2, 3)), Frame(329, {5})};
    Bytes all;
    for (const Bytes& f : frames) all.insert(all.end(), f.begin(), f.end());
    for (std::size_t chunk : {all.size(), std::size_t{1}, std::size_t{3}, std::size_t{4099}}) {
        SCOPED_TRACE(chunk);
        NetFrameReader r;
        Held h;
        for (std::size_t fed = 0; fed < all.size();) {
            const std::size_t n = std::min(chunk, all.size() - fed);
            ASSERT_EQ(r.Feed(all.data() + fed, n, h), n);
            fed += n;
        }
        ASSERT_EQ(h.packets.size(), frames.size());
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(FrameOf(h.packets[i]), frames[i]) << i;
            EXPECT_EQ(h.packets[i]->BodySize(), frames[i].size() - 4) << i;
        }
    }
}

TEST(NetFrameReader, LengthFieldOutsideTheFrameLimitsBreaksTheSourceBeforeAnyBodyRead) {
    struct Case { std::uint16_t length; bool ok; };
    for (Case k : {Case{0, false}, Case{1, false}, Case{2, false}, Case{3, false}, Case{4, true},
                   Case{FrameBytes::kInline + 1, true}, Case{61442, true}, Case{61443, false}, Case{65535, false}}) {
        SCOPED_TRACE(k.length);
        const Bytes head = {static_cast<std::uint8_t>(k.length), static_cast<std::uint8_t>(k.length >> 8), 0x52, 0x01};
        NetFrameReader r;
        Held h;
        State st;
        // The header in two reads, the second across the length field's end.
        EXPECT_EQ(r.Feed(head.data(), 1, h, &st), 1u);
        EXPECT_EQ(st, State::NeedMore);
        EXPECT_EQ(r.Feed(head.data() + 1, 3, h, &st), 3u);
        if (k.ok) {
            EXPECT_NE(st, State::Broken);
            EXPECT_EQ(h.packets.size(), k.length == 4 ? 1u : 0u);
            EXPECT_EQ(r.Missing(), k.length == 4 ? 4u : k.length - 4u);
        } else {
            EXPECT_EQ(st, State::Broken);
            EXPECT_EQ(r.HeaderLength(), k.length);
            EXPECT_EQ(r.Missing(), 0u);
            std::uint8_t more[8] = {};
            EXPECT_EQ(r.Feed(more, sizeof more, h, &st), 0u);
            EXPECT_EQ(st, State::Broken);
            EXPECT_TRUE(h.packets.empty());
        }
    }
}

TEST(NetFrameReader, CountingMoreThanWasAskedForBreaksTheSource) {
    NetFrameReader r;
    const Bytes f = Frame(338, {1, 2, 3});
    std::memcpy(r.RecvPtr(), f.data(), 4);
    EXPECT_EQ(r.Received(4), State::NeedMore);
    EXPECT_EQ(r.Missing(), 3u);
    EXPECT_EQ(r.Received(4), State::Broken);
    EXPECT_TRUE(r.Broken());
    EXPECT_EQ(r.Missing(), 0u);
}

TEST(NetFrameReader, APacketIsUsedAgainOnlyOnceNobodyHoldsIt) {
    const Bytes one = Frame(338, {0x0A, 0x01, 'a'});
    const Bytes two = Frame(339, {0x0A, 0x01, 'b'});
    const Bytes three = Frame(340, {0x0A, 0x02, 'c', 'c'});
    NetFrameReader r;
    r.SetSocket(7);
    std::vector<NetPacketPtr> got;
    auto keep = [&](NetPacketPtr p) { got.push_back(std::move(p)); };

    r.Feed(one.data(), one.size(), keep);
    r.Feed(two.data(), 2, keep);  // the next frame starts while the first is held
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->_peer, 7);
    r.Feed(two.data() + 2, two.size() - 2, keep);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NE(got[1].get(), got[0].get());
    EXPECT_EQ(FrameOf(got[0]), one);
    EXPECT_EQ(FrameOf(got[1]), two);

    // Let go (with left-overs of its use), the first is the one used again, clean.
    const NetPacket* first = got[0].get();
    got[0]->_error = "left over";
    got[0]->_obj = std::make_shared<int>(1);
    got[0].reset();
    r.Feed(three.data(), three.size(), keep);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2].get(), first);
    EXPECT_EQ(FrameOf(got[2]), three);
    EXPECT_TRUE(got[2]->_error.empty());
    EXPECT_FALSE(got[2]->_obj);
    EXPECT_EQ(FrameOf(got[1]), two);
}

}  // namespace
