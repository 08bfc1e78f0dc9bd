#pragma once
// A list's first page whose ask was dropped because the same ask still waits
// in its queue: that one's answer goes to whoever made it (a tab or list the
// player has already closed), so the screen that is open asks again a moment
// later, until its own ask goes out.
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/Object.h"
#include "session/HttpConnection.h"
#include "session/LobbyEnd.h"

inline constexpr float kAskAgainAfterDropSeconds = 0.5f;

// The "ended without reply" action: a drop makes `ask` run again on `owner`'s
// clock (only while `owner` lives and `still` holds); any other end runs `ended`.
template <class C>
NoReply AskAgainIfDropped(engine::Ref<C> owner, std::function<bool()> still, std::function<void()> ask,
                          std::function<void()> ended) {
    return [owner, still = std::move(still), ask = std::move(ask), ended = std::move(ended)](const LobbyEnd& end) {
        if (!owner) return;
        if (end.kind != LobbyEnd::Kind::Dropped) {
            if (ended) ended();
            return;
        }
        owner->Invoke(
            [owner, still, ask] {
                if (owner && still()) ask();
            },
            kAskAgainAfterDropSeconds);
    };
}

// One background ask out at a time on a path, for a screen whose later asks
// (with other arguments) would be dropped while one waits: the screen queues
// them and sends the next when the one out has ended. An ask made on a
// transport that has started again since was dropped unanswered, so it counts
// as ended.
class OneAskOut {
public:
    bool Busy() {
        if (out_ && on_ != HttpConnection::Instance().generation) out_ = false;
        return out_;
    }
    void Begin() {
        out_ = true;
        on_ = HttpConnection::Instance().generation;
    }
    void End() { out_ = false; }

private:
    bool out_ = false;
    uint64_t on_ = 0;  // the transport's generation the ask went out on
};
