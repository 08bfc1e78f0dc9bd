#include "platform/PushSystem.h"

#include <ctime>

#include "core/FontDB.h"
#include "core/GameCoreSeam.h"
#include "core/Outlog.h"
#include "core/TextTool.h"
#include "platform/bridge/AndroidProxy.h"
#include "platform/bridge/QVProxy.h"
#include "platform/host/HostDevice.h"
#include "platform/host/HostNotify.h"

PushSystem::PushSystem() {
    if (!listenChestUpdates) return;
    std::weak_ptr<int> alive = alive_;
    listenChestUpdates([this, alive] {
        if (!alive.expired()) ResetNotify();
    });
}

void PushSystem::RequestPush() {
    ++requests;
    FlowSeam::DelayInvoke([] {}, 1.0f);
}

void PushSystem::ResetNotify() {
    ++resets;
    if (countdowns && countdowns().hasPlayer) SendNotif_ANDROID();
}

void PushSystem::SendNotif_ANDROID() {
    XNotification* n = XNotification::Instance;
    if (!n) return;  // no notification object: nothing to schedule with
    const Countdowns c = countdowns ? countdowns() : Countdowns{};
    const std::string title = HostDevice::Current().productName;
    TextTool& text = TextTool::Instance();
    // The set replaces the one before: a chest unlock in the foreground and
    // the move to the background would otherwise remind twice.
    n->CancelAll();
    if (c.freeChest > 0) n->Send(title, text.LanguageForUI(FontDB::FREE_CHEST), c.freeChest);
    if (c.questChest && *c.questChest > 0) n->Send(title, text.LanguageForUI(FontDB::CROWN_CHEST), *c.questChest);
    if (c.chests)
        for (int64_t s : *c.chests)
            if (s > 0) n->Send(title, text.LanguageForUI(FontDB::CHEST), s);
}

void PushSystem::ClearNotify() {
    ++clears;
    try {
        AndroidProxy::ClearNotify();
    } catch (const std::exception& e) {
        Outlog::Debug(std::string("clear notify ") + e.what());
    }
    if (XNotification::Instance) XNotification::Instance->CancelAll();
}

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
    HostNotify::Current().scheduled.push_back(
        {DefaultChannelID, title, content, static_cast<int64_t>(std::time(nullptr)) + seconds});
    Outlog::Info("Notification : " + content + ", seconds : " + std::to_string(seconds));
}

void XNotification::CancelAll() { HostNotify::Current().CancelAll(); }

void XNotification::OnApplicationPause(bool paused) {
    if (paused) return;
    Outlog::Debug("Notification clear all");
    CancelAll();
}
