/*
 * Loads and shows the league chosen by selectIndex: 0 for the player's own, 1 for the legion's. A
 * refresh clears the module, shows a loading line and sends a request; the reply leads to a season
 * chest, an introduction, a level change or the board. The level last shown is kept in
 * KeelhornFileMgr, and comparing it with the reply decides between the last two. The chest,
 * level-change and retry panels go back through ShowSelectContent, so a fresh reply picks the next
 * panel. One countdown coroutine serves both leagues and reloads when the board's season ends.
 */
#include "lobby/legion/league/LeagueModule.h"

#include <algorithm>
#include <cmath>

#include "core/FontDB.h"
#include "core/GameTime.h"
#include "core/KeelhornFileMgr.h"
#include "core/ResourceLoader.h"
#include "core/ShipOutside.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "lobby/legion/league/IntroducePop.h"
#include "session/LobbyMarks.h"
#include "session/MasterSeam.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "session/records/ReplyRecords.h"
#include "ui/ClanWindowMag.h"
#include "ui/LocalizedLabel.h"
#include "ui/OutsiderValue.h"
#include "ui/UIServices.h"
#include "widgets/EventTrigger.h"
#include "widgets/Grid.h"
#include "widgets/Panel.h"
#include "widgets/ScrollView.h"

// Both end times are references to LeagueModuleMarks, so a write here is seen by other users of
// the marks, and a mark cleared elsewhere reads as 0 here. ShowLeagueCountDown allows for that
// with boardEnd_.
int64_t& LeagueModule::my_end_time = LeagueModuleMarks::my_end_time;
int64_t& LeagueModule::legion_end_time = LeagueModuleMarks::legion_end_time;

namespace {

// Accepts a null parent and passes null on, so lookups can be chained and a prefab lacking a child
// just leaves that part unfilled.
engine::Transform* Child(engine::Transform* parent, const char* name) {
    return parent ? parent->FindDeep(name) : nullptr;
}
template <class T> T* Get(engine::Transform* parent, const char* name) {
    engine::Transform* t = Child(parent, name);
    return t ? t->gameObject().GetComponent<T>() : nullptr;
}
void Key(engine::Transform* parent, const char* name, const std::string& key) {
    if (auto* l = Get<LocalizedLabel>(parent, name)) l->SetText(key);
}
// Names and numbers: shown as they are, never as inline codes.
void Raw(engine::Transform* parent, const char* name, const std::string& text) {
    if (auto* l = Get<widgets::Label>(parent, name)) l->SetTextAsWritten(text);
}
void SpriteName(engine::Transform* parent, const char* name, const std::string& sprite, bool pixelPerfect = false) {
    if (auto* s = Get<widgets::Sprite>(parent, name)) {
        s->spriteName = sprite;
        if (pixelPerfect) s->MakePixelPerfect();
    }
}
void Bind(engine::Transform* button, std::function<void()> action) {
    if (button) BasePanel::BtnBindEvent(widgets::EventTrigger::Get(&button->gameObject()), std::move(action), "ClickBtn");
}
void MoveY(engine::Transform* t, float y) {
    if (!t) return;
    engine::Vector3 at = t->localPosition();
    at.y = y;
    t->SetLocalPosition(at);
}

// Reads one number from the player's statistic JSON. A missing key, a value that is not an integer
// or a statistic that is not an object gives 0.
int StatisticValue(const Player& p, const char* key) {
    if (!p.statistic.is_object()) return 0;
    auto it = p.statistic.find(key);
    return it != p.statistic.end() && it->is_number_integer() ? it->get<int>() : 0;
}

}  // namespace

// Takes nothing from the serialized fields: the labels and sprites are looked up by name in each
// panel once it has been created.
void LeagueModule::Deserialize(const engine::Fields& f) { (void)f; }

// With 10 arenas, level 12 becomes 9 and -1 becomes 0. The empty list is handled first because
// std::clamp needs its low bound not above its high one. The 0 returned then is not a usable
// index, so callers that read arenaInfo must still check for an empty list.
int LeagueModule::ClampLevel(int level) {
    const int n = static_cast<int>(ShipOutsideDB::shipOutside.arenaInfo.size());
    if (n == 0) return 0;
    return std::clamp(level, 0, n - 1);
}

// Levels past the end of the list take its last reward: with five entries, level 7 reads index 4.
// A missing or empty list gives 0.
int LeagueModule::RewardAt(const std::vector<int>* list, int level) {
    if (!list || list->empty()) return 0;
    return (*list)[static_cast<std::size_t>(std::clamp(level, 0, static_cast<int>(list->size()) - 1))];
}

// Which table and which currency is read depends on the selected league, gold for the legion and
// gems for the player, so selectIndex must match the panel being filled.
int LeagueModule::GetRewardNum(int level) const {
    const auto& so = ShipOutsideDB::shipOutside;
    const auto& table = selectIndex == 1 ? so.legionLeagueReward : so.myleagueReward;
    auto it = table.find(selectIndex == 1 ? REWARD_GOLD : REWARD_GEM);
    return RewardAt(it == table.end() ? nullptr : &it->second, level);
}

