// Content that is outside input (downloaded bundles) or simply wrong must not
// crash or stall the client: deep trees, numbers out of range, multiplying
// templates, huge pool preloads.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>

#include "engine/All.h"
#include "engine/Testing.h"

using namespace engine;

namespace {

// The parent folders are made first, since an ofstream does not create them. The stream is a
// temporary, so the file is flushed and closed when the statement ends and can be read as soon as
// this returns. A failed open goes unreported here.
void Write(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

// Wraps one leaf in `depth` objects, so the result has depth + 1 levels: DeepTree(100) gives 101,
// DeepTree(62) gives 63. Plain loops keep the builder itself free of recursion, even for 20000
// levels.
std::string DeepTree(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += R"({"name":"a","children":[)";
    s += R"({"name":"leaf"})";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s;
}

// Counts levels with the root as 1, so an object without children gives 1. It recurses once per
// level and suits only trees that the depth limit has already cut.
int TreeDepth(const GameObject* g) {
    int deepest = 0;
    for (auto& ch : g->children()) deepest = std::max(deepest, TreeDepth(ch.get()));
    return deepest + 1;
}

// The count includes the root itself.
int CountObjects(const GameObject* g) {
    int n = 1;
    for (auto& ch : g->children()) n += CountObjects(ch.get());
    return n;
}

TEST(AuthoredLimitsTest, DeepTreeIsCutAtSixtyFourLevelsAndLogged) {
    testkit::ScopedEngine eng;
    testkit::LogCapture log;
    const std::string bundle =
        R"({"format":"keelhorn-bundle","version":1,"assets":{"deep":{"template":)" + DeepTree(100) + "}}}";
    auto b = Bundle::LoadFromText(bundle, "deep-bundle");
    ASSERT_NE(b, nullptr);
    auto t = b->LoadTemplate("deep");
    ASSERT_NE(t, nullptr);
    GameObject* g = t->Instantiate();
    ASSERT_NE(g, nullptr);
    // 101 levels went in. The root counts as level 1, so the leaf and the 36 wrappers above it are
    // gone, while the upper part is still built.
    EXPECT_EQ(TreeDepth(g), 64);
    EXPECT_TRUE(log.Contains("nest deeper than 64 levels; children left out", LogLevel::Error));
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "one line, not one per level";

    // A tree within the limit loads whole.
    auto fine = Template::Parse(DeepTree(62), "fine");
    GameObject* f = fine->Instantiate();
    EXPECT_EQ(TreeDepth(f), 63);
    // The same capture spans both halves of the test, so a count still at 1 means the 63-level
    // tree added no error.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

// Here the result is no template at all, unlike the 64-level cut, which still yields a shortened
// tree. Each of the three refused documents logs exactly one error, hence the total of 3.
TEST(AuthoredLimitsTest, DocumentsNestedThousandsDeepAreRefusedWhole) {
    testkit::ScopedEngine eng;
    testkit::LogCapture log;
    const std::string deep = DeepTree(20000);
    EXPECT_EQ(Bundle::LoadFromText(
                  R"({"format":"keelhorn-bundle","version":1,"assets":{"deep":{"template":)" + deep + "}}}", "b"),
              nullptr);
    EXPECT_EQ(Template::Parse(deep, "t"), nullptr);
    std::string deepFields = R"({"name":"x","components":[{"type":"SpawnPool","fields":{"x":)";
    // The brackets are balanced and sit in a component field instead of in "children", so the text
    // is valid JSON and depth is the sole reason to refuse it.
    deepFields += std::string(20000, '[') + std::string(20000, ']') + "}}]}";
    EXPECT_EQ(Template::Parse(deepFields, "f"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_TRUE(log.Contains("b: nests deeper than 512 levels", LogLevel::Error));
    // Brackets inside texts do not count.
    EXPECT_NE(Template::Parse(R"({"name":")" + std::string(2000, '[') + R"(\"{"})", "texts"), nullptr);
}

// One member for each width and sign under test. No accepted case expects 7, so finding 7 after a
// read means that the member was left alone.
struct Numbers : Component {
    int i = 7;
    unsigned u = 7;
    std::int64_t l = 7;
    std::uint8_t b = 7;
    // These names are the keys used in the JSON and in NumberCase::field; the three must stay the
    // same.
    template <class V> void Visit(V& v) { v("i", i); v("u", u); v("l", l); v("b", b); }
    void Deserialize(const Fields& f) override { f.Read(*this); }
};

struct NumberCase {
    const char* field;
    const char* value;
    // False also means that a warning naming the field must be logged.
    bool read;
    std::int64_t expect;  // the field after reading (7 = default kept)
};

TEST(AuthoredLimitsTest, WholeNumberFieldsKeepTheirDefaultWhenOutOfRange) {
    // Registered once, before any engine exists; the loop relies on the name still being known
    // under each new engine.
    ComponentRegistry::Instance().Add<Numbers>("LimitNumbers");
    // Most rows sit on either side of a limit: for "i", 2147483647 is read and 2147483648 is not.
    // Fractions are cut towards zero (2.9 gives 2, -2.9 gives -2), -1 does not wrap round in an
    // unsigned field, and a number in quotes is text, so the default stays.
    const NumberCase cases[] = {
        {"i", "1e300", false, 7},
        {"i", "-1e300", false, 7},
        {"i", "2147483648", false, 7},
        {"i", "-2147483649", false, 7},
        {"i", "3e9", false, 7},
        {"i", "2147483647", true, 2147483647},
        {"i", "-2147483648", true, -2147483648LL},
        {"i", "2.9", true, 2},
        {"i", "-2.9", true, -2},
        {"u", "-1", false, 7},
        {"u", "4294967295", true, 4294967295LL},
        {"u", "4294967296", false, 7},
        {"l", "1e19", false, 7},
        {"l", "18446744073709551615", false, 7},
        {"l", "-9223372036854775808", true, std::numeric_limits<std::int64_t>::min()},
        {"b", "256", false, 7},
        {"b", "255", true, 255},
        {"i", "\"12\"", false, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value);
        // A fresh engine and log for each case, so a warning from an earlier row cannot satisfy
        // this one.
        testkit::ScopedEngine eng;
        testkit::LogCapture log;
        auto t = Template::Parse(std::string(R"({"name":"n","components":[{"type":"LimitNumbers","fields":{")") +
                                     c.field + "\":" + c.value + "}}]}",
                                 "numbers");
        ASSERT_NE(t, nullptr);
        auto* n = t->Instantiate()->GetComponent<Numbers>();
        // Picks the member by the first letter of the field name, with "b" as the fallback.
        // Everything is widened to 64 bits, so 4294967295 compares as itself and not as -1.
        std::int64_t got = c.field[0] == 'i' ? n->i : c.field[0] == 'u' ? std::int64_t{n->u}
                                                    : c.field[0] == 'l' ? n->l
                                                                        : std::int64_t{n->b};
        EXPECT_EQ(got, c.expect);
        // Comparing the two booleans checks both directions: a refused value must warn, and an
        // accepted one must not.
        EXPECT_EQ(log.Contains("field '" + std::string(c.field) + "'", LogLevel::Warning), !c.read);
    }
}

class LimitsContent : public ::testing::Test {
protected:
    static EngineSettings Settings(const std::filesystem::path& content) {
        EngineSettings s;
        s.contentDir = content;
        return s;
    }
    void SetUp() override {
        // Each level holds itself five times: 5^16 objects if nothing stops it.
        Write(content / "prefabs/Fan.json",
              R"({"name":"Fan","children":[{"template":"Fan"},{"template":"Fan"},{"template":"Fan"},
                  {"template":"Fan"},{"template":"Fan"}]})");
        Write(content / "prefabs/Shot.json", R"({"name":"Shot"})");
    }
    // Must stay declared before `eng`: members are initialised in this order, and the engine's
    // settings are built from this path. SetUp writes the files later, when the engine is already
    // running but before the test body loads anything.
    std::filesystem::path content = testkit::MakeTempDir("kh-limits-content");
    testkit::ScopedEngine eng{Settings(content)};
    ~LimitsContent() override { std::filesystem::remove_all(content); }
};

TEST_F(LimitsContent, TemplatesThatMultiplyStopAtTheObjectCap) {
    testkit::LogCapture log;
    auto t = Resources::LoadTemplate("Fan");
    ASSERT_NE(t, nullptr);
    GameObject* g = t->Instantiate();
    ASSERT_NE(g, nullptr);
    // The total is exact and includes the root, so objects past the cap are not left in the tree.
    EXPECT_EQ(CountObjects(g), 100000);
    EXPECT_TRUE(log.Contains("objects in one build", LogLevel::Error));
    DestroyImmediate(g);
}

TEST_F(LimitsContent, PoolPreloadIsCapped) {
    testkit::LogCapture log;
    auto t = Template::Parse(R"({"name":"Pool","components":[{"type":"SpawnPool",
        "fields":{"pools":[{"prefab":"Shot","preload":5000000}]}}]})", "pool");
    GameObject* g = t->Instantiate();
    auto* pool = g->GetComponent<SpawnPool>();
    ASSERT_NE(pool, nullptr);
    PrefabPool* p = pool->GetPrefabPool("Shot");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->preloadAmount, 1000);
    // Preloaded instances are children of the pool's own object, so this counts what was really
    // built, where the line above checks the stored setting. Nothing has been spawned yet.
    EXPECT_EQ(g->transform().childCount(), 1000);
    EXPECT_TRUE(log.Contains("preload 5000000 is above 1000", LogLevel::Warning));
}

