// GameCore's result and profile operations: the work is BattleResultApply's.
#include "battle/sim/GameBattle.h"
#include "core/BattleResultApply.h"
#include "core/GameCore.h"
#include "lobby/service/Player.h"

// Hands action on by move, so a callback with captured state is not copied again.
void GameCore::ShowBattleResult(const std::shared_ptr<RefreshInfoRes>& result, engine::Transform* parent, bool showBg,
                                std::function<void()> action) {
    BattleResultApply::ShowBattleResult(result, parent, showBg, std::move(action));
}

void GameCore::RefreshBattleResultData(const RefreshInfoRes& result) {
    BattleResultApply::RefreshBattleResultData(result);
}

int GameCore::GetChestIndexByDiff(const ResultBonus* bonus) { return BattleResultApply::GetChestIndexByDiff(bonus); }

int GameCore::GetFinishQuestsByDiff(const std::vector<ResultQuest>& quests) {
    return BattleResultApply::GetFinishQuestsByDiff(quests);
}

float GameCore::GetCaptainCrewAddition(int level) const { return BattleResultApply::GetCaptainCrewAddition(level); }

float GameCore::GetCaptainShipAddition(int level) const { return BattleResultApply::GetCaptainShipAddition(level); }

// With pd null the call gets an empty tag instead of reading through the null pointer.
std::string GameCore::GetPlayerTag() const { return BattleResultApply::GetPlayerTag(pd ? pd->tag : std::string()); }

bool GameCore::IsSelfId(const std::string& id) const { return BattleResultApply::IsSelfId(id); }

// The cast yields null both when there is no battle and when the battle is of another type; then
// nothing is joined and showCurrentMsg is dropped without a call.
void GameCore::JoinBattleChatRoom(void* msgInput, std::function<void(uint32_t, const std::string&)> showCurrentMsg) {
    if (auto* b = dynamic_cast<GameBattle*>(battle.get())) b->JoinChatRoom(msgInput, std::move(showCurrentMsg));
}

// Callers must test the result: it is null when battle is empty or does not hold a GameBattle.
const std::vector<uint32_t>* GameCore::GetBattleLeavePlayerIds() const {
    auto* b = dynamic_cast<GameBattle*>(battle.get());
    return b ? b->GetLeavePlayerIds() : nullptr;
}
