#pragma once
// Everything the client keeps on the device between runs goes through here:
// versions, control mode, sound switches, language, login identity, region
// samples and the per-player lobby flags. Values are text under text keys in
// the save file "GameSavePathShip8" (see FileSystem).
//
// Per-player keys are stored as key + "|" + player id once a player is set,
// and fall back to the plain key when the player has no value of their own,
// so values saved before the first login serve every account on the device.
// "language" is never per player.
//
// The lobby records (Player, LoginInfo, Deck, NoticeContent) live with the
// lobby; the operations that carry them are templates so that the store does
// not depend on where they are defined. LoginInfo brings its own ToJson and
// FromJson; Deck and NoticeContent convert with nlohmann's to_json/from_json
// found next to the record.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/FileSystem.h"
#include "core/Singleton.h"

class Player;
struct LoginInfo;
struct Deck;
struct NoticeContent;

class KeelhornFileMgr : public Singleton<KeelhornFileMgr> {
public:
    // --- keys ---
    static constexpr const char* ConstSavePath = "GameSavePathShip8";
    static constexpr const char* MAIN_VER = "main_version";
    static constexpr const char* RES_VER = "res_version";
    static constexpr const char* CONTROL_MODE = "Bat_Control_Mode";
    static constexpr const char* SOUND = "se";
    static constexpr const char* BGM = "bgm";
    static constexpr const char* SAVE_NAME = "loginInfo2";
    static constexpr const char* LANGUAGE = "language";
    static constexpr const char* REGION = "verRegion";
    static constexpr const char* RUDDER = "rudder";
    static constexpr const char* FPS = "avgFps";
    static constexpr const char* MATCH_REGION = "matchRegion";
    static constexpr const char* CHALLENGE_LIST_INFO = "challengeListInfo";
    static constexpr const char* CHALLENGE_LIST_REFRESH = "challengeListRefresh";
    static constexpr const char* LEAGUE_LV = "LeagueLvl";
    static constexpr const char* CLAN_LEAGUE_LV = "ClanLeagueLvl";
    static constexpr const char* MY_LEAGUE_REF = "myLeagueRefresh";
    static constexpr const char* LEGION_LEAGUE_REFRESH = "legionLeagueRefresh";
    static constexpr const char* HAS_GUIDE_RUDDER = "hasGuideRudder";
    static constexpr const char* HAS_GUIDE_LEVEL = "hasGuideLevel";
    static constexpr const char* HAS_PASSWORD = "hasPassword";
    static constexpr const char* HAS_EMAIL = "hasEmail";
    static constexpr const char* HAS_PAYMENT = "hasPayment";
    static constexpr const char* FRONT_NOTICEIDS = "frontNoticeIds";
    static constexpr const char* NOTICE_CONTENTS = "noticeContents";
    static constexpr const char* HAS_CHANGE_LANGUAGE = "hasChangeLanguage";
    static constexpr const char* VERSION_REVIEW = "versionReview";
    static constexpr const char* FRONT_PACKTS = "frontPackTs";
    static constexpr const char* FRONT_REFRESHTS = "frontRefreshTs";
    static constexpr const char* REFRESH_PACK = "refreshPack";
    static constexpr const char* REFRESH_SHOP = "refreshShop";
    static constexpr const char* VOICE_SPEAK = "voiceSpeak";
    static constexpr const char* VOICE_HEAR = "voiceHear";
    static constexpr const char* VOICE_GUIDE = "voiceGuide";
    static constexpr const char* VOICE_CHAT_HEAR = "voiceChatHear";
    static constexpr const char* VOICE_CHAT_SPEAK = "voiceChatSpeak";
    static constexpr const char* VOICE_CHAT_GUIDE = "voiceChatGuide";
    static constexpr const char* CREW_DECKS = "crewDecks";
    static constexpr const char* EMAIL = "email";
    static constexpr const char* VIEW_RECORD = "viewRecord";
    static constexpr const char* PAYMENT = "payment";

    using Text = std::optional<std::string>;
    using TextList = std::vector<std::string>;

    // --- state ---
    std::unique_ptr<FileSystem> file;
    std::shared_ptr<Player> pd;

    // The installed application's main version, compared on every start:
    // this when set, else the version the device reports (FlowSeam::Device), else
    // GameConfig::MAIN_VERSION.
    static inline std::string installedMainVersion;
    static std::string InstalledMainVersion();

