/*
 * Fills the process-wide settings and derives request and display values from them. JSON build
 * settings overwrite the built-in Build, Init copies the address and report id of the chosen mode
 * out of it, and CreateCheckURL joins the results with device facts into the version check
 * address. Since Init works on copies, build settings belong before it: applied later, they still
 * refresh VERSION_URL but fill REPORT_ID only when it is empty.
 */
#include "core/GameConfig.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/GameCoreSeam.h"
#include "core/HandshakeConfig.h"
#include "core/Outlog.h"
#include "core/ShipOutside.h"
#include "core/TextTool.h"

const char* GameConfigModeName(GameConfigMode mode) {
    switch (mode) {
    case GameConfigMode::RELEASE: return "RELEASE";
    case GameConfigMode::ALPHA: return "ALPHA";
    case GameConfigMode::REVIEW: return "REVIEW";
    case GameConfigMode::TEST: return "TEST";
    case GameConfigMode::DEV: return "DEV";
    case GameConfigMode::LAN: return "LAN";
    }
    return "UNKNOWN";
}

// Built on the first call, so code that runs during static initialisation can use it too. The
// reference is writable, and ApplyBuildSettings changes the object in place.
GameConfig::Build& GameConfig::BuildSettings() {
    static Build build = [] {
        Build b;
        // The order must follow GameConfigMode, whose number is the index. Each address ends in a
        // slash because CreateCheckURL appends the file name directly.
        b.versionServers = {
            "https://version.keelhorn.invalid/",
            "https://alpha.version.keelhorn.invalid/",
            "https://review.version.keelhorn.invalid/",
            "https://test.version.keelhorn.invalid/",
            "https://dev.version.keelhorn.invalid/",
            "https://lan.version.keelhorn.invalid/",
        };
        return b;
    }();
    return build;
}

bool GameConfig::IsReportId(const std::string& id) {
    return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
           });
}

