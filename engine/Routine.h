#pragma once
// Stepped routines: C++20 coroutines owned by a component. A routine runs
// from StartCoroutine up to its first wait, then resumes from the main loop.
// It dies with its owner (destroyed, or its object deactivated).
//
//   engine::Routine Blink::Run(int times) {       // member function or free
//       for (int i = 0; i < times; ++i) {         // function; parameters by
//           co_await engine::WaitForSeconds(0.5f); // value (a lambda's captures
//           Toggle();                              // do not live in the frame)
//       }
//   }
//   StartCoroutine(Run(3));
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class Component;

// Work that finishes later (a scene load, a download...). Whoever
// runs it sets progress and calls Complete(); routines can co_await it.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    bool isDone() const { return done_; }
    float progress() const { return progress_; }
    // A scene load holds at progress 0.9 until this is true.
    bool allowSceneActivation = true;
    int priority = 0;
    // Called once when the operation completes.
    std::function<void(AsyncOperation&)> completed;

    void SetProgress(float p) { progress_ = p; }
    void Complete();

private:
    bool done_ = false;
    float progress_ = 0.0f;
};

// Waits, used as `co_await engine::WaitForSeconds(1.5f);`.
struct WaitForSeconds { float seconds; explicit WaitForSeconds(float s) : seconds(s) {} };
struct WaitForSecondsRealtime { float seconds; explicit WaitForSecondsRealtime(float s) : seconds(s) {} };
struct NextFrame {};
struct WaitForEndOfFrame {};
struct WaitForFixedUpdate {};

// Conditions: inside a routine capture by reference (`[&] { return op->isDone(); }`;
// the routine's locals live as long as it waits) or name the lambda first.
// g++ 12 destroys a capturing lambda temporary of a co_await expression twice,
// which releases a by-value shared_ptr capture once too often; such a
// temporary is flagged at compile time.
namespace detail {
template <class F>
concept SafeAwaitCallable = std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::decay_t<F>>;
}  // namespace detail

struct WaitUntil {
    std::function<bool()> pred;
    template <class F> requires detail::SafeAwaitCallable<F>
    explicit WaitUntil(F&& p) : pred(std::forward<F>(p)) {}
    template <class F> requires(!detail::SafeAwaitCallable<F>)
    [[deprecated("capture by reference ([&]) or name the lambda first: g++ 12 destroys a capturing co_await temporary twice")]]
    explicit WaitUntil(F&& p) : pred(std::forward<F>(p)) {}
};
struct WaitWhile {
    std::function<bool()> pred;
    template <class F> requires detail::SafeAwaitCallable<F>
    explicit WaitWhile(F&& p) : pred(std::forward<F>(p)) {}
    template <class F> requires(!detail::SafeAwaitCallable<F>)
    [[deprecated("capture by reference ([&]) or name the lambda first: g++ 12 destroys a capturing co_await temporary twice")]]
    explicit WaitWhile(F&& p) : pred(std::forward<F>(p)) {}
};

namespace detail {
enum class WaitKind { None, NextFrame, Seconds, RealSeconds, EndOfFrame, FixedStep, Condition, Async, Child };

struct RoutineCore {
    std::coroutine_handle<> handle;
    Component* owner = nullptr;
    bool started = false;
    bool done = false;
    bool running = false;        // inside resume()
    bool stopRequested = false;  // stopped while running: freed when it next suspends
    WaitKind wait = WaitKind::None;
    std::int64_t waitFrame = 0;   // frame at which the wait began
    std::int64_t untilNs = 0;     // scaled or real time to reach, nanoseconds
    std::function<bool()> pred;
    bool predWhile = false;
    std::shared_ptr<AsyncOperation> op;
    std::shared_ptr<RoutineCore> child;
    std::weak_ptr<RoutineCore> parent;  // the routine waiting for this one
    std::exception_ptr error;
    ~RoutineCore();
    void Free();  // destroys the coroutine frame once
};
}  // namespace detail

class Routine {
public:
    struct promise_type {
        std::shared_ptr<detail::RoutineCore> core = std::make_shared<detail::RoutineCore>();
        Routine get_return_object();
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { core->error = std::current_exception(); }

        // Awaitables are taken by reference: g++ 12 may destroy a by-value
        // temporary of a co_await twice, releasing what a lambda captured.
        std::suspend_always await_transform(const WaitForSeconds& w);
        std::suspend_always await_transform(const WaitForSecondsRealtime& w);
        std::suspend_always await_transform(const NextFrame&);
        std::suspend_always await_transform(const WaitForEndOfFrame&);
        std::suspend_always await_transform(const WaitForFixedUpdate&);
        std::suspend_always await_transform(const WaitUntil& w);
        std::suspend_always await_transform(const WaitWhile& w);
        std::suspend_always await_transform(const std::shared_ptr<AsyncOperation>& op);
        template <class Op, class = std::enable_if_t<std::is_base_of_v<AsyncOperation, Op>>>
        std::suspend_always await_transform(const std::shared_ptr<Op>& op) {
            return await_transform(std::static_pointer_cast<AsyncOperation>(op));
        }
        // A nested routine: started at once by the same owner; the outer one
        // resumes when it has finished.
        std::suspend_always await_transform(Routine&& child);
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : core_(std::move(o.core_)) {}
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();  // a routine never started is freed here

    bool valid() const { return core_ != nullptr; }
    std::shared_ptr<detail::RoutineCore> release() { return std::move(core_); }

private:
    explicit Routine(std::shared_ptr<detail::RoutineCore> c) : core_(std::move(c)) {}
    std::shared_ptr<detail::RoutineCore> core_;
};

// What StartCoroutine gives back; empty once the routine has ended or stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineCore> c) : core_(std::move(c)) {}
    bool running() const;
    explicit operator bool() const { return running(); }
    std::shared_ptr<detail::RoutineCore> lock() const { return core_.lock(); }

private:
    std::weak_ptr<detail::RoutineCore> core_;
};

}  // namespace engine
