#include "battle/sim/RemoteWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/protocol/SyncManager.h"
#include "battle/sim/RemoteWorldUtil.h"
#include "battle/sim/SelfWorld.h"
#include "core/GameConfig.h"
#include "core/Outlog.h"

namespace {

BasePhysicsObject* AsBody(const std::shared_ptr<BaseObject>& o) { return o ? o->AsBody() : nullptr; }

// The frame a relayed batch carries: that of its first command. Empty when
// the batch holds no command at all.
std::optional<int64_t> BatchFrame(const all_msg::PB_WS_Actions& batch) {
    for (const auto& action : batch.actions()) {
        if (action.usercmds_size() > 0) return static_cast<int64_t>(action.usercmds(0).frame());
    }
    return std::nullopt;
}

}  // namespace

RemoteWorld::RemoteWorld(const PlayerInfos& infos, int tFrame, std::function<void()> gameOver)
    : rc(this) {
    totalFrame = tFrame;
    SetGameIsOver = std::move(gameOver);
    // The own team decides every ship's side, whatever the order of the records.
    for (const auto& info : infos) {
        if (info && info->prepare_info().is_you()) ownTeam = info->prepare_info().team();
    }
    for (const auto& info : infos) AddPlayer(info);
    sWorld = std::make_unique<SelfWorld>(this, tFrame);
    localDT = 0.0f;
    remoteDT = 0.0f;
    frame = -1;
}

RemoteWorld::~RemoteWorld() = default;

void RemoteWorld::AddPlayer(const MsgPtr<all_msg::PB_WS_SC_PlayerInfo>& info) {
    if (!info || !info->has_static_info()) {
        WorldEventReport::AddEvent("AddPlayer", "player record without its static part, id = " +
                                                    std::to_string(info ? info->player_id() : 0));
        return;
    }
    // The match sends every player's login record after the records the world
    // was made from; a second ship of one id would leave the first one (the
    // one lookups find) outside selfShip and the teams.
    if (GetShipById(static_cast<int>(info->player_id()))) return;
    auto ship = std::make_shared<PhysicsShipObj>(*info);
    ships.push_back(ship);
    if (info->prepare_info().is_you()) {
        selfShip = ship;
        ownTeam = info->prepare_info().team();
    }
    // The own ship is of the own team whatever its record says; without a side
    // of its own, team 1 is read as the own one (GetOwnSide).
    auto& team = ship == selfShip || ship->team == SideOf(ownTeam) ? selfTeam : emyTeam;
    // A player who left keeps his place in his team until he joins again; the
    // new ship takes it, or his kills would count twice in the team's total.
    const uint32_t id = ship->GetId();
    auto gone = std::find_if(team.begin(), team.end(), [id](const ShipPtr& s) { return s && s->GetId() == id; });
    if (gone != team.end()) *gone = ship;
    else team.push_back(ship);
}

void RemoteWorld::Init(int sFrame, int rFrame) {
    sWorld->SetFrame(sFrame);
    frame = rFrame;
}

void RemoteWorld::SetCreateCmd(CreateUserCmd cmd) { sWorld->SetCreateCmd(std::move(cmd)); }

void RemoteWorld::SetEscortRoute(std::vector<b2Vec2> route) {
    escortRoute = std::make_shared<const std::vector<b2Vec2>>(std::move(route));
}

int RemoteWorld::GetLocalFrame() const { return sWorld->GetFrame(); }

void RemoteWorld::SetTotalFrame(int f) {
    totalFrame = f;
    sWorld->SetTotalFrame(f);
}

ShipPtr RemoteWorld::GetShipById(int id) const {
    const ShipPtr* found = FindShip(id);
    return found ? *found : nullptr;
}

