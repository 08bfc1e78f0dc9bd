#pragma once
// The phone's social sign-in on the desktop host. Asked for the player's
// social account, it answers one (its ids) or none: the player backed out,
// the service refused, or this host has none (no `signIn` set). A test or the
// executable sets how it answers; every ask is answered, once.
#include <functional>
#include <optional>
#include <string>
#include <utility>

struct HostSocialAccount {
    std::string openId, unionId;
};

class HostSocial {
public:
    using Answer = std::function<void(std::optional<HostSocialAccount>)>;
    static inline std::function<void(Answer)> signIn;
    static inline int asked = 0;

    static void SignIn(Answer answer) {
        ++asked;
        if (signIn) signIn(std::move(answer));
        else if (answer) answer(std::nullopt);
    }
};
