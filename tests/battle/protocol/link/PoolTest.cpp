// Pools hand out distinct objects and renew a used-up batch without taking
// back what was handed out.
#include <gtest/gtest.h>

#include <set>

#include "battle/view/NetPacketFactory.h"

namespace {

TEST(OrgPacketTest, BatchOfTenThenAFreshBatch) {
    OrgPacket<all_msg::PB_WS_MoveCmdExs> pool(10);
    std::vector<std::shared_ptr<all_msg::PB_WS_MoveCmdExs>> first, second;
    for (int i = 0; i < 10; ++i) first.push_back(pool.GetPacket());
    first[3]->add_movecmds(7);
    for (int i = 0; i < 10; ++i) second.push_back(pool.GetPacket());
    std::set<const void*> all;
    for (auto& p : first) all.insert(p.get());
    for (auto& p : second) all.insert(p.get());
    EXPECT_EQ(all.size(), 20u);
    // An object handed out earlier is still its holder's.
    EXPECT_EQ(first[3]->movecmds_size(), 1);
    EXPECT_EQ(second[3]->movecmds_size(), 0);
}

TEST(OrgPacketTest, SizeBelowOneStillHandsOutObjects) {
    OrgPacket<NetPacket> pool(0);
    EXPECT_NE(pool.GetPacket(), nullptr);
    EXPECT_NE(pool.GetPacket(), nullptr);
}

TEST(NetPacketFactoryTest, InitWarmsTheMessagePools) {
    NetPacketFactory::DestroyInstance();
    NetPacketFactory& f = NetPacketFactory::Instance();
    EXPECT_EQ(f.actions.size, 1);
    f.Init();
    EXPECT_EQ(f.actions.size, 10);
    EXPECT_EQ(f.actions.index, 0);   // one taken
    EXPECT_EQ(f.polygon.index, -1);  // not warmed
    auto a = f.GetActions();
    EXPECT_EQ(f.actions.index, 1);
    EXPECT_EQ(a.get(), f.actions.packets[1].get());
    NetPacketFactory::DestroyInstance();
}

}  // namespace
