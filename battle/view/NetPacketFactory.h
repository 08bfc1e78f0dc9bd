/*
 * Hands out shared pointers to battle messages, shells, torpedo objects, XBox2D objects and Box2D
 * definitions from one pool per getter. Each getter of NetPacketFactory passes straight to
 * GetPacket of its OrgPacket, which steps an index through a batch and builds a new batch once the
 * index runs past the end. Init swaps the one-object pools made at construction for batches of
 * ten; the getters work before it too, but then each call after a pool's first builds a new batch.
 */
#pragma once
// Object pools for battle messages and battle objects. A pool hands its
// objects out in turn; when a batch is used up it makes a fresh one and
// never takes handed-out objects back, so holders keep them safely.
#include <memory>
#include <vector>

#include <box2d/box2d.h>

#include "battle/protocol/NetPacket.h"
#include "battle/sim/PhysicsTorpedoObj.h"
#include "battle/sim/XBox2D.h"
#include "battle/view/Ballistic.h"
#include "core/Singleton.h"
#include "proto/all_msg.pb.h"

// T must be default-constructible, since a batch is made without arguments. GetPacket hands an
// object out once at most, so a caller gets it as constructed, with no values left from an earlier
// use.
template <class T>
class OrgPacket {
public:
    // A size below 1 becomes 1, because GetPacket reads element 0 right after a refill and a batch
    // must not be empty.
    explicit OrgPacket(int size = 1) : size(size < 1 ? 1 : size) { Reset(); }

    // Clearing drops only the pool's own references: an object still held elsewhere survives, the
    // others are destroyed here. The index is left as it is, which is why GetPacket sets it to 0
    // itself when it refills.
    void Reset() {
        packets.clear();
        packets.reserve(static_cast<std::size_t>(size));
        for (int i = 0; i < size; ++i) packets.push_back(std::make_shared<T>());
    }

    // With a size of 10, calls 1 to 10 return elements 0 to 9; call 11 moves the index to 10, the
    // batch's length, so it refills and returns element 0 of the new batch.
    std::shared_ptr<T> GetPacket() {
        ++index;
        if (index >= static_cast<int>(packets.size())) {
            index = 0;
            Reset();
        }
        // The pool keeps its own reference as well, so an object lives at least until its batch is
        // replaced, even if the caller lets go at once.
        return packets[static_cast<std::size_t>(index)];
    }

    std::vector<std::shared_ptr<T>> packets;
    // The element handed out last; it starts at -1 so that the first call's increment lands on 0.
    int index = -1;
    int size;
};

class NetPacketFactory : public Singleton<NetPacketFactory> {
public:
    NetPacketFactory() = default;

    // Every pool in batches of 10, one object already taken from each
    // message pool.
    void Init();

