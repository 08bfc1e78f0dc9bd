#pragma once
// Compiled-in configuration: the mode picked at start, the distribution
// channel, the quality tier, the tuning values the battle and lobby read, and
// the server addresses that the version check and matchmaking write at run
// time. Everything is a process-wide static.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

enum class GameConfigMode : int { RELEASE = 0, ALPHA = 1, REVIEW = 2, TEST = 3, DEV = 4, LAN = 5 };

enum class GameChannel : int { TEST = 0, APPSTORE = 1, YJ = 2, GOOGLEPLAY = 3, HWOVERSEA = 4 };

const char* GameConfigModeName(GameConfigMode mode);

struct GameConfigVec2 {
    float x = 0.0f;
    float y = 0.0f;
};

class GameConfig {
public:
    GameConfig() = delete;

    // --- run-time settings and the mode ---
    static inline std::string env = "";
    static inline GameConfigMode GAME_CONFIG_MODE = GameConfigMode::RELEASE;
    static inline std::string SERVER = "";
    static inline std::string HTTP_URL = "";
    static inline std::string CHAT_URL = "";
    // PEM file of the authorities TLS connections trust; empty: the system's.
    static inline std::string TLS_CA_FILE = "";
    // Engine.IO revision the push socket speaks (4, or 3 for older servers).
    static inline int PUSH_EIO = 4;
    static inline std::string BATTLE_VERSION = "1.0.0";
    static inline std::string MAIN_VERSION = "";
    static inline std::string RES_VERSION = "1.0.0";
    static inline std::string VERSION_URL = "https://version.keelhorn.invalid/";  // production; Init sets it
    static inline std::string VERSION_URL_TEST = "https://version.keelhorn.invalid/";
    static inline std::string CHECK_VERSION_URL = "";
    static inline int BAT_PORT = 8102;
    static inline int REAL_FRAME = 30;
    static inline bool CHOOSE_SERVER = true;
    static inline bool DEBUG = false;
    static inline bool FLAG_FILTER = false;
    static inline bool LANGUAGE_FILTER = false;
    static inline int REPAIR_CD = 0;
    static inline int GAME_SETTING = 0;
    static inline int HI_DEVICE = 1;
    static inline int MID_DEVICE = 2;
    static inline int LOW_DEVICE = 3;
    static inline std::string REPORT_ID = "";  // from the build settings; empty: no analytics
    static inline GameChannel GAME_CHANNEL = GameChannel::TEST;
    static inline bool _SHOWPROFILER = false;

    // --- battle and presentation tuning ---
    static inline int MOVESTATE_FRAME = 10;
    static inline int SHIP_DOWN_TIME = 7;
    static inline int MAX_FOOTHOLD = 1000;
    static inline float CREW_ADD_FACTOR = 0.001f;
    static inline int SYN_SERVER_TIME = 1;
    static inline bool DEBUGEXPLOSION = false;
    static inline bool HideTerrain = false;
    static inline bool SHARE_MAP = false;
    static inline bool DEBUG_TARGET_MODE = false;
    static inline bool TEST_REPOSITION = false;
    static inline float maxSoundDis = 640000.0f;
    static inline float maxAntiAirDis = 625.0f;
    static inline float airGunTime = 0.2f;
    static inline int64_t CLAN_TS = 43200;
    static inline float FireShakePower = 1.0f;
    static inline float ExplosionShakePower = 7.5f;
    static inline float ExplosionBlurPower = 5.0f;
    static inline float FireNearRangeRate = 5.0f;
    static inline float FireFarRangeRate = 3.0f;
    static inline GameConfigVec2 DefaultFireVec{3.0f, 23.0f};
    static inline int baseDPI = 435;
    static inline float baseAh = 6.5f;
    static inline int AirCraftFighterMoveSpeed = 5;
    static inline int guideRound = 10;
    static inline int FarGunDis = 300;
    static inline float LockDis = 200.0f;
    static inline float SubVisiableDis = 50.0f;
    static inline float shipDeadDelay = 3.0f;
    static inline float baseFoothRadius = 25.0f;
    static inline float baseControlPointHeight = 10.0f;
    static inline float SubGunRange = 200.0f;
    static inline float AirGunInterval = 0.5f;
    static inline float AntisubmarineGunInterval = 0.5f;
    static inline float forecastTargetArea = 0.8f;
    static inline float TerrainDangerDis = 50.0f;
    static inline float TorpedoDangerDis = 100.0f;
    static inline float PlaneDangerDis = 200.0f;
    static inline int screenOffset = 1000;
    static inline int baseRes = 1920;
    static inline float baseAsp = 0.5625f;
    static inline int LifeSize = 9000;
    static inline int LifeMax = 180000;