void LeagueModule::ShowRewardNum(widgets::Label* label, int level) const {
    if (!label) return;
    label->SetTextRaw("x" + std::to_string(GetRewardNum(level)));
    if (selectIndex == 1) {
        label->gradientTop = widgets::Rgba(255, 185, 0, 255);
        label->gradientBottom = widgets::Rgba(255, 240, 185, 255);
    } else {
        label->gradientTop = widgets::Rgba(0, 185, 255, 255);
        label->gradientBottom = widgets::Rgba(35, 230, 255, 255);
    }
}

// May be called again to switch leagues. The countdown is started just once, because its loop
// reads selectIndex on every tick and so follows the switch by itself.
void LeagueModule::Show(MasterControlBase* mc, int whichMenu) {
    mc_ = mc;
    selectIndex = whichMenu;
    ShowSelectContent();
    if (!countDown_) countDown_ = StartCoroutine(ShowLeagueCountDown());
}

// Reloads the selected league from the server. Besides Show, it is reached from the retry, claim
// and confirm steps and from the countdown's end. Any other index leaves the content as it is.
void LeagueModule::ShowSelectContent() {
    if (selectIndex == 1) RefreshLegionLeague();
    else if (selectIndex == 0) RefreshMyLeague();
}

void LeagueModule::ShowLoading(engine::Transform* parent) {
    DestroyLoading(parent);
    if (parent) ResourceLoader::CreateAndInitObject(ITEM_LOADING, parent);
}

// Removes whatever panel is under the parent, not just the loading line. The references into that
// panel and boardEnd_ are cleared with it, which leaves the countdown idle until StartScroll finds
// the labels of a new board.
void LeagueModule::DestroyLoading(engine::Transform* parent) {
    if (!parent) return;
    while (parent->childCount() > 0) engine::DestroyImmediate(&parent->GetChild(0)->gameObject());
    labelTime = nullptr;
    spriteSec = nullptr;
    content_ = nullptr;
    boardEnd_ = 0;
}

// Remembers the new panel in content_, where Claim later looks for the icons the currency rolls
// from.
engine::GameObject* LeagueModule::Create(const char* path) {
    engine::GameObject* go = ResourceLoader::CreateAndInitObject(path, &transform());
    content_ = go;
    return go;
}

namespace {
// One league's load: the loading line, then the reply's handler, or the retry
// panel for a refused or lost reply (a member whose reply failed is still a
// member: offered a retry, not the way to join a legion).
template <class Rec, class Send>
void LoadLeague(LeagueModule* m, Send send, void (LeagueModule::*handle)(const Rec&)) {
    // The old panel goes before the request is sent, so its buttons cannot be pressed while the
    // reply is awaited. Both callbacks hold a Ref and test it, since the window can be closed
    // before the answer comes.
    m->ShowLoading(&m->transform());
    engine::Ref<LeagueModule> self(m);
    send(
        [self, handle](std::shared_ptr<Rec> r) {
            if (!self) return;
            if (!r || !r->success) {
                self->ShowLoadFailed();
                return;
            }
            (self.get()->*handle)(*r);
        },
        [self] {
            if (self) self->ShowLoadFailed();
        });
}
}  // namespace

void LeagueModule::RefreshMyLeague() {
    // Zeroed before the request so that the countdown does not act again on the season that has
    // just ended. ShowLevel sets it anew once a board is shown.
    my_end_time = 0;
    std::shared_ptr<Player> p = PlayerSession::player;
    const std::string id = p ? p->id : std::string();
    LoadLeague<LeaguePlayers>(
        this, [id](auto done, auto lost) { OutsiderIO::GetLeagueData(std::move(done), id, std::move(lost)); },
        &LeagueModule::HandleMyLeagueData);
}

void LeagueModule::RefreshLegionLeague() {
    legion_end_time = 0;
    std::shared_ptr<Player> p = PlayerSession::player;
    // Without a legion no request is sent; the panel that leads to joining one is shown instead.
    if (!p || !p->HasLegion()) {
        ShowItemNoLegion();
        return;
    }
    const std::string id = p->id;
    LoadLeague<LeagueClans>(
        this, [id](auto done, auto lost) { OutsiderIO::GetClanLeagueData(std::move(done), id, std::move(lost)); },
        &LeagueModule::HandleClanLeagueData);
}

