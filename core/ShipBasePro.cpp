/*
 * Builds ship records from JSON and copies them so that a holder can change weapon and guns
 * without touching the source. The readers fill a default-made object field by field through
 * shipdb_json and add complaints to an optional list instead of stopping. The copy constructors
 * rebuild what may be changed and share the per-level lists, so those lists must not be written
 * through a copy.
 */
#include "core/ShipBasePro.h"

#include "core/ShipDBJson.h"

// Copying the pointer alone would let two weapons edit one passive list. A null list stays null in
// the copy.
Weapon::Weapon(const Weapon& o) : first(o.first), second(o.second), third(o.third) {
    if (o.passive) passive = std::make_shared<std::vector<std::string>>(*o.passive);
}

// The result is never null: a missing or bad field leaves its text empty, or passive null.
// ShipBasePro::FromJson checks that the value is an object before calling.
std::shared_ptr<Weapon> Weapon::FromJson(const nlohmann::json& j, std::vector<std::string>* errors) {
    using namespace shipdb_json;
    auto w = std::make_shared<Weapon>();
    Read(j, "first", w->first, errors);
    Read(j, "second", w->second, errors);
    Read(j, "third", w->third, errors);
    w->passive = ReadShared<std::string>(j, "passive", errors);
    return w;
}

void SubGunPro::Init() {
    // With fewer than three numbers gunPos keeps its value; numbers past the third are ignored.
    if (pos && pos->size() >= 3) gunPos = Vec3f((*pos)[0], (*pos)[1], (*pos)[2]);
}

SubGunPro SubGunPro::FromJson(const nlohmann::json& j, std::vector<std::string>* errors) {
    using namespace shipdb_json;
    SubGunPro s;
    // A bad record becomes a default one instead of being left out, so sub_guns keeps one entry
    // for each entry of the JSON list.
    if (!j.is_object()) {
        if (errors) errors->push_back("secondary-gun record is not an object");
        return s;
    }
    Read(j, "id", s.id, errors);
    s.pos = ReadList<float>(j, "pos", errors);
    s.gunPos = ReadVec3(j, "gunPos", errors);
    return s;
}

// A pointer member in this list copies only the pointer, so both records see the same vector. The
// members that need their own storage are built in the body and stay null where the source has
// none. A new field has to be added here by hand, or copies would silently carry its default
// value.
ShipBasePro::ShipBasePro(const ShipBasePro& o)
    : ship_id(o.ship_id),
      name(o.name),
      quality(o.quality),
      max_level(o.max_level),
      std_level(o.std_level),
      unlock_level(o.unlock_level),
      speed(o.speed),
      ship_type(o.ship_type),
      reload(o.reload),
      repair(o.repair),
      torpedo_reload(o.torpedo_reload),
      torpedo_speed(o.torpedo_speed),
      plane_id(o.plane_id),
      DPS(o.DPS),
      mDPS(o.mDPS),
      sDPS(o.sDPS),
      hp(o.hp),
      damage(o.damage),
      sub_damage(o.sub_damage),
      torpedo_damage(o.torpedo_damage),
      allDF(o.allDF),
      df(o.df),
      PR(o.PR),
      part(o.part),
      width(o.width),
      length(o.length),
      height(o.height),
      rollAng(o.rollAng),
      pitchUp(o.pitchUp),
      pitchDown(o.pitchDown) {
    if (o.weapon) weapon = std::make_shared<Weapon>(*o.weapon);
    if (o.guns) {
        guns = std::make_shared<std::vector<CannonProperty>>();
        guns->reserve(o.guns->size());
        for (const auto& g : *o.guns) guns->push_back(CannonProperty(g));
    }
    // Copying the vector copies each mount, and pos is held by value, so the new mounts have their
    // own pos lists.
    if (o.sub_guns) sub_guns = std::make_shared<std::vector<SubGunPro>>(*o.sub_guns);
}

std::shared_ptr<ShipBasePro> ShipBasePro::FromJson(const nlohmann::json& j,
                                                   std::vector<std::string>* errors) {
    using namespace shipdb_json;
    // Null tells the caller to leave the row out, as ShipDB::LoadShips does. Other problems still
    // give a record.
    if (!j.is_object()) {
        if (errors) errors->push_back("ship record is not an object");
        return nullptr;
    }
    auto s = std::make_shared<ShipBasePro>();
    Read(j, "ship_id", s->ship_id, errors);
    Read(j, "name", s->name, errors);
    Read(j, "quality", s->quality, errors);
    Read(j, "max_level", s->max_level, errors);
    Read(j, "std_level", s->std_level, errors);
    Read(j, "unlock_level", s->unlock_level, errors);
    Read(j, "speed", s->speed, errors);
    Read(j, "ship_type", s->ship_type, errors);
    Read(j, "reload", s->reload, errors);
    Read(j, "repair", s->repair, errors);
    Read(j, "torpedo_reload", s->torpedo_reload, errors);
    Read(j, "torpedo_speed", s->torpedo_speed, errors);
    Read(j, "plane_id", s->plane_id, errors);
    // A null list means the field is absent or was refused, so readers must test the pointer. For
    // example, "hp": [100, "x"] gives null and one report, while "hp": [] gives an empty list.
    s->DPS = ReadShared<int>(j, "DPS", errors);
    s->mDPS = ReadShared<int>(j, "mDPS", errors);
    s->sDPS = ReadShared<int>(j, "sDPS", errors);
    s->hp = ReadShared<int>(j, "hp", errors);
    s->damage = ReadShared<int>(j, "damage", errors);
    s->sub_damage = ReadShared<int>(j, "sub_damage", errors);
    s->torpedo_damage = ReadShared<int>(j, "torpedo_damage", errors);
    s->allDF = ReadShared<int>(j, "allDF", errors);
    s->df = ReadShared<int>(j, "df", errors);
    s->PR = ReadShared<int>(j, "PR", errors);
    s->part = ReadShared<std::string>(j, "part", errors);
    // Member gives null for an absent or null field, so a ship without a weapon is not reported; a
    // value of another type is, and weapon stays null.
    if (auto* w = Member(j, "weapon")) {
        if (w->is_object()) s->weapon = Weapon::FromJson(*w, errors);
        else Report(errors, "weapon", "an object");
    }
    Read(j, "width", s->width, errors);
    Read(j, "length", s->length, errors);
    Read(j, "height", s->height, errors);
    Read(j, "rollAng", s->rollAng, errors);
    s->pitchUp = ReadShared<float>(j, "pitchUp", errors);
    s->pitchDown = ReadShared<float>(j, "pitchDown", errors);
    if (auto* g = Member(j, "guns")) {
        if (g->is_array()) {
            s->guns = std::make_shared<std::vector<CannonProperty>>();
            s->guns->reserve(g->size());
            // Guns are only read here. ShipDB::LoadShips calls Init on them once all rows are in,
            // so a record made directly through FromJson has guns without that step.
            for (const auto& item : *g) s->guns->push_back(CannonProperty::FromJson(item, errors));
        } else {
            Report(errors, "guns", "a list");
        }
    }
    if (auto* g = Member(j, "sub_guns")) {
        if (g->is_array()) {
            s->sub_guns = std::make_shared<std::vector<SubGunPro>>();
            for (const auto& item : *g) s->sub_guns->push_back(SubGunPro::FromJson(item, errors));
        } else {
            Report(errors, "sub_guns", "a list");
        }
    }
    return s;
}
