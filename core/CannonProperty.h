#pragma once
// One gun definition inside a ship record of the ship table: a main battery,
// torpedo launcher, plane catapult, secondary gun, anti-air or depth-bomb
// mount. Filled from the table by field name; `Init` derives the working
// vectors and arcs once after loading.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/MathSP.h"

class CannonProperty {
public:
    // Loaded fields, JSON keys = field names. A list absent from the record stays absent.
    float coolDown = 0.f;
    std::optional<std::vector<float>> rotate;      // [rest angle, rotation limit], degrees
    std::optional<std::vector<float>> range;       // arcs as pairs (centre, half width), degrees
    std::optional<std::vector<float>> pos;         // (x, y, z) on the ship
    std::optional<std::vector<float>> muzzle_pos;  // (x, y, z)
    int gun_count = 0;
    float gun_dis = 0.f;
    std::string name;
    std::string type;  // "cannon", "sub_gun", "torpedo", "plane", "air_gun", "depth_bomb" ...
    int id = 0;
    bool flip = false;

    // Derived by Init.
    Vec3f gunPos;
    Vec3f gunMuzzlePos;
    std::optional<std::vector<Vec2f>> ranges;
    float default_ang = 0.f;
    float limit_rot = 135.f;

    CannonProperty() = default;
    // Scalars and derived vectors are copied, the lists rebuilt with the same
    // values; `muzzle_pos` is not carried over.
    CannonProperty(const CannonProperty& other);
    CannonProperty& operator=(const CannonProperty& other);
    // Moves keep every field (the table's lists are built by moving records).
    CannonProperty(CannonProperty&&) = default;
    CannonProperty& operator=(CannonProperty&&) = default;

    void Init();
    // GUN_TYPE number of `type`: "cannon" 1, "sub_gun" 4, "torpedo" 3, "plane" 7, else 1.
    int GetGunType() const;

    // Reads one record; members of the wrong type keep the zero value and are
    // reported in `errors` (one line each).
    static CannonProperty FromJson(const nlohmann::json& j, std::vector<std::string>* errors);
};