    // --- legion feed timers (seconds) ---
    static inline int64_t RequestTime = 25200;
    static inline int64_t AskTime = 28800;
    static inline int64_t TeamBattleTime = 600;
    static inline int64_t TeamBattleDestroyTime = 1200;

    // --- kept for the authored data; nothing reads them ---
    static inline int B2DWORLD_LOOP_COUNT = 1;
    static inline bool IAP_TYPE = false;
    static inline int TeamBattleNum = 5;
    static inline bool DEBUGEXPASYNC = true;
    static inline bool USE_SHORT_DISCONT_TIME = true;
    static inline float maxLowSoundDis = 160000.0f;
    static inline float BASE_DELAY = 2.0f;
    static inline float RANDOM_DELYA = 1.0f;
    static inline bool PACKTEXTUREMODE = false;
    static inline float SubFireShakePower = 0.5f;
    static inline float ExplosionRangeRate = 5.0f;
    static inline int DefaultDisplayFrame = 9;
    static inline int DisplayQueueVel = 1;
    static inline int DisplayQueueCap = 3;
    static inline int delayCmd = 0;
    static inline int delayTorpedo = 10;
    static inline int NearGunDis = 100;
    static inline int FarSoundDis = 500;
    static inline int MaxTDMScore = 10;
    static inline int screenWidth = 1080;
    static inline std::array<std::array<float, 4>, 4> l_color{{
        {1.0f, 1.0f, 1.0f, 1.0f},
        {0.0f, 0.667f, 1.0f, 1.0f},
        {1.0f, 0.0f, 1.0f, 1.0f},
        {1.0f, 0.667f, 0.0f, 1.0f},
    }};

    // --- constants ---
    static constexpr int PHYSIC_FRAME = 10;
    static constexpr float defRockPitch = 0.2f;
    static constexpr float defRockPitchheight = 0.5f;
    static constexpr float defRockRoll = 0.3f;
    static constexpr float RockPitchUpDamp = 0.2f;
    static constexpr float RockPitchDownDamp = 0.4f;
    static constexpr float RockRollDamp = 0.2f;
    static constexpr float flyXOffsetDis = 5.0f;
    static constexpr float flyYOffsetDis = 5.0f;
    static constexpr float baseflyOffset = 5.0f;
    static constexpr float flyFarDis = 450.0f;
    static constexpr float flyNearDis = 200.0f;
    static constexpr int CREW_PROP_UP_COEFFICIENT = 2;
    static constexpr int GUIDE_TIME = 5;
    static constexpr int GUIDE_PROGRESS_LIMIT = 3;
    static constexpr int GUIDE_CODE = 15;
    static constexpr int ASSAULT_POINT_A = 0;
    static constexpr int ASSAULT_POINT_B = 1;
    static constexpr const char* ASSAULT_POINT_A_DESC = "A";
    static constexpr const char* ASSAULT_POINT_B_DESC = "B";
    static constexpr const char* TeamSaveId = "TeamSaveId";
    static constexpr const char* SEPLAYERTAG = "SEPLAYER_";
    static constexpr int MATCH_LOCAL = 0;
    static constexpr int MATCH_GLOBAL = 1;

