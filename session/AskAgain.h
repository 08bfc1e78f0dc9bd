#pragma once
// A list's first page whose ask was dropped because the same ask still waits
// in its queue: that one's answer goes to whoever made it (a tab or list the
// player has already closed), so the screen that is open asks again a moment
// later, until its own ask goes out.
#include <functional>
#include <utility>

#include "engine/Object.h"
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
