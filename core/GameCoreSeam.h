#pragma once
// Plug points where the application core meets parts of the client that are
// built elsewhere: the language tables, the lobby configuration table, the
// battle controller, the battle link, the region probes, the audio facade and
// the loading screen. Each hook has a harmless default so that the core runs
// on its own (tests, the bare executable); the owning module assigns the hook
// when it is linked in. Keep this file small: one line per call the core makes.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine { class GameObject; }
class Player;

// The region part of the lobby configuration table that the core reads.
struct LobbyRegionTable {
    std::map<std::string, std::string> specialRegion;  // device country -> region code
    std::vector<std::string> cuRegion;                  // custom flag sprites ("cu_...")
    std::map<std::string, int> regionZone;              // region name -> zone number
};

// The battle controller as the core drives it. The battle side derives its
// controller (and the replay form) from this.
class GameBattleSeam {
public:
    virtual ~GameBattleSeam() = default;
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnDrawGizmos() {}
    virtual bool IsStart() const { return false; }
    virtual void StartGame(engine::GameObject* playerController, engine::GameObject* batUI,
                           engine::GameObject* camera) {
        (void)playerController;
        (void)batUI;
        (void)camera;
    }
};

struct CoreSeam {
    CoreSeam() = delete;

    // --- language tables ---
    // Switch the display language; save it when asked. Default: remember the code.
    static inline std::function<void(const std::string& code, bool save)> changeLanguage;
    // Current language code; "en" until a language is chosen.
    static inline std::function<std::string()> currentLanguage;
    // Turn the chat word filter on with the list chosen by the language switch.
    static inline std::function<void(bool languageFilter)> setWordFilter;

    // --- configuration tables ---
    static inline std::function<void()> initLobbyTable;     // the lobby configuration table
    static inline std::function<void()> initGameDB;
    static inline std::function<void()> initLobbySpecialData;
    static inline std::function<void()> initCrewDB;
    static inline std::function<void()> refreshPromptInfo;  // loading tips of the lobby table
    // The lobby table's region data, or null while the table is not loaded.
    static inline std::function<const LobbyRegionTable*()> lobbyRegions;

    // --- battle ---
    static inline std::function<std::shared_ptr<GameBattleSeam>(const std::string& playerId)>
        createBattle;
    static inline std::function<std::shared_ptr<GameBattleSeam>(const std::string& content)>
        createReplay;
    // The battle link; empty: BatNet itself.
    static inline std::function<void()> batNetClose;
    static inline std::function<void()> batNetAbort;

    // --- lobby records read at login ---
    // Gold earned from the profile's finished tasks (shown by the top bar).
    static inline std::function<int(const std::shared_ptr<Player>&)> finishedQuestGold;
    // Re-sends locally stored crew decks that differ from the profile's (no loading mask, login mode).
    static inline std::function<void(const std::shared_ptr<Player>&)> autoSaveCrewDecks;

    // --- legion chat data: profile, has a legion ---
    static inline std::function<void(const std::shared_ptr<Player>&, bool)> chatMsgDataInit;

    // --- region probes ---
    static inline std::function<void()> netTestUpdate;
    static inline std::function<void(const std::vector<std::string>& serverList)> netTestInit;

    // --- audio ---
    static inline std::function<void()> audioInit;
    static inline std::function<bool()> audioSeOn;  // default: the stored "se" switch
    static inline std::function<void()> stopBgmAndClear;

    // --- boot services ---
    static inline std::function<void()> textToolInit;  // language tables and word filter

    // Defaults the core falls back to when a hook is empty.
    static std::string CurrentLanguage();
    static void ChangeLanguage(const std::string& code, bool save);
    static const LobbyRegionTable* LobbyRegions();
    static void Reset();  // every hook back to empty (tests)
};
