/*
 * Runs the frame loop and the life of scene objects, and backs the static Time, Screen,
 * Application and Random calls. One Engine holds one EngineState, which the rest reaches through
 * St(). Tick advances nanosecond clocks, then runs starts, fixed steps, wakes, Update, routines,
 * LateUpdate, end-of-frame calls, queued destruction and loads, in that order. A parent's child
 * list or a scene's root list owns each attached object; destroying one runs its callbacks, marks
 * it dead and parks it in a graveyard, so pointers still on the stack outlive the callbacks.
 * Callbacks may destroy, add or move objects, which is why the walks work on lists taken
 * beforehand.
 */
#include "engine/Engine.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <new>

#include "engine/EngineState.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Registry.h"
#include "engine/Time.h"

namespace engine {

namespace {
std::unique_ptr<Engine>& Instance() {
    static std::unique_ptr<Engine> e;
    return e;
}
std::atomic<std::int64_t> g_nextId{1};
}  // namespace

EngineState& St() { return Engine::Get().state(); }

std::string ObjectPath(const GameObject* g) {
    if (!g) return "?";
    return g->transform().path();
}

// Prefers the registered name. Otherwise the demangled C++ name is used, or the raw one when
// demangling fails; the demangler's buffer comes from malloc and must go back through free.
static std::string TypeNameOf(const Component* c) {
    if (!c->typeName().empty()) return c->typeName();
    int status = 0;
    char* d = abi::__cxa_demangle(typeid(*c).name(), nullptr, nullptr, &status);
    std::string out = (status == 0 && d) ? d : typeid(*c).name();
    std::free(d);
    return out;
}

// ---------------------------------------------------------------- Object

Object::Object() : life_(new detail::Life), id_(g_nextId++) {}
// A copy takes the name but gets its own life record and id, so it counts as a separate object to
// whoever tracks the original.
Object::Object(const Object& o) : name(o.name), life_(new detail::Life), id_(g_nextId++) {}
Object::~Object() { life_->alive = false; }

// ---------------------------------------------------------------- Engine

Engine& Engine::Create() {
    // Hands back the running engine if there is one; default settings apply only when it has to
    // make one.
    auto& e = Instance();
    if (!e) {
        e.reset(new Engine(EngineSettings{}));
        live_ = e.get();
    }
    return *e;
}

void Engine::Reset(const EngineSettings& settings) {
    // The old engine goes completely before the new one is built, so the callbacks of its objects
    // still reach the old state through St().
    Shutdown();
    Instance().reset(new Engine(settings));
    live_ = Instance().get();
}

void Engine::Shutdown() {
    auto& e = Instance();
    if (!e) return;
    // Scenes are emptied while live_ still points here, because OnDisable and OnDestroy may call
    // St(). Only then is the pointer cleared and the state destroyed.
    e->state_->tearingDown = true;
    e->state_->DestroyAllScenes(true);
    e->state_->FreeGraveyard();
    live_ = nullptr;  // gone before it is destroyed, as the owner's pointer is
    e.reset();
}

Engine::Engine(const EngineSettings& s) : state_(std::make_unique<EngineState>(s)) {}
Engine::~Engine() = default;

EngineState& Engine::state() { return *state_; }
const EngineSettings& Engine::settings() const { return state_->settings; }
const EngineStats& Engine::stats() const { return state_->stats; }
bool Engine::inTick() const { return state_->inTick; }
bool Engine::paused() const { return state_->paused; }
bool Engine::quitRequested() const { return state_->quitRequested; }

void Engine::AtEndOfFrame(std::function<void()> fn) {
    // An empty function is dropped here, so the end of the frame can call each entry without a
    // check.
    if (fn) state_->endOfFrame.push_back(std::move(fn));
}

void Engine::Tick(double dt) {
    EngineState& s = *state_;
    if (s.inTick) {
        LogError("Engine::Tick called from inside a frame; ignored");
        return;
    }
    // The negated comparison also catches NaN, which would pass a plain dt < 0.
    if (!(dt >= 0) || !std::isfinite(dt)) {
        LogWarning("Engine::Tick with a bad frame time; taken as 0");
        dt = 0;
    }
    s.inTick = true;
    ++s.frame;
    ++s.stats.frames;
    s.unscaledDeltaNs = ToNs(dt);
    s.unscaledNs = AddNs(s.unscaledNs, s.unscaledDeltaNs);
    // Only scaled time is capped. With a cap of 0.1 s, a frame of 0.5 s at scale 2 moves the
    // unscaled clock 0.5 s and the scaled clock 0.2 s.
    std::int64_t capped = std::min(s.unscaledDeltaNs, s.maxDeltaNs);
    // The conversion prints and parses text, so it is redone only when the bits of the scale
    // change.
    if (std::bit_cast<std::uint32_t>(s.timeScale) != s.decimalScaleBits) {
        s.decimalScaleBits = std::bit_cast<std::uint32_t>(s.timeScale);
        s.decimalScale = FloatDecimal(s.timeScale);
    }
    const double scaled = static_cast<double>(capped) * s.decimalScale;
    // Clamped before rounding, as llround has no defined result for a value beyond its integer
    // range.
    s.SetDeltaNs(scaled >= static_cast<double>(kNeverNs) ? kNeverNs : static_cast<std::int64_t>(std::llround(scaled)));
    s.timeNs = AddNs(s.timeNs, s.deltaNs);

    s.InputBeginFrame();
    // Components enabled since the last frame get Start here, ahead of their first FixedUpdate or
    // Update.
    s.RunStarts();

    // Fixed steps from the accumulated scaled time. A huge time scale (or a
    // tiny step) would ask for more steps than a frame can run: past the cap
    // the rest of the frame's time is dropped, as maximumDeltaTime drops real time.
    s.accNs = AddNs(s.accNs, s.deltaNs);
    std::int64_t frameDelta = s.deltaNs;
    if (s.fixedDeltaNs > 0 && s.accNs / s.fixedDeltaNs > kMaxFixedStepsPerFrame) {
        if (!s.warnedFixedCap) {
            LogWarning("more than " + std::to_string(kMaxFixedStepsPerFrame) +
                       " fixed steps due in one frame (time scale " + std::to_string(s.timeScale) +
                       "); the rest of the frame's time is dropped");
            s.warnedFixedCap = true;
        }
        s.accNs = kMaxFixedStepsPerFrame * s.fixedDeltaNs;
    }
    // A 50 ms frame with 20 ms steps runs two and carries 10 ms over. The slack lets a total that
    // rounding left just short of a step still run it; the remainder then dips below zero and is
    // made up by later frames.
    while (s.fixedDeltaNs > 0 && s.accNs + kTimeSlackNs >= s.fixedDeltaNs) {
        s.accNs -= s.fixedDeltaNs;
        s.fixedTimeNs = AddNs(s.fixedTimeNs, s.fixedDeltaNs);
        s.inFixed = true;
        // Within a step deltaTime() reads as the step length. The frame's own delta is put back
        // afterwards, since Update and LateUpdate need it.
        s.SetDeltaNs(s.fixedDeltaNs);
        s.RunLoop(EngineState::kLoopFixed, "FixedUpdate", [](Component* c) { c->FixedUpdate(); });
        s.RunRoutines(EngineState::Phase::Fixed);
        s.inFixed = false;
        s.SetDeltaNs(frameDelta);
        // Objects made during this step get their Start before the next step can call them.
        s.RunStarts();
    }

    // Wakes come before the Update pass, so a component whose wait is over is updated in this same
    // frame.
    s.RunWakes();
    s.RunLoop(EngineState::kLoopUpdate, "Update", [](Component* c) { c->Update(); });
    s.RunRoutines(EngineState::Phase::Update);
    s.RunLoop(EngineState::kLoopLate, "LateUpdate", [](Component* c) { c->LateUpdate(); });

    s.RunRoutines(EngineState::Phase::EndOfFrame);
    // The list is moved out before it runs: a call queued by one of these waits for the next frame
    // instead of growing the list being walked.
    auto eof = std::move(s.endOfFrame);
    s.endOfFrame.clear();
    for (auto& fn : eof) s.Guard(nullptr, "end-of-frame call", fn);

    // Objects passed to Destroy during the frame go here, after the last per-frame callback, so
    // they stay usable until then.
    s.ProcessDoomed(false);
    if (s.pendingLoad) {
        EngineState::PendingLoad load = std::move(*s.pendingLoad);
        s.pendingLoad.reset();
        s.ApplyLoad(load);
    }
    s.AdvanceAsyncLoads();

    // Closing holes moves loop slots and emptying the graveyard frees memory, so both wait until
    // the passes over them have ended.
    s.CompactLoops();
    s.FreeGraveyard();
    s.inTick = false;
}

static void CollectActive(GameObject* g, std::vector<Ref<Component>>& out) {
    if (!g->activeInHierarchy()) return;
    // The transform is left out, as it takes part in no lifecycle calls.
    for (auto& c : g->components())
        if (c->isActiveAndEnabled() && c.get() != &g->transform()) out.emplace_back(c.get());
    for (auto& ch : g->children()) CollectActive(ch.get(), out);
}

// Every enabled component on an active object, in scene order (not only the
// ones with per-frame calls).
static void ForEachActiveComponent(EngineState& s, const std::function<void(Component*)>& fn) {
    // The whole list is taken before the first call. A component destroyed by an earlier call is
    // then skipped, and one added meanwhile is not told.
    std::vector<Ref<Component>> all;
    for (auto& sc : s.scenes)
        for (GameObject* r : sc->GetRootGameObjects()) CollectActive(r, all);
    for (GameObject* r : s.keep->GetRootGameObjects()) CollectActive(r, all);
    for (auto& r : all)
        if (Component* c = r.get()) fn(c);
}

void Engine::Pause(bool paused) {
    EngineState& s = *state_;
    if (s.paused == paused) return;
    // Set before the callbacks, so paused() already gives the new state inside them.
    s.paused = paused;
    ForEachActiveComponent(s, [&](Component* c) {
        s.Guard(c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
    });
}

void Engine::Quit() {
    EngineState& s = *state_;
    // Stops a second run when an OnDisable or OnDestroy of the teardown below asks to quit again.
    if (s.tearingDown) return;
    ForEachActiveComponent(s, [&](Component* c) { s.Guard(c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); }); });
    // Saved after OnApplicationQuit so that values written there are kept, and before the objects
    // go.
    if (s.prefsLoaded) s.SavePrefs();
    s.tearingDown = true;
    s.DestroyAllScenes(true);
    s.FreeGraveyard();
    // The engine itself stays after Quit, with its scenes emptied, so the caller can still read
    // quitRequested().
    s.tearingDown = false;
    s.quitRequested = true;
}

