#pragma once
// Dialogs, tips and loading masks: the client's one service for messages that
// must reach the player whatever screen is up. Dialogs and loading objects
// are top-level objects drawn above every screen that survive scene loads;
// tips go with their scene.
//
// A single-mode dialog (the ones that end in a restart) keeps every further
// dialog from appearing until it is answered or reset: such a request is
// dropped, its actions never run, and the drop is logged as a warning with
// the keys of the dropped dialog. A single-mode dialog arriving over ordinary
// dialogs removes them at once, without running their actions.
#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "ui/Dialogs.h"

class TipTools {
public:
    TipTools() = delete;

    static constexpr const char* DIALOG_PATH = "JD-Prefabs/Dailog";
    static constexpr const char* LOADING_PATH = "JD-Prefabs/loading";
    static constexpr const char* TIPS_PATH = "JD-Prefabs/Tips";
    static constexpr const char* DEBUG_TOOLS_PATH = "JD-Prefabs/DebugToolsDailog";
    static constexpr float DIALOG_SCALE = 0.0018f;
    static constexpr float LOADING_SCALE = 0.0025f;
    static constexpr float TIP_SCALE = 0.005f;
    static constexpr int DIALOG_ORDER = 9999;

    // A dialog as the host and tests read it.
    struct Dailog {
        std::string title;
        std::string text;
        bool modal = false;
        bool single = false;
        bool closeOnButton = true;
        std::vector<std::string> args;
        engine::Ref<BaseDailog> box;
    };
    // The dialogs on screen that wait for an answer, oldest first.
    class DialogList {
    public:
        std::size_t size() const { return Read().size(); }
        bool empty() const { return Read().empty(); }
        Dailog operator[](std::size_t i) const { return Read().at(i); }
        Dailog back() const { return Read().back(); }
        std::vector<Dailog>::const_iterator begin() const { return Read().begin(); }
        std::vector<Dailog>::const_iterator end() const { return Read().end(); }
        // Every dialog removed at once (single-mode too); none of their actions runs.
        void clear() const;

    private:
        const std::vector<Dailog>& Read() const;
        mutable std::vector<Dailog> cache_;
    };

    static void init();
    static void ShowDailog(const std::string& title, const std::string& txt, bool modal, std::function<void()> yes,
                           std::function<void()> no, std::function<void()> sure, bool singleMode, bool autodis,
                           std::vector<std::string> otx = {});
    // The single-mode dialog whose OK restarts the client (a lobby error): the
    // session ends on it, so nothing opened under it afterwards is reached again.
    static void ShowRestartDailog(const std::string& title, const std::string& txt, std::function<void()> restart,
                                  std::vector<std::string> otx = {});
    // A single-mode dialog with nothing set; the caller fills and shows it.
    static BaseDailog* CreatDailog();
    static void ClearDailog();
    static void Reset();
    static void ShowLoading();
    static void DisLoading();
    static void ShowMaskLoading();
    static void CloseMaskLoading();
    // The loading mask or the shared indicator blocks touches: the client
    // waits on an answer and nothing opened now can be reached until it comes.
    static bool Waiting();
    static engine::GameObject* CreateLoading();
    static void DestoryLoading();
    static void ShowTip(const std::string& txt, float time);
    static void ShowScrollTip(const std::string& txt);
    static void ShowDebugToolsDailog();
    static void DisposeDebugToolsDailog();

    // Presses the OK button of the newest dialog as a release on it would;
    // false when no dialog waits.
    static bool PressConfirm();
    static BaseDailog* singleDialog();

    static inline DialogList dialogs;
    static inline bool maskShown = false;
    static inline bool prepared = false;
    static inline engine::Ref<engine::GameObject> loading;
    static inline engine::Ref<engine::GameObject> tempLoading;
    static inline engine::Ref<engine::GameObject> debugToolsDailog;
    // The debug tools panel's own set-up (the core's debug tools).
    static inline std::function<void(engine::GameObject*)> debugToolsInit;

private:
    static BaseDailog* MakeDialog(bool single);
};
