// GameCore's result and profile operations: the result work is BattleResultApply's.
#include <cctype>

#include "battle/controller/GameBattle.h"
#include "core/KeelhornFileMgr.h"
#include "core/Outlog.h"
#include "game/GameCore.h"
#include "core/ShipOutside.h"
#include "session/BattleResultApply.h"
#include "session/Player.h"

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

// Without a profile an empty tag is passed on, so this can be called before login.
std::string GameCore::GetPlayerTag() const { return BattleResultApply::GetPlayerTag(pd ? pd->tag : std::string()); }

bool GameCore::IsSelfId(const std::string& id) const { return BattleResultApply::IsSelfId(id); }

void GameCore::JoinBattleChatRoom(widgets::InputField* msgInput, std::function<void(uint32_t, const std::string&)> showCurrentMsg) {
    // The cast gives null both without a battle and for a controller that is not a GameBattle;
    // either way the call does nothing.
    if (auto* b = dynamic_cast<GameBattle*>(battle.get())) b->JoinChatRoom(msgInput, std::move(showCurrentMsg));
}

const std::vector<uint32_t>* GameCore::GetBattleLeavePlayerIds() const {
    auto* b = dynamic_cast<GameBattle*>(battle.get());
    return b ? b->GetLeavePlayerIds() : nullptr;
}

// ---------------------------------------------------------------- ship queries

namespace {

const Ship* DockShip(const Player* pd, int shipIndex) { return pd ? pd->dock.ShipAt(shipIndex) : nullptr; }

// Turns an index into a table entry, or null when it is out of range. The pointer leads into
// shipsBase itself, so use it at once and do not keep it across a reload of the table.
const ShipBase* BaseOf(int shipIndex) {
    if (shipIndex < 0 || static_cast<size_t>(shipIndex) >= ShipOutsideDB::shipOutside.shipsBase.size()) return nullptr;
    return &ShipOutsideDB::shipOutside.shipsBase[static_cast<size_t>(shipIndex)];
}

}  // namespace

std::string GameCore::ShipPropImg(int shipIndex, int partIndex) const {
    const ShipBase* base = BaseOf(shipIndex);
    if (!base) return {};
    std::string name = base->name;
    // The cast to unsigned char is required: toupper is undefined for negative values, which a
    // plain char may hold. A ship named "Abc" with part 2 gives "ship_ABC_2".
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "ship_" + name + "_" + std::to_string(partIndex);
}

int GameCore::ShipQuality(int shipIndex) const {
    const ShipBase* base = BaseOf(shipIndex);
    return base ? base->quality : 0;
}

int GameCore::ShipLv(int shipIndex) const {
    const Ship* ship = DockShip(pd.get(), shipIndex);
    return ship ? ship->level : 0;
}

// The id is used as an index into shipsBase. The category found there is a second index and gets
// its own range check, so a bad table entry gives null.
const ShipCategory* GameCore::GetSHipCatgory(int shipId) const {
    const ShipBase* base = BaseOf(shipId);
    if (!base || base->category < 0 || static_cast<size_t>(base->category) >= ShipOutsideDB::shipOutside.shipsCategory.size())
        return nullptr;
    return &ShipOutsideDB::shipOutside.shipsCategory[static_cast<size_t>(base->category)];
}

// Builds the part's count in colour tags, followed by the count the next upgrade step asks for.
// With 12 parts, quality 2, level 3 and upgrade[2][3].count at 20, the text is
// "[00FFFFFF]12[-]/20".
std::string GameCore::DonateShipPropInfoNew(int shipIndex, int partIndex) const {
    const Ship* ship = DockShip(pd.get(), shipIndex);
    if (!ship || partIndex < 0 || static_cast<size_t>(partIndex) >= ship->modules.size()) return {};
    std::string text = "[00FFFFFF]" + std::to_string(ship->modules[static_cast<size_t>(partIndex)]) + "[-]";
    // The active list may be shorter than modules; a part beyond its end counts as not active.
    const bool isActive = static_cast<size_t>(partIndex) < ship->active.size() && ship->active[static_cast<size_t>(partIndex)];
    int level = ShipLv(shipIndex);
    int quality = ShipQuality(shipIndex);
    // An active part shows its count alone, and so does a ship whose quality has no row in the
    // upgrade table.
    if (isActive || level < 0 || quality < 0 || static_cast<size_t>(quality) >= ShipOutsideDB::shipOutside.upgrade.size())
        return text;
    const auto& steps = ShipOutsideDB::shipOutside.upgrade[static_cast<size_t>(quality)];
    // A level past the last step has no further requirement to show.
    if (static_cast<size_t>(level) >= steps.size()) return text;
    return text + "/" + std::to_string(steps[static_cast<size_t>(level)].count);
}

int GameCore::GetCurrentShipId() const { return pd ? pd->dock.current : 0; }

void GameCore::ChangeControl(int mode) {
    // Only mode 1 steers: mode 0 wants a heading no control gives, so it is never stored.
    if (mode != 1) {
        Outlog::Warn("control mode " + std::to_string(mode) + " refused; the battle steers in mode 1");
        return;
    }
    KeelhornFileMgr::Instance().SaveControlMode(std::to_string(mode));
}