// A pool emptied with its scene starts its pools again by the same names:
// nothing of the old ones is found or handed out.
TEST_F(LimitsContent, AClearedPoolMakesItsPoolsAgainByName) {
    auto t = Template::Parse(R"({"name":"Pool","components":[{"type":"SpawnPool",
        "fields":{"pools":[{"prefab":"Shot","preload":2}]}}]})", "pool");
    GameObject* g = t->Instantiate();
    auto* pool = g->GetComponent<SpawnPool>();
    ASSERT_NE(pool, nullptr);
    // Held as a Ref because it turns false once its object is destroyed, which is how the check
    // after Clear sees that the instance is gone.
    Ref<GameObject> old = pool->Spawn("Shot", nullptr);
    ASSERT_TRUE(old);
    pool->Clear();
    EXPECT_FALSE(old);
    EXPECT_EQ(pool->GetPrefabPool("Shot"), nullptr);
    // The lookup above returned null and made nothing; it is Spawn that makes the pool again from
    // the prefab name.
    GameObject* fresh = pool->Spawn("Shot", nullptr);
    ASSERT_NE(fresh, nullptr);
    PrefabPool* p = pool->GetPrefabPool("Shot");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->spawnedCount(), 1);
    // The authored preload of 2 is not repeated. If it were, one instance would still be waiting
    // after this spawn.
    EXPECT_EQ(p->despawnedCount(), 0);
    EXPECT_TRUE(pool->IsSpawned(fresh));
    DestroyImmediate(g);
}

}  // namespace
