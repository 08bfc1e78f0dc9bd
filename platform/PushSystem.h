#pragma once
// Local notifications planned from the profile. This platform shows none.
#include <memory>

class Player;

class PushSystem {
public:
    explicit PushSystem(std::shared_ptr<Player> profile) : profile_(std::move(profile)) {}
    // A delayed call of 1 s on the root whose action does nothing here.
    void RequestPush();
    void ResetNotify() { ++resets; }
    void ClearNotify() { ++clears; }

    int requests = 0;
    int resets = 0;
    int clears = 0;

private:
    std::shared_ptr<Player> profile_;
};
