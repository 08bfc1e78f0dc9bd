#pragma once
// Chest reminders while the game is in the background: PushSystem decides
// which and when, XNotification hands them to the platform's local
// notification service on the channel "brisnel". A new set replaces the one
// before; coming back to the foreground clears them all.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"

class PushSystem {
public:
    // The profile's countdowns in seconds (0 or less: nothing to remind of);
    // the game fills it, the profile lives above this layer.
    struct Countdowns {
        bool hasPlayer = false;
        int64_t freeChest = -1;
        std::optional<int64_t> questChest;
        std::optional<std::vector<int64_t>> chests;
    };
    static inline std::function<Countdowns()> countdowns;
    // Registers the chest-update listener on the profile.
    static inline std::function<void(std::function<void()>)> listenChestUpdates;

    PushSystem();
    // A delayed call of 1 s on the root whose action does nothing here.
    void RequestPush();
    void ResetNotify();
    void SendNotif_ANDROID();
    void ClearNotify();
    static std::string SplitString(const std::vector<std::string>& parts);

    int requests = 0;
    int resets = 0;
    int clears = 0;

private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class XNotification : public engine::Component {
public:
    static inline XNotification* Instance = nullptr;
    static constexpr const char* DefaultChannelID = "brisnel";

    void Awake() override { Instance = this; }
    void Start() override;
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
    void OnApplicationPause(bool paused) override;
    void Send(const std::string& title, const std::string& content, int64_t seconds);
    void CancelAll();
};