    // Raised after a league-refresh flag is saved (HallPanel::leagueMarkHasRefresh),
    // after the guide-rudder flag (the settings mark, TopInfoMarks::setMarkRefresh) and
    // after the e-mail and payment flags (the mail mark, TopInfoMarks::emailMarkRefresh).
    // The lobby's flags are above the foundation: the flow fills these.
    static inline std::function<void()> onLeagueMarkRefresh;
    static inline std::function<void()> onSetMarkRefresh;
    static inline std::function<void()> onEmailMarkRefresh;

    // --- life ---
    void Init();
    template <class P = Player>
    void SetPlayerData(std::shared_ptr<P> player) {
        pd = player;
        SetPlayerKey(player != nullptr, player ? std::string(player->id) : std::string());
        if (player && player->isRookie) SaveRudder(0);
    }
    void Clear();

    // Saves made while one lives write the save file once, when it goes.
    class Batch {
    public:
        Batch() : batch_(KeelhornFileMgr::Instance().File()) {}

    private:
        FileSystem::Batch batch_;
    };

    // --- generic access ---
    Text LoadByKey(const std::string& key);
    void SaveKeyValue(const std::string& key, const Text& value);
    Text LoadById(const std::string& key);
    void SaveById(const std::string& key, const Text& value);
    // The key a per-player save writes under (plain when the rule does not apply).
    std::string PlayerKey(const std::string& key) const;

    // --- text pairs ---
    Text LoadMainVersion();
    void SaveMainVersion(const std::string& v);
    Text LoadResVersion();
    void SaveResVersion(const std::string& v);
    Text LoadControlMode();
    void SaveControlMode(const std::string& v);
    int GetControlModeNum();
    Text LoadLanguage();
    void SaveLanguage(const std::string& v);
    Text LoadVerRegion();
    void SaveVerRegion(const std::string& v);
    Text LoadMatchRegion();
    void SaveMatchRegion(const std::string& v);
    Text LoadFrontPackTs();
    void SaveFrontPackTs(const std::string& v);
    Text LoadFrontRefreshTs();
    void SaveFrontRefreshTs(const std::string& v);
    Text LoadRefreshPack();
    void SaveRefreshPack(const std::string& v);
    Text LoadRefreshShop();
    void SaveRefreshShop(const std::string& v);

    // --- switches ("open" / "close") ---
    std::string LoadSe();
    void SaveSe(bool on);
    std::string LoadBgm();
    void SaveBGM(bool on);

    // --- ints ---
    int LoadRudder();
    void SaveRudder(int v);
    int LoadLeagueLv();
    void SaveLeagueLv(int v);
    int LoadClanLeagueLv();
    void SaveClanLeagueLv(int v);
    int LoadAvgFps();
    void SaveAvgFps(int v);

    // --- bools ---
    bool LoadChallengListRefresh();
    void SaveChallengListRefresh(bool v);
    bool LoadMyLeagueRefresh();
    void SaveMyLeagueRefresh(bool v);
    bool LoadLegionLeagueRefresh();
    void SaveLegionLeagueRefresh(bool v);
    bool LoadHasGuideRudder();
    void SaveHasGuideRudder(bool v);
    bool LoadHasGuideLevel();
    void SaveHasGuideLevel(bool v);
    bool LoadHasPassword();
    void SaveHasPassword(bool v);
    bool LoadHasEmail();
    void SaveHasEmail(bool v);
    bool LoadHasPayment();
    void SaveHasPayment(bool v);
    bool LoadChangeLanguage();
    void SaveChangeLanguage(bool v);
    bool LoadVersionReview();
    void SaveVersionReview(bool v);
    // The voice chat's switches, one each: kept under the voice chat's keys;
    // the shorter names read and write the same switches.
    bool LoadVoiceChatHear();
    void SaveVoiceChatHear(bool v);
    bool LoadVoiceChatSpeak();
    void SaveVoiceChatSpeak(bool v);
    bool LoadVoiceChatGuide();
    void SaveVoiceChatGuide(bool v);
    bool LoadVoiceSpeak() { return LoadVoiceChatSpeak(); }
    void SaveVoiceSpeak(bool v) { SaveVoiceChatSpeak(v); }
    bool LoadVoiceHear() { return LoadVoiceChatHear(); }
    void SaveVoiceHear(bool v) { SaveVoiceChatHear(v); }
    bool LoadVoiceGuide() { return LoadVoiceChatGuide(); }
    void SaveVoiceGuide(bool v) { SaveVoiceChatGuide(v); }

