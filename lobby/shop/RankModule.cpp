/*
 * Fills a scrolling ranking of players or legions for the local or global area, one page at a
 * time, plus the line for the player's own standing. Show and SwitchArea start a load through
 * LoadFirstPage. RequestPage sends the ask, and the reply comes back through PageReply to
 * FirstPage or NextPage, which append the entries and lay out the rows. Filling the last known row
 * leads to the ask for the following page. Replies arrive late and may belong to an earlier area
 * or load, so area, serial_, listVersion, pageIndex and the two loading flags together decide
 * whether a reply still counts.
 */
#include "lobby/shop/RankModule.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/Outlog.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "session/AskAgain.h"
#include "session/JsonRecord.h"
#include "session/OutsiderIO.h"
#include "session/OutsiderIOReplies.h"
#include "session/PlayerSession.h"
#include "ui/ClanWindowMag.h"
#include "ui/LocalizedLabel.h"
#include "widgets/EventTrigger.h"
#include "widgets/ScrollView.h"
#include "widgets/Sprite.h"

namespace {

// The podium: sprites and label colours of the first three places.
const std::array<const char*, 3> PODIUM_SPRITES{"MemFirst", "MemSecond", "MemThird"};
// Indexed by the same zero-based place as PODIUM_SPRITES, so both arrays must keep the same length
// and order.
const std::array<engine::Color, 3> PODIUM_COLORS{widgets::Rgba(242, 188, 45, 255), widgets::Rgba(121, 231, 236, 255),
                                                 widgets::Rgba(203, 154, 61, 255)};
constexpr engine::Color WHITE = widgets::Rgba(255, 255, 255, 255);
constexpr engine::Color UP_GREEN = widgets::Rgba(0, 255, 0, 255);
constexpr engine::Color DOWN_RED = widgets::Rgba(255, 0, 0, 255);

// Gives null for a null object or a path that isn't found. The helpers below build on this, so a
// prefab without some child simply skips that piece of the row.
engine::GameObject* Child(engine::GameObject* go, const char* path) {
    engine::Transform* t = go ? go->transform().Find(path) : nullptr;
    return t ? &t->gameObject() : nullptr;
}

widgets::Label* LabelAt(engine::GameObject* go, const char* path) {
    engine::GameObject* c = Child(go, path);
    return c ? c->GetComponent<widgets::Label>() : nullptr;
}

void Text(engine::GameObject* go, const char* path, const std::string& text) {
    if (auto* l = LabelAt(go, path)) l->SetTextRaw(text);
}

// Players' and legions' names are their own text: never read as markup.
void Plain(widgets::Label* l, const std::string& text) {
    if (l) l->SetTextAsWritten(text);
}

// Prefers the localized label, which takes the key. A plain label shows the key itself as its
// text.
void Key(engine::GameObject* go, const char* path, const std::string& key) {
    engine::GameObject* c = Child(go, path);
    if (!c) return;
    if (auto* l = c->GetComponent<LocalizedLabel>()) l->SetText(key);
    else if (auto* raw = c->GetComponent<widgets::Label>()) raw->SetTextRaw(key);
}

void SpriteName(engine::GameObject* go, const char* path, const std::string& name) {
    engine::GameObject* c = Child(go, path);
    if (auto* s = c ? c->GetComponent<widgets::Sprite>() : nullptr) s->spriteName = name;
}

void Place(engine::GameObject* go, const char* path, engine::Vector3 at) {
    if (engine::GameObject* c = Child(go, path)) c->transform().SetLocalPosition(at);
}

void Shown(engine::GameObject* go, const char* path, bool on) {
    if (engine::GameObject* c = Child(go, path)) c->SetActive(on);
}

// The name, with the legion name above it when the entry has a legion.
void NameAndLegion(engine::GameObject* cell, const std::string& name, const std::string& clan,
                   const std::string& clanName) {
    widgets::Label* legion = LabelAt(cell, "ItemNC/LabelClan");
    widgets::Label* nameLabel = LabelAt(cell, "ItemNC/LabelName");
    Plain(nameLabel, name);
    if (legion) legion->supportEncoding = false;
    BasePanel::ShowNC(legion, nameLabel, clanName, clan.empty() || clanName.empty());
}

// Undoes what the legion layout leaves in a cell: the arena icon returns, the member texts go
// empty and the legion label moves off the centre. Run it before the name and icon are filled in.
void PlayerLayout(engine::GameObject* cell) {
    Shown(cell, "ArenaIcon", true);
    Text(cell, "LabelMember", "");
    Text(cell, "LabelMemberInfo", "");
    Place(cell, "ItemNC/LabelClan", {0, -20, 0});
}

// The counterpart for legions: the legion label moves to the centre and carries the name, so the
// player name is emptied and the arena icon hidden.
void LegionLayout(engine::GameObject* cell) {
    Text(cell, "ItemNC/LabelName", "");
    Shown(cell, "ArenaIcon", false);
    Place(cell, "ItemNC/LabelClan", {0, 0, 0});
}

// Empty when there is no profile, as is OwnLegion; callers that compare ids have to allow for
// that.
std::string OwnId() {
    const auto p = PlayerSession::Profile();
    return p ? p->id : std::string();
}

std::string OwnLegion() {
    const auto p = PlayerSession::Profile();
    return p ? p->clan : std::string();
}

void OpenWindowFor(ClanWindowType type, const std::string& id) {
    if (ClanWindowMag* mag = ClanWindowMag::Get()) mag->OpenWindow(type, id);
}

// Parses without exceptions: bad text yields a discarded value, which is tested before anything is
// read from it. On failure the reason is logged and out may be partly filled, so the caller must
// drop it.
template <class T>
bool ParseEntry(const std::string& text, T& out) {
    const auto j = nlohmann::ordered_json::parse(text, nullptr, false);
    kh_record::ReadError err;
    if (!j.is_discarded() && j.is_object() && kh_record::ReadRecord(j, out, &err)) return true;
    Outlog::Warn("rank entry skipped: " + (j.is_discarded() ? std::string("not JSON") : err.where + ": " + err.what));
    return false;
}

}  // namespace