// An unclaimed season chest comes before any level or board. The refresh mark is set here and
// cleared by Claim or by the level-change panel.
void LeagueModule::HandleMyLeagueData(const LeaguePlayers& r) {
    DestroyLoading(&transform());
    auto& store = KeelhornFileMgr::Instance();
    if (r.leagueChest > 0) {
        if (PlayerSession::player) PlayerSession::player->UpdateLeagueDataInfo(r);
        store.SaveMyLeagueRefresh(true);
        // Forgetting the shown level makes the first reply after the claim count as a new entry: a
        // reply with level 4 differs from the saved 0, so ShowRankUpPanel opens with its welcome
        // text.
        store.SaveLeagueLv(0);
        MasterSeam::RefreshArenaByLeague(r.score, r.arena);
        ShowChestOpenPanel(r.leagueChest);
        return;
    }
    ShowLevel(r, false);
}

// Follows the same order as the player's league, but with the legion's own saved level and refresh
// mark, and without touching the player record or the arena display.
void LeagueModule::HandleClanLeagueData(const LeagueClans& r) {
    DestroyLoading(&transform());
    auto& store = KeelhornFileMgr::Instance();
    if (r.leagueChest > 0) {
        store.SaveLegionLeagueRefresh(true);
        store.SaveClanLeagueLv(0);
        ShowChestOpenPanel(r.leagueChest);
        return;
    }
    ShowLevel(r, true);
}

// After the chest check, the same for both leagues: no level yet shows the
// introduction, a level other than the one last shown the level change,
// else the board with the season's countdown.
template <class Reply>
void LeagueModule::ShowLevel(const Reply& r, bool legion) {
    auto& store = KeelhornFileMgr::Instance();
    auto save = [&](int level) {
        if (legion) store.SaveClanLeagueLv(level);
        else store.SaveLeagueLv(level);
    };
    // Saving 0 here matters later: when a first level arrives, it differs from the saved one and
    // is greeted as a new league rather than as a rise.
    if (r.llvl <= 0) {
        save(0);
        if (legion)
            ShowIntroPanel("Complete a multiplayer battle to enter legion league",
                           "The number of trophies your legion get after the multiplayer battle determines your "
                           "legion league level",
                           "Each legion league season lasts for one month");
        else
            ShowIntroPanel("Complete any multiplayer battle to unlock League",
                           "The amount of trophies credited after the multiplayer battle determines your League level",
                           "Each league season lasts for one week");
        return;
    }
    const int saved = legion ? store.LoadClanLeagueLv() : store.LoadLeagueLv();
    if (saved != r.llvl) {
        // Saved before the panel opens. Its confirm button reloads the league, and the reply then
        // matches the saved level and leads to the board; left unsaved, the same level-change
        // panel would come up after each confirm.
        save(r.llvl);
        StartCoroutine(ShowRankUpPanel(r.llvl, saved));
        return;
    }
    ShowBoardPanel(r);
    // The same value goes to the shared mark and to boardEnd_. An endTime of 1000 gives 1005, so
    // the reload is asked for slightly after the season's end rather than at that very moment.
    boardEnd_ = (legion ? legion_end_time : my_end_time) = r.endTime + 5;
}

// Borrows the no-legion panel's layout with other texts. The end times were cleared before the
// request, so the countdown does not retry by itself; the button does.
void LeagueModule::ShowLoadFailed() {
    DestroyLoading(&transform());
    engine::GameObject* go = Create(ITEM_NO_LEGION);
    if (!go) return;
    engine::Transform* t = &go->transform();
    Key(t, "LabelTitle", selectIndex == 1 ? "Legion League" : "My League");
    Key(t, "LabelWarn", "Network error, please try again");
    Key(t, "LabelOK", "Retry");
    engine::Ref<LeagueModule> self(this);
    Bind(Child(t, "BtnOK"), [self] {
        if (self) self->ShowSelectContent();
    });
}

void LeagueModule::OpenCard(bool legion, const std::string& id) {
    if (ClanWindowMag* mag = ClanWindowMag::Get())
        mag->OpenWindow(legion ? ClanWindowType::Clan : ClanWindowType::Player, id);
}

// The place n counts from 1 for the label and the object name, while ShowRankInfo expects it from
// 0, hence n - 1. The region string is used directly as the flag's sprite name.
void LeagueModule::FillRow(engine::Transform* row, int n, bool own, int lastRank, const std::string& region, int won,
                           int score) {
    row->gameObject().SetActive(true);
    row->gameObject().name = "Rank" + std::to_string(n);
    SpriteName(row, "Bg", own ? CELL_SELECT : CELL_NORMAL);
    ShowRankInfo(row, n - 1, lastRank);
    SpriteName(row, "SpriteFlag", region);
    Raw(row, "LabelRank", std::to_string(n));
    Key(row, "LabelWinsTitle", "Wins");
    Raw(row, "LabelWins", std::to_string(won));
    Raw(row, "LabelScore", std::to_string(score));
}

