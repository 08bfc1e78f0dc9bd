// What the lockstep world tells the view and the HUD, turned into their calls.
#include <algorithm>
#include <cmath>

#include "core/StandInLog.h"
#include "battle/controller/GameBattle.h"
#include "battle/sim/PhysicsShipObj.h"
#include "battle/sim/ShipProperty.h"
#include "core/AudioTools.h"
#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/MapInfo.h"
#include "core/Outlog.h"
#include "core/TextTool.h"
#include "session/Player.h"
#include "session/LobbyMarks.h"
#include "ui/Btn.h"
#include "session/PlayerSession.h"

namespace {
// Factor for ship view angles, which come in radians, before they are added to degrees: a view
// angle of 1.5708 becomes 90.
constexpr float kRadToDeg = 57.29578f;
// Without a profile the level is 0, so StartUI treats the player as a beginner and hides the map
// panel.
int ProfileLevel() {
    auto pd = PlayerSession::Profile();
    return pd ? pd->level : 0;
}
}  // namespace

// The colour is relative to the viewer: the own team gets the first tag and any other id the
// second, so one team looks different on the two sides. The tag stays open; the caller appends
// "[-]" after the text.
std::string GameBattle::GetTeamColor(all_msg::TEAM_TYPE id) { return id == selfTeamId ? "[0FC8D1]" : "[FD5151]"; }

// The player's total wins from the profile's statistic; 0 without a profile or a readable count.

void GameBattle::AddMatchPoint(int tid) {
    Applied("AddMatchPoint");
    Outlog::Debug("tid = " + std::to_string(tid) + " matchpoint = " + std::to_string(matchPoint));
    // Any tid other than the own team's counts for the enemy, so there is no "no team" case here.
    int& score = tid == static_cast<int>(selfTeamId) ? selfTeamScore : emyTeamScore;
    // Adds one point up to matchPoint but never lowers a score that is already above it. With
    // matchPoint 10, 9 becomes 10 and 10 stays 10; a score of 12 stays 12, since the cap is then
    // max(10, 12).
    score = std::min(score + 1, std::max(matchPoint, score));
}

void GameBattle::SelfByAttack(float orgAng, all_msg::GUN_TYPE type) {
    Applied("SelfByAttack");
    auto own = remoteWorld ? remoteWorld->GetPlayerShip() : nullptr;
    if (!batUI || !own) return;
    const float a = MathSP::ClampDegree(orgAng);
    // The base for the hull ratio below: with 1000 base points, a maximum of 1000 and 250 lost,
    // the ratio is 0.75. The ratio is kept between 0.05 and 1, so a maximum raised above the base
    // still shows as whole.
    const int baseHp = own->GetProperty() ? own->GetProperty()->GetHp() : 0;
    // A hull without hit points in its record shows as whole rather than dividing by zero.
    const float hp = baseHp > 0 ? std::clamp(static_cast<float>(own->GetMaxHp() - own->dropHp) / static_cast<float>(baseHp),
                                             0.05f, 1.0f)
                                : 1.0f;
    // Turns the hit's angle into the HUD's by adding the own view's heading and subtracting from
    // 180. A hit at 30 degrees with the view at 90 gives 180 - (30 + 90) = 60.
    batUI->ShowDangerUI(180.0f - (a + own->GetViewAngle() * kRadToDeg), hp, type);
}

void GameBattle::TerrainDanger(float orgAng) {
    auto own = remoteWorld ? remoteWorld->GetPlayerShip() : nullptr;
    if (!batUI || !own) return;
    // Uses the same angle conversion as SelfByAttack, so both indicators point the same way for
    // the same direction.
    batUI->ShowTerrainWarning(180.0f - (MathSP::ClampDegree(orgAng) + own->GetViewAngle() * kRadToDeg));
}