namespace {

// The battle link's handshake settings; a value out of form is logged and
// the current one kept.
bool ApplyHandshakeSettings(const nlohmann::json& doc) {
    auto it = doc.find("handshake");
    if (it == doc.end()) return true;
    if (!it->is_object()) {
        Outlog::Error("build settings: handshake is not an object");
        return false;
    }
    HandshakeConfig& hs = HandshakeConfig::Current();
    bool ok = true;
    if (auto tag = it->find("tag"); tag != it->end()) {
        // The server compares the reply's first two bytes with its own tag.
        const bool valid = tag->is_string() && tag->get_ref<const std::string&>().size() == 2 &&
                           std::all_of(tag->get_ref<const std::string&>().begin(),
                                       tag->get_ref<const std::string&>().end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (valid) {
            hs.tag = tag->get<std::string>();
        } else {
            Outlog::Error("build settings: handshake.tag is not exactly 2 ASCII characters; keeping \"" +
                          hs.tag + "\"");
            ok = false;
        }
    }
    // Reads one optional wait. A fraction such as 1.5, a text, or a value below the minimum or too
    // large for an int clears ok and leaves the field as it was.
    auto wait = [&](const char* key, int least, int& into) {
        auto v = it->find(key);
        if (v == it->end()) return;
        if (!v->is_number_integer() || v->get<int64_t>() < least ||
            v->get<int64_t>() > std::numeric_limits<int>::max()) {
            Outlog::Error(std::string("build settings: handshake.") + key + " is not a whole number of at least " +
                          std::to_string(least) + " ms");
            ok = false;
            return;
        }
        into = static_cast<int>(v->get<int64_t>());
    };
    wait("greetingWaitMs", 0, hs.greetingWaitMs);
    // No time-out at all would let a silent server hold the connect worker for good.
    wait("socketTimeoutMs", 1, hs.socketTimeoutMs);
    return ok;
}

}  // namespace

bool GameConfig::ApplyBuildSettings(const std::string& jsonText) {
    nlohmann::json doc = nlohmann::json::parse(jsonText, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Outlog::Error("build settings: not a JSON object");
        return false;
    }
    Build& b = BuildSettings();
    bool ok = true;
    // Copies one optional text; a wrong type clears ok and the target keeps its value. The run
    // goes on after an error, so a false result can still mean that other members were applied.
    auto text = [&](const char* key, std::string& into) {
        auto it = doc.find(key);
        if (it == doc.end()) return;
        if (!it->is_string()) {
            Outlog::Error(std::string("build settings: ") + key + " is not a text");
            ok = false;
            return;
        }
        into = it->get<std::string>();
    };
    auto reportId = [&](const char* key, std::string& into) {
        std::string value = into;
        text(key, value);
        // Equal means that the key was absent, had a wrong type that text() already reported, or
        // repeats the current id.
        if (value == into) return;
        if (!value.empty() && !IsReportId(value)) {
            Outlog::Error(std::string("build settings: ") + key +
                          " is not 32 upper-case hexadecimal characters");
            ok = false;
            return;
        }
        into = value;
    };
    // Same order as GameConfigMode, since the loop writes by index. The dots are part of one flat
    // key: find does not walk into a nested versionServer object.
    static const char* serverKeys[6] = {"versionServer.release", "versionServer.alpha",
                                        "versionServer.review",  "versionServer.test",
                                        "versionServer.dev",     "versionServer.lan"};
    for (int i = 0; i < 6; ++i) text(serverKeys[i], b.versionServers[i]);
    reportId("reportId.default", b.reportIdDefault);
    reportId("reportId.release", b.reportIdRelease);
    reportId("reportId.alpha", b.reportIdAlpha);
    reportId("reportId.shared", b.reportIdShared);
    text("bundleId.googlePlay", b.googlePlayBundleId);
    text("bundleId.hwOversea", b.hwOverseaBundleId);
    text("bundleId.storeLogin", b.storeLoginBundleId);
    if (!ApplyHandshakeSettings(doc)) ok = false;
    VERSION_URL = b.versionServers[static_cast<int>(GAME_CONFIG_MODE)];
    VERSION_URL_TEST = VERSION_URL;
    if (REPORT_ID.empty()) REPORT_ID = b.reportIdDefault;
    return ok;
}

bool GameConfig::LoadBuildSettings(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Outlog::Error("build settings: cannot open " + path);
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    return ApplyBuildSettings(all.str());
}

void GameConfig::Init(GameConfigMode mode, const std::string& appVersion) {
    MAIN_VERSION = appVersion;
    GAME_CONFIG_MODE = mode;
    Outlog::Info(std::string("gameconfig mode = ") + GameConfigModeName(mode));
    const Build& b = BuildSettings();
    // Sets what differs between the modes. Without shortTimers the three timers are not touched
    // and keep the values they have; ResetDefaults is what puts them back.
    auto apply = [&](const char* envName, const std::string& reportId, bool chooseServer,
                     bool debug, bool shortTimers) {
        env = envName;
        VERSION_URL = b.versionServers[static_cast<int>(mode)];
        REPORT_ID = reportId;
        CHOOSE_SERVER = chooseServer;
        DEBUG = debug;
        if (shortTimers) {
            RequestTime = 3600;
            AskTime = 600;
            TeamBattleTime = 300;
        }
    };
    switch (mode) {
    case GameConfigMode::RELEASE: apply("release", b.reportIdRelease, false, false, false); break;
    case GameConfigMode::ALPHA: apply("alpha", b.reportIdAlpha, false, false, false); break;
    case GameConfigMode::REVIEW: apply("review", b.reportIdShared, false, false, false); break;
    case GameConfigMode::TEST: apply("test", b.reportIdShared, false, true, true); break;
    case GameConfigMode::DEV: apply("dev", b.reportIdShared, false, true, true); break;
    case GameConfigMode::LAN: apply("lan", b.reportIdShared, true, true, false); break;
    }
    REPAIR_CD = 300;
}

std::string GameConfig::EscapeQueryValue(const std::string& value) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    // The unsigned type matters: with a signed char, a byte from 0x80 up would give a negative
    // index into hex. A space, 0x20, becomes %20, and the two-byte UTF-8 letter C3 A9 becomes
    // %C3%A9.
    for (unsigned char c : value) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

// Needs Init first, for the address, env and app version. The text is built once, so a later
// change of RES_VERSION or language needs another call.
void GameConfig::CreateCheckURL() {
    const DeviceFacts bridge = FlowSeam::Device();
    // The values come from the device and the save file: escaped, so that none
    // of them can add a parameter or point the check somewhere else.
    CHECK_VERSION_URL = VERSION_URL + "version.json?env=" + EscapeQueryValue(env) +
                        "&v=" + EscapeQueryValue(MAIN_VERSION) +
                        "&bundle=" + EscapeQueryValue(bridge.bundleId) +
                        "&res=" + EscapeQueryValue(RES_VERSION) +
                        "&language=" + EscapeQueryValue(TextTool::Instance().currentLanguage) +
                        "&region=" + EscapeQueryValue(bridge.country.empty() ? "BC" : bridge.country) +
                        "&deviceType=" + EscapeQueryValue(bridge.deviceType);
    Outlog::Info("check version ->" + CHECK_VERSION_URL);
}

void GameConfig::CreateGameSetting(const std::string& deviceType) {
    (void)deviceType;  // every device gets the high tier
    const Build& b = BuildSettings();
    std::string bundle = FlowSeam::Device().bundleId;
    // The first match wins. A package that matches none of the known ids falls to YJ, and APPSTORE
    // is not chosen here.
    if (bundle == b.googlePlayBundleId)
        GAME_CHANNEL = GameChannel::GOOGLEPLAY;
    else if (bundle == TEST_BUNDLE_ID || bundle.empty())
        GAME_CHANNEL = GameChannel::TEST;
    else if (bundle == b.hwOverseaBundleId)
        GAME_CHANNEL = GameChannel::HWOVERSEA;
    else
        GAME_CHANNEL = GameChannel::YJ;
    Outlog::StartOutLog();
    GAME_SETTING = HI_DEVICE;
}

std::string GameConfig::GetChannelName() {
    switch (GAME_CHANNEL) {
    case GameChannel::APPSTORE: return "AppStore";
    case GameChannel::YJ: return "YiJie";
    case GameChannel::GOOGLEPLAY: return "GooglePlay";
    case GameChannel::HWOVERSEA: return "HWOS";
    default: return "test";
    }
}

void GameConfig::SetFilter(bool languageFilter, bool flagFilter) {
    LANGUAGE_FILTER = languageFilter;
    FLAG_FILTER = flagFilter;
    TextTool::Instance().SetFilter(languageFilter);
    // The chat filter is always on once a profile has set its lists.
    LANGUAGE_FILTER = true;
}

// Swaps a flag sprite for a custom one; with the filter off or the region table not loaded, the
// name passes through. A region's own custom sprite wins over its zone's: AB gives cu_AB if that
// is listed, else cu_3 for zone 3, BC for zone 0, and AB again if the table lacks the region.
std::string GameConfig::FlagUIFilter(const std::string& atlasName, const std::string& spriteName) {
    if (atlasName != "Flag" || !FLAG_FILTER || !ShipOutsideDB::loaded) return spriteName;
    const ShipOutside& table = ShipOutsideDB::shipOutside;
    const std::string custom = "cu_" + spriteName;
    if (std::find(table.cuRegion.begin(), table.cuRegion.end(), custom) != table.cuRegion.end()) return custom;
    const RegionInfo* region = table.region.Get(spriteName);
    if (!region) return spriteName;
    if (region->zone == 0) return "BC";
    return "cu_" + std::to_string(region->zone);
}

bool GameConfig::GetSHOWPROFILER() {
    // The mode is tested on each read, so a flag switched on in another mode does not show in
    // RELEASE.
    return GAME_CONFIG_MODE != GameConfigMode::RELEASE && _SHOWPROFILER;
}

void GameConfig::SetSHOWPROFILER(bool value) {
    if (GAME_CONFIG_MODE == GameConfigMode::RELEASE || value == _SHOWPROFILER) return;
    // Stored before the callback runs, so a callback that reads the switch sees the new value.
    _SHOWPROFILER = value;
    if (onProfilerSwitch) onProfilerSwitch(value);
}

// The price is rounded up, so 1 gold still costs 1 gem. The tier's rate applies to the whole
// amount: 1000 gold cost 60 gems, 10000 cost 500 and 100000 cost 4500.
int GameConfig::GetGoldToGem(int gold) {
    float g = static_cast<float>(gold);
    float gems;
    if (gold <= 1000)
        gems = std::ceil(g / 1000.0f * 60.0f);
    else if (gold <= 10000)
        gems = std::ceil(g / 10000.0f * 500.0f);
    else
        gems = std::ceil(g / 100000.0f * 4500.0f);
    return static_cast<int>(gems);
}

std::string GameConfig::ConvertNumberToSpecialFormat(int64_t number) {
    if (number < 1000) return std::to_string(number);
    // Floored in whole numbers: a float holds integers exactly only up to 2^24,
    // and above that 99,999,999 would round up to "100M".
    auto shortForm = [&](int64_t unit, int64_t scale, const char* suffix) {
        // unit / scale is the value of the last digit kept: 12345 with unit 1000 and scale 100 is
        // divided by 10, giving 1234, then 12 and 34, so 12.34K.
        const int64_t floored = number / (unit / scale);
        const int64_t whole = floored / scale, frac = floored % scale;
        std::string text = std::to_string(whole);
        if (frac != 0) {
            std::string digits = std::to_string(frac);
            // Restores a leading zero lost in the conversion: 12050 leaves frac 5, which must read
            // 05 to give 12.05K and not 12.5K. frac is below scale, so the count cannot go
            // negative.
            digits.insert(0, (scale == 100 ? 2 : 1) - digits.size(), '0');
            while (!digits.empty() && digits.back() == '0') digits.pop_back();
            text += "." + digits;
        }
        return text + suffix;
    };
    // Within K and M, two decimals are kept below a hundred units and one from there on, so 123456
    // becomes 123.4K.
    if (number < 100000) return shortForm(1000, 100, "K");
    if (number < 1000000) return shortForm(1000, 10, "K");
    if (number < 100000000) return shortForm(1000000, 100, "M");
    if (number < 1000000000) return shortForm(1000000, 10, "M");
    return shortForm(1000000000, 100, "B");
}

// BuildSettings() and HandshakeConfig are not reset, so the address and report id follow the build
// settings applied last. Statics not listed here, such as TLS_CA_FILE, also keep their values.
void GameConfig::ResetDefaults() {
    env = "";
    GAME_CONFIG_MODE = GameConfigMode::RELEASE;
    SERVER = "";
    HTTP_URL = "";
    CHAT_URL = "";
    BATTLE_VERSION = "1.0.0";
    MAIN_VERSION = "";
    RES_VERSION = "1.0.0";
    VERSION_URL = BuildSettings().versionServers[0];
    VERSION_URL_TEST = VERSION_URL;
    CHECK_VERSION_URL = "";
    BAT_PORT = 8102;
    REAL_FRAME = 30;
    CHOOSE_SERVER = true;
    DEBUG = false;
    FLAG_FILTER = false;
    LANGUAGE_FILTER = false;
    REPAIR_CD = 0;
    GAME_SETTING = 0;
    REPORT_ID = BuildSettings().reportIdDefault;
    GAME_CHANNEL = GameChannel::TEST;
    _SHOWPROFILER = false;
    MAX_FOOTHOLD = 1000;
    LockDis = 200.0f;
    SubVisiableDis = 50.0f;
    RequestTime = 25200;
    AskTime = 28800;
    TeamBattleTime = 600;
    TeamBattleDestroyTime = 1200;
}
