// The per-call lists of the main loop: each pass calls only the components
// whose type overrides that call, in the order they woke, and reads each
// component's enabled and started state at the moment of its call.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/All.h"
#include "engine/Testing.h"

using namespace engine;

namespace {

std::vector<std::string> g_log;

class Updater : public Component {
public:
    std::string tag;
    Component* toDisable = nullptr;
    Component* toEnable = nullptr;
    GameObject* toDestroy = nullptr;
    void Update() override {
        g_log.push_back(tag + ".U");
        if (toDisable) toDisable->SetEnabled(false);
        if (toEnable) toEnable->SetEnabled(true);
        if (toDestroy) DestroyImmediate(toDestroy);
        toDisable = toEnable = nullptr;
        toDestroy = nullptr;
    }
};

class LateOnly : public Component {
public:
    std::string tag;
    void LateUpdate() override { g_log.push_back(tag + ".L"); }
};

class FixedOnly : public Component {
public:
    std::string tag;
    void FixedUpdate() override { g_log.push_back(tag + ".F"); }
};

template <class T>
T* Make(const std::string& tag) {
    auto* c = GameObject::Create(tag)->AddComponent<T>();
    c->tag = tag;
    return c;
}

using V = std::vector<std::string>;

TEST(LoopLists, EachPassCallsOnlyItsOwnComponentsInWakeOrder) {
    testkit::ScopedEngine eng;
    Time::SetFixedDeltaTime(0.1f);
    auto* a = Make<Updater>("a");
    Make<LateOnly>("l");
    Make<FixedOnly>("f");
    auto* b = Make<Updater>("b");
    (void)a;
    (void)b;
    g_log.clear();
    eng.engine().Tick(0.1);
    EXPECT_EQ(g_log, (V{"f.F", "a.U", "b.U", "l.L"}));
}

TEST(LoopLists, ChangesMadeDuringAPassCountForTheRestOfIt) {
    testkit::ScopedEngine eng;
    Time::SetFixedDeltaTime(1000.0f);
    auto* a = Make<Updater>("a");
    auto* b = Make<Updater>("b");
    auto* c = Make<Updater>("c");
    eng.engine().Tick(0.1);  // all started

    g_log.clear();
    a->toDisable = b;  // b is later in the pass: skipped at once
    eng.engine().Tick(0.1);
    EXPECT_EQ(g_log, (V{"a.U", "c.U"}));

    g_log.clear();
    c->toEnable = b;  // back in its own place, from the next frame on
    eng.engine().Tick(0.1);
    EXPECT_EQ(g_log, (V{"a.U", "c.U"}));
    g_log.clear();
    eng.engine().Tick(0.1);
    EXPECT_EQ(g_log, (V{"a.U", "b.U", "c.U"}));

    g_log.clear();
    a->toDestroy = &c->gameObject();  // gone before its turn
    eng.engine().Tick(0.1);
    EXPECT_EQ(g_log, (V{"a.U", "b.U"}));
}

TEST(LoopLists, ManyRemovalsLeaveTheRestInOrder) {
    testkit::ScopedEngine eng;
    Time::SetFixedDeltaTime(1000.0f);
    std::vector<Updater*> all;
    for (int i = 0; i < 300; ++i) all.push_back(Make<Updater>(std::to_string(i)));
    eng.engine().Tick(0.1);
    // Destroy all but every tenth; the lists close their holes at the frame's end.
    for (int i = 0; i < 300; ++i)
        if (i % 10) Destroy(&all[i]->gameObject());
    eng.engine().Tick(0.1);
    auto* late = Make<Updater>("late");
    (void)late;
    g_log.clear();
    eng.engine().Tick(0.1);  // "late" starts in this frame
    g_log.clear();
    eng.engine().Tick(0.1);
    V want;
    for (int i = 0; i < 300; i += 10) want.push_back(std::to_string(i) + ".U");
    want.push_back("late.U");
    EXPECT_EQ(g_log, want);
}

}  // namespace

namespace {

// Goes idle after a number of frames of its own; a test wakes it.
class Dozer : public Component {
public:
    std::string tag;
    int framesBeforeIdle = 0;
    int starts = 0;
    void Start() override { ++starts; }
    void Update() override {
        g_log.push_back(tag + ".U");
        if (framesBeforeIdle > 0 && --framesBeforeIdle == 0) SetLoopIdle(true);
    }
    void FixedUpdate() override { g_log.push_back(tag + ".F"); }
    void LateUpdate() override { g_log.push_back(tag + ".L"); }
};

TEST(LoopLists, AnIdleComponentIsLeftOutOfEveryPassUntilItAsksBack) {
    testkit::ScopedEngine eng;
    Time::SetFixedDeltaTime(0.1f);
    auto* d = Make<Dozer>("d");
    auto* w = Make<Updater>("w");
    d->framesBeforeIdle = 2;
    g_log.clear();
    eng.engine().Tick(0.1);
    eng.engine().Tick(0.1);  // its Update goes idle: its LateUpdate of this frame is skipped already
    EXPECT_EQ(g_log, (V{"d.F", "d.U", "w.U", "d.L", "d.F", "d.U", "w.U"}));
    EXPECT_TRUE(d->loopIdle());

    g_log.clear();
    eng.engine().Tick(0.1);
    EXPECT_EQ(g_log, (V{"w.U"}));

    // Idle survives a switch off and on, and Start is not called again.
    d->SetEnabled(false);
    d->SetEnabled(true);
    g_log.clear();
    eng.engine().Tick(0.1);
    EXPECT_EQ(g_log, (V{"w.U"}));
    EXPECT_EQ(d->starts, 1);

    // Woken from inside a pass: later in the same pass it is called, in its place.
    class Waker : public Component {
    public:
        Component* target = nullptr;
        void Update() override {
            g_log.push_back("k.U");
            if (target) target->SetLoopIdle(false);
        }
    };
    auto* k = GameObject::Create("k")->AddComponent<Waker>();
    eng.engine().Tick(0.1);  // k started
    k->target = d;
    g_log.clear();
    eng.engine().Tick(0.1);
    EXPECT_EQ(g_log, (V{"w.U", "k.U", "d.L"}));  // woken after the fixed and update passes reached it
    g_log.clear();
    eng.engine().Tick(0.1);
    EXPECT_EQ(g_log, (V{"d.F", "d.U", "w.U", "k.U", "d.L"}));
}

TEST(LoopLists, AComponentIdleBeforeItWakesStartsAndWaitsToBeAsked) {
    testkit::ScopedEngine eng;
    auto* go = GameObject::Create("off");
    go->SetActive(false);
    auto* d = go->AddComponent<Dozer>();
    d->tag = "d";
    d->SetLoopIdle(true);
    go->SetActive(true);
    g_log.clear();
    eng.engine().Tick(0.1);
    eng.engine().Tick(0.1);
    EXPECT_EQ(d->starts, 1);
    EXPECT_TRUE(g_log.empty());
    d->SetLoopIdle(false);
    eng.engine().Tick(0.1);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "d.U"), 1);
    // Destroyed while idle: nothing is left behind in the passes.
    d->SetLoopIdle(true);
    DestroyImmediate(go);
    g_log.clear();
    eng.engine().Tick(0.1);
    EXPECT_TRUE(g_log.empty());
}

}  // namespace