// The board of either league: the own panel, then one row per entry in list
// order; `names` writes the row's player and legion labels.
template <class Entry, class Names>
void LeagueModule::BuildBoard(int llvl, const std::vector<Entry>& entries, bool legion, Names names) {
    engine::GameObject* board = Create(ITEM_BOARD);
    if (!board) return;
    engine::Transform* b = &board->transform();
    ShowBoardSelf(Child(b, "PanelSelf"), llvl);
    engine::Transform* grid = Child(b, "GridRank");
    std::shared_ptr<Player> me = PlayerSession::player;
    // On the legion board the entries are legions, so the own row is found by the player's clan id
    // and not by the player's id.
    const std::string ownId = me ? (legion ? me->clan : me->id) : std::string();
    int own = 0, n = 0;
    for (const Entry& e : entries) {
        // Counted before the row is created, so a row that could not be made does not shift the
        // places of those after it.
        ++n;
        engine::GameObject* go = grid ? ResourceLoader::CreateAndInitObject(ITEM_ROW, grid) : nullptr;
        if (!go) continue;
        engine::Transform* row = &go->transform();
        // The empty check keeps an entry with an empty id from being marked as own when there is
        // no player or no legion.
        const bool isOwn = !ownId.empty() && e.id == ownId;
        if (isOwn) own = n;
        FillRow(row, n, isOwn, e.lastRank, e.region, e.won, e.score);
        names(e, row);
        engine::Ref<LeagueModule> self(this);
        // Copied because the handler outlives the reply that holds the entry; a reference to e
        // would dangle by the time the row is pressed.
        const std::string id = e.id;
        BasePanel::BtnBindScrollItemEvent(widgets::EventTrigger::Get(go), [self, id, legion] {
            if (self) self->OpenCard(legion, id);
        }, "ClickBtn", "");
    }
    // An own place of 0 means the player or legion is not in the list, which leaves the board at
    // its top.
    StartScroll(b, own, n);
}

void LeagueModule::ShowBoardPanel(const LeaguePlayers& r) {
    BuildBoard(r.llvl, r.players, false, [](const Player& e, engine::Transform* row) {
        auto* legion = Get<widgets::Label>(row, "LabelLegion");
        auto* name = Get<widgets::Label>(row, "LabelName");
        if (name) {
            // Names are chosen by players, so inline codes are switched off before the text is
            // set; otherwise a name could change its own colour or layout. The legion label gets
            // the same treatment below.
            name->supportEncoding = false;
            name->SetTextRaw(e.name);
        }
        if (legion) legion->supportEncoding = false;
        // The last argument is true when there is no legion to show. An entry with a clan id but
        // no clan name counts as having none.
        BasePanel::ShowNC(legion, name, e.clanName, e.clan.empty() || e.clanName.empty());
    });
}

void LeagueModule::ShowBoardPanel(const LeagueClans& r) {
    BuildBoard(r.llvl, r.clans, true, [](const ClanInfo& e, engine::Transform* row) {
        // A legion row has one name instead of two, so the player label is emptied and the legion
        // label is moved to the centre and set to size 35.
        Raw(row, "LabelName", "");
        if (auto* legion = Get<widgets::Label>(row, "LabelLegion")) {
            legion->supportEncoding = false;
            legion->SetTextRaw(e.name);
            legion->fontSize = 35;
            legion->height = 35;
            legion->transform().SetLocalPosition({0, 0, 0});
        }
    });
}

// Lays out the rows before the scroll coroutine measures them. Finding LabelTime and SpriteSec is
// what switches the countdown on for this board, as it skips its work while either is missing.
void LeagueModule::StartScroll(engine::Transform* board, int own, int count) {
    if (engine::Transform* grid = Child(board, "GridRank")) {
        if (auto* g = grid->gameObject().GetComponent<widgets::Grid>()) g->Reposition();
        StartCoroutine(ScrollCenter(&grid->gameObject(), own, count));
    }
    if (engine::Transform* t = Child(board, "LabelTime")) labelTime = t->gameObject().GetComponent<widgets::Label>();
    if (engine::Transform* s = Child(board, "SpriteSec")) spriteSec = &s->gameObject();
}

void LeagueModule::ShowBoardSelf(engine::Transform* self, int level) {
    if (!self) return;
    const int f = selectIndex == 1 ? 10 : 1;
    const int L = ClampLevel(level);
    BasePanel::SetArenaImage(Get<widgets::Sprite>(self, "SpriteArena"), L);
    Raw(self, "LabelArenaName", BasePanel::GetArenaName(L));
    const auto& arenas = ShipOutsideDB::shipOutside.arenaInfo;
    if (!arenas.empty()) {
        // If this arena starts at 400 and the next at 500, a player sees "400~500" and a legion
        // "4000~5000". The last arena has no upper end and reads "400+" style. Level 1, the lowest
        // division's first arena, starts from 0 for legions.
        const int from = selectIndex == 1 && L == 1 ? 0 : f * arenas[static_cast<std::size_t>(L)].arena;
        std::string range = std::to_string(from);
        if (L + 1 >= static_cast<int>(arenas.size())) range += "+";
        else range += "~" + std::to_string(f * arenas[static_cast<std::size_t>(L + 1)].arena);
        Raw(self, "LabelRange", range);
    }
    Key(self, "LabelTimeTitle", "Time Remains:");
    Key(self, "LabelAwardTitle", "League Final Awards");
    ShowRewardNum(Get<widgets::Label>(self, "LabelReward"), L);
    if (engine::Transform* icon = Child(self, "SpriteReward")) {
        SpriteName(self, "SpriteReward", selectIndex == 1 ? "league_gold" : "diamond", true);
        icon->SetLocalPosition(selectIndex == 1 ? engine::Vector3{517, -25, 0} : engine::Vector3{442, -11, 0});
    }
    engine::Ref<LeagueModule> me(this);
    Bind(Child(self, "BtnInfo"), [me] {
        if (!me) return;
        // The popup goes under the master control when there is one, otherwise beside this module.
        // It must not be a child of the module, because the next refresh destroys all of those.
        engine::Transform* parent = me->mc_ ? &me->mc_->transform() : me->transform().parent();
        engine::GameObject* go = ResourceLoader::CreateAndInitObject(POP_INTRODUCE, parent);
        if (auto* pop = go ? go->GetComponent<IntroducePop>() : nullptr)
            pop->Show(me->mc_, IntroducePop::TITLE, me->selectIndex == 1);
    });
}

