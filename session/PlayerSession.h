#pragma once
// The owner of the logged-in player: the cached profile and the login
// identity, from login to logout. The flow (GameCore) keeps them here and the
// battle and the lobby read them from here; the server time is GameTime's.
#include <memory>

class Player;
struct LoginInfo;

struct PlayerSession {
    PlayerSession() = delete;

    static inline std::shared_ptr<Player> player;      // null while nobody is logged in
    static inline std::shared_ptr<LoginInfo> identity;

    static std::shared_ptr<Player> Profile() { return player; }
    static void SetProfile(std::shared_ptr<Player> p) { player = std::move(p); }
    static void Clear() {
        player.reset();
        identity.reset();
    }
};
