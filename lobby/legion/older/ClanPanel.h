#pragma once
// The older root panel of the legion page. It does the legion tab's work
// without the chat data model: it reads the legion pushes itself (through
// SocketStream), fetches and merges the feed into its own card list, keeps
// the donation and team states of the cards, drops expired cards and polls
// the match of the player's own team battle. No screen opens it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "lobby/legion/ClanSelector.h"
#include "session/records/FeedRecords.h"
#include "session/records/SubRecords.h"
#include "ui/BasePanel.h"

class ChatPanelView;
class ClanPanelView;
class SearchPanelView;
class CreatePanelView;
class ResponsePackage;
class PopConfirmWindow;
struct RequestUpdateMsg;
struct PollingMatchRes;

class ClanPanel : public BasePanel {
public:
    static constexpr int MAX_CARDS = 400;

    static inline engine::Ref<ClanPanel> inst;
    static inline std::string teamId;
    static inline bool TeamBattleLock = false;
    static inline bool isGuideShow = false;

    // View fields as the legion tab has them.
    engine::Ref<engine::GameObject> leftPanel, rightPanel, downPanel, wifiIcon;
    engine::Ref<widgets::Sprite> TotalBackDrop;
    engine::Ref<ChatPanelView> chatPanelView;
    engine::Ref<SearchPanelView> searchPanelView;
    engine::Ref<CreatePanelView> createPanelView;
    engine::Ref<ClanSelector> clanBtns, noClanBtns;
    engine::Vector2 showOffset{-330, 1580};
    ClanPanelType curPanel = ClanPanelType::None;
    float baseAsp = 0.5625f;
    int baseWidth = 1922, baseHeight = 900, baseScrHeight = 1080;

    using MsgList = std::vector<std::shared_ptr<BaseMsg>>;
    MsgList chatMsgList;  // the shown cards, oldest first
    MsgList cacheMsg;     // the batch being merged
    std::vector<std::string> BaseMsgCache;
    int msgIdx = 0;
    std::vector<std::string> donateList, teamList;
    std::vector<DonateReceive> donateReceivies;
    std::vector<nlohmann::json> donateRevMsg, teamRevMsg;
    std::vector<int> teamRemoveIdx;
    bool lockDonate = true;
    bool canInitView = false, isInited = false;
    bool isReceivingMsg = false, isAnyNewMsg = false, isAnyNewCheckIn = false, InitChatMsg = false;
    bool shouldJoinMatch = false;
    int matchPollingTime = 900, matchPollingFrame = 0;

    // What a feed view following the card list would hear.
    std::function<void(const MsgList&)> addAction, updateAction;
    std::function<void(int start, int count)> removeAction;
    std::function<void()> clearAction;

    template <class V> void Visit(V& v) {
        v("leftPanel", leftPanel); v("rightPanel", rightPanel); v("downPanel", downPanel); v("wifiIcon", wifiIcon);
        v("TotalBackDrop", TotalBackDrop); v("chatPanelView", chatPanelView); v("searchPanelView", searchPanelView);
        v("createPanelView", createPanelView); v("clanBtns", clanBtns); v("noClanBtns", noClanBtns);
    }
    std::string GetChildPoolName() override { return "ClanPanel"; }
    void Deserialize(const engine::Fields& f) override;
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    void Init(MasterControlBase* root);
    void InitView(bool readyShow);
    void Select(ClanPanelType type);
    void SelectChat() { Select(ClanPanelType::Chat); }
    void SelectSearch() { Select(ClanPanelType::Search); }
    void SelectClans() { Select(ClanPanelType::Clans); }
    void SelectCreate() { Select(ClanPanelType::Create); }
    void SwitchPanel(ClanPanelType type, bool open);
    void ResetUI();
    void UpdateWifi(bool open);
    void procTouchUp(engine::GameObject* button) override;

    void KickMySelf();
    void SendChatMsg();
    void ShowSelectShip();
    void ConfirmCreateTeam();
    static void SetTeamId(const std::string& id);
    static const std::string& GetTeamId() { return teamId; }
    void TeamMatchTest(std::function<void()> action);
    void AskRequestJoin(const std::string& target, int index, bool confirm);
    void DonateRequest(const std::string& target, int ship, int part, int count,
                       std::function<void(std::shared_ptr<RequestUpdateMsg>)> callback);
    // 0 a donation of that amount is possible; 1 no budget or used up; 2 new-member
    // cool-down; 3 a donation-state fetch is starting; 4 less left than the amount.
    int GetDonateAva(int amount) const;
    void AutoRemoveClosedRequest(const std::string& id, int index);
    void AddTeamRemoveIdx(int idx) { teamRemoveIdx.push_back(idx); }
    void PlayerUpdate(std::shared_ptr<ResponsePackage>) { canInitView = true; }
    void CreateInitPlayer(std::shared_ptr<ResponsePackage> reply);
    void OpenRequestPanel();
    void HideSelf() override;
    void ShowGuide();
    static void UpdateDaily(const nlohmann::json& daily);

    // Reads for the cards.
    static std::string GetShipPartImg(int ship, int part);
    static int GetShipPartQuality(int ship);
    static const struct ShipCategory* GetSHipCatgory(int ship);
    static std::string GetShipPartInfo(int ship, int part);
    static int GetRestPart(int ship, int part);
    static int64_t GetRequestTs();
    static int GetShipNowIndex();
    int getNextIdx() const { return msgIdx + 1; }
    bool CheckShouldUpdate() const;
    static PopConfirmWindow* ShowPopConfirmWindow(engine::Transform* parent);

    // The feed texts of one reply, decoded and merged into the card list.
    void MergeTexts(const std::vector<std::string>& texts);
    void MergeMsgs(MsgList batch);
    void HandleNewMsg(std::optional<std::vector<std::string>> texts, int lastIdx);
    void InitNewMsg(std::optional<std::vector<std::string>> texts, int lastIdx);

    static int BackdropHeight(float ratio, float baseAsp, int baseHeight, int baseScrHeight);
    // Drops the instance and the statics (tests).
    static void Clear();

private:
    void TakeEvents(bool inLegion, std::optional<int>& newJob);
    void MergeCached();
    void ApplyDonateStates();
    void FetchDonateStates();
    void FetchTeamStates();
    void ApplyDonatePushes();
    void ApplyTeamPushes();
    void DropExpired();
    void StartFeedFetch();
    void CreateClan();
    void FetchFeed(bool init);
    void PollMatch(bool lockRule);
    void EnterMatch();
    void RemoveCard(std::size_t pos);
    void FeedShown(bool shown);
    int LastCardOf(BaseMsgType type, const std::string& key) const;
    static std::string CardKey(const BaseMsg& m);
    uint64_t frames_ = 0;
    uint64_t generation_ = 0;  // replies of a fetch sent before a rebuild reach nothing
};
