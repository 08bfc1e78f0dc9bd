// The settings store read back from whatever is on the device: arbitrary
// text as the one-line save file "GameSavePathShip8" (and as the file list),
// then every reader of the store, before and after a player is set.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/FileSystem.h"
#include "core/GameConfig.h"
#include "core/KeelhornFileMgr.h"
#include "session/LoginInfo.h"
#include "session/Player.h"

namespace fs = std::filesystem;

namespace {

fs::path g_dir;

void RemoveDir() {
    std::error_code ec;
    fs::remove_all(g_dir, ec);
}

void Put(const char* name, const std::string& text) {
    std::ofstream(g_dir / name, std::ios::binary | std::ios::trunc) << text;
}

// The text form of a save object is a fixed point after one round.
void CheckRoundTrip(const std::string& text) {
    auto obj = SaveObject::FromJson(text);
    if (!obj) return;
    if (!obj->saveFile) __builtin_trap();
    const std::string once = obj->ToJson();
    auto back = SaveObject::FromJson(once);
    if (!back || !back->saveFile) __builtin_trap();
    if (back->ToJson() != once) __builtin_trap();
}

void ReadEverything(KeelhornFileMgr& store) {
    (void)store.LoadMainVersion();
    (void)store.LoadResVersion();
    (void)store.GetControlModeNum();
    (void)store.LoadLanguage();
    (void)store.LoadVerRegion();
    (void)store.LoadMatchRegion();
    (void)store.LoadFrontPackTs();
    (void)store.LoadFrontRefreshTs();
    (void)store.LoadRefreshPack();
    (void)store.LoadRefreshShop();
    (void)store.LoadSe();
    (void)store.LoadBgm();
    (void)store.LoadRudder();
    (void)store.LoadLeagueLv();
    (void)store.LoadClanLeagueLv();
    (void)store.LoadAvgFps();
    (void)store.LoadChallengListRefresh();
    (void)store.LoadMyLeagueRefresh();
    (void)store.LoadLegionLeagueRefresh();
    (void)store.LoadHasGuideRudder();
    (void)store.LoadHasGuideLevel();
    (void)store.LoadHasPassword();
    (void)store.LoadHasEmail();
    (void)store.LoadHasPayment();
    (void)store.LoadChangeLanguage();
    (void)store.LoadVersionReview();
    (void)store.LoadVoiceChatSpeak();
    (void)store.LoadVoiceChatHear();
    (void)store.LoadVoiceChatGuide();
    (void)store.LoadChallengListInfo();
    (void)store.LoadFrontNotice();
    (void)store.LoadEmail();
    (void)store.LoadViewRecord();
    (void)store.LoadPayment();
    // The lobby's records: any JSON value stands in for them here.
    (void)store.LoadNoticeContents<nlohmann::json>();
    (void)store.LoadCrewDecks<nlohmann::json>();
    if (auto info = store.LoadLoginInfo<LoginInfo>()) {
        // What was read can be stored again.
        store.SaveLoginInfo(*info);
        if (!store.LoadLoginInfo<LoginInfo>()) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // One private data folder for the whole run; in memory when the host has
    // one, since every save is flushed to disk.
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string tmpl = (base / "kh_fuzz_save_XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    g_dir = tmpl;
    std::atexit(RemoveDir);
    FileSystem::dataPathOverride = g_dir.string();
    KeelhornFileMgr::installedMainVersion = GameConfig::MAIN_VERSION;
    return 0;
}

// Save files far larger or deeper than a fuzzer's inputs grow: the first
// byte picks a shape that the rest of the input fills, and whether every
// reader of the store runs (slow: each save reads the file again) or only a few.
struct Shaped {
    std::string text;
    bool allReaders = false;
};

Shaped Shape(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return {};
    const std::uint8_t how = data[0];
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    Shaped out;
    out.allReaders = (how >> 3) % 4 == 0;
    // Files near the size bound are slow to read: one input in 32 is one.
    const int shape = how % 8 == 2 && how % 32 != 2 ? 0 : how % 8;
    switch (shape) {
        case 1: {
            // A value nested up to 100,000 levels deep, with the rest inside.
            const std::size_t depth = 1 + (static_cast<std::size_t>(how) * 397) % 100000;
            out.text = "{\"saveFile\":{\"k\":" + std::string(depth, '[') + rest + std::string(depth, ']') + "}}";
            break;
        }
        case 2: {
            // The rest repeated into a file on either side of the size bound.
            std::string text = "{\"saveFile\":{\"k\":\"";
            const std::size_t target =
                FileSystem::kMaxSaveFileBytes - (std::size_t{1} << 19) + (static_cast<std::size_t>(how >> 5) << 17);
            std::string fill = rest.empty() ? std::string("x") : rest;
            while (fill.size() < target) fill += fill;
            text += fill.substr(0, target);
            out.text = text + "\"}}";
            out.allReaders = false;
            break;
        }
        case 3:
            // The rest as one member's value.
            out.text = "{\"saveFile\":{\"k\":" + rest + "}}";
            break;
        default:
            out.text = rest;
            break;
    }
    return out;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Shaped shaped = Shape(data, size);
    const std::string& text = shaped.text;
    CheckRoundTrip(text);

    Put(KeelhornFileMgr::ConstSavePath, text);
    Put("fileList", text);

    KeelhornFileMgr::DestroyInstance();
    KeelhornFileMgr& store = KeelhornFileMgr::Instance();
    (void)store.LoadFileList();
    // Before Init: the store reads the file as it is. (The full set of
    // readers runs once below: each save re-reads the file, which is slow.)
    (void)store.LoadByKey(KeelhornFileMgr::SAVE_NAME);
    (void)store.LoadLoginInfo<LoginInfo>();
    (void)store.LoadRudder();

    // After Init, and per player (the player id comes from the same text).
    Put(KeelhornFileMgr::ConstSavePath, text);
    store.Init();
    auto player = std::make_shared<Player>();
    player->id = text.substr(0, 8);
    store.SetPlayerData(player);
    if (shaped.allReaders) {
        ReadEverything(store);
    } else {
        (void)store.LoadLanguage();
        (void)store.LoadAvgFps();
        (void)store.LoadVoiceChatHear();
        (void)store.LoadNoticeContents<nlohmann::json>();
        if (auto info = store.LoadLoginInfo<LoginInfo>()) store.SaveLoginInfo(*info);
    }
    KeelhornFileMgr::DestroyInstance();
    return 0;
}
