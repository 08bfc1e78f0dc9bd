/*
 * Declares the components that draw the entries of the list, all built on msgbase except
 * TeamBattleSlot, which shows one place of the team battle card. Deserialize binds a card to its
 * widgets through the names listed in Visit, and SetBox relies on that binding having run.
 * RequestBox and TeamBattleBox override UpdateBox to take later changes; the other cards keep what
 * msgbase does there. Fields left out of Visit are run-time state and start from the defaults
 * written here.
 */
#pragma once
// The older legion list's cards: the chat bubble, the system line, the team
// battle result, the part request, the open and the answered join request
// and the team battle. Each fills itself from its record in SetBox; the list
// entry (msgbaseop) hands them their newest update.
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "lobby/legion/older/msgbase.h"
#include "session/records/FeedRecords.h"
#include "widgets/EventTrigger.h"
#include "widgets/Grid.h"
#include "widgets/Label.h"
#include "widgets/ProgressBar.h"
#include "widgets/Sprite.h"

class ChatBox : public msgbase {
public:
    engine::Ref<widgets::Label> nameLabel, msgLabel;
    // Both measures are listed in Visit beside the widgets, so a template can replace them with
    // values of its own; 110 and 18 are the starting values.
    int baseBoxSize = 110;
    int baseNameOffset = 18;
    template <class V> void Visit(V& v) {
        v("box", box); v("nameLabel", nameLabel); v("msgLabel", msgLabel);
        v("baseBoxSize", baseBoxSize); v("baseNameOffset", baseNameOffset);
    }
    void Deserialize(const engine::Fields& f) override;
    // Receives the base record type, as SetBox does on the other cards, so whoever creates a card
    // must pair it with the right kind of record. RequestPanelView does so by testing msgType
    // before it instantiates a RequestBox.
    void SetBox(const std::shared_ptr<BaseMsg>& msg) override;
};

class SysBox : public msgbase {
public:
    engine::Ref<widgets::Label> msgLabel;
    std::string openId;  // the player a tap opens
    template <class V> void Visit(V& v) { v("box", box); v("msgLabel", msgLabel); }
    void Deserialize(const engine::Fields& f) override;
    void SetBox(const std::shared_ptr<BaseMsg>& msg) override;
    // The line's language key and its arguments, names as entered.
    static std::pair<std::string, std::vector<std::string>> BuildSysInfo(const SysMsg& m);
};

class battleresbox : public msgbase {
public:
    engine::Ref<widgets::Label> resLabel;
    // The quoted names in Visit are the keys that tie members to the template, so "drakDrop" has
    // to keep this spelling there even if the member is renamed.
    engine::Ref<widgets::Sprite> drakDrop, mvpSprite;
    engine::Ref<widgets::Grid> grid;
    template <class V> void Visit(V& v) {
        v("box", box); v("resLabel", resLabel); v("drakDrop", drakDrop); v("mvpSprite", mvpSprite); v("grid", grid);
    }
    void Deserialize(const engine::Fields& f) override;
    void SetBox(const std::shared_ptr<BaseMsg>& msg) override;
};

// The one card here that overrides Update as well as UpdateBox. RequestPanelView discards an
// instantiated template that lacks this component, and it reads the height of box before calling
// SetBox, so the template must already carry the height the card will keep.
class RequestBox : public msgbase {
public:
    engine::Ref<widgets::Label> nameLabel, receivedLabel, ownDonatedLabel, shipNameLabel, partNameLabel;
    engine::Ref<widgets::Sprite> donateBtn, partIcon;
    engine::Ref<widgets::EventTrigger> donateTrigger, nameTrigger;
    engine::Ref<widgets::ProgressBar> receivedBar;
    engine::Ref<engine::GameObject> informationDialog;
    int shipId = 0, partIndex = 0;
    int curMax = 10;
    int leftCount = 0, selfDonate = 0;
    int partQuality = 0;
    int donateRef = 0, donateCount = 0;
    double lastDonateTime = 0;
    bool isPressed = false;

    template <class V> void Visit(V& v) {
        v("box", box); v("nameLabel", nameLabel); v("receivedLabel", receivedLabel);
        v("ownDonatedLabel", ownDonatedLabel); v("shipNameLabel", shipNameLabel); v("partNameLabel", partNameLabel);
        v("donateBtn", donateBtn); v("partIcon", partIcon); v("donateTrigger", donateTrigger);
        v("nameTrigger", nameTrigger); v("receivedBar", receivedBar); v("informationDialog", informationDialog);
    }
    void Deserialize(const engine::Fields& f) override;
    void SetBox(const std::shared_ptr<BaseMsg>& msg) override;
    void InitBox(const RequestMsg& m);
    void UpdateBox(const std::shared_ptr<updateMsg>& m) override;
    void Update() override;
    void Donate();
    void ShowInformation(bool show);

private:
    bool pressedBefore_ = false;
};