const ShipPtr* RemoteWorld::FindShip(int id) const {
    const auto want = static_cast<uint32_t>(id);
    auto valid = [this](const ShipSlot& slot) {
        return ships.size() == indexedShips && slot.index < ships.size() &&
               ships[slot.index].get() == slot.ship.get();
    };
    if (want < wordSlots.size())
        if (const ShipSlot* slot = wordSlots[want]; slot && valid(*slot)) return &slot->ship;
    auto it = shipSlots.find(want);
    if (it != shipSlots.end() && valid(it->second)) return &it->second.ship;
    if (it != shipSlots.end() || ships.size() != indexedShips) {
        IndexShips();
        it = shipSlots.find(want);
        return it != shipSlots.end() ? &it->second.ship : nullptr;
    }
    // Not in a current index: an id the world does not have (looked up as
    // often as a peer names it), unless the list was changed in place.
    for (const auto& s : ships) {
        if (s && s->GetId() == want) {
            IndexShips();
            it = shipSlots.find(want);
            return it != shipSlots.end() ? &it->second.ship : nullptr;
        }
    }
    return nullptr;
}

void RemoteWorld::ForgetShipSlots() const {
    shipSlots.clear();
    wordSlots.fill(nullptr);
}

void RemoteWorld::IndexShips() const {
    ForgetShipSlots();
    indexedShips = ships.size();
    for (size_t i = 0; i < ships.size(); ++i) {
        const auto& s = ships[i];
        if (!s) continue;
        auto ship = std::dynamic_pointer_cast<PhysicsShipObj>(s);
        // The first ship of an id is the one a lookup finds.
        if (ship) shipSlots.try_emplace(s->GetId(), ShipSlot{i, std::move(ship)});
    }
    // Map nodes stay where they are until the next clear.
    for (const auto& [id, slot] : shipSlots)
        if (id < wordSlots.size()) wordSlots[id] = &slot;
}

TorpedoPtr RemoteWorld::GetTorpedoById(uint32_t id) const {
    for (const auto& t : torpedosObj)
        if (t->GetId() == id) return t;
    return nullptr;
}

PlanePtr RemoteWorld::GetPlaneById(uint32_t id) const {
    for (const auto& p : planeObjs)
        if (p->GetId() == id) return p;
    return nullptr;
}

void RemoteWorld::RemovePlayer(int id) {
    const auto want = static_cast<uint32_t>(id);
    auto it = std::find_if(ships.begin(), ships.end(),
                           [&](const auto& s) { return s && s->GetId() == want; });
    if (it == ships.end()) {
        Outlog::Debug("remove world removeplayer  not find id = " + std::to_string(id));
        return;
    }
    if (auto* body = AsBody(*it)) {
        body->SetSleep(true);
        // Left out of every step from now on, its hull must leave the water too,
        // or the others would run into a ship nobody sees.
        if (auto* b2d = body->GetBox2d()) b2d->SetActive(false);
    }
    ships.erase(it);
    ForgetShipSlots();  // holds no removed ship
}

void RemoteWorld::RemoveShipById(uint32_t id) {
    auto it = std::find_if(ships.begin(), ships.end(),
                           [&](const auto& s) { return s && s->GetId() == id; });
    if (it != ships.end()) ships.erase(it);
    ForgetShipSlots();
}

void RemoteWorld::AddAudioCallBack(std::function<void(bool)> cb) {
    if (selfShip) selfShip->AddAudioCallBack(std::move(cb));
}

bool RemoteWorld::CheckShowUI(const std::vector<std::string>& tags) {
    for (const auto& t : tags) {
        if (t == XBox2D::LOW_WALL_DEF || t == XBox2D::NORMAL_WALL_DEF || t == XBox2D::AIR_WALL_DEF)
            return false;
    }
    return true;
}

void RemoteWorld::SetSleep(bool active, bool isSelf) {
    if (isSelf) {
        if (selfShip) selfShip->SetSleep(active);
        return;
    }
    for (const auto& s : ships) {
        if (s == selfShip) continue;
        if (auto* body = AsBody(s)) body->SetSleep(active);
    }
    for (const auto& t : torpedosObj) t->SetSleep(active);
}

bool RemoteWorld::NeedMove(const PhysicsShipObj* ship) const {
    return ship != nullptr && ship->GetState() != ObjectState::DEAD && ship != selfShip.get();
}

// --- frame queue -------------------------------------------------------------