// Both order and lastRank count from 0, and a lastRank of -1 stands for no earlier place. Order 2
// with lastRank 5 shows an upward move of 3 in green; order 4 with lastRank 1 shows a downward
// move of 3 in red.
void LeagueModule::ShowRankInfo(engine::Transform* row, int order, int lastRank) {
    auto* rank = Get<widgets::Label>(row, "LabelRank");
    engine::Transform* top = Child(row, "SpriteTop");
    if (order >= 0 && order < 3) {
        if (rank) rank->color = R_Color[static_cast<std::size_t>(order)];
        if (top) {
            top->gameObject().SetActive(true);
            SpriteName(row, "SpriteTop", R_NAME[static_cast<std::size_t>(order)]);
        }
    } else if (top) {
        top->gameObject().SetActive(false);
    }
    auto* move = Get<widgets::Sprite>(row, "SpriteMove");
    auto* text = Get<widgets::Label>(row, "LabelMove");
    if (order == lastRank || lastRank == -1) {
        if (move) {
            move->spriteName = RANK_DRAW;
            MoveY(&move->transform(), 0);
        }
        if (text) text->SetTextRaw("");
    } else {
        const bool up = order < lastRank;
        if (move) {
            move->spriteName = up ? RANK_UP : RANK_DOWN;
            MoveY(&move->transform(), 20);
        }
        if (text) {
            text->SetTextRaw(std::to_string(up ? lastRank - order : order - lastRank));
            text->color = up ? widgets::Rgba(0, 255, 0, 255) : widgets::Rgba(255, 0, 0, 255);
        }
    }
    // Done last because the size must follow the sprite name chosen above.
    if (move) move->MakePixelPerfect();
}

// Scrolls so that the own row is near the middle of the visible part, or so that the list's end is
// in view when the own row is close to it.
engine::Routine LeagueModule::ScrollCenter(engine::Ref<engine::GameObject> grid, int own, int count) {
    // Gives the new board two frames to settle before its clip region is read. The board may be
    // replaced during that time, so the grid is tested afterwards.
    co_await engine::WaitForEndOfFrame{};
    co_await engine::WaitForEndOfFrame{};
    if (!grid) co_return;
    engine::Transform* list = grid->transform().parent();
    auto* view = list ? list->gameObject().GetComponent<widgets::ScrollView>() : nullptr;
    auto* panel = list ? list->gameObject().GetComponent<widgets::Panel>() : nullptr;
    if (!view || !panel) co_return;
    view->ResetPosition();
    const float h = panel->baseClipRegion.w;
    // Here a is the number of rows in half the visible height, rounded up, and b the number that
    // fit whole. If ROW_HEIGHT were 100 and h 550, a would be 3 and b 5. With 20 rows, place 10
    // scrolls by 7 rows, place 19 by 15 rows to the end, and place 2 not at all.
    const int a = static_cast<int>(std::ceil(h / (2 * ROW_HEIGHT)));
    const int b = static_cast<int>(std::floor(h / ROW_HEIGHT));
    float up = 0;
    if (count > b && own > count - a) up = static_cast<float>(count - b) * ROW_HEIGHT;
    else if (own > a && count > b) up = static_cast<float>(own - a) * ROW_HEIGHT;
    if (up <= 0) co_return;
    engine::Vector3 at = list->localPosition();
    at.y += up;
    list->SetLocalPosition(at);
    // The list moves up and the clip window moves down by the same amount, so the window stays
    // where it is on screen while other rows pass under it. Changing one without the other would
    // cut off the wrong rows.
    panel->clipOffset.y -= up;
    if (count > b && own > count - a) view->MoveRelative({0, -0.1f, 0});
}

