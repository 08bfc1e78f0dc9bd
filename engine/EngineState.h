#pragma once
// Internal state of the engine, shared by the engine's own sources only.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Routine.h"
#include "engine/Scene.h"

namespace engine {

class Template;

constexpr std::int64_t kNsPerSec = 1000000000;
// Frame times like 1/30 s are not whole nanoseconds; sums of them may fall a
// hair short of a step or a wait they exactly meet. This much is "on time".
constexpr std::int64_t kTimeSlackNs = 1000;
// Clocks and deadlines saturate here (about 146 years), so "wait forever"
// (an infinite or huge number of seconds) is a deadline that never comes
// instead of a wrapped one. NaN counts as 0.
constexpr std::int64_t kNeverNs = std::int64_t{1} << 62;
inline std::int64_t ToNs(double s) {
    const double ns = s * 1e9;
    if (!(ns == ns)) return 0;
    if (ns >= static_cast<double>(kNeverNs)) return kNeverNs;
    if (ns <= -static_cast<double>(kNeverNs)) return -kNeverNs;
    return static_cast<std::int64_t>(ns + (ns >= 0 ? 0.5 : -0.5));
}
// a + b for clock values, kept within +-kNeverNs.
inline std::int64_t AddNs(std::int64_t a, std::int64_t b) {
    if (b > 0 && a > kNeverNs - b) return kNeverNs;
    if (b < 0 && a < -kNeverNs - b) return -kNeverNs;
    return a + b;
}
inline double FromNs(std::int64_t ns) { return static_cast<double>(ns) / 1e9; }
// A float of seconds as its decimal meaning (0.1f is 0.1 s, not 0.100000001 s),
// so that float steps and waits meet double frame times exactly.
double FloatDecimal(float f);
inline std::int64_t FloatSecondsToNs(float s) { return ToNs(FloatDecimal(s)); }

// Fixed steps one frame may run; a normal frame needs a few dozen.
constexpr std::int64_t kMaxFixedStepsPerFrame = 1000;
// Objects nest at most this deep in one scene or template; deeper children
// are left out (a downloaded bundle could otherwise exhaust the stack).
constexpr int kMaxObjectDepth = 64;
// JSON documents (scenes, templates, bundles) nest at most this deep; deeper
// ones are refused before parsing, since copying such a value recurses once
// per level.
constexpr int kMaxJsonDepth = 512;
bool JsonNestsTooDeep(std::string_view text, int maxDepth = kMaxJsonDepth);
// Objects one scene load or template instance may build.
constexpr std::int64_t kMaxObjectsPerBuild = 100000;

class EngineState {
public:
    explicit EngineState(const EngineSettings& s);
    ~EngineState();

    EngineSettings settings;
    EngineStats stats;

    // Time, in nanoseconds.
    std::int64_t frame = 0;
    std::int64_t timeNs = 0, unscaledNs = 0, fixedTimeNs = 0, accNs = 0;
    std::int64_t deltaNs = 0, unscaledDeltaNs = 0;
    float deltaSec = 0.0f;  // deltaNs as Time::deltaTime gives it, read many times a frame
    void SetDeltaNs(std::int64_t ns) {
        deltaNs = ns;
        deltaSec = static_cast<float>(FromNs(ns));
    }
    std::int64_t fixedDeltaNs = 20000000;
    std::int64_t maxDeltaNs = 333333333;
    float timeScale = 1.0f;
    // The time scale as its decimal value, worked out again only when the
    // scale changes (it goes through text).
    std::uint32_t decimalScaleBits = 0x3f800000u;  // of 1.0f
    double decimalScale = 1.0;
    bool inFixed = false;
    bool warnedFixedCap = false;

    bool inTick = false;
    bool paused = false;
    bool quitRequested = false;
    bool tearingDown = false;

    // Scenes. scenes[0..] are the loaded ones; keep holds DontDestroyOnLoad objects.
    std::vector<std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene> keep;
    Scene* active = nullptr;
    std::map<std::string, nlohmann::json> registeredScenes;
    struct PendingLoad {
        std::string name, path;
        nlohmann::json doc;
        LoadSceneMode mode;
        std::shared_ptr<SceneLoadOperation> op;  // set for background loads
        int stage = 0;
    };
    std::optional<PendingLoad> pendingLoad;
    // While a load builds and wakes its objects, loads and unloads asked for
    // by their callbacks wait until it is done.
    bool applyingLoad = false;
    std::vector<Scene*> pendingUnloads;
    std::deque<PendingLoad> asyncLoads;
    std::map<int, SceneManager::LoadedListener> loadedListeners;
    int nextListenerId = 1;

