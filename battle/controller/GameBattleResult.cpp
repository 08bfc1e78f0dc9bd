// The battle's result rows, the game-over stage, the reward pop-up and the score board.
#include <algorithm>

#include "battle/controller/GameBattle.h"
#include "battle/sim/PhysicsShipObj.h"
#include "core/GameCoreSeam.h"
#include "core/MapInfo.h"
#include "core/PrefabManager.h"
#include "core/ResourceLoader.h"
#include "widgets/Grid.h"
#include "widgets/Label.h"
#include "core/Outlog.h"
#include "session/Player.h"
#include "session/PlayerSession.h"

namespace {
// A missing profile reads as level 0, so such a player gets no game-over stage and is treated like
// a level 0 player in ShowOverResult.
int ProfileLevel() {
    auto pd = PlayerSession::Profile();
    return pd ? pd->level : 0;
}
}  // namespace

// The pointer leads into the message itself, so it lasts no longer than ps does. Null means no
// message or no score row for that id.
const all_msg::PB_WS_SC_PlayerScore* GameBattle::GetScoreById(const all_msg::PB_WS_SC_GameOver* ps, uint32_t id) {
    if (!ps) return nullptr;
    for (const auto& s : ps->player_scores())
        if (s.player_id() == id) return &s;
    return nullptr;
}

// Builds one row per ship in the world's order. A null ps is allowed and gives rows without scores
// or MVP, as the board shown during the battle needs; without a world the list is empty.
std::vector<ResultDataPtr> GameBattle::FillResultData(const all_msg::PB_WS_SC_GameOver* ps) const {
    std::vector<ResultDataPtr> rows;
    if (!remoteWorld) return rows;
    // An absent MVP field would read as its default value, so presence is tested first and -1 is
    // passed for "none".
    const int winner = ps && ps->has_winner_mvp() ? static_cast<int>(ps->winner_mvp()) : -1;
    const int loser = ps && ps->has_loser_mvp() ? static_cast<int>(ps->loser_mvp()) : -1;
    const std::string mapName = map ? map->name : std::string();
    auto own = remoteWorld->GetPlayerShip();
    for (const auto& o : remoteWorld->GetAllShips()) {
        auto ship = std::dynamic_pointer_cast<PhysicsShipObj>(o);
        if (!ship) continue;
        auto row = std::make_shared<ResultData>(ship, winner, loser, GetScoreById(ps, ship->GetId()), mode, mapName);
        row->isSelf = ship == own;
        rows.push_back(row);
    }
    return rows;
}

// Null is a normal answer: the rows exist only once SetOverData or ShowResult has filled them, and
// UpdateLikes drops a like whose rows are not found.
ResultDataPtr GameBattle::GetResultById(uint32_t id) const {
    for (const auto& r : BattleResData)
        if (r && r->GetOriginalId() == id) return r;
    return nullptr;
}

// While the battle runs, the board's rows are rebuilt from the world at each opening. Once
// overData is in, the stored rows stay, because a rebuild would lose the likes UpdateLikes has put
// on them.
void GameBattle::ShowResult(const all_msg::PB_WS_SC_GameOver* ps, bool isShow, bool isFadeIn) {
    if (!isShow && !overData) BattleResData = FillResultData(ps);
    if (BattleResData.size() != 10)
        Outlog::Error("[GameBattle](ShowResult) -> Error ResultCount : " + std::to_string(BattleResData.size()));
    std::vector<ResultDataPtr> mine, theirs;
    for (const auto& r : BattleResData) (r->team == selfTeamId ? mine : theirs).push_back(r);
    const auto [a, b] = Scores(ps);
    // Ten world frames make one second, rounded down: frame 1234 shows as 123.
    const int seconds = remoteWorld ? remoteWorld->GetFrame() / 10 : 0;
    if (batUI) batUI->ShowResult(mine, theirs, a, b, isShow, &res, isFadeIn, seconds);
}

// Shows the winning side's ships before the result board. Below level 3 the stage is skipped and
// the board comes at once.
void GameBattle::StartGameOverStage(const MsgPtr<all_msg::PB_WS_SC_GameOver>& ps) {
    Outlog::Info("============ plevel ======= " + std::to_string(ProfileLevel()));
    if (ProfileLevel() < 3) {
        ShowOverResult();
        return;
    }
    const auto [a, b] = Scores(ps.get());
    // A draw goes to the own side: 3 to 3 gives selfTeamId, 2 to 3 the other team.
    const all_msg::TEAM_TYPE winners =
        a >= b ? selfTeamId : (selfTeamId == all_msg::TEAM_1 ? all_msg::TEAM_2 : all_msg::TEAM_1);
    std::vector<ResultDataPtr> rows;
    // Fresh rows, so the sorting below leaves BattleResData alone.
    for (const auto& r : FillResultData(ps.get()))
        if (r->team == winners) rows.push_back(r);
    int mvpShip = -1;
    std::string mvpName, mvpLegion;
    for (const auto& r : rows)
        if (r->isMvp) {
            mvpShip = r->shipId;
            mvpName = r->name;
            mvpLegion = r->legion;
        }
    // The MVP stands first whatever the score, then higher MVP scores; equal rows keep the world's
    // order.
    std::stable_sort(rows.begin(), rows.end(), [](const ResultDataPtr& x, const ResultDataPtr& y) {
        if (x->isMvp != y->isMvp) return x->isMvp;
        return x->GetMvpScore() > y->GetMvpScore();
    });
    std::vector<ViewShipPtr> views;
    if (viWorld) {
        for (const auto& v : viWorld->GetAllShips()) {
            v->SetShipUI(false);
            v->SetActive(false, nullptr, remoteWorld ? remoteWorld->GetFrame() : 0);
        }
        // The views follow the sorted rows, and a ship without a view is left out.
        for (const auto& r : rows)
            if (auto v = viWorld->GetShipById(static_cast<int>(r->GetId()))) views.push_back(v);
    }
    // The pooled shells and effects leave the picture with the ships.
    if (auto* pool = PrefabManager::instance) pool->gameObject().SetActive(false);
    if (batUI) {
        // The stage calls back later, when this battle may be gone; the expired token then keeps
        // the callback off this.
        auto weak = Life();
        batUI->StartGameOverStage(views, mvpShip, mvpName, mvpLegion, [this, weak] {
            if (!weak.expired()) ShowOverResult();
        });
    } else {
        ShowOverResult();
    }
    if (camFllow) camFllow->ActiveCamera(false);
}

