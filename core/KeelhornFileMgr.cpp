/*
 * Keeps settings and small per-player records as text under string keys in one FileSystem store,
 * and hands the resource file calls to that same store. Typed loaders parse the text; most of them
 * answer a missing or unreadable value with a default and save it at once, so a load can also
 * write. Values that belong to a player go through LoadById and SaveById, which add the id given
 * to SetPlayerKey, so that id has to be set before they are read or written. Init opens the store
 * and clears downloaded assets when the installed main version has changed.
 */
#include "core/KeelhornFileMgr.h"

#include <filesystem>

#include <cctype>
#include <charconv>

#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/Outlog.h"

namespace {

void Dbg(const std::string& text) { Outlog::Debug(text, false, nullptr); }

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// Accepts the two words in any letter case, with blanks around them; other text, "1" included, is
// nullopt, which callers treat as missing.
std::optional<bool> ParseBool(const std::string& text) {
    std::string t = Trim(text);
    for (auto& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (t == "true") return true;
    if (t == "false") return false;
    return std::nullopt;
}

std::optional<int> ParseInt(const std::string& text) {
    std::string t = Trim(text);
    const char* b = t.data();
    const char* e = t.data() + t.size();
    // from_chars takes a minus sign but no plus, so a leading plus is stepped over here.
    if (b != e && *b == '+') ++b;
    int v = 0;
    auto [p, ec] = std::from_chars(b, e, v);
    // The whole text must be one number: "12a" leaves p short of the end and "3000000000" does not
    // fit an int, so both give nullopt.
    if (ec != std::errc() || p != e || b == e) return std::nullopt;
    return v;
}

// ParseBool ignores letter case, so these capitalised words read back correctly.
const char* BoolText(bool v) { return v ? "True" : "False"; }

}  // namespace

std::string KeelhornFileMgr::InstalledMainVersion() {
    // A preset value wins, then the version the device reports, then the GameConfig one. With no
    // device hook filled, Device() returns empty facts and the search falls through to the last.
    if (!installedMainVersion.empty()) return installedMainVersion;
    // On a cold start this runs before GameConfig::Init, so ask the device itself.
    if (const std::string v = FlowSeam::Device().version; !v.empty()) return v;
    return GameConfig::MAIN_VERSION;
}

FileSystem& KeelhornFileMgr::File() {
    // A store used before Init still works on the same file.
    if (!file) file = std::make_unique<FileSystem>(ConstSavePath);
    return *file;
}

void KeelhornFileMgr::Init() {
    // Replaces a store that File() may already have opened, so no reference from File() may be
    // kept across Init.
    file = std::make_unique<FileSystem>(ConstSavePath);

    const std::string installed = InstalledMainVersion();
    auto main = LoadMainVersion();
    // A missing stored version counts as a change, so the first start takes this branch as well.
    if (!main || *main != installed) {
        File().ClearAsset();
        // The list describes the folder just deleted: without it every file
        // is fetched again, so newer tables than the built-in ones come back.
        std::error_code ec;
        // The error_code overload does not throw when the list cannot be removed, and a list that
        // is not there is no error.
        std::filesystem::remove(FileSystem::PersistentDataPath() + "/fileList", ec);
        // Saved after the cleanup: a start cut off before this point still finds the old version
        // next time and clears again.
        SaveMainVersion(installed);
    }

    // A stored resource version overrides the one in GameConfig; the GameConfig value is written
    // only when nothing is stored.
    if (auto res = LoadResVersion())
        GameConfig::RES_VERSION = *res;
    else
        SaveResVersion(GameConfig::RES_VERSION);

    // Seeds the one mode GetControlModeNum ever returns.
    if (!LoadControlMode()) SaveControlMode("1");
}

// Affects later calls only: values already stored stay under the key they were written with and
// are not moved to the new player.
void KeelhornFileMgr::SetPlayerKey(bool hasPlayer, const std::string& id) {
    hasPlayer_ = hasPlayer;
    playerId_ = id;
}

void KeelhornFileMgr::Clear() {
    Dbg("[KeelhornFileMgr](Clear)->Clear local cache");
    File().ClearFiles();
}

// ---------------------------------------------------------------- generic

std::string KeelhornFileMgr::PlayerKey(const std::string& key) const {
    // With player "42", key "k" becomes "k|42". A key that already holds '|' is left as it is, so
    // it never gets a second suffix, and LANGUAGE stays common to all players on the device.
    if (hasPlayer_ && key.find('|') == std::string::npos && !playerId_.empty() && key != LANGUAGE)
        return key + "|" + playerId_;
    return key;
}

KeelhornFileMgr::Text KeelhornFileMgr::LoadByKey(const std::string& key) { return File().Load(key); }

void KeelhornFileMgr::SaveKeyValue(const std::string& key, const Text& value) { File().Save(key, value); }

// Tries the player's own key first and then the plain one, so a value stored while no player was
// set serves as the starting value for each player. Presence alone decides: an own value that
// later fails to parse still hides the plain one.
KeelhornFileMgr::Text KeelhornFileMgr::LoadById(const std::string& key) {
    std::string own = PlayerKey(key);
    // Without a player both keys are equal and a single read is enough.
    if (own != key) {
        // Load (not the cache probe alone) so that a stale cache is re-read first.
        if (auto v = File().Load(own)) return v;
    }
    return File().Load(key);
}

// Writes one key only. With a player set, the plain value stays untouched and goes on serving
// players who have none of their own.
void KeelhornFileMgr::SaveById(const std::string& key, const Text& value) {
    File().Save(PlayerKey(key), value);
}

// ---------------------------------------------------------------- text pairs

#define KH_TEXT_PAIR(Name, Key, Reader, Writer)                                   \
    KeelhornFileMgr::Text KeelhornFileMgr::Load##Name() { return Reader(Key); }   \
    void KeelhornFileMgr::Save##Name(const std::string& v) { Writer(Key, v); }

// The first five pairs belong to the device and the last five to the player. These loaders hand
// back a missing value as it is and save no default, which is how Init can tell that no version
// was stored. LANGUAGE uses the plain functions here in line with its exception in PlayerKey.
KH_TEXT_PAIR(MainVersion, MAIN_VER, LoadByKey, SaveKeyValue)
KH_TEXT_PAIR(ResVersion, RES_VER, LoadByKey, SaveKeyValue)
KH_TEXT_PAIR(ControlMode, CONTROL_MODE, LoadByKey, SaveKeyValue)
KH_TEXT_PAIR(Language, LANGUAGE, LoadByKey, SaveKeyValue)
KH_TEXT_PAIR(VerRegion, REGION, LoadByKey, SaveKeyValue)
KH_TEXT_PAIR(MatchRegion, MATCH_REGION, LoadById, SaveById)
KH_TEXT_PAIR(FrontPackTs, FRONT_PACKTS, LoadById, SaveById)
KH_TEXT_PAIR(FrontRefreshTs, FRONT_REFRESHTS, LoadById, SaveById)
KH_TEXT_PAIR(RefreshPack, REFRESH_PACK, LoadById, SaveById)
KH_TEXT_PAIR(RefreshShop, REFRESH_SHOP, LoadById, SaveById)
#undef KH_TEXT_PAIR

int KeelhornFileMgr::GetControlModeNum() {
    // Mode 1 is the only one a battle can steer in (mode 0 wants a heading no
    // control gives): anything else stored reads as 1.
    auto v = LoadControlMode();
    // Unparseable text becomes 1 through value_or and passes without a log line; only a real
    // number other than 1 is reported.
    if (v && ParseInt(*v).value_or(1) != 1) Dbg("stored control mode " + *v + " read as 1");
    return 1;
}

// ---------------------------------------------------------------- switches

namespace {
// A switch holds one of its two words; anything else counts as missing.
bool IsSwitchWord(const KeelhornFileMgr::Text& v) { return v && (*v == "open" || *v == "close"); }
}  // namespace

std::string KeelhornFileMgr::LoadSe() {
    if (auto v = LoadByKey(SOUND); IsSwitchWord(v)) return *v;
    // Overwrites an unknown word as well as filling a missing one, so the next load returns above.
    // The word returned below must stay the one SaveSe(true) stores.
    SaveSe(true);
    return "open";
}
// These two words must match the ones IsSwitchWord accepts; with another word here, each load
// would fall back to "open" and undo the player's choice.
void KeelhornFileMgr::SaveSe(bool on) { SaveKeyValue(SOUND, std::string(on ? "open" : "close")); }

std::string KeelhornFileMgr::LoadBgm() {
    if (auto v = LoadByKey(BGM); IsSwitchWord(v)) return *v;
    // As with the sound switch, missing or unknown text turns the music on and stores that.
    SaveBGM(true);
    return "open";
}
void KeelhornFileMgr::SaveBGM(bool on) { SaveKeyValue(BGM, std::string(on ? "open" : "close")); }

// ---------------------------------------------------------------- ints

std::optional<int> KeelhornFileMgr::LoadIntKey(const std::string& key, bool perPlayer,
                                               const char* logPrefix) {
    // No text and text that is not an int both end as nullopt, so callers need only one fallback.
    // Ranges are left to the caller, as LoadRudder does.
    auto text = perPlayer ? LoadById(key) : LoadByKey(key);
    if (!text) return std::nullopt;
    auto v = ParseInt(*text);
    if (v && logPrefix) Dbg(logPrefix + std::to_string(*v));
    return v;
}

int KeelhornFileMgr::LoadRudder() {
    // Two styles exist (0 arrows, 1 wheel): any other number is no choice the
    // settings window can mark, and counts as missing.
    if (auto v = LoadIntKey(RUDDER, false, "Load rudder = "); v && (*v == 0 || *v == 1)) return *v;
    // Replaces an out-of-range number too: a stored 5 is parsed and logged, fails the check above,
    // and is 0 from here on.
    SaveRudder(0);
    return 0;
}
void KeelhornFileMgr::SaveRudder(int v) {
    SaveKeyValue(RUDDER, std::to_string(v));
    Dbg("save rudder = " + std::to_string(v));
}

int KeelhornFileMgr::LoadLeagueLv() {
    if (auto v = LoadIntKey(LEAGUE_LV, true, "Load myLeagueLv = ")) return *v;
    // Saved under the player's own key when one is set. A level found under the plain key is
    // returned above without being copied, so it stays a shared starting value until SaveLeagueLv
    // runs.
    SaveLeagueLv(0);
    return 0;
}
void KeelhornFileMgr::SaveLeagueLv(int v) { SaveById(LEAGUE_LV, std::to_string(v)); }

int KeelhornFileMgr::LoadClanLeagueLv() {
    if (auto v = LoadIntKey(CLAN_LEAGUE_LV, true, "Load legionLeague = ")) return *v;
    SaveClanLeagueLv(0);
    return 0;
}
void KeelhornFileMgr::SaveClanLeagueLv(int v) {
    SaveById(CLAN_LEAGUE_LV, std::to_string(v));
    Dbg("save clan league lv " + std::to_string(v));
}

int KeelhornFileMgr::LoadAvgFps() {
    // Unlike the other int loaders, this one does not save its fallback, so the answer follows
    // REAL_FRAME until a measured value is stored.
    if (auto v = LoadIntKey(FPS, false, nullptr)) return *v;
    return GameConfig::REAL_FRAME;
}
void KeelhornFileMgr::SaveAvgFps(int v) { SaveKeyValue(FPS, std::to_string(v)); }

// ---------------------------------------------------------------- bools

std::optional<bool> KeelhornFileMgr::LoadBoolById(const char* key, const char* logPrefix) {
    // Returns nullopt for missing and for unreadable text alike, and logs only a value that was
    // really read.
    auto text = LoadById(key);
    if (!text) return std::nullopt;
    auto v = ParseBool(*text);
    if (v && logPrefix) Dbg(std::string(logPrefix) + BoolText(*v));
    return v;
}

bool KeelhornFileMgr::LoadBoolDefault(const char* key, const char* logPrefix,
                                      void (KeelhornFileMgr::*save)(bool)) {
    // The fallback is stored through the pair's own Save method instead of SaveBoolById, so the
    // follow-up step of that pair runs too. The first load of a mark can therefore call a refresh
    // hook.
    if (auto v = LoadBoolById(key, logPrefix)) return *v;
    (this->*save)(false);
    return false;
}

// Takes the player's key when one is set, so a mark changed for one player leaves the others
// alone.
void KeelhornFileMgr::SaveBoolById(const char* key, bool v, const char* logPrefix) {
    SaveById(key, std::string(BoolText(v)));
    if (logPrefix) Dbg(std::string(logPrefix) + BoolText(v));
}

// Makes the Load and Save methods of one flag. After runs once the value has been handed to the
// store, so a hook that loads the mark again sees the new state; pairs without a follow-up pass
// (void)0.
#define KH_BOOL_PAIR(Name, Key, LoadLog, SaveLog, After)                                \
    bool KeelhornFileMgr::Load##Name() {                                                \
        return LoadBoolDefault(Key, LoadLog, &KeelhornFileMgr::Save##Name);             \
    }                                                                                   \
    void KeelhornFileMgr::Save##Name(bool v) {                                          \
        SaveBoolById(Key, v, SaveLog);                                                  \
        After;                                                                          \
    }

