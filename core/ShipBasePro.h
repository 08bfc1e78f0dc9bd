#pragma once
// One ship of the ship table: hull size, weapons and skills, guns, per-level
// ratings. Lookups hand out copies (battle code may change weapon and guns);
// a copy shares the per-level lists with the table.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/CannonProperty.h"
#include "core/MathSP.h"
#include "core/ShipCameraSet.h"

template <class T>
using SharedList = std::shared_ptr<std::vector<T>>;

class Weapon {
public:
    std::string first, second, third;            // skill codes of the three slots
    std::shared_ptr<std::vector<std::string>> passive;  // "air_gun", "depth_bomb"; may be absent

    Weapon() = default;
    Weapon(const Weapon& other);  // new passive list with the same entries
    Weapon& operator=(const Weapon&) = delete;

    static std::shared_ptr<Weapon> FromJson(const nlohmann::json& j, std::vector<std::string>* errors);
    // One of the three slots holds this skill.
    bool HasSkill(std::string_view skill) const { return first == skill || second == skill || third == skill; }
};

class SubGunPro {
public:
    int id = 0;
    std::optional<std::vector<float>> pos;
    Vec3f gunPos;

    SubGunPro() = default;
    SubGunPro(const SubGunPro& other) = default;  // new pos list, same gunPos
    SubGunPro& operator=(const SubGunPro&) = default;
    void Init();  // gunPos from pos; nothing calls it

    static SubGunPro FromJson(const nlohmann::json& j, std::vector<std::string>* errors);
};

class ShipBasePro {
public:
    int ship_id = 0;
    std::string name;
    int quality = 0;
    int max_level = 0;
    int std_level = 0;
    int unlock_level = 0;
    float speed = 0.f;
    std::string ship_type;  // "BB", "CA", "DD", "CV", "SS"
    int reload = 0;
    int repair = 0;
    int torpedo_reload = 0;
    int torpedo_speed = 0;
    int plane_id = 0;
    SharedList<int> DPS;
    SharedList<int> mDPS;
    SharedList<int> sDPS;
    SharedList<int> hp;
    SharedList<int> damage;
    SharedList<int> sub_damage;
    SharedList<int> torpedo_damage;
    SharedList<int> allDF;
    SharedList<int> df;
    SharedList<int> PR;
    SharedList<std::string> part;
    std::shared_ptr<Weapon> weapon;
    float width = 0.f;
    float length = 0.f;
    float height = 0.f;
    float rollAng = 0.f;
    SharedList<float> pitchUp;
    SharedList<float> pitchDown;
    SharedList<CannonProperty> guns;
    SharedList<SubGunPro> sub_guns;

    ShipBasePro() = default;
    // Shares the per-level lists, pitch lists and parts; builds its own weapon,
    // guns and secondary-gun mounts.
    ShipBasePro(const ShipBasePro& other);
    ShipBasePro& operator=(const ShipBasePro&) = delete;

    static std::shared_ptr<ShipBasePro> FromJson(const nlohmann::json& j,
                                                 std::vector<std::string>* errors);
};
