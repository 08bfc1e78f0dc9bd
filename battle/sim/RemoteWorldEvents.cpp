// Server outcomes applied per remote frame: each pending list keeps its
// messages until the remote step whose frame equals their stamp (equality
// only, so a message for a frame already passed is never applied and is
// dropped at the next step, counted in GetDroppedStaleEvents), and the
// kinds run in a fixed order before that frame's relayed commands.
#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/sim/RemoteWorld.h"
#include "battle/sim/RemoteWorldUtil.h"
#include "battle/sim/SelfWorld.h"
#include "core/Outlog.h"

namespace {

// Damage, experience, respawn seconds, rewards and kill counts arrive unsigned, while the ships
// and delegates take int; they all pass through here.
int SatInt(uint32_t v) { return worldutil::ToInt(v); }

// float to int, truncated; values outside int (or NaN) are not a rate.
int TruncInt(float f) {
    // Tested first, so an infinity gives 0 like NaN and is not clamped; the two limits below only
    // see finite values.
    if (!std::isfinite(f)) return 0;
    // Casting a float outside the range of int is undefined behaviour. 2147483520 is the largest
    // float below 2^31, since floats of that size lie 128 apart, so from there on the result is
    // simply the int maximum.
    if (f >= 2147483520.0f) return std::numeric_limits<int>::max();
    if (f <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(f);
}

bool Finite(float a) { return std::isfinite(a); }

}  // namespace

// The body stands in this source file and not in the header, so ApplyDue can only be instantiated
// by handlers written here. T needs nothing but a frame() accessor.
template <class T, class Fn>
void RemoteWorld::ApplyDue(std::vector<MsgPtr<T>>& list, Fn&& apply) {
    // One pass in place: later frames keep their order, the current frame's
    // entries are taken out before any runs (applying one may queue more),
    // and an entry for a frame already passed can never apply, so it goes.
    std::vector<MsgPtr<T>> due;
    // Write position for the survivors, never ahead of i. With frame 20 and stamps 20, 22, 19, 21,
    // the first goes to due, 19 is counted as stale, and the list ends as 22, 21 with kept at 2.
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        MsgPtr<T>& m = list[i];
        // The Add methods refuse null, but the lists are public members; a null entry just
        // disappears and does not count as stale.
        if (!m) continue;
        // Compared in 64 bits, so a large unsigned 32-bit stamp stays a far later frame and does
        // not turn negative.
        const int64_t at = static_cast<int64_t>(m->frame());
        if (at == frame) {
            due.push_back(std::move(m));
        } else if (at > frame) {
            // While nothing has been taken out yet, kept equals i and the entry is already in
            // place; the test avoids moving a handle onto itself.
            if (kept != i) list[kept] = std::move(m);
            ++kept;
        } else {
            ++droppedStaleEvents;
        }
    }
    // Cuts off the moved-from handles at the tail. This must come before the loop below, because a
    // handler may append to this same list and its new entry would otherwise be erased or mixed
    // with the leftovers.
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
    for (const auto& m : due) apply(m);
}

// --- queueing ----------------------------------------------------------------

void RemoteWorld::AddPlayerStates(const MsgPtr<all_msg::PB_WS_SC_PlayerInfo>& msg) {
    if (!msg) return;
    if (msg->has_dynamic_info()) {
        // Effects of a status record take hold at once, whatever its frame.
        auto* dyn = msg->mutable_dynamic_info();
        // Only the effects are taken early. The status itself still goes through the queue and
        // waits for HandlePlayerStates.
        for (int i = 0; i < dyn->effect_players_size(); ++i) {
            // The second argument points inside msg and is only good as long as the message lives,
            // so msg is handed over together with it.
            EffectObject::Record eff(msg, dyn->mutable_effect_players(i));
            ShipPtr ship = GetShipById(static_cast<int>(eff->player_id()));
            if (!ship) {
                WorldEventReport::AddEvent("AddPlayerStates", "effect for a ship not in the world, id = " +
                                                                  std::to_string(eff->player_id()));
                continue;
            }
            // The effect starts from the world's current remote frame and not from the stamp of
            // the message.
            ship->AddEffect(eff, frame);
        }
    }
    playerStates.push_back(msg);
}

