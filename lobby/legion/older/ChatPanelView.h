#pragma once
// The older legion chat list: one entry per feed record, cards only for the
// entries in view, taken from per-kind pools and given back as they scroll
// out. The entry keeps the newest update for its card (msgbaseop), so a card
// attached later still shows it.
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "lobby/legion/older/msgbase.h"
#include "session/records/FeedRecords.h"
#include "session/records/SubRecords.h"
#include "ui/NYScrollDragPanel.h"
#include "widgets/InputField.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

struct ClanInfo;

class ChatPanelView : public NYScrollDragPanel<std::shared_ptr<msgbaseop>, std::shared_ptr<BaseMsg>> {
public:
    using Entry = std::shared_ptr<msgbaseop>;
    using Msg = std::shared_ptr<BaseMsg>;

    // Card templates by content path, one per kind.
    std::string chatBoxFab, msgBoxFab, requestBoxFab, askBoxFab, askConfirmBoxFab, teamBattleBoxFab, battleresBoxFab;
    engine::Ref<engine::GameObject> mChatBoxFab, mMsgBoxFab, mRequestBoxFab, mAskBoxFab, mAskConfirmBoxFab,
        mTeamBattleBoxFab, mBattleResBoxFab;
    engine::Ref<engine::Transform> poolParent;
    std::vector<msgbasePool> pools;
    float leftOffset = -300, rightOffset = 300;
    bool isPressed = false;
    int requestRef = 0;  // 0 ready, 2 waiting for the next request
    int clanMemNum = 0;
    static inline std::string onlineMemNum = "0";

    engine::Ref<widgets::Sprite> clanIcon;
    engine::Ref<widgets::Label> clanName, clanScore, clanOnline;
    engine::Ref<widgets::InputField> chatBtn;
    engine::Ref<widgets::Sprite> requestBtn, requestIcon;
    engine::Ref<widgets::Label> requestHintLabel, requestTsLabel;
    engine::Ref<engine::GameObject> infoBtn, teamMatchBtn, loadingbar;
    engine::Ref<widgets::Label> teamBattleLabel, scrollDownHint;

    template <class V> void Visit(V& v) {
        v("chatBoxFab", chatBoxFab); v("msgBoxFab", msgBoxFab); v("requestBoxFab", requestBoxFab);
        v("askBoxFab", askBoxFab); v("askConfirmBoxFab", askConfirmBoxFab); v("teamBattleBoxFab", teamBattleBoxFab);
        v("battleresBoxFab", battleresBoxFab); v("leftOffset", leftOffset); v("rightOffset", rightOffset);
        v("clanIcon", clanIcon); v("clanName", clanName); v("clanScore", clanScore); v("clanOnline", clanOnline);
        v("chatBtn", chatBtn); v("requestBtn", requestBtn); v("requestIcon", requestIcon);
        v("requestHintLabel", requestHintLabel); v("requestTsLabel", requestTsLabel); v("infoBtn", infoBtn);
        v("teamMatchBtn", teamMatchBtn); v("loadingbar", loadingbar); v("teamBattleLabel", teamBattleLabel);
        v("scrollDownHint", scrollDownHint); v("clipPanel", clipPanel); v("offset", offset);
    }
    void Deserialize(const engine::Fields& f) override;
    // Binds the request button's press and release to its held face.
    void Start() override;

    // The kind of card a record gets.
    static msgBoxType GetBaseMsgType(const BaseMsg& m);

    void Add(const std::vector<Msg>& list) override;
    void Refresh(const std::vector<Msg>& list) override;
    // The same, emptying the given list as each record is handled.
    void Refresh(std::vector<Msg>& list);
    void Remove(int start, int count) override;
    void Clear() override;
    void Replace() override;
    Entry GenerateBox(const Msg& m) override;
    void SetIsBottom(bool v) override;

    void RefreshView();
    void ScrollDwon(bool forceDown);
    void TestScrollDown();
    void ScrollToIndex(int index);
    void UpdateRequestBox(int index, const DonateReceive& receive);
    void UpdateRequestBox(int index, const std::string& targetId, int count, int donate, int64_t ts);
    void UpdateTeamBattleBox(int index, const std::string& targetId, const kh_record::OrderedMap<std::string>& msgDic,
                             int64_t ts);
    std::string GetChatValue();
    void ResetChatValue();
    void ResetClan();
    void UpdateClan(const ClanInfo& c);
    void UpdateClanMsg() {}
    void SetOnlineMemNum(const std::string& num);
    void SetClanMemNum(int num);
    void AndroidRes(const std::string& text);
    void PressRequest() { isPressed = true; }
    void ReleaseRequest() { isPressed = false; }
    // The object that holds the entries' cards.
    engine::GameObject* ListObject() { return content(); }
    int ShownCards() const;

private:
    void MakePools();
    engine::GameObject* FabOf(msgBoxType kind) const;
    engine::GameObject* Filled(msgBoxType kind, const Msg& m);
    void UpdateBoxShow();
    void GenerateBase(msgbaseop& e);
    void GiveBack(msgbaseop& e);
    float BottomTarget() const;
    void TweenTo(float y);
    void UpdateOnline();
    bool poolsMade_ = false;
};
