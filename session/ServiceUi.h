#pragma once
// What the lobby services show to the player: the dialogs of a failed
// request or version check, the loading indicator of a foreground request
// and the battle's reward pop-up. The services include no UI; the flow fills
// these hooks with the UI kit and the screens (InstallServiceUi in game/),
// and an empty hook shows nothing.
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Transform;
}

// What the reward pop-up at the end of a battle shows.
struct BattleRewardShow {
    int win = 0;
    bool hasNext = false;
    int score = 0;
    int crystal = 0;
    int gold = 0;
    bool slotsFull = false;
    int chestQuality = -1;
    int chestArena = -1;
    int playerArena = 0;
    bool mvp = false;
    std::string festival;
    bool showBg = false;
    engine::Transform* parent = nullptr;  // where it opens (in a battle: the HUD's parent)
};

struct ServiceUi {
    ServiceUi() = delete;
    using Action = std::function<void()>;

    // The texts are language keys, formatted with args.
    static inline std::function<void(const std::string& title, const std::string& text, bool modal, Action yes,
                                     Action no, Action sure, bool singleMode, bool autodis,
                                     std::vector<std::string> args)>
        showDailog;
    // The dialog whose OK restarts the client: it bars every other, and the session ends on it.
    static inline std::function<void(const std::string& title, const std::string& text, Action restart,
                                     std::vector<std::string> args)>
        showRestartDailog;
    // A dialog whose texts are shown exactly as the server wrote them, with one button.
    static inline std::function<void(const std::string& title, const std::string& text, const std::string& button,
                                     Action sure)>
        showServerDailog;
    // True while a dialog is up that bars every other: a dialog asked for
    // meanwhile would be dropped unseen.
    static inline std::function<bool()> dialogsBarred;
    // The loading indicator that blocks touches while a foreground request runs.
    static inline std::function<void(bool shown)> loading;
    // The reward pop-up; close runs once when the player closes it.
    static inline std::function<void(const BattleRewardShow&, Action close)> showBattleReward;

    static void ShowDailog(const std::string& title, const std::string& text, bool modal, Action yes, Action no,
                           Action sure, bool singleMode, bool autodis, std::vector<std::string> args = {}) {
        if (showDailog)
            showDailog(title, text, modal, std::move(yes), std::move(no), std::move(sure), singleMode, autodis,
                       std::move(args));
    }
    static void ShowRestartDailog(const std::string& title, const std::string& text, Action restart,
                                  std::vector<std::string> args = {}) {
        if (showRestartDailog) showRestartDailog(title, text, std::move(restart), std::move(args));
    }
    static void ShowServerDailog(const std::string& title, const std::string& text, const std::string& button,
                                 Action sure) {
        if (showServerDailog) showServerDailog(title, text, button, std::move(sure));
    }
    static bool DialogsBarred() { return dialogsBarred && dialogsBarred(); }
    static void Loading(bool shown) {
        if (loading) loading(shown);
    }
    // Without a pop-up to close, the road after it goes on at once.
    static void ShowBattleReward(const BattleRewardShow& show, Action close) {
        if (showBattleReward) showBattleReward(show, std::move(close));
        else if (close) close();
    }
};