// Takes one of three ways once the game-over message is in: a lobby reply is shown first and the
// board follows from BattleResultCallback, a custom room's reply is applied and the board opens at
// once, and without a usable reply the board opens and may ask the lobby later.
void GameBattle::ShowOverResult() {
    if (!overData) return;
    UpdateBatUI();
    if (ProfileLevel() == 0) ScoreTotalPop::notShowScoreTotal = true;
    const auto& reply = res.res;
    if (reply && !reply->empty && reply->success) {
        if (!reply->isCustom) {
            auto weak = Life();
            BattleResultApply::ShowBattleResult(reply, HudParent(), false, [this, weak] {
                if (!weak.expired()) BattleResultCallback();
            });
        } else {
            // A custom room's reply carries the fleet only.
            BattleResultApply::UpdateRoomBattleData(*reply);
            ShowResult(overData.get(), true, true);
        }
        return;
    }
    // Without a lobby there is no result to ask for again when the board closes.
    if (lobbyResult) ScoreTotalPop::notGetBattleResult = true;
    ShowResult(overData.get(), true, true);
}

// The reply is stored whatever it holds, for ShowOverResult to judge. It is applied here only if
// the board already went up without one.
void GameBattle::ProceBattleResult(const std::shared_ptr<RefreshInfoRes>& ress) {
    res.res = ress;
    // A slow reply's re-send answered after the board went up: the lobby has handed this result
    // out, so the board's OK takes it rather than asking again for one that is no longer there.
    if (!ScoreTotalPop::notGetBattleResult || !ress || ress->empty || !ress->success) return;
    // Cleared before applying, so a further reply is stored but not applied twice.
    ScoreTotalPop::notGetBattleResult = false;
    if (ress->isCustom) BattleResultApply::UpdateRoomBattleData(*ress);
    else BattleResultApply::RefreshBattleResultData(*ress);
}

engine::Transform* GameBattle::HudParent() const {
    auto* hud = batUI.get();
    return hud ? hud->transform().parent() : nullptr;
}

void GameBattle::BattleResultCallback() { ShowResult(overData.get(), true, true); }

// Orders by score, then more kills, then fewer deaths: 500 points with 3 kills and 1 death go
// ahead of 500 with 3 and 2. Rows must not be null.
void GameBattle::SortResultData(std::vector<ResultDataPtr>& rows) {
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = i; j < rows.size(); ++j) {
            const auto& a = rows[j];
            const auto& b = rows[i];
            const bool better = a->score > b->score || (a->score == b->score && a->killNum > b->killNum) ||
                                (a->score == b->score && a->killNum == b->killNum && a->deadNum < b->deadNum);
            if (better) std::swap(rows[i], rows[j]);
        }
    // Ranks follow position from 1, so rows equal in all three values still get different ranks.
    for (size_t i = 0; i < rows.size(); ++i) rows[i]->rank = static_cast<int>(i) + 1;
}

// Puts the debug kill log on screen in place of the result, under the battle UI's root or, without
// one, under the HUD.
void GameBattle::ShowErrBorder() {
    if (batUI) batUI->DisResulte();
    engine::GameObject* root = BatUISource::root.get();
    if (!root && batUI) root = &batUI->gameObject();
    if (!root) return;
    engine::GameObject* border = nullptr;
    if (auto* pool = PrefabManager::instance) border = pool->Create(ERR_BORDER, &root->transform());
    // The loader is the fallback when there is no pool or the pool gives nothing.
    if (!border) border = ResourceLoader::CreateAndInitObject(std::string(ResourceLoader::UI_PATH) + ERR_BORDER, &root->transform());
    if (!border) return;
    border->name = ERR_BORDER;
    engine::Transform* grid = border->transform().Find("scroll/grid");
    if (!grid) return;
    // One line of the kill log a row, as it was written: the lines are never markup.
    for (const auto& line : debugKillLog) {
        auto* row = engine::GameObject::Create("killTip");
        row->transform().SetParent(grid, false);
        auto* labelGo = engine::GameObject::Create("Label");
        labelGo->transform().SetParent(&row->transform(), false);
        auto* label = labelGo->AddComponent<widgets::Label>();
        label->width = 820;
        label->height = 30;
        label->fontSize = 22;
        label->depth = 81;
        label->pivot = widgets::Pivot::Left;
        label->SetTextRaw(line);
    }
    // The rows were all added at the same place, so the grid spreads them once the last one is in.
    if (auto* g = grid->gameObject().GetComponent<widgets::Grid>()) g->Reposition();
}