void RankModule::Deserialize(const engine::Fields& f) { f.Read(*this); }

// Resets all state for a fresh opening, always starting in the local area. The menu, area and row
// callback must be set before LoadFirstPage, which clears the list chosen by selectIndex and asks
// for the current area.
void RankModule::Show(MasterControlBase* mc, int whichMenu) {
    masterControl = mc;
    selectIndex = whichMenu;
    // Reset here and in SwitchArea rather than in LoadFirstPage, because FirstPage also calls
    // LoadFirstPage to retry and the count has to survive that.
    firstPageMisses_ = 0;
    rankPlayers.clear();
    rankLegions.clear();
    canLoadNextPage = isInitLoading = isNextPageLoading = false;
    pageIndex = 0;
    listVersion.clear();
    if (selfRank) selfRank->SetActive(false);
    if (legionRank) legionRank->SetActive(false);
    if (hintLabel) hintLabel->gameObject().SetActive(false);
    Key(btnGL.get(), "LabelGlobal", "Global");
    Key(btnGL.get(), "LabelLocal", "Local");
    area = RANK_LOCAL;
    Place(btnGL.get(), "SpriteMove", {60, 0, 0});
    engine::Ref<RankModule> self(this);
    if (btnGL) {
        auto* trigger = widgets::EventTrigger::Get(btnGL.get());
        // Show can run more than once on the same button. Without the clear, handlers would pile
        // up and one press would switch the area twice, ending where it began.
        trigger->onPress.clear();
        trigger->onPress.push_back([self] { if (self) self->SwitchArea(); });
    }
    // The callback holds a Ref and tests it, since the list may call it after the module is gone.
    if (wrapRank) wrapRank->onFill = [self](engine::GameObject* row, int i) { if (self) self->FillRow(row, i); };
    LoadFirstPage();
}

void RankModule::SwitchArea() {
    firstPageMisses_ = 0;
    const bool toLocal = area == RANK_GLOBAL;
    area = toLocal ? RANK_LOCAL : RANK_GLOBAL;
    // The marker sits at x = 60 for local and at -60 for global.
    Place(btnGL.get(), "SpriteMove", {toLocal ? 60.0f : -60.0f, 0, 0});
    LoadFirstPage();
}

