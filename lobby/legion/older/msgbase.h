#pragma once
// The older legion list's card base, its list entry and its card pool. An
// entry outlives the card shown for it: cards are pooled and re-attached as
// the list scrolls, so the entry keeps the newest update and whether the
// attached card has it yet.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "session/records/FeedRecords.h"
#include "session/records/SubRecords.h"
#include "ui/ButtonInterface.h"
#include "ui/NYScrollDragPanel.h"
#include "widgets/Sprite.h"

enum class msgBoxType { none = 0, chat = 1, sys = 2, request = 3, ask = 4, askconfirm = 5, teambattle = 6, battleres = 7 };

class msgbaseop;

// A part request's new state for its older card: parts still missing, the
// player's own donated count (-1: unchanged) and the time of the state.
struct RequestUpdateMsg : updateMsg {
    int count = 0;
    int donate = -1;
    RequestUpdateMsg() = default;
    RequestUpdateMsg(int c, int d, int64_t time) : count(c), donate(d) { ts = time; }
};

class msgbaseop;

class msgbase : public ButtonInterface {
public:
    engine::Ref<widgets::Sprite> box;
    BaseMsgType type = BaseMsgType::Chat;
    std::string id;
    int idx = 0;
    int64_t timestamp = 0;
    bool isactive = false;
    msgbaseop* originParent = nullptr;  // the entry holding the card; the list clears it when it takes the card
    // Filled only to be measured (the list's master copies): nothing is asked of the lobby.
    bool measureOnly = false;

    virtual void Refresh() {}
    virtual void SetBox(const std::shared_ptr<BaseMsg>& msg);
    virtual void UpdateBox(const std::shared_ptr<updateMsg>& m) { (void)m; }
    void SetParent(msgbaseop* parent) { originParent = parent; }
};

struct msgbasePool {
    msgBoxType type = msgBoxType::none;
    engine::Ref<engine::GameObject> go;
    msgbasePool(msgBoxType t, engine::GameObject* g) : type(t), go(g) {}
};

class msgbaseop : public CommonNYScrollBase<msgbase, std::shared_ptr<BaseMsg>> {
public:
    BaseMsgType type = BaseMsgType::Chat;
    std::string id;
    std::shared_ptr<updateMsg> uMsg;
    bool uMsgupdated = false;
    msgBoxType boxKind = msgBoxType::none;  // the pool the attached card came from

    msgbaseop(std::shared_ptr<BaseMsg> msg, engine::Vector3 pos, int h);

    void Refresh() override;
    void SetBoxActive(bool active);
    // Holds m unless the held update is newer, then applies the held one.
    void UpdateMsg(std::shared_ptr<updateMsg> m);
    void UpdateMsg();
    // Whether the card may apply m: false when the held update is newer;
    // otherwise m is held, its applied mark left as it is.
    bool UpdateMsgConfirm(std::shared_ptr<updateMsg> m);
    void forceUpdateMsg(std::shared_ptr<updateMsg> m) { uMsg = std::move(m); }
    void ResetMsgUpdate() { uMsgupdated = false; }
};