// The do/while form makes the check a single statement, so it fits the semicolon that follows
// After. An empty hook is skipped.
#define KH_MARK(hook) \
    do {              \
        if (hook) hook(); \
    } while (0)

// The two league marks share one hook, as do email and payment. The hook gets no argument, so a
// listener has to load both marks to learn which one changed.
KH_BOOL_PAIR(ChallengListRefresh, CHALLENGE_LIST_REFRESH, "Load challenge list refresh = ",
             "save challenge list refresh ", (void)0)
KH_BOOL_PAIR(MyLeagueRefresh, MY_LEAGUE_REF, "Load myLeague refresh = ", "save my league refresh ",
             KH_MARK(onLeagueMarkRefresh))
KH_BOOL_PAIR(LegionLeagueRefresh, LEGION_LEAGUE_REFRESH, "Load legion league refresh = ",
             "save legion league refresh ", KH_MARK(onLeagueMarkRefresh))
KH_BOOL_PAIR(HasGuideRudder, HAS_GUIDE_RUDDER, "Load has guide rudder = ", "save has guide rudder = ",
             KH_MARK(onSetMarkRefresh))
KH_BOOL_PAIR(HasGuideLevel, HAS_GUIDE_LEVEL, "Load has guide level = ", "save has guide level = ",
             (void)0)