void GameBattle::AddEffect(const ShipPtr& ship, const MsgPtr<all_msg::PB_WS_SC_PlayerEffect>& effect) {
    Applied("AddEffect");
    if (!effect) return;
    switch (effect->type()) {
        case all_msg::EFFECT_DIVING:
            Outlog::Debug("=================Get Dive Effect Success==================");
            if (viWorld && ship)
                if (auto v = viWorld->GetShipById(static_cast<int>(ship->GetId()))) v->SetDiveEffect(effect->param2());
            break;
        case all_msg::EFFECT_REPAIR: Outlog::Debug("repair effect event " + std::to_string(effect->events())); break;
        case all_msg::EFFECT_PAYLOAD:
            // Only a negative param2 counts as a payload shot, and a death event never fires one.
            // The ship is looked up by the effect's player_id, not taken from the ship argument.
            if (effect->param2() < 0.0f && effect->events() != all_msg::EFFECT_EVENT_DEAD && viWorld)
                viWorld->AddPayloadBullet(viWorld->GetShipById(static_cast<int>(effect->player_id())));
            break;
        default: break;
    }
}

void GameBattle::AddBulletToView(const all_msg::PB_WS_FireCmd& cmd, const ShipPtr& ship, float delay) {
    if (viWorld) viWorld->AddBullet(cmd, ship, delay);
}

// A player who logs in while the battle runs (back after leaving the world)
// has no ship yet when his record arrives, so the record cannot hand it to the
// view; the world's activation of it can.
void GameBattle::ShowJoinedShip(const ShipPtr& ship) {
    // The lookup first keeps it to one view per ship id, so this may be called on every
    // activation, respawns included.
    if (viWorld && ship && !viWorld->GetShipById(static_cast<int>(ship->GetId()))) viWorld->AddPlayer(ship);
}

void GameBattle::ActiveViewPlayer(const ShipPtr& ship, float camAng, const ReloadList& reloads) {
    Applied("ActiveViewPlayer");
    if (!ship) return;
    if (!viWorld) {
        // Activations sent with the match records come before the battle
        // scene is up; they are shown once the view exists.
        pendingActivations.push_back({ship, camAng, reloads});
        // The own activation marks the battle as started even while it waits in the queue, so
        // IsStart() does not depend on the scene being up.
        if (ship->GetId() == OwnViewId()) isStart = true;
        return;
    }
    // The view must exist before ActivePlayer runs and before GetPlayerShip is asked for the own
    // view further down.
    ShowJoinedShip(ship);
    // A dead ship gets its view but is not activated; the own one also leaves the controls off
    // below.
    if (!ship->IsDead()) viWorld->ActivePlayer(ship, camAng, reloads, remoteWorld->GetFrame());
    // From here on only the own ship matters: input, tutorial and HUD. OwnViewId is virtual, so a
    // replay can pick the player it shows.
    if (ship->GetId() != OwnViewId()) return;
    isStart = true;
    if (pc) {
        if (ship->IsDead()) {
            pc->Reset();
            pc->SetJoyStickEnable(false);
            viWorld->SetUI(false);
        } else {
            if (auto* g = pc->sgb.get()) g->Reset();
            pc->SetJoyStickEnable(true);
            pc->Reset();
            if (auto v = viWorld->GetPlayerShip()) pc->SetSubGun(v->subGun);
            if (guide) {
                Outlog::Debug("own ship activated");
                Outlog::Debug("tutorial starts");
                guide->StartGuide(viWorld->GetPlayerShip());
            }
        }
    }
    // The HUD is set up only when the mask's callback runs, which may be after the battle is gone.
    // The weak token is therefore checked before this is touched.
    if (batUI) {
        auto weak = Life();
        batUI->DisMaskBg([this, weak] {
            if (!weak.expired()) StartUI();
        });
    }
}

void GameBattle::InitRegion() {
    if (batUI) batUI->SetRegion(remoteRegion);
}