// ---------------------------------------------------------------- EngineState

EngineState::EngineState(const EngineSettings& s) : settings(s), rng(s.randomSeed) {
    // A step of 0 or less in the settings leaves the default in place.
    if (settings.fixedDeltaTime > 0) fixedDeltaNs = FloatSecondsToNs(settings.fixedDeltaTime);
    keep = std::make_unique<Scene>(Scene::Key{}, "DontDestroyOnLoad", "");
    active = NewScene("Untitled", "");
    if (!settings.dataDir.empty()) dataDir = settings.dataDir;
    downloadDir = settings.downloadDir;
}

EngineState::~EngineState() {
    tearingDown = true;
    DestroyAllScenes(true);
    FreeGraveyard();
    // Routines left over are freed by hand. The local copy keeps each core alive while Free runs,
    // even if that drops the other references to it.
    for (auto& r : routines) {
        auto hold = r;
        hold->Free();
    }
    routines.clear();
    // Only a directory that DataDir() made up is removed; one given in the settings stays. The
    // error_code form keeps a failed removal from throwing out of the destructor.
    if (ownsDataDir) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
}

const std::filesystem::path& EngineState::DataDir() {
    // With no directory configured, one is made up at the first request. The process id and a
    // counter keep engines in parallel processes, or made one after another, apart.
    if (dataDir.empty()) {
        static std::atomic<int> n{0};
        dataDir = std::filesystem::temp_directory_path() /
                  ("keelhorn-engine-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        ownsDataDir = true;
    }
    std::error_code ec;
    // Done on each call, so a directory removed in the meantime comes back; a failure is ignored
    // here.
    std::filesystem::create_directories(dataDir, ec);
    return dataDir;
}

Scene* EngineState::NewScene(const std::string& name, const std::string& path) {
    scenes.push_back(std::make_unique<Scene>(Scene::Key{}, name, path));
    return scenes.back().get();
}

Scene* EngineState::SceneForNewObject() {
    // Without an active scene the first loaded one takes over, and an empty one is made when none
    // is loaded. The result is never null.
    if (!active) {
        if (scenes.empty()) NewScene("Untitled", "");
        active = scenes.front().get();
    }
    return active;
}

void EngineState::SetSceneRecursive(GameObject* g, Scene* sc) {
    g->scene_ = sc;
    for (auto& ch : g->children_) SetSceneRecursive(ch.get(), sc);
}

// Puts a tree under a parent, or among a scene's roots when there is none; `scene` counts only in
// the second case, and null there means the active scene. Ownership, parent and scene are all
// settled before UpdateActive, because that runs Awake and OnEnable, which may look at them or
// destroy the object.
void EngineState::AttachTree(std::unique_ptr<GameObject> g, Transform* parent, Scene* scene) {
    GameObject* raw = g.get();
    if (parent) {
        GameObject* p = &parent->gameObject();
        raw->parent_ = p;
        raw->transform().InvalidateWorld();
        SetSceneRecursive(raw, p->scene_);
        p->children_.push_back(std::move(g));
        UpdateActive(raw, p->activeInHierarchy_);
    } else {
        if (!scene) scene = SceneForNewObject();
        raw->parent_ = nullptr;
        raw->transform().InvalidateWorld();
        SetSceneRecursive(raw, scene);
        scene->roots_.push_back(std::move(g));
        // A root has no parent to hide it, so only its own switch decides whether it is active.
        UpdateActive(raw, true);
    }
}

// Hands ownership to the caller. The result is null when no list holds the object, as for a root
// whose scene is being emptied. The scene pointer and active state stay as they were, for the
// caller to settle.
std::unique_ptr<GameObject> EngineState::Detach(GameObject* g) {
    std::vector<std::unique_ptr<GameObject>>* list = nullptr;
    if (g->parent_) list = &g->parent_->children_;
    else if (g->scene_) list = &g->scene_->roots_;
    if (!list) return nullptr;
    // From the end: a pooled instance handed out again is among the newest children.
    for (auto r = list->rbegin(); r != list->rend(); ++r) {
        if (r->get() == g) {
            // A reverse iterator's base lies one element further on, so stepping once first gives
            // a forward iterator to this same element, as erase needs.
            const auto it = std::next(r).base();
            std::unique_ptr<GameObject> out = std::move(*it);
            list->erase(it);
            g->parent_ = nullptr;
            g->transform().InvalidateWorld();
            return out;
        }
    }
    return nullptr;
}

namespace {
constexpr unsigned kLoopCall[EngineState::kLoopKinds] = {detail::kCallUpdate, detail::kCallFixedUpdate,
                                                         detail::kCallLateUpdate};
constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
}  // namespace

void EngineState::AddToLoop(Component* c) {
    // One entry per component and pass, whatever the number of enablings; a type that overrides
    // none of the three calls never enters.
    if (c->inLoop_ || c->callMask_ == 0) return;
    c->inLoop_ = true;
    for (int k = 0; k < kLoopKinds; ++k) {
        if (!(c->callMask_ & kLoopCall[k])) continue;
        // The slot is the index the entry is about to get, which later lets SyncLoop and
        // RemoveFromLoop reach it without a search. A type with only LateUpdate gets one slot, in
        // that pass.
        c->loopSlot_[k] = loops[k].items.size();
        loops[k].Push({c, c->enabledCalled_ && c->started_ && !c->loopIdle_});
    }
}

// Must follow each change to enabledCalled_, started_ or loopIdle_; the passes go by the flag set
// here, not by those fields.
void EngineState::SyncLoop(Component* c) {
    if (!c->inLoop_) return;
    const bool run = c->enabledCalled_ && c->started_ && !c->loopIdle_;
    for (int k = 0; k < kLoopKinds; ++k) {
        const std::size_t slot = c->loopSlot_[k];
        // The entry is matched against the component, so a slot number that no longer fits cannot
        // switch somebody else's entry.
        if (slot != kNoSlot && slot < loops[k].items.size() && loops[k].items[slot].c() == c)
            loops[k].SetRun(slot, run);
    }
}

void EngineState::RemoveFromLoop(Component* c) {
    if (!c->inLoop_) return;
    c->inLoop_ = false;
    for (int k = 0; k < kLoopKinds; ++k) {
        std::size_t& slot = c->loopSlot_[k];
        if (slot == kNoSlot) continue;
        auto& list = loops[k];
        if (slot < list.items.size() && list.items[slot].c() == c) {
            // The entry is emptied, not erased: a pass may be walking the list, and erasing would
            // shift the slots of those behind it.
            list.Clear(slot);
            ++list.holes;
        }
        slot = kNoSlot;
    }
}

// Closes the holes removed components left, once they are many; the order of
// the rest is kept.
void EngineState::CompactLoops() {
    for (int k = 0; k < kLoopKinds; ++k) {
        auto& list = loops[k];
        // Compacts only above 64 holes and above a quarter of the list: 100 holes in 400 entries
        // wait, 101 do not.
        if (list.holes <= 64 || list.holes * 4 <= list.items.size()) continue;
        std::size_t w = 0;
        for (std::size_t i = 0; i < list.items.size(); ++i) {
            if (Component* c = list.items[i].c()) {
                // The write index never passes the read index, so nothing unread is overwritten;
                // each component learns its new slot as it moves.
                c->loopSlot_[k] = w;
                list.items[w++] = list.items[i];
            }
        }
        list.items.resize(w);
        list.Reflag();
        list.holes = 0;
    }
}

void EngineState::QueueStart(Component* c) {
    // The queued flag keeps a component that is switched off and on again before its Start from
    // being queued twice.
    if (c->started_ || c->startQueued_) return;
    c->startQueued_ = true;
    startQueue.emplace_back(c);
}

void EngineState::RunStarts() {
    // Each round takes the whole queue, and components enabled by a Start land in a fresh one.
    // Looping until it is empty starts them in the same call.
    while (!startQueue.empty()) {
        auto batch = std::move(startQueue);
        startQueue.clear();
        for (auto& r : batch) {
            Component* c = r.get();
            if (!c) continue;
            c->startQueued_ = false;
            // One disabled before its turn is dropped without a Start; its next enabling queues it
            // again.
            if (c->started_ || !c->enabledCalled_) continue;
            // Marked before the call, so a Start that switches its own component off and on does
            // not queue a second one.
            c->started_ = true;
            SyncLoop(c);
            Guard(c, "Start", [c] { c->Start(); });
        }
    }
}

// Gives a component on an active object the calls it is due: Awake the first time, even if it is
// disabled, then OnEnable and a queued Start if it is enabled.
void EngineState::ActivateComponent(Component* c) {
    if (c == c->gameObject_->transform_) return;
    Ref<Component> r(c);
    if (!c->awoken_) {
        c->awoken_ = true;
        AddToLoop(c);
        Guard(c, "Awake", [c] { c->Awake(); });
        // Awake may have destroyed the component or hidden its object, and then OnEnable must not
        // follow.
        if (!r || !c->gameObject_->activeInHierarchy_) return;
    }
    // enabledCalled_ pairs OnEnable with OnDisable. If Awake enabled the component itself,
    // OnEnable has already been delivered and is not repeated here.
    if (c->enabled_ && !c->enabledCalled_ && !c->destroyPending()) {
        c->enabledCalled_ = true;
        SyncLoop(c);
        Guard(c, "OnEnable", [c] { c->OnEnable(); });
        if (r && !c->started_) QueueStart(c);
    }
}

void EngineState::DeactivateComponent(Component* c) {
    // Done even when OnEnable was never delivered, since routines can be started without it.
    StopRoutines(c);
    if (!c->enabledCalled_) return;
    // Cleared before the callback, so a nested switch from inside OnDisable does not deliver it
    // twice.
    c->enabledCalled_ = false;
    SyncLoop(c);
    Guard(c, "OnDisable", [c] { c->OnDisable(); });
}

namespace {
// References to the components or children of one object, taken before their
// callbacks run (which may destroy or add some): a handful stay on the stack,
// so a pooled object shown or hidden allocates nothing.
template <class T>
class RefList {
public:
    template <class Owned>
    explicit RefList(const std::vector<Owned>& from) {
        for (const auto& o : from) {
            // The first eight go into the raw buffer by placement new and the rest into the
            // vector, so an object with ten components uses the heap for two.
            if (n_ < kInline) new (Inline() + n_++) Ref<T>(o.get());
            else more_.emplace_back(o.get());
        }
    }
    // References built by placement new need their destructors called by hand; the vector looks
    // after its own.
    ~RefList() {
        for (std::size_t i = 0; i < n_; ++i) Inline()[i].~Ref<T>();
    }
    RefList(const RefList&) = delete;
    RefList& operator=(const RefList&) = delete;
    std::size_t size() const { return n_ + more_.size(); }
    const Ref<T>& operator[](std::size_t i) const { return i < kInline ? Inline()[i] : more_[i - kInline]; }

private:
    static constexpr std::size_t kInline = 8;
    // Only the references taken are made and let go, not all eight.
    Ref<T>* Inline() { return std::launder(reinterpret_cast<Ref<T>*>(inline_)); }
    const Ref<T>* Inline() const { return std::launder(reinterpret_cast<const Ref<T>*>(inline_)); }
    alignas(Ref<T>) unsigned char inline_[kInline * sizeof(Ref<T>)];
    std::size_t n_ = 0;
    std::vector<Ref<T>> more_;
};
}  // namespace

// Carries a change of visibility down a tree. An object whose effective state does not change ends
// the walk there: a child switched off itself stays off when its parent is shown, and its subtree
// is not visited.
void EngineState::UpdateActive(GameObject* g, bool parentActive) {
    bool now = parentActive && g->activeSelf_;
    if (now == g->activeInHierarchy_) return;
    g->activeInHierarchy_ = now;
    if (now) g->shownAt_ = GameObject::NextShowing();
    Ref<GameObject> keepRef(g);
    // Components added by a callback are not in this list and need not be: AttachComponent
    // activates them itself if the object is active.
    const RefList<Component> comps(g->components_);
    for (std::size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!c || !keepRef) continue;
        // The nested change has already walked the components with the newer state; going on would
        // deliver calls for an outdated one.
        if (g->activeInHierarchy_ != now) return;  // changed again from inside a call
        if (now) ActivateComponent(c);
        else DeactivateComponent(c);
    }
    if (!keepRef) return;
    const RefList<GameObject> kids(g->children_);
    for (std::size_t i = 0; i < kids.size(); ++i)
        if (GameObject* ch = kids[i].get(); ch && ch->parent_ == g && keepRef) UpdateActive(ch, g->activeInHierarchy_);
}

