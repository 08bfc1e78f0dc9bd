/*
 * Keeps, per list entry, the newest update by time and hands it to whichever pooled card is
 * attached, once until the applied mark is cleared.
 */
#include "lobby/legion/older/msgbase.h"

void msgbase::SetBox(const std::shared_ptr<BaseMsg>& msg) {
    // Set before the null test, so a card given no message still counts as active and keeps its
    // old identity.
    isactive = true;
    if (!msg) return;
    type = static_cast<BaseMsgType>(msg->msgType);
    id = msg->id;
    idx = msg->idx;
    timestamp = msg->ts;
}

msgbaseop::msgbaseop(std::shared_ptr<BaseMsg> msg, engine::Vector3 pos, int h)
    : CommonNYScrollBase(std::move(msg), pos, h) {
    if (baseMsg) {
        type = static_cast<BaseMsgType>(baseMsg->msgType);
        id = baseMsg->id;
    }
}

void msgbaseop::Refresh() {
    if (msgbase* b = baseBox.get()) b->Refresh();
}

void msgbaseop::SetBoxActive(bool active) {
    if (msgbase* b = baseBox.get()) b->isactive = active;
}

void msgbaseop::UpdateMsg(std::shared_ptr<updateMsg> m) {
    // An equal time replaces too: with 50 held, 50 or 60 is taken and becomes due, while 40 is
    // dropped.
    if (m && (!uMsg || m->ts >= uMsg->ts)) {
        uMsg = std::move(m);
        uMsgupdated = false;
    }
    UpdateMsg();
}

void msgbaseop::UpdateMsg() {
    msgbase* b = baseBox.get();
    if (!b || !uMsg || uMsgupdated) return;
    uMsgupdated = true;
    b->UpdateBox(uMsg);
}

bool msgbaseop::UpdateMsgConfirm(std::shared_ptr<updateMsg> m) {
    if (!m) return false;
    if (uMsg && m->ts < uMsg->ts) return false;
    uMsg = std::move(m);
    return true;
}