    std::shared_ptr<all_msg::PB_WS_SC_PlayerInfo> GetPlayerInfo() { return playerInfo.GetPacket(); }
    std::shared_ptr<all_msg::PB_WS_MoveCmdExs> GetMoveCmdExs() { return moveCmdExs.GetPacket(); }
    std::shared_ptr<all_msg::PB_WS_Actions> GetActions() { return actions.GetPacket(); }
    std::shared_ptr<all_msg::PB_WS_Action> GetAction() { return action.GetPacket(); }
    std::shared_ptr<all_msg::PB_WS_UserCmd> GetUserCmd() { return userCmd.GetPacket(); }
    std::shared_ptr<all_msg::PB_WS_FireCmd> GetFireCmd() { return fireCmd.GetPacket(); }
    std::shared_ptr<all_msg::PB_WS_SC_Explosion> GetExplosion() { return explosion.GetPacket(); }
    std::shared_ptr<all_msg::PB_WS_MoveState> GetMoveState() { return moveSt.GetPacket(); }
    std::shared_ptr<NetPacket> GetNetPacket() { return netPacket.GetPacket(); }
    std::shared_ptr<all_msg::PB_WS_MoveStates> GetMoveStates() { return moveSts.GetPacket(); }
    std::shared_ptr<all_msg::PB_WS_SC_Torpedos> GetTorpedo() { return torpedo.GetPacket(); }
    std::shared_ptr<all_msg::PB_WS_SC_TorpedoState> GetTorpedoState() { return torpedoSt.GetPacket(); }
    std::shared_ptr<all_msg::PB_WS_SC_BulletInfo> GetBulletInfo() { return bulletInfo.GetPacket(); }
    std::shared_ptr<all_msg::PB_WS_CS_GameplayPing> GetLayPing() { return layping.GetPacket(); }
    std::shared_ptr<all_msg::PB_WS_SC_Foothold> GetFoothold() { return foothold.GetPacket(); }
    std::shared_ptr<all_msg::PB_WS_SC_GameplayPong> GetPong() { return pong.GetPacket(); }
    std::shared_ptr<all_msg::PB_WS_SC_SubGuns> GetSubGun() { return subGun.GetPacket(); }
    std::shared_ptr<all_msg::PB_WS_CS_GameplayPing> GetPing() { return ping.GetPacket(); }
    std::shared_ptr<all_msg::PB_WS_MoveCmdEx> GetMoveCmdEx() { return mcmd.GetPacket(); }
    // The battle view's shells: a fresh one per shot, in batches.
    std::shared_ptr<Ballistic> GetBullet() { return bullet.GetPacket(); }
    std::shared_ptr<all_msg::PB_WS_SC_PlayerEffect> GetPlayerEffect() { return playEff.GetPacket(); }
    std::shared_ptr<PhysicsTorpedoObj> GetPhysicsTorpedoObj() { return phyTorpedo.GetPacket(); }
    // A refill constructs the whole batch in one go: after Init, calls 11, 21 and so on each build
    // ten XBox2D objects.
    std::shared_ptr<XBox2D> GetBox2d() { return box2d.GetPacket(); }
    std::shared_ptr<b2BodyDef> GetBodyDef() { return bodyDef.GetPacket(); }
    std::shared_ptr<b2PolygonShape> GetPolygon() { return polygon.GetPacket(); }

    OrgPacket<all_msg::PB_WS_SC_PlayerInfo> playerInfo;
    OrgPacket<all_msg::PB_WS_MoveCmdExs> moveCmdExs;
    OrgPacket<all_msg::PB_WS_Actions> actions;
    OrgPacket<all_msg::PB_WS_Action> action;
    OrgPacket<all_msg::PB_WS_UserCmd> userCmd;
    OrgPacket<all_msg::PB_WS_FireCmd> fireCmd;
    OrgPacket<all_msg::PB_WS_SC_Explosion> explosion;
    OrgPacket<all_msg::PB_WS_MoveStates> moveSts;
    OrgPacket<NetPacket> netPacket;
    OrgPacket<all_msg::PB_WS_MoveState> moveSt;
    OrgPacket<all_msg::PB_WS_SC_Torpedos> torpedo;
    OrgPacket<all_msg::PB_WS_SC_TorpedoState> torpedoSt;
    OrgPacket<all_msg::PB_WS_SC_BulletInfo> bulletInfo;
    // Same message type as ping but a separate pool, so taking from one does not advance the
    // other.
    OrgPacket<all_msg::PB_WS_CS_GameplayPing> layping;
    OrgPacket<all_msg::PB_WS_SC_Foothold> foothold;
    OrgPacket<all_msg::PB_WS_SC_GameplayPong> pong;
    OrgPacket<all_msg::PB_WS_SC_SubGuns> subGun;
    OrgPacket<all_msg::PB_WS_CS_GameplayPing> ping;
    OrgPacket<all_msg::PB_WS_MoveCmdEx> mcmd;
    OrgPacket<Ballistic> bullet;
    OrgPacket<all_msg::PB_WS_SC_PlayerEffect> playEff;
    OrgPacket<PhysicsTorpedoObj> phyTorpedo;
    OrgPacket<XBox2D> box2d;
    OrgPacket<b2BodyDef> bodyDef;
    OrgPacket<b2PolygonShape> polygon;
};