void EngineState::StopRoutines(Component* c) {
    if (!c->routineLists_ || c->routineLists_->routines.empty()) return;
    // The list is emptied before the routines are freed, so code run by Free finds no
    // half-processed entries.
    auto list = std::move(c->routineLists_->routines);
    c->routineLists_->routines.clear();
    for (auto& core : list) {
        auto hold = core;
        hold->done = true;
        hold->owner = nullptr;
        // A routine can stop itself, for example by hiding its own object. Its frame is still on
        // the stack then, so it is asked to stop instead of being freed.
        if (hold->running) hold->stopRequested = true;
        else hold->Free();
    }
}

// Callbacks and handle flips for a subtree being destroyed.
void EngineState::TearDownTree(GameObject* g, bool callbacks) {
    // The order is OnDisable on the object, then its whole subtree, then its own OnDestroy, so
    // children are dead before their parent gets OnDestroy. Nothing is freed or unlinked; the
    // caller moves the tree to the graveyard.
    if (!g->alive()) return;
    if (callbacks && g->activeInHierarchy_) {
        // Cleared first, so that isActiveAndEnabled() is already false inside OnDisable.
        g->activeInHierarchy_ = false;
        std::vector<Ref<Component>> comps;
        for (auto& c : g->components_) comps.emplace_back(c.get());
        for (auto& r : comps)
            if (Component* c = r.get()) DeactivateComponent(c);
    }
    g->activeInHierarchy_ = false;
    std::vector<Ref<GameObject>> kids;
    for (auto& ch : g->children_) kids.emplace_back(ch.get());
    for (auto& k : kids)
        if (GameObject* ch = k.get()) TearDownTree(ch, callbacks);
    for (auto& cu : g->components_) {
        Component* c = cu.get();
        if (!c->alive()) continue;
        StopRoutines(c);
        // OnDestroy pairs with Awake: a component that never woke gets none, and the flag limits
        // it to one.
        if (callbacks && c->awoken_ && !c->destroyedCalled_) {
            c->destroyedCalled_ = true;
            Guard(c, "OnDestroy", [c] { c->OnDestroy(); });
        }
        RemoveFromLoop(c);
        c->MarkDead();
    }
    g->MarkDead();
    ++stats.objectsDestroyed;
}

