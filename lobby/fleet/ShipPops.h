#pragma once
// The ship page's build and upgrade pop-ups. BuildPop builds an unbuilt ship
// once every part slot holds the first step's parts; UpgradePop confirms the
// enhancement of part slots at the ship's level ("Enhance", upgradeModule) or
// the ship's next level ("Upgrade", upgradeShip). Both check gold only to
// offer the gold shortage pop-up, send one request, and on success take the
// reply's gold, diamonds, crew and fleet into the profile.
#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "ui/BasePop.h"
#include "ui/XUIManage.h"

struct Ship;
struct UpgradeShipRes;

// Set by a build or an upgrade: the ship menu's next refresh skips its own
// animation once (the pop-up's callback plays it).
struct ShipModuleMarks {
    static inline bool isBuildOrUpdate = false;
};

class ShipPopBase : public BasePop, public BackClickHandler {
public:
    int index = -1;  // ship index
    // The back key closes the upgrade pop-up; the build pop-up keeps it (it
    // stays until one of its own buttons), so the key does nothing there.
    void BackClick() override {}
    void Close();

protected:
    // The reply taken in: records, the first-time guide step and its
    // analytics (step "build", "enhance" or "upgrade"), the top bar.
    // `popUpOpen`: the pop-up is still there to report the success to the ship
    // menu, whose animation then redraws the view in place of the fleet refresh.
    // A refusal takes in the fleet and balances it carries, and returns false.
    static bool Settle(const std::shared_ptr<UpgradeShipRes>& r, const std::string& step, bool alwaysRecordPurchase,
                       bool popUpOpen);
    static void TakeRefusal(const UpgradeShipRes& r);
    // The profile's record of the pop-up's ship; none without a profile or out of range.
    const Ship* ProfileShip() const;
    void BindClose();
    void SetText(const std::string& path, const std::string& key, const std::vector<std::string>& args = {});
    engine::GameObject* Child(const std::string& path) const;
    void SpriteOf(const std::string& path, const std::string& name);
    engine::Transform* ConfirmButton() const;
};

class BuildPop : public ShipPopBase {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/PopBuild";
    static constexpr engine::Color READY_COLOR{1.0f, 0.933f, 0.518f, 1.0f};
    static constexpr engine::Color MISSING_COLOR{1.0f, 0.0f, 0.314f, 1.0f};
    std::function<void(int ship, bool built)> callback;
    bool hasBuild = false;
    // The build button and the part packs button; a template that names
    // neither gives its "BtnConfirm" and "BtnPack".
    engine::Ref<engine::GameObject> btnOk, btnPack;

    std::string GetChildPoolName() override { return "BuildPop"; }
    void Deserialize(const engine::Fields& f) override;
    void Show(MasterControlBase* mc, int s_index, std::function<void(int, bool)> ac);
    void Fill();
    void Confirm();
    void OnDestroy() override;
    // The ship is still unbuilt in the profile, so the build is still on offer.
    bool Offered() const;

private:
    void Send();
    // One row a part slot: its part, the parts held against the first step, the ready arrow.
    void FillSlots();
};

class UpgradePop : public ShipPopBase {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/PopPropUpgrade";
    static constexpr engine::Vector3 GUIDE_POS{0, 35, 0};
    std::string which;   // "Enhance" or "Upgrade"
    std::string effect;  // the sound after a success
    std::vector<int> module;
    bool hasUpgrade = false;
    std::function<void(const std::string& which, bool upgraded)> callback;

    std::string GetChildPoolName() override { return "UpgradePop"; }
    void BackClick() override { Close(); }
    void Show(MasterControlBase* mc, int s_index, const std::string& p_which, std::vector<int> modules,
              std::function<void(const std::string&, bool)> ac);
    void Confirm();
    void OnDestroy() override;
    // The gold of the step for one slot or the upgrade: 0.8 of the level's, rounded.
    int StepCost() const;
    // The ship is still at the level shown and (enhancing) no listed slot is enhanced yet.
    bool Offered() const;
    int shownLevel = -1;

private:
    void Send();
};

// The one-time tip about the ship levels of each ship quality, opened by the
// lobby's login pop-up queue. `onClose` runs once when it goes, whichever way.
class LevelPromptPop : public BasePop, public BackClickHandler {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/PopLevelPrompt";
    engine::Ref<engine::GameObject> btnDisable, btnConfrim, labelTitle, labelDesc, gridLevel;
    std::function<void()> onClose;

    // Made from the template under `parent` and shown; null when the template cannot be made.
    static LevelPromptPop* Open(engine::Transform* parent, MasterControlBase* mc, std::function<void()> onClose);
    std::string GetChildPoolName() override { return "LevelPromptPop"; }
    template <class V> void Visit(V& v) {
        v("btnDisable", btnDisable); v("btnConfrim", btnConfrim); v("labelTitle", labelTitle);
        v("labelDesc", labelDesc); v("gridLevel", gridLevel);
    }
    void Deserialize(const engine::Fields& f) override { f.Read(*this); }
    void Show(MasterControlBase* mc);
    void Close();
    // The tip stays until its button or its background: the back key does nothing.
    void BackClick() override {}
    void OnDestroy() override;
};