KH_BOOL_PAIR(HasPassword, HAS_PASSWORD, "Load has password = ", "save has password = ", (void)0)
KH_BOOL_PAIR(HasEmail, HAS_EMAIL, "Load has email = ", "save has email = ",
             KH_MARK(onEmailMarkRefresh))
KH_BOOL_PAIR(HasPayment, HAS_PAYMENT, "Load has payment = ", "save has payment = ",
             KH_MARK(onEmailMarkRefresh))
KH_BOOL_PAIR(ChangeLanguage, HAS_CHANGE_LANGUAGE, "Load change language = ",
             "save change language = ", (void)0)
#undef KH_BOOL_PAIR
#undef KH_MARK

// A switch saved by an earlier build under the shorter key is carried over the
// first time it is read, so a player keeps the voice settings chosen before.
bool KeelhornFileMgr::LoadVoiceChatSwitch(const char* key, const char* earlierKey, const char* logPrefix,
                                          void (KeelhornFileMgr::*save)(bool)) {
    if (auto v = LoadBoolById(key, logPrefix)) return *v;
    // A missing or unreadable earlier value counts as false. The result is saved under the new
    // key, so later loads return above and the earlier entry, which stays in the store, is no
    // longer consulted.
    const bool carried = LoadBoolById(earlierKey, nullptr).value_or(false);
    (this->*save)(carried);
    return carried;
}