// This and the Add methods below only queue. Null is refused here so that the handlers can
// dereference freely, and no stamp is checked: an event that arrives too late is found and counted
// by ApplyDue.
void RemoteWorld::AddExplosion(const MsgPtr<all_msg::PB_WS_SC_Explosion>& msg) {
    if (msg) explosions.push_back(msg);
}
void RemoteWorld::AddPlayerEffect(const MsgPtr<all_msg::PB_WS_SC_PlayerEffect>& msg) {
    if (msg) playerEffects.push_back(msg);
}
void RemoteWorld::AddDepthBomb(const MsgPtr<all_msg::PB_WS_SC_DepthBomb>& msg) {
    if (msg) depthBombs.push_back(msg);
}
void RemoteWorld::AddOutOfBound(const MsgPtr<all_msg::PB_WS_SC_OutOfBounds>& msg) {
    if (msg) outOfBounds.push_back(msg);
}
void RemoteWorld::AddPlane(const MsgPtr<all_msg::PB_WS_SC_Planes>& msg) {
    if (msg) planes.push_back(msg);
}
void RemoteWorld::AddPlaneState(const MsgPtr<all_msg::PB_WS_SC_PlaneState>& msg) {
    if (msg) planeState.push_back(msg);
}
void RemoteWorld::AddTorpedoCmd(const MsgPtr<all_msg::PB_WS_SC_Torpedos>& msg) {
    if (msg) torpedosCmd.push_back(msg);
}
void RemoteWorld::AddTorpedoState(const MsgPtr<all_msg::PB_WS_SC_TorpedoState>& msg) {
    if (msg) torpedoStates.push_back(msg);
}
void RemoteWorld::AddExpEvent(const MsgPtr<all_msg::PB_WS_SC_ExpEvents>& msg) {
    if (msg) expEvents.push_back(msg);
}
void RemoteWorld::AddBattleEvent(const MsgPtr<all_msg::PB_WS_SC_BattleEvent>& msg) {
    if (msg) battleEvents.push_back(msg);
}
void RemoteWorld::AddPropInfo(const MsgPtr<all_msg::PB_WS_SC_PropInfo>& msg) {
    if (msg) props.push_back(msg);
}
void RemoteWorld::AddFoothold(const MsgPtr<all_msg::PB_WS_SC_Foothold>& msg) {
    if (msg) foothold.push_back(msg);
}
void RemoteWorld::AddAssaultPoint(const MsgPtr<all_msg::PB_WS_SC_AssaultPoint>& msg) {
    if (msg) assaultPoints.push_back(msg);
}
void RemoteWorld::AddPayload(const MsgPtr<all_msg::PB_WS_SC_Payload>& msg) {
    if (msg) payloads.push_back(msg);
}
void RemoteWorld::AddSubGuns(const MsgPtr<all_msg::PB_WS_SC_SubGuns>& msg) {
    if (msg) subGuns.push_back(msg);
}

// --- 1. player statuses ------------------------------------------------------

void RemoteWorld::AutoReHp() {
    // At 0.1 s a frame this lets one heal through every 5 seconds; frame 0 passes the test as
    // well.
    if (frame % 50 != 0) return;
    for (const auto& s : ships) {
        auto* ship = s ? s->AsShip() : nullptr;
        if (!ship || ship->GetState() == ObjectState::DEAD) continue;
        // Cleared before the heal to tell it apart from the kill reward, for which
        // HandleBattleEvent sets the same flag to true before it calls AddDropHp.
        ship->needShowRehp = false;
        const int repair = ship->GetRepair();
        // A ship without a property counts as 0 hit points and so heals 0. Otherwise the heal is 5
        // * hp / repair in whole numbers: 40000 hit points with a repair value of 100 give 2000.
        // The product is taken in 64 bits because 5 * hp can exceed int.
        const int hp = ship->GetProperty() ? ship->GetProperty()->GetHp() : 0;
        // A repair value of 0 heals nothing.
        const int64_t heal = repair == 0 ? 0 : (int64_t{5} * hp) / repair;
        // Healing is a negative drop, so 2000 becomes AddDropHp(-2000). The lower bound is minus
        // the int maximum, not the int minimum, because negating the minimum would overflow.
        ship->AddDropHp(-worldutil::ClampI(heal, -std::numeric_limits<int>::max(),
                                           std::numeric_limits<int>::max()));
    }
}

// Runs at the end of HandlePlayerStates, so ships added or activated in this step already take
// part. Dead ships are included, unlike in AutoReHp.
void RemoteWorld::ProcBuff(float dt) {
    for (const auto& s : ships) {
        auto* ship = s ? s->AsShip() : nullptr;
        if (!ship) continue;
        ship->RunEff(dt, frame);
        ship->ShowOxygen();
    }
}