    static constexpr const char* ACH_TYPE_WRITTEN = "written";
    static constexpr const char* ACH_TYPE_DONATE = "timely";
    static constexpr const char* ACH_TYPE_ARENA = "steady";
    static constexpr const char* ACH_TYPE_SHIP = "arms";
    static constexpr const char* ACH_TYPE_WIN = "ever";
    static constexpr const char* ACH_TYPE_KILL = "trembling";
    static constexpr const char* ACH_TYPE_MVP = "combat";
    static constexpr const char* ACH_TYPE_CLAN = "team";
    static constexpr const char* ACH_TYPE_ALL = "honors";

    static constexpr const char* GUIDE_SCROLL = "scroll";
    static constexpr const char* GUIDE_CHANGE_NAME = "name";
    static constexpr const char* GUIDE_CHEST_UNLOCK = "unlock";
    static constexpr const char* GUIDE_CHEST_OPEN = "open";
    static constexpr const char* GUIDE_SHIP_ENHANCE = "enhance";
    static constexpr const char* GUIDE_SHIP_UPGRADE = "upgrade";
    static constexpr const char* GUIDE_SHIP_BUILD = "build";
    static constexpr const char* GUIDE_LEGION = "legion";
    static constexpr const char* GUIDE_CREW = "crew";
    static constexpr const char* GUIDE_BATTLE = "battle";
    static constexpr const char* GUIDE_TURRETUSE = "turret";
    static constexpr const char* GUIDE_ESCORT = "escort";
    static constexpr const char* GUIDE_STOP = "stop";
    static constexpr const char* GUIDE_ASSAULT_ATTACK = "assaultAttack";
    static constexpr const char* GUIDE_ASSAULT_DEFEND = "assaultDefend";

    // --- build settings ---
    // Where the version servers are, which package ids select a store channel,
    // and the analytics application ids. None of the ids live in the source:
    // they come from the build's settings file (LoadBuildSettings) and are
    // empty by default, which leaves analytics off.
    struct Build {
        std::array<std::string, 6> versionServers;  // indexed by GameConfigMode
        std::string reportIdDefault;
        std::string reportIdRelease;
        std::string reportIdAlpha;
        std::string reportIdShared;  // REVIEW, TEST, DEV and LAN
        std::string googlePlayBundleId = "com.keelhorn.gp";
        std::string hwOverseaBundleId = "com.keelhorn.hwos";
        std::string storeLoginBundleId = "com.keelhorn.store";  // logs in through QQ or WeChat
    };
    static Build& BuildSettings();
    // Reads a JSON object of build settings; unknown members are ignored, a
    // malformed file or value is logged and leaves the current values.
    // "handshake": {"tag", "greetingWaitMs", "socketTimeoutMs"} goes to
    // HandshakeConfig::Current(), for the battle links started afterwards.
    static bool LoadBuildSettings(const std::string& path);
    static bool ApplyBuildSettings(const std::string& jsonText);
    static constexpr const char* TEST_BUNDLE_ID = "com.keelhorn.test";
    // True for 32 upper-case hexadecimal characters, the form of an analytics id.
    static bool IsReportId(const std::string& id);

    // --- operations ---
    static void Init(GameConfigMode mode, const std::string& appVersion);
    static void CreateCheckURL();
    static void CreateGameSetting(const std::string& deviceType);
    static std::string GetChannelName();
    static void SetFilter(bool languageFilter, bool flagFilter);
    static std::string FlagUIFilter(const std::string& atlasName, const std::string& spriteName);
    static bool GetSHOWPROFILER();
    static void SetSHOWPROFILER(bool value);
    static int GetGoldToGem(int gold);
    static std::string ConvertNumberToSpecialFormat(int64_t number);

    // The frame-rate overlay that the profiler switch shows and hides.
    static inline std::function<void(bool)> onProfilerSwitch;

    // Percent-escapes a query value: only RFC 3986 unreserved characters stay,
    // so no value reported by the device can add a parameter or change the address.
    static std::string EscapeQueryValue(const std::string& value);

    // The run-time and mode settings back to their defaults (tests).
    static void ResetDefaults();
};