void EngineState::DestroyObjectNow(GameObject* g) {
    if (!g || !g->alive()) return;
    // Set before the callbacks, so lookups by name or tag from inside them pass over this object.
    g->destroyPending_ = true;
    TearDownTree(g, true);
    // A callback may already have moved it; detach from wherever it is now.
    if (auto owned = Detach(g)) graveyard.push_back(std::move(owned));
}

void EngineState::DestroyComponentNow(Component* c) {
    if (!c || !c->alive()) return;
    GameObject* g = c->gameObject_;
    // Every object keeps its transform in transform_ and reaches its pose through it, so it can go
    // only with the object.
    if (c == g->transform_) {
        LogError("a transform cannot be destroyed; destroy its object instead ('" + ObjectPath(g) + "')");
        return;
    }
    c->destroyPending_ = true;
    DeactivateComponent(c);
    StopRoutines(c);
    if (c->awoken_ && !c->destroyedCalled_) {
        c->destroyedCalled_ = true;
        Guard(c, "OnDestroy", [c] { c->OnDestroy(); });
    }
    RemoveFromLoop(c);
    c->MarkDead();
    for (auto it = g->components_.begin(); it != g->components_.end(); ++it) {
        if (it->get() == c) {
            // Ownership moves to the graveyard, so a component that destroyed itself can still
            // return through its own code.
            graveyard.push_back(std::move(*it));
            g->components_.erase(it);
            break;
        }
    }
}

