/*
 * Gives each pool of the factory a batch of ten ready objects, then takes and drops the first
 * object of the message pools listed after the assignments. Init only prepares the pools; the
 * getters in the header draw from them afterwards.
 */
#include "battle/view/NetPacketFactory.h"

void NetPacketFactory::Init() {
    constexpr int kBatch = 10;
    // Each assignment replaces the whole pool, its index included, so a second Init starts new
    // batches; objects already handed out live on through their holders' shared pointers.
    playerInfo = OrgPacket<all_msg::PB_WS_SC_PlayerInfo>(kBatch);
    moveCmdExs = OrgPacket<all_msg::PB_WS_MoveCmdExs>(kBatch);
    actions = OrgPacket<all_msg::PB_WS_Actions>(kBatch);
    action = OrgPacket<all_msg::PB_WS_Action>(kBatch);
    userCmd = OrgPacket<all_msg::PB_WS_UserCmd>(kBatch);
    fireCmd = OrgPacket<all_msg::PB_WS_FireCmd>(kBatch);
    explosion = OrgPacket<all_msg::PB_WS_SC_Explosion>(kBatch);
    moveSts = OrgPacket<all_msg::PB_WS_MoveStates>(kBatch);
    netPacket = OrgPacket<NetPacket>(kBatch);
    moveSt = OrgPacket<all_msg::PB_WS_MoveState>(kBatch);
    torpedo = OrgPacket<all_msg::PB_WS_SC_Torpedos>(kBatch);
    torpedoSt = OrgPacket<all_msg::PB_WS_SC_TorpedoState>(kBatch);
    bulletInfo = OrgPacket<all_msg::PB_WS_SC_BulletInfo>(kBatch);
    layping = OrgPacket<all_msg::PB_WS_CS_GameplayPing>(kBatch);
    foothold = OrgPacket<all_msg::PB_WS_SC_Foothold>(kBatch);
    pong = OrgPacket<all_msg::PB_WS_SC_GameplayPong>(kBatch);
    subGun = OrgPacket<all_msg::PB_WS_SC_SubGuns>(kBatch);
    ping = OrgPacket<all_msg::PB_WS_CS_GameplayPing>(kBatch);
    mcmd = OrgPacket<all_msg::PB_WS_MoveCmdEx>(kBatch);
    bullet = OrgPacket<Ballistic>(kBatch);
    playEff = OrgPacket<all_msg::PB_WS_SC_PlayerEffect>(kBatch);
    phyTorpedo = OrgPacket<PhysicsTorpedoObj>(kBatch);
    box2d = OrgPacket<XBox2D>(kBatch);
    bodyDef = OrgPacket<b2BodyDef>(kBatch);
    polygon = OrgPacket<b2PolygonShape>(kBatch);

    // Warm the first nineteen pools.
    playerInfo.GetPacket();
    // The returned pointer is dropped, but the pool's index has moved to 0 and does not go back.
    // The next caller gets element 1, so nine of the ten objects remain before a new batch is
    // built.
    moveCmdExs.GetPacket();
    actions.GetPacket();
    action.GetPacket();
    userCmd.GetPacket();
    fireCmd.GetPacket();
    explosion.GetPacket();
    moveSts.GetPacket();
    netPacket.GetPacket();
    moveSt.GetPacket();
    torpedo.GetPacket();
    torpedoSt.GetPacket();
    bulletInfo.GetPacket();
    layping.GetPacket();
    foothold.GetPacket();
    pong.GetPacket();
    subGun.GetPacket();
    ping.GetPacket();
    mcmd.GetPacket();
}