void RemoteWorld::AddPlayerAction(const MsgPtr<all_msg::PB_WS_Actions>& actions) {
    if (!actions) return;
    std::optional<int64_t> number = BatchFrame(*actions);
    // Batches arrive numbered one after another: an empty one is the next.
    if (!number && newestActionFrame) number = *newestActionFrame + 1;
    QueueBatch(actions, number);
    // A batch without commands carries no frame; the last known one stays.
    if (auto f = BatchFrame(*actions)) remoteBuffFrame = static_cast<int>(*f);
}

void RemoteWorld::AddPlayerAction(const MsgPtr<all_msg::PB_WS_Actions>& actions, int64_t batchFrame) {
    if (!actions) return;
    QueueBatch(actions, batchFrame);
    remoteBuffFrame = static_cast<int>(std::clamp<int64_t>(batchFrame, std::numeric_limits<int>::min(),
                                                           std::numeric_limits<int>::max()));
}

void RemoteWorld::QueueBatch(const MsgPtr<all_msg::PB_WS_Actions>& actions, std::optional<int64_t> number) {
    lastAction = actions;
    playerActions.push_back(actions);
    actionFrames.push_back(number);
    if (number) newestActionFrame = number;
}

bool RemoteWorld::HeadBatchReady() const {
    if (playerActions.empty()) return false;
    std::optional<int64_t> f;
    if (actionFrames.size() == playerActions.size()) f = actionFrames.front();
    else if (playerActions.front()) f = BatchFrame(*playerActions.front());
    return !f || *f <= frame;
}

void RemoteWorld::SyncBatchFrames() {
    if (actionFrames.size() == playerActions.size()) return;
    // Batches queued past AddPlayerAction: only their own commands tell.
    actionFrames.clear();
    for (const auto& b : playerActions) actionFrames.push_back(b ? BatchFrame(*b) : std::nullopt);
}

void RemoteWorld::PopBatch() {
    if (playerActions.empty()) return;
    playerActions.pop_front();
    if (!actionFrames.empty()) actionFrames.pop_front();
}

bool RemoteWorld::AllowUpdate() {
    SyncBatchFrames();
    while (!playerActions.empty()) {
        const std::optional<int64_t> f = actionFrames.front();
        // A batch with no number at all (empty, before any numbered one)
        // counts as the current frame.
        if (!f) return true;
        if (*f == frame) return true;
        if (*f > frame) return false;
        // A batch for a frame already passed can never apply; waiting on it
        // would stop the shared world for good.
        WorldEventReport::AddEvent("AllowUpdate", "stale batch dropped, frame = " +
                                                      std::to_string(*f) + " current = " +
                                                      std::to_string(frame));
        PopBatch();
    }
    return false;
}

// --- stepping ----------------------------------------------------------------

namespace {

// A planned duration the loops can spend; a plan of zero would never end.
bool UsableStep(float tf) { return std::isfinite(tf) && tf > 0.0f; }

}  // namespace

void RemoteWorld::Update(float frameDt) {
    // A broken clock must not stall the frame: at most a minute of steps per call.
    constexpr float kMaxFrameSeconds = 60.0f;
    if (!std::isfinite(frameDt) || frameDt < 0.0f) frameDt = 0.0f;
    frameDt = std::min(frameDt, kMaxFrameSeconds);
    auto& sync = SyncManager::Instance();

    localDT += frameDt;
    if (!localQueue) localQueue = sync.NextLocalDt();
    while (localDT > 0.0f && localQueue && localDT >= *localQueue) {
        const float tf = *localQueue;
        localQueue.reset();
        if (!UsableStep(tf)) break;  // never loop on a step that spends no time
        localDT -= tf;
        UpdateSelf(tf);
        if (!localQueue) localQueue = sync.NextLocalDt();
    }

    remoteDT += frameDt;
    if (!remoteQueue) remoteQueue = sync.NextRemoteDt();
    while (remoteDT > 0.0f && remoteQueue && remoteDT >= *remoteQueue) {
        const float dt = *remoteQueue;
        remoteQueue.reset();
        if (!UsableStep(dt)) break;
        remoteDT -= dt;
        UpdateRemote(dt);
        if (!remoteQueue) remoteQueue = sync.NextRemoteDt();
    }

    if (frame >= totalFrame && sWorld->GameIsOver() && SetGameIsOver) SetGameIsOver();
    RayCastShip();
}