void EngineState::ProcessDoomed(bool all) {
    if (doomed.empty()) return;
    // Most frames nothing is due yet: the waiting list stays as it is.
    if (!all && std::none_of(doomed.begin(), doomed.end(), [this](const Doomed& d) {
            return d.dueNs <= timeNs + kTimeSlackNs;
        }))
        return;
    // Entries are split and the waiting list is put back before anything is destroyed. A Destroy
    // called from a callback is added to that list and waits for the next pass.
    std::vector<Doomed> due;
    std::vector<Doomed> later;
    for (auto& d : doomed) {
        if (all || d.dueNs <= timeNs + kTimeSlackNs) due.push_back(std::move(d));
        else later.push_back(std::move(d));
    }
    doomed = std::move(later);
    for (auto& d : due) {
        Object* o = d.obj.get();
        // An object may be listed twice, or have gone with its parent; its reference then gives
        // null.
        if (!o) continue;
        if (auto* g = dynamic_cast<GameObject*>(o)) DestroyObjectNow(g);
        else if (auto* c = dynamic_cast<Component*>(o)) DestroyComponentNow(c);
    }
}

void EngineState::FreeGraveyard() {
    // Destructors may put more into the graveyard, so each round frees a list of its own and the
    // loop goes on until none is left.
    while (!graveyard.empty()) {
        auto g = std::move(graveyard);
        graveyard.clear();
        g.clear();
    }
}

// Gives the double nearest to the float's seven-digit decimal. Widening 0.1f directly gives about
// 0.1000000015, while this gives 0.1, so scaled time does not drift by that difference.
double FloatDecimal(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(f));
    return std::strtod(buf, nullptr);
}

// Roots in their order; objects made by the callbacks go in later rounds.
void EngineState::DestroySceneObjects(Scene* sc) {
    while (!sc->roots_.empty()) {
        auto roots = std::move(sc->roots_);
        sc->roots_.clear();
        // All roots are torn down before the first goes to the graveyard. The local list owns them
        // meanwhile, so one destroyed from another's callback stays valid memory until the loop
        // ends.
        for (auto& r : roots) {
            if (!r->alive()) continue;
            r->destroyPending_ = true;
            TearDownTree(r.get(), true);
        }
        for (auto& r : roots) graveyard.push_back(std::move(r));
    }
}

