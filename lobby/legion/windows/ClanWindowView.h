#pragma once
// The legion window of the window stack: one legion's profile and member
// list, with the actions that depend on the viewer: join or ask to join
// (no legion), leave and settings (a member), a challenge (an officer of
// another legion). A member row opens that member's player card.
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "lobby/legion/windows/PooledCardList.h"
#include "session/records/SubRecords.h"
#include "ui/ButtonInterface.h"
#include "ui/ClanWindowMag.h"
#include "ui/LocalizedLabel.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"
#include "ui/XUIManage.h"

struct ResponsePackage;

class MemberBox : public ButtonInterface {
public:
    engine::Ref<widgets::Label> posLabel, nameLabel, donateLabel, battleLabel, scoreLabel;
    engine::Ref<LocalizedLabel> jobLabel;
    engine::Ref<widgets::Sprite> box, posBack, locIcon, arenaIcon, onlinePoint;
    std::string member;

    template <class V> void Visit(V& v) {
        v("posLabel", posLabel); v("nameLabel", nameLabel); v("jobLabel", jobLabel); v("donateLabel", donateLabel);
        v("battleLabel", battleLabel); v("scoreLabel", scoreLabel); v("box", box); v("posBack", posBack);
        v("locIcon", locIcon); v("arenaIcon", arenaIcon); v("onlinePoint", onlinePoint);
    }
    void Deserialize(const engine::Fields& f) override;
    void SetBox(const PlayerMember& m);
    int Height() const { return box ? box->height : 0; }
    void procTouchUp(engine::GameObject* button) override;
};

class MemberBoxOp : public CommonNYScrollBase<MemberBox, PlayerMember> {
public:
    std::string member;
    MemberBoxOp(PlayerMember m, engine::Vector3 pos, int h)
        : CommonNYScrollBase(std::move(m), pos, h), member(baseMsg.id) {}
};

class ClanWindowView : public PooledCardList<MemberBox, MemberBoxOp, PlayerMember>,
                       public ClanWindowInterface,
                       public BackClickHandler {
public:
    static constexpr int FULL = 100;
    static constexpr int ROW_STEP = 110, ROW_LEAD = 275;

    std::string memberBoxFab;  // the row template
    engine::Ref<widgets::Sprite> badgeIcon;
    engine::Ref<widgets::Label> nameLabel, descLabel, scoreLabel, donateLabel, requiredLabel, tagLabel, memberLabel;
    engine::Ref<LocalizedLabel> typeLabel, locationLabel, hintLabel, afkLabel;
    engine::Ref<engine::GameObject> messageBtn, settingBtn, leaveBtn, joinBtn, requestJoinBtn, challengeBtn;

    std::string clan;
    bool updateclan = false;

    template <class V> void Visit(V& v) {
        NDragPanel::Visit(v);
        v("clipPanel", clipPanel); v("memberBoxFab", memberBoxFab); v("badgeIcon", badgeIcon);
        v("nameLabel", nameLabel); v("descLabel", descLabel); v("scoreLabel", scoreLabel);
        v("donateLabel", donateLabel); v("typeLabel", typeLabel); v("requiredLabel", requiredLabel);
        v("locationLabel", locationLabel); v("tagLabel", tagLabel); v("memberLabel", memberLabel);
        v("hintLabel", hintLabel); v("afkLabel", afkLabel); v("messageBtn", messageBtn); v("settingBtn", settingBtn);
        v("leaveBtn", leaveBtn); v("joinBtn", joinBtn); v("requestJoinBtn", requestJoinBtn);
        v("challengeBtn", challengeBtn);
    }
    void Deserialize(const engine::Fields& f) override;
    void Awake() override;

    void OpenView(const std::string& id) override;
    void RefreshView() override;
    void ShowIn() override { gameObject().SetActive(true); }
    void ShowOut() override { gameObject().SetActive(false); }
    void procTouchUp(engine::GameObject* button) override;
    void BackWindow();
    // The back key: the window below, as its back button.
    void BackClick() override { BackWindow(); }

    void UpdateClan(const ClanInfo& info);
    void UpdateBox(std::vector<PlayerMember> members);
    // The member count line: only the count coloured below a full legion, all of it when full.
    static std::string MemberText(int members);
    // Members by trophies, numbered 1.. in that order, then those online or in
    // battle moved in front, each group keeping its order.
    static std::vector<PlayerMember> Order(std::vector<PlayerMember> members);
    // After a join or a leave: the reply into the profile, the tab rebuilt, the stack cleared.
    // A join's or leave's reply into the profile and the legion screens; it
    // needs no window, so an answer that comes after the window went lands too.
    static void UpdatePlayer(const std::shared_ptr<ResponsePackage>& reply);

private:
    void ResetView();
    void Join();
    void Leave();
    void RequestChallenge();
};
