#pragma once
// One navigation stack for the lobby's legion overlay windows (the legion
// information window, the legion settings window and the player card), so
// that a window's back and close controls return to the window that opened
// it. Every screen that shows a legion or a player opens them only through
// OpenWindow. The manager also owns the legion screens' warning hint and
// the ship power figure shown on player and team cards.
//
// It lives in the UI kit because the legion feature, the player card's
// feature and the lobby root all open these windows and may not include
// each other. It exists only while the lobby scene is loaded: callers
// check Get() for none.
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

class MasterControlBase;

enum class ClanWindowType { Clan = 0, Setting = 1, Player = 2, None = 3 };

// What every legion window offers the stack.
class ClanWindowInterface {
public:
    virtual ~ClanWindowInterface() = default;
    // Every fixed step while the window is the current one.
    virtual void RefreshView() = 0;
    // Loads the window's content for a legion or player id.
    virtual void OpenView(const std::string& id) = 0;
    virtual void ShowIn() = 0;
    virtual void ShowOut() = 0;
    // The stack's edit action and lobby root, handed over before the window opens;
    // only the settings window keeps them.
    virtual void TakeEditAction(std::function<void(const std::string&)>, MasterControlBase*) {}
};

// A window with nothing behind it; no window type selects it.
class MessageWindowView : public engine::Component, public ClanWindowInterface {
public:
    void RefreshView() override {}
    void OpenView(const std::string&) override {}
    void ShowIn() override {}
    void ShowOut() override {}
};

struct WindowMagSlot {
    ClanWindowType type = ClanWindowType::None;
    std::string id;
    // What its window showed while this slot was on top (a window reopened for
    // another id keeps the slot's id): a back into the slot shows that again
    // when the one window was loaded for someone else above it.
    std::string shown;
    WindowMagSlot(ClanWindowType t, std::string i) : type(t), id(std::move(i)), shown(id) {}
};

class ClanWindowMag : public engine::Component {
public:
    // The instance of the loaded scene, looked up again when the cached one
    // was destroyed; none outside the lobby scene.
    static ClanWindowMag* Get();
    static void Clear();

    std::vector<WindowMagSlot> windowQueue;  // bottom first
    engine::Ref<engine::GameObject> clanWindow, settingWindow, playerWindow;
    engine::Ref<engine::GameObject> msgGrid;  // its grandparent holds the warning tips
    engine::Ref<MasterControlBase> mastercontrol;

    template <class V> void Visit(V& v) {
        v("clanWindow", clanWindow); v("settingWindow", settingWindow); v("playerWindow", playerWindow);
        v("msgGrid", msgGrid);
    }
    void Deserialize(const engine::Fields& f) override;
    void Awake() override;
    void OnDestroy() override;
    void FixedUpdate() override;

    void OpenWindow(ClanWindowType type, const std::string& id);
    void BackWindow(bool isOpenView);
    void ClearWindow();
    bool isBackable() const { return windowQueue.size() > 1; }
    engine::GameObject* GetWindowPanel(ClanWindowType type) const;
    const WindowMagSlot* GetLastWindowQueue() const { return windowQueue.empty() ? nullptr : &windowQueue.back(); }
    ClanWindowInterface* CurrentWindow() const;

    // A warning tip of the translated, formatted key in the window layer;
    // nothing without a window stack in the scene.
    static void ShowHint(const std::string& warn, const std::vector<std::string>& args = {});

    void SetMasterControl(MasterControlBase* root);
    // The information window runs it after the player joined or left a legion.
    void SetClanAction(std::function<void()> action) { refreshClan = std::move(action); }
    // The settings window runs it with the legion's region after a paid edit.
    void SetEidtClanAction(std::function<void(const std::string&)> action) { editClan = std::move(action); }
    std::function<void()> refreshClan;
    std::function<void(const std::string&)> editClan;

    // Power of a fleet ship as other players see it (the lobby's per-level ship data).
    static int ShipPower(int ship, int level);
    static int ShipPowerInstensify(int ship, int level);
    static int GetCurrentShipPower(const std::vector<bool>& active, int ship, int level);

private:
    static ClanWindowInterface* WindowOf(engine::GameObject* go);
    bool CloseToWindow(ClanWindowType type);
    void ShowOutCurrent();
    static void Raise(engine::GameObject* window);
    // The id each window's content was last loaded for, by ClanWindowType.
    std::string showing_[3];
    void Showing(ClanWindowType type, const std::string& id);
    engine::Ref<engine::GameObject> curWindow;
    static inline engine::Ref<ClanWindowMag> inst;
};
