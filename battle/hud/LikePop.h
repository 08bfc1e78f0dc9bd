#pragma once
// A like button on one line of a battle result: on another player's line the
// button (then, once liked, whether the like is mutual); on the own line how
// many likes the own player got. The line follows its record each fixed step.
#include <vector>

#include "battle/hud/ResultData.h"
#include "engine/Object.h"
#include "ui/ButtonInterface.h"
#include "widgets/All.h"

class LikePop : public ButtonInterface {
public:
    engine::Ref<engine::GameObject> likeBtn;
    engine::Ref<engine::GameObject> eachBtn;
    engine::Ref<engine::GameObject> likeNum;
    engine::Ref<widgets::Label> num;
    ResultDataPtr rdb;
    std::vector<ResultDataPtr> allRdb;
    // The own in-battle id; -1 while no record of the list is the own one.
    int playerId = -1;
    // Likes this line sent (a press sends one each time).
    int likesSent = 0;

    void Init(const ResultDataPtr& rd, const std::vector<ResultDataPtr>& allRd);
    void UpdateByLike();
    void procTouchDown(engine::GameObject* button) override;
    void FixedUpdate() override { UpdateByLike(); }
    void Deserialize(const engine::Fields& f) override;
};
