/*
 * Runs coroutines from the engine's main loop. A co_await records what to wait for in the
 * routine's shared core and suspends; RunRoutines later polls the cores, asks Ready whether the
 * wait is over and calls Resume. A started core is listed both with its owner, so the component
 * can stop it, and with the engine, which polls it. Starting a routine runs it at once up to its
 * first wait, so its code can start, stop or finish routines before StartCoroutine returns.
 */
#include "engine/Routine.h"

#include "engine/Component.h"
#include "engine/EngineState.h"
#include "engine/GameObject.h"

namespace engine {

// done_ is set before the callback runs, so a second Complete, even from inside the callback, does
// nothing, and the callback already sees isDone() as true.
void AsyncOperation::Complete() {
    if (done_) return;
    done_ = true;
    progress_ = 1.0f;
    if (completed) {
        try {
            completed(*this);
        } catch (const std::exception& e) {
            LogError(std::string("completion call of an operation failed: ") + e.what());
        }
    }
}

namespace detail {
RoutineCore::~RoutineCore() { Free(); }
// The promise inside the frame holds a shared_ptr to this core, so dropping outside references
// does not end a suspended routine; Free breaks that cycle. The handle is cleared first because
// destroying the frame runs destructors and releases the promise's reference, either of which may
// lead back here. Callers hold their own reference meanwhile.
void RoutineCore::Free() {
    if (handle) {
        auto h = handle;
        handle = nullptr;
        h.destroy();
    }
}
}  // namespace detail

Routine Routine::promise_type::get_return_object() {
    core->handle = std::coroutine_handle<promise_type>::from_promise(*this);
    return Routine(core);
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        // A started routine belongs to the scheduler and goes on; an unstarted one has no other
        // owner, so its frame must be destroyed here.
        if (core_ && !core_->started) {
            auto hold = core_;
            hold->Free();
        }
        core_ = std::move(o.core_);
    }
    return *this;
}

Routine::~Routine() {
    if (core_ && !core_->started) {
        auto hold = std::move(core_);
        hold->Free();
    }
}

namespace {
// Drops what the previous wait left behind and notes the current frame, which Ready uses to hold
// timed and condition waits until a later one.
void BeginWait(detail::RoutineCore& c, detail::WaitKind k) {
    EngineState& s = St();
    c.wait = k;
    c.waitFrame = s.frame;
    c.pred = nullptr;
    c.op.reset();
    c.child.reset();
}
}  // namespace

