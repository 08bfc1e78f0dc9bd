/*
 * Ends a check once, through Succeed or Maintenance, whichever comes first; only Succeed stores
 * the server addresses and then runs the completion action.
 */
#include "lobby/service/CheckVersion.h"

#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/Outlog.h"
#include "lobby/shell/TipTools.h"

CheckVersion::CheckVersion(std::function<void()> onDone) : onDone_(std::move(onDone)) {}

void CheckVersion::Start() {
    Outlog::Info("check version " + GameConfig::CHECK_VERSION_URL);
    // With a runner set, the check stays open until the runner calls Succeed or Maintenance.
    if (runner) {
        runner(*this);
        return;
    }
    Succeed(GameConfig::HTTP_URL, "");
}

void CheckVersion::Succeed(const std::string& lobbyAddress, const std::string& pushAddress) {
    if (finished) return;
    finished = true;
    GameConfig::HTTP_URL = lobbyAddress;
    // The push address must end in a slash: "host/" becomes "host/socket.io/". An empty one keeps
    // the current CHAT_URL.
    if (!pushAddress.empty()) GameConfig::CHAT_URL = pushAddress + "socket.io/";
    FlowSeam::ClearLods();
    if (onDone_) onDone_();
}

void CheckVersion::Maintenance() {
    if (finished) return;
    finished = true;
    TipTools::ShowDailog("Warning", "Server is currently undergoing maintenance. Please try again later.",
                         true, nullptr, nullptr, [] { FlowSeam::ReStart(); }, false, true);
}