// Starts a load from page 0 for the current menu and area. Any menu other than MENU_PLAYERS is
// treated as the legion list.
void RankModule::LoadFirstPage() {
    pageIndex = 0;
    canLoadNextPage = false;
    if (selectIndex == MENU_PLAYERS) rankPlayers.clear();
    else rankLegions.clear();
    if (wrapRank) {
        // The loop ends only because DestroyImmediate lowers childCount at once; a deferred
        // destroy would keep it running for good. Taking the last child first leaves the other
        // indexes unchanged.
        engine::Transform& list = wrapRank->transform();
        while (list.childCount() > 0) engine::DestroyImmediate(&list.GetChild(list.childCount() - 1)->gameObject());
        wrapRank->SetLength(0);
        wrapRank->Relayout();
    }
    if (selfRank) selfRank->SetActive(false);
    ShowLoading();
    // The flag and the new serial must be in place before the ask: RequestPage copies serial_ into
    // its callbacks, and a repeat of the ask depends on both.
    isInitLoading = true;
    ++serial_;
    RequestPage(true);
}

// Clears the holder first, so repeated loads never stack up several loading lines.
void RankModule::ShowLoading() {
    if (!widgetScroll) return;
    HideLoading();
    if (auto t = engine::Resources::LoadTemplate(LOADING_TEMPLATE)) t->Instantiate(&widgetScroll->transform());
}

// Destroys every child of widgetScroll, so nothing lasting may be placed directly under it.
void RankModule::HideLoading() {
    if (!widgetScroll) return;
    engine::Transform& holder = widgetScroll->transform();
    while (holder.childCount() > 0) engine::DestroyImmediate(&holder.GetChild(holder.childCount() - 1)->gameObject());
}

// A page names the area it was asked for; one that names another cannot go in either list and
// ends its load as a refusal does (a page of the area asked before a switch still waits out).
template <class Res, class Failed>
static auto PageReply(engine::Ref<RankModule> self, bool first, std::string asked, Failed failed) {
    // The reply is checked against the area it was asked for, not the current one. If local was
    // asked and the player has since switched to global, a local page passes here and is turned
    // away later by Fits.
    return [self, first, asked, failed](std::shared_ptr<Res> r) {
        if (!self) return;
        if (!r || !r->success) return failed(LobbyEnd{LobbyEnd::Kind::Refused, 0, ""});
        if (r->area != asked) {
            self->ShowLabelWarn(outsider_replies::kUnreadableText, {});
            return failed(LobbyEnd{LobbyEnd::Kind::Refused, 0, ""});
        }
        if (first) self->OnFirstPage(r);
        else self->OnNextPage(r);
    };
}

// Asks for page pageIndex, which moves on only once a page is accepted, so a further page that
// failed is asked for again under the same number.
void RankModule::RequestPage(bool first) {
    if (!first) isNextPageLoading = true;
    engine::Ref<RankModule> self(this);
    // Copied now, so that the callbacks can tell this load from one started later.
    const int serial = serial_;
    // A refused or lost page ends its load: the loading line goes and the list may ask again. A
    // dropped first page keeps its loading line and is asked for again while its load is the current one.
    auto ended = [self, first, serial] {
        Outlog::Info("rank page ended without a usable reply");
        if (self) self->EndFailed(first, serial);
    };
    // The same failed callback serves both refusals found in PageReply and failures reported by
    // OutsiderIO, so each way of ending leads to EndFailed. A further page is not repeated by
    // itself; filling the last row again asks for it.
    NoReply failed = first ? AskAgainIfDropped(
                                 self, [self, serial] { return serial == self->serial_ && self->isInitLoading; },
                                 [self] { self->RequestPage(true); }, ended)
                           : NoReply(ended);
    if (selectIndex == MENU_PLAYERS)
        OutsiderIO::ListTopPlayerMsg(PageReply<TopPlayers>(self, first, area, failed), OwnId(), area, pageIndex, failed);
    else
        OutsiderIO::ListTopClanMsg(PageReply<TopClans>(self, first, area, failed), OwnId(), area, pageIndex, failed);
}

// After a failed first page canLoadNextPage is still false, so no further page is asked for until
// a new load begins.
void RankModule::EndFailed(bool first, int serial) {
    if (!first) {
        // Only one further page is ever on its way: its end frees the paging.
        isNextPageLoading = false;
        return;
    }
    // A first page of an earlier load (the area switched since) leaves the current one waiting.
    if (serial != serial_) return;
    isInitLoading = false;
    HideLoading();
}

template <class Res>
bool RankModule::Fits(const std::shared_ptr<Res>& res) const {
    return res && res->success && res->area == area;
}