    // --- lists of texts ---
    TextList LoadChallengListInfo();
    void SaveChallengListInfo(const TextList& v);
    TextList LoadFrontNotice();
    void SaveFrontNotice(const TextList& v);
    TextList LoadEmail();
    void SaveEmail(const TextList& v);
    TextList LoadViewRecord();
    void SaveViewRecord(const TextList& v);
    TextList LoadPayment();
    void SavePayment(const TextList& v);

    // --- records ---
    template <class N = NoticeContent>
    std::vector<N> LoadNoticeContents() {
        auto j = LoadJsonById(NOTICE_CONTENTS, "Load notice contents = ");
        if (j) {
            if (auto v = FromJson<std::vector<N>>(*j)) return *v;
        }
        std::vector<N> empty;
        SaveNoticeContents(empty);
        return empty;
    }
    template <class N = NoticeContent>
    void SaveNoticeContents(const std::vector<N>& v) {
        SaveJsonById(NOTICE_CONTENTS, ToJson(v), "save notice content ");
    }

    // Null when missing or unreadable; nothing is written then.
    template <class D = Deck>
    std::optional<std::vector<D>> LoadCrewDecks() {
        auto j = LoadJsonById(CREW_DECKS, "load crew deck is ", "load crew deck is null");
        if (!j) return std::nullopt;
        return FromJson<std::vector<D>>(*j);
    }
    template <class D = Deck>
    void SaveCrewDecks(const std::vector<D>& v) {
        SaveJsonById(CREW_DECKS, ToJson(v), "save Crew decks ");
    }

    // The login identity; null when none is stored or it cannot be read.
    template <class L = LoginInfo>
    std::shared_ptr<L> LoadLoginInfo() {
        auto text = LoadByKey(SAVE_NAME);
        if (!text) return nullptr;
        return L::FromJson(*text);
    }
    template <class L = LoginInfo>
    void SaveLoginInfo(const L& info) {
        SaveKeyValue(SAVE_NAME, info.ToJson());
    }

    // --- resource files, forwarded to the save file object ---
    bool SaveFileList(const SaveObject& list);
    std::optional<SaveObject> LoadFileList();
    bool SaveAsset(const std::string& fileName, const std::vector<unsigned char>& bytes);
    size_t KeepOnlyAssets(const SaveMap& names);
    engine::GameObject* LoadFromAsset(const std::string& assetName, const std::string& bundleName);

private:
    friend class Singleton<KeelhornFileMgr>;
    KeelhornFileMgr() = default;

    void SetPlayerKey(bool hasPlayer, const std::string& id);
    FileSystem& File();

    std::optional<bool> LoadBoolById(const char* key, const char* logPrefix);
    bool LoadBoolDefault(const char* key, const char* logPrefix, void (KeelhornFileMgr::*save)(bool));
    void SaveBoolById(const char* key, bool v, const char* logPrefix);
    bool LoadVoiceChatSwitch(const char* key, const char* earlierKey, const char* logPrefix,
                             void (KeelhornFileMgr::*save)(bool));
    std::optional<int> LoadIntKey(const std::string& key, bool perPlayer, const char* logPrefix);
    TextList LoadListDefault(const char* key, const char* logPrefix,
                             void (KeelhornFileMgr::*save)(const TextList&));
    void SaveListById(const char* key, const TextList& v, const char* logPrefix);

    std::optional<nlohmann::json> LoadJsonById(const char* key, const char* logPrefix,
                                               const char* logMissing = nullptr);
    void SaveJsonById(const char* key, const nlohmann::json& j, const char* logPrefix);
    static std::optional<nlohmann::json> ParseJson(const std::string& text);

    template <class T>
    static std::optional<T> FromJson(const nlohmann::json& j) {
        try {
            return j.get<T>();
        } catch (const nlohmann::json::exception&) {
            return std::nullopt;
        }
    }
    template <class T>
    static nlohmann::json ToJson(const T& v) {
        nlohmann::json j = v;
        return j;
    }

    bool hasPlayer_ = false;
    std::string playerId_;
};