void GameBattle::StartUI() {
    if (!batUI || !viWorld || !remoteWorld) return;
    auto own = remoteWorld->GetPlayerShip();
    InitRegion();
    batUI->SetBattleMode(mode);
    if (auto* m = batUI->battleMap.get()) {
        // The map decides who is seen (submarines too); a beginner does not see its panel.
        m->InitBattleMap(viWorld->GetAllShips(), own, selfTeamId, map.get(), mode, false);
        if (ProfileLevel() < 2) hud::Show(&m->gameObject(), false);
    }
    // The helm takes the speed ratio unclamped: above 1 its frame reaches out to the speed.
    if (pc && own) pc->InitArrowSpeed(own->GetSpeedFillAmount(), own->GetMaxSpeed());
    // The first activation plays the intro with both line-ups, and the controls are released from
    // its callback through StartSetUI. Later activations find the flag cleared and only release
    // the controls.
    if (own && own->isFirstTime) {
        own->isFirstTime = false;
        std::vector<ResultDataPtr> mine, theirs;
        const std::string mapName = map ? map->name : std::string();
        for (const auto& o : remoteWorld->GetAllShips()) {
            auto s = std::dynamic_pointer_cast<PhysicsShipObj>(o);
            // World objects that are not PhysicsShipObj have no row in the line-up.
            if (!s) continue;
            auto row = std::make_shared<ResultData>(s, -1, -1, nullptr, mode, mapName);
            row->isSelf = s == own;
            (s->GetTeamId() == selfTeamId ? mine : theirs).push_back(row);
        }
        auto weak = Life();
        if (auto* start = batUI->startUI.get())
            start->PlayStart(mode, viWorld->GetPlayerShip() ? viWorld->GetPlayerShip()->GetShipUIPanel() : nullptr, mapName,
                             [this, weak](bool set) {
                                 if (!weak.expired()) StartSetUI(set);
                             },
                             selfTeamId, batUI.get(), mine, theirs);
        else
            StartSetUI(true);
    } else if (pc) {
        pc->SetPause(false);
    }
    // Runs on both branches, without waiting for the intro's callback.
    Btn::globalSwitch = true;
}

void GameBattle::StartSetUI(bool set) {
    if (viWorld) {
        viWorld->SetUI(set);
        viWorld->hideFooth = false;
    }
    // The controls are released whatever set says; set only decides whether the view's UI shows.
    if (pc) pc->SetPause(false);
}

void GameBattle::AddExplosionToView(const MsgPtr<all_msg::PB_WS_SC_Explosion>& exp) {
    Applied("AddExplosionToView");
    if (!exp || !viWorld) return;
    viWorld->TargetMark(*exp);
    viWorld->UpdateBurn(*exp);
    if (GameConfig::DEBUGEXPLOSION || exp->type() == all_msg::GUN_TORPEDO) viWorld->AddExplosion(*exp, false, 0.1f);
    auto ownView = viWorld->GetPlayerShip();
    // Without an own view the id falls back to the largest value, so no ordinary player id is
    // taken for the own one.
    const uint32_t ownId = ownView ? ownView->GetId() : UINT32_MAX;
    if (exp->fire_player_id() == ownId) {
        if (exp->hitted_players_size() > 0 && batUI) {
            int others = 0, sub = 0, torpedo = 0, plane = 0, depth = 0;
            for (const auto& h : exp->hitted_players()) {
                // Hit points are unsigned 32-bit; capping each hit at 2^30 keeps the cast to int
                // positive. A value of 4294967295 counts as 1073741824.
                const int hp = static_cast<int>(std::min<uint32_t>(h.hitted_point(), 1u << 30));
                switch (h.type()) {
                    case all_msg::GUN_TORPEDO: torpedo += hp; break;
                    case all_msg::GUN_SUB_GUN: sub += hp; break;
                    case all_msg::GUN_PLANE: plane += hp; break;
                    case all_msg::GUN_DEPTH_BOMB: depth += hp; break;
                    default: others += hp; break;
                }
            }
            batUI->ShowEnemyHit(others, sub, torpedo, plane, depth);
        }
        // This hint does not depend on the hit list: an own torpedo that strikes nobody can still
        // bring it up.
        if (exp->type() == all_msg::GUN_TORPEDO && viWorld->TestSelfExplosionPoint(exp->x(), exp->y(), selfTeamId) &&
            batUI)
            batUI->ShowMsgHint("Teammates won't be damaged", false);
        // An own shot ends here, so the hit display and the counter hint below are only for fire
        // from others.
        return;
    }
    for (const auto& h : exp->hitted_players())
        if (h.hitted_player_id() == ownId) {
            if (batUI) batUI->ShowPlayerHit(static_cast<int>(std::min<uint32_t>(h.hitted_point(), 1u << 30)));
            // Only the first record that names the own ship is shown; further ones in the same
            // explosion are not added up.
            break;
        }
    // The counter hint is for players with few wins, and only when the shooter is the ship they
    // currently target. Torpedo and plane hits do not trigger it.
    if (hud::ProfileWins() <= GameConfig::guideRound && static_cast<int>(exp->fire_player_id()) == viWorld->getTargetId()) {
        for (const auto& h : exp->hitted_players())
            if (h.hitted_player_id() == ownId && h.type() != all_msg::GUN_TORPEDO && h.type() != all_msg::GUN_PLANE) {
                if (batUI) batUI->SetSideHintText("HINT_EMYCOUNTER", false);
                break;
            }
    }
}

