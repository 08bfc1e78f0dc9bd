#pragma once
// A lobby operation sent with its "ended without reply" action as its last
// argument where the operation takes one: a screen that waits on the reply
// (a mask, a flag that gates the match) ends its wait on that road too.
//
//   SendWithNoReply(KH_LOBBY_OP(OpenChestMsg), [] { OpenChestPopMarks::isOpen = false; }, cb, id, slot, 0);
#include <type_traits>
#include <utility>

#include "session/OutsiderIO.h"

// The operation as a callable that takes any argument list it accepts.
#define KH_LOBBY_OP(name)                                                              \
    [](auto&&... a) -> decltype(OutsiderIO::name(std::forward<decltype(a)>(a)...)) { \
        return OutsiderIO::name(std::forward<decltype(a)>(a)...);                      \
    }

template <class Op, class... A>
void SendWithNoReply(Op op, OutsiderIO::NoReply noReply, A&&... args) {
    if constexpr (std::is_invocable_v<Op, A..., OutsiderIO::NoReply>) op(std::forward<A>(args)..., std::move(noReply));
    else op(std::forward<A>(args)...);
}

// Whether the operation takes the action yet (tests of that road).
template <class Op, class... A>
constexpr bool TakesNoReply = std::is_invocable_v<Op, A..., OutsiderIO::NoReply>;
