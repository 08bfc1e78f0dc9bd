/*
 * Turns a gun record into the values used for placing and aiming. FromJson reads the raw lists and
 * Init derives positions, angles and firing arcs from them; FromJson does not call Init, so the
 * caller must do so afterwards. Copies carry the derived gunMuzzlePos but not the raw muzzle_pos,
 * so Init should run before a gun is copied.
 */
#include "core/CannonProperty.h"

#include "core/Outlog.h"
#include "core/ShipDBJson.h"

namespace {

// Entry i of a list, 0 (and a warning) when the record is too short.
float At(const std::optional<std::vector<float>>& list, size_t i, const CannonProperty& gun,
         const char* field) {
    // A list missing from the record and a list that is too short are handled alike.
    if (list && i < list->size()) return (*list)[i];
    Outlog::Warn("gun " + std::to_string(gun.id) + " \"" + gun.name + "\": " + field +
                 " has no entry " + std::to_string(i) + ", 0 used");
    return 0.f;
}

// Guns of these types take fixed angles and arcs in Init, and their muzzle_pos, rotate and range
// are not consulted.
bool AimlessType(const std::string& t) {
    return t == "plane" || t == "air_gun" || t == "depth_bomb";
}

}  // namespace

// muzzle_pos is not in this list and stays at its default. A new field has to be added both here
// and in operator=.
CannonProperty::CannonProperty(const CannonProperty& o)
    : coolDown(o.coolDown),
      rotate(o.rotate),
      range(o.range),
      pos(o.pos),
      gun_count(o.gun_count),
      gun_dis(o.gun_dis),
      name(o.name),
      type(o.type),
      id(o.id),
      flip(o.flip),
      gunPos(o.gunPos),
      gunMuzzlePos(o.gunMuzzlePos),
      ranges(o.ranges),
      default_ang(o.default_ang),
      limit_rot(o.limit_rot) {}

CannonProperty& CannonProperty::operator=(const CannonProperty& o) {
    if (this == &o) return *this;
    coolDown = o.coolDown;
    rotate = o.rotate;
    range = o.range;
    pos = o.pos;
    // Cleared so that the target's old list does not survive next to the values of another gun.
    muzzle_pos.reset();
    gun_count = o.gun_count;
    gun_dis = o.gun_dis;
    name = o.name;
    type = o.type;
    id = o.id;
    flip = o.flip;
    gunPos = o.gunPos;
    gunMuzzlePos = o.gunMuzzlePos;
    ranges = o.ranges;
    default_ang = o.default_ang;
    limit_rot = o.limit_rot;
    return *this;
}

void CannonProperty::Init() {
    gunPos = Vec3f(At(pos, 0, *this, "pos"), At(pos, 1, *this, "pos"), At(pos, 2, *this, "pos"));
    if (!AimlessType(type)) {
        gunMuzzlePos = Vec3f(At(muzzle_pos, 0, *this, "muzzle_pos"),
                             At(muzzle_pos, 1, *this, "muzzle_pos"),
                             At(muzzle_pos, 2, *this, "muzzle_pos"));
        // The list is default angle first, then rotation limit: {90, 120} gives default_ang 90 and
        // limit_rot 120.
        default_ang = At(rotate, 0, *this, "rotate");
        limit_rot = At(rotate, 1, *this, "rotate");
        // Starts a fresh empty list, so arcs from an earlier Init do not pile up, and a record
        // without range ends with an empty list rather than no list.
        ranges.emplace();
        if (range) {
            // Reads the flat list as pairs: {10, 80, 100} gives the arc (10, 80), and 100 has no
            // partner. Writing the bound as i + 1 avoids the unsigned wrap that size() - 1 would
            // have on an empty list.
            for (size_t i = 0; i + 1 < range->size(); i += 2)
                ranges->push_back(Vec2f((*range)[i], (*range)[i + 1]));
            if (range->size() % 2 != 0)
                Outlog::Warn("gun " + std::to_string(id) + " \"" + name +
                             "\": range has an odd number of entries, the last is ignored");
        }
    } else {
        gunMuzzlePos = Vec3f();
        default_ang = 0.f;
        limit_rot = 180.f;
        ranges = std::vector<Vec2f>{Vec2f(0.f, 180.f), Vec2f(0.f, 180.f)};
    }
}

int CannonProperty::GetGunType() const {
    if (type == "cannon") return 1;
    if (type == "sub_gun") return 4;
    if (type == "torpedo") return 3;
    if (type == "plane") return 7;
    // Types not named above, among them "air_gun" and "depth_bomb", share the number of "cannon".
    return 1;
}

CannonProperty CannonProperty::FromJson(const nlohmann::json& j, std::vector<std::string>* errors) {
    using namespace shipdb_json;
    CannonProperty g;
    // The caller gets a default gun here; the failure shows only in errors, and only when a list
    // was passed.
    if (!j.is_object()) {
        if (errors) errors->push_back("gun record is not an object");
        return g;
    }
    Read(j, "coolDown", g.coolDown, errors);
    g.rotate = ReadList<float>(j, "rotate", errors);
    g.range = ReadList<float>(j, "range", errors);
    g.pos = ReadList<float>(j, "pos", errors);
    g.muzzle_pos = ReadList<float>(j, "muzzle_pos", errors);
    Read(j, "gun_count", g.gun_count, errors);
    Read(j, "gun_dis", g.gun_dis, errors);
    Read(j, "name", g.name, errors);
    Read(j, "type", g.type, errors);
    Read(j, "id", g.id, errors);
    Read(j, "flip", g.flip, errors);
    // The derived fields may come with the record too; Init replaces most of them.
    g.gunPos = ReadVec3(j, "gunPos", errors);
    g.gunMuzzlePos = ReadVec3(j, "gunMuzzlePos", errors);
    Read(j, "default_ang", g.default_ang, errors);
    Read(j, "limit_rot", g.limit_rot, errors);
    return g;
}