engine::Routine LeagueModule::ShowLeagueCountDown() {
    for (;;) {
        const int64_t shared = selectIndex == 1 ? legion_end_time : my_end_time;
        // Taken by the root's tick at the season's end: the board still reloads at its own end.
        const int64_t end = shared > 0 ? shared : boardEnd_;
        // Acts only while a board with both parts is on show, so the loading line and the other
        // panels are not reloaded from here.
        if (end > 0 && labelTime && spriteSec) {
            const int64_t now = GameTime::getTime();
            if (now < end) {
                labelTime->SetTextRaw(OutsiderValue::TimeLeft(end - now, -1, false, false));
                engine::Vector3 e = spriteSec->transform().localEulerAngles();
                // A quarter turn on each tick, so the hand comes round once in four ticks.
                e.z -= 90;
                spriteSec->transform().SetLocalEulerAngles(e);
            } else {
                // The reload clears the labels and both end times, so the next tick finds nothing
                // due and does not send a second request.
                ShowSelectContent();
            }
        }
        co_await engine::WaitForSeconds(1.0f);
    }
}

void LeagueModule::ShowChestOpenPanel(int level) {
    engine::GameObject* go = Create(ITEM_CHEST);
    if (!go) return;
    engine::Transform* t = &go->transform();
    t->SetLocalPosition({40, 0, 0});
    Key(t, "LabelTitle", "Congratulations! You have successfully completed the last League season");
    // The level here is the chest's value from the reply, not the current league level, so the
    // reward shown belongs to the finished season.
    ShowRewardNum(Get<widgets::Label>(t, "LabelReward"), ClampLevel(level));
    SpriteName(t, "SpriteReward", selectIndex == 1 ? "gold" : "gem_icon");
    Key(t, "LabelClaim", "Claim");
    ShowExtraReward(Child(t, "Extra"), t);
    engine::Ref<LeagueModule> self(this);
    Bind(Child(t, "BtnClaim"), [self] {
        if (self) self->Claim();
    });
}

void LeagueModule::ShowExtraReward(engine::Transform* extra, engine::Transform* chestPanel) {
    std::shared_ptr<Player> p = PlayerSession::player;
    // The extra block is for the player's league alone, and only when there is gold to hand out,
    // which is held in crystal. The test of p comes first in the condition, so the dereferences
    // below are reached with a player present.
    const bool show = selectIndex == 0 && p && p->crystal > 0;
    if (extra) {
        extra->gameObject().SetActive(show);
        if (show) {
            Key(extra, "LabelFinalTitle", "Final Trophy");
            Raw(extra, "LabelFinal", std::to_string(StatisticValue(*p, "lastScore")));
            Key(extra, "LabelResetTitle", "Reset Trophy");
            Raw(extra, "LabelReset", std::to_string(StatisticValue(*p, "currentScore")));
            Key(extra, "LabelGoldTitle", "Gold Gained");
            Raw(extra, "LabelGold", std::to_string(p->crystal));
        }
    }
    // The claim button sits 25 units lower when the extra block is shown. It is placed in both
    // cases, so the prefab's own position does not matter.
    if (engine::Transform* btn = Child(chestPanel, "BtnClaim"))
        btn->SetLocalPosition(show ? engine::Vector3{190, -220, 0} : engine::Vector3{190, -195, 0});
}

void LeagueModule::Claim() {
    std::shared_ptr<Player> p = PlayerSession::player;
    if (!p) return;
    // Kept from the moment of the press: the player may switch leagues before the reply, and the
    // request, the refresh mark and the currency must still be those of the chest that was
    // claimed.
    const int tab = selectIndex;
    engine::Ref<LeagueModule> self(this);
    OutsiderIO::GetLeagueReward(
        [self, p, tab](std::shared_ptr<LeagueReward> r) {
            // A refused or missing reply changes nothing, and the chest panel stays up.
            if (!r || !r->success) return;
            // The totals are the server's: kept even when the window went meanwhile.
            p->UpdateLeagueRewardInfo(*r);
            auto& store = KeelhornFileMgr::Instance();
            if (tab == 1) store.SaveLegionLeagueRefresh(false);
            else store.SaveMyLeagueRefresh(false);
            // With the window gone there is no place for the currency to roll from, so the top bar
            // is just refreshed.
            if (!self) {
                MasterSeam::RefreshTopCurrency();
                return;
            }
            engine::Transform* panel = self->content_ ? &self->content_->transform() : nullptr;
            engine::Transform* icon = Child(panel, "SpriteReward");
            // Read before ShowSelectContent below, which destroys the panel. The module's own
            // position stands in when the icon cannot be found.
            const engine::Vector3 from = icon ? icon->position() : self->transform().position();
            if (tab == 1) {
                MasterSeam::RollCurrencyFrom(true, from);
            } else {
                MasterSeam::RollCurrencyFrom(false, from);
                // The gold comes from the extra block's icon, or from the reward's when that block is hidden.
                engine::Transform* gold = Child(panel, "SpriteGold");
                const bool shown = gold && gold->gameObject().activeInHierarchy();
                MasterSeam::RollCurrencyFrom(true, shown ? gold->position() : from);
            }
            self->ShowSelectContent();
        },
        p->id, tab);
}

