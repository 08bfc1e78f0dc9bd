/*
 * Builds the score board for a finished battle, a running one or a replay from two lists of player
 * results, and slants a column of its rows. The entry calls sort the lists and store the outcome,
 * then a fade-in method resets shared state, makes the rows, wires the page button and starts a
 * refresh coroutine. The panel records and dictionaries filled while rows are made feed sorting,
 * chat bubbles and that coroutine, so the reset comes before the rows and the coroutine after
 * them. The over flag handed down through these calls separates a final board from a live one.
 */
#include "battle/hud/ScoreTotalPop.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "battle/hud/HudCommon.h"
#include "battle/protocol/BatNet.h"
#include "core/GameCoreSeam.h"
#include "core/ResourceLoader.h"
#include "core/ShipDB.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "session/BattleResultApply.h"
#include "session/OutsiderIO.h"
#include "session/LobbyMarks.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "platform/AnalyticsReport.h"
#include "platform/VoiceChatSystem.h"
#include "ui/Btn.h"
#include "ui/LocalizedLabel.h"
#include "ui/NSpringTween.h"
#include "ui/TipTools.h"
#include "ui/UIServices.h"

namespace {

// Passes null on when root or the path is missing, so lookups can be chained, as in At(At(row,
// "SpriteScoreBg"), "TableScore"), with no test between the steps.
engine::GameObject* At(engine::GameObject* root, const char* path) {
    if (!root) return nullptr;
    auto* t = root->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}
// Null can mean a missing object or an object without the component. Code below that writes to the
// component's fields directly tests for it first.
template <class C>
C* CompAt(engine::GameObject* root, const char* path) {
    auto* g = At(root, path);
    return g ? g->GetComponent<C>() : nullptr;
}
void Text(engine::GameObject* root, const char* path, const std::string& text) {
    hud::SetText(CompAt<widgets::Label>(root, path), text);
}
void Key(engine::GameObject* root, const char* path, const std::string& key) {
    hud::SetKey(CompAt<widgets::Label>(root, path), key);
}
void Sprite(engine::GameObject* root, const char* path, const std::string& name) {
    hud::SetSprite(CompAt<widgets::Sprite>(root, path), name);
}
// Rounds to one decimal place, so 12.34 becomes 12.3. For percentages the caller multiplies by 100
// and adds the sign itself.
std::string F1(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
    return buf;
}
// -1 stands for no own record. The like handler refuses to send on a negative id, so a list
// without an isSelf entry sends no likes.
int OwnId(const ResultDataPtr& self) { return self ? self->GetId() : -1; }

}  // namespace

// --- pure rules ----------------------------------------------------------------------

std::string ScoreTotalPop::GetSpecialTimeFormat(int time) {
    // Zero and negative times give an empty text. Minutes are not split into hours: 65 seconds
    // gives 01:05 and 3725 seconds gives 62:05.
    if (time <= 0) return "";
    const int m = time / 60, s = time % 60;
    auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    return two(m) + ":" + two(s);
}