// Statuses do not go through ApplyDue. An entry leaves the list only when its case sets done; all
// others are put back, even those whose frame has passed, and none are counted as stale.
void RemoteWorld::HandlePlayerStates(float dt, bool spc) {
    AutoReHp();
    // The list is taken out whole because AddPlayer and the delegates run inside the loop and may
    // queue further statuses, which would invalidate an iteration over the member.
    std::vector<MsgPtr<all_msg::PB_WS_SC_PlayerInfo>> pending = std::move(playerStates);
    playerStates.clear();
    std::vector<MsgPtr<all_msg::PB_WS_SC_PlayerInfo>> kept;
    for (const auto& st : pending) {
        if (!st) continue;
        const bool onFrame = static_cast<int64_t>(st->frame()) == frame;
        const int pid = static_cast<int>(st->player_id());
        bool done = false;
        switch (st->status()) {
            case all_msg::LOGIN_PLAYER_STATUS:
                // A login that is still waiting is reported on each call. One stamped 30 is
                // reported at frames 28 and 29 and adds its ship at 30; with spc it is added on
                // the first call.
                if (!spc && !onFrame) {
                    WorldEventReport::AddEvent(
                        "ProcAddPlayer", "ProcAddPlayer  not add  frame is diffrent  needFrame = " +
                                             std::to_string(st->frame()) + " currentFrame = " +
                                             std::to_string(frame) + " addPlayer id = " +
                                             std::to_string(st->player_id()));
                    break;
                }
                AddPlayer(st);
                done = true;
                break;
            // Statuses run in arrival order, so a login earlier in the same list has already added
            // the ship that this case looks up.
            case all_msg::ACTIVE_PLAYER_STATUS: {
                if (!spc && !onFrame) break;
                ShipPtr ship = GetShipById(pid);
                // Leaves before done is set, so the status stays queued and can still find its
                // ship on a later call with spc.
                if (!ship) {
                    WorldEventReport::AddEvent("ProcActivePlayer", "active player but player is null");
                    break;
                }
                // Set before the dynamic part is checked: a record without it can never be used,
                // so it is dropped after the report and not retried.
                done = true;
                if (!st->has_dynamic_info()) {
                    WorldEventReport::AddEvent("ProcActivePlayer", "active status without its dynamic part");
                    break;
                }
                const auto& dyn = st->dynamic_info();
                // The ship is activated before the delegates run, so they are handed a ship that
                // already carries the new record.
                ship->Active(dyn);
                activePlayer(ship, -ship->GetViewAngle(), dyn.reloads());
                // Only the other side waits to be seen (RayCastHandle) before the map marks it.
                if (ship != selfShip && ship->team != GetOwnSide()) ship->needShowUI = false;
                // The icon follows managed() both ways, so activating a ship that its player
                // steers again also clears it.
                showDisconnectIcon(static_cast<int>(ship->GetId()), dyn.managed());
                break;
            }
            case all_msg::OFFLINE_PLAYER_STATUS:
                if (!spc && !onFrame) break;
                // The view is told first, while the ship can still be looked up by its id;
                // RemovePlayer then takes it out of the world.
                removePlayer(pid);
                RemovePlayer(pid);
                done = true;
                break;
            // This status and the reconnect below touch only the icon and take effect on the first
            // call, whatever their stamp. As one undoes the other, their arrival order decides
            // what is shown.
            case all_msg::ROBOT_MANAGED_PLAYER_STATUS:
                showDisconnectIcon(pid, true);
                done = true;
                break;
            case all_msg::RECONNECT_PLAYER_STATUS:
                showDisconnectIcon(pid, false);
                done = true;
                break;
            case all_msg::CORRECT_PLAYER_STATUS:
                // The one applied status that spc does not release early: it overwrites the own
                // ship's movement state, which belongs to exactly one frame.
                if (!onFrame) break;
                Outlog::Debug(
                    "<color=red>this is a test message correct player starut need open "
                    "gameconfig.delaymode...............</color>");
                done = true;
                if (!selfShip || !st->has_dynamic_info()) {
                    WorldEventReport::AddEvent("ProcCorrectPlayer",
                                               "correct status without own ship or dynamic part");
                    break;
                }
                selfShip->SetMoveState(st->dynamic_info().ms());
                selfShip->section = static_cast<int>(st->dynamic_info().section());
                break;
            default:
                break;  // kept, never applied
        }
        if (!done) kept.push_back(st);
    }
    // Anything queued while the statuses ran waits behind the kept ones.
    for (auto& st : playerStates) kept.push_back(std::move(st));
    // The kept entries come first and the newly queued ones after them, so the list stays in
    // arrival order for the next call.
    playerStates = std::move(kept);
    // With spc the effects get no time, so buffs do not run down outside the running state.
    if (!spc) ProcBuff(dt);
}