void GameBattle::RemoveViewShip(int id) {
    if (viWorld) viWorld->RemovePlayer(id);
}

void GameBattle::ShowDangerNum(int victim, int attacker, int count, Vec2f point, int rate, int reward) {
    Applied("ShowDangerNum");
    (void)count;
    (void)point;
    if (!remoteWorld || !viWorld || !batUI) return;
    auto v = remoteWorld->GetShipById(victim);
    auto ownView = viWorld->GetPlayerShip();
    // Despite the arguments it receives, this shows no damage number: it names the victim once it
    // is dead and the own ship is the attacker.
    if (v && ownView && static_cast<int>(ownView->GetId()) == attacker && v->IsDead())
        batUI->ShowKillName(v->GetNickName(), rate, reward);
}

void GameBattle::ShowWarning(bool on, float seconds, const ShipPtr& ship) {
    // Warnings for other ships are dropped before they are counted in the course.
    if (!batUI || !remoteWorld || !ship || ship != remoteWorld->GetPlayerShip()) return;
    Applied("ShowWarning");
    if (on) batUI->ShowWarning(seconds);
    else batUI->DisWarning();
}

void GameBattle::AddTorpedoToView(const TorpedoPtr& torpedo, Vec2f pos, float ang, const ShipPtr& launcher) {
    Applied("AddTorpedoToView");
    if (viWorld) viWorld->AddTorpedoObj(torpedo, pos.x, pos.y, ang, launcher);
}

void GameBattle::AddPlansToView(const PlanePtr& plane) {
    Applied("AddPlansToView");
    if (viWorld) viWorld->AddPlaneObj(plane);
}

void GameBattle::RemoveTorpedoFromView(int id) {
    Applied("RemoveTorpedoFromView");
    if (viWorld) viWorld->RemoveTorpedo(static_cast<uint32_t>(id));
}

void GameBattle::RefreshUpdateCd(int f) {
    if (!viWorld) return;
    if (auto v = viWorld->GetPlayerShip()) v->UpdateCd(f);
    auto own = remoteWorld ? remoteWorld->GetPlayerShip() : nullptr;
    if (pc && own) pc->UpdateHelm(own->GetSpeedFillAmount(), own->GetMaxSpeed());
}

void GameBattle::AddViewPorts(Vec3f point) {
    auto own = remoteWorld ? remoteWorld->GetPlayerShip() : nullptr;
    // Points are gathered only while the own ship lives; CalcScore empties the list at its death.
    if (own && !own->IsDead()) viewPorts.push_back(point);
}

void GameBattle::ShowDisconnectIcon(int id, bool on) {
    // The flag is kept on the world's ship as well as on the view, and each is set even if the
    // other is absent.
    if (remoteWorld)
        if (auto s = remoteWorld->GetShipById(id)) s->SetDisconnect(on);
    if (viWorld)
        if (auto v = viWorld->GetShipById(id)) v->ShowDisconnectIcon(on);
}

void GameBattle::PlayKillSe(int id) {
    if (GameConfig::GAME_CONFIG_MODE == GameConfigMode::REVIEW) return;
    engine::AudioSource* se = AudioTools::Instance().PlaySE("kill_" + std::to_string(id));
    if (se && se->loop) Outlog::Debug("kill se is loop ERROR!!!");
}