bool KeelhornFileMgr::LoadVoiceChatHear() {
    return LoadVoiceChatSwitch(VOICE_CHAT_HEAR, VOICE_HEAR, "Load voice hear = ", &KeelhornFileMgr::SaveVoiceChatHear);
}
void KeelhornFileMgr::SaveVoiceChatHear(bool v) { SaveBoolById(VOICE_CHAT_HEAR, v, "save voice hear = "); }
bool KeelhornFileMgr::LoadVoiceChatSpeak() {
    return LoadVoiceChatSwitch(VOICE_CHAT_SPEAK, VOICE_SPEAK, "Load voice speak = ",
                               &KeelhornFileMgr::SaveVoiceChatSpeak);
}
void KeelhornFileMgr::SaveVoiceChatSpeak(bool v) { SaveBoolById(VOICE_CHAT_SPEAK, v, "save voice speak = "); }
// Passes no load prefix, so reading this flag leaves no log line, while saving it does.
bool KeelhornFileMgr::LoadVoiceChatGuide() {
    return LoadVoiceChatSwitch(VOICE_CHAT_GUIDE, VOICE_GUIDE, nullptr, &KeelhornFileMgr::SaveVoiceChatGuide);
}
void KeelhornFileMgr::SaveVoiceChatGuide(bool v) { SaveBoolById(VOICE_CHAT_GUIDE, v, "save voice guide = "); }

// Per player, a map of main version to the "may still ask for a review" flag.
bool KeelhornFileMgr::LoadVersionReview() {
    const std::string& ver = GameConfig::MAIN_VERSION;
    if (auto j = LoadJsonById(VERSION_REVIEW, nullptr, "load version review  is null")) {
        if (j->is_object()) {
            // Only the entry of the running version counts. With {"1.0": false} stored and version
            // 1.1 running, nothing is found, true is saved and the map becomes {"1.0": false,
            // "1.1": true}; a non-boolean entry is replaced the same way.
            auto it = j->find(ver);
            if (it != j->end() && it->is_boolean()) {
                bool v = it->get<bool>();
                Dbg(std::string("load version review = ") + BoolText(v));
                return v;
            }
        }
    }
    SaveVersionReview(true);
    return true;
}