// --- 2. explosions -----------------------------------------------------------

void RemoteWorld::HandleExplosion() {
    ApplyDue(explosions, [this](const auto& e) { ProcExplosion(e); });
}

// Also called by HandleTorpedoState for a torpedo that hit ships. The view gets the explosion
// once, even with an empty hit list, and each hit is then applied on its own, so one unknown or
// dead ship does not stop the others.
void RemoteWorld::ProcExplosion(const MsgPtr<all_msg::PB_WS_SC_Explosion>& exp) {
    addExplosion(exp);
    for (const auto& hit : exp->hitted_players()) {
        ProcKillHp(hit.hitted_player_id(), SatInt(hit.hitted_point()), exp->fire_player_id(),
                   Vec2f(exp->x(), exp->y()), exp->type());
    }
}

void RemoteWorld::ProcKillHp(uint32_t hitId, int damage, uint32_t fireId, Vec2f /*pos*/,
                             all_msg::GUN_TYPE type) {
    ShipPtr ship = GetShipById(static_cast<int>(hitId));
    if (!ship) {
        WorldEventReport::AddEvent("ProcKillHp",
                                   "hit ship but ship is not find, shipid = " + std::to_string(hitId));
        return;
    }
    // Explosions run before the battle events of the same frame, so the damage of a deadly shot
    // lands here before HandleBattleEvent marks the ship DEAD. In the other order it would be
    // turned away at this test.
    if (ship->GetState() == ObjectState::DEAD) {
        WorldEventReport::AddEvent("ProcKillHp",
                                   "hit ship but ship is deaded , shipid = " + std::to_string(hitId));
        return;
    }
    ship->AddDropHp(damage);
    // From here on it is only about showing the player where the shot came from; the damage is
    // already applied to whichever ship was hit.
    if (ship != selfShip) return;
    ShipPtr fire = GetShipById(static_cast<int>(fireId));
    // If the attacker has left the world, the damage stands and only the direction is not shown.
    if (!fire) return;
    const b2Vec2 a = fire->GetPos();
    const b2Vec2 b = ship->GetPos();
    // Points from the attacker to the own ship, the way the shot travelled. An attacker at (30, 0)
    // and the own ship at (0, 40) give (-30, 40), length 50, and the unit vector (-0.6, 0.8),
    // which is then measured against (0, 1).
    Vec2f d(b.x - a.x, b.y - a.y);
    const float len = d.Length();
    // A shot from where the own ship stands has no direction.
    const float angle = len > 0.0f ? MathSP::VectorAngle(Vec2f(0, 1), d * (1.0f / len)) : 0.0f;
    selfByAttack(angle, type);
}

// --- 3. effects, 4. depth bombs, 5. out of bounds ----------------------------

void RemoteWorld::HandlePlayerEffect() {
    ApplyDue(playerEffects, [this](const MsgPtr<all_msg::PB_WS_SC_PlayerEffect>& e) {
        ShipPtr ship = GetShipById(static_cast<int>(e->player_id()));
        if (!ship) {
            WorldEventReport::AddEvent("HandlePlayerEffect", "effect for a ship not in the world, id = " +
                                                                 std::to_string(e->player_id()));
            return;
        }
        // The ship takes the effect before the view hears of it. Unlike the effects inside a
        // status record, this one has waited for its frame.
        ship->AddEffect(e, frame);
        addEffect(ship, e);
    });
}

void RemoteWorld::HandleDepthBomb() {
    // Only the view is told, and by id alone; no ship is changed here.
    ApplyDue(depthBombs, [this](const auto& d) {
        showDepthBomb(static_cast<int>(d->id()));
    });
}

