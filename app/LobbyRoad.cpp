/*
 * Carries the parsed lobby options into process-wide state: the game's configuration, the host
 * device and activity, and the static trace hooks. ApplyLobbyOptions stops at the first unusable
 * value, and main calls it before any engine is started. LobbyLinkLive is polled during the run,
 * by the boot loop's frame pacer.
 */
#include "app/LobbyRoad.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "app/CliChecks.h"
#include "core/GameConfig.h"
#include "session/ChatSocket.h"
#include "session/CheckVersion.h"
#include "session/HttpClient.h"
#include "session/HttpConnection.h"
#include "platform/host/HostActivity.h"
#include "platform/host/HostDevice.h"
#include "platform/host/HostTrace.h"

bool ApplyLobbyOptions(const LobbyOptions& o) {
    if (!o.versionServer.empty()) {
        std::string base = o.versionServer;
        if (base.back() != '/') base += '/';
        if (base.rfind("https://", 0) != 0 && base.rfind("http://", 0) != 0) {
            std::fprintf(stderr, "keelhorn: --version-server must be an http or https address\n");
            return false;
        }
        // The six modes get the same base, so the lookup lands on the given server in whichever of
        // them the game runs.
        nlohmann::json settings;
        for (const char* mode : {"release", "alpha", "review", "test", "dev", "lan"})
            settings[std::string("versionServer.") + mode] = base;
        if (!GameConfig::ApplyBuildSettings(settings.dump())) return false;
    }
    if (!o.caFile.empty()) {
        if (const std::string why = app::UnreadableFile(o.caFile); !why.empty()) {
            std::fprintf(stderr, "keelhorn: --ca-file %s %s\n", o.caFile.c_str(), why.c_str());
            return false;
        }
        GameConfig::TLS_CA_FILE = o.caFile;
    }
    // A value other than 3 falls back to 4.
    GameConfig::PUSH_EIO = o.pushEio == 3 ? 3 : 4;
    if (!o.storeAccount.empty()) {
        // The channel follows the bundle id the device reports.
        HostDevice::Current().bundleId = GameConfig::BuildSettings().googlePlayBundleId;
        HostActivity::storeAccount = o.storeAccount;
        HostActivity::storeSignIn = o.storeSignIn;
    }
    if (o.printRoad) {
        // The inner lambda keeps only the pointer `who`, so callers must pass a string that lives
        // as long as the hooks, as these literals do.
        auto print = [](const char* who) {
            return [who](const std::string& line) {
                std::printf("%s: %s\n", who, line.c_str());
                std::fflush(stdout);
            };
        };
        AssertBundleManager::trace = print("version");
        HttpConnection::trace = print("lobby");
        ChatSocket::trace = print("push");
        HostTrace::Install(print("host"));
    }
    return true;
}

bool LobbyLinkLive() {
    return HttpClient::Shared().Active() > 0 || ChatSocket::IsOpen();
}