class AskBox : public msgbase {
public:
    engine::Ref<widgets::Label> msgLabel, nameLabel;
    engine::Ref<widgets::EventTrigger> confirmTrigger, refuseTrigger;
    engine::Ref<widgets::Sprite> confirmBtn, refuseBtn;
    bool isNoRight = true;
    template <class V> void Visit(V& v) {
        v("box", box); v("msgLabel", msgLabel); v("nameLabel", nameLabel); v("confirmTrigger", confirmTrigger);
        v("refuseTrigger", refuseTrigger); v("confirmBtn", confirmBtn); v("refuseBtn", refuseBtn);
    }
    void Deserialize(const engine::Fields& f) override;
    void SetBox(const std::shared_ptr<BaseMsg>& msg) override;
    // The rank that HasRight goes by is not part of the join request, so an answer worked out when
    // the card was filled can go out of date while it is on display.
    void Refresh() override;
    void Accept();
    void Refuse() {}
    // Whether the player's rank may answer a join request.
    static bool HasRight();

private:
    // Each button's sprite by the right to answer and whether it is held down.
    void Faces();
    bool confirmHeld_ = false, refuseHeld_ = false;
};

class AskConfirmBox : public msgbase {
public:
    engine::Ref<widgets::Label> nameLabel, msgLabel;
    template <class V> void Visit(V& v) { v("box", box); v("nameLabel", nameLabel); v("msgLabel", msgLabel); }
    void Deserialize(const engine::Fields& f) override;
    void SetBox(const std::shared_ptr<BaseMsg>& msg) override;
};

// A place switches between a player, through Fill, and the vacant look, through Empty. Each has to
// undo what the other shows, because a slot reused after the team changes would otherwise keep
// parts of its previous state.
class TeamBattleSlot : public engine::Component {
public:
    engine::Ref<engine::GameObject> shipPanel, emptyIcon, emptyDrop;
    engine::Ref<widgets::Sprite> slotBtn, shipPic, shipIcon, shipStar, shipLevel, flagIcon, arenaIcon;
    engine::Ref<widgets::Label> nameLabel, shipName, shipPower;
    std::string id;
    template <class V> void Visit(V& v) {
        v("shipPanel", shipPanel); v("emptyIcon", emptyIcon); v("emptyDrop", emptyDrop); v("slotBtn", slotBtn);
        v("shipPic", shipPic); v("shipIcon", shipIcon); v("shipStar", shipStar); v("shipLevel", shipLevel);
        v("flagIcon", flagIcon); v("arenaIcon", arenaIcon); v("nameLabel", nameLabel); v("shipName", shipName);
        v("shipPower", shipPower);
    }
    void Deserialize(const engine::Fields& f) override;
    void Fill(const std::string& playerId, const TeamPlayerMsg& m);
    // `later`: a place after the filled ones, its button face switched off too.
    void Empty(bool later);
};

class TeamBattleBox : public msgbase {
public:
    // A pair of x values and not a point: the first component, -90, goes with local and the
    // second, 90, with global. Being a const member, it also rules out copy assignment of the
    // card.
    const engine::Vector2 SwitchPos{-90, 90};  // the knob's x for local and for global
    // Not listed in Visit, so reading the template leaves it empty and the slots have to be
    // gathered before one can be filled.
    std::vector<engine::Ref<TeamBattleSlot>> slots;
    engine::Ref<widgets::Label> titleLabel, timeRemainLabel, localLabel, globalLabel, battleHint;
    engine::Ref<engine::GameObject> battleBtn, joinBtn, leaveBtn, switchBtn, countDown;
    engine::Ref<engine::Transform> switchTrans;
    engine::Ref<widgets::Grid> gridBtn;
    kh_record::OrderedMap<std::string> members;
    std::string teamId;  // the leader's player id
    bool isbattle = false;

    template <class V> void Visit(V& v) {
        v("box", box); v("titleLabel", titleLabel); v("timeRemainLabel", timeRemainLabel);
        v("localLabel", localLabel); v("globalLabel", globalLabel); v("battleHint", battleHint);
        v("battleBtn", battleBtn); v("joinBtn", joinBtn); v("leaveBtn", leaveBtn); v("switchBtn", switchBtn);
        v("countDown", countDown); v("switchTrans", switchTrans); v("gridBtn", gridBtn);
    }
    void Deserialize(const engine::Fields& f) override;
    void SetBox(const std::shared_ptr<BaseMsg>& msg) override;
    void UpdateBox(const std::shared_ptr<updateMsg>& m) override;
    void UpdateBattleBox(const std::shared_ptr<updateMsg>& m);
    void BoxRefresh(const kh_record::OrderedMap<std::string>& table);
    void SetRegion(int matchRegion);
    void SelectRegion();
    void procTouchUp(engine::GameObject* button) override;

private:
    void FindSlots();
};