void RemoteWorld::HandleOutOfBounds() {
    ApplyDue(outOfBounds, [this](const MsgPtr<all_msg::PB_WS_SC_OutOfBounds>& e) {
        switch (e->state()) {
            case all_msg::OUT_OF_BOUNDS_DEAD: {
                ShipPtr ship = GetShipById(static_cast<int>(e->player_id()));
                // A ship that is already dead gets no second drop.
                if (ship && ship->GetState() != ObjectState::DEAD) ship->AddDropHp(99999999);
                // Comes before the null check, so the warning is switched off even when the ship
                // has gone; the delegate then receives a null ship.
                showWarning(false, 0.0f, ship);
                if (!ship) {
                    WorldEventReport::AddEvent("HandleOutOfBounds", "out of bounds death of a ship not in the world, id = " +
                                                                        std::to_string(e->player_id()));
                    break;
                }
                // Shown at the ship; it carries no damage.
                auto exp = std::make_shared<all_msg::PB_WS_SC_Explosion>();
                const b2Vec2 p = ship->GetPos();
                exp->set_x(p.x);
                exp->set_y(p.y);
                // Goes straight to the view. The message is made here without a stamp, so it must
                // not be put in the explosions list, where ApplyDue would compare its frame.
                addExplosion(exp);
                break;
            }
            // The warning names its ship: the HUD shows only the own ship's.
            case all_msg::OUT_OF_BOUNDS:
                showWarning(true, static_cast<float>(e->secs()), GetShipById(static_cast<int>(e->player_id())));
                break;
            case all_msg::NOT_OUT_OF_BOUNDS:
                showWarning(false, 0.0f, GetShipById(static_cast<int>(e->player_id())));
                break;
            default:
                break;
        }
    });
}

// --- 6. planes, 7. plane states ----------------------------------------------

void RemoteWorld::HandlePlanes() {
    const bool over = frame >= totalFrame;
    // Planes already flying are moved on before new ones are added, so a plane launched in this
    // step gets its first Update in the next one.
    for (const auto& p : planeObjs) p->Update(over);
    ApplyDue(planes, [this](const MsgPtr<all_msg::PB_WS_SC_Planes>& msg) {
        for (const auto& rec : msg->planes()) {
            ShipPtr ship = GetShipById(static_cast<int>(rec.fire_player_id()));
            if (!ship) {
                WorldEventReport::AddEvent("HandlePlanes", "plane of a ship not in the world, id = " +
                                                               std::to_string(rec.fire_player_id()));
                // A plane is built around its ship and cannot do without it, whereas
                // HandleTorpedos still creates a torpedo whose ship is missing.
                continue;
            }
            auto plane = std::make_shared<PhysicsPlaneObj>(rec, ship);
            planeObjs.push_back(plane);
            addPlane(plane);
        }
    });
}

void RemoteWorld::RemovePlane(const PlanePtr& p) {
    // Marked before it leaves the list, so anyone still holding the plane can see that it is over.
    // Pass a handle of your own, as HandlePlaneState does: a reference to an element of planeObjs
    // would change while the list is being compacted.
    p->setIsOver(true);
    planeObjs.erase(std::remove(planeObjs.begin(), planeObjs.end(), p), planeObjs.end());
}

void RemoteWorld::HandlePlaneState() {
    ApplyDue(planeState, [this](const MsgPtr<all_msg::PB_WS_SC_PlaneState>& st) {
        PlanePtr plane = GetPlaneById(st->id());
        if (!plane) {
            Outlog::Debug("handleplaer state is null...");
            return;
        }
        // A dismissal does not reach changePlaneState; holders of the plane learn of it from the
        // flag that RemovePlane sets.
        if (st->state() == all_msg::PLANE_DISMISS) {
            RemovePlane(plane);
            return;
        }
        plane->ApplyState(st->state());
        changePlaneState(st, plane);
    });
}

// --- 8. torpedoes, 9. torpedo ends -------------------------------------------

void RemoteWorld::AddTorpedoObj(const all_msg::PB_WS_SC_Torpedo& t, float acc, int team) {
    auto torpedo = std::make_shared<PhysicsTorpedoObj>();
    torpedo->Init(t.id(), b2Vec2(t.x(), t.y()), b2Vec2(t.line_vel_x(), t.line_vel_y()), t.ang(), acc,
                  t.fire_player_id(), team);
    // Must be appended last, because HandleTorpedos reads the new torpedo back with
    // torpedosObj.back().
    torpedosObj.push_back(torpedo);
}

