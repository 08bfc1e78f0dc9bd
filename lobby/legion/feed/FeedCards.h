#pragma once
// The feed cards that fill themselves once from their record: the chat
// bubble, the system line, the team-battle result and the legion challenge.
// They leave the feed by the base's removal when the chat data marks them.
#include <string>

#include "engine/Object.h"
#include "engine/Transform.h"
#include "lobby/legion/feed/N_BaseBox.h"
#include "session/records/FeedRecords.h"
#include "widgets/EventTrigger.h"
#include "widgets/Grid.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

class N_ChatBox : public N_BaseBox {
public:
    engine::Ref<widgets::Label> nameLabel, msgLabel, identityLabel;
    template <class V> void Visit(V& v) {
        N_BaseBox::Visit(v);
        v("nameLabel", nameLabel); v("msgLabel", msgLabel); v("identityLabel", identityLabel);
    }
    void Deserialize(const engine::Fields& f) override;
    void Init(std::shared_ptr<BaseMsg> msg, std::function<void()> onRemove) override;
};

class N_SysBox : public N_BaseBox {
public:
    engine::Ref<widgets::Label> msgLabel;
    std::string id;  // the player a tap opens
    template <class V> void Visit(V& v) { N_BaseBox::Visit(v); v("msgLabel", msgLabel); }
    void Deserialize(const engine::Fields& f) override;
    void Init(std::shared_ptr<BaseMsg> msg, std::function<void()> onRemove) override;
    // A name in the line's colour, its own brackets kept as text.
    static std::string Name(const std::string& name, bool leadingBlank = false);
};

// One player row of the result card (children "Flag" and "Name" of the slot).
class BattleResSlot : public engine::Component {
public:
    engine::Ref<widgets::EventTrigger> trigger;
    engine::Ref<widgets::Sprite> flagIcon;
    engine::Ref<widgets::Label> nameLabel;
    template <class V> void Visit(V& v) { v("trigger", trigger); v("flagIcon", flagIcon); v("nameLabel", nameLabel); }
    void Deserialize(const engine::Fields& f) override;
};

class N_Battleresbox : public N_BaseBox {
public:
    engine::Ref<widgets::Label> resLabel;
    engine::Ref<widgets::Sprite> drakDrop, mvpSprite;
    engine::Ref<widgets::Grid> grid;
    std::vector<engine::Ref<BattleResSlot>> slots;  // the grid's slots in child order
    template <class V> void Visit(V& v) {
        N_BaseBox::Visit(v);
        v("resLabel", resLabel); v("drakDrop", drakDrop); v("mvpSprite", mvpSprite); v("grid", grid);
    }
    void Deserialize(const engine::Fields& f) override;
    void Init(std::shared_ptr<BaseMsg> msg, std::function<void()> onRemove) override;
    // MVPs first, then by score, highest first; whether the badge shows.
    static bool SortPlayers(std::vector<BattleResPlayer>& players);
    // The result word and the bottom colour of its gradient; an unknown
    // result leaves both as they are.
    static void ResultWord(widgets::Label* word, int result);
};

class N_ChallengeBox : public N_BaseBox {
public:
    engine::Ref<engine::Transform> teamEnemy, teamAlly, itemReady, itemBattle, itemResult;
    engine::Ref<widgets::EventTrigger> btnChallenge;
    template <class V> void Visit(V& v) {
        N_BaseBox::Visit(v);
        v("teamEnemy", teamEnemy); v("teamAlly", teamAlly); v("itemReady", itemReady); v("itemBattle", itemBattle);
        v("itemResult", itemResult); v("btnChallenge", btnChallenge);
    }
    void Deserialize(const engine::Fields& f) override;
    void Init(std::shared_ptr<BaseMsg> msg, std::function<void()> onRemove) override;
};

// An open join request, or a challenge ask from another legion, with accept
// and refuse for the members whose rank may answer it.
class N_AskBox : public N_BaseBox {
public:
    std::shared_ptr<AskLegionMsg> askMsg;
    bool hasAuthority = false;
    engine::Ref<widgets::Label> msgLabel, nameLabel;
    engine::Ref<widgets::EventTrigger> confirmTrigger, refuseTrigger;
    engine::Ref<widgets::Sprite> confirmBtn, refuseBtn;
    template <class V> void Visit(V& v) {
        N_BaseBox::Visit(v);
        v("msgLabel", msgLabel); v("nameLabel", nameLabel); v("confirmTrigger", confirmTrigger);
        v("refuseTrigger", refuseTrigger); v("confirmBtn", confirmBtn); v("refuseBtn", refuseBtn);
    }
    void Deserialize(const engine::Fields& f) override;
    void Init(std::shared_ptr<BaseMsg> msg, std::function<void()> onRemove) override;
    void N_FixedUpdate() override;
    void Answer(bool accept);

private:
    bool Authority() const;
    void SetButtons(bool live);
    bool sent_ = false;  // an answer is on its way: the buttons stay off
};

// An answered request, a challenge this legion sent or that was answered,
// and a player's rename: a line without buttons.
class N_AskConfirm : public N_BaseBox {
public:
    engine::Ref<widgets::Label> msgLabel, nameLabel;
    template <class V> void Visit(V& v) { N_BaseBox::Visit(v); v("msgLabel", msgLabel); v("nameLabel", nameLabel); }
    void Deserialize(const engine::Fields& f) override;
    void Init(std::shared_ptr<BaseMsg> msg, std::function<void()> onRemove) override;
};
