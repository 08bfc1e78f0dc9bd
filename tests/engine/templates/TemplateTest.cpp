/*
 * Builds object trees from JSON templates and checks the resulting transforms, fields and nested
 * templates, along with what is logged for bad input. The fixture registers Holder and Counter
 * under the names used in the JSON and writes the template files to a temporary content directory.
 * Tests load a template by its path without extension and instantiate it, or copy a live object,
 * where copyable components are copied as they are and others are remade from their authored
 * fields. The tests at the end, for text resources and bundles, start engines of their own.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/All.h"
#include "engine/Testing.h"

using namespace engine;

namespace {

class Holder : public Component {
public:
    int count = 0;
    std::string label;
    Ref<Transform> target;
    bool awokeWithTarget = false;
    template <class V> void Visit(V& v) { v("count", count); v("label", label); v("target", target); }
    void Deserialize(const Fields& f) override { f.Read(*this); }
    // Records whether the reference was resolved at this very moment, which a look at target after
    // the instantiation could not tell. Since the target can lie deeper in the tree, the children
    // must exist before the fields are read.
    void Awake() override { awokeWithTarget = static_cast<bool>(target); }
};

class Counter : public Component {
public:
    // Marks the type to be copied with its run-time state when its object is copied. Holder has no
    // such mark and is remade. Counter has no Visit, so a remade one would come back with n at 0.
    static constexpr bool kCopyable = true;
    int n = 0;
};

// The parent directory is made first, since opening a file for writing does not create it. The
// resource test at the end uses this helper too.
void Write(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

class TemplateTest : public ::testing::Test {
protected:
    static EngineSettings Settings(const std::filesystem::path& content) {
        EngineSettings s;
        s.contentDir = content;
        return s;
    }
    void SetUp() override {
        ComponentRegistry::Instance().Add<Holder>("Holder");
        ComponentRegistry::Instance().Add<Counter>("Counter");
        // The target names a grandchild that the JSON lists after the component and that is
        // inactive, so resolving it must depend neither on order nor on active state. The second
        // child comes from another template, with a name and position of its own.
        Write(content / "prefabs/Ui/Panel.json", R"({
            "name": "Panel", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
            "components": [{"type": "Holder", "fields": {"count": 3, "label": "hi", "target": "Body/Gun"}}],
            "children": [{"name": "Body", "children": [{"name": "Gun", "active": false}]},
                         {"template": "Ui/Button", "name": "Ok", "position": [5, 0, 0]}]})");
        Write(content / "prefabs/Ui/Button.json",
              R"({"name": "Button", "tag": "Btn", "components": [{"type": "Holder", "fields": {"target": ""}}],
                  "children": [{"name": "Label"}]})");
        // Ends inside an open array, so the file cannot be parsed at all, unlike the next one,
        // which is valid JSON with wrong values.
        Write(content / "prefabs/Bad/Malformed.json", R"({"name": "X", "children": [)");
        // Good entries stand among the faulty ones, a Holder with two bad fields and the child
        // Fine, to show that one fault does not stop what follows it.
        Write(content / "prefabs/Bad/Faults.json", R"({
            "name": "Faults", "position": "here", "layer": "top",
            "components": [{"type": "NoSuchType"}, {"fields": {}}, 7,
                           {"type": "Holder", "fields": {"count": "many", "target": "Missing/Child"}}],
            "children": [{"name": "Kid", "template": "Bad/NotThere"}, 42, {"name": "Fine"}]})");
        // The template contains itself, so building it would not end without a limit on depth.
        Write(content / "prefabs/Bad/Self.json", R"({"name": "Self", "children": [{"template": "Bad/Self"}]})");
    }
    ~TemplateTest() override { std::filesystem::remove_all(content); }
    std::filesystem::path content = testkit::MakeTempDir("kh-template-content");
    // Needs content, so it must stay below it: members are initialised in the order they are
    // declared.
    testkit::ScopedEngine eng{Settings(content)};
};

TEST_F(TemplateTest, InstanceCarriesTreeTransformsFieldsAndNestedTemplates) {
    auto t = Resources::LoadTemplate("Ui/Panel");
    ASSERT_TRUE(t);
    EXPECT_EQ(Resources::LoadTemplate("Ui/Panel"), t) << "templates are parsed once";
    auto* parent = GameObject::Create("Root");
    GameObject* g = t->Instantiate(&parent->transform());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->transform().parent(), &parent->transform());
    EXPECT_EQ(g->transform().localPosition(), (Vector3{1, 2, 3}));
    // Angles pass through a quaternion and back, so they are compared with a tolerance, while
    // position and scale must match exactly.
    EXPECT_TRUE(Approximately(g->transform().localEulerAngles(), {0, 90, 0}));
    EXPECT_EQ(g->transform().localScale(), (Vector3{2, 2, 2}));
    auto* h = g->GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->count, 3);
    EXPECT_EQ(h->label, "hi");
    EXPECT_EQ(h->target.get(), g->transform().Find("Body/Gun"));
    EXPECT_TRUE(h->awokeWithTarget) << "fields are set before Awake";
    EXPECT_FALSE(g->transform().Find("Body/Gun")->gameObject().activeSelf());

    Transform* ok = g->transform().Find("Ok");
    ASSERT_NE(ok, nullptr) << "a nested template takes the entry's name";
    // The tag comes from the Button template, the name and position from Panel's entry: an entry
    // overrides what it states and leaves the rest.
    EXPECT_EQ(ok->gameObject().tag, "Btn");
    EXPECT_EQ(ok->localPosition(), (Vector3{5, 0, 0}));
    EXPECT_NE(ok->Find("Label"), nullptr);
    EXPECT_EQ(ok->gameObject().GetComponent<Holder>()->target.get(), ok)
        << "paths in a nested template start at that template's root";

    // The given pose replaces the authored position of (1, 2, 3), and the null parent makes the
    // instance a root, so its world position is the one passed in.
    GameObject* second = t->Instantiate({7, 0, 0}, Quaternion::identity(), nullptr);
    EXPECT_EQ(second->transform().position(), (Vector3{7, 0, 0}));
    // Each of the two instances also built a nested Ui/Button, and those are not counted.
    EXPECT_EQ(eng.engine().stats().templatesInstantiated, 2);
}

TEST_F(TemplateTest, BadInputIsLoggedWithFileAndPlaceAndTheRestLoads) {
    testkit::LogCapture log;
    // A file that cannot be parsed is an error, while a template that does not exist, below, is
    // logged as a warning. Both give null.
    EXPECT_EQ(Resources::LoadTemplate("Bad/Malformed"), nullptr);
    EXPECT_TRUE(log.Contains("Malformed.json: not valid JSON", LogLevel::Error));
    EXPECT_EQ(Resources::LoadTemplate("Nope/Nothing"), nullptr);
    EXPECT_TRUE(log.Contains("template 'Nope/Nothing' not found", LogLevel::Warning));
    EXPECT_EQ(Resources::LoadTemplate("../outside"), nullptr);

    auto t = Resources::LoadTemplate("Bad/Faults");
    // Wrong values inside valid JSON do not make the load fail. They are logged, and the template
    // can still be instantiated.
    ASSERT_TRUE(t);
    GameObject* g = t->Instantiate();
    ASSERT_NE(g, nullptr);
    // The message gives the file first and then the object's place in the tree, so the fault can
    // be found in the JSON.
    EXPECT_TRUE(log.Contains("Faults.json: Faults: unknown component type 'NoSuchType'", LogLevel::Error));
    EXPECT_TRUE(log.Contains("has no 'type'", LogLevel::Error));
    EXPECT_TRUE(log.Contains("'position' must be [x, y, z]", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("'layer' must be an integer", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("field 'count' has the wrong type", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("names a missing child 'Missing/Child'", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("template 'Bad/NotThere' is missing", LogLevel::Error));
    auto* h = g->GetComponent<Holder>();
    ASSERT_NE(h, nullptr) << "the good component still loads";
    // "many" is no number, so the field keeps its default.
    EXPECT_EQ(h->count, 0);
    EXPECT_FALSE(h->target);
    EXPECT_NE(g->transform().Find("Kid"), nullptr) << "a missing nested template leaves an empty stand-in";
    EXPECT_NE(g->transform().Find("Fine"), nullptr);
    // The two are Kid and Fine; the 42 listed between them makes no object.
    EXPECT_EQ(g->transform().childCount(), 2);

    // The build stops at the depth limit with an error and still returns the levels made so far,
    // not null.
    GameObject* self = Resources::LoadTemplate("Bad/Self")->Instantiate();
    ASSERT_NE(self, nullptr);
    EXPECT_TRUE(log.Contains("nest too deep", LogLevel::Error));
}

TEST_F(TemplateTest, TemplatesBuiltInCodeAndUnknownTypeByName) {
    testkit::LogCapture log;
    // The braces decide the shape: the innermost pair is a key with its value, the next an object,
    // and the outermost an array of one. With one level fewer, components would not be an array.
    auto t = Template::FromJson(nlohmann::json{{"name", "Code"}, {"components", {{{"type", "Counter"}}}}}, "code");
    ASSERT_TRUE(t);
    EXPECT_NE(t->Instantiate()->GetComponent<Counter>(), nullptr);
    // The root of a template must be an object, so valid JSON of another kind is refused too.
    EXPECT_EQ(Template::FromJson(nlohmann::json::array(), "arr"), nullptr);
    EXPECT_EQ(Template::Parse("not json", "text"), nullptr);
    EXPECT_EQ(GameObject::Create("X")->AddComponent("Nope"), nullptr);
    EXPECT_TRUE(log.Contains("unknown component type 'Nope'", LogLevel::Error));
}

TEST_F(TemplateTest, CopyOfALiveObjectCopiesOrRemakesItsComponents) {
    auto t = Resources::LoadTemplate("Ui/Panel");
    GameObject* g = t->Instantiate();
    // Added and set at run time, so no template could bring this 9 back; it has to come from the
    // live component.
    g->AddComponent<Counter>()->n = 9;
    g->GetComponent<Holder>()->count = 100;  // run-time state, not authored
    GameObject* copy = Instantiate(g);
    ASSERT_NE(copy, nullptr);
    // A copy of a live object gets the suffix, while an instance of a template keeps the
    // template's name, as the bundle test below shows.
    EXPECT_EQ(copy->name, "Panel(Clone)");
    EXPECT_EQ(copy->GetComponent<Counter>()->n, 9) << "copyable types are copied";
    auto* h = copy->GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    // The 100 set above is lost and the template's 3 returns. For this the authored fields must
    // stay with the live component after it has been built.
    EXPECT_EQ(h->count, 3) << "other registered types are remade from their authored fields";
    EXPECT_EQ(h->target.get(), copy->transform().Find("Body/Gun")) << "paths resolve inside the copy";
    EXPECT_NE(copy->transform().Find("Ok/Label"), nullptr);
    // Type names: the registry's for a type made by name (and its copies), none for one added in code.
    EXPECT_EQ(h->typeName(), "Holder");
    EXPECT_EQ(copy->transform().typeName(), "Transform");
    EXPECT_EQ(copy->GetComponent<Counter>()->typeName(), "");
    // A copy can be copied again: the type's name is handed on from one copy to the next.
    EXPECT_EQ(Instantiate(copy)->GetComponent<Holder>()->typeName(), "Holder");
}

TEST_F(TemplateTest, ReparentingKeepsWorldPoseAndRefusesCycles) {
    testkit::LogCapture log;
    auto* a = GameObject::Create("A");
    a->transform().SetPosition({10, 0, 0});
    a->transform().SetLocalScale({2, 2, 2});
    auto* b = GameObject::Create("B");
    b->transform().SetPosition({12, 4, 0});
    ASSERT_TRUE(b->transform().SetParent(&a->transform()));
    EXPECT_TRUE(Approximately(b->transform().position(), {12, 4, 0}));
    // The local position is worked out to keep the world one: (12 - 10) / 2 = 1 and (4 - 0) / 2 =
    // 2, with the parent at x = 10 and scaled by 2.
    EXPECT_TRUE(Approximately(b->transform().localPosition(), {1, 2, 0}));
    // Since b is already under a, this would close a loop. The call returns false and logs an
    // error.
    EXPECT_FALSE(a->transform().SetParent(&b->transform()));
    EXPECT_TRUE(log.Contains("own descendant", LogLevel::Error));
    // With false the local values are kept instead of the world pose, so the local (1, 2, 0)
    // becomes the world position.
    b->transform().SetParent(nullptr, false);
    EXPECT_TRUE(Approximately(b->transform().position(), {1, 2, 0}));
    a->SetActive(false);
    b->transform().SetParent(&a->transform());
    // b was not switched off itself; it counts as inactive through its new parent.
    EXPECT_FALSE(b->activeInHierarchy());
}

}  // namespace

namespace {

TEST(ResourcesTest, TextByPathDownloadedFirstAndRefusedPaths) {
    auto content = testkit::MakeTempDir("kh-res-text");
    auto data = testkit::MakeTempDir("kh-res-dl");
    Write(content / "tables/game.json", "built-in");
    Write(content / "notes/readme", "bare file");
    // Downloaded files lie in a data folder inside dataDir, with the same relative paths as the
    // built-in ones.
    Write(data / "data/tables/game.json", "downloaded");
    {
        // The inner block ends the engine before both directories are removed.
        EngineSettings s;
        s.contentDir = content;
        s.dataDir = data;
        testkit::ScopedEngine eng(s);
        testkit::LogCapture log;
        EXPECT_EQ(Resources::LoadText("tables/game"), "built-in");
        // The same path exists in both places, and the downloaded file wins only when the caller
        // asks for it; the plain call above still reads the built-in one.
        EXPECT_EQ(Resources::LoadText("tables/game", ResourceSource::DownloadedFirst), "downloaded");
        // A path without extension also finds a file that has none, as well as the .json one
        // above.
        EXPECT_EQ(Resources::LoadText("notes/readme"), "bare file");
        EXPECT_EQ(Resources::LoadBytes("tables/game").size(), 8u);
        EXPECT_EQ(Resources::LoadText("tables/none"), "");
        EXPECT_TRUE(log.Contains("resource 'tables/none' not found", LogLevel::Warning));
        // Refused forms include a step to the parent, an absolute path, a doubled slash and a
        // single dot as a part. Loading one gives null, just as the check says.
        for (const char* bad : {"../secret", "/etc/passwd", "a//b", "a/./b", ""}) {
            EXPECT_FALSE(Resources::IsSafePath(bad)) << bad;
            EXPECT_EQ(Resources::LoadTextAsset(bad), nullptr) << bad;
        }
    }
    std::filesystem::remove_all(content);
    std::filesystem::remove_all(data);
}

TEST(BundleTest, OnlyWellFormedBundlesLoad) {
    testkit::ScopedEngine eng;
    testkit::LogCapture log;
    // Each refused text has one thing wrong: a root that is no object, another format name, then a
    // version other than 1.
    EXPECT_EQ(Bundle::LoadFromText("[]", "b"), nullptr);
    EXPECT_EQ(Bundle::LoadFromText(R"({"format":"other","version":1,"assets":{}})", "b"), nullptr);
    EXPECT_EQ(Bundle::LoadFromText(R"({"format":"keelhorn-bundle","version":2,"assets":{}})", "b"), nullptr);
    // One asset of each kind: a text, a template, and one that is neither.
    auto b = Bundle::LoadFromText(
        R"({"format":"keelhorn-bundle","version":1,"assets":{"t":{"text":"hi"},"o":{"template":{"name":"O"}},"x":{"y":1}}})",
        "b");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->LoadText("t"), std::optional<std::string>("hi"));
    ASSERT_TRUE(b->LoadTemplate("o"));
    EXPECT_EQ(b->LoadTemplate("o")->Instantiate()->name, "O");
    // The unusable asset is left out with a warning, and the rest of the bundle still loads.
    EXPECT_FALSE(b->Contains("x"));
    EXPECT_TRUE(log.Contains("asset 'x' has neither", LogLevel::Warning));
    EXPECT_EQ(Bundle::LoadFromFile("/nonexistent/bundle"), nullptr);
}

}  // namespace
