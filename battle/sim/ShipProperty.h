#pragma once
// Fixed stats of one ship for one battle: the server's static player record
// joined with the ship's entry of the ship table. Built once, then read.
#include <memory>
#include <string>
#include <vector>

#include "core/MathSP.h"
#include "core/ShipBasePro.h"
#include "proto/all_msg.pb.h"

class ShipProperty {
public:
    explicit ShipProperty(const all_msg::PB_WS_SC_StaticPlayerInfo& info);
    explicit ShipProperty(int shipId);  // defaults, table entry and guns only

    static bool CheckHasPlaneSkill(const Weapon* weapon);
    // "torpedo", "sub_gun" and "plane" take cd2 (secondary guns then 2), others cd.
    void SetCoolDown(float cd, float cd2);

    int GetCrew_GunReload() const { return crewData.gun_reload(); }
    int GetCrew_SubgunReload() const { return crewData.subgun_reload(); }
    int GetCrew_TorpedoReload() const { return crewData.torpedo_reload(); }
    int GetCrew_PlaneReload() const { return crewData.plane_reload(); }
    float GetCrew_Speed() const { return static_cast<float>(crewData.speed()); }
    int GetCrew_Repair() const { return crewData.repair(); }

    // From the table entry (zero or empty without one).
    bool HasBasePro() const { return basePro != nullptr; }
    // The table entry itself (null without one), read without a copy of its lists.
    const ShipBasePro* BasePro() const { return basePro.get(); }
    float GetWidth() const;
    float GetLength() const;
    float GetHeight() const;
    std::string GetShipName() const;
    std::string GetShipType() const;
    int GetShipQuality() const;
    const Weapon* GetWeapon() const;
    // The weapon names the dive skill: read of every ship on every step.
    bool HasDiveSkill() const { return dive; }
    int GetPlaneId() const;
    float GetRollAng() const;
    SharedList<float> GetPitchUp() const;
    SharedList<float> GetPitchDown() const;

    int GetShipId() const { return shipId; }
    int GetHp() const { return hp; }
    float GetMass() const { return mass; }
    float GetDrag() const { return drag; }
    float GetAngularDrag() const { return angularDrag; }
    int GetRepair() const { return repair; }
    int GetRepairCount() const { return repairCount; }
    int GetShipLv() const { return shipLv; }
    int GetUserLv() const { return userLv; }
    int GetTrophy() const { return trophy; }
    const std::string& GetCountry() const { return country; }
    const std::string& GetLegion() const { return legion; }
    int GetAreanLv() const { return arenaLv; }
    Vec2f GetSize() const { return size; }
    int GetDamage() const { return damage; }
    int GetSubGunDamage() const { return subGunDamage; }
    int GetTorpedoDamage() const { return torpedoDamage; }
    float GetBulletSpeedX() const { return bulletSpeedX; }
    float GetBulletSpeedY() const { return bulletSpeedY; }
    float GetDefaultAttackRange() const { return defaultAttackRange; }
    float GetMaxAttackRange() const { return maxAttackRange; }
    float GetTorpedoAcc() const { return torpedo_acc; }
    int GetOxygen() const { return oxygen; }
    const std::string& GetNickName() const { return nickName; }
    // Never null: an empty list when the ship has no guns.
    SharedList<CannonProperty> GetCannons() const { return cannons; }

    // The view reads these of every ship on every frame (the table entry for
    // its size and rock, the hit points, the crew's speed): they come first.
    // `basePro` is the ship's own copy of its table entry; its guns are `cannons`.
    std::shared_ptr<ShipBasePro> basePro;
    int hp = 0;
    int shipId = 0;
    bool dive = false;  // taken with the table entry
    all_msg::PB_WS_SC_CrewData crewData;
    std::string nickName;
    float mass = 1.f;
    float drag = 1.f;
    float angularDrag = 2.f;
    int repair = 0;
    int repairCount = 0;
    int shipLv = 0;
    int userLv = 0;
    int trophy = 0;
    std::string country;
    std::string legion;
    int arenaLv = 0;
    Vec2f size;
    int damage = 0;
    int subGunDamage = 0;
    int torpedoDamage = 0;
    float bulletSpeedX = 200.f;
    float bulletSpeedY = 200.f;
    float defaultAttackRange = 100.f;
    float maxAttackRange = 200.f;
    float coolDown = 0.f;
    float torpedoCollDown = 0.f;
    float torpedo_acc = 0.f;
    int oxygen = 0;
    SharedList<CannonProperty> cannons;
};
