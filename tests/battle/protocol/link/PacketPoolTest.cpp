// The reader's packets are used again only once nobody holds them: a frame
// still held (queued, or kept by a handler) is never written over.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/protocol/NetPacket.h"
#include "proto/all_msg.pb.h"

namespace {

std::vector<std::uint8_t> Frame(const std::string& text) {
    all_msg::PB_WS_ChatMsg m;
    m.set_player_id(3);
    m.set_msg(text);
    const NetPacketPtr p = NetPacket::Build(all_msg::MT_PB_WS_ChatMsg, m);
    return std::vector<std::uint8_t>(p->Bytes().begin(), p->Bytes().begin() + p->Length());
}

NetBitStream Stream(const std::vector<std::uint8_t>& bytes) {
    NetBitStream s(bytes);
    s.DecodeHeader();
    return s;
}

std::string Text(const NetPacketPtr& p) { return p->TOMSG<all_msg::PB_WS_ChatMsg>().msg(); }

TEST(PacketPool, APacketComesBackOnlyWhenNobodyHoldsIt) {
    for (bool fromStream : {true, false}) {
        SCOPED_TRACE(fromStream ? "from the reader's stream" : "from a frame's bytes");
        NetPacketPool pool;
        auto make = [&](const std::string& text) {
            const auto bytes = Frame(text);
            return fromStream ? pool.From(Stream(bytes)) : pool.From(bytes.data(), bytes.size());
        };
        NetPacketPtr held = make("one");
        const NetPacket* first = held.get();
        NetPacketPtr second = make("two");
        EXPECT_NE(second.get(), first);
        EXPECT_EQ(Text(held), "one");  // not written over while held
        second.reset();
        held->_error = "left over";
        held.reset();
        NetPacketPtr again = make("three");
        EXPECT_EQ(again.get(), first);  // the first let go is the first used again
        EXPECT_EQ(Text(again), "three");
        EXPECT_TRUE(again->_error.empty());
        EXPECT_EQ(again->TOID(), all_msg::MT_PB_WS_ChatMsg);

        // A frame larger than a packet holds inline gets one of its own, whole.
        const std::string big(1000, 'x');
        NetPacketPtr large = make(big);
        EXPECT_EQ(Text(large), big);
        EXPECT_EQ(Text(again), "three");
    }
}

// The reader's road: a packet for a frame still to be written into it.
TEST(PacketPool, AFrameGoesOnlyIntoAPacketNobodyHolds) {
    NetPacketPool pool;
    NetPacketPtr a = pool.ForFrame();
    const NetPacket* first = a.get();
    a->_error = "left over";
    a->_obj = std::make_shared<int>(7);
    NetPacketPtr b = pool.ForFrame();
    EXPECT_NE(b.get(), first);
    a.reset();
    NetPacketPtr c = pool.ForFrame();  // the one let go, emptied of its earlier use
    EXPECT_EQ(c.get(), first);
    EXPECT_TRUE(c->_error.empty());
    EXPECT_EQ(c->_obj, nullptr);
    NetPacketPtr d = pool.ForFrame();  // both held: a new one
    EXPECT_NE(d.get(), c.get());
    EXPECT_NE(d.get(), b.get());
    const NetPacket* second = b.get();
    b.reset();
    NetPacketPtr e = pool.ForFrame();  // past the held ones to the free one
    EXPECT_EQ(e.get(), second);
    EXPECT_GE(e->Bytes().size(), FrameBytes::kInline);
}

}  // namespace