std::suspend_always Routine::promise_type::await_transform(const WaitForSeconds& w) {
    BeginWait(*core, detail::WaitKind::Seconds);
    // Zero, negative and NaN durations all become 0, which still waits for the next frame because
    // Ready also requires a frame after waitFrame.
    core->untilNs = AddNs(St().timeNs, FloatSecondsToNs(w.seconds > 0 ? w.seconds : 0));
    return {};
}
std::suspend_always Routine::promise_type::await_transform(const WaitForSecondsRealtime& w) {
    BeginWait(*core, detail::WaitKind::RealSeconds);
    core->untilNs = AddNs(St().unscaledNs, FloatSecondsToNs(w.seconds > 0 ? w.seconds : 0));
    return {};
}
std::suspend_always Routine::promise_type::await_transform(const NextFrame&) {
    BeginWait(*core, detail::WaitKind::NextFrame);
    return {};
}
std::suspend_always Routine::promise_type::await_transform(const WaitForEndOfFrame&) {
    BeginWait(*core, detail::WaitKind::EndOfFrame);
    // Here untilNs holds a pass number, not a time. A wait begun in update pass 6 is met by
    // end-of-frame pass 7 of the same frame, but one begun during pass 7 needs a later pass, so a
    // routine looping on this wait cannot run twice in one pass.
    core->untilNs = St().routinePass;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(const WaitForFixedUpdate&) {
    BeginWait(*core, detail::WaitKind::FixedStep);
    core->untilNs = St().routinePass;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(const WaitUntil& w) {
    BeginWait(*core, detail::WaitKind::Condition);
    core->pred = w.pred;
    core->predWhile = false;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(const WaitWhile& w) {
    BeginWait(*core, detail::WaitKind::Condition);
    core->pred = w.pred;
    core->predWhile = true;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(const std::shared_ptr<AsyncOperation>& op) {
    BeginWait(*core, detail::WaitKind::Async);
    core->op = op;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(Routine&& child) {
    BeginWait(*core, detail::WaitKind::Child);
    auto c = child.release();
    // The owner is null when this routine was stopped earlier in the same run; the child is then
    // freed unstarted. Otherwise both links are set before StartRoutine, because the child runs at
    // once and may even finish there.
    if (c && core->owner) {
        core->child = c;
        c->parent = core;
        St().StartRoutine(core->owner, c);
    } else if (c) {
        c->Free();
    }
    return {};
}

bool RoutineHandle::running() const {
    auto c = core_.lock();
    return c && c->started && !c->done;
}

// ---------------------------------------------------------------- scheduling

void EngineState::StartRoutine(Component* owner, std::shared_ptr<detail::RoutineCore> core) {
    core->owner = owner;
    core->started = true;
    // Both lists get the core before its first run, since that run may already stop the routine or
    // end it, and DropRoutine must find it.
    owner->Lists().routines.push_back(core);
    routines.push_back(core);
    Resume(core);
}

void EngineState::Resume(const std::shared_ptr<detail::RoutineCore>& coreIn) {
    auto core = coreIn;  // keep alive across the resume
    // Resuming a coroutine that is executing, or whose frame is destroyed, is undefined behavior,
    // so such calls end here.
    if (core->done || !core->handle || core->running) return;
    core->wait = detail::WaitKind::None;
    core->running = true;
    core->handle.resume();
    core->running = false;
    bool finished = core->handle && core->handle.done();
    // A stop asked for during the run is carried out now that the frame is suspended. Nothing is
    // logged and no parent is resumed from here.
    if (core->stopRequested) {
        core->done = true;
        core->Free();
        return;
    }
    if (finished) {
        core->done = true;
        // An exception ends this routine only: it is counted and logged, and a waiting parent goes
        // on as after a normal finish. It is rethrown just to reach its message, while owner is
        // still set for the object path.
        if (core->error) {
            ++stats.routineErrors;
            try {
                std::rethrow_exception(core->error);
            } catch (const std::exception& e) {
                LogError("a routine of '" + (core->owner ? ObjectPath(&core->owner->gameObject()) : std::string("?")) +
                         "' failed: " + e.what());
            } catch (...) {
                LogError("a routine failed with an unknown exception");
            }
        }
        // The child's frame, with its locals, is gone before the parent goes on. A parent still
        // marked running, because the child finished within its own start, is skipped below and
        // let through by Ready in a later Update pass.
        if (Component* o = core->owner) o->DropRoutine(core.get());
        core->owner = nullptr;
        core->Free();
        // The routine that waited for this one goes on in the same pass.
        if (auto parent = core->parent.lock();
            parent && !parent->done && !parent->running && parent->wait == detail::WaitKind::Child &&
            parent->child == core && parent->owner)
            Resume(parent);
    }
}

bool EngineState::Ready(detail::RoutineCore& r, Phase phase, std::int64_t pass) {
    using detail::WaitKind;
    // End-of-frame and fixed-step waits are met only in their own phase; all other kinds are
    // looked at in Update alone.
    switch (r.wait) {
        case WaitKind::EndOfFrame: return phase == Phase::EndOfFrame && r.untilNs < pass;
        case WaitKind::FixedStep: return phase == Phase::Fixed && r.untilNs < pass;
        default: break;
    }
    if (phase != Phase::Update) return false;
    switch (r.wait) {
        case WaitKind::None: return false;
        case WaitKind::NextFrame: return frame > r.waitFrame;
        case WaitKind::Seconds: return frame > r.waitFrame && timeNs + kTimeSlackNs >= r.untilNs;
        case WaitKind::RealSeconds: return frame > r.waitFrame && unscaledNs + kTimeSlackNs >= r.untilNs;
        case WaitKind::Condition: {
            // The condition is not called in the frame where the wait began. An empty one counts
            // as met from the next frame on.
            if (frame <= r.waitFrame || !r.pred) return frame > r.waitFrame;
            bool v = false;
            try {
                v = r.pred();
            } catch (const std::exception& e) {
                LogError(std::string("a routine's wait condition failed: ") + e.what() + "; the routine is stopped");
                // Returning true with stopRequested set sends RunRoutines into its stop branch, so
                // the routine is freed and not resumed.
                r.stopRequested = true;
                return true;
            }
            return r.predWhile ? !v : v;
        }
        case WaitKind::Async: return !r.op || r.op->isDone();
        case WaitKind::Child: return !r.child || r.child->done;
        default: return false;
    }
}

void EngineState::RunRoutines(Phase phase) {
    std::int64_t pass = ++routinePass;
    // Routines started during this pass lie beyond n and are first polled in the next one; they
    // have already run to their first wait.
    std::size_t n = routines.size();
    for (std::size_t i = 0; i < n && i < routines.size(); ++i) {
        // Looked at in place, not copied (most wait): the list only grows
        // during a pass and is thinned after it, so the routine stays alive;
        // Resume holds its own copy while it runs.
        detail::RoutineCore* core = routines[i].get();
        if (core->done || core->running || !core->handle) continue;
        // Skipping does not pause a timed wait: its deadline is an absolute time and may have
        // passed when the object is polled again.
        if (!core->owner || !core->owner->gameObject().activeInHierarchy()) continue;
        if (!Ready(*core, phase, pass)) continue;
        if (core->stopRequested) {
            core->done = true;
            core->Free();
            continue;
        }
        Resume(routines[i]);
    }
    std::erase_if(routines, [](const std::shared_ptr<detail::RoutineCore>& c) { return c->done; });
}

// ---------------------------------------------------------------- Component side

RoutineHandle Component::StartCoroutine(Routine routine) {
    // From here the core is this method's to free; an early return without Free would leak the
    // frame through its cycle with the promise.
    auto core = routine.release();
    if (!core) return {};
    if (!(gameObject_ && gameObject_->activeInHierarchy() && alive())) {
        LogWarning("a routine cannot start on the inactive object '" +
                   (gameObject_ ? ObjectPath(gameObject_) : std::string("?")) + "'");
        core->Free();
        return {};
    }
    std::weak_ptr<detail::RoutineCore> w = core;
    St().StartRoutine(this, std::move(core));
    return RoutineHandle(w);
}

// Acts only on routines this component owns; an ended one has no owner, so stopping it again does
// nothing. A running routine's frame cannot be destroyed, so its code goes on to its next co_await
// and Resume frees it there. A nested routine it was waiting for is not stopped with it.
void Component::StopCoroutine(const RoutineHandle& h) {
    auto core = h.lock();
    if (!core || core->owner != this) return;
    core->done = true;
    core->owner = nullptr;
    DropRoutine(core.get());
    if (core->running) core->stopRequested = true;
    else core->Free();
}

void Component::DropRoutine(const detail::RoutineCore* core) {
    if (!routineLists_) return;
    auto& v = routineLists_->routines;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->get() == core) {
            v.erase(it);
            return;
        }
}

void Component::StopAllCoroutines() { St().StopRoutines(this); }

namespace {
// The parameters are by value because they live in the coroutine frame until the call; a reference
// could dangle during the wait.
Routine InvokeAfter(std::function<void()> fn, float seconds, bool realtime) {
    if (realtime) co_await WaitForSecondsRealtime(seconds);
    else co_await WaitForSeconds(seconds);
    fn();
}
Routine InvokeEvery(std::function<void()> fn, float delay, float repeat) {
    co_await WaitForSeconds(delay);
    for (;;) {
        fn();
        // The next wait counts from this call, not from the previous deadline: with repeat 0.5, a
        // call due at 1.0 but made at 1.02 is followed by one due at 1.52. An exception from fn
        // ends the repetition.
        co_await WaitForSeconds(repeat);
    }
}
}  // namespace

void Component::KeepInvoke(const RoutineHandle& h) {
    // An empty handle means the start was refused or the routine ended in its first run, so there
    // is nothing to cancel later.
    if (!h) return;
    // Calls that already ran leave expired entries; drop them so a component
    // that calls Invoke all session long keeps only its pending ones.
    auto& invokes = Lists().invokes;
    std::erase_if(invokes, [](const std::weak_ptr<detail::RoutineCore>& w) { return w.expired(); });
    invokes.push_back(std::weak_ptr<detail::RoutineCore>(h.lock()));
}

RoutineHandle Component::Invoke(std::function<void()> fn, float seconds, bool realtime) {
    if (!fn) return {};
    RoutineHandle h = StartCoroutine(InvokeAfter(std::move(fn), seconds, realtime));
    KeepInvoke(h);
    return h;
}

RoutineHandle Component::InvokeRepeating(std::function<void()> fn, float delay, float repeat) {
    if (!fn) return {};
    // Written as a negation so that NaN is caught too. A repeat of 0 would otherwise call fn every
    // frame.
    if (!(repeat > 0)) {
        LogWarning("InvokeRepeating needs a repeat time above 0; called once instead");
        return Invoke(std::move(fn), delay);
    }
    RoutineHandle h = StartCoroutine(InvokeEvery(std::move(fn), delay, repeat));
    KeepInvoke(h);
    return h;
}

void Component::CancelInvoke() {
    if (!routineLists_) return;
    // The list is moved out first because freeing a frame destroys fn and its captures, whose
    // destructors could call back into this component. Routines started directly with
    // StartCoroutine are not in it and go on.
    auto list = std::move(routineLists_->invokes);
    routineLists_->invokes.clear();
    for (auto& w : list) StopCoroutine(RoutineHandle(w));
}

}  // namespace engine