template <class Res>
void RankModule::AppendEntries(const Res& res) {
    if constexpr (std::is_same_v<Res, TopPlayers>) {
        // Each entry is read in place at the end of the vector and removed again if it can't be
        // read, so no half-read record stays in the list.
        for (const std::string& text : res.players) {
            rankPlayers.emplace_back();
            if (!ParseEntry(text, rankPlayers.back())) rankPlayers.pop_back();
        }
    } else {
        for (const std::string& text : res.clans) {
            rankLegions.emplace_back();
            if (!ParseEntry(text, rankLegions.back())) rankLegions.pop_back();
        }
    }
}

// Adds row objects up to the number of entries or WRAP_ITEM_NUM, whichever is smaller; longer
// lists reuse those rows. Rows are never removed here, as LoadFirstPage has already emptied the
// list.
void RankModule::LayOut(bool toStart) {
    if (!wrapRank) return;
    engine::Transform& list = wrapRank->transform();
    const int want = std::min(Entries(), WRAP_ITEM_NUM);
    auto t = list.childCount() < want ? engine::Resources::LoadTemplate(ROW_TEMPLATE) : nullptr;
    while (t && list.childCount() < want) {
        engine::GameObject* row = t->Instantiate(&list);
        // Without this break a failed Instantiate would leave childCount unchanged and the loop
        // would not end.
        if (!row) break;
        // The new row is already counted, so the first one is named ItemRank0.
        row->name = "ItemRank" + std::to_string(list.childCount() - 1);
    }
    if (toStart)
        if (auto* view = wrapRank->GetComponentInParent<widgets::ScrollView>()) view->ResetPosition();
    wrapRank->SetLength(Entries());
    wrapRank->Relayout();
}

template <class Res>
static int PageCount(const Res& res) {
    if constexpr (std::is_same_v<Res, TopPlayers>) return static_cast<int>(res.players.size());
    else return static_cast<int>(res.clans.size());
}

template <class Res>
void RankModule::FirstPage(const std::shared_ptr<Res>& res) {
    if (!Fits(res)) return;
    HideLoading();
    if (res->pageIdx != pageIndex) {
        // The ranking moved under the ask: ask again, but a server that keeps answering another
        // page is not asked for good; the load ends as a refused one does and says so.
        if (++firstPageMisses_ < MAX_FIRST_PAGE_ASKS) return LoadFirstPage();
        Outlog::Info("rank first page answered page " + std::to_string(res->pageIdx) + " again; the load ends");
        firstPageMisses_ = 0;
        isInitLoading = false;
        ShowLabelWarn(outsider_replies::kUnreadableText, {});
        return;
    }
    firstPageMisses_ = 0;
    // From here pageIndex names the next page to ask for, and listVersion is what that page must
    // match to be appended.
    ++pageIndex;
    listVersion = res->listVersion;
    if constexpr (std::is_same_v<Res, TopPlayers>) FillSelf(res->rank, res->lastRank, res->region);
    else FillSelfLegion(res->rank, res->lastRank, res->region, res->members, res->score);
    AppendEntries(*res);
    LayOut(true);
    // Cleared after LayOut, so a row filled during the layout cannot ask for the next page before
    // canLoadNextPage is known.
    isInitLoading = false;
    // A full page means more may follow: 50 entries at a page size of 50 allow another ask, 49 end
    // the list. If the last page happens to be full, one more ask brings an empty page, which ends
    // it.
    canLoadNextPage = PageCount(*res) == res->pageSize;
    // A full page that fits on the screen shows its last entry already.
    if (wrapRank) MaybeNextPage(wrapRank->LastShown());
}

template <class Res>
void RankModule::NextPage(const std::shared_ptr<Res>& res) {
    if (!res) return;
    // A page for the other area still ends the one further load that was on its way.
    if (!Fits(res)) {
        isNextPageLoading = false;
        return;
    }
    if (!isInitLoading) {
        // Pages of different list versions must not be mixed, since entries may have moved between
        // them and could then appear twice or be lost. A mismatch reloads from page 0.
        if (res->listVersion == listVersion && res->pageIdx == pageIndex) {
            ++pageIndex;
            AppendEntries(*res);
            LayOut(false);
            // Cleared after the entries and rows are in, so that fills during LayOut cannot ask
            // for a page early. The explicit call below makes up for any that were held back.
            isNextPageLoading = false;
            canLoadNextPage = PageCount(*res) == res->pageSize;
            if (wrapRank) MaybeNextPage(wrapRank->LastShown());
            return;
        }
        // The ranking was rebuilt on the server, or the page is not the one expected.
        isNextPageLoading = false;
        LoadFirstPage();
        return;
    }
    // A first page is on its way and will replace the list, so this page is dropped.
    isNextPageLoading = false;
}

