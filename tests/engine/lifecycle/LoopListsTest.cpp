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

class Updater;
Updater* Make(const std::string& tag);

class Updater : public Component {
public:
    std::string tag;
    Component* toDisable = nullptr;
    Component* toEnable = nullptr;
    GameObject* toDestroy = nullptr;
    int toAdd = 0;
    void Update() override {
        g_log.push_back(tag + ".U");
        for (int i = 0; i < toAdd; ++i) Make(tag + "+" + std::to_string(i));
        toAdd = 0;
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
Updater* Make(const std::string& tag) { return Make<Updater>(tag); }

using V = std::vector<std::string>;

// Components of type T on objects of their own, started by a first frame
// (with the fixed step out of the way: a frame runs no FixedUpdate).
template <class T>
std::vector<T*> Started(testkit::ScopedEngine& eng, const V& tags, double dt = 0.1) {
    Time::SetFixedDeltaTime(1000.0f);
    std::vector<T*> out;
    for (const auto& t : tags) out.push_back(Make<T>(t));
    eng.engine().Tick(dt);
    return out;
}

// "0", "1", ... for n components.
V Tags(int n) {
    V out;
    for (int i = 0; i < n; ++i) out.push_back(std::to_string(i));
    return out;
}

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
    const auto u = Started<Updater>(eng, {"a", "b", "c"});
    Updater *a = u[0], *b = u[1], *c = u[2];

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

// Components added by a call go to the end of the lists, which may move
// them; the rest of the pass still calls what was there, and the new ones
// start and join in from the next frame.
TEST(LoopLists, ComponentsAddedDuringAPassJoinOnceStarted) {
    testkit::ScopedEngine eng;
    const auto u = Started<Updater>(eng, {"a", "b", "c"});
    u[1]->toAdd = 3000;     // well past the lists' room: they move
    u[2]->toDisable = u[0];  // after the move: lands in the moved list
    g_log.clear();
    eng.engine().Tick(0.1);
    EXPECT_EQ(g_log, (V{"a.U", "b.U", "c.U"}));
    u[2]->toEnable = u[0];
    g_log.clear();
    eng.engine().Tick(0.1);
    V want{"b.U", "c.U"};
    for (int i = 0; i < 3000; ++i) want.push_back("b+" + std::to_string(i) + ".U");
    EXPECT_EQ(g_log, want);
    g_log.clear();
    eng.engine().Tick(0.1);
    want.insert(want.begin(), "a.U");
    EXPECT_EQ(g_log, want);
}

TEST(LoopLists, ManyRemovalsLeaveTheRestInOrder) {
    testkit::ScopedEngine eng;
    const std::vector<Updater*> all = Started<Updater>(eng, Tags(300));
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
    Make<Updater>("w");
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

// Long runs of idle components between the few that run (as a battle's
// pooled effects lie): the pass still calls, in order, exactly those that run
// when it reaches them, woken or idled by an earlier call of the same pass.
TEST(LoopLists, APassOverLongIdleRunsCallsWhatRunsWhenItGetsThere) {
    testkit::ScopedEngine eng;
    class Switcher : public Component {
    public:
        std::vector<Component*> wake, idle;
        void Update() override {
            g_log.push_back("s.U");
            for (auto* c : wake) c->SetLoopIdle(false);
            for (auto* c : idle) c->SetLoopIdle(true);
            wake.clear();
            idle.clear();
        }
    };
    auto* s = GameObject::Create("s")->AddComponent<Switcher>();
    const std::vector<Dozer*> d = Started<Dozer>(eng, Tags(300));  // s started too
    for (int i = 0; i < 300; ++i)
        if (i != 63 && i != 64 && i != 299) d[static_cast<size_t>(i)]->SetLoopIdle(true);
    g_log.clear();
    eng.engine().Tick(0.1);
    EXPECT_EQ(g_log, (V{"s.U", "63.U", "64.U", "299.U", "63.L", "64.L", "299.L"}));

    s->wake = {d[200], d[1]};  // later in the pass: called in its place
    s->idle = {d[64]};         // not reached yet: left out already
    g_log.clear();
    eng.engine().Tick(0.1);
    EXPECT_EQ(g_log, (V{"s.U", "1.U", "63.U", "200.U", "299.U", "1.L", "63.L", "200.L", "299.L"}));
}

// A component can ask to be woken at a moment of the scaled clock: it comes
// back on the first frame that reaches it, a later ask replaces an earlier
// one, a cancelled or destroyed one is not woken.
TEST(LoopLists, AnIdleComponentIsWokenAtTheClockItAskedFor) {
    testkit::ScopedEngine eng;
    const auto z = Started<Dozer>(eng, {"a", "b", "c"}, 0.25);
    Dozer *a = z[0], *b = z[1], *c = z[2];
    for (auto* d : {a, b, c}) d->SetLoopIdle(true);
    a->WakeAfter(0.5);
    b->WakeAfter(0.25);
    b->WakeAfter(0.75);  // replaces the first
    c->WakeAfter(0.25);
    c->CancelWake();
    const auto updates = [] {
        V u;
        for (const auto& l : g_log)
            if (l.ends_with(".U")) u.push_back(l);
        return u;
    };
    g_log.clear();
    eng.engine().Tick(0.25);
    EXPECT_TRUE(updates().empty());
    eng.engine().Tick(0.25);  // 0.5 s on
    EXPECT_EQ(updates(), (V{"a.U"}));
    a->SetLoopIdle(true);
    g_log.clear();
    Time::SetTimeScale(0.0f);
    eng.engine().Tick(0.25);
    EXPECT_TRUE(updates().empty()) << "the clock stood still";
    Time::SetTimeScale(1.0f);
    eng.engine().Tick(0.25);
    EXPECT_EQ(updates(), (V{"b.U"}));
    EXPECT_TRUE(c->loopIdle());

    b->SetLoopIdle(true);
    b->WakeAfter(0.25);
    DestroyImmediate(&b->gameObject());
    g_log.clear();
    eng.engine().Tick(0.25);
    EXPECT_TRUE(g_log.empty());
}

}  // namespace