void RemoteWorld::HandleTorpedos() {
    // As with planes, existing torpedoes advance first and a new one starts at the pose the server
    // sent.
    for (const auto& t : torpedosObj) t->Update();
    ApplyDue(torpedosCmd, [this](const MsgPtr<all_msg::PB_WS_SC_Torpedos>& msg) {
        for (const auto& rec : msg->torpedos()) {
            // Checked before a body exists, since AddTorpedoObj tests nothing itself and a NaN in
            // a physics body spreads into every result computed from it.
            if (!Finite(rec.x()) || !Finite(rec.y()) || !Finite(rec.ang()) ||
                !Finite(rec.line_vel_x()) || !Finite(rec.line_vel_y())) {
                WorldEventReport::AddEvent("HandleTorpedos", "torpedo with a non-finite pose, id = " +
                                                                 std::to_string(rec.id()));
                continue;
            }
            // Tested for each record, so a message can be taken in part: with 2046 torpedoes live
            // and five valid records, the first two are added and the other three are reported and
            // skipped.
            if (torpedosObj.size() >= MAX_TORPEDOES) {
                WorldEventReport::AddEvent("HandleTorpedos", "torpedo beyond the " + std::to_string(MAX_TORPEDOES) +
                                                                 " a battle may hold, id = " + std::to_string(rec.id()));
                continue;
            }
            ShipPtr ship = GetShipById(static_cast<int>(rec.fire_player_id()));
            // Defaults for a shooter that is no longer in the world: the torpedo still runs,
            // without acceleration and on no side, and the view receives a null ship.
            float acc = 0.0f;
            int team = all_msg::TEAM_NEUTRAL;
            if (ship) {
                if (ship->GetProperty()) acc = ship->GetProperty()->GetTorpedoAcc();
                team = ship->team;
            } else {
                WorldEventReport::AddEvent("HandleTorpedos", "torpedo of a ship not in the world, id = " +
                                                                 std::to_string(rec.fire_player_id()));
            }
            AddTorpedoObj(rec, acc, team);
            addTorpedo(torpedosObj.back(), Vec2f(rec.x(), rec.y()), rec.ang(), ship);
        }
    });
}

void RemoteWorld::RemoveTropedo(const TorpedoPtr& t) {
    // The handle is used again after the erase, so t must be the caller's own copy and not a
    // reference into torpedosObj.
    torpedosObj.erase(std::remove(torpedosObj.begin(), torpedosObj.end(), t), torpedosObj.end());
    // The view may still hold the object; its body takes no further part.
    if (t->GetBox2d()) t->GetBox2d()->SetActive(false);
}

void RemoteWorld::HandleTorpedoState() {
    ApplyDue(torpedoStates, [this](const MsgPtr<all_msg::PB_WS_SC_TorpedoState>& st) {
        TorpedoPtr t = GetTorpedoById(st->id());
        // An unknown id is passed over silently, for example that of a torpedo HandleTorpedos
        // refused.
        if (!t) return;
        // Only this state makes an explosion; with any other the torpedo just disappears.
        if (st->state() == all_msg::TORPEDO_EXPLOSION) {
            auto exp = std::make_shared<all_msg::PB_WS_SC_Explosion>();
            exp->set_x(st->x());
            exp->set_y(st->y());
            // The shooter is taken from the torpedo object, which has kept the id since launch, so
            // ProcKillHp can find the attacker.
            exp->set_fire_player_id(t->GetFirePlayerId());
            exp->set_type(all_msg::GUN_TORPEDO);
            // ProcExplosion calls addExplosion itself, so on both paths the view gets exactly one
            // explosion.
            if (st->hitted_players_size() == 0) {
                addExplosion(exp);
            } else {
                *exp->mutable_hitted_players() = st->hitted_players();
                ProcExplosion(exp);
            }
        }
        RemoveTropedo(t);
        // The local handle keeps the object alive after its removal from the list, so its id can
        // still be read.
        removeTorpedoFromView(static_cast<int>(t->GetId()));
    });
}

// --- 10. experience, 11. kills -----------------------------------------------

void RemoteWorld::HandleExpEvent() {
    ApplyDue(expEvents, [this](const MsgPtr<all_msg::PB_WS_SC_ExpEvents>& msg) {
        for (const auto& ev : msg->events()) {
            ShipPtr ship = GetShipById(static_cast<int>(ev.pid()));
            if (!ship) {
                WorldEventReport::AddEvent("HandleExpEvent", "experience for a ship not in the world, id = " +
                                                                 std::to_string(ev.pid()));
                continue;
            }
            ship->SetExp(SatInt(ev.exp()));
        }
    });
}

void RemoteWorld::SetKillFX(int cnt) {
    // A count of 14 plays index 10 and a count of 1 plays nothing. Index 0 is not reached from
    // here; HandleBattleEvent plays it directly for first blood.
    const int index = std::min(cnt, 10);
    if (index >= 2) playKillSE(index);
}