// Shown when the reply's level differs from the saved one, in either direction. Despite the name
// it also covers a fall and the first entry.
engine::Routine LeagueModule::ShowRankUpPanel(int curLvl, int lastLvl) {
    co_await engine::WaitForSeconds(0.05f);
    auto& store = KeelhornFileMgr::Instance();
    if (selectIndex == 1) store.SaveLegionLeagueRefresh(false);
    else store.SaveMyLeagueRefresh(false);
    engine::GameObject* go = Create(ITEM_RANK_UP);
    if (!go) co_return;
    engine::Transform* t = &go->transform();
    Key(t, "LabelHint", "Collectable Reward for the coming new League Season:");
    Key(t, "LabelConfirm", "CONFIRM");
    engine::Ref<LeagueModule> self(this);
    Bind(Child(t, "BtnConfirm"), [self] {
        if (self) self->ShowSelectContent();
    });
    SpriteName(t, "SpriteReward", selectIndex == 1 ? "gold" : "gem_icon");
    const int cur = ClampLevel(curLvl), last = ClampLevel(lastLvl);
    engine::Ref<engine::GameObject> panel(go);
    // Whichever way the level went, the panel names the league the player is in now.
    BasePanel::SetArenaImage(Get<widgets::Sprite>(t, "SpriteArena"), cur);
    Raw(t, "LabelArenaName", BasePanel::GetArenaName(cur));
    // Compares the levels as received, before clamping. From 7 to 4 is a fall, from 4 to 7 a rise,
    // and from 0 to 4 a first entry with the welcome title and the reward shown at once.
    if (lastLvl >= curLvl) {
        StartCoroutine(ShowRankDownAnimation(panel, cur, last));
    } else if (lastLvl != 0) {
        StartCoroutine(ShowRankUpAnimation(panel, cur, last));
    } else {
        Key(t, "LabelTitle", "Welcome! You have joined a new League!");
        ShowRewardNum(Get<widgets::Label>(t, "LabelReward"), cur);
    }
}

// Starts from the old level's reward and puts the new one in its place after 1.5 seconds. The
// panel is tested after each wait, because confirming or switching leagues can destroy it in
// between.
engine::Routine LeagueModule::ShowRankUpAnimation(engine::Ref<engine::GameObject> panel, int curLvl, int lastLvl) {
    if (!panel) co_return;
    ShowRewardNum(Get<widgets::Label>(&panel->transform(), "LabelReward"), lastLvl);
    co_await engine::WaitForSeconds(1.0f);
    if (!panel) co_return;
    UIServices::PlayOE("ArenaGetIcon");
    co_await engine::WaitForSeconds(0.5f);
    if (!panel) co_return;
    Raw(&panel->transform(), "LabelReward", std::to_string(GetRewardNum(curLvl)));
}

// Sets the title at once but writes the reward of the lower level 1.5 seconds later, with the same
// test after each wait.
engine::Routine LeagueModule::ShowRankDownAnimation(engine::Ref<engine::GameObject> panel, int curLvl, int lastLvl) {
    (void)lastLvl;
    if (!panel) co_return;
    Key(&panel->transform(), "LabelTitle", "Pity! You must go back to a lower level League now.");
    co_await engine::WaitForSeconds(1.0f);
    if (!panel) co_return;
    UIServices::PlayOE("ArenaGetIcon");
    co_await engine::WaitForSeconds(0.5f);
    if (!panel) co_return;
    Raw(&panel->transform(), "LabelReward", std::to_string(GetRewardNum(curLvl)));
}

void LeagueModule::ShowIntroPanel(const std::string& title, const std::string& line1, const std::string& line2) {
    engine::GameObject* go = Create(ITEM_INTRO);
    if (!go) return;
    engine::Transform* t = &go->transform();
    Key(t, "LabelTitle", title);
    Key(t, "LabelLine1", line1);
    Key(t, "LabelLine2", line2);
    Key(t, "LabelLevels", selectIndex == 1 ? "Legion League levels" : "League levels");
    Key(t, "LabelFooter", "Divisions");
    const int f = selectIndex == 1 ? 10 : 1;
    const auto& arenas = ShipOutsideDB::shipOutside.arenaInfo;
    engine::Transform* grid = Child(t, "GridLevel");
    for (int i = 0; grid && i < grid->childCount(); ++i) {
        engine::Transform* row = grid->GetChild(i);
        const int a = IntroducePop::DivisionArena(i);
        if (a >= static_cast<int>(arenas.size())) {
            row->gameObject().SetActive(false);
            continue;
        }
        const ArenaProperty& e = arenas[static_cast<std::size_t>(a)];
        Key(row, "LabelName", e.name);
        // Repeats the threshold rule of IntroducePop::Fill for this panel's own row names; a
        // change to one needs the same change in the other, or the two lists will disagree.
        Raw(row, "LabelFrom", std::to_string(selectIndex == 1 && i == 0 ? 0 : f * e.arena) + "+");
    }
    // The introduction is made in the frame its reply comes in, which draws it
    // before the grid starts: laid out now, its rows do not show on one line.
    if (auto* g = grid ? grid->gameObject().GetComponent<widgets::Grid>() : nullptr) g->Reposition();
}

