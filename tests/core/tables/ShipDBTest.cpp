/*
 * Covers the ship and map tables, from loading and lookup by id to the firing values that
 * CannonProperty::Init derives from its raw lists. Tables come from built-in content or from text
 * given to InitFromText, and a table that fails to load stays null. A ship lookup hands out a
 * partly private copy, whereas a map lookup returns the table's own record. The tables and the
 * text loader are static, so the fixture clears them after each test.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/ResourceLoader.h"
#include "core/ShipDB.h"
#include "engine/Testing.h"

namespace {

struct ShipDBTest : ::testing::Test {
    void TearDown() override {
        ShipDB::pros.reset();
        ShipDB::maps.reset();
        // A null loader brings back the built-in content, which the first test relies on.
        ShipDB::textLoader = nullptr;
    }
};

// The row with id 9 sits outside "maps" on purpose; a lookup that found it would mean the wrong
// list had been read.
const char* kMaps = R"({"maps":[{"id":7,"name":"A","svg":"a"}],"other":[{"id":9}]})";

TEST_F(ShipDBTest, BuiltInContentHasEveryShipTypeAndItsGunsAreReady) {
    ShipDB::Init();
    ASSERT_TRUE(ShipDB::pros);
    ASSERT_TRUE(ShipDB::maps);
    std::set<std::string> types;
    for (const auto& s : *ShipDB::pros) types.insert(s->ship_type);
    for (const char* t : {ShipDB::CRUISER, ShipDB::BATTLESHIP, ShipDB::DESTROYER, ShipDB::AIRCRAFT,
                          ShipDB::SUBMARINE})
        EXPECT_TRUE(types.count(t)) << t;
    // The escort payload's hull is the last record.
    EXPECT_EQ(ShipDB::pros->back()->ship_id, 100);
    ASSERT_TRUE(ShipDB::GetBaseProById(100));

    // Loading keeps every gun's muzzle position for Init to use.
    auto ca = ShipDB::GetBaseProById(1);
    ASSERT_TRUE(ca && ca->guns && !ca->guns->empty());
    const CannonProperty& front = ca->guns->front();
    EXPECT_EQ(front.type, "cannon");
    EXPECT_FLOAT_EQ(front.gunMuzzlePos.z, 7.f);
    EXPECT_FLOAT_EQ(front.limit_rot, 150.f);
    ASSERT_TRUE(front.ranges);
    // The pairs in a gun's range list become entries in ranges, so this gun has a single firing
    // arc.
    EXPECT_EQ(front.ranges->size(), 1u);

    ASSERT_EQ(ShipDB::maps->size(), 3u);
    // Declared outside the loop so that it stays alive while the textures are loaded and measured.
    engine::testkit::ScopedEngine eng;  // the built-in content
    for (const auto& m : *ShipDB::maps) {
        auto svg = ShipDB::BuiltInText("mapSVG/" + m->svg);
        EXPECT_TRUE(svg && !svg->empty()) << m->svg;
        // The tactical map's picture is there, a real image with its size.
        ASSERT_FALSE(m->minimap.empty()) << m->name;
        auto tex = ResourceLoader::loadMiniMapTexture(m->minimap);
        ASSERT_TRUE(tex) << m->minimap;
        EXPECT_GT(tex->width, 0) << m->minimap;
        EXPECT_GT(tex->height, 0) << m->minimap;
    }
}

TEST_F(ShipDBTest, LookupsReturnFirstMatchAsPrivateCopySharingLevelLists) {
    // Two rows share id 5, so the lookup has to settle on the earlier one.
    const char* ships = R"([
      {"ship_id":5,"name":"first","hp":[1,2],"weapon":{"first":"cannon","passive":["air_gun"]},
       "guns":[{"id":1,"type":"cannon","pos":[1,2,3],"muzzle_pos":[4,5,6],"rotate":[10,20],"range":[0,30,180,30]}]},
      {"ship_id":5,"name":"second"},
      {"ship_id":6,"name":"no guns","weapon":{"first":"dive"}}])";
    ASSERT_TRUE(ShipDB::InitFromText(ships, kMaps));

    auto a = ShipDB::GetBaseProById(5);
    auto b = ShipDB::GetBaseProById(5);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->name, "first");
    EXPECT_NE(a->guns, b->guns);
    // The per-level lists are shared: the copies and the table point to the same hp, so writing
    // through one copy would change them all.
    EXPECT_EQ(a->hp, b->hp);
    EXPECT_EQ(a->hp, ShipDB::pros->front()->hp);

    // Changing a copy's weapon and guns leaves the table alone.
    a->weapon->first = "torpedo";
    // The passive list sits behind a pointer of its own, so copying only the weapon around it
    // would let this entry reach the table.
    a->weapon->passive->push_back("depth_bomb");
    (*a->guns)[0].coolDown = 99.f;
    const auto& table = *ShipDB::pros->front();
    EXPECT_EQ(table.weapon->first, "cannon");
    EXPECT_EQ(table.weapon->passive->size(), 1u);
    EXPECT_EQ((*table.guns)[0].coolDown, 0.f);
    // The gun copy keeps what Init derived.
    EXPECT_FLOAT_EQ((*a->guns)[0].gunMuzzlePos.y, 5.f);
    // The range list 0, 30, 180, 30 forms two pairs, and the copy carries both over.
    EXPECT_EQ((*a->guns)[0].ranges->size(), 2u);

    auto noGuns = ShipDB::GetBaseProById(6);
    ASSERT_TRUE(noGuns);
    // Parts that a row leaves out stay null in the copy, so a caller has to check before using
    // them.
    EXPECT_FALSE(noGuns->guns);
    EXPECT_FALSE(noGuns->weapon->passive);
    EXPECT_FALSE(ShipDB::GetBaseProById(42));
}

TEST_F(ShipDBTest, MapTableReadsOnlyMapsAndHandsOutItsOwnRecord) {
    ASSERT_TRUE(ShipDB::InitFromText("[]", kMaps));
    ASSERT_EQ(ShipDB::maps->size(), 1u);
    auto m = ShipDB::GetMapInfo(7);
    ASSERT_TRUE(m);
    // Same address, no copy: changing a map through this pointer changes the table.
    EXPECT_EQ(m.get(), ShipDB::maps->front().get());
    EXPECT_EQ(m->svg, "a");
    EXPECT_FALSE(ShipDB::GetMapInfo(9));
}

TEST_F(ShipDBTest, BadTablesAndRowsAreReportedNotFatal) {
    struct Case {
        const char* ships;
        const char* maps;
        bool shipsOk, mapsOk;
    } cases[] = {
        {"[{\"ship_id\":1", kMaps, false, true},     // cut short
        {"{\"ship_id\":1}", kMaps, false, true},     // not a list
        {"[{\"ship_id\":1}]", "[1,2]", true, false},   // maps not an object
        {"[{\"ship_id\":1}]", "{\"maps\":3}", true, false},
        {"[{\"ship_id\":1}]", "{}", true, false},      // no "maps"
    };
    for (const auto& c : cases) {
        // The two tables succeed or fail separately. The result is true only when both loaded, yet
        // a good table stays usable beside a bad one.
        EXPECT_EQ(ShipDB::InitFromText(c.ships, c.maps), c.shipsOk && c.mapsOk) << c.ships << " / " << c.maps;
        EXPECT_EQ(ShipDB::GetBaseProById(1) != nullptr, c.shipsOk) << c.ships;
        // The third row follows one whose maps loaded well, so its null shows that a failed load
        // drops the earlier map table.
        EXPECT_EQ(ShipDB::GetMapInfo(7) != nullptr, c.mapsOk) << c.maps;
        EXPECT_EQ(ShipDB::pros != nullptr, c.shipsOk);
    }

    // A row that is not an object is skipped; a member of the wrong kind keeps
    // the zero value while the rest of the row is read.
    const char* ships = R"([3, {"ship_id":"8","name":"x","width":2.5,"hp":[1,"two"],"speed":1e99,
                             "guns":[{"id":2,"type":"cannon","rotate":[5],"range":[1,2,3]}]},
                            {"ship_id":9}])";
    ASSERT_TRUE(ShipDB::InitFromText(ships, kMaps));
    ASSERT_EQ(ShipDB::pros->size(), 2u);
    const auto& s = *ShipDB::pros->front();
    // The id was given as the text "8", which is the wrong kind and is not converted.
    EXPECT_EQ(s.ship_id, 0);
    EXPECT_EQ(s.name, "x");
    EXPECT_FLOAT_EQ(s.width, 2.5f);
    // One element of the wrong kind voids the whole list, so no shortened hp list is left behind.
    EXPECT_FALSE(s.hp);
    // 1e99 is beyond the range of a float and counts as unusable, which leaves zero.
    EXPECT_EQ(s.speed, 0.f);
    // Short gun lists read as zero instead of running past their end.
    const auto& g = (*s.guns)[0];
    EXPECT_FLOAT_EQ(g.default_ang, 5.f);
    // rotate holds only the default angle, so the limit reads as zero and not as the 135 a gun has
    // before Init.
    EXPECT_FLOAT_EQ(g.limit_rot, 0.f);
    EXPECT_EQ(g.gunPos, Vec3f());
    ASSERT_TRUE(g.ranges);
    // Three numbers make one full pair; the odd one at the end is dropped.
    EXPECT_EQ(g.ranges->size(), 1u);
    EXPECT_TRUE(ShipDB::GetBaseProById(9));
}

TEST_F(ShipDBTest, MissingResourcesLeaveTablesEmpty) {
    // Answers nullopt for every name, as if no table could be found.
    ShipDB::textLoader = [](const std::string&) { return std::optional<std::string>(); };
    ShipDB::Init();
    EXPECT_FALSE(ShipDB::pros);
    EXPECT_FALSE(ShipDB::maps);
    EXPECT_FALSE(ShipDB::GetBaseProById(1));
    // Names that would leave the content folder are refused.
    EXPECT_FALSE(ShipDB::BuiltInText("mapSVG/../../etc/passwd"));
    EXPECT_FALSE(ShipDB::BuiltInText("/etc/passwd"));
}

TEST(CannonPropertyTest, InitByGunType) {
    struct Case {
        const char* type;
        float limit;
        float defAng;
        size_t ranges;
        float muzzleX;
        int gunType;
    } cases[] = {
        {"cannon", 120, 30, 2, 4, 1},    {"torpedo", 120, 30, 2, 4, 3}, {"sub_gun", 120, 30, 2, 4, 4},
        {"plane", 180, 0, 2, 0, 7},      {"air_gun", 180, 0, 2, 0, 1},  {"depth_bomb", 180, 0, 2, 0, 1},
        {"ap", 120, 30, 2, 4, 1},
    };
    for (const auto& c : cases) {
        CannonProperty g;
        // The limit that a gun has before Init has run.
        EXPECT_FLOAT_EQ(g.limit_rot, 135.f);
        g.type = c.type;
        g.pos = std::vector<float>{1, 2, 3};
        g.muzzle_pos = std::vector<float>{4, 5, 6};
        g.rotate = std::vector<float>{30, 120};
        g.range = std::vector<float>{0, 45, 180, 45};
        g.Init();
        EXPECT_EQ(g.gunPos, Vec3f(1, 2, 3)) << c.type;
        EXPECT_FLOAT_EQ(g.limit_rot, c.limit) << c.type;
        EXPECT_FLOAT_EQ(g.default_ang, c.defAng) << c.type;
        EXPECT_EQ(g.ranges->size(), c.ranges) << c.type;
        EXPECT_FLOAT_EQ(g.gunMuzzlePos.x, c.muzzleX) << c.type;
        EXPECT_EQ(g.GetGunType(), c.gunType) << c.type;
    }
    CannonProperty plane;
    plane.type = "plane";
    plane.pos = std::vector<float>{0, 0, 0};
    plane.Init();
    // No range was given here, so a plane gets two arcs of (0, 180) by default.
    EXPECT_EQ((*plane.ranges)[0], Vec2f(0, 180));
    EXPECT_EQ((*plane.ranges)[1], Vec2f(0, 180));

    // The copy keeps scalars and derived values, rebuilds lists, drops muzzle_pos.
    CannonProperty src;
    src.type = "cannon";
    src.id = 3;
    src.pos = std::vector<float>{1, 1, 1};
    src.muzzle_pos = std::vector<float>{2, 2, 2};
    src.rotate = std::vector<float>{0, 90};
    src.Init();
    CannonProperty copy(src);
    EXPECT_EQ(copy.id, 3);
    // The raw muzzle list is not copied, so the derived gunMuzzlePos checked below is the only
    // place where the copy holds that position.
    EXPECT_FALSE(copy.muzzle_pos);
    EXPECT_FALSE(copy.range);
    EXPECT_EQ(copy.gunMuzzlePos, Vec3f(2, 2, 2));
    // Compares the contents behind the pointers, since the copy builds its own list.
    EXPECT_EQ(*copy.pos, *src.pos);
    EXPECT_FLOAT_EQ(copy.limit_rot, 90.f);
}

}  // namespace