    // Loop: one list per per-frame call, holding only the components whose
    // type overrides it, so a pass touches no component it does not call.
    enum LoopKind : int { kLoopUpdate = 0, kLoopFixed = 1, kLoopLate = 2, kLoopKinds = 3 };
    // Each entry carries whether its component runs now (enabled, started
    // and not idle), so a pass reads only the list and calls only those. The flag
    // sits in the pointer's low bit (components are aligned), so an entry is
    // a pointer's size and a pass reads no more than a list of pointers.
    class LoopEntry {
    public:
        LoopEntry() = default;
        LoopEntry(Component* c, bool run) : bits_(reinterpret_cast<std::uintptr_t>(c) | (run ? 1u : 0u)) {}
        Component* c() const { return reinterpret_cast<Component*>(bits_ & ~std::uintptr_t(1)); }
        bool run() const { return bits_ & 1u; }
        void SetRun(bool run) { bits_ = (bits_ & ~std::uintptr_t(1)) | (run ? 1u : 0u); }

    private:
        std::uintptr_t bits_ = 0;
    };
    static_assert(alignof(Component) >= 2, "the run flag needs a free low bit");
    // Beside the entries, their run flags as bits, 64 to a word: a pass
    // finds the next component to call without reading the idle entries
    // between (most of a battle's effects sit idle).
    struct LoopList {
        std::vector<LoopEntry> items;
        std::vector<std::uint64_t> runs;
        std::size_t holes = 0;
        void Push(LoopEntry e) {
            items.push_back(e);
            if (runs.size() * 64 < items.size()) runs.push_back(0);
            Flag(items.size() - 1, e.run());
        }
        void SetRun(std::size_t i, bool run) {
            items[i].SetRun(run);
            Flag(i, run);
        }
        // The first entry at or after i that runs; n when none before n.
        [[gnu::noinline]] std::size_t NextRunning(std::size_t i, std::size_t n) const {
            if (i >= n) return n;
            std::size_t w = i / 64;
            std::uint64_t bits = runs[w] & (~std::uint64_t{0} << (i % 64));
            while (!bits) {
                if (++w * 64 >= n) return n;
                bits = runs[w];
            }
            return std::min(n, w * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
        }
        void Clear(std::size_t i) {
            items[i] = LoopEntry{};
            Flag(i, false);
        }
        // The flags again from the entries (after the list was closed up).
        void Reflag() {
            runs.assign((items.size() + 63) / 64, 0);
            for (std::size_t i = 0; i < items.size(); ++i)
                if (items[i].run()) Flag(i, true);
        }
        void Flag(std::size_t i, bool run) {
            const std::uint64_t bit = std::uint64_t{1} << (i % 64);
            if (run) runs[i / 64] |= bit;
            else runs[i / 64] &= ~bit;
        }
    };
    LoopList loops[kLoopKinds];
    template <class F>
    void RunLoop(LoopKind kind, const char* what, F&& call);
    void CompactLoops();
    // After a component's enabled or started state changed.
    void SyncLoop(Component* c);
    std::vector<Ref<Component>> startQueue;
    std::vector<std::shared_ptr<detail::RoutineCore>> routines;
    std::int64_t routinePass = 0;  // increases at each routine pass
    std::vector<std::function<void()>> endOfFrame;
    // Components to bring out of their loop idle at a clock (WakeAfter): a heap
    // on the earliest; an entry a later wake replaced is passed over.
    struct Wake { std::int64_t dueNs; std::uint32_t ticket; Ref<Component> c; };
    static bool WakeLater(const Wake& a, const Wake& b) { return a.dueNs > b.dueNs; }
    std::vector<Wake> wakes;
    void RunWakes();
    struct Doomed { Ref<Object> obj; std::int64_t dueNs; };
    std::vector<Doomed> doomed;
    std::vector<std::unique_ptr<Object>> graveyard;  // freed at a safe point

    // Preferences.
    bool prefsLoaded = false;
    nlohmann::json prefs = nlohmann::json::object();

    // Input.
    std::vector<Touch> touches;
    std::map<KeyCode, bool> keysHeld;
    std::vector<KeyCode> keysDown, keysUp;
    Vector3 mousePos;
    struct InputEvent { int kind; int finger; Vector2 pos; KeyCode key; std::string axis = {}; };  // kind 0 press 1 move 2 release 3 key down 4 key up 5 barrier 6 axis (pos.x)
    // Axis values of this frame ("Mouse X", "Mouse Y", "Mouse ScrollWheel"); they last one frame.
    std::map<std::string, float> axes;
    std::deque<InputEvent> inputEvents;

    std::mt19937 rng;

    std::map<std::string, std::shared_ptr<const Template>> templateCache;
    // Render state (engine/Render.cpp), made on first use.
    std::shared_ptr<void> render;

    std::filesystem::path dataDir;      // resolved
    std::filesystem::path downloadDir;  // resolved
    bool ownsDataDir = false;