void LeagueModule::ShowItemNoLegion() {
    // This path sends no request and so has not been through ShowLoading; the previous panel has
    // to be removed here.
    DestroyLoading(&transform());
    engine::GameObject* go = Create(ITEM_NO_LEGION);
    if (!go) return;
    engine::Transform* t = &go->transform();
    Key(t, "LabelTitle", "Legion League");
    Key(t, "LabelWarn", "You need to join a legion");
    Key(t, "LabelOK", "OK");
    engine::Ref<LeagueModule> self(this);
    Bind(Child(t, "BtnOK"), [self] {
        if (!self) return;
        engine::Destroy(&self->gameObject());
        MasterSeam::ForwardMenu(1);
    });
}

void LeagueMemBox::Deserialize(const engine::Fields& f) { f.Read(*this); }

// Lays out one entry in one of three ways: a legion, a player without a legion, or a player with
// one. The texts are set first, then the sizes and positions for that case.
void LeagueMemBox::SetBox(const LeagueMemInfo& info) {
    if (posLabel) posLabel->SetTextRaw(std::to_string(info.index));
    if (nameLabel) {
        nameLabel->supportEncoding = false;
        nameLabel->SetTextRaw(info.name);
    }
    if (regionLabel) {
        regionLabel->supportEncoding = false;
        regionLabel->SetTextRaw(info.clanName);
    }
    if (scoreLabel) scoreLabel->SetTextRaw(std::to_string(info.score));
    if (regionFlag) regionFlag->spriteName = info.region;
    // Equal ids mark the entry as a legion. Its name is in clanName, so the region label is the
    // one enlarged and centred.
    if (info.clan == info.id) {
        if (regionLabel) {
            MoveY(&regionLabel->transform(), 0);
            regionLabel->fontSize = 40;
            regionLabel->height = 40;
        }
    } else if (info.clanName.empty()) {
        if (nameLabel) {
            nameLabel->transform().SetLocalPosition({-275, 0, 0});
            nameLabel->fontSize = 40;
            nameLabel->height = 40;
        }
    } else if (nameLabel) {
        // Undoes the enlarged layout that a player without a legion leaves behind when the same
        // box is filled again.
        nameLabel->transform().SetLocalPosition(originNamePos);
        nameLabel->fontSize = 27;
        nameLabel->height = 27;
    }
    // Places count from 1 here; the first three get their own colours and the rest grey. An index
    // of 0 or less leaves the colour untouched.
    if (posDrop && info.index > 0) {
        if (info.index == 1) posDrop->color = widgets::Rgba(255, 176, 9, 255);
        else if (info.index == 2) posDrop->color = widgets::Rgba(192, 192, 192, 255);
        else if (info.index == 3) posDrop->color = widgets::Rgba(201, 69, 0, 255);
        else posDrop->color = widgets::Rgba(128, 128, 128, 255);
    }
    id = info.id;
    clan = info.clan;
}

void LeagueMemBox::procTouchUp(engine::GameObject* button) {
    (void)button;
    UIServices::PlayOE("ClickBtn");
    // An emptied box still plays the click but opens nothing. For a filled one, the equal-id rule
    // of SetBox decides between the legion and the player window.
    if (id.empty()) return;
    if (ClanWindowMag* mag = ClanWindowMag::Get())
        mag->OpenWindow(id == clan ? ClanWindowType::Clan : ClanWindowType::Player, id);
}

void LeagueMemBox::Reset() {
    for (widgets::Label* l : {posLabel.get(), nameLabel.get(), regionLabel.get(), scoreLabel.get()})
        if (l) l->SetTextRaw("");
    if (regionFlag) regionFlag->spriteName = "";
    // Clearing the id is what makes procTouchUp ignore the box until SetBox fills it again.
    id.clear();
    clan = "";
}

void LeagueRankBox::Deserialize(const engine::Fields& f) { f.Read(*this); }

void LeagueRankBox::SetBox(int i) {
    const int n = static_cast<int>(FontDB::RankNames.size());
    // The icon and the name use the same clamped index, so they stay in step: with 8 names, 12
    // gives the icon "top_arena_7" and the last name. RankNames must hold at least one entry for
    // the clamp and the lookup to be valid.
    const int k = std::clamp(i, 0, n - 1);
    if (RankIcon) RankIcon->spriteName = "top_arena_" + std::to_string(k);
    if (rankName) rankName->SetTextRaw(FontDB::RankNames[static_cast<std::size_t>(k)]);
}