void KeelhornFileMgr::SaveVersionReview(bool v) {
    nlohmann::json map = nlohmann::json::object();
    // Starts from the stored map so that the answers for other versions survive the save. Missing
    // text, broken JSON or JSON that is not an object leaves the empty map in place.
    if (auto text = LoadById(VERSION_REVIEW)) {
        if (auto j = ParseJson(*text); j && j->is_object()) map = std::move(*j);
    }
    map[GameConfig::MAIN_VERSION] = v;
    SaveById(VERSION_REVIEW, map.dump());
    Dbg(std::string("save version review = ") + BoolText(v));
}

// ---------------------------------------------------------------- lists

std::optional<nlohmann::json> KeelhornFileMgr::ParseJson(const std::string& text) {
    // The false turns exceptions off: bad text comes back as a discarded value, which the next
    // line maps to nullopt.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

std::optional<nlohmann::json> KeelhornFileMgr::LoadJsonById(const char* key, const char* logPrefix,
                                                            const char* logMissing) {
    // logMissing is written only when no text is stored; text that fails to parse returns nullopt
    // without a log line.
    auto text = LoadById(key);
    if (!text) {
        if (logMissing) Dbg(logMissing);
        return std::nullopt;
    }
    auto j = ParseJson(*text);
    if (j && logPrefix) Dbg(logPrefix + *text);
    return j;
}

void KeelhornFileMgr::SaveJsonById(const char* key, const nlohmann::json& j, const char* logPrefix) {
    // Writes compact JSON on one line. The replace handler swaps invalid UTF-8 for the replacement
    // character, where the default handler would throw and the save would be lost.
    std::string text = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    SaveById(key, text);
    if (logPrefix) Dbg(logPrefix + text);
}

KeelhornFileMgr::TextList KeelhornFileMgr::LoadListDefault(
    const char* key, const char* logPrefix, void (KeelhornFileMgr::*save)(const TextList&)) {
    if (auto j = LoadJsonById(key, logPrefix)) {
        // JSON that parses but does not convert to a text list falls through and is handled like a
        // missing one.
        if (auto v = FromJson<TextList>(*j)) return *v;
    }
    // Stores "[]" through the pair's own Save method, so the next load finds a valid list and
    // unreadable text is overwritten.
    TextList empty;
    (this->*save)(empty);
    return empty;
}

void KeelhornFileMgr::SaveListById(const char* key, const TextList& v, const char* logPrefix) {
    SaveJsonById(key, nlohmann::json(v), logPrefix);
}

// Makes the Load and Save methods of one list. Both sides go through the ById functions, so these
// lists are per player, and the log lines carry the whole list as JSON.
#define KH_LIST_PAIR(Name, Key, LoadLog, SaveLog)                                 \
    KeelhornFileMgr::TextList KeelhornFileMgr::Load##Name() {                     \
        return LoadListDefault(Key, LoadLog, &KeelhornFileMgr::Save##Name);       \
    }                                                                             \
    void KeelhornFileMgr::Save##Name(const TextList& v) { SaveListById(Key, v, SaveLog); }

KH_LIST_PAIR(ChallengListInfo, CHALLENGE_LIST_INFO, "Load challenge list info = ",
             "save challenge list info ")
KH_LIST_PAIR(FrontNotice, FRONT_NOTICEIDS, "Load front noticeIds = ", "save front noticeIds = ")
KH_LIST_PAIR(Email, EMAIL, "Load email = ", "save email ")
KH_LIST_PAIR(ViewRecord, VIEW_RECORD, "Load viewRecord = ", "save viewRecord ")
KH_LIST_PAIR(Payment, PAYMENT, "Load payment = ", "save payment ")
#undef KH_LIST_PAIR

// ---------------------------------------------------------------- resource files

bool KeelhornFileMgr::SaveFileList(const SaveObject& list) { return File().SaveFileList(list); }

// This and the other resource calls go through File(), so any of them may be the call that first
// opens the store.
std::optional<SaveObject> KeelhornFileMgr::LoadFileList() { return File().LoadFileList(); }

bool KeelhornFileMgr::SaveAsset(const std::string& fileName, const std::vector<unsigned char>& bytes) {
    return File().SaveAsset(fileName, bytes);
}

size_t KeelhornFileMgr::KeepOnlyAssets(const SaveMap& names) { return File().KeepOnlyAssets(names); }

engine::GameObject* KeelhornFileMgr::LoadFromAsset(const std::string& assetName, const std::string& bundleName) {
    return File().LoadFromAsset(assetName, bundleName);
}
