/*
 * Runs the resource loader, the prefab pool, the singleton base and a few scene components against
 * a real engine instance set on temporary folders. The fixture writes small JSON templates and
 * tables there, and the tests add bundles, scenes or further templates and then call the game's
 * code as the game would. Pool tests build on the same fixture and step time by hand with eng.Run,
 * so the number and length of frames before each check matter. Singletons, the data path override
 * and the log sink are process-wide; fixtures and tests reset them so that one test does not
 * colour the next.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/CoreComponents.h"
#include "core/FileSystem.h"
#include "core/GameConfig.h"
#include "core/KeelhornFileMgr.h"
#include "core/Outlog.h"
#include "core/PrefabManager.h"
#include "core/ResourceLoader.h"
#include "core/SceneTool.h"
#include "core/Singleton.h"
#include "core/SmallComponents.h"
#include "engine/All.h"
#include "engine/Testing.h"

using namespace engine;

namespace {

// The stream is a temporary, closed at the end of its statement, so the text is on disk when this
// returns. Writing to the same path again replaces the old content, which the bundle tests rely
// on.
void Write(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Collects what the game's log facade writes to the console.
class OutlogCapture {
public:
    // The old settings are saved in the initialiser list, before the body changes them, and the
    // destructor puts them back. The sink captures this, so the object must stay in place and
    // alive while it is installed.
    OutlogCapture()
        : wasStarted_(Outlog::isStart), oldMode_(GameConfig::GAME_CONFIG_MODE), oldSink_(Outlog::consoleSink) {
        Outlog::isStart = true;
        GameConfig::GAME_CONFIG_MODE = GameConfigMode::DEV;
        Outlog::consoleSink = [this](Outlog::ConsoleKind, const std::string& t) { lines.push_back(t); };
    }
    ~OutlogCapture() {
        Outlog::isStart = wasStarted_;
        GameConfig::GAME_CONFIG_MODE = oldMode_;
        Outlog::consoleSink = oldSink_;
    }
    bool Contains(const std::string& s) const {
        for (auto& l : lines)
            if (l.find(s) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;

private:
    bool wasStarted_;
    GameConfigMode oldMode_;
    std::function<void(Outlog::ConsoleKind, const std::string&)> oldSink_;
};

class ResourcesFixture : public ::testing::Test {
protected:
    static EngineSettings Settings(const std::filesystem::path& content, const std::filesystem::path& data) {
        EngineSettings s;
        s.contentDir = content;
        s.dataDir = data;
        return s;
    }
    // Types are registered first, since templates name their components by type string. Box has an
    // unusual scale and position so that a test can tell whether they were reset or kept. No
    // bundle is written here; tests start with the built-in files alone.
    void SetUp() override {
        RegisterCoreComponentTypes(ComponentRegistry::Instance());
        FileSystem::dataPathOverride = data.string();
        Write(content / "prefabs/Prefab/Box.json", R"({"name":"Box","scale":[3,3,3],"position":[9,9,9]})");
        Write(content / "prefabs/Prefab/Shell.json", R"({"name":"Shell"})");
        Write(content / "tables/game.json", R"({"from":"built-in"})");
        Write(content / "Language/en-US.txt", "hello=Hello");
    }
    // Both outlive the fixture object, and the next test has other folders, so a leftover would
    // point it at the old ones.
    void TearDown() override {
        KeelhornFileMgr::DestroyInstance();
        FileSystem::dataPathOverride.clear();
    }
    // Runs after TearDown but before the members are destroyed, so eng still exists while its
    // folders are removed.
    ~ResourcesFixture() override {
        std::filesystem::remove_all(content);
        std::filesystem::remove_all(data);
    }
    void WriteBundle(const std::string& name, const std::string& asset, const std::string& text) {
        // In these nested braces a list made up wholly of pairs that start with a string becomes a
        // JSON object, and other lists become arrays. "components" needs its extra pair of braces
        // to be an array of one object; one brace fewer changes the shape.
        nlohmann::json b = {{"format", "keelhorn-bundle"},
                            {"version", 1},
                            {"name", name},
                            {"assets",
                             {{asset,
                               {{"template",
                                 {{"name", asset}, {"components", {{{"type", "ConfigData"}, {"fields", {{"text", text}}}}}}}}}}}}};
        Write(data / "data" / name, b.dump());
    }
    // Members are initialised in the order they are declared, and eng takes both paths, so it has
    // to come last.
    std::filesystem::path content = testkit::MakeTempDir("kh-res-content");
    std::filesystem::path data = testkit::MakeTempDir("kh-res-data");
    testkit::ScopedEngine eng{Settings(content, data)};
};

TEST_F(ResourcesFixture, InitGameObjectPlacesUnderTheParent) {
    auto* parent = GameObject::Create("Parent");
    parent->transform().SetLocalScale({2, 2, 2});
    auto t = ResourceLoader::loadGameObject("Prefab/Box");
    ASSERT_TRUE(t);
    GameObject* one = ResourceLoader::InitGameObject(t, &parent->transform(), 1);
    EXPECT_EQ(one->transform().parent(), &parent->transform());
    // The index sets the place along x: 1 gives 40 and 0 gives 0. The template's own position 9
    // and scale 3 are overwritten as soon as there is a parent.
    EXPECT_EQ(one->transform().localPosition(), (Vector3{40, 0, 0}));
    EXPECT_EQ(one->transform().localScale(), Vector3::one());
    GameObject* zero = ResourceLoader::InitGameObject(t, &parent->transform(), 0);
    EXPECT_EQ(zero->transform().localPosition(), Vector3::zero());
    GameObject* loose = ResourceLoader::InitGameObject(t, nullptr, 1);
    EXPECT_EQ(loose->transform().localPosition(), (Vector3{9, 9, 9})) << "without parent the instance is unchanged";
    EXPECT_EQ(loose->transform().localScale(), (Vector3{3, 3, 3}));
}

TEST_F(ResourcesFixture, MissingTemplatesAreLoggedAndGiveNull) {
    OutlogCapture log;
    auto* parent = GameObject::Create("Parent");
    EXPECT_EQ(ResourceLoader::loadGameObject("Prefab/None"), nullptr);
    EXPECT_TRUE(log.Contains("load gameObject = null by Prefab/None"));
    // A failed load passes on as null instead of throwing. The log line names the path and the
    // parent, and its text is matched letter for letter, odd spelling included.
    EXPECT_EQ(ResourceLoader::CreateAndInitObject("Prefab/None", &parent->transform()), nullptr);
    EXPECT_TRUE(log.Contains("1.CreateAndInitObject = nul by Prefab/None and tf : Parent"));
    GameObject* made = ResourceLoader::CreateAndInitObject("Prefab/Box", &parent->transform());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->transform().localPosition(), Vector3::zero());
}

TEST_F(ResourcesFixture, CopyGameObjectKeepsParentAndLocalPosition) {
    auto* parent = GameObject::Create("Parent");
    auto* obj = GameObject::Create("Obj", &parent->transform());
    obj->transform().SetLocalPosition({1, 2, 3});
    obj->transform().SetLocalScale({5, 5, 5});
    GameObject* copy = ResourceLoader::CopyGameObject(obj);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().parent(), &parent->transform());
    EXPECT_EQ(copy->transform().localPosition(), (Vector3{1, 2, 3}));
    // The scale is not copied: the original has 5, the copy starts at 1.
    EXPECT_EQ(copy->transform().localScale(), Vector3::one());
}

TEST_F(ResourcesFixture, ConfigAndLanguageComeFromBundlesFirst) {
    EXPECT_EQ(ResourceLoader::LoadConfig("game"), std::optional<std::string>(R"({"from":"built-in"})"))
        << "no \"configs\" bundle: the built-in text";
    WriteBundle("configs", "game", R"({"from":"bundle"})");
    // Same call as before, now with the file present: the earlier miss was not remembered, so a
    // bundle that arrives later takes effect without a restart.
    EXPECT_EQ(ResourceLoader::LoadConfig("game"), std::optional<std::string>(R"({"from":"bundle"})"));
    EXPECT_EQ(ResourceLoader::LoadConfig("absent"), std::nullopt) << "neither in the bundle nor built in";
    EXPECT_EQ(SceneManager::GetActiveScene()->rootCount(), 0) << "the instance made to read the text is gone";

    EXPECT_EQ(ResourceLoader::LoadLanguage("en-US"), std::optional<std::string>("hello=Hello"));
    // A language has a bundle of its own, with the code as both bundle and asset name, whereas
    // configs share one bundle and differ by asset.
    WriteBundle("en-US", "en-US", "hello=Hi");
    EXPECT_EQ(ResourceLoader::LoadLanguage("en-US"), std::optional<std::string>("hello=Hi"));
}

TEST_F(ResourcesFixture, BrokenBundlesAndOutsideNamesFallBackToBuiltIn) {
    testkit::LogCapture log;
    Write(data / "data/configs", "garbage");
    EXPECT_EQ(ResourceLoader::LoadConfig("game"), std::optional<std::string>(R"({"from":"built-in"})"));
    Write(data / "data/configs", R"({"format":"keelhorn-bundle","version":1,"assets":{"game":{"text":"t"}}})");
    EXPECT_EQ(ResourceLoader::LoadConfig("game"), std::optional<std::string>(R"({"from":"built-in"})"))
        << "an asset that is not a template with a text component does not count";
    // A language code from outside cannot name a file elsewhere.
    Write(data / "secret", R"({"format":"keelhorn-bundle","version":1,"assets":{}})");
    EXPECT_EQ(ResourceLoader::TextFromBundle("x", "../secret"), std::nullopt);
    EXPECT_EQ(ResourceLoader::LoadLanguage("../../etc/passwd"), std::nullopt);
}

// ---------------------------------------------------------------- pool

class PoolFixture : public ResourcesFixture {
protected:
    // The pool and its template are in place before the manager is added, and one frame then lets
    // Start run. Only after that do the tests read m->sp. A preload above 0 also makes Start
    // switch culling on; with 0 it stays off.
    PrefabManager* MakeManager(int preload) {
        auto* g = GameObject::Create("Pool");
        auto* sp = g->AddComponent<SpawnPool>();
        sp->CreatePrefabPool("Prefab/Shell", preload);
        auto* m = g->AddComponent<PrefabManager>();
        eng.Run(1);  // Start
        return m;
    }
};

// Instances destroyed outside the pool drop out of its counts and are never
// handed out again; a return finds its pool, and a stranger is refused.
TEST_F(PoolFixture, AnInstanceDestroyedElsewhereNeitherCountsNorComesBack) {
    PrefabManager* m = MakeManager(0);
    SpawnPool* sp = m->sp.get();
    engine::PrefabPool* p = sp->GetPrefabPool("Prefab/Shell");
    ASSERT_NE(p, nullptr);
    GameObject* a = m->Create("Prefab/Shell", nullptr);
    GameObject* b = m->Create("Prefab/Shell", nullptr);
    ASSERT_TRUE(a && b);
    // a is a dangling pointer from here on, so the test goes on with b alone. The pool has to
    // notice the loss by itself, since nobody told it.
    engine::DestroyImmediate(a);
    EXPECT_EQ(p->spawnedCount(), 1);
    m->Destory(b);
    EXPECT_EQ(p->despawnedCount(), 1);
    EXPECT_EQ(m->Create("Prefab/Shell", nullptr), b) << "the idle instance is taken again";
    m->Destory(b);
    // This time the instance dies while idle. The pool must drop it, or the next Create would hand
    // out a destroyed object.
    engine::DestroyImmediate(b);
    EXPECT_EQ(p->totalCount(), 0);
    GameObject* c = m->Create("Prefab/Shell", nullptr);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->activeSelf());
    EXPECT_EQ(p->spawnedCount(), 1);
    auto* stranger = GameObject::Create("Stranger");
    EXPECT_FALSE(sp->Despawn(stranger));
    EXPECT_TRUE(stranger->activeSelf());
    EXPECT_TRUE(sp->Despawn(c));
    EXPECT_FALSE(c->activeSelf());
    EXPECT_EQ(p->despawnedCount(), 1);
}

// Returns and takes in turn (the entries of returned instances serve the
// next ones handed out): each instance still goes back once, to its pool.
TEST_F(PoolFixture, ReturnsAndTakesInTurnTakeEachInstanceBackOnce) {
    PrefabManager* m = MakeManager(0);
    SpawnPool* sp = m->sp.get();
    engine::PrefabPool* p = sp->GetPrefabPool("Prefab/Shell");
    ASSERT_NE(p, nullptr);
    std::vector<GameObject*> out;
    for (int i = 0; i < 3; ++i) out.push_back(m->Create("Prefab/Shell", nullptr));
    ASSERT_TRUE(out[0] && out[1] && out[2]);
    // The middle one of three goes back, so its entry is freed between two still in use.
    EXPECT_TRUE(sp->Despawn(out[1]));
    EXPECT_FALSE(sp->Despawn(out[1])) << "a second return of the same instance";
    EXPECT_EQ(m->Create("Prefab/Shell", nullptr), out[1]);
    GameObject* fresh = m->Create("Prefab/Shell", nullptr);
    ASSERT_TRUE(fresh);
    out.push_back(fresh);
    // Returned in another order than handed out, four in all: the three first ones and the fresh
    // one made when no idle instance was left.
    for (auto it = out.rbegin(); it != out.rend(); ++it) EXPECT_TRUE(sp->Despawn(*it));
    EXPECT_EQ(p->spawnedCount(), 0);
    EXPECT_EQ(p->despawnedCount(), 4);
    for (GameObject* g : out) {
        EXPECT_FALSE(g->activeSelf());
        EXPECT_FALSE(sp->Despawn(g));
    }
}

// An instance that outlives the pool it came from names that pool no more:
// the pool of the next battle refuses it and leaves it as it stands.
TEST_F(PoolFixture, AnInstanceOutlivingItsPoolIsRefusedByTheNextPool) {
    PrefabManager* m = MakeManager(0);
    GameObject* kept = m->Create("Prefab/Shell", nullptr);
    ASSERT_TRUE(kept);
    // Detached first, or destroying the pool's object would destroy this child along with it.
    kept->transform().SetParent(nullptr, false);
    engine::DestroyImmediate(&m->gameObject());
    // The new pool serves the same template, so the template name alone cannot tell whose instance
    // kept is.
    PrefabManager* next = MakeManager(0);
    SpawnPool* sp = next->sp.get();
    EXPECT_FALSE(sp->Despawn(kept));
    EXPECT_TRUE(kept->activeSelf());
    EXPECT_EQ(sp->GetPrefabPool("Prefab/Shell")->despawnedCount(), 0);
    engine::DestroyImmediate(kept);
}

TEST_F(PoolFixture, StartSwitchesCullingOnForPreloadedPools) {
    PrefabManager* m = MakeManager(2);
    EXPECT_EQ(PrefabManager::instance, m);
    engine::PrefabPool* p = m->sp->GetPrefabPool("Prefab/Shell");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->cullDespawned);
    EXPECT_EQ(p->cullAbove, 2);
    EXPECT_FLOAT_EQ(p->cullDelay, 10.0f);
    EXPECT_EQ(p->cullMaxPerPass, 5);
    EXPECT_EQ(p->despawnedCount(), 2);

    // Twelve out, twelve back: fourteen instances, two to keep.
    std::vector<GameObject*> out;
    // The two preloaded instances are used before new ones are made, so twelve takes add ten and
    // the total is 12.
    for (int i = 0; i < 12; ++i) out.push_back(m->Create("Prefab/Shell", nullptr));
    EXPECT_EQ(p->totalCount(), 12);
    for (auto* g : out) m->Destory(g);
    EXPECT_EQ(p->despawnedCount(), 12);
    EXPECT_EQ(out[0]->transform().parent(), &m->transform());
    EXPECT_FALSE(out[0]->activeSelf());

    // 36 frames of 0.25 s make 9 s, and four more reach the 10 s delay. The first look takes 12
    // down to 7, the second, 10 s later, 7 down to 2, which is cullAbove, and the third finds
    // nothing to remove.
    eng.Run(36, 0.25);  // 9 s: less than 10 s since the start
    EXPECT_EQ(p->totalCount(), 12);
    eng.Run(4, 0.25);
    EXPECT_EQ(p->totalCount(), 7) << "at most five idle instances go per look";
    eng.Run(40, 0.25);
    EXPECT_EQ(p->totalCount(), 2);
    eng.Run(40, 0.25);
    EXPECT_EQ(p->totalCount(), 2) << "the preload count stays";
}

// Between the armed pools' looks the pool does nothing, yet a pool that is
// made, or switched to culling, in between is armed on its next frame.
TEST_F(PoolFixture, APoolSwitchedToCullingLaterIsArmedOnItsNextFrame) {
    PrefabManager* m = MakeManager(2);  // "Prefab/Shell" armed at the start, looks every 10 s
    SpawnPool* sp = m->sp.get();
    Write(content / "prefabs/Prefab/Later.json", R"({"name":"Later"})");
    eng.Run(8, 0.25);  // 2 s
    engine::PrefabPool* late = sp->CreatePrefabPool("Prefab/Later", 0);
    ASSERT_NE(late, nullptr);
    std::vector<GameObject*> out;
    for (int i = 0; i < 4; ++i) out.push_back(m->Create("Prefab/Later", nullptr));
    for (auto* g : out) m->Destory(g);
    eng.Run(4, 0.25);  // 3 s: not culling yet, looked at on every frame
    late->cullDespawned = true;
    late->cullAbove = 1;
    late->cullDelay = 2.0f;
    late->cullMaxPerPass = 5;
    // The delay counts from this frame, not from the pool's creation: 2 s are eight frames of 0.25
    // s, so seven more change nothing and the eighth brings the look. Four idle with one to keep
    // leaves three to remove, under the limit of five, so one look is enough.
    eng.Run(1, 0.25);  // armed here: its first look 2 s on
    eng.Run(7, 0.25);
    EXPECT_EQ(late->totalCount(), 4) << "before its own delay";
    eng.Run(1, 0.25);
    EXPECT_EQ(late->totalCount(), 1) << "its look comes before the first pool's";
    EXPECT_EQ(sp->GetPrefabPool("Prefab/Shell")->totalCount(), 2);
}

TEST_F(PoolFixture, ReuseAndUnknownTemplates) {
    OutlogCapture olog;
    testkit::LogCapture log;
    PrefabManager* m = MakeManager(0);
    GameObject* a = m->Create("Prefab/Shell", nullptr);
    m->Destory(a);
    GameObject* b = m->Create("Prefab/Shell", {1, 2, 3}, Quaternion::identity(), nullptr);
    EXPECT_EQ(a, b) << "a given-back instance is handed out again";
    EXPECT_TRUE(b->activeInHierarchy());
    EXPECT_EQ(b->transform().position(), (Vector3{1, 2, 3}));
    EXPECT_FALSE(m->sp->GetPrefabPool("Prefab/Shell")->cullDespawned) << "no preload, no culling";
    EXPECT_EQ(m->Create("Prefab/Nothing", nullptr), nullptr);
    auto* stranger = GameObject::Create("Stranger");
    // The manager hides a foreign object, while SpawnPool::Despawn, called directly, returns false
    // and leaves it active.
    m->Destory(stranger);
    EXPECT_FALSE(stranger->activeSelf()) << "an object the pool did not hand out is put out of sight";
}

TEST_F(PoolFixture, DisEmptiesThePoolAndClearsTheInstance) {
    PrefabManager* m = MakeManager(3);
    // Still handed out when Dis runs, so the test covers instances in use as well as idle ones.
    // The Ref turns false once its object is destroyed, which the raw pointer could not show.
    GameObject* live = m->Create("Prefab/Shell", nullptr);
    Ref<GameObject> rl(live);
    m->Dis();
    EXPECT_EQ(PrefabManager::instance, nullptr);
    EXPECT_FALSE(rl) << "no pooled object survives";
    EXPECT_TRUE(m->sp->prefabPools().empty());
    EXPECT_EQ(m->transform().childCount(), 0);
}

TEST_F(PoolFixture, ManagerGoingWithItsSceneLeavesNoDanglingInstance) {
    PrefabManager* m = MakeManager(1);
    ASSERT_EQ(PrefabManager::instance, m);
    // Dis is not called here: destroying the object alone has to clear the static pointer, or
    // later users would reach a dead manager.
    DestroyImmediate(&m->gameObject());
    EXPECT_EQ(PrefabManager::instance, nullptr);
}

// ---------------------------------------------------------------- singleton and small components

struct CountedManager : Singleton<CountedManager> {
    // Static, so the count survives DestroyInstance and the test has to zero it itself.
    static inline int made = 0;
    CountedManager() { ++made; }
    int value = 0;
};
// Has the same field as CountedManager, to show that each type gets storage of its own: 7 written
// here leaves the 5 there alone.
struct OtherManager : Singleton<OtherManager> {
    int value = 0;
};

TEST(SingletonTest, OneInstancePerTypeMadeOnFirstUse) {
    CountedManager::DestroyInstance();
    CountedManager::made = 0;
    EXPECT_FALSE(CountedManager::HasInstance());
    CountedManager& a = CountedManager::Instance();
    CountedManager& b = CountedManager::Instance();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(CountedManager::made, 1);
    a.value = 5;
    OtherManager::Instance().value = 7;
    EXPECT_EQ(CountedManager::Instance().value, 5);
    EXPECT_NE(static_cast<void*>(&OtherManager::Instance()), static_cast<void*>(&a));
    CountedManager::DestroyInstance();
    OtherManager::DestroyInstance();
}

TEST_F(ResourcesFixture, KeepAcrossLoadsAndUprightComponents) {
    // Keep and Bg carry components that must bring them through a scene change; Ship has neither
    // and has to go with its scene. RotKeep finds the child to hold upright by the name in
    // rotTrans.
    nlohmann::json scene = {
        {"objects",
         {{{"name", "Keep"}, {"components", {{{"type", "DoNotDis"}}}}},
          {{"name", "Bg"}, {"components", {{{"type", "UnloadBg"}}}}},
          {{"name", "Ship"},
           {"rotation", {0, 45, 0}},
           {"components", {{{"type", "RotKeep"}, {"fields", {{"rotTrans", "Flag"}}}}}},
           {"children", {{{"name", "Flag"}}}}}}}};
    SceneManager::RegisterScene("Boot", scene);
    SceneManager::RegisterScene("Next", nlohmann::json{{"objects", nlohmann::json::array()}});
    ASSERT_TRUE(SceneManager::LoadScene("Boot"));
    eng.Run(1);
    GameObject* ship = GameObject::Find("Ship");
    ASSERT_NE(ship, nullptr);
    EXPECT_TRUE(Approximately(ship->transform().Find("Flag")->rotation(), Quaternion::identity()));
    // Ship now stands at 75 degrees about y. The child would turn along with it, so a frame has to
    // run before its world rotation is identity again.
    ship->transform().Rotate({0, 30, 0});
    eng.Run(1);
    EXPECT_TRUE(Approximately(ship->transform().Find("Flag")->rotation(), Quaternion::identity()));

    ASSERT_TRUE(SceneManager::LoadScene("Next"));
    EXPECT_NE(GameObject::Find("Keep"), nullptr);
    EXPECT_NE(GameObject::Find("Bg"), nullptr);
    EXPECT_EQ(GameObject::Find("Ship"), nullptr);
}

TEST_F(ResourcesFixture, SceneToolShowsAViewInAFreshSceneAndLoadsOn) {
    Write(content / "prefabs/Ui/LoadingView.json", R"({"name":"View","components":[{"type":"LoadingUI"}]})");
    Write(content / "prefabs/JD-Prefabs/LoadingTool.json", R"({"name":"Loader","components":[{"type":"LoadingTools"}]})");
    SceneManager::RegisterScene("After", nlohmann::json{{"objects", {{{"name", "Arrived"}}}}});
    ASSERT_TRUE(SceneTool::Instance().ShowLoadingScene("Ui/LoadingView"));
    // The view belongs to the fresh scene and not to the one before it, which is why loading
    // "After" takes it away at the end.
    EXPECT_EQ(SceneTool::Instance().loadingObj->scene(), SceneManager::GetActiveScene());
    ASSERT_TRUE(SceneTool::Instance().LoadSceneAsync("After"));
    // Loaded to 0.9, the shown progress filled to 1 by 0.02 a frame, held for a second.
    eng.Run(5);
    EXPECT_EQ(GameObject::Find("Arrived"), nullptr);
    eng.Run(120);
    EXPECT_NE(GameObject::Find("Arrived"), nullptr);
    EXPECT_FALSE(SceneTool::Instance().loadingUI) << "the view went with its scene";
    // The tool is a singleton and would otherwise carry its state into later tests.
    SceneTool::DestroyInstance();
}

}  // namespace