// Folds just the ASCII letters, so "ann" comes before "Bob" although its first byte is larger.
// When one name begins with the other, the shorter goes first. Names equal but for case fall back
// to bytes, which puts "Bob" before "bob". Identical names give false both ways, as a sort
// comparator must.
bool ScoreTotalPop::NameBefore(const std::string& a, const std::string& b) {
    // The same order on every device: letters without regard to case, then the bytes.
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Through unsigned char, bytes above 127, as in UTF-8 names, rank after ASCII whether or
        // not plain char is signed on the platform.
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

// Sorts both lists in place: higher MVP score first, then the MVP among equal scores, then
// NameBefore. Rows are later made in list order and a final board's grid keeps that order, so this
// decides the final ranking.
void ScoreTotalPop::SetResultOrderByScore(std::vector<ResultDataPtr>& self, std::vector<ResultDataPtr>& enemy) {
    auto before = [](const ResultDataPtr& x, const ResultDataPtr& y) {
        if (x->GetMvpScore() != y->GetMvpScore()) return x->GetMvpScore() > y->GetMvpScore();
        if (x->isMvp != y->isMvp) return x->isMvp;
        return NameBefore(x->name, y->name);
    };
    for (auto* list : {&self, &enemy}) {
        // Nulls go before the sort because the comparator dereferences both of its arguments.
        list->erase(std::remove(list->begin(), list->end(), nullptr), list->end());
        std::stable_sort(list->begin(), list->end(), before);
    }
}

// A missing profile reads as arena 0 and so counts as being in the guide. Arena 1 counts while
// arenaUp is positive; from arena 2 on the answer is false. Chat, likes, voice marks and the page
// button depend on it, and so does the choice of analytics events.
bool ScoreTotalPop::CheckIsInGuide() {
    auto pd = PlayerSession::Profile();
    const int arena = pd ? pd->arena : 0;
    return arena <= 0 || (arena == 1 && ArenaPop::arenaUp > 0);
}

// --- final board ---------------------------------------------------------------------

void ScoreTotalPop::Show(std::vector<ResultDataPtr> self, std::vector<ResultDataPtr> enemy, int s_score, int e_score,
                         const BattleResulteRes*, int time) {
    // A one-shot request to skip the board: the flag is cleared, the board is scaled to nothing
    // and the flow moves on at once, leaving the result state below untouched. If
    // notGetBattleResult is set as well, it is cleared too and the flow restarts instead of going
    // on to ToOutSider.
    if (notShowScoreTotal) {
        notShowScoreTotal = false;
        transform().SetLocalScale({0, 0, 0});
        if (!notGetBattleResult) {
            FlowSeam::ToOutSider();
        } else {
            notGetBattleResult = false;
            FlowSeam::ReStart();
        }
        return;
    }
    shownOwnScore = s_score;
    shownEnemyScore = e_score;
    // Reports for the first own entry and stops there. Nulls are tested because the lists are not
    // cleaned until the sort further down.
    for (const auto& r : self)
        if (r && r->isSelf) {
            TotalTrellumData(s_score > e_score, r->isMvp, r->GetKillNum(), r->GetDeadNum());
            break;
        }
    // Entry 0 is the own side and entry 1 the enemy; a draw leaves both false. AddMvpLogo reads
    // this while FadeIn makes the rows, so it has to be set before that call.
    result = std::array<bool, 2>{s_score > e_score, s_score < e_score};
    SetResultOrderByScore(self, enemy);
    const std::string desc = s_score > e_score ? "VICTORY" : s_score < e_score ? "DEFEAT" : "DRAW";
    std::string mapName;
    // The sort has dropped the nulls by now, so the front entry of a list that is not empty is a
    // real record.
    if (!self.empty() && self.front()) mapName = self.front()->GetMapName();
    InitTopResultByOver(s_score > e_score, desc, mapName, time);
    InitBtnCloseByOver();
    // The lists are moved away here, so nothing after this call may read self or enemy.
    FadeIn(&gameObject(), std::move(self), std::move(enemy), true);
    if (HudSeam::scoreBoardShown) HudSeam::scoreBoardShown(this);
}

// Counts go out as repeated events: three kills and one death send SHIP_SINK_WON three times and
// SHIP_SINK_LOST once. A zero count sends none.
void ScoreTotalPop::TotalTrellumData(bool isWin, bool isMvp, int killNum, int deadNum) {
    if (!CheckIsInGuide()) {
        TrellumSDK::TrackEvent("PVP_BATTLE");
        TrellumSDK::TrackEvent(isWin ? "PVP_WON" : "PVP_LOST");
        if (isMvp) TrellumSDK::TrackEvent("BATTLE_MVP");
        for (int i = 0; i < killNum; ++i) TrellumSDK::TrackEvent("SHIP_SINK_WON");
        for (int i = 0; i < deadNum; ++i) TrellumSDK::TrackEvent("SHIP_SINK_LOST");
        return;
    }
    auto pd = PlayerSession::Profile();
    // Reached in the guide alone. Arena 0 or a missing profile sends nothing, and no battle events
    // go with the tutorial one.
    if (pd && pd->arena == 1 && ArenaPop::arenaUp > 0) TrellumSDK::TrackEvent("TUTORIAL_COMPLETETE");
}

// isWin is false for a draw too, so a draw takes the defeat pictures and the white label colour
// while resultDesc still says DRAW.
void ScoreTotalPop::InitTopResultByOver(bool isWin, const std::string& resultDesc, const std::string& mapName, int time) {
    if (auto* l = labelResult.get()) {
        hud::SetKey(l, resultDesc);
        l->color = isWin ? hud::Rgb(255, 235, 4) : engine::Color{1, 1, 1, 1};
    }
    for (const char* side : {"SpriteRL", "SpriteRR"}) Sprite(tableResult.get(), side, isWin ? VICTORY_PIC : DEFEAT_PIC);
    hud::SetText(labelMap.get(), mapName);
    hud::SetText(labelTime.get(), GetSpecialTimeFormat(time));
    const std::time_t now = std::time(nullptr);
    // Starts zeroed, so a null from localtime leaves an empty text for the date label instead of
    // stray bytes.
    char buf[32] = {};
    if (std::tm* t = std::localtime(&now)) std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", t);
    hud::SetText(labelDate.get(), buf);
}

void ScoreTotalPop::InitBtnCloseByOver() {
    auto* b = btnClose.get();
    if (!b) return;
    Key(&b->gameObject(), "LabelName", "OK");
    // The handler keeps a Ref and looks the board up on each click instead of capturing this,
    // since the button's callback may be called when the board is gone.
    engine::Ref<ScoreTotalPop> self(this);
    BtnBindChangeEvent(b, [self] {
        if (auto* s = self.get()) s->OnClose();
    }, "ClickBtn", false, "");
}

void ScoreTotalPop::OnClose() {
    if (XUIManage* m = XUIManage::m_Instance()) m->RemoveAll();
    // The flag is set together with the leave call, so closing again does not leave the channel a
    // second time.
    if (!VoiceChatSystem::isSelfAlone) {
        VoiceChatSystem::isSelfAlone = true;
        VoiceChatSystem::LeaveChannel();
    }
    // The battle result is still outstanding, so it is requested before moving on. The loading
    // mask goes up before the request and both callbacks take it down. A good reply is applied
    // before ToOutSider, so the flow continues with the refreshed data; an empty or unsuccessful
    // one restarts.
    if (notGetBattleResult) {
        notGetBattleResult = false;
        TipTools::ShowMaskLoading();
        auto pd = PlayerSession::Profile();
        // Neither callback captures the board, because it is destroyed right after this call and
        // the reply can come later. Keep it that way when adding work to them.
        OutsiderIO::GetBattleResultMsg(
            [](std::shared_ptr<RefreshInfoRes> r) {
                TipTools::CloseMaskLoading();
                if (r && !r->empty && r->success) {
                    BattleResultApply::RefreshBattleResultData(*r);
                    FlowSeam::ToOutSider();
                } else {
                    FlowSeam::ReStart();
                }
            },
            pd ? pd->id : std::string(), true,
            // Ended without a usable reply (closed, unreadable): the mask goes and the
            // client starts again, as after a refused one; a failed request's own
            // restart dialog is already up.
            [](const LobbyEnd& end) {
                TipTools::CloseMaskLoading();
                if (end.kind != LobbyEnd::Kind::Failed && end.kind != LobbyEnd::Kind::GaveUp) FlowSeam::ReStart();
            });
        engine::Destroy(&gameObject());
        return;
    }
    FlowSeam::ToOutSider();
    engine::Destroy(&gameObject());
}

// --- filling ---------------------------------------------------------------------------

void ScoreTotalPop::InitData(const std::vector<ResultDataPtr>& self) {
    // These three members describe one filling of the board, and are reset so that a refill cannot
    // find rows or players from the last one. selfData stays null when no entry is marked isSelf,
    // and the ally checks on chat and voice then fail.
    selfData = nullptr;
    for (const auto& r : self)
        if (r && r->isSelf) selfData = r;
    itemResultDic.clear();
    playerDataDic.clear();
}

// Both MVP logos start hidden, and AddMvpLogo shows one again while rows are filled, so this has
// to run before the rows are made. On a final board the top labels are left alone, because their
// texts were written before the fade-in.
void ScoreTotalPop::HideUIByNotOver(bool over) {
    if (!over) {
        for (auto* l : {labelResult.get(), labelMap.get(), labelTime.get(), labelDate.get()}) hud::SetText(l, "");
        hud::Show(tableResult.get(), false);
    }
    hud::Show(spriteMV.get(), false);
    hud::Show(spriteMD.get(), false);
    hud::Show(btnClose, over);
    hud::Show(continueLabel.get(), over);
    if (over) if (XUIManage* m = XUIManage::m_Instance()) m->RemoveAll();
}

// Chat needs a final board outside the guide. Otherwise the chat box and the VoiceChat object
// beside it are both hidden and no room is joined.
void ScoreTotalPop::InitItemChat(bool over) {
    auto* chat = itemChat.get();
    const bool guide = CheckIsInGuide();
    engine::GameObject* voice = nullptr;
    if (chat && chat->parentObject()) voice = hud::DirectChild(chat->parentObject(), "VoiceChat");
    hud::Show(voice, over && !guide);
    if (!over || guide) {
        hud::Show(chat, false);
        return;
    }
    // Emptied before InitItem registers the new rows' bubbles; run after it, this would throw them
    // away.
    itemChatDic.clear();
    hud::Show(chat, true);
    auto* input = CompAt<widgets::InputField>(chat, "BtnChat");
    engine::Ref<ScoreTotalPop> self(this);
    HudSeam::JoinBattleChatRoom(input, [self](uint32_t id, const std::string& msg) {
        if (auto* s = self.get()) s->ShowCurrentMsg(id, msg);
    });
}

// Drops a message that is empty, whose sender has no bubble or result record, or that comes from
// someone who is not an ally. Without an own record there is no team to compare with, so nothing
// is shown.
void ScoreTotalPop::ShowCurrentMsg(uint32_t id, const std::string& msg) {
    auto it = itemChatDic.find(id);
    if (it == itemChatDic.end() || !it->second || msg.empty()) return;
    auto pit = playerDataDic.find(static_cast<int>(id));
    if (pit == playerDataDic.end() || !selfData || !pit->second->CheckIsAlly(selfData->team)) return;
    engine::GameObject* bubble = it->second.get();
    // A teammate's line shows as written, never as markup (as on the HUD's feed).
    Text(bubble, "LabelMsg", hud::EscapeMarkup(msg));
    // InitItem leaves the bubble active at zero scale, so restoring the scale is what makes it
    // visible.
    bubble->transform().SetLocalScale({1, 1, 1});
    NSpringScale::Begin(bubble, 0.3f, {0, 0, 0}, 3.0f, TweenType::Linear);
}

// The order matters: PrepareFill clears the lookups, InitItemChat empties the bubble map, the two
// InitItem calls fill them again, InitBtnSwitch writes the data page into the finished rows, and
// the refresh starts last because it works on a copy of the row list.
void ScoreTotalPop::FadeIn(engine::GameObject* bins, std::vector<ResultDataPtr> self, std::vector<ResultDataPtr> enemy,
                           bool over) {
    PrepareFill(bins, self, over);
    InitItemChat(over);
    InitItem(itemSelf.get(), self, SELF_INDEX, ALLY_BG_PIC, over);
    InitItem(itemEnemy.get(), enemy, ENEMY_INDEX, ENEMY_BG_PIC, over);
    InitBtnSwitch(self, enemy, over);
    StartRefresh(RefreshUIByRealTimeData(over));
}

void ScoreTotalPop::PrepareFill(engine::GameObject* bins, const std::vector<ResultDataPtr>& self, bool over) {
    isOver = over;
    InitData(self);
    if (auto* b = btn.get()) b->SetBin(bins);
    HideUIByNotOver(over);
}

// Stops the previous loop first, so a refilled board is not refreshed by two coroutines, the older
// one still holding the old rows.
void ScoreTotalPop::StartRefresh(engine::Routine routine) {
    StopCoroutine(refresh_);
    refresh_ = StartCoroutine(std::move(routine));
}

void ScoreTotalPop::FadeOut() { engine::Destroy(&gameObject()); }

// An active close button marks a final board, which the back key does not close; the player leaves
// by the button. On a live board the key is passed to onLiveDismiss if that is set.
void ScoreTotalPop::BackClick() {
    if (auto* x = GetComponent<XAndroidBackClick>()) x->Remove();
    if (btnClose && btnClose->gameObject().activeSelf()) return;
    if (onLiveDismiss) onLiveDismiss();
}

// --- rows ------------------------------------------------------------------------------

engine::GameObject* ScoreTotalPop::NewRow(PanelRows& p, const engine::Template& tpl, int index, const std::string& scoreBg) {
    // Adds the new row at the end of p.rows, so the caller can reach it as p.rows.back(). When
    // null is returned nothing was added, and the caller has to skip that index.
    engine::GameObject* gridGo = p.gridGo.get();
    engine::GameObject* row = gridGo ? tpl.Instantiate(&gridGo->transform()) : nullptr;
    if (!row) return nullptr;
    row->SetActive(true);
    row->transform().SetLocalScale({1, 1, 1});
    const engine::Vector3 lp = row->transform().localPosition();
    row->transform().SetLocalPosition({lp.x - 5.0f, lp.y, lp.z});
    engine::GameObject* bg = At(row, "SpriteScoreBg");
    hud::SetSprite(bg ? bg->GetComponent<widgets::Sprite>() : nullptr, scoreBg);
    hud::Show(At(bg, "SpriteDead"), false);
    hud::Show(At(bg, "ItemChatMsg"), false);
    Row r;
    r.go = row;
    // The creation index settles equal values when the live board is sorted.
    r.order = index;
    p.rows.push_back(r);
    return row;
}

// Player and clan names are escaped so that markup inside them shows as plain characters. Level
// pictures are numbered one below captionLevel: level 3 uses ship_level_2.
void ScoreTotalPop::SetItemName(engine::GameObject* nameItem, engine::GameObject* scoreBg, const ResultData& pl) {
    Sprite(nameItem, "SpriteRegion", pl.country);
    Sprite(scoreBg, "self_bg", pl.isSelf ? "total_common_shelf" : "");
    Text(nameItem, "LabelName", hud::EscapeMarkup(pl.name));
    Sprite(nameItem, "LabelName/SpriteLevel", "ship_level_" + std::to_string(pl.captionLevel - 1));
    Text(nameItem, "LabelClan", hud::EscapeMarkup(pl.legion));
}

void ScoreTotalPop::SetItemShip(engine::GameObject* shipItem, const ResultData& pl) {
    // The lobby's tables by the ship's row in the ship table.
    const int row = ShipDB::RowOf(pl.shipId);
    Sprite(shipItem, "ItemType/SpriteType", pl.type);
    SetShipStar(row, CompAt<widgets::Sprite>(shipItem, "ItemType/SpriteStar"), false);
    if (auto* n = CompAt<widgets::Label>(shipItem, "LabelShipName")) {
        hud::SetKey(n, pl.shipName);
        // The quality is limited to 0 through 3 before it indexes shipColor, so -1 takes the first
        // colour and 7 the fourth.
        n->color = shipColor[static_cast<size_t>(std::clamp(ShipQuality(row), 0, 3))];
    }
    Sprite(shipItem, "SpriteLv", ShipLvImage(row, pl.shipLv));
    hud::Show(At(shipItem, "SpriteWifi"), pl.disconnect);
    // The voice mark starts hidden; RefreshVoiceRealTime decides later whether it shows.
    hud::Show(At(shipItem, "SpriteVoice"), false);
}

// LabelDamage carries the score, and SetItemTag captions that column "Assist". A change to what
// the column means has to be made here, there and in RefreshBattleInfoRealTime.
void ScoreTotalPop::SetItemKDA(engine::GameObject* kda, const ResultData& pl) {
    Text(kda, "LabelElim", std::to_string(pl.killNum));
    Text(kda, "LabelDead", std::to_string(pl.deadNum));
    Text(kda, "LabelDamage", std::to_string(pl.score));
}

// Needs a row whose object exists and a record that is not null; both callers skip the index
// before this call otherwise.
void ScoreTotalPop::FillPlayerRow(Row& r, const ResultDataPtr& pl, int which, bool over) {
    engine::GameObject* row = r.go.get();
    engine::GameObject* bg = At(row, "SpriteScoreBg");
    engine::GameObject* table = At(bg, "TableScore");
    engine::GameObject* percent = At(table, "ItemPercent");
    r.data = pl;
    hud::Show(At(bg, "bg"), true);
    hud::Show(At(bg, "self_bg"), true);
    hud::Show(table, true);
    // Two steps lead from a row to its record: the row's instance id gives the player id, which
    // gives the data. GetKDA follows them when the grid hands it a bare transform, and
    // RegisteredRows uses the first to tell filled rows from empty ones.
    itemResultDic[row->GetInstanceID()] = pl->GetId();
    playerDataDic[pl->GetId()] = pl;
    SetItemName(At(table, "ItemName"), bg, *pl);
    SetItemShip(At(table, "ItemShip"), *pl);
    SetItemKDA(At(table, "ItemKDA"), *pl);
    engine::GameObject* scoreItem = At(table, "ItemScore");
    SetItemMVPScore(scoreItem, *pl, over);
    AddMvpLogo(scoreItem, which, pl->isMvp);
    // A row opens on the overview page, with the percentages hidden and the score shown. The page
    // button swaps the two.
    hud::Show(percent, false);
    hud::Show(scoreItem, true);
    hud::Show(At(bg, "bg"), true);
    SetItemMVPScore(At(percent, "ItemScore"), *pl, over);
}

namespace {
// The picture is named after the ship in lower case, so "Alpha" gives "alpha". The unsigned char
// parameter is needed because std::tolower is undefined for negative values other than EOF.
std::string ShipPicture(const ResultData& pl) {
    std::string lower = pl.shipName;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}
const char* BottomStrip(bool enemyPanel) { return enemyPanel ? "item_bottom_red" : "item_bottom_blue"; }
}  // namespace

// Makes TEAM_LIMIT rows whatever the team's size. With three players, rows 0 to 2 are filled and
// the rest keep their strip but hide table and backgrounds. The tag and the layout come last,
// since they need the trophy sum and the finished rows.
void ScoreTotalPop::InitItem(engine::GameObject* tf, const std::vector<ResultDataPtr>& players, int which,
                             const std::string& scoreBg, bool over) {
    auto tpl = StartPanel(tf, players, which);
    if (!tpl) return;
    PanelRows& p = panels_[which];
    const bool enemyPanel = p.enemy;
    const bool guide = CheckIsInGuide();
    // The caption of the second percentage follows the mode and side of the first player in the
    // list. In assault TEAM_1 reads Attack and the other side Defend, in escort they read Escort
    // and Stop, and other modes keep Capture.
    std::string defense = "Capture\nPercent";
    if (!players.empty() && players.front()) {
        const auto& f = *players.front();
        if (f.mode == all_msg::GM_Assault) defense = f.team == all_msg::TEAM_1 ? "Attack\nPercent" : "Defend\nPercent";
        else if (f.mode == all_msg::GM_Escort) defense = f.team == all_msg::TEAM_1 ? "Escort\nPercent" : "Stop\nPercent";
    }
    int trophySum = 0;
    for (int index = 0; index < TEAM_LIMIT; ++index) {
        engine::GameObject* row = NewRow(p, *tpl, index, scoreBg);
        if (!row) continue;
        engine::GameObject* bg = At(row, "SpriteScoreBg");
        engine::GameObject* table = At(bg, "TableScore");
        engine::GameObject* percent = At(table, "ItemPercent");
        Key(percent, "ItemDamage/name", "Damage\nPercent");
        Key(percent, "ItemDefense/name", defense);
        Key(percent, "ItemContain/name", "Contain\nPercent");
        Key(percent, "ItemExp/name", "Exp\nPercent");
        Sprite(bg, "Bottom_bg", BottomStrip(enemyPanel));
        if (index >= static_cast<int>(players.size()) || !players[static_cast<size_t>(index)]) {
            hud::Show(table, false);
            hud::Show(At(bg, "bg"), false);
            hud::Show(At(bg, "self_bg"), false);
            continue;
        }
        const ResultDataPtr& pl = players[static_cast<size_t>(index)];
        Sprite(bg, "bg", ShipPicture(*pl));
        if (auto* shipBg = CompAt<widgets::Sprite>(bg, "bg")) shipBg->color = enemyPanel ? ship_bg_enemy : ship_bg_shelf;
        if (over && !guide) {
            // The bubble is made active but scaled to zero, so it takes no visible space until
            // ShowCurrentMsg scales it up. It is registered under the player's original id.
            if (auto* bubble = At(bg, "ItemChatMsg")) {
                itemChatDic[pl->GetOriginalId()] = bubble;
                hud::Show(bubble, true);
                bubble->transform().SetLocalScale({0, 0, 0});
            }
        }
        // rows.back() is the row of this index, because NewRow has just appended it.
        FillPlayerRow(p.rows.back(), pl, which, over);
        SetItemPraise(At(table, "ItemPraise"), over, pl);
        trophySum += pl->trophy;
    }
    SetItemTag(hud::Child(tf, "SpriteTag"), players, trophySum, over);
    SetGridOrderByKDA(p, over);
}

// Works like InitItem but registers no chat bubbles and hides the like area. The background tint
// is applied before the test for a player, so empty rows get it too, and they keep their
// backgrounds visible.
void ScoreTotalPop::InitItemOnReplay(engine::GameObject* tf, const std::vector<ResultDataPtr>& players, int which,
                                     const std::string& scoreBg, bool over) {
    auto tpl = StartPanel(tf, players, which);
    if (!tpl) return;
    PanelRows& p = panels_[which];
    // The replay keeps the template's data-page captions and, on the own panel, its strip.
    const bool enemyPanel = p.enemy;
    int trophySum = 0;
    for (int index = 0; index < TEAM_LIMIT; ++index) {
        engine::GameObject* row = NewRow(p, *tpl, index, scoreBg);
        if (!row) continue;
        engine::GameObject* bg = At(row, "SpriteScoreBg");
        engine::GameObject* table = At(bg, "TableScore");
        if (auto* shipBg = CompAt<widgets::Sprite>(bg, "bg")) shipBg->color = enemyPanel ? ship_bg_enemy : ship_bg_shelf;
        if (index >= static_cast<int>(players.size()) || !players[static_cast<size_t>(index)]) {
            hud::Show(table, false);
            continue;
        }
        const ResultDataPtr& pl = players[static_cast<size_t>(index)];
        Sprite(bg, "bg", ShipPicture(*pl));
        if (enemyPanel) Sprite(bg, "Bottom_bg", BottomStrip(true));
        FillPlayerRow(p.rows.back(), pl, which, over);
        hud::Show(At(table, "ItemPraise"), false);
        trophySum += pl->trophy;
    }
    SetItemTag(hud::Child(tf, "SpriteTag"), players, trophySum, over);
    SetGridOrderByKDA(p, over);
}

std::shared_ptr<const engine::Template> ScoreTotalPop::StartPanel(engine::GameObject* tf, const std::vector<ResultDataPtr>& players,
                                                               int which) {
    // Resets the panel's record before new rows go in. The enemy look hangs on the object's name,
    // so renaming ItemEnemy in the layout would change strip and tint. Without a GridScore child
    // null is returned, and the callers then stop before the tag and the layout.
    PanelRows& p = panels_[which];
    p.panel = tf;
    // The copy keeps the order the rows are made in, which InitScoreData relies on when it pairs
    // players and rows by index.
    p.players = players;
    p.rows.clear();
    p.enemy = tf && tf->name == "ItemEnemy";
    auto* gridGo = hud::Child(tf, "GridScore");
    p.gridGo = gridGo;
    p.grid = gridGo ? gridGo->GetComponent<widgets::Grid>() : nullptr;
    return gridGo ? engine::Resources::LoadTemplate(ROW_TEMPLATE) : nullptr;
}

// A live board blanks both the number and its caption, as the MVP score is shown on final boards
// alone.
void ScoreTotalPop::SetItemMVPScore(engine::GameObject* itemScore, const ResultData& p, bool over) {
    if (!itemScore) return;
    Text(itemScore, "LabelNum", over ? F1(p.GetMvpScore()) : "");
    if (over) Key(itemScore, "Label", "Score");
    else Text(itemScore, "Label", "");
}

// The logo is one object per outcome, moved under the MVP's score and not cloned. which indexes
// result, so it must be 0 or 1. At 3:1 an own MVP gets spriteMV and an enemy MVP spriteMD; before
// an outcome is stored nothing is shown.
void ScoreTotalPop::AddMvpLogo(engine::GameObject* parent, int which, bool isMvp) {
    if (!isMvp || !result || !parent) return;
    const bool won = (*result)[static_cast<size_t>(which)];
    engine::GameObject* logo = won ? spriteMV.get() : spriteMD.get();
    if (!logo) return;
    hud::Show(logo, true);
    logo->transform().SetParent(&parent->transform(), false);
    // Set after the reparenting, because the offset is meant relative to the new parent.
    logo->transform().SetLocalPosition({-200, -2, 0});
    Sprite(logo, "Sprite-1", won ? MVP_VICTORY_LOGO_EN : MVP_DEFEAT_LOGO_EN);
}

void ScoreTotalPop::SetItemTag(engine::GameObject* itemTag, const std::vector<ResultDataPtr>& players, int trophySum, bool over) {
    if (!itemTag) return;
    Key(itemTag, "LabelAvg", "Trophies Avg:");
    hud::Show(At(itemTag, "TableTag"), true);
    // Rounds up: a sum of 1001 over 5 players is 200.2 and shows as 201. The casts to double keep
    // the fraction for ceil, and an empty list gives 0 instead of dividing by zero.
    const int avg = players.empty() ? 0 : static_cast<int>(std::ceil(static_cast<double>(trophySum) / static_cast<double>(players.size())));
    Text(itemTag, "TableTag/LabelNum", std::to_string(avg));
    Key(itemTag, "LabelName", players.empty() || !players.front() ? std::string() : players.front()->GetTeamDesc());
    hud::Show(At(itemTag, "ItemKDA"), true);
    Key(itemTag, "ItemKDA/SpriteElim/LabelName", "Kill");
    Key(itemTag, "ItemKDA/SpriteDead/LabelName", "Dead");
    Key(itemTag, "ItemKDA/SpriteDamage/LabelName", "Assist");
    hud::Show(At(itemTag, "ItemPercent"), false);
    if (over) Key(itemTag, "LabelScore", "Score");
    else Text(itemTag, "LabelScore", "");
}

// The value a live board is sorted by. A score of 10 with 3 kills and 2 deaths gives 7 + 3 - 2 =
// 8. A row without a player gets -100, which places it below players whose value is higher than
// that.
float ScoreTotalPop::GetKDA(engine::Transform* row) const {
    auto it = row ? itemResultDic.find(row->gameObject().GetInstanceID()) : itemResultDic.end();
    if (it == itemResultDic.end()) return -100.0f;
    auto d = playerDataDic.find(it->second);
    if (d == playerDataDic.end() || !d->second) return -100.0f;
    const ResultData& r = *d->second;
    return 0.7f * static_cast<float>(r.GetScore()) + static_cast<float>(r.GetKillNum()) - static_cast<float>(r.GetDeadNum());
}

void ScoreTotalPop::SetGridOrderByKDA(PanelRows& p, bool over) {
    auto* g = p.grid.get();
    if (!g) return;
    if (!over) {
        // Higher live value first; equal values keep the order the rows were made in.
        g->sorting = widgets::Sorting::Custom;
        // A negative return puts a first, hence -1 for the higher value. The values are looked up
        // at the time of sorting, so a later Reposition picks up new kills and scores without
        // setting the comparator again.
        g->onCustomSort = [this, &p](engine::Transform* a, engine::Transform* b) {
            auto order = [&](engine::Transform* t) {
                for (const auto& r : p.rows)
                    if (r.go.get() == &t->gameObject()) return r.order;
                // A transform that is not one of this panel's rows ranks behind them when values
                // are equal.
                return 1000;
            };
            const float va = GetKDA(a), vb = GetKDA(b);
            if (va != vb) return va > vb ? -1 : 1;
            const int oa = order(a), ob = order(b);
            return oa < ob ? -1 : (oa > ob ? 1 : 0);
        };
    } else {
        // A final board keeps the order of creation, which is the ranking made by
        // SetResultOrderByScore.
        g->sorting = widgets::Sorting::None;
    }
    g->Reposition();
}

void ScoreTotalPop::SetItemPraise(engine::GameObject* itemPraise, bool over, const ResultDataPtr& p) {
    if (!itemPraise) return;
    if (!over || CheckIsInGuide()) {
        hud::Show(itemPraise, false);
        return;
    }
    hud::Show(itemPraise, true);
    if (auto* b = CompAt<widgets::EventTrigger>(itemPraise, "BtnPraise")) {
        // Cleared first, so filling the same item again does not leave two handlers that send the
        // like twice.
        b->onPress.clear();
        // The handler holds the record weakly and the board by Ref, and gives up when either can
        // no longer be reached. It does not keep the result alive by itself.
        std::weak_ptr<ResultData> target = p;
        engine::Ref<ScoreTotalPop> self(this);
        b->onPress.push_back([target, self] {
            auto t = target.lock();
            auto* s = self.get();
            if (!t || !s) return;
            const int own = OwnId(s->selfData);
            if (own < 0) return;  // no own record: no like in anybody's name
            hud::PlaySE("ClickBtn");
            BatNet::Instance().LikePlayer(static_cast<uint32_t>(own), t->GetOriginalId());
        });
    }
    RefreshItemPraiseStatus(itemPraise, *p);
}

// Hides all three marks, then shows at most one. If HasByLike holds for the own id, HasToLike
// picks which mark carries the count. Otherwise another player's row offers the button, and the
// own row shows its count once it is above zero. The final board's loop repeats this per frame, so
// the click handler need not update the marks.
void ScoreTotalPop::RefreshItemPraiseStatus(engine::GameObject* itemPraise, const ResultData& p) {
    if (!itemPraise) return;
    hud::Show(At(itemPraise, "BtnPraise"), false);
    hud::Show(At(itemPraise, "SpriteMP"), false);
    hud::Show(At(itemPraise, "SpritePraise"), false);
    const int own = OwnId(selfData);
    if (p.HasByLike(own)) {
        const char* shown = p.HasToLike(own) ? "SpriteMP" : "SpritePraise";
        hud::Show(At(itemPraise, shown), true);
        Text(At(itemPraise, shown), "LabelNum", std::to_string(p.GetLikeNum()));
    } else if (!p.isSelf) {
        hud::Show(At(itemPraise, "BtnPraise"), true);
    } else if (p.GetLikeNum() > 0) {
        hud::Show(At(itemPraise, "SpritePraise"), true);
        Text(At(itemPraise, "SpritePraise"), "LabelNum", std::to_string(p.GetLikeNum()));
    }
}

// Rewrites the values that can change during battle; the rest of the row stays as FillPlayerRow
// left it. The dead mark and its number show while GetReborn is above zero.
void ScoreTotalPop::RefreshBattleInfoRealTime(engine::GameObject* row, const ResultData& p) {
    engine::GameObject* bg = At(row, "SpriteScoreBg");
    const int reborn = p.GetReborn();
    hud::Show(At(bg, "SpriteDead"), reborn > 0);
    if (reborn > 0) Text(At(bg, "SpriteDead"), "LabelNum", std::to_string(reborn));
    engine::GameObject* table = At(bg, "TableScore");
    Sprite(table, "ItemName/LabelName/SpriteLevel", "ship_level_" + std::to_string(p.GetCaptionLevel() - 1));
    Text(table, "ItemKDA/LabelDead", std::to_string(p.GetDeadNum()));
    Text(table, "ItemKDA/LabelElim", std::to_string(p.GetKillNum()));
    Text(table, "ItemKDA/LabelDamage", std::to_string(p.GetScore()));
    hud::Show(At(table, "ItemShip/SpriteWifi"), p.GetDisConnect());
}

// The icon shows the page the button leads to, so DATA_ICON means the overview is on screen. The
// sprite name is itself the stored state. A missing button or icon counts as overview.
bool ScoreTotalPop::OverviewShown() const {
    auto* s = btnSwitch ? CompAt<widgets::Sprite>(&btnSwitch->gameObject(), "SpriteIcon") : nullptr;
    return !s || s->spriteName == DATA_ICON;
}

void ScoreTotalPop::RefreshVoiceRealTime(engine::GameObject* row, const ResultData& p, bool over) {
    engine::GameObject* ship = At(row, "SpriteScoreBg/TableScore/ItemShip");
    engine::GameObject* mark = At(ship, "SpriteVoice");
    auto* sprite = mark ? mark->GetComponent<widgets::Sprite>() : nullptr;
    if (!mark || !sprite) return;
    // The connection mark takes precedence: while it is active no voice mark is shown.
    if (auto* wifi = At(ship, "SpriteWifi"); wifi && wifi->activeSelf()) {
        hud::Show(mark, false);
        return;
    }
    const bool ally = selfData && p.CheckIsAlly(selfData->team);
    if (over) {
        // Tested before speech, so a player on the leave list gets the leave mark even if the
        // record still says speaking. The name is dimmed to half as well.
        const auto* left = HudSeam::BattleLeavePlayerIds();
        const bool gone = left && std::find(left->begin(), left->end(), p.GetOriginalId()) != left->end();
        if (gone) {
            sprite->spriteName = CHAT_LEAVE;
            hud::SetAlpha(At(row, "SpriteScoreBg/TableScore/ItemName/LabelName"), 0.5f);
            // The page button hides the voice marks on the data page. This runs again in each
            // frame, so without the test it would bring the mark back there.
            if (OverviewShown()) hud::Show(mark, true);
        } else if (ally && (p.GetSpeak() || p.GetHear())) {
            sprite->spriteName = p.GetSpeak() ? VOICE_SPEAK : VOICE_HEAR;
            if (OverviewShown()) hud::Show(mark, true);
        } else {
            hud::Show(mark, false);
        }
    } else if (ally && (p.GetSpeak() || p.GetHear())) {
        sprite->spriteName = p.GetSpeak() ? VOICE_SPEAK : VOICE_HEAR;
        hud::Show(mark, true);
    } else {
        hud::Show(mark, false);
    }
    // Comes after the sprite name is chosen, because the size is taken from the sprite in use.
    sprite->MakePixelPerfect();
}

// Picks the rows that have an object, a record and an entry in itemResultDic, which leaves out
// empty slots. The copies share ownership of the records, so these live as long as the list does.
std::vector<ScoreTotalPop::Row> ScoreTotalPop::RegisteredRows() const {
    std::vector<Row> rows;
    for (const auto& p : panels_)
        for (const auto& r : p.rows)
            if (r.go && r.data && itemResultDic.count(r.go->GetInstanceID())) rows.push_back(r);
    return rows;
}

engine::Routine ScoreTotalPop::RefreshUIByRealTimeData(bool over) {
    // Taken once per run: rows made later are not seen until StartRefresh begins a new loop.
    const std::vector<Row> rows = RegisteredRows();
    if (rows.empty()) co_return;
    const bool guide = CheckIsInGuide();
    for (;;) {
        for (const auto& r : rows) {
            engine::GameObject* row = r.go.get();
            // A row's object can go away between two frames, so it is looked up again on each
            // pass.
            if (!row) continue;
            if (!over) RefreshBattleInfoRealTime(row, *r.data);
            if (guide) continue;
            if (over) RefreshItemPraiseStatus(At(row, "SpriteScoreBg/TableScore/ItemPraise"), *r.data);
            RefreshVoiceRealTime(row, *r.data, over);
        }
        // The live board's custom sort re-orders its rows on every layout.
        if (!over)
            for (auto& p : panels_)
                if (auto* g = p.grid.get()) g->Reposition();
        // Gives control back until the end of the frame. Without a suspension here the endless
        // loop would never let the caller continue.
        co_await engine::WaitForEndOfFrame();
    }
}

// ShowOnReplay hands over as true, so there the coroutine ends at once; the loop below serves a
// call with over false. It updates battle values but neither likes nor voice marks.
engine::Routine ScoreTotalPop::RefreshUIByRealTimeDataOnReplay(bool over) {
    const std::vector<Row> rows = RegisteredRows();
    // The replay's board is a final one: nothing on it changes.
    if (rows.empty() || over) co_return;
    for (;;) {
        for (const auto& r : rows)
            if (engine::GameObject* row = r.go.get()) RefreshBattleInfoRealTime(row, *r.data);
        for (auto& p : panels_)
            if (auto* g = p.grid.get()) g->Reposition();
        co_await engine::WaitForEndOfFrame();
    }
}

// --- data page -----------------------------------------------------------------------------

void ScoreTotalPop::InitBtnSwitch(const std::vector<ResultDataPtr>&, const std::vector<ResultDataPtr>&, bool over) {
    auto* sw = btnSwitch.get();
    if (!sw) return;
    // Reset before anything else because OverviewShown reads the page from this icon, and freshly
    // filled rows start on the overview.
    Sprite(&sw->gameObject(), "SpriteIcon", DATA_ICON);
    hud::Show(&sw->gameObject(), false);
    if (!over || CheckIsInGuide()) return;
    hud::Show(&sw->gameObject(), true);
    engine::Ref<ScoreTotalPop> self(this);
    BtnBindEvent(sw, [self] {
        auto* s = self.get();
        if (!s) return;
        // Read once, before anything changes, so that the same answer drives all the rows and then
        // the icon. The icon is written last, since it is the state being read.
        const bool overview = s->OverviewShown();
        for (auto& p : s->panels_) {
            for (auto& r : p.rows) {
                engine::GameObject* table = At(r.go.get(), "SpriteScoreBg/TableScore");
                hud::Show(At(table, "ItemPercent"), overview);
                hud::Show(At(table, "ItemKDA"), !overview);
                hud::Show(At(table, "ItemScore"), !overview);
                hud::Show(At(r.go.get(), "SpriteScoreBg/bg"), !overview);
                // Going back to the overview turns the mark on for the rows in general; on the
                // board made by Show, the refresh loop then decides per player which marks stay.
                hud::Show(At(table, "ItemShip/SpriteVoice"), !overview);
            }
            hud::Show(At(hud::Child(p.panel.get(), "SpriteTag"), "ItemKDA"), !overview);
        }
        Sprite(&s->btnSwitch->gameObject(), "SpriteIcon", overview ? OVERVIEW_ICON : DATA_ICON);
    }, "ClickBtn");
    // The data page is filled now, while hidden, so a click has nothing to do but change
    // visibility.
    for (auto& p : panels_) InitScoreData(p);
}

// Finds the team's best fraction in each of the four categories first, because the bars are drawn
// relative to it.
void ScoreTotalPop::InitScoreData(PanelRows& p) {
    float maxD = 0, maxC = 0, maxN = 0, maxE = 0;
    for (const auto& r : p.players) {
        if (!r) continue;
        maxD = std::max(maxD, r->GetDamagePercent());
        maxC = std::max(maxC, r->GetCapturePercent());
        maxN = std::max(maxN, r->GetContainPercent());
        maxE = std::max(maxE, r->GetExpPercent());
    }
    // Pairs players and rows by index and stops at the shorter list, as there can be more rows
    // than players.
    for (size_t i = 0; i < p.players.size() && i < p.rows.size(); ++i) {
        const auto& r = p.players[i];
        if (!r) continue;
        engine::GameObject* percent = At(p.rows[i].go.get(), "SpriteScoreBg/TableScore/ItemPercent");
        struct Item { const char* name; int points; float fraction; float max; };
        const Item items[] = {{"ItemDamage", r->GetDamagePoint(), r->GetDamagePercent(), maxD},
                              {"ItemDefense", r->GetCapturePoint(), r->GetCapturePercent(), maxC},
                              {"ItemContain", r->GetContainPoint(), r->GetContainPercent(), maxN},
                              {"ItemExp", r->GetExpPoint(), r->GetExpPercent(), maxE}};
        for (const auto& it : items) {
            engine::GameObject* item = At(percent, it.name);
            Text(item, "LabelNum", std::to_string(it.points));
            if (auto* bar = CompAt<widgets::Sprite>(item, "ProgressValue"))
                bar->SetFillAmount(it.max > 0.0f ? it.fraction / it.max : 0.0f);
            Text(item, "ProgressValue/LabelNum", F1(it.fraction * 100.0f) + "%");
        }
    }
}

// --- replay board -------------------------------------------------------------------------

void ScoreTotalPop::ShowOnReplay(std::vector<ResultDataPtr> self, std::vector<ResultDataPtr> enemy, int s_score,
                                 int e_score, const BattleResulteRes*, int time) {
    // Unlike Show, this path sends no analytics and does not look at the flag for skipping the
    // board.
    isReplay = true;
    shownOwnScore = s_score;
    shownEnemyScore = e_score;
    result = std::array<bool, 2>{s_score > e_score, s_score < e_score};
    SetResultOrderByScore(self, enemy);
    hud::SetText(labelResult.get(), "");
    hud::Show(tableResult.get(), false);
    std::string mapName;
    if (!self.empty() && self.front()) mapName = self.front()->GetMapName();
    // A centred pivot with x at 0 puts both labels in the middle of their parent; y and z keep the
    // layout's values.
    for (auto* l : {labelMap.get(), labelTime.get()}) {
        if (!l) continue;
        l->pivot = widgets::Pivot::Center;
        const engine::Vector3 p = l->transform().localPosition();
        l->transform().SetLocalPosition({0, p.y, p.z});
    }
    hud::SetText(labelMap.get(), mapName);
    hud::SetText(labelTime.get(), GetSpecialTimeFormat(time));
    hud::SetText(labelDate.get(), "");
    InitBtnCloseByOver();
    FadeInOnReplay(&gameObject(), self, enemy, true);
    // The stamp lies over the middle of its side's column.
    const engine::Vector3 stamp{0, 142, 0};
    // The winning side alone gets a stamp: 3:1 marks the own column, 1:3 the enemy's. At 2:2 both
    // columns say DRAW.
    if (s_score > e_score) {
        AddResultTextOnReplay(itemSelf.get(), "VICTORY", stamp);
    } else if (s_score < e_score) {
        AddResultTextOnReplay(itemEnemy.get(), "VICTORY", stamp);
    } else {
        AddResultTextOnReplay(itemSelf.get(), "DRAW", stamp);
        AddResultTextOnReplay(itemEnemy.get(), "DRAW", stamp);
    }
}

void ScoreTotalPop::FadeInOnReplay(engine::GameObject* bins, std::vector<ResultDataPtr> self,
                                   std::vector<ResultDataPtr> enemy, bool over) {
    PrepareFill(bins, self, over);
    // False is passed although the board is final, so chat and voice are hidden and a replay joins
    // no chat room.
    InitItemChat(false);
    InitItemOnReplay(itemSelf.get(), self, SELF_INDEX, ALLY_BG_PIC, over);
    InitItemOnReplay(itemEnemy.get(), enemy, ENEMY_INDEX, ENEMY_BG_PIC, over);
    InitBtnSwitch(self, enemy, over);
    StartRefresh(RefreshUIByRealTimeDataOnReplay(over));
}

// The text is set as a key on a LocalizedLabel, so it is translated like the other captions. Since
// a translation can be longer, the content shrinks to fit the 800 by 250 box.
void ScoreTotalPop::AddResultTextOnReplay(engine::GameObject* parent, const std::string& text, engine::Vector3 position) {
    if (!parent) return;
    auto* go = engine::GameObject::Create("ResultText", &parent->transform());
    auto* l = go->AddComponent<LocalizedLabel>();
    l->fontSize = 220;  // "VICTORY" on one line of the stamp's width
    l->depth = 100;
    l->overflow = widgets::Overflow::ShrinkContent;
    l->width = 800;
    l->height = 250;
    l->applyGradient = true;
    l->gradientTop = hud::Rgb(255, 218, 148);
    l->gradientBottom = hud::Rgb(255, 186, 0);
    hud::SetKey(l, text);
    l->SetAlpha(0.5f);
    go->transform().SetLocalPosition(position);
}

// The strings are the keys under which the layout stores its references, so renaming one here
// means renaming it there as well.
void ScoreTotalPop::Deserialize(const engine::Fields& f) {
    f.GetRef("btnClose", btnClose);
    f.GetRef("btnSwitch", btnSwitch);
    f.GetRef("labelResult", labelResult);
    f.GetRef("labelMap", labelMap);
    f.GetRef("labelTime", labelTime);
    f.GetRef("labelDate", labelDate);
    f.GetRef("itemSelf", itemSelf);
    f.GetRef("itemEnemy", itemEnemy);
    f.GetRef("tableResult", tableResult);
    f.GetRef("spriteMV", spriteMV);
    f.GetRef("spriteMD", spriteMD);
    f.GetRef("itemChat", itemChat);
    f.GetRef("continueLabel", continueLabel);
    f.GetRef("btn", btn);
}

// --- slanted column --------------------------------------------------------------------

bool ItemScoreAdaptation::Offset(int index, int& out) {
    static const int offsets[] = {-11, -15, -19, -22, -24};
    // The limit follows the table's five entries and has to change with it. For an index outside 0
    // to 4 the result is false and out keeps its value.
    if (index < 0 || index > 4) return false;
    out = offsets[index];
    return true;
}

// Climbs three levels to reach the grid, which fits an object two levels below its row, as Update
// expects. With fewer ancestors m_parent ends up null and Update does nothing.
void ItemScoreAdaptation::Start() {
    engine::Transform* t = &transform();
    for (int i = 0; i < 3 && t; ++i) t = t->parent();
    m_parent = t;
}

void ItemScoreAdaptation::Update() {
    engine::Transform* grid = m_parent.get();
    if (!grid) return;
    engine::Transform* row = transform().parent() ? transform().parent()->parent() : nullptr;
    if (!row) return;
    // The rank is the number of siblings placed higher than this row, taken from positions and not
    // from child order, so the slant follows the rows when a live board is re-sorted. Rows at
    // equal height share a rank.
    int above = 0;
    for (int i = 0; i < grid->childCount(); ++i) {
        engine::Transform* c = grid->GetChild(i);
        if (c != row && c->localPosition().y > row->localPosition().y) ++above;
    }
    m_index = above;
    int off = 0;
    // A row ranked past the fifth place keeps the x it has.
    if (!Offset(m_index, off)) return;
    const engine::Vector3 p = transform().localPosition();
    // With m_num at 100 and two rows above, the offset is -19 and x becomes 81. It is computed
    // from m_num and not from the current x, so repeating it in each frame does not make the
    // column drift.
    transform().SetLocalPosition({static_cast<float>(m_num + off), p.y, p.z});
}

void ItemScoreAdaptation::Deserialize(const engine::Fields& f) { f.Get("m_num", m_num); }