void RemoteWorld::HandleBattleEvent() {
    // Respawn countdown: one second per ten remote steps.
    for (const auto& s : ships) {
        auto* ship = s ? s->AsShip() : nullptr;
        if (!ship || ship->GetState() != ObjectState::DEAD) continue;
        // Runs before this frame's kills are applied, so a ship that dies now starts counting in
        // the next step. With reBorn at 15, the tenth step after the death brings it to 14.
        ship->tempRebornFrame = worldutil::AddSat(ship->tempRebornFrame, 1);
        if (ship->tempRebornFrame % 10 == 0) worldutil::DecNoFloor(ship->reBorn);
    }
    ApplyDue(battleEvents, [this](const MsgPtr<all_msg::PB_WS_SC_BattleEvent>& ev) {
        // Counts every kill event of the battle, even one whose victim is no longer in the world.
        ++killCount;
        ShipPtr victim = GetShipById(static_cast<int>(ev->dst_pid()));
        if (victim) {
            ++victim->deadCount;
            victim->needShowUI = false;
            victim->mapState = MapPointState::Dead;
            victim->SetState(ObjectState::DEAD);
            victim->reBorn = SatInt(ev->reborn_secs());
            // Starts the step count afresh, so the first second of the countdown also lasts a full
            // ten steps.
            victim->tempRebornFrame = 0;
        } else {
            WorldEventReport::AddEvent("HandleBattleEvent", "set ship dead,but get ship is null shipId =" +
                                                                std::to_string(ev->dst_pid()));
        }
        for (const auto& info : ev->infos()) {
            // The mask can carry several flags at once, so each is tested by its bit and not by
            // equality.
            const uint32_t mask = info.type_mask();
            const bool deadly = (mask & all_msg::BET_DEADLY_SHOT) != 0;
            // A source of -1 stands for no player: nobody is credited or healed, but showDanger
            // below still reports the entry.
            if (info.src_pid() != -1) {
                ShipPtr src = GetShipById(info.src_pid());
                if (src) {
                    if (deadly) {
                        ++src->killCount;
                        // The victim can be null here if its ship has left, just as the killer can
                        // be null in the branch further down.
                        shipDead(victim, src);
                    } else {
                        ++src->assistCount;
                    }
                    // The reward is paid out as healing, again as a negative drop: 500 becomes
                    // AddDropHp(-500). A source that has died in the meantime still gets its kill
                    // or assist, but no healing.
                    if (info.reward() != 0 && src->GetState() != ObjectState::DEAD) {
                        src->needShowRehp = true;
                        src->AddDropHp(-SatInt(info.reward()));
                    }
                } else if (deadly) {
                    shipDead(victim, nullptr);
                } else {
                    WorldEventReport::AddEvent("HandleBattleEvent",
                                               "set ship rehp or addKillCount,but is null shipId =" +
                                                   std::to_string(info.src_pid()));
                }
            }
            // Called for each entry, with or without a source. The rate is passed as a whole
            // percentage with the fraction cut off, so 0.255 becomes 25.
            showDanger(static_cast<int>(ev->dst_pid()), info.src_pid(), 0, Vec2f(1, 1),
                       TruncInt(info.reward_rate() * 100.0f), SatInt(info.reward()));
            // The sign is tested before the cast, because -1 would turn into 4294967295 and be
            // compared as if it were a real id.
            if (selfShip && info.src_pid() >= 0 &&
                static_cast<uint32_t>(info.src_pid()) == selfShip->GetId()) {
                const int cnt = SatInt(info.cnt());
                // Assumed to be an assist until one of the flags below says otherwise. It is a
                // member, so it has to be set again for each entry.
                isAssia = true;
                // First blood takes precedence: its sound replaces the multi-kill sound, and the
                // all-killed message is not shown even if that bit is also set.
                if (mask & all_msg::BET_FIRST_BLOOD) {
                    playKillSE(0);
                    isAssia = false;
                } else {
                    if (deadly) {
                        SetKillFX(cnt);
                        isAssia = false;
                    }
                    if (mask & all_msg::BET_ALL_KILLED) {
                        showAllKill("Team Kill");
                        isAssia = false;
                    }
                }
                // The text joins the count and the assist flag: a deadly shot with count 3 gives
                // "3_False", a plain assist with count 0 gives "0_True".
                showKillAch(std::to_string(cnt) + "_" + (isAssia ? "True" : "False"));
            }
        }
    });
}

