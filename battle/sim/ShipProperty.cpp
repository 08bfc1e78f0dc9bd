/*
 * Fills one ship's battle stats and answers reads of them. Both constructors go through
 * TakeTableEntry, which looks the ship up by shipId and sets basePro, cannons and dive, so shipId
 * has to be set first. The player-record constructor then lets the table entry decide the size and
 * the second reload time, and finally writes both reload times into the guns. The getters at the
 * end read through basePro and fall back to zero, empty or null without an entry.
 */
#include "battle/sim/ShipProperty.h"

#include "core/GameConfig.h"
#include "core/Outlog.h"
#include "core/ShipDB.h"

namespace {
void TakeTableEntry(ShipProperty& p) {
    p.basePro = ShipDB::GetBaseProById(p.shipId);
    if (!p.basePro) {
        Outlog::Error("ship " + std::to_string(p.shipId) + " is not in the ship table");
        p.cannons = std::make_shared<std::vector<CannonProperty>>();
        return;
    }
    // The ship's own copy of the table entry: each ship keeps its own cool-downs.
    if (!p.basePro->guns) p.basePro->guns = std::make_shared<std::vector<CannonProperty>>();
    // Shares the list instead of copying it, so what SetCoolDown writes through cannons also shows
    // in basePro->guns.
    p.cannons = p.basePro->guns;
    const Weapon* w = p.basePro->weapon.get();
    p.dive = w && w->HasSkill(ShipDB::SKILL_DIVE);
}
}  // namespace

// SetCoolDown is not called here, so the guns keep the cool-downs of the table entry.
ShipProperty::ShipProperty(int id) : shipId(id) { TakeTableEntry(*this); }

ShipProperty::ShipProperty(const all_msg::PB_WS_SC_StaticPlayerInfo& info) {
    const auto& user = info.user_data();
    const auto& ship = info.ship_data();
    nickName = user.nickname();
    shipId = static_cast<int>(ship.ship_id());
    hp = static_cast<int>(ship.hp());
    repair = static_cast<int>(ship.repair());
    repairCount = user.repair();
    shipLv = static_cast<int>(ship.level());
    userLv = user.level();
    trophy = user.trophy();
    country = GameConfig::GAME_CONFIG_MODE == GameConfigMode::REVIEW ? "BC" : user.country();
    legion = user.legion_name();
    arenaLv = static_cast<int>(user.arena_level());
    damage = static_cast<int>(ship.damage());
    subGunDamage = static_cast<int>(ship.sub_damage());
    torpedoDamage = static_cast<int>(ship.torpedo_damage());
    // These four are fixed, not sent by the server; a ship built from an id alone keeps the
    // header's defaults instead.
    bulletSpeedX = 150.f;
    bulletSpeedY = 22.5f;
    defaultAttackRange = 400.f;
    maxAttackRange = 2000.f;
    coolDown = static_cast<float>(ship.reload());
    torpedoCollDown = static_cast<float>(ship.torpedo_reload());
    torpedo_acc = ship.torpedo_speed();
    oxygen = static_cast<int>(ship.oxygen());
    crewData = info.crew_data();
    TakeTableEntry(*this);
    if (basePro) {
        // Has to precede SetCoolDown below: with reload 8, torpedo reload 20 and plane reload 30,
        // a plane ship's torpedo and plane guns get 30, its sub_gun 2 and the others 8.
        if (CheckHasPlaneSkill(basePro->weapon.get()))
            torpedoCollDown = static_cast<float>(ship.plane_reload());
        size = Vec2f(basePro->width, basePro->length);
    }
    SetCoolDown(coolDown, torpedoCollDown);
}

bool ShipProperty::CheckHasPlaneSkill(const Weapon* w) {
    return w && (w->HasSkill(ShipDB::SKILL_PLANE_NEAR) || w->HasSkill(ShipDB::SKILL_PLANE_FAR));
}

void ShipProperty::SetCoolDown(float cd, float cd2) {
    if (!cannons) return;
    for (auto& c : *cannons) {
        if (c.type == "torpedo" || c.type == "sub_gun" || c.type == "plane") {
            c.coolDown = cd2;
            if (c.type == "sub_gun") c.coolDown = 2.f;
        } else {
            c.coolDown = cd;
        }
    }
}

float ShipProperty::GetWidth() const { return basePro ? basePro->width : 0.f; }
float ShipProperty::GetLength() const { return basePro ? basePro->length : 0.f; }
float ShipProperty::GetHeight() const { return basePro ? basePro->height : 0.f; }
std::string ShipProperty::GetShipName() const { return basePro ? basePro->name : std::string(); }
std::string ShipProperty::GetShipType() const { return basePro ? basePro->ship_type : std::string(); }
int ShipProperty::GetShipQuality() const { return basePro ? basePro->quality : 0; }
// The pointer is borrowed from basePro, so it must not outlive that entry's weapon.
const Weapon* ShipProperty::GetWeapon() const { return basePro ? basePro->weapon.get() : nullptr; }
int ShipProperty::GetPlaneId() const { return basePro ? basePro->plane_id : 0; }
float ShipProperty::GetRollAng() const { return basePro ? basePro->rollAng : 0.f; }
// Null, not an empty list, without a table entry: check before reading.
SharedList<float> ShipProperty::GetPitchUp() const { return basePro ? basePro->pitchUp : nullptr; }
SharedList<float> ShipProperty::GetPitchDown() const { return basePro ? basePro->pitchDown : nullptr; }
