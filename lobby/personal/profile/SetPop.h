#pragma once
// The settings window: display language, music, sound effects, matchmaking
// scope, renaming, links, feedback, sharing and the bound social account on
// the "System" tab; buttons or steering wheel on the "Controls" tab. Every
// option takes effect at once and is saved; only a language change restarts.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/Math.h"
#include "engine/Resources.h"
#include "ui/BasePop.h"
#include "ui/XUIManage.h"

class SetPop : public BasePop, public BackClickHandler {
public:
    static constexpr const char* TEMPLATE = "OutsiderPrefab/PopSet";
    static constexpr engine::Vector3 ON_OFFSET{62, 0, 0};
    static constexpr engine::Vector3 OFF_OFFSET{-62, 0, 0};
    // The switch's active and inactive side labels (the same white).
    static constexpr engine::Color SELECT_COLOR{1, 1, 1, 1};
    static constexpr engine::Color NOT_SELECT_COLOR{1, 1, 1, 1};
    static constexpr const char* RUDDER_NORMAL = "helm_bg_n";
    static constexpr const char* RUDDER_SELECT = "helm_bg_p";
    static constexpr const char* CHECK_BG_N = "check_bg_n";
    static constexpr const char* CHECK_BG_P = "check_bg_p";
    static constexpr int MENU_BASE = 0, MENU_RUDDER = 1, MENU_Gift = 2;

    engine::Ref<engine::GameObject> btnDisable, btnClose, btnProfiler, menuBaseSet, menuRudder, itemBaseSet, itemRudder,
        btnLanguage, btnServer, btnMusic, btnSFX, btnCN, btnCredits, btnPrivacy, btnService, btnChat, btnFB,
        labelBindDesc, btnBR, btnRR, btnFeedback, btnShare, labelName;
    std::shared_ptr<engine::Texture> m_shareIcon;  // the picture "SHARE" hands on (PNG)
    template <class V> void Visit(V& v) {
        v("btnDisable", btnDisable); v("btnClose", btnClose); v("btnProfiler", btnProfiler);
        v("menuBaseSet", menuBaseSet); v("menuRudder", menuRudder); v("itemBaseSet", itemBaseSet);
        v("itemRudder", itemRudder); v("btnLanguage", btnLanguage); v("btnServer", btnServer); v("btnMusic", btnMusic);
        v("btnSFX", btnSFX); v("btnCN", btnCN); v("btnCredits", btnCredits); v("btnPrivacy", btnPrivacy);
        v("btnService", btnService); v("btnChat", btnChat); v("btnFB", btnFB); v("labelBindDesc", labelBindDesc);
        v("btnBR", btnBR); v("btnRR", btnRR); v("btnFeedback", btnFeedback); v("btnShare", btnShare);
        v("labelName", labelName); v("m_shareIcon", m_shareIcon);
    }
    void Deserialize(const engine::Fields& f) override;
    std::string GetChildPoolName() override { return "SetPop"; }

    int debugCount = 0;
    std::function<void()> callback;

    void Show(MasterControlBase* mc, std::function<void()> cb);
    void InitUI();
    void BtnsBindEvent();
    void ShowSelectMenu(int selectIndex);
    void ShowSelectRudder(int selectIndex);
    void RefreshMenuRudderMark();
    void RefreshAccountBind();
    void SetDefaultBtn();
    void HideLoginBind();
    void AskChangeLanguage(const std::string& key, const std::string& value);
    // Writes `m_shareIcon` once as a JPEG in the data folder and shares it with
    // the game's page; without the picture the link is shared alone.
    void OnShareClick();
    static std::filesystem::path SharePicturePath();
    void FeedbackOnClick();
    // The feedback "mailto:" link; every value escaped for a URI.
    static std::string IOSFeedbackURL(const std::string& mailbox, const std::string& product, const std::string& tag,
                                      const std::string& version, const std::string& language,
                                      const std::string& model);
    static std::string AndroidFeedbackURL(const std::string& mailbox, const std::string& product,
                                          const std::string& tag, const std::string& version,
                                          const std::string& language, const std::string& model);
    void BackClick() override;
    void OnDestroy() override;
    // The test area's double tap (debug modes only).
    void DebugTap();

    static SetPop* Open(engine::GameObject* parent, MasterControlBase* mc, std::function<void()> cb = nullptr);

private:
    void ToggleMusic();
    void ToggleSfx();
    void ToggleMatch();
    void SetSwitch(engine::GameObject* sw, bool on, bool animate);
    engine::Routine CheckAccountBindRefesh();
    std::string LanguageName() const;
    bool closed_ = false;
};
