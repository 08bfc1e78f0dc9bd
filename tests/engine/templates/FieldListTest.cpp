// A component's declared list of authored fields, read from template JSON:
// each kind of field takes its member, a member that does not fit keeps the
// field's value and is logged with the place and the field.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/All.h"
#include "engine/Testing.h"

using namespace engine;

namespace {

// A plain struct with the same kind of Visit as a component, so it can be read as a list element
// or behind a shared pointer.
struct Step {
    float t = 0;
    Color color;
    template <class V> void Visit(V& v) { v("t", t); v("color", color); }
};

class Listed : public Component {
public:
    enum class Mode { Off, Slow, Fast };
    // Names stand in the order of the enumerators, so a name's index is its value: "Fast" is at
    // index 2, which is Mode::Fast. A new enumerator needs its name at the same position and a
    // larger array.
    friend constexpr std::array<std::string_view, 3> FieldNames(Mode) { return {"Off", "Slow", "Fast"}; }
    enum class Level { Low, High };  // no names: by number

    // Several defaults here are not zero, so a field left alone can be told from one that a failed
    // read has cleared.
    int count = 7;
    Mode mode = Mode::Off;
    Level level = Level::Low;
    Vector3 at{1, 1, 1};
    Vector2 size{5, 5};
    Rect area;
    Color tint{1, 1, 1, 1};
    Color glow;
    Ref<Transform> target;
    std::vector<Step> steps;
    std::shared_ptr<Step> first;
    std::shared_ptr<AudioClip> clip;
    std::string shown;

    template <class V> void Visit(V& v) {
        v("count", count); v("mode", mode); v("level", level); v("at", at); v("size", size); v("area", area);
        // Bytes makes glow's parts count as 0 to 255 whatever their size, while tint's are judged
        // by their values.
        v("tint", tint); v("glow", Bytes(glow)); v("target", target); v("steps", steps); v("first", first);
        // Via reads a string and hands it to the function instead of storing it, for fields that
        // need converting: "hi" ends up as "<hi>".
        v("clip", clip); v("shown", Via<std::string>([this](const std::string& s) { shown = "<" + s + ">"; }));
    }
    void Deserialize(const Fields& f) override { f.Read(*this); }
};

class FieldListTest : public ::testing::Test {
protected:
    testkit::ScopedEngine eng;
    // Created by member initialisers, which works because the engine is declared above them. The
    // child hangs under root so that a target can name it by path.
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Gun", &root->transform());

    Listed& Read(const char* text) {
        auto* c = GameObject::Create("Holder")->AddComponent<Listed>();
        // Object paths are looked up from root, not from the new Holder object. The last argument
        // is the place that starts each logged message.
        c->Deserialize(Fields(nlohmann::json::parse(text), &root->transform(), "t.json: Root"));
        return *c;
    }
};

TEST_F(FieldListTest, EachKindOfFieldTakesItsMember) {
    Listed& c = Read(R"({"count": 3, "mode": "Fast", "level": 1, "at": [1, 2], "size": [3, 4],
        "area": [0, 0, 10, 20], "tint": [255, 0, 0], "glow": [0, 0, 1, 255], "target": "Gun",
        "steps": [{"t": 1, "color": [0.5, 0.5, 0.5, 1]}, 7, {"t": 0}], "first": {"t": 2},
        "clip": {"name": "kill_1", "length": 1.5}, "shown": "hi"})");
    EXPECT_EQ(c.count, 3);
    EXPECT_EQ(c.mode, Listed::Mode::Fast);
    EXPECT_EQ(c.level, Listed::Level::High);
    // Two numbers are enough for a Vector3. The missing z becomes 0, not the default of 1.
    EXPECT_EQ(c.at, (Vector3{1, 2, 0}));
    EXPECT_EQ(c.size, (Vector2{3, 4}));
    EXPECT_EQ(c.area, (Rect{0, 0, 10, 20}));
    // The fourth part is left out of the JSON and reads as full alpha.
    EXPECT_EQ(c.tint, (Color{1, 0, 0, 1}));                 // bytes, since one part is above 1
    EXPECT_EQ(c.glow, (Color{0, 0, 1.0f / 255.0f, 1}));    // always bytes
    EXPECT_EQ(c.target.get(), &child->transform());
    // The list keeps three entries although its second element, 7, is no Step; dropping it would
    // shift the ones after it.
    ASSERT_EQ(c.steps.size(), 3u);                          // a bad element keeps its place, zero
    EXPECT_EQ(c.steps[0].color, (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(c.steps[1].t, 0);
    EXPECT_EQ(c.steps[2].t, 0);
    ASSERT_TRUE(c.first);
    EXPECT_EQ(c.first->t, 2);
    ASSERT_TRUE(c.clip);
    EXPECT_EQ(c.clip->name, "kill_1");
    EXPECT_EQ(c.shown, "<hi>");
}

TEST_F(FieldListTest, MembersThatDoNotFitKeepTheFieldAndAreLogged) {
    // Pairs one member that does not fit with the field name its warning must give.
    struct Case { const char* json; const char* field; };
    // Beyond plain wrong types, these cover 1e12, too large for an int; 3, one past the last Mode;
    // a name for Level, which has none; one number for a Vector3 and three for a Vector2; and a
    // clip without its name.
    const Case cases[] = {
        {R"({"count": "x"})", "count"},   {R"({"count": 1e12})", "count"},  {R"({"mode": "Sideways"})", "mode"},
        {R"({"mode": 3})", "mode"},       {R"({"level": "High"})", "level"}, {R"({"at": [1]})", "at"},
        {R"({"size": [1, 2, 3]})", "size"}, {R"({"tint": [1, "r", 0]})", "tint"}, {R"({"glow": 3})", "glow"},
        {R"({"steps": {"t": 1}})", "steps"}, {R"({"first": [1]})", "first"}, {R"({"clip": {"length": 1}})", "clip"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.json);
        // A new capture for each case, so a warning logged by an earlier one cannot satisfy the
        // check below.
        testkit::LogCapture log;
        Listed& c = Read(k.json);
        // An empty object leaves the defaults in place. Comparing the fields with these also
        // catches a bad member that changes a field other than its own.
        const Listed& fresh = Read("{}");
        EXPECT_EQ(c.count, fresh.count);
        EXPECT_EQ(c.mode, fresh.mode);
        EXPECT_EQ(c.level, fresh.level);
        EXPECT_EQ(c.at, fresh.at);
        EXPECT_EQ(c.size, fresh.size);
        EXPECT_EQ(c.tint, fresh.tint);
        EXPECT_EQ(c.glow, fresh.glow);
        EXPECT_TRUE(c.steps.empty());
        EXPECT_FALSE(c.first);
        EXPECT_FALSE(c.clip);
        EXPECT_TRUE(log.Contains(std::string("t.json: Root: field '") + k.field + "'", LogLevel::Warning));
    }
    // Absent members and an empty path keep the values quietly.
    testkit::LogCapture log;
    // A member that no field claims, here "other", is also passed over without a warning.
    Listed& c = Read(R"({"clip": "", "other": 1})");
    EXPECT_FALSE(c.clip);
    EXPECT_EQ(c.count, 7);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

}  // namespace
