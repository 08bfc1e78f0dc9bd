#pragma once
// The root behaviour of the lobby scene "NewOutside": the top bar, the bottom
// menu, the 3D ship stage behind the pages and the one page of the five shown
// at a time; the shared operations the pages and pop-ups call (through
// MasterSeam for the features), the one-second lobby tick and the room
// polling. Every page and pop-up is made from its template under the root's
// object and goes when closed, or with the scene.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "ui/BasePanel.h"
#include "ui/MasterControlBase.h"
#include "ui/XUIManage.h"
#include "widgets/Atlas.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/Root.h"
#include "widgets/Sprite.h"
#include "widgets/Texture.h"
#include "widgets/Widget.h"

class BottomMenu;
class TopInfo;
class CameraRotateAround;
class GrayUnlock;
class ShipPanel;
class Player;
class ShopPanel;
struct IAPRes;
struct PollingMatchRes;
struct GetRoomNoticeRes;
struct LeaguePlayers;
struct LeagueClans;
struct ChallengeRes;

class N_ClanPanel;

class MasterControl : public MasterControlBase, public GetMessageHandler {
public:
    static constexpr int SHOP_PANEL = 0, LEGION_PANEL = 1, HALL_PANEL = 2, SHIP_PANEL = 3, BATTLE_PANEL = 4;
    static constexpr const char* LOGIN = "login";
    static constexpr const char* BATTLE = "battle";
    static constexpr const char* WIN = "win";
    static constexpr const char* MVP = "mvp";
    static constexpr const char* KILL = "kill";
    static constexpr const char* ASSIST = "assist";
    static constexpr const char* TEAMBAT = "teamBattle";
    static constexpr const char* TEAMWIN = "teamWin";
    static constexpr const char* MODULE = "module";
    static constexpr const char* CREW = "crew";
    static constexpr const char* CHEST = "chest";
    static constexpr const char* FESTIVAL = "festival";
    static constexpr int ROOM_POLLING_DELAY_TIME = 20;
    static constexpr const char* PREFAB = "OutsiderPrefab/";
    static constexpr const char* PANEL_LOCK = "OutsiderPrefab/PanelLock";
    // The UI camera's clear colour while the 3D stage is off.
    static constexpr engine::Color STAGE_OFF_COLOR = widgets::Rgba(38, 49, 88, 255);

    // --- scene references ---
    engine::Ref<engine::GameObject> markCenter;
    engine::Ref<engine::GameObject> modelShip;
    engine::Ref<engine::GameObject> changeMask;
    engine::Ref<BottomMenu> bottomMenu;
    engine::Ref<TopInfo> topInfo;
    engine::Ref<engine::Camera> masterCamera;
    engine::Ref<engine::GameObject> grayScale;  // active: the stage is drawn grey
    engine::Ref<CameraRotateAround> around;
    engine::Ref<GrayUnlock> grayUnlock;  // the stage camera's pulse after a build
    engine::Ref<widgets::Sprite> spriteBg;

    std::shared_ptr<Player> player;
    // A page object exists; set when a page is built, cleared when the shown
    // page goes (a lock view inside a page going leaves it set).
    static inline bool hasPanel = false;
    // A page or a view like one goes: the flag is cleared only for the shown
    // page, or when no root is up.
    static void PageGone(const BasePanel* page);
    std::vector<engine::Vector3> gemPos;
    std::vector<std::string> panelList;
    int showCurrentIndex = -1;
    int m_index = -1;
    engine::Ref<BasePanel> activeMP;
    int roomPollingTime = 0;

    // The root of the lobby scene on screen; empty when none.
    static inline engine::Ref<MasterControl> current;

    void Deserialize(const engine::Fields& f) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // --- pages ---
    void ShowWhichPanel(int page);
    void HideNowPanel();
    void InitShopPanel(ShopPanel& page);
    void SwitchCamera(bool showScene);
    void SetShowCurrentIndex(int ship);
    void ShowCurrentShip();
    // The stage's model of a ship (its row in the ship table): the template
    // of that row's ship id; a row outside the table keeps the number.
    static std::string ShipModelPath(int ship);
    void RefreshNowPanelGemOrGold();
    void ForwardShopItem(int item);
    void ForwardCrewItem(int item);
    // The ship page (a fleet feature) gets the root's calls it needs, then opens.
    void InitShipPanel(ShipPanel& page);
    void ForwardLegionChallenge();
    void InitClanPanel(N_ClanPanel& page);
    void BackClick();
    void GetMessage() override { BackClick(); }
    // The page's trophy threshold is above the player's trophies.
    bool PageLocked(int page) const;
    int Trophies() const;

    // --- the road into a battle ---
    void ShowSelctShipPop(std::function<void()> ac, bool isHost);
    void ShowLimit(bool onlyChest, std::function<void()> ac);
    void StartMatch(std::function<void()> ac);
    void ShowMatchPop();

    // --- shared pop-ups and bars ---
    engine::GameObject* OpenChestEffect(engine::GameObject* parent, int quality, int origin, int arena, int cost,
                                        bool isMvp, const std::string& holiday);
    void ShowNotEnoughMark(int which, int gem, std::function<void()> ac);
    void DisableMenus();
    void EnableMenus();
    void SwitchMenu(const std::string& id);
    int GetTaskTotal(const std::string& type) const;

    // --- store orders ---
    void Refresh(const IAPRes& r);
    void CheckFailOrder();
    void CheckOver();
    // The mailbox's new mail raises the top bar's mail mark (the mail
    // screens' sync, until they are drawn).
    void SyncMails();

    // --- the lobby tick and the rooms (MasterControlTick.cpp) ---
    void SendCheckOut();
    void SendRoomCheckIn();
    void ForwardRoomToBattle();
    // The room screens' battle-start mask, named as its template.
    static constexpr const char* ROOM_MASK = "ItemMaskLoading";
    void RemoveRoomMask();
    void RoomBattleNotMade();
    void UpdateMyLeagueData();
    void UpdateLegionLeagueData();
    void CheckChallengeListRefresh();
    // One step of the one-second tick, in its order.
    void TickStep();
    void RefreshShopData();
    void RefreshLeagueMark();
    void RefreshBottomMenuTip();
    void CheckRoomPolling();
    void CheckRoomDiss();
    // One frame of the room re-check-in; false once it has ended for good.
    bool RoomSocketStep();
    void OnPollingReply(const PollingMatchRes& r);
    void OnRoomNotices(const GetRoomNoticeRes& r);
    void OnMyLeague(const LeaguePlayers& r);
    void OnLegionLeague(const LeagueClans& r);
    void OnChallengeList(const ChallengeRes& r);
    bool InRoom() const;
    // The custom-room screen is up: the hall page on its custom tab. It watches its room itself.
    bool RoomViewOpen() const;
    bool InChallenge() const;
    // The challenge rooms' view is up: the legion page on its challenge view. It watches its room itself.
    bool ChallengeViewOpen() const;

private:
    engine::Routine CheckShowNow(int page);
    engine::Routine CheckFrontEventFinish(std::function<void()> ac);
    engine::Routine CheckOpenFinish(int gold, int gem);
    engine::Routine ShowPanelCountDown();
    engine::Routine CheckRoomSocketConnect();
    void FillSeam();
    // The page object made from its template under the root.
    engine::GameObject* MakePage(const std::string& path);
    engine::RoutineHandle pageRoutine_;
    // The free recruit as the counters last showed it: it comes due on the clock.
    bool freeCrewSeen_ = false;
};
