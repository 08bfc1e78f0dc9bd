#pragma once
// The legion tab's chat view: the feed as a table of cards, oldest at the
// top, made one record at a time from the chat data (ten per step while the
// view fills), kept at the newest card while the player reads at the
// bottom; around it the legion header, the chat line, the part-request
// button and the team-battle button.
#include <memory>
#include <string>

#include "engine/Object.h"
#include "lobby/legion/feed/N_BaseBox.h"
#include "session/records/FeedRecords.h"
#include "ui/ButtonInterface.h"
#include "ui/MasterControlBase.h"
#include "widgets/BoxCollider.h"
#include "widgets/EventTrigger.h"
#include "widgets/InputField.h"
#include "widgets/Label.h"
#include "widgets/ScrollView.h"
#include "widgets/Sprite.h"
#include "widgets/Table.h"

class N_ChatPanelView : public ButtonInterface {
public:
    static constexpr int CHACE_READ_COUNT = 10;
    static constexpr const char* TEAM_BATTLE = "TeamBattleBtn";
    static constexpr const char* SCROLL_DOWN = "ScrollDown";

    engine::Ref<widgets::Table> table;
    engine::Ref<widgets::ScrollView> scrollView;
    // Card templates by content path; an empty one makes no card.
    std::string tableMaskFab, chatBoxFab, msgBoxFab, requestBoxFab, askBoxFab, askConfirmBoxFab, teamBattleBoxFab,
        battleresBoxFab, challengeBoxFab;
    engine::Ref<engine::GameObject> loadingbar;
    engine::Ref<widgets::Sprite> clanIcon;
    engine::Ref<widgets::Label> clanName, clanScore, clanOnline;
    engine::Ref<widgets::InputField> chatBtn;
    engine::Ref<widgets::Sprite> requestBtn, requestIcon, requestMark, requestTsIcon;
    engine::Ref<widgets::Label> requestHintLabel, requestTsLabel;
    engine::Ref<widgets::EventTrigger> requestTrigger;  // the request button's press and release lists
    engine::Ref<engine::GameObject> infoBtn, teamMatchBtn;
    engine::Ref<widgets::Label> teamBattleLabel, scrollDownHint;

    bool hasInit = false;
    bool showSmooth = false;
    float scrollOffset = 650;
    engine::Ref<MasterControlBase> masterControl;
    static inline std::string onlineMemNum = "0";

    template <class V> void Visit(V& v) {
        v("table", table); v("scrollView", scrollView); v("tableMaskFab", tableMaskFab); v("chatBoxFab", chatBoxFab);
        v("msgBoxFab", msgBoxFab); v("requestBoxFab", requestBoxFab); v("askBoxFab", askBoxFab);
        v("askConfirmBoxFab", askConfirmBoxFab); v("teamBattleBoxFab", teamBattleBoxFab);
        v("battleresBoxFab", battleresBoxFab); v("challengeBoxFab", challengeBoxFab); v("loadingbar", loadingbar);
        v("clanIcon", clanIcon); v("clanName", clanName); v("clanScore", clanScore); v("clanOnline", clanOnline);
        v("chatBtn", chatBtn); v("requestBtn", requestBtn); v("requestIcon", requestIcon);
        v("requestMark", requestMark); v("requestTsIcon", requestTsIcon); v("requestHintLabel", requestHintLabel);
        v("requestTsLabel", requestTsLabel); v("requestTrigger", requestTrigger); v("infoBtn", infoBtn); v("teamMatchBtn", teamMatchBtn);
        v("teamBattleLabel", teamBattleLabel); v("scrollDownHint", scrollDownHint);
    }
    void Deserialize(const engine::Fields& f) override;

    void InitView(MasterControlBase* mc);
    void Refresh();
    void UpdateClan(const ClanInfo& c);
    void UpdateClanNameAndRegion(const std::string& region);
    void ReposionScroll();
    engine::Transform* GetSelfTeamBattleBorder() const;
    void SendChatMsg();
    // The chat input's focus: taking it shows the newest line.
    void SelectInput(widgets::InputField* control, bool selected);
    // The match gate's go-ahead: a team without a password.
    void ShowPassword();
    // The end of the first fill, as the fill itself ends it.
    void InitComplate();
    void RepositionTable();
    void procTouchUp(engine::GameObject* button) override;

    // The template and object name for a record; none when it gets no card.
    struct CardKind {
        std::string fab;
        std::string name;
    };
    std::optional<CardKind> KindOf(const BaseMsg& m) const;
    bool ScrollIsBottom() const;
    // The newest card (the last child of the table), or none.
    engine::Transform* GetLastBox() const;
    // More children than one screen of cards: the scroll-down hint follows the bottom test.
    bool AllowScroll() const;
    void MoveToBottom();
    void MoveScrollView(float posY);
    // The spring's strength for a table of n children; it always moves.
    static float SpringStrength(int children);

private:
    void Add(const std::shared_ptr<BaseMsg>& m);
    void ResetTable();
    void ShowBtn();
    void RefreshView();
    void SmoothScrollView();
    void SetDownHint();
    static void InitBoxTransform(engine::GameObject* card);
    bool movingToBottom_ = false;
    void UpdateOnlinePlayer();
    void RefreshRequestButton();
    void MoveToTeamBox();
    // A card came or went while the feed moves to the newest: the move ends at the newest card now.
    void FollowNewest();
    void ConfirmCreateTeam(const std::string& password);
    void SetOnline(const std::string& num);
};
