#pragma once
// How a lobby request ended without an answer for its callback, and the
// "ended without reply" action a caller gives to hear of it. Per request
// exactly one of the two runs, once: the callback with its answer, or this
// action. A restart of the transport ends neither (the screens go with it),
// and a foreground time-out keeps the request until its retry dialog is
// answered.
#include <concepts>
#include <functional>
#include <string>
#include <utility>

struct LobbyEnd {
    enum class Kind {
        Refused,     // "success" false (or a refusing "errorCode") where the callback wants success
        Unreadable,  // no "ts", a refused shape, or a reply that does not convert
        Closed,      // status 404: "This function is closed!"
        Failed,      // another status or an undecodable body: the restart dialog is up
        GaveUp,      // a background request timed out twice: the restart dialog is up
        Dropped,     // never sent: the same path already waited in its queue, or nothing to ask
    };
    Kind kind = Kind::Unreadable;
    int errorCode = 0;  // the reply's "errorCode" when it had one (its hint is already shown)
    std::string path;
};

inline const char* LobbyEndName(LobbyEnd::Kind kind) {
    switch (kind) {
    case LobbyEnd::Kind::Refused: return "refused";
    case LobbyEnd::Kind::Unreadable: return "unreadable";
    case LobbyEnd::Kind::Closed: return "closed";
    case LobbyEnd::Kind::Failed: return "failed";
    case LobbyEnd::Kind::GaveUp: return "gave up";
    case LobbyEnd::Kind::Dropped: return "dropped";
    }
    return "?";
}

// The action; callers may give one that takes the LobbyEnd or one that takes nothing.
class NoReply {
public:
    NoReply() = default;
    NoReply(std::nullptr_t) {}
    template <class F>
        requires(!std::same_as<std::decay_t<F>, NoReply> && std::invocable<F&, const LobbyEnd&>)
    NoReply(F f) : action_(std::move(f)) {}
    template <class F>
        requires(!std::same_as<std::decay_t<F>, NoReply> && !std::invocable<F&, const LobbyEnd&> &&
                 std::invocable<F&>)
    NoReply(F f) : action_([f = std::move(f)](const LobbyEnd&) mutable { f(); }) {}

    explicit operator bool() const { return static_cast<bool>(action_); }
    void operator()(const LobbyEnd& end) const {
        if (action_) action_(end);
    }
    // Ended without a usable reply, reason not told.
    void operator()() const { (*this)(LobbyEnd{}); }

private:
    std::function<void(const LobbyEnd&)> action_;
};
