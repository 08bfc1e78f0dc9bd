// Ship combat state: hit points, captain, counters, respawn, effects, dive and
// oxygen. The server decides every change; this keeps the values in range.
#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/sim/PhysicsShipObj.h"
#include "core/GameConfig.h"
#include "core/Outlog.h"

namespace {
// Casting an out-of-range double to int is undefined, so both ends are cut off before the cast.
int ToIntSaturated(double v) {
    // NaN is the one value unequal to itself. It would fail both range tests below and reach the
    // cast, so it reads as 0 here.
    if (!(v == v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}
// The counters are unsigned on the wire; a plain cast could turn a large one negative. 4000000000
// becomes 2147483647.
int FromUnsigned(uint32_t v) {
    return v > static_cast<uint32_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                       : static_cast<int>(v);
}
float Now() { return PhysicsShipObj::engineTime ? PhysicsShipObj::engineTime() : 0.f; }
}  // namespace

// Multiplier on the base hit points, also used for the crew bonus. Levels 0 and 1 give no bonus,
// and from level 5 on it stays at 1.2.
float PhysicsShipObj::CaptainShipAddition(int level) {
    switch (level) {
        case 2: return 1.05f;
        case 3: return 1.1f;
        case 4: return 1.15f;
        default: return level >= 5 ? 1.2f : 1.f;
    }
}

float PhysicsShipObj::CaptainCrewAddition(int level) { return CaptainShipAddition(level); }

// ---------------------------------------------------------------- dynamic record

void PhysicsShipObj::SetActiveProperty(const all_msg::PB_WS_SC_DynamicPlayerInfo& inf) {
    dropHp = FromUnsigned(inf.drop_hp());
    // Must run before the clamp below: GetMaxHp derives the captain level from currentExp, so the
    // old experience would give the old limit.
    SetExp(FromUnsigned(inf.exp()));
    // Kept within the maximum of the new captain level.
    dropHp = std::clamp(dropHp, 0, std::max(GetMaxHp(), 0));
    section = FromUnsigned(inf.section());
    // Kills and deaths are taken from the record only while the local count is still zero; a
    // running count is not overwritten. Assists are replaced every time.
    if (killCount == 0) killCount = FromUnsigned(inf.kill_cnt());
    if (deadCount == 0) deadCount = FromUnsigned(inf.dead_cnt());
    assistCount = FromUnsigned(inf.assist_cnt());
    oxygenFrames = inf.oxygen_frames();
    diveQueue.clear();
    diveDepth = static_cast<float>(inf.diving_depth());
    diveStatus = inf.diving_depth() == 0 ? DiveStatus::CAN_DOWN : DiveStatus::CAN_UP;
    // Rebuilt after depth and status are set, because AddEffect overwrites both, and restarts the
    // dive queue, when the record carries a diving effect.
    effects.clear();
    for (const auto& e : inf.effect_players()) AddEffect(e);
}

// ---------------------------------------------------------------- hit points

int PhysicsShipObj::GetMaxHp() const {
    const int base = property ? property->GetHp() : 0;
    // The result depends only on experience and base hit points, so a change in either one misses
    // the memo and recomputes. Any new input to the formula must join this key.
    if (maxHpMemo.exp == currentExp && maxHpMemo.base == base) return maxHpMemo.maxHp;
    // The fraction is dropped, not rounded: base 1003 at level 5 is 1203.6 and gives 1203.
    const int m = ToIntSaturated(std::trunc(static_cast<double>(CaptainShipAddition(GetCaptainLevel()) *
                                                                static_cast<float>(base))));
    maxHpMemo = {base, currentExp, m};
    return m;
}

// dropHp counts hit points lost, so a positive h is damage and a negative one heals. The sum is
// made in long long so that it cannot overflow, and the inner max keeps the clamp bounds in order.
// With a maximum of 1000 and 950 lost, 100 more gives 1000.
void PhysicsShipObj::AddDropHp(int h) {
    const long long v = static_cast<long long>(dropHp) + h;
    dropHp = static_cast<int>(std::clamp<long long>(v, 0, std::max(GetMaxHp(), 0)));
}

// A dead ship is not healed, and its needShowRehp flag stays as it was; coming back to life does
// not go through here.
void PhysicsShipObj::AddHp(int h, bool needShow) {
    if (IsDead()) return;
    needShowRehp = needShow;
    // Healing is negated damage. INT_MIN has no positive counterpart in int, so it is passed on as
    // INT_MAX.
    AddDropHp(h == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -h);
}

void PhysicsShipObj::KillHp(int h) {
    if (IsDead()) return;
    AddDropHp(h);
}

int PhysicsShipObj::GetRepair() const {
    if (!property) return 0;
    // Crew value, captain bonus and CREW_ADD_FACTOR multiply into one reduction, of which half
    // counts. A product of 0.5 gives a factor of 0.75, turning a repair value of 100 into 75; a
    // crew value of 0 leaves it unchanged.
    const float f = 1.f - 0.5f * static_cast<float>(property->GetCrew_Repair()) *
                              GetCaptainCrewAddition() * GameConfig::CREW_ADD_FACTOR;
    return ToIntSaturated(std::trunc(static_cast<double>(static_cast<float>(property->GetRepair()) * f)));
}

// ---------------------------------------------------------------- experience

void PhysicsShipObj::SetExp(int exp) { currentExp = std::min(exp, CAPTAIN_LVL_EXP.back()); }

// The level is the index of the first threshold above currentExp, so reaching a threshold exactly
// already grants its level. SetExp caps experience at the last threshold, which still passes the
// whole loop and gives the top level.
int PhysicsShipObj::GetCaptainLevel() const {
    for (size_t i = 0; i < CAPTAIN_LVL_EXP.size(); ++i)
        if (CAPTAIN_LVL_EXP[i] > currentExp) return static_cast<int>(i);
    return static_cast<int>(CAPTAIN_LVL_EXP.size());
}

float PhysicsShipObj::GetCaptainShipAddition() const { return CaptainShipAddition(GetCaptainLevel()); }
float PhysicsShipObj::GetCaptainCrewAddition() const { return CaptainCrewAddition(GetCaptainLevel()); }

float PhysicsShipObj::GetCaptainExpPercent() const {
    const int level = GetCaptainLevel();
    // The top level has no next threshold; reading one below would run past the end of the table.
    if (level >= static_cast<int>(CAPTAIN_LVL_EXP.size())) return 1.f;
    // Level 0 counts from no experience up to the first threshold.
    const int lo = level == 0 ? 0 : CAPTAIN_LVL_EXP[level - 1];
    const int hi = CAPTAIN_LVL_EXP[level];
    // Share of the way from this level's threshold to the next. Between 100 and 300, an experience
    // of 150 gives 0.25.
    const float p = static_cast<float>(currentExp - lo) / static_cast<float>(hi - lo);
    return std::clamp(p, 0.f, 1.f);
}

// ---------------------------------------------------------------- life

void PhysicsShipObj::RunReBorn() {
    if (!IsDead()) return;
    ++tempRebornFrame;
    // reBorn drops by one on every tenth call made while the ship is dead; the calls between only
    // advance the frame counter.
    if (tempRebornFrame % 10 == 0) --reBorn;
}

bool PhysicsShipObj::GetSpeak() const { return playerVoice.speak(); }
bool PhysicsShipObj::GetHear() const { return playerVoice.hear(); }

// ---------------------------------------------------------------- effects

void PhysicsShipObj::SetDiveStatusByEffect(const EffectObject& e) { diveStatus = e.GetDiveState(); }

// The message is copied into a shared record, so the effect does not depend on how long the caller
// keeps its own.
bool PhysicsShipObj::AddEffect(const all_msg::PB_WS_SC_PlayerEffect& eff, int frame) {
    return AddEffect(std::make_shared<all_msg::PB_WS_SC_PlayerEffect>(eff), frame);
}

// Holds at most one effect per type. True means a new effect was added; a null record and a
// refresh both return false, and a refresh ignores frame.
bool PhysicsShipObj::AddEffect(EffectObject::Record eff, int frame) {
    if (!eff) return false;
    for (auto& e : effects) {
        if (e->GetEffType() == eff->type()) {
            // A refresh: new record, the depth and dive speed stay.
            e->effect = std::move(eff);
            return false;
        }
    }
    effects.push_back(std::make_unique<EffectObject>(std::move(eff), this, frame));
    const EffectObject& added = *effects.back();
    if (added.GetEffType() == all_msg::EFFECT_DIVING) {
        diveDepth = added.diveDepth;
        SetDiveStatusByEffect(added);
        diveQueue.clear();
        // A sample is a depth and the time it lasts. The first one lasts no time, so the dive
        // starts at this depth, and RunEff appends the timed ones.
        diveQueue.push_back(Vec2f(diveDepth, 0.f));
        lastDiveUpdateTime = Now();
    }
    return true;
}

void PhysicsShipObj::RunEff(float dt, int frame) {
    if (IsDead()) return;
    // The index advances only when an effect stays. Erasing index 1 of three moves the old index 2
    // into its place, and a plain increment would skip it.
    for (size_t i = 0; i < effects.size();) {
        EffectObject& e = *effects[i];
        e.Update(frame);
        const bool diving = e.GetEffType() == all_msg::EFFECT_DIVING;
        if (diving) {
            diveDepth = e.diveDepth;
            diveQueue.push_back(Vec2f(diveDepth, dt));
            lastDiveUpdateTime = Now();
        }
        if (e.IsOver()) {
            // Read before the erase, which destroys the object e refers to.
            if (diving) SetDiveStatusByEffect(e);
            effects.erase(effects.begin() + static_cast<long>(i));
            continue;
        }
        ++i;
    }
}

// Matches by address, so a pointer not in the list removes nothing. After a match eff dangles and
// must not be used again.
void PhysicsShipObj::RemoveEffect(const EffectObject* eff) {
    effects.erase(std::remove_if(effects.begin(), effects.end(),
                                 [&](const std::unique_ptr<EffectObject>& e) { return e.get() == eff; }),
                  effects.end());
}

// Called once per frame, this refills three frames of oxygen at the surface and spends one under
// water, down to MIN_OXYGEN. With a maximum of 300, 299 goes to 300 and not to 302.
void PhysicsShipObj::ShowOxygen() {
    if (!CheckHasDiveSkill()) return;
    if (diveDepth == 0.f) {
        const int maxFrames = GetMaxOxygenByFrame();
        // The test also leaves a value already above the maximum alone, which min by itself would
        // cut down.
        if (oxygenFrames < maxFrames) oxygenFrames = std::min(oxygenFrames + 3, maxFrames);
    } else if (oxygenFrames > MIN_OXYGEN) {
        --oxygenFrames;
    }
}

void PhysicsShipObj::InitDiveStatus() {
    diveStatus = diveDepth == 0.f ? DiveStatus::CAN_DOWN : DiveStatus::CAN_UP;
}

int PhysicsShipObj::GetMaxOxygen() const { return property ? property->GetOxygen() : 0; }

int PhysicsShipObj::GetMaxOxygenByFrame() const {
    // Ten frames per unit of oxygen, so 30 units give 300. Multiplying as double keeps a large
    // value from overflowing before it is saturated.
    return ToIntSaturated(static_cast<double>(GetMaxOxygen()) * 10.0);
}

bool PhysicsShipObj::CheckHasDiveSkill() const { return property && property->HasDiveSkill(); }

// ---------------------------------------------------------------- from the properties

int PhysicsShipObj::GetCrewTorpedoReload() const { return property ? property->GetCrew_TorpedoReload() : 0; }
int PhysicsShipObj::GetCrewPlaneReload() const { return property ? property->GetCrew_PlaneReload() : 0; }
int PhysicsShipObj::GetCrewSubgunReload() const { return property ? property->GetCrew_SubgunReload() : 0; }
int PhysicsShipObj::GetCrewGunReload() const { return property ? property->GetCrew_GunReload() : 0; }
int PhysicsShipObj::GetCrewRepair() const { return property ? property->GetCrew_Repair() : 0; }
float PhysicsShipObj::GetCrewSpeed() const { return property ? property->GetCrew_Speed() : 0.f; }
std::string PhysicsShipObj::GetLegion() const { return property ? property->GetLegion() : std::string(); }
std::string PhysicsShipObj::GetNickName() const { return property ? property->GetNickName() : std::string(); }
std::string PhysicsShipObj::GetCountry() const { return property ? property->GetCountry() : std::string(); }
int PhysicsShipObj::GetShipId() const { return property ? property->GetShipId() : 0; }
int PhysicsShipObj::GetShipLv() const { return property ? property->GetShipLv() : 0; }
std::string PhysicsShipObj::GetShipName() const { return property ? property->GetShipName() : std::string(); }
std::string PhysicsShipObj::GetShipType() const { return property ? property->GetShipType() : std::string(); }
int PhysicsShipObj::GetShipQuality() const { return property ? property->GetShipQuality() : 0; }
// Without a property the caller gets a fresh empty list instead of null, in line with the zeros
// and empty strings of the other getters.
SharedList<CannonProperty> PhysicsShipObj::GetCannons() const {
    return property ? property->GetCannons() : std::make_shared<std::vector<CannonProperty>>();
}
float PhysicsShipObj::GetBulletSpeedX() const { return property ? property->GetBulletSpeedX() : 0.f; }
float PhysicsShipObj::GetPropertyWidth() const { return property ? property->GetWidth() : 0.f; }
float PhysicsShipObj::GetPropertyLength() const { return property ? property->GetLength() : 0.f; }
float PhysicsShipObj::GetPropertyHeight() const { return property ? property->GetHeight() : 0.f; }
Vec2f PhysicsShipObj::GetPropertySize() const { return property ? property->GetSize() : Vec2f(); }
// Width and height here are x and y of the property's size, not the values behind GetPropertyWidth
// and GetPropertyHeight.
float PhysicsShipObj::GetWidth() const { return GetPropertySize().x; }
float PhysicsShipObj::GetHeight() const { return GetPropertySize().y; }