void RankModule::OnFirstPage(const std::shared_ptr<TopPlayers>& res) { FirstPage(res); }
void RankModule::OnFirstPage(const std::shared_ptr<TopClans>& res) { FirstPage(res); }
void RankModule::OnNextPage(const std::shared_ptr<TopPlayers>& res) { NextPage(res); }
void RankModule::OnNextPage(const std::shared_ptr<TopClans>& res) { NextPage(res); }

// Asks only when the row just filled is the last known entry: with 50 entries, index 49 does and
// 48 does not. The flags keep it to one ask at a time and silent during a first load.
void RankModule::MaybeNextPage(int filled) {
    if (filled < 0 || !canLoadNextPage || filled + 1 != Entries() || isNextPageLoading || isInitLoading) return;
    RequestPage(false);
}

// Called by the list for each row it shows, with i as the zero-based entry index. An index outside
// the list leaves the row untouched.
void RankModule::FillRow(engine::GameObject* row, int i) {
    engine::GameObject* cell = Child(row, "SpriteBg");
    if (cell && i >= 0 && i < Entries()) {
        const bool players = selectIndex == MENU_PLAYERS;
        const std::string id = players ? rankPlayers[static_cast<size_t>(i)].id : rankLegions[static_cast<size_t>(i)].id;
        // A player without a legion has an empty own legion id, so an empty id must not count as a
        // match in the legion list.
        const bool own = players ? id == OwnId() : !id.empty() && id == OwnLegion();
        if (auto* s = cell->GetComponent<widgets::Sprite>()) s->spriteName = own ? "Memboxself" : "Membox";
        // Rows go to other entries as the list scrolls: the tap is bound anew each fill.
        auto* trigger = widgets::EventTrigger::Get(cell);
        trigger->onClick.clear();
        trigger->onPress.clear();
        trigger->onRelease.clear();
        const ClanWindowType type = players ? ClanWindowType::Player : ClanWindowType::Clan;
        // The id is captured by value, because the entry vectors may grow or be cleared before the
        // tap.
        BtnBindScrollItemEvent(trigger, [type, id] { OpenWindowFor(type, id); }, "ClickBtn", "_p");
        if (players) {
            const RankPlayer& e = rankPlayers[static_cast<size_t>(i)];
            // The index doubles as the current place, compared with the entry's zero-based
            // lastRank.
            SetRankMarks(cell, i, e.lastRank);
            PlayerLayout(cell);
            SpriteName(cell, "SpriteRegion", e.region);
            Text(cell, "LabelRank", std::to_string(i + 1));
            NameAndLegion(cell, e.name, e.clan, e.clanName);
            SpriteName(cell, "ArenaIcon", "top_arena_" + std::to_string(e.arena));
            Text(cell, "SpriteTrophies/LabelNum", std::to_string(e.score));
        } else {
            const ClanInfo& e = rankLegions[static_cast<size_t>(i)];
            SetRankMarks(cell, i, e.lastRank);
            LegionLayout(cell);
            SpriteName(cell, "SpriteRegion", e.region);
            Text(cell, "LabelRank", std::to_string(i + 1));
            Plain(LabelAt(cell, "ItemNC/LabelClan"), e.name);
            Key(cell, "LabelMember", "Members");
            Text(cell, "LabelMemberInfo", MemberText(e.members));
            Text(cell, "SpriteTrophies/LabelNum", std::to_string(e.score));
        }
    }
    MaybeNextPage(i);
}

// Turns a zero-based rank into the shown place: 0 gives "1", and RANK_SUM_LIMIT - 1 gives the
// limit itself. Higher ranks and negative ones show the limit followed by "+".
std::string RankModule::RankText(int rank) {
    if (rank < 0 || rank + 1 > RANK_SUM_LIMIT) return std::to_string(RANK_SUM_LIMIT) + "+";
    return std::to_string(rank + 1);
}

// Below the limit only the member count is coloured; at or above it the colour covers the whole
// text, marking a full legion. The brackets are markup, so this text must not go through Plain.
std::string RankModule::MemberText(int members) {
    const std::string n = std::to_string(members), most = std::to_string(LEGION_MEMBER_LIMIT);
    if (members < LEGION_MEMBER_LIMIT) return "[FDE485FF]" + n + "[-] / " + most;
    return "[FDE485FF]" + n + " / " + most + "[-]";
}