void EngineState::DestroyAllScenes(bool includeKeep) {
    // Objects already due or waiting on a delay go first, whatever their time; what their
    // callbacks queue is dropped, because the scenes are emptied next anyway.
    ProcessDoomed(true);
    doomed.clear();
    pendingLoad.reset();
    for (auto& sc : scenes) DestroySceneObjects(sc.get());
    if (includeKeep && keep) DestroySceneObjects(keep.get());
}

// ---------------------------------------------------------------- Destroy

void Destroy(Object* obj, float delay) {
    if (!obj || !obj->alive()) return;
    EngineState& s = St();
    if (auto* t = dynamic_cast<Transform*>(obj)) {
        LogError("a transform cannot be destroyed; destroy its object instead ('" + ObjectPath(&t->gameObject()) + "')");
        return;
    }
    // The negated test sends NaN the undelayed way too. Such an object is marked pending at once,
    // which hides it from lookups and makes a second call do nothing.
    if (!(delay > 0)) {
        if (obj->destroyPending_) return;
        obj->destroyPending_ = true;
        s.doomed.push_back({Ref<Object>(obj), s.timeNs});
    } else {
        // A delayed object is not marked and can still be found until its time comes. Time is
        // scaled, so the wait stands still at a time scale of 0.
        s.doomed.push_back({Ref<Object>(obj), AddNs(s.timeNs, FloatSecondsToNs(delay))});
    }
}

void DestroyImmediate(Object* obj) {
    if (!obj || !obj->alive()) return;
    EngineState& s = St();
    if (auto* g = dynamic_cast<GameObject*>(obj)) s.DestroyObjectNow(g);
    else if (auto* c = dynamic_cast<Component*>(obj)) s.DestroyComponentNow(c);
    // The callbacks have run by now; the memory is freed here only when the state allows it, and
    // otherwise at the end of the frame.
    if (s.CanFreeNow()) s.FreeGraveyard();
}

// ---------------------------------------------------------------- Component

Component::~Component() {
    if (!routineLists_) return;
    for (auto& core : routineLists_->routines) {
        auto hold = core;
        hold->done = true;
        // The core may outlive the component through handles, so its way back to the component is
        // cut.
        hold->owner = nullptr;
        if (!hold->running) hold->Free();
        else hold->stopRequested = true;
    }
}

bool Component::isActiveAndEnabled() const {
    // The null check covers a component that has been made but not yet attached.
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy_ && alive();
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (this == gameObject_->transform_) return;
    EngineState& s = St();
    // On a hidden object only the flag changes; UpdateActive acts on it when the object is shown.
    if (!gameObject_->activeInHierarchy_ || !alive()) return;
    if (on) s.ActivateComponent(this);
    else if (enabledCalled_) {
        // Unlike hiding the object, disabling one component leaves its routines running, which is
        // why DeactivateComponent is not used here.
        enabledCalled_ = false;
        s.SyncLoop(this);
        s.Guard(this, "OnDisable", [this] { OnDisable(); });
    }
}

void Component::SetLoopIdle(bool idle) {
    if (loopIdle_ == idle) return;
    loopIdle_ = idle;
    if (inLoop_) St().SyncLoop(this);
}

void Component::WakeAfter(double seconds) {
    auto& s = St();
    // Zero, a negative number or NaN means due now, which takes effect at the next RunWakes.
    const std::int64_t due = AddNs(s.timeNs, seconds > 0 ? ToNs(seconds) : 0);
    // A new ticket outdates the earlier entry without searching the heap: after two calls the
    // component holds ticket 2, and the entry with ticket 1 is passed over when popped.
    s.wakes.push_back({due, ++wakeTicket_, Ref<Component>(this)});
    std::push_heap(s.wakes.begin(), s.wakes.end(), EngineState::WakeLater);
}

void EngineState::RunWakes() {
    // The heap keeps the earliest wake in front, so a frame with nothing due costs one comparison.
    // The slack accepts a clock that rounding left just short.
    while (!wakes.empty() && wakes.front().dueNs <= AddNs(timeNs, kTimeSlackNs)) {
        std::pop_heap(wakes.begin(), wakes.end(), WakeLater);
        Wake w = std::move(wakes.back());
        wakes.pop_back();
        Component* c = w.c.get();
        if (!c || c->wakeTicket_ != w.ticket) continue;  // gone, or asked again since
        c->SetLoopIdle(false);
    }
}

std::unique_ptr<Component> Component::CloneComponent(bool* remade) const {
    // The cloner gives null for types that did not opt in to copying; those are made anew by their
    // registered name.
    std::unique_ptr<Component> c = cloner_ ? cloner_(*this) : nullptr;
    if (remade) *remade = false;
    if (!c && typeName_ && !typeName_->empty()) {
        c = ComponentRegistry::Instance().Create(*typeName_);
        // The copy constructor carries the enabled flag over, but a newly created component needs
        // it set.
        if (c) c->enabled_ = enabled_;
        if (c && remade) *remade = true;
    }
    if (c) {
        // The base copy constructor copies none of these, and without them the copy could not be
        // cloned in turn.
        c->callMask_ = callMask_;
        c->cloner_ = cloner_;
        c->typeName_ = typeName_;
        c->authored_ = authored_;
    }
    return c;
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(Key, std::string n) {
    name = std::move(n);
    auto t = std::make_unique<Transform>();
    // Wired up by hand instead of through AttachComponent, so the transform is neither counted nor
    // given lifecycle calls. Its empty call mask keeps it out of the passes.
    t->gameObject_ = this;
    t->callMask_ = 0;
    // Never destroyed: objects still go away while statics do at exit.
    static const std::string* const kTransformName = new std::string("Transform");
    t->typeName_ = kTransformName;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children first, then components, while this object's fields are still valid.
    children_.clear();
    while (components_.size() > 0) components_.pop_back();
}

GameObject* GameObject::Create(std::string n, Transform* parent) {
    EngineState& s = St();
    auto g = std::make_unique<GameObject>(Key{}, std::move(n));
    GameObject* raw = g.get();
    ++s.stats.objectsCreated;
    s.AttachTree(std::move(g), parent, nullptr);
    return raw;
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Object and ownership are set before activation, because Awake may use gameObject() or look
    // up its siblings. On a hidden object Awake waits until it is shown.
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    EngineState& s = St();
    ++s.stats.componentsCreated;
    if (activeInHierarchy_) s.ActivateComponent(raw);
}

Component* GameObject::AddComponent(std::string_view typeName) {
    auto c = ComponentRegistry::Instance().Create(typeName);
    if (!c) {
        LogError("unknown component type '" + std::string(typeName) + "' on '" + ObjectPath(this) + "'");
        return nullptr;
    }
    Component* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
}

std::uint64_t GameObject::NextShowing() {
    static std::uint64_t n = 0;
    return ++n;
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on || !alive()) return;
    activeSelf_ = on;
    // A tree that is not attached yet has neither parent nor scene and counts as hidden, so
    // switching it on records the wish without running callbacks.
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ != nullptr);
    St().UpdateActive(this, parentActive);
}

