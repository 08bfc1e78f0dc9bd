#pragma once
// The legion settings window of the window stack: an officer edits the own
// legion's name, description, join policy, trophy requirement, region and
// absence setting. A new name or region costs diamonds; the rest is free.
#include <functional>
#include <string>

#include "engine/Object.h"
#include "session/records/SubRecords.h"
#include "ui/ButtonInterface.h"
#include "ui/ClanWindowMag.h"
#include "ui/LocalizedLabel.h"
#include "ui/MasterControlBase.h"
#include "widgets/InputField.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"
#include "ui/XUIManage.h"

class SettingWindowView : public ButtonInterface, public ClanWindowInterface, public BackClickHandler {
public:
    static constexpr int EDIT_GEM = 1000;
    static inline const engine::Vector3 SAVE_AT{-8, -350, 0};
    static inline const engine::Vector3 SAVE_BLOCKED_AT{-8, -385, 0};

    engine::Ref<widgets::InputField> nameInput, descInput;
    engine::Ref<LocalizedLabel> typeLabel, afkLabel, badgeLabel, refLabel;
    engine::Ref<widgets::Label> requiredLabel, priceLabel;
    engine::Ref<widgets::Sprite> badgeIcon, saveBtn;
    engine::Ref<engine::GameObject> saveDiamond, saveLabel;

    int clanPub = 0;
    int trophiesReq = 0;
    int afkIndex = 0;
    std::string orgName, orgRegion;
    ClanInfo clanInfo;
    bool isInit = false;
    bool needPay = false;
    bool canSave = true;
    bool replaceName = false, replaceDesc = false;
    // Run with the legion's region after a paid edit; the lobby root. Both from the window stack.
    std::function<void(const std::string&)> closeCallback;
    engine::Ref<MasterControlBase> masterControl;

    template <class V> void Visit(V& v) {
        v("nameInput", nameInput); v("descInput", descInput); v("typeLabel", typeLabel); v("afkLabel", afkLabel);
        v("badgeLabel", badgeLabel); v("refLabel", refLabel); v("requiredLabel", requiredLabel);
        v("priceLabel", priceLabel); v("badgeIcon", badgeIcon); v("saveBtn", saveBtn); v("saveDiamond", saveDiamond);
        v("saveLabel", saveLabel);
    }
    void Deserialize(const engine::Fields& f) override;
    void Awake() override;

    void OpenView(const std::string& id) override;
    void RefreshView() override {}
    void ShowIn() override;
    void ShowOut() override { gameObject().SetActive(false); }
    void TakeEditAction(std::function<void(const std::string&)> action, MasterControlBase* root) override {
        closeCallback = std::move(action);
        masterControl = root;
    }
    void procTouchUp(engine::GameObject* button) override;
    void BackWindow();
    // The back key: the window below, as its close button.
    void BackClick() override { BackWindow(); }

    void UpdateClan(const ClanInfo& info);
    void SetClanPub(int pub);
    void SetTrophiesReq(int index);
    void SetAfk(int index);
    int afk() const;
    void CheckPay();
    void UpdateTip();
    void Save();
    void OpenLocationSelect();

private:
    void ResetView();
    bool awoken_ = false;
};
