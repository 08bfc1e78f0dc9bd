#pragma once
// Page 1 of the lobby, the legion tab. A member sees the legion feed, the
// legion search and the challenge module; a player without a legion sees
// the recommended legions and the creation form. The page also shows the
// push-socket state, puts up the first-visit guide, opens the part-request
// pop-up under its cool-down, takes the creation reply into the profile and,
// every fixed step while shown, drives the chat data and notices a kick.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "lobby/legion/ClanSelector.h"
#include "ui/BasePanel.h"
#include "ui/XUIManage.h"
#include "widgets/Tween.h"

class N_ChatPanelView;
class SearchPanelView;
class CreatePanelView;
class ResponsePackage;
struct ClanInfo;
struct Daily;

class N_ClanPanel : public BasePanel, public BackClickHandler {
public:
    static constexpr int CREATE_GEM = 200;
    static constexpr const char* REQUEST_BOX = "requestBox";
    static constexpr const char* CHALLENGE_MODULE = "ChallengeModule";
    static constexpr const char* PANEL_LOCK = "PanelLock";
    static inline const engine::Vector3 MODULE_AT{162, 0, 0};

    // What the lobby root does for the page (it fills them when it makes the page).
    struct Root {
        std::function<void()> gone;                             // the page's object went
        std::function<void(engine::Transform* parent)> showLockChallenge;  // the root's lock panel
        std::function<void(engine::Transform* parent)> showChallenge;      // the root's challenge rooms view
        std::function<void()> refreshTopClan;                   // TopInfo::RefreshClan(false)
        std::function<void()> refreshGem, refreshGold;          // the top bar's counters, at once
        std::function<void()> clearLegionNewMsg;                // the bottom bar's legion mark
        std::function<void()> backClick;                        // the root's own back road
    };
    Root rootCalls;

    engine::Ref<engine::GameObject> leftPanel, rightPanel, downPanel, wifiIcon;
    engine::Ref<widgets::Sprite> TotalBackDrop;
    engine::Ref<N_ChatPanelView> chatPanelView;
    engine::Ref<SearchPanelView> searchPanelView;
    engine::Ref<CreatePanelView> createPanelView;
    engine::Ref<ClanSelector> clanBtns, noClanBtns;
    engine::Vector2 showOffset{-330, 1580};
    static inline bool isGuideShow = false;
    ClanPanelType curPanel = ClanPanelType::None;
    bool InitOver = false;
    float baseAsp = 0.5625f;
    int baseWidth = 1922, baseHeight = 900, baseScrHeight = 1080;

    std::string GetChildPoolName() override { return "N_ClanPanel"; }
    void Deserialize(const engine::Fields& f) override;
    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    void Init(MasterControlBase* mc);
    void InitView();
    void Select(ClanPanelType type);
    void SwitchPanel(ClanPanelType type, bool open);
    void ShowChallengeModule(bool show);
    void Show(std::function<void()> end);
    void HideSelf() override;
    void ResetUI();
    void UpdateWifi(bool open);
    void UpdateClan(const ClanInfo& clan);
    void UpdateClanBar(const std::string& region);
    void KickMySelf();
    // The top bar's removal notice while this page is shown: a tab still built
    // for a legion goes to its no-legion state (the removed player is not
    // sent the feed line that would tell the chat data).
    void KickNotice();
    bool BuiltInLegion() const { return builtInLegion_; }
    void CreateInitPlayer(std::shared_ptr<ResponsePackage> reply);
    // A founded legion's reply into the profile (its legion, gold and
    // diamonds) with its analytics and marks; what changed, for the page.
    struct Taken {
        bool noClan = false, gold = false, gem = false, named = false;
    };
    static std::optional<Taken> TakeCreated(const ResponsePackage& reply);  // none: no profile
    // A founding reply that named no legion: the profile's own record names it,
    // and the page (while it is there) is rebuilt for it.
    static void LoadFounded(engine::Ref<N_ClanPanel> page);
    void procTouchUp(engine::GameObject* button) override;
    std::string GetRequestWaitTime(int style) const;
    void OpenRequestPanel();
    void CloseRequestPanel();
    static void UpdateDaily(const Daily& daily);
    // The part-request pop-up's pick: asks for the part, the reply's daily
    // record starts the next cool-down.
    void SendRequest(int shipId, int part);
    bool CreateGemAva() const;
    void RefreshTopInfoClan();
    void BackClick() override;
    void ShowGuide();
    // The first-visit guide put up under a legion page when its time has come
    // (true then, whether or not its template could be made).
    static bool PutUpGuide(engine::Transform& page);

    // The backdrop height for a screen of that height / width ratio.
    static int BackdropHeight(float ratio, float baseAsp, int baseHeight, int baseScrHeight);
    static bool HasClan();

    // The creation form's check and send, shared with the older panel.
    static void CreateClanFrom(const engine::Ref<CreatePanelView>& form);
    // A half of a legion panel slides to `to`, then `done` (at once without the half).
    static void SlidePanel(engine::GameObject* go, engine::Vector3 to, widgets::TweenMethod method,
                           std::function<void()> done = {});
    // Leaving: with the guide up the panel goes at once, else its halves slide out first.
    static void SlideAway(engine::GameObject& panel, engine::GameObject* left, engine::GameObject* right,
                          engine::Vector2 offset, bool guideShown);

private:
    void RequestPart();
    void CreateClan();
    bool builtInLegion_ = false;
};