static GameObject* FindIn(GameObject* g, std::string_view n) {
    if (!g->activeInHierarchy()) return nullptr;
    // An object waiting to be destroyed is passed over, but its children are still searched.
    if (g->name == n && !g->destroyPending()) return g;
    for (auto& ch : g->children())
        if (GameObject* f = FindIn(ch.get(), n)) return f;
    return nullptr;
}

static std::vector<Scene*> AllScenes(EngineState& s) {
    std::vector<Scene*> out;
    for (auto& sc : s.scenes) out.push_back(sc.get());
    out.push_back(s.keep.get());
    return out;
}

// A plain name is searched depth first through all scenes, the kept one last. With a slash, the
// first part must be a root: "A/B/C" looks for "B/C" below a root named "A", and another root of
// that name is tried if the first lacks it.
GameObject* GameObject::Find(std::string_view nameOrPath) {
    EngineState& s = St();
    if (nameOrPath.empty()) return nullptr;
    auto slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        std::string_view head = nameOrPath.substr(0, slash);
        std::string_view rest = nameOrPath.substr(slash + 1);
        for (Scene* sc : AllScenes(s))
            for (auto& r : sc->roots_)
                if (r->name == head && r->activeInHierarchy_) {
                    if (Transform* t = r->transform().Find(rest); t && t->gameObject().activeInHierarchy())
                        return &t->gameObject();
                }
        return nullptr;
    }
    for (Scene* sc : AllScenes(s))
        for (auto& r : sc->roots_)
            if (GameObject* f = FindIn(r.get(), nameOrPath)) return f;
    return nullptr;
}

static void CollectTag(GameObject* g, std::string_view tag, std::vector<GameObject*>& out, bool first) {
    // With `first` set, one hit ends the collecting, including the siblings still to come.
    if (!g->activeInHierarchy() || (first && !out.empty())) return;
    if (g->tag == tag && !g->destroyPending()) out.push_back(g);
    for (auto& ch : g->children()) CollectTag(ch.get(), tag, out, first);
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (Scene* sc : AllScenes(St()))
        for (auto& r : sc->roots_) {
            CollectTag(r.get(), tag, out, true);
            if (!out.empty()) return out.front();
        }
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (Scene* sc : AllScenes(St()))
        for (auto& r : sc->roots_) CollectTag(r.get(), tag, out, false);
    return out;
}

// ---------------------------------------------------------------- Instantiate (copy)

std::unique_ptr<GameObject> EngineState::CloneTree(const GameObject& src, BuildCtx& ctx, GameObject* root) {
    // Builds the copy detached: no scene, nothing activated and no callback run, since the caller
    // still has to place it. Components and children that are dead or waiting to be destroyed are
    // left out.
    auto g = std::make_unique<GameObject>(GameObject::Key{}, src.name);
    if (!root) root = g.get();
    ++stats.objectsCreated;
    g->tag = src.tag;
    g->layer = src.layer;
    g->activeSelf_ = src.activeSelf_;
    Transform& t = *g->transform_;
    t.SetLocalPosition(src.transform().localPosition());
    t.SetLocalRotation(src.transform().localRotation());
    t.SetLocalScale(src.transform().localScale());
    for (auto& c : src.components_) {
        if (c.get() == src.transform_ || !c->alive() || c->destroyPending()) continue;
        bool remade = false;
        auto copy = c->CloneComponent(&remade);
        if (!copy) {
            LogWarning("'" + TypeNameOf(c.get()) + "' on '" + ObjectPath(&src) + "' cannot be copied; left out of the copy");
            continue;
        }
        copy->gameObject_ = g.get();
        if (remade) {
            // Remade, not copied: give it the fields it was authored with.
            static const nlohmann::json kEmpty = nlohmann::json::object();
            const nlohmann::json* fields = copy->authored_ ? copy->authored_.get() : &kEmpty;
            // Queued instead of applied here, so the fields are read once the whole copied tree
            // stands. The job carries the root of the copy along.
            ctx.jobs.push_back({Ref<Component>(copy.get()), fields, Ref<GameObject>(root),
                                ObjectPath(&src) + " (" + copy->typeName() + ", copy)"});
        }
        g->components_.push_back(std::move(copy));
        ++stats.componentsCreated;
    }
    for (auto& ch : src.children_) {
        if (!ch->alive() || ch->destroyPending()) continue;
        auto cc = CloneTree(*ch, ctx, root);
        cc->parent_ = g.get();
        cc->transform().InvalidateWorld();
        g->children_.push_back(std::move(cc));
    }
    return g;
}

GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!IsAlive(original)) {
        LogError("Instantiate: the original is null or destroyed");
        return nullptr;
    }
    EngineState& s = St();
    EngineState::BuildCtx ctx;
    auto g = s.CloneTree(*original, ctx, nullptr);
    s.RunFieldJobs(ctx);
    g->name = original->name + "(Clone)";
    GameObject* raw = g.get();
    Vector3 wp = original->transform().position();
    Quaternion wr = original->transform().rotation();
    // Build inactive, place, then activate so Awake sees the final pose.
    bool wasActive = raw->activeSelf_;
    raw->activeSelf_ = false;
    s.AttachTree(std::move(g), parent, nullptr);
    // Without this the copied local pose simply applies under the new parent; with it the copy
    // keeps the original's world position and rotation, but not its world scale.
    if (parent && worldPositionStays) {
        raw->transform().SetPosition(wp);
        raw->transform().SetRotation(wr);
    }
    if (wasActive) raw->SetActive(true);
    return raw;
}

GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent) {
    if (!IsAlive(original)) {
        LogError("Instantiate: the original is null or destroyed");
        return nullptr;
    }
    EngineState& s = St();
    EngineState::BuildCtx ctx;
    auto g = s.CloneTree(*original, ctx, nullptr);
    s.RunFieldJobs(ctx);
    g->name = original->name + "(Clone)";
    GameObject* raw = g.get();
    bool wasActive = raw->activeSelf_;
    // Kept inactive through attaching and placing, so that Awake and OnEnable see the given
    // position.
    raw->activeSelf_ = false;
    s.AttachTree(std::move(g), parent, nullptr);
    raw->transform().SetPosition(position);
    raw->transform().SetRotation(rotation);
    if (wasActive) raw->SetActive(true);
    return raw;
}

// ---------------------------------------------------------------- Time

float Time::deltaTime() { return St().deltaSec; }
// Neither capped nor scaled, and unlike deltaTime() it keeps the frame's value inside a fixed
// step.
float Time::unscaledDeltaTime() { return static_cast<float>(FromNs(St().unscaledDeltaNs)); }
float Time::fixedDeltaTime() { return static_cast<float>(FromNs(St().fixedDeltaNs)); }
void Time::SetFixedDeltaTime(float seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        LogWarning("Time::SetFixedDeltaTime: the step must be above 0; kept " + std::to_string(fixedDeltaTime()));
        return;
    }
    St().fixedDeltaNs = FloatSecondsToNs(seconds);
}
double Time::time() { return FromNs(St().timeNs); }
double Time::unscaledTime() { return FromNs(St().unscaledNs); }
// Moves one step at a time, while time() already stands at the end of the frame during the fixed
// steps.
double Time::fixedTime() { return FromNs(St().fixedTimeNs); }
float Time::timeScale() { return St().timeScale; }
void Time::SetTimeScale(float scale) {
    if (!(scale >= 0) || !std::isfinite(scale)) {
        LogWarning("Time::SetTimeScale: the scale must be 0 or more; kept " + std::to_string(St().timeScale));
        return;
    }
    // Tick reads the scale at its start, so a change made during a frame shows from the next one.
    St().timeScale = scale;
}
float Time::maximumDeltaTime() { return static_cast<float>(FromNs(St().maxDeltaNs)); }
void Time::SetMaximumDeltaTime(float seconds) {
    // Ignored without a warning, since a cap of 0 would stop scaled time.
    if (!(seconds > 0)) return;
    St().maxDeltaNs = FloatSecondsToNs(seconds);
}
std::int64_t Time::frameCount() { return St().frame; }
bool Time::inFixedTimeStep() { return St().inFixed; }

// ---------------------------------------------------------------- Application, Screen

const std::filesystem::path& Application::persistentDataPath() { return St().DataDir(); }
const std::filesystem::path& Application::downloadPath() {
    EngineState& s = St();
    // Without a configured directory, downloads go below the data directory, which this call
    // creates; the choice is then remembered.
    if (s.downloadDir.empty()) s.downloadDir = s.DataDir() / "data";
    return s.downloadDir;
}
const std::filesystem::path& Application::contentPath() { return St().settings.contentDir; }
int Application::targetFrameRate() { return St().settings.targetFrameRate; }
void Application::SetTargetFrameRate(int fps) {
    // The loop steps 1/fps seconds: 0 or less would be a frame that never ends.
    if (fps <= 0) {
        LogWarning("Application::SetTargetFrameRate: the rate must be above 0; kept " +
                   std::to_string(St().settings.targetFrameRate));
        return;
    }
    St().settings.targetFrameRate = fps;
}
bool Application::isPlaying() { return Instance() != nullptr; }
// Only raises the flag; the callbacks, saving and teardown belong to Engine::Quit.
void Application::Quit() { St().quitRequested = true; }

int Screen::width() { return St().settings.screenWidth; }
int Screen::height() { return St().settings.screenHeight; }
float Screen::dpi() { return St().settings.dpi; }
void Screen::SetResolution(int w, int h) {
    if (w <= 0 || h <= 0) {
        LogWarning("Screen::SetResolution: size must be positive");
        return;
    }
    St().settings.screenWidth = w;
    St().settings.screenHeight = h;
}

// ---------------------------------------------------------------- Random

void Random::InitState(std::uint32_t seed) { St().rng.seed(seed); }
std::uint32_t Random::NextU32() { return static_cast<std::uint32_t>(St().rng()); }
// Dropping 8 bits leaves 24, which a float holds exactly, so no draw is rounded on conversion.
float Random::value() { return static_cast<float>(NextU32() >> 8) * (1.0f / 16777215.0f); }
float Random::Range(float min, float max) { return min + value() * (max - min); }
int Random::Range(int min, int max) {
    // An empty range gives min and draws nothing, so the sequence does not advance.
    if (max <= min) return min;
    // Widened first, as max - min can overflow an int. The draw is then scaled by a multiply and a
    // shift: Range(1, 7) has a span of 6, and a draw of 2147483648 gives 3, so 4. max itself never
    // comes out.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min + static_cast<std::int64_t>((static_cast<std::uint64_t>(NextU32()) * span) >> 32));
}

}  // namespace engine