// Both places are zero-based and smaller is better. Order 4 with last 7 shows a green "3" for a
// rise, and order 7 with last 4 a red "3" for a fall. Equal places, or a last of -1, show the draw
// mark without a number.
void RankModule::SetRankMarks(engine::GameObject* cell, int order, int last) {
    const bool podium = order >= 0 && order < static_cast<int>(PODIUM_SPRITES.size());
    if (engine::GameObject* mark = Child(cell, "SpriteRank")) {
        mark->SetActive(podium);
        if (podium)
            if (auto* s = mark->GetComponent<widgets::Sprite>()) s->spriteName = PODIUM_SPRITES[static_cast<size_t>(order)];
    }
    // White is set explicitly, since a reused row may still carry a podium colour.
    if (auto* l = LabelAt(cell, "LabelRank")) l->color = podium ? PODIUM_COLORS[static_cast<size_t>(order)] : WHITE;
    engine::GameObject* ud = Child(cell, "SpriteUD");
    if (!ud) return;
    auto* sprite = ud->GetComponent<widgets::Sprite>();
    widgets::Label* label = LabelAt(ud, "LabelUD");
    // Starts from the current position so that only y changes: 0 centres the mark when there is no
    // number, 20 lifts it when there is one.
    engine::Vector3 at = ud->transform().localPosition();
    if (order == last || last == -1) {
        if (sprite) sprite->spriteName = "LeagueDraw";
        at.y = 0;
        if (label) label->SetTextRaw("");
    } else if (order < last) {
        if (sprite) sprite->spriteName = "LeagueUp";
        at.y = 20;
        if (label) {
            label->color = UP_GREEN;
            label->SetTextRaw(std::to_string(last - order));
        }
    } else {
        if (sprite) sprite->spriteName = "LeagueDown";
        at.y = 20;
        if (label) {
            label->color = DOWN_RED;
            label->SetTextRaw(std::to_string(order - last));
        }
    }
    ud->transform().SetLocalPosition(at);
    // Has to follow the change of sprite name, so that the size is taken from the new sprite.
    if (sprite) sprite->MakePixelPerfect();
}

// Rank, last rank and region come from the reply, while name, legion, arena and score come from
// the session profile. Without a profile the line stays hidden, as LoadFirstPage left it.
void RankModule::FillSelf(int rank, int lastRank, const std::string& region) {
    const auto p = PlayerSession::Profile();
    engine::GameObject* cell = selfRank.get();
    if (!cell || !p) return;
    cell->SetActive(true);
    if (hintLabel) hintLabel->gameObject().SetActive(false);
    SetRankMarks(cell, rank, lastRank);
    SpriteName(cell, "SpriteRegion", region);
    Text(cell, "LabelRank", RankText(rank));
    PlayerLayout(cell);
    NameAndLegion(cell, p->name, p->clan, p->clanName);
    SpriteName(cell, "ArenaIcon", "top_arena_" + std::to_string(p->arena));
    Text(cell, "SpriteTrophies/LabelNum", std::to_string(p->score));
}

// Without a profile or a legion the hint replaces the line. Otherwise members and score come from
// the reply, and just the legion's name from the profile.
void RankModule::FillSelfLegion(int rank, int lastRank, const std::string& region, int members, int score) {
    const auto p = PlayerSession::Profile();
    if (!p || p->clan.empty()) {
        if (legionRank) legionRank->SetActive(false);
        if (hintLabel) hintLabel->gameObject().SetActive(true);
        return;
    }
    engine::GameObject* cell = legionRank.get();
    if (!cell) return;
    cell->SetActive(true);
    if (hintLabel) hintLabel->gameObject().SetActive(false);
    SetRankMarks(cell, rank, lastRank);
    LegionLayout(cell);
    SpriteName(cell, "SpriteRegion", region);
    Text(cell, "LabelRank", RankText(rank));
    Plain(LabelAt(cell, "ItemNC/LabelClan"), p->clanName);
    Key(cell, "LabelMember", "Members");
    Text(cell, "LabelMemberInfo", MemberText(members));
    Text(cell, "SpriteTrophies/LabelNum", std::to_string(score));
}

// The check lets this be called repeatedly without registering the component twice.
void RegisterRankModule(engine::ComponentRegistry& r) {
    if (!r.Has("RankModule")) r.Add<RankModule>("RankModule");
}
