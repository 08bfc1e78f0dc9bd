/*
 * Moves the engine on frame by frame and compares the lifecycle calls its components receive with
 * the expected order. Recorder components write each call through a global pointer into the
 * fixture's list, and Take hands over what has gathered and empties the list, so a check covers
 * just the calls since the last Take. Further small components destroy their own object, throw, or
 * override only the quit call, to show that the loop carries on and still reaches the others.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/All.h"
#include "engine/Testing.h"

using namespace engine;

namespace {

std::vector<std::string>* g_calls = nullptr;

// Records every lifecycle call as "<name>.<call>".
class Recorder : public Component {
public:
    std::string tagName = "r";
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Note("Quit"); }
    void Note(const char* what) {
        if (g_calls) g_calls->push_back(tagName + "." + what);
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        g_calls = &calls;
        Time::SetFixedDeltaTime(1.0f);  // no fixed steps unless a test asks for them
    }
    // Members are destroyed in reverse order, so the list goes before the engine. Clearing the
    // pointer here keeps a call made while the engine shuts down from writing into a destroyed
    // list; Note checks for null.
    void TearDown() override { g_calls = nullptr; }
    std::vector<std::string> Take() {
        auto c = calls;
        calls.clear();
        return c;
    }
    testkit::ScopedEngine eng;
    std::vector<std::string> calls;
};

using V = std::vector<std::string>;

TEST_F(LifecycleTest, OrderOverTheFirstFramesAndDestroy) {
    Time::SetFixedDeltaTime(0.1f);
    auto* go = GameObject::Create("A");
    auto* r = go->AddComponent<Recorder>();
    // Awake and OnEnable run inside AddComponent itself; Start waits for the first frame.
    EXPECT_EQ(Take(), (V{"r.Awake", "r.OnEnable"}));

    // A frame of 0.1 s fills exactly one fixed step of 0.1 s, so FixedUpdate runs once, between
    // Start and Update.
    eng.engine().Tick(0.1);
    EXPECT_EQ(Take(), (V{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));

    Ref<Recorder> rr(r);
    Destroy(go);
    EXPECT_TRUE(rr) << "a deferred destroy keeps the object until the end of the frame";
    EXPECT_TRUE(Take().empty());
    eng.engine().Tick(0.05);  // half a fixed step: no FixedUpdate
    // The object marked for destruction still gets its full last frame, and is taken down after
    // LateUpdate.
    EXPECT_EQ(Take(), (V{"r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
    EXPECT_FALSE(rr);
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilActivated) {
    auto* go = GameObject::Create("A");
    // Switched off before the component is added; otherwise AddComponent would run Awake at once.
    go->SetActive(false);
    go->AddComponent<Recorder>();
    eng.Run(2);
    EXPECT_TRUE(Take().empty());
    go->SetActive(true);
    EXPECT_EQ(Take(), (V{"r.Awake", "r.OnEnable"}));
    go->SetActive(false);
    EXPECT_EQ(Take(), (V{"r.OnDisable"}));
    go->SetActive(true);
    eng.Run(1);
    // Awake is not repeated, but Start is still due: the object was switched off again before any
    // frame could run it.
    EXPECT_EQ(Take(), (V{"r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, ParentDeactivationReachesChildrenAndDestroyNeverAwokenSkipsOnDestroy) {
    auto* parent = GameObject::Create("P");
    auto* child = GameObject::Create("C", &parent->transform());
    auto* pr = parent->AddComponent<Recorder>();
    pr->tagName = "p";
    auto* cr = child->AddComponent<Recorder>();
    cr->tagName = "c";
    // The tags are set after AddComponent has already recorded Awake and OnEnable under "r", so
    // those entries are thrown away here.
    Take();
    parent->SetActive(false);
    EXPECT_EQ(Take(), (V{"p.OnDisable", "c.OnDisable"}));
    // Only the parent's own flag changed: the child keeps its flag and is inactive through the
    // hierarchy.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());

    auto* sleeper = GameObject::Create("S");
    sleeper->SetActive(false);
    auto* sr = sleeper->AddComponent<Recorder>();
    sr->tagName = "s";
    DestroyImmediate(sleeper);
    EXPECT_TRUE(Take().empty()) << "a component that never had its Awake gets no OnDestroy";
}

TEST_F(LifecycleTest, DisabledComponentSkipsUpdatesButObjectStays) {
    auto* go = GameObject::Create("A");
    auto* r = go->AddComponent<Recorder>();
    eng.Run(1);
    Take();
    r->SetEnabled(false);
    EXPECT_EQ(Take(), (V{"r.OnDisable"}));
    eng.Run(2);
    EXPECT_TRUE(Take().empty());
    r->SetEnabled(true);
    eng.Run(1);
    EXPECT_EQ(Take(), (V{"r.OnEnable", "r.Update", "r.LateUpdate"})) << "Start runs only once";
}

// Only quit and pause: not in the per-frame lists, still told.
class QuitOnly : public Component {
public:
    void OnApplicationQuit() override {
        if (g_calls) g_calls->push_back("q.Quit");
    }
};

TEST_F(LifecycleTest, PauseAndQuitReachActiveComponents) {
    auto* go = GameObject::Create("A");
    go->AddComponent<Recorder>();
    go->AddComponent<QuitOnly>();
    auto* off = GameObject::Create("B");
    off->AddComponent<Recorder>()->tagName = "b";
    off->SetActive(false);
    Take();
    eng.engine().Pause(true);
    eng.engine().Pause(true);  // no repeat
    eng.engine().Pause(false);
    EXPECT_EQ(Take(), (V{"r.Pause", "r.Resume"}));
    eng.engine().Quit();
    // "b" is inactive, so it hears no Quit, and its OnDisable already came with SetActive(false).
    // It did have its Awake, so it still gets OnDestroy.
    EXPECT_EQ(Take(), (V{"r.Quit", "q.Quit", "r.OnDisable", "r.OnDestroy", "b.OnDestroy"}));
    EXPECT_TRUE(eng.engine().quitRequested());
}

// A component that destroys itself immediately from its own Update must not
// crash the loop, and the loop goes on with the others.
class SelfDestroyer : public Component {
public:
    void Update() override { DestroyImmediate(&gameObject()); }
};

class Thrower : public Component {
public:
    int n = 0;
    void Update() override {
        ++n;
        throw std::runtime_error("boom");
    }
};

TEST_F(LifecycleTest, FaultsInsideCallsAreContained) {
    testkit::LogCapture log;
    auto* a = GameObject::Create("A");
    a->AddComponent<SelfDestroyer>();
    Ref<GameObject> ra(a);
    auto* b = GameObject::Create("B");
    auto* t = b->AddComponent<Thrower>();
    auto* c = GameObject::Create("C");
    auto* r = c->AddComponent<Recorder>();
    eng.Run(2);
    EXPECT_FALSE(ra);
    // The count goes up before the throw, so 2 after two frames shows that a throwing component is
    // called again in the next frame.
    EXPECT_EQ(t->n, 2);
    EXPECT_TRUE(log.Contains("boom", LogLevel::Error));
    EXPECT_TRUE(Ref<Recorder>(r));
    // Nothing was taken since the start, so the list holds both frames; "C" comes after the two
    // faulty objects and missed neither.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "r.Update"), 2);

    Ref<Recorder> gone(r);
    DestroyImmediate(c);
    EXPECT_FALSE(gone);
    // Going through an empty handle throws, so Note is never entered on the destroyed component.
    EXPECT_THROW(gone->Note("x"), MissingReferenceError);
}

TEST_F(LifecycleTest, DeferredDestroyOfComponentsAndDelayedDestroy) {
    testkit::LogCapture log;
    auto* go = GameObject::Create("A");
    auto* r = go->AddComponent<Recorder>();
    eng.Run(1);
    Take();
    Destroy(r);
    Destroy(r);  // twice is harmless
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr) << "a component on its way out is not found";
    eng.Run(1);
    // Although the lookup no longer finds it, the component gets this frame's updates, and two
    // requests still give a single OnDisable and OnDestroy.
    EXPECT_EQ(Take(), (V{"r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
    EXPECT_TRUE(Ref<GameObject>(go));

    // The request is refused with a logged error, and the object stays usable for the steps below.
    Destroy(&go->transform());
    EXPECT_TRUE(log.Contains("a transform cannot be destroyed", LogLevel::Error));

    Ref<GameObject> later(go);
    Destroy(go, 0.5f);
    // Four frames of 0.1 s stop short of the 0.5 s delay; the fifth reaches it.
    eng.Run(4, 0.1);
    EXPECT_TRUE(later) << "0.4 s: still there";
    eng.Run(1, 0.1);
    EXPECT_FALSE(later);

    // A child's handle empties with its parent.
    auto* p = GameObject::Create("P");
    Ref<GameObject> child(GameObject::Create("C", &p->transform()));
    Ref<Transform> ct(&child->transform());
    DestroyImmediate(p);
    EXPECT_FALSE(child);
    EXPECT_FALSE(ct);
    EXPECT_EQ(GameObject::Find("C"), nullptr);
}

TEST_F(LifecycleTest, TypedLookupOnObjectChildrenAndParents) {
    auto* root = GameObject::Create("Root");
    auto* mid = GameObject::Create("Mid", &root->transform());
    auto* leaf = GameObject::Create("Leaf", &mid->transform());
    auto* cam = leaf->AddComponent<Camera>();
    auto* rec = root->AddComponent<Recorder>();
    EXPECT_EQ(root->GetComponentInChildren<Camera>(), cam);
    // The search climbs past "Mid", which has no Recorder, up to the root.
    EXPECT_EQ(leaf->GetComponentInParent<Recorder>(), rec);
    EXPECT_EQ(leaf->GetComponent<Recorder>(), nullptr);
    // This makes "Leaf" inactive in the hierarchy too, so the search in children passes over its
    // camera unless told to include inactive objects.
    mid->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Camera>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Camera>(true), cam);
    // A transform's Find follows a path of names below it and also reaches inactive children. Each
    // part has to match, so the empty part in "Mid//Leaf" finds nothing.
    EXPECT_EQ(root->transform().Find("Mid/Leaf"), &leaf->transform());
    EXPECT_EQ(root->transform().Find("Mid/Nope"), nullptr);
    EXPECT_EQ(root->transform().Find("Mid//Leaf"), nullptr);
    EXPECT_EQ(GameObject::Find("Leaf"), nullptr) << "Find skips inactive objects";
    mid->SetActive(true);
    // The object lookup takes either a path from the scene root or a bare name at any depth.
    EXPECT_EQ(GameObject::Find("Root/Mid/Leaf"), leaf);
    EXPECT_EQ(GameObject::Find("Leaf"), leaf);
}

}  // namespace
