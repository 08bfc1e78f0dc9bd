/*
 * Turns the profile's chest countdowns into local notifications. ForEachReminder picks the
 * countdowns still running and hands each to a sender: XNotification on the Android path,
 * NativeMgr on the iPhone path. Both paths cancel the old set before scheduling.
 * XNotification::Instance is set in Awake and cleared in OnDestroy, so users must allow for null.
 */
#include "platform/PushSystem.h"

#include <algorithm>
#include <ctime>
#include <limits>

#include "core/FontDB.h"
#include "core/GameCoreSeam.h"
#include "core/Outlog.h"
#include "core/TextTool.h"
#include "platform/NativeMgr.h"
#include "platform/bridge/AndroidProxy.h"
#include "platform/bridge/QVProxy.h"
#include "platform/host/HostDevice.h"
#include "platform/host/HostNotify.h"

PushSystem::PushSystem() {
    // The hook is looked at only here, so it must be filled before a PushSystem is made or chest
    // updates never reach it.
    if (!listenChestUpdates) return;
    std::weak_ptr<int> alive = alive_;
    listenChestUpdates([this, alive] {
        // The listener may outlive this object. alive_ goes away with it, so an expired pointer
        // means that `this` must not be used.
        if (!alive.expired()) ResetNotify();
    });
}

void PushSystem::RequestPush() {
    ++requests;
    std::weak_ptr<int> alive = alive_;
    FlowSeam::DelayInvoke([this, alive] {
        if (!alive.expired()) DelyaIOSPushRequest();
    }, 1.0f);
}

void PushSystem::ResetNotify() {
    ++resets;
    // Without a player the call is counted but the set already scheduled stays.
    if (countdowns && countdowns().hasPlayer) SendNotif_ANDROID();
}

// The reminders of one set, in order: free chest, quest chest, each chest of the list.
void PushSystem::ForEachReminder(const Countdowns& c, const std::function<void(const std::string&, int64_t)>& send) {
    TextTool& text = TextTool::Instance();
    // Only countdowns above 0 are sent, in list order and unsorted: free chest -1, quest chest 0
    // and chests {0, 3600, 60} give two reminders, at 3600 and then 60 seconds.
    if (c.freeChest > 0) send(text.LanguageForUI(FontDB::FREE_CHEST), c.freeChest);
    if (c.questChest && *c.questChest > 0) send(text.LanguageForUI(FontDB::CROWN_CHEST), *c.questChest);
    if (c.chests)
        for (int64_t s : *c.chests)
            if (s > 0) send(text.LanguageForUI(FontDB::CHEST), s);
}

void PushSystem::SendNotif_ANDROID() {
    XNotification* n = XNotification::Instance;
    if (!n) return;  // no notification object: nothing to schedule with
    const Countdowns c = countdowns ? countdowns() : Countdowns{};
    const std::string title = HostDevice::Current().productName;
    // The set replaces the one before: a chest unlock in the foreground and
    // the move to the background would otherwise remind twice.
    n->CancelAll();
    ForEachReminder(c, [&](const std::string& content, int64_t s) { n->Send(title, content, s); });
}

void PushSystem::SendNotif_IPHONE() {
    const Countdowns c = countdowns ? countdowns() : Countdowns{};
    // Returns before cancelling, so for arena 0 an earlier set is left alone.
    if (c.arena <= 0) return;
    NativeMgr& native = NativeMgr::Instance();
    native.CancelNotify();
    ForEachReminder(c, [&](const std::string& content, int64_t s) {
        // Capped because SendNotify takes an int: with 32 bits, 3000000000 seconds becomes
        // 2147483647 instead of wrapping to a negative number.
        native.SendNotify(content, static_cast<int>(std::min<int64_t>(s, std::numeric_limits<int>::max())), "");
    });
}

void PushSystem::ClearNotify() {
    ++clears;
    // Caught here so that a failure in the bridge does not keep the host's own reminders from
    // being cancelled below.
    try {
        AndroidProxy::ClearNotify();
    } catch (const std::exception& e) {
        Outlog::Debug(std::string("clear notify ") + e.what());
    }
    if (XNotification::Instance) XNotification::Instance->CancelAll();
}

// Joins, despite its name: {"a", "b"} becomes a, the separator, b. An empty list gives an empty
// string.
std::string PushSystem::SplitString(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += QVProxy::proxySplit;
        out += parts[i];
    }
    return out;
}

void XNotification::Start() {
    HostNotify::Current().channels.push_back(
        {DefaultChannelID, HostDevice::Current().productName, "Game Notification", 4});
    Outlog::Debug("register notification channel");
}

void XNotification::Send(const std::string& title, const std::string& content, int64_t seconds) {
    // The entry carries the due moment in Unix seconds, the second argument the plain delay: at
    // 1000 with 60 to go, these are 1060 and 60.
    HostNotify::Current().Schedule({DefaultChannelID, title, content, static_cast<int64_t>(std::time(nullptr)) + seconds},
                                   seconds);
    Outlog::Info("Notification : " + content + ", seconds : " + std::to_string(seconds));
}

void XNotification::CancelAll() { HostNotify::Current().CancelAll(); }

void XNotification::OnApplicationPause(bool paused) {
    // Going to the background keeps the reminders; only the return clears them.
    if (paused) return;
    Outlog::Debug("Notification clear all");
    CancelAll();
}