void RemoteWorld::RayCastShip() {
    if (GameConfig::SHARE_MAP) rc.Update(selfTeam, emyTeam);
}

void RemoteWorld::UpdateSelf(float tf) {
    SetSleep(true, false);
    sWorld->Update(addBullet.get(), updateCd.get());
    XBox2D::Step();
    if (selfShip) selfShip->CreatePosInQueue(tf, true);
    SetSleep(false, false);
}

void RemoteWorld::UpdateRemote(float dt) {
    SetSleep(true, true);
    UpdateRemoteWorld(dt);
    SetSleep(false, true);
}

void RemoteWorld::UpdateRemoteWorld(float dt) {
    if (!AllowUpdate()) {
        ++remoteStop;
        ++skippedRemoteSteps;
        return;
    }
    HandlePlayerStates(dt, false);
    HandleExplosion();
    HandlePlayerEffect();
    HandleDepthBomb();
    HandleOutOfBounds();
    HandlePlanes();
    HandlePlaneState();
    HandleTorpedos();
    HandleTorpedoState();
    HandleExpEvent();
    HandleBattleEvent();
    HandleProps();
    HandleFoothold();
    HandleAssaultPoint();
    HandlePayload();
    HandlePlayerAction();
    XBox2D::Step();
    for (const auto& s : ships) {
        if (s == selfShip) continue;
        if (auto* body = AsBody(s)) body->CreatePosInQueue(dt, false);
    }
    for (const auto& t : torpedosObj) t->CreatePosInQueue(dt, false);
    for (const auto& p : payloadObj) p->CreatePosInQueue(dt);
}

void RemoteWorld::HandlePlayerAction() {
    if (playerActions.empty()) return;
    MsgPtr<all_msg::PB_WS_Actions> batch = playerActions.front();
    PopBatch();
    if (batch) {
        for (int a = 0; a < batch->actions_size(); ++a) {
            all_msg::PB_WS_Action* action = batch->mutable_actions(a);
            if (action->usercmds_size() == 0) {
                WorldEventReport::AddEvent("HandlePlayerAction", "relayed action without a command");
                continue;
            }
            all_msg::PB_WS_UserCmd* cmd = action->mutable_usercmds(0);
            // Looked up without a copy of the handle: nothing here adds or drops a ship.
            const ShipPtr* found = FindShip(static_cast<int>(cmd->pid()));
            PhysicsShipObj* ship = found ? found->get() : nullptr;
            if (!NeedMove(ship)) continue;
            if (action->movestates_size() > 0) {
                const auto& ms = action->movestates(0);
                if (GameConfig::TEST_REPOSITION) {
                    const b2Vec2 p = ship->GetPos();
                    Outlog::Warn("frame = " + std::to_string(frame) + "shipdi = " +
                                 std::to_string(ship->GetId()) + " pos = (" + std::to_string(p.x) +
                                 ", " + std::to_string(p.y) + ")" + " resetPos = (" +
                                 std::to_string(ms.x()) + ", " + std::to_string(ms.y()) + ")");
                }
                ship->SetMoveState(ms);
            }
            // Relayed players show only their HE and secondary-gun shells.
            ShipPtr shooter;  // a shooting ship is held from its shells to its move
            if (cmd->fire_cmds_size() > 0) {
                shooter = *found;
                for (int i = 0; i < cmd->fire_cmds_size(); ++i) {
                    const auto& fc = cmd->fire_cmds(i);
                    if (fc.type() == all_msg::GUN_HE_CANNON || fc.type() == all_msg::GUN_SUB_GUN) {
                        addBullet(fc, shooter, static_cast<float>(i) * 0.1f);
                    }
                }
            }
            ship->Move(cmd, XBox2D::DT, false);
        }
    }
    AddFrame();
}
