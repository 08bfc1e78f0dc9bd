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
        int arena = 0;
        int64_t freeChest = -1;
        std::optional<int64_t> questChest;
        std::optional<std::vector<int64_t>> chests;
    };
    static inline std::function<Countdowns()> countdowns;
    // Registers the chest-update listener on the profile.
    static inline std::function<void(std::function<void()>)> listenChestUpdates;

    PushSystem();
    // Schedules DelyaIOSPushRequest 1 s later on the root.
    void RequestPush();
    // The iOS host's push request; nothing to ask on this platform.
    void DelyaIOSPushRequest() { ++delayedRequests; }
    void ResetNotify();
    void SendNotif_ANDROID();
    // The iOS form: the host's own schedule, without a title, for a player past the first arena.
    void SendNotif_IPHONE();
    void ClearNotify();
    static std::string SplitString(const std::vector<std::string>& parts);

    int requests = 0;
    int delayedRequests = 0;
    int resets = 0;
    int clears = 0;

private:
    static void ForEachReminder(const Countdowns& c, const std::function<void(const std::string&, int64_t)>& send);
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
