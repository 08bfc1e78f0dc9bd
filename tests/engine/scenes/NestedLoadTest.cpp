// Loads and unloads asked for by the callbacks of a scene that is being built.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/All.h"
#include "engine/Testing.h"

using namespace engine;

namespace {

// Asks for a scene from its Awake, as a boot object that moves straight on would.
class Jumper : public Component {
public:
    // Filled from the scene's JSON through Visit, and needed by the time Awake runs.
    std::string to;
    template <class V> void Visit(V& v) { v("to", to); }
    void Deserialize(const Fields& f) override { f.Read(*this); }
    // Runs while this object's own scene is still being built, so the load has to wait until that
    // scene is done.
    void Awake() override { SceneManager::LoadScene(to); }
};

// Asks for its own scene to be unloaded while that scene is loading. The request is accepted with
// true, but takes effect once the load has finished.
class SelfUnloader : public Component {
public:
    void Awake() override { EXPECT_TRUE(SceneManager::UnloadScene(gameObject().scene())); }
};

class Killer : public Component {
public:
    void Awake() override {
        // Not awake yet, so not found by Find: look among the scene's roots.
        for (GameObject* g : gameObject().scene()->GetRootGameObjects())
            if (g->name == "Victim") DestroyImmediate(g);
        // Comes last, because this component goes with its object and must not be used afterwards.
        DestroyImmediate(&gameObject());
    }
};

class Awoken : public Component {
public:
    // Static, so the count can still be read when the scene and its objects are gone. SetUp sets
    // it back to zero.
    static inline int count = 0;
    void Awake() override { ++count; }
};

nlohmann::json Doc(const char* text) { return nlohmann::json::parse(text); }

class NestedLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene documents name component types by these strings, so the types are registered
        // before a scene is loaded.
        auto& reg = ComponentRegistry::Instance();
        reg.Add<Jumper>("NestJumper");
        reg.Add<SelfUnloader>("NestSelfUnloader");
        reg.Add<Killer>("NestKiller");
        reg.Add<Awoken>("NestAwoken");
        Awoken::count = 0;
        // J stands before Other, so the request for B is made while part of A has yet to wake.
        SceneManager::RegisterScene("A", Doc(R"({"name":"A","objects":[
            {"name":"J","components":[{"type":"NestJumper","fields":{"to":"B"}}]},
            {"name":"Other","components":[{"type":"NestAwoken"}]}]})"));
        SceneManager::RegisterScene("B", Doc(R"({"name":"B","objects":[{"name":"InB"}]})"));
        // Ping and Pong each ask for the other, which makes a chain of loads without an end.
        SceneManager::RegisterScene("Ping", Doc(R"({"name":"Ping","objects":[
            {"name":"P","components":[{"type":"NestJumper","fields":{"to":"Pong"}}]}]})"));
        SceneManager::RegisterScene("Pong", Doc(R"({"name":"Pong","objects":[
            {"name":"Q","components":[{"type":"NestJumper","fields":{"to":"Ping"}}]}]})"));
        // U comes first, so the unload is asked for while After is still asleep.
        SceneManager::RegisterScene("Gone", Doc(R"({"name":"Gone","objects":[
            {"name":"U","components":[{"type":"NestSelfUnloader"}]},{"name":"After","components":[{"type":"NestAwoken"}]}]})"));
        // K wakes first and finds Victim and Survivor not yet awake.
        SceneManager::RegisterScene("Kill", Doc(R"({"name":"Kill","objects":[
            {"name":"K","components":[{"type":"NestKiller"}]},
            {"name":"Victim","components":[{"type":"NestAwoken"}]},
            {"name":"Survivor","components":[{"type":"NestAwoken"}]}]})"));
    }
    testkit::ScopedEngine eng;
};

TEST_F(NestedLoadTest, LoadAskedWhileAnotherIsBuiltFollowsItOutsideAFrame) {
    testkit::LogCapture log;
    int loads = 0;
    SceneManager::AddSceneLoadedListener([&](Scene&, LoadSceneMode) { ++loads; });
    ASSERT_TRUE(SceneManager::LoadScene("A"));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "B");
    // Both scenes are announced to the listener, A as well as the B that replaced it.
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(Awoken::count, 1) << "the rest of A still woke before B replaced it";
    EXPECT_EQ(GameObject::Find("Other"), nullptr);
    EXPECT_NE(GameObject::Find("InB"), nullptr);
    // Further frames must change nothing: no load may be left in the queue.
    eng.Run(2);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "B");
}

TEST_F(NestedLoadTest, EndlessChainOfLoadsDoesNotHangTheCaller) {
    testkit::LogCapture log;
    // The call returns although the chain has no end. After a run of loads the engine logs a
    // warning and leaves the rest to later frames.
    ASSERT_TRUE(SceneManager::LoadScene("Ping"));
    EXPECT_TRUE(log.Contains("scene loads in a row", LogLevel::Warning));
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    // From here the chain goes on one load per frame, as inside a frame.
    const auto before = eng.engine().stats().scenesLoaded;
    eng.Run(3);
    EXPECT_EQ(eng.engine().stats().scenesLoaded, before + 3);
}

TEST_F(NestedLoadTest, UnloadAndDestroyFromAwakeDuringALoadAreSafe) {
    ASSERT_TRUE(SceneManager::LoadScene("B"));
    // Loaded on top of B, because the last remaining scene cannot be unloaded, as SceneTest
    // checks. B is then there to stay active.
    ASSERT_TRUE(SceneManager::LoadScene("Gone", LoadSceneMode::Additive));
    EXPECT_EQ(SceneManager::GetSceneByName("Gone"), nullptr) << "unloaded once its load was done";
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "B");
    // After still woke, though its scene was already due to be unloaded.
    EXPECT_EQ(Awoken::count, 1);

    Awoken::count = 0;
    ASSERT_TRUE(SceneManager::LoadScene("Kill"));
    EXPECT_EQ(GameObject::Find("K"), nullptr);
    EXPECT_EQ(GameObject::Find("Victim"), nullptr);
    EXPECT_NE(GameObject::Find("Survivor"), nullptr);
    // The one counted is Survivor, which shows that the rest of the scene still woke after K had
    // destroyed two of its roots.
    EXPECT_EQ(Awoken::count, 1) << "the destroyed object never woke";
    eng.Run(2);
}

}  // namespace