    // --- object tree and lifecycle ---
    Scene* SceneForNewObject();
    Scene* NewScene(const std::string& name, const std::string& path);
    void AttachTree(std::unique_ptr<GameObject> g, Transform* parent, Scene* scene);
    std::unique_ptr<GameObject> Detach(GameObject* g);
    std::vector<std::unique_ptr<GameObject>>* Siblings(GameObject* g) {
        if (g->parent_) return &g->parent_->children_;
        if (g->scene_) return &g->scene_->roots_;
        return nullptr;
    }
    void SetSceneRecursive(GameObject* g, Scene* s);
    static void SetActiveSelfRaw(GameObject* g, bool v) { g->activeSelf_ = v; }
    static std::size_t InvokeEntries(const Component& c) {
        return c.routineLists_ ? c.routineLists_->invokes.size() : 0;
    }
    void UpdateActive(GameObject* g, bool parentActive);
    void ActivateComponent(Component* c);
    void DeactivateComponent(Component* c);
    void DestroyObjectNow(GameObject* g);
    void DestroyComponentNow(Component* c);
    void TearDownTree(GameObject* g, bool callbacks);
    void AddToLoop(Component* c);
    void RemoveFromLoop(Component* c);
    void QueueStart(Component* c);
    void RunStarts();
    void ProcessDoomed(bool all);
    void FreeGraveyard();
    void DestroyAllScenes(bool includeKeep);
    void DestroySceneObjects(Scene* sc);

    // --- calls with the loop's error guard ---
    template <class F>
    void Guard(Component* c, const char* what, F&& f);

    // --- routines ---
    void StartRoutine(Component* owner, std::shared_ptr<detail::RoutineCore> core);
    void Resume(const std::shared_ptr<detail::RoutineCore>& core);
    enum class Phase { Update, EndOfFrame, Fixed };
    void RunRoutines(Phase phase);
    bool Ready(detail::RoutineCore& r, Phase phase, std::int64_t pass);
    void StopRoutines(Component* c);

    // --- scenes ---
    bool ReadSceneDoc(const std::string& name, nlohmann::json& doc, std::string& path, bool quiet);
    void ApplyLoad(PendingLoad& load);
    void ApplyLoadNow(PendingLoad& load);
    void UnloadNow(Scene* scene);
    // Safe to free destroyed objects: no frame and no scene load is running.
    bool CanFreeNow() const { return !inTick && !applyingLoad; }
    void AdvanceAsyncLoads();

    // --- templates ---
    struct BuildCtx {
        std::string source;
        int depth = 0;   // template references being expanded
        int level = 0;   // depth of the object being built in its tree
        std::int64_t objects = 0;
        bool warnedLevel = false, warnedObjects = false;
        struct FieldJob { Ref<Component> comp; const nlohmann::json* fields; Ref<GameObject> root; std::string where; };
        std::vector<FieldJob> jobs;
        std::vector<std::shared_ptr<const Template>> holds;
    };
    std::unique_ptr<GameObject> BuildObject(const nlohmann::json& node, BuildCtx& ctx, const std::string& where,
                                            GameObject* root);
    void RunFieldJobs(BuildCtx& ctx);
    std::unique_ptr<GameObject> CloneTree(const GameObject& src, BuildCtx& ctx, GameObject* root);

    // --- preferences ---
    void LoadPrefs();
    bool SavePrefs();
    const std::filesystem::path& DataDir();

    // --- input ---
    void InputBeginFrame();
};

template <class F>
void EngineState::RunLoop(LoopKind kind, const char* what, F&& call) {
    // In order, by index, over the entries there when the pass begins (the
    // list only grows until the frame's end closes its holes): a call may add
    // components, but an added one is not started yet (Start runs between
    // passes), so none of them runs in this pass. A call may still move the
    // list (by adding) or bring idle ones back: the entries are read from
    // where the list is after each call. From an idle entry the flags' words
    // lead to the next one that runs, past the idle ones between.
    LoopList& list = loops[kind];
    constexpr std::size_t kAhead = 16;  // components lie spread over the heap: ask for them early
    const std::size_t n = list.items.size();
    std::size_t i = 0;
    while (i < n) {
        for (; i < n; ++i) {
            const LoopEntry* items = list.items.data();
            const LoopEntry e = items[i];
            if (!e.run()) break;
            if (i + kAhead < n)
                if (const LoopEntry ahead = items[i + kAhead]; ahead.run()) __builtin_prefetch(ahead.c());
            Component* c = e.c();
            Guard(c, what, [&call, c] { call(c); });
        }
        if (i < n) i = list.NextRunning(i + 1, n);  // i itself is idle
    }
}

EngineState& St();

std::string ObjectPath(const GameObject* g);

template <class F>
void EngineState::Guard(Component* c, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        ++stats.callErrors;
        LogError(std::string(what) + " of " + (c ? c->typeName() : std::string("?")) + " on '" +
                 (c && c->gameObject_ ? ObjectPath(c->gameObject_) : std::string("?")) + "' failed: " + e.what());
    } catch (...) {
        ++stats.callErrors;
        LogError(std::string(what) + " failed with an unknown exception");
    }
}

}  // namespace engine
