/*
 * Draws the line from its record alone: Init finds the own id and draws once, then the fixed step
 * repeats UpdateByLike. A press sends the like but leaves the line as it is, so the button goes
 * away once the record itself holds the like.
 */
#include "battle/hud/LikePop.h"

#include "battle/hud/HudCommon.h"
#include "battle/protocol/BatNet.h"
#include "core/Outlog.h"
#include "engine/Registry.h"
#include "engine/Transform.h"

void LikePop::Init(const ResultDataPtr& rd, const std::vector<ResultDataPtr>& allRd) {
    rdb = rd;
    allRdb = allRd;
    playerId = -1;
    // Null records are skipped. Without an own record the id stays -1, which procTouchDown
    // refuses.
    for (const auto& r : allRdb)
        if (r && r->isSelf) playerId = r->GetId();
    num = hud::ChildComp<widgets::Label>(likeNum.get(), "Label");
    UpdateByLike();
}

void LikePop::UpdateByLike() {
    if (!rdb) return;
    if (!rdb->isSelf) {
        if (rdb->HasByLike(playerId)) {
            hud::Show(likeBtn.get(), false);
            if (rdb->HasToLike(playerId)) hud::Show(eachBtn.get(), true);
        } else {
            hud::Show(likeBtn.get(), true);
        }
        return;
    }
    // On the own line a count of zero leaves likeNum as it was, neither shown nor hidden.
    if (rdb->GetLikeNum() > 0) {
        hud::Show(likeNum.get(), true);
        if (auto* l = num.get()) l->SetTextRaw(std::to_string(rdb->GetLikeNum()));
    }
}

void LikePop::procTouchDown(engine::GameObject* button) {
    if (!button || button->name != "LikeBtn" || !rdb) return;
    // Without an own record there is nobody to like in the name of.
    if (playerId < 0) {
        Outlog::Warn("like refused: no own record in the battle's list");
        return;
    }
    BatNet::Instance().LikePlayer(static_cast<uint32_t>(playerId), rdb->GetOriginalId());
    ++likesSent;
    Outlog::Debug("like to " + rdb->name);
}

void LikePop::Deserialize(const engine::Fields& f) {
    f.GetRef("likeBtn", likeBtn);
    f.GetRef("eachBtn", eachBtn);
    f.GetRef("likeNum", likeNum);
}
