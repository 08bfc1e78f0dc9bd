/*
 * Loads scenes from JSON files in a temporary content directory and checks which objects exist
 * afterwards. The fixture writes two good scenes and a broken one, and points the engine at that
 * directory. Tests load scenes by name at once, from inside a frame or in the background, then
 * look objects up by path or watch them through Ref handles, which test false once the object is
 * destroyed. A load that fails must leave the current scene as it was.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/All.h"
#include "engine/Testing.h"

using namespace engine;

namespace {

// The value shows that authored fields arrive from the scene file, and the static count that
// OnDestroy ran, even after the component itself is gone.
class Marker : public Component {
public:
    static inline int destroyed = 0;
    int value = 0;
    template <class V> void Visit(V& v) { v("value", value); }
    void Deserialize(const Fields& f) override { f.Read(*this); }
    void OnDestroy() override { ++destroyed; }
};

// An ofstream does not create directories, so the parent is made first. The stream is a temporary,
// closed at the end of its statement, so the file is complete when the function returns.
void Write(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

class SceneTest : public ::testing::Test {
protected:
    static EngineSettings Settings(const std::filesystem::path& content) {
        EngineSettings s;
        s.contentDir = content;
        return s;
    }
    void SetUp() override {
        ComponentRegistry::Instance().Add<Marker>("SceneMarker");
        Marker::destroyed = 0;
        // The engine is already up at this point, so scene files have to be read when a scene is
        // loaded, not at start.
        Write(content / "scenes/First.json",
              R"({"name":"First","objects":[{"name":"A","components":[{"type":"SceneMarker","fields":{"value":1}}]},
                 {"name":"B","children":[{"name":"B1"}]}]})");
        Write(content / "scenes/Second.json", R"({"name":"Second","objects":[{"name":"C"}]})");
        // Cut off in the middle of an object, so that parsing fails.
        Write(content / "scenes/Broken.json", R"({"name":"Broken","objects":[{"name":)");
    }
    // Declared before the engine, because members are initialised in order and the engine's
    // settings need this path.
    std::filesystem::path content = testkit::MakeTempDir("kh-scene-content");
    testkit::ScopedEngine eng{Settings(content)};
    // The body runs before the members are destroyed, so the directory is gone by the time the
    // engine shuts down.
    ~SceneTest() override { std::filesystem::remove_all(content); }
};

TEST_F(SceneTest, SingleLoadReplacesObjectsButKeepsMarkedOnes) {
    ASSERT_TRUE(SceneManager::LoadScene("First"));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "First");
    GameObject* a = GameObject::Find("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetComponent<Marker>()->value, 1);
    // A path steps from parent to child, so this also proves that B1 was placed under B.
    EXPECT_NE(GameObject::Find("B/B1"), nullptr);
    auto* kept = GameObject::Create("Kept");
    SceneManager::DontDestroyOnLoad(kept);
    // The handles can be tested after their objects are destroyed, which the raw pointers a and
    // kept would not allow.
    Ref<GameObject> ra(a), rk(kept);

    ASSERT_TRUE(SceneManager::LoadScene("Second"));
    EXPECT_FALSE(ra);
    EXPECT_TRUE(rk);
    // First holds a single marker, on A, so replacing the scene destroys exactly one.
    EXPECT_EQ(Marker::destroyed, 1);
    EXPECT_NE(GameObject::Find("C"), nullptr);
    EXPECT_EQ(GameObject::Find("Kept"), kept);
    // The kept object lives on without counting as a scene of its own.
    EXPECT_EQ(SceneManager::sceneCount(), 1);
}

TEST_F(SceneTest, LoadAskedInsideAFrameHappensAtItsEnd) {
    ASSERT_TRUE(SceneManager::LoadScene("First"));
    struct Loader : Component {
        bool asked = false;
        void Update() override {
            if (asked) return;
            asked = true;
            // The load waits for the end of the frame. Done at once, it would destroy this
            // component's object while its Update is still running.
            SceneManager::LoadScene("Second");
            EXPECT_NE(GameObject::Find("A"), nullptr) << "the caller's scene is still there during the frame";
        }
    };
    // B belongs to the scene about to be replaced, which is the risky case: the caller goes away
    // with its own request.
    GameObject::Find("B")->AddComponent<Loader>();
    eng.Run(1);
    EXPECT_EQ(GameObject::Find("A"), nullptr);
    EXPECT_NE(GameObject::Find("C"), nullptr);
}

TEST_F(SceneTest, BackgroundLoadHoldsActivationAtNinetyPercent) {
    ASSERT_TRUE(SceneManager::LoadScene("First"));
    auto op = SceneManager::LoadSceneAsync("Second");
    ASSERT_TRUE(op);
    // Set before any frame runs, so the load has no chance to activate first.
    op->allowSceneActivation = false;
    eng.Run(10);
    // Progress stops at 0.9 while activation is held; the last tenth is the activation itself.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(GameObject::Find("A"), nullptr) << "nothing is replaced while activation is held";
    op->allowSceneActivation = true;
    // One frame is enough, since the ten before it have done the rest of the loading.
    eng.Run(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(GameObject::Find("A"), nullptr);
    EXPECT_NE(GameObject::Find("C"), nullptr);
}

TEST_F(SceneTest, ListenersHearEachLoad) {
    std::vector<std::string> heard;
    int id = SceneManager::AddSceneLoadedListener([&](Scene& s, LoadSceneMode) { heard.push_back(s.name()); });
    SceneManager::LoadScene("First");
    SceneManager::LoadScene("Second", LoadSceneMode::Additive);
    SceneManager::RemoveSceneLoadedListener(id);
    SceneManager::LoadScene("First");
    // Three scenes were loaded but two names were heard: the last load came after the listener was
    // removed by its id.
    EXPECT_EQ(heard, (std::vector<std::string>{"First", "Second"}));
}

TEST_F(SceneTest, MissingOrBrokenScenesFailCleanly) {
    testkit::LogCapture log;
    ASSERT_TRUE(SceneManager::LoadScene("First"));
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    EXPECT_FALSE(SceneManager::LoadScene("Broken"));
    // Followed from the scenes directory this leads back to a file that exists, so the refusal is
    // due to the path's form and not to a missing file.
    EXPECT_FALSE(SceneManager::LoadScene("../scenes/First"));
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_NE(GameObject::Find("A"), nullptr) << "a failed load leaves the current scene alone";
    EXPECT_TRUE(log.Contains("Broken.json: not valid JSON", LogLevel::Error));
    EXPECT_TRUE(log.Contains("scene 'Nowhere' not found", LogLevel::Error));

    // A missing scene gives null at once, but a broken file comes to light during the load. The
    // caller gets an operation that ends both done and failed, so isDone() alone does not mean
    // success.
    auto op = SceneManager::LoadSceneAsync("Broken");
    ASSERT_TRUE(op);
    eng.Run(3);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed);
    EXPECT_NE(GameObject::Find("A"), nullptr);
}

TEST_F(SceneTest, RunTimeScenesTakeNewObjectsWhenActive) {
    SceneManager::LoadScene("First");
    Scene* s = SceneManager::CreateScene("Empty");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SceneManager::CreateScene("Empty"), nullptr) << "names are unique";
    ASSERT_TRUE(SceneManager::SetActiveScene(s));
    // New objects go into the active scene, so Empty had to be made active first.
    auto* g = GameObject::Create("InEmpty");
    EXPECT_EQ(g->scene(), s);
    EXPECT_EQ(s->rootCount(), 1);
    Ref<GameObject> rg(g);
    EXPECT_TRUE(SceneManager::UnloadScene(s));
    // Outside a frame the unload takes effect at once; no tick is needed before the object is
    // gone.
    EXPECT_FALSE(rg);
    // The unloaded scene was the active one, and the remaining scene takes over.
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "First");
    EXPECT_FALSE(SceneManager::UnloadScene(SceneManager::GetActiveScene())) << "the last scene stays";
}

}  // namespace