ShipPtr RemoteWorld::GetKiller(
    const google::protobuf::RepeatedPtrField<all_msg::PB_WS_SC_BattleEventInfo>& infos) const {
    for (const auto& info : infos) {
        if (info.src_pid() == -1) continue;
        ShipPtr ship = GetShipById(info.src_pid());
        if (!ship) {
            WorldEventReport::AddEvent("GetKiller",
                                       "rev leaving atk player  id = " + std::to_string(info.src_pid()));
            continue;
        }
        // The first deadly entry whose ship is present wins; assists are passed over.
        if (info.type_mask() & all_msg::BET_DEADLY_SHOT) return ship;
    }
    // Reached whenever no entry qualifies, an empty list included.
    WorldEventReport::AddEvent("GetKiller", "parames count is zero");
    return nullptr;
}

// --- 12. props, 13. capture points, 14. assault points, 15. payload ----------

void RemoteWorld::HandleProps() {
    ApplyDue(props, [this](const MsgPtr<all_msg::PB_WS_SC_PropInfo>& p) {
        Outlog::Debug("props. sate = " + all_msg::PROP_STATE_Name(p->state()));
        // The world keeps no prop objects; it only tells the delegate that a prop appeared (true)
        // or went away (false), always with a null ship. Other states are ignored.
        if (p->state() == all_msg::PROP_BORN) propDelegate(p, true, nullptr);
        else if (p->state() == all_msg::PROP_DEAD || p->state() == all_msg::PROP_GET)
            propDelegate(p, false, nullptr);
    });
}

void RemoteWorld::HandleFoothold() {
    ApplyDue(foothold, [this](const MsgPtr<all_msg::PB_WS_SC_Foothold>& u) {
        const int pid = static_cast<int>(u->id());
        auto it = std::find_if(foothodObjs.begin(), foothodObjs.end(),
                               [&](const FootholdPtr& f) { return f && f->GetId() == pid; });
        if (it != foothodObjs.end()) {
            (*it)->SetFoothold(*u);
        } else {
            auto point = std::make_shared<FootholdObj>(*u);
            foothodObjs.push_back(point);
            // Called only when a point is first seen. Later records change the same object in
            // place, so whoever kept this handle sees the new values.
            footholdDelegate(point, true);
        }
        // Sent for each record that carries such a state, not only when the state changes, so the
        // receiver can get the same side several times.
        if (u->score_state() == all_msg::FOOTHOLD_SCORE_STATE_TEAM1_WIN) matchPoint(1);
        else if (u->score_state() == all_msg::FOOTHOLD_SCORE_STATE_TEAM2_WIN) matchPoint(2);
    });
    // Runs after the due records, so a point created in this step is updated at once, unlike new
    // planes and torpedoes. The size is read anew on each turn, so the loop stays valid if the
    // list grows meanwhile.
    for (size_t i = 0; i < foothodObjs.size(); ++i)
        if (foothodObjs[i]) foothodObjs[i]->Update(frame);
}

void RemoteWorld::HandleAssaultPoint() {
    ApplyDue(assaultPoints, [this](const MsgPtr<all_msg::PB_WS_SC_AssaultPoint>& u) {
        const int pid = static_cast<int>(u->id());
        auto it = std::find_if(assaultPointObjs.begin(), assaultPointObjs.end(),
                               [&](const AssaultPointPtr& a) { return a && a->GetId() == pid; });
        if (it != assaultPointObjs.end()) {
            (*it)->SetAssaultPointData(*u);
        } else {
            auto point = std::make_shared<AssaultPointObj>(*u);
            assaultPointObjs.push_back(point);
            // As with footholds, announced once on creation; later records go into the existing
            // object without a call.
            assaultPointDelegate(point);
        }
    });
    for (size_t i = 0; i < assaultPointObjs.size(); ++i)
        if (assaultPointObjs[i]) assaultPointObjs[i]->Update(frame);
}

void RemoteWorld::HandlePayload() {
    ApplyDue(payloads, [this](const MsgPtr<all_msg::PB_WS_SC_Payload>& u) {
        auto it = std::find_if(payloadObj.begin(), payloadObj.end(),
                               [&](const PayloadPtr& p) { return p->GetId() == u->id(); });
        if (it != payloadObj.end()) {
            (*it)->InitFrom(*u);
        } else {
            // The route is handed over at construction, so SetEscortRoute must have run before the
            // first payload record is applied.
            payloadObj.push_back(std::make_shared<PhysicsPayloadObj>(*u, escortRoute));
            // Carries no argument: the view has to fetch the object through GetPayloadObj, which
            // is why it is called after the object is in the list.
            initPayload();
        }
    });
    // Every payload is updated on each remote step, with or without a new record, and a new one
    // already in the step that created it.
    for (const auto& p : payloadObj) p->Update(frame);
}