void GameBattle::SetPropToView(const MsgPtr<all_msg::PB_WS_SC_PropInfo>& prop, bool add, const ShipPtr& ship) {
    Applied("SetPropToView");
    if (!prop || !viWorld) return;
    if (add) {
        viWorld->AddProp(std::make_shared<ViewPropObject>(*prop));
    } else {
        viWorld->RemoveProp(static_cast<int>(prop->id()), ship);
        // Counts removed props only; adding one leaves it unchanged.
        ++moveCount;
    }
}

void GameBattle::ShowAchUI(const std::string& text) {
    Applied("ShowAchUI");
    if (batUI) batUI->ShowKillAch(text);
}

void GameBattle::ShowAllKill(const std::string& text) {
    if (batUI) batUI->ShowAllKIll(text);
}

void GameBattle::AddKillTip(const ShipPtr& victim, const ShipPtr& killer) {
    Applied("AddKillTip");
    if (!victim) return;
    // Names are the players' own: their brackets are shown, never taken as colour codes.
    const std::string killerText = killer ? GetTeamColor(killer->GetTeamId()) + hud::EscapeMarkup(killer->GetNickName()) + "[-]"
                                          : "[FEF081FF]" + TextTool::Instance().LanguageForUI("PAYLOAD") + "[-]";
    const std::string victimText = GetTeamColor(victim->GetTeamId()) + hud::EscapeMarkup(victim->GetNickName()) + "[-]";
    if (batUI) batUI->AddKillTip(killerText, victimText);
    // Runs without a HUD too, because it also stops the own ship's fire and input. It reads the
    // victim directly, so the null check above must stay ahead of it.
    CalcScore(victim);
}

void GameBattle::CalcScore(const ShipPtr& victim) {
    auto own = remoteWorld ? remoteWorld->GetPlayerShip() : nullptr;
    // The victim is never null here, so a missing own ship cannot match. This cleanup runs in
    // every mode, hence its place before the mode check.
    if (victim == own) {
        // Fire orders still waiting must not go out after the ship's death.
        cmdBuilder.ClearDelayFire();
        viewPorts.clear();
        if (pc) {
            pc->Reset();
            pc->SetJoyStickEnable(false);
        }
    }
    // In other modes kills give no points here.
    if (mode != all_msg::GM_TeamDeath) return;
    // The point goes to the side opposite the victim: an own ship lost raises the enemy's score.
    // The cap works as in AddMatchPoint.
    int& score = victim->GetTeamId() == selfTeamId ? emyTeamScore : selfTeamScore;
    score = std::min(score + 1, std::max(matchPoint, score));
}

void GameBattle::AddFootholdToView(const FootholdPtr& point, bool isNew) {
    Applied("AddFootholdToView");
    (void)isNew;
    if (viWorld) viWorld->AddFoothold(point);
    if (batUI) batUI->InitFoothUI(point, selfTeamId);
}

void GameBattle::AddAssaultPointToView(const AssaultPointPtr& point) {
    if (viWorld) viWorld->AddAssaultPoint(point);
    if (batUI) batUI->InitAssaultPointUI(point, selfTeamId);
}

void GameBattle::InitPayload() {
    Applied("InitPayload");
    auto payload = remoteWorld ? remoteWorld->GetPayloadObj() : nullptr;
    if (viWorld) viWorld->InitPayload(payload, selfTeamId);
    if (batUI) {
        // Set before InitEscortUI, so the route's length is in place when the escort display is
        // built.
        batUI->escortRoutePoints = static_cast<int>(escorts.size());
        batUI->InitEscortUI(payload, selfTeamId);
    }
}

void GameBattle::ChangePlaneState(const MsgPtr<all_msg::PB_WS_SC_PlaneState>& st, const PlanePtr& plane) {
    Applied("ChangePlaneState");
    if (st && viWorld) viWorld->HandlePlaneState(*st, plane);
}

void GameBattle::ShowDepthBomb(int id) {
    Applied("ShowDepthBomb");
    if (viWorld) viWorld->TouchOffAntisubmarine(id);
}
