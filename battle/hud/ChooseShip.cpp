/*
 * Runs the screens between match making and battle: the ship pick and then the loading pop-up that
 * fetches the battle scene. ChooseShip creates the pick panel, later destroys it and puts the
 * pop-up in its place. The pick panel works on its own deep copy of the ally list and compares it
 * with ReadyGameData in its Update. A press on a ship, a deck or the confirm button only sends a
 * message; the marks, the model and the lock follow once the list shows the change. Items are
 * found again by name (ship id, player id, deck index), so names and lookups must change together.
 */
#include "battle/hud/ChooseShip.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "battle/hud/HudCommon.h"
#include "battle/protocol/BatNet.h"
#include "core/ShipDB.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "core/FontDB.h"
#include "core/GameCoreSeam.h"
#include "core/Outlog.h"
#include "core/ResourceLoader.h"
#include "core/ShipOutside.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Template.h"
#include "proto/all_msg.pb.h"
#include "ui/ProfileView.h"
#include "ui/TipTools.h"
#include "ui/UIServices.h"
#include "widgets/ScrollView.h"
#include "widgets/Tween.h"

namespace {

using all_msg::PB_WS_SC_PlayerInfo;

// Null in gives null out, and a path that finds nothing gives null too, so lookups can be nested
// and handed straight to Shown, Text or SetSprite, which ignore null. A card without some part is
// therefore filled as far as it goes.
engine::GameObject* Child(engine::GameObject* go, std::string_view path) {
    if (!go) return nullptr;
    engine::Transform* t = go->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

void Shown(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

void Text(engine::GameObject* go, const std::string& text) {
    if (auto* l = go ? go->GetComponent<widgets::Label>() : nullptr) l->SetTextRaw(text);
}

void Text(const engine::Ref<widgets::Label>& l, const std::string& text) {
    if (l) l->SetTextRaw(text);
}

// Changes only the sprite's name and leaves the widget's size alone; a caller that wants the
// picture's own size calls MakePixelPerfect afterwards.
void SetSprite(engine::GameObject* go, const std::string& name) {
    if (auto* sp = go ? go->GetComponent<widgets::Sprite>() : nullptr) sp->spriteName = name;
}

// Returns null for a template that does not load and also for a null parent, with the same log
// line in both cases. The callers treat null as "leave this out" or stop their loop.
engine::GameObject* Create(const char* path, engine::GameObject* parent) {
    auto t = engine::Resources::LoadTemplate(path);
    if (!t || !parent) {
        Outlog::Warn(std::string("template missing: ") + path);
        return nullptr;
    }
    return t->Instantiate(&parent->transform());
}

// Only the value 1 counts as an active part, and the order is kept: levels 1, 0, 2 give true,
// false, false.
std::vector<bool> ActiveParts(const all_msg::PB_WS_SC_ShipData& s) {
    std::vector<bool> parts;
    for (uint32_t p : s.parts_lvl()) parts.push_back(p == 1);
    return parts;
}

// The battle names a ship by its id; the lobby's tables by its row in the ship table.
int Row(uint32_t shipId) { return ShipDB::RowOf(static_cast<int>(shipId)); }

// Uses the same three inputs as the LabelCP number in RefreshShipInfo: active parts, table row and
// level.
int Power(const all_msg::PB_WS_SC_ShipData& s) {
    return BasePanel::GetCurrentShipPower(ActiveParts(s), Row(s.ship_id()), static_cast<int>(s.level()));
}

// False for a null player as well, which makes it the one check needed before Pick.
bool HasPick(const PlayerInfoPtr& p) { return p && p->prepare_info().ship_select().has_ship_data(); }
// A player in his first league: the pick guides him with arrows.
bool Novice(const PlayerInfoPtr& p) { return p && p->prepare_info().user_data().arena_level() == 0; }

// Dereferences without a check, so HasPick must have been true. The reference points into the
// player's record and must not be kept across CopyAllies, which replaces the records.
const all_msg::PB_WS_PlayerShipSelect& Pick(const PlayerInfoPtr& p) { return p->prepare_info().ship_select(); }

// Copies the messages, not just the pointers: Update compares this copy with the live list, and a
// shared record edited in place would never differ from itself. Null entries stay null so that
// indexes in both lists still match.
std::vector<PlayerInfoPtr> DeepCopy(const std::vector<PlayerInfoPtr>& list) {
    std::vector<PlayerInfoPtr> out;
    for (const auto& p : list) out.push_back(p ? std::make_shared<PB_WS_SC_PlayerInfo>(*p) : nullptr);
    return out;
}

}  // namespace

// --- ChooseShip ---

void ChooseShip::Start() {
    UIServices::PlayOE("MatchChooseShip");
    // The name is what ShowBattleInfoPop looks up to remove the panel again.
    if (engine::GameObject* panel = Create(PANEL_TEMPLATE, &gameObject())) panel->name = "SelectShip";
}

// Takes the pick panel away and hands both teams to the pop-up, which loads the scene and calls
// LoadBattleScene just before activating it. Without a pop-up the scene is loaded directly and
// that callback does not run.
void ChooseShip::ShowBattleInfoPop(const std::vector<ResultDataPtr>& ally, const std::vector<ResultDataPtr>& enemy,
                                   int map) {
    if (engine::GameObject* panel = Child(&gameObject(), "SelectShip")) engine::Destroy(panel);
    UIServices::PlayOE("BattleStart");
    mapId = map;
    engine::GameObject* pop = Create(INFO_TEMPLATE, &gameObject());
    BattleInfoPop* info = pop ? pop->GetComponent<BattleInfoPop>() : nullptr;
    // Map 3 gives "battelSea_3"; the spelling is part of the scene's name.
    const std::string scene = "battelSea_" + std::to_string(map);
    if (!info) {
        // Without the pop-up the battle still has to start.
        engine::SceneManager::LoadScene(scene);
        return;
    }
    // The callback holds a plain this. The pop-up is created as a child of this object, so it
    // lives under the object it calls back.
    info->Show(ally, enemy, [this] { LoadBattleScene(); }, scene);
}

// The battle scene's mask camera shows this picture over the HUD until the own ship is up.
void ChooseShip::LoadBattleScene() { FlowSeam::ScreenShoot(); }

// --- SelectShipPanel ---

void SelectShipPanel::Deserialize(const engine::Fields& f) { f.Read(*this); }

// The own record in the panel's copy, not in the live list. Null while no entry is marked as the
// own one, so callers check it, and a pointer from before CopyAllies refers to an outdated record.
PlayerInfoPtr SelectShipPanel::Own() const {
    if (selfIndex < 0 || selfIndex >= static_cast<int>(allyInfo.size())) return nullptr;
    return allyInfo[static_cast<size_t>(selfIndex)];
}

// Replaces the whole copy and finds the own entry anew; selfIndex stays -1 if there is none.
// Changes made to the old copy, such as the sorted ship order, are lost, which is why Update saves
// and restores that order around its call.
void SelectShipPanel::CopyAllies() {
    allyInfo = DeepCopy(ReadyGameData::GetSelfPlayerList());
    selfIndex = -1;
    for (size_t i = 0; i < allyInfo.size(); ++i)
        if (allyInfo[i] && allyInfo[i]->prepare_info().is_you()) selfIndex = static_cast<int>(i);
}

// Strongest first. The sort is stable, so ships of equal power keep the order the list came in.
void SelectShipPanel::SortByPower(std::vector<all_msg::PB_WS_SC_ShipData>& ships) {
    std::stable_sort(ships.begin(), ships.end(), [](const auto& a, const auto& b) { return Power(a) > Power(b); });
}

// The deck stored with the given ship in the player's list. A ship that is not listed gives deck
// 0, and if an id is listed twice the later entry decides.
int SelectShipPanel::StoredDeck(const all_msg::PB_WS_SC_PreparePlayerInfo& own, int shipId) {
    int deck = 0;
    for (const auto& s : own.ship_datas())
        if (static_cast<int>(s.ship_id()) == shipId) deck = static_cast<int>(s.deck_idx());
    return deck;
}

// Rounds up so that a started second still counts: 12.2 gives 13. Zero or less gives 0, and Start
// then runs no countdown.
int SelectShipPanel::CountdownStart(float seconds) {
    return seconds > 0 ? static_cast<int>(std::ceil(seconds)) : 0;
}

// The order matters. CopyAllies comes first because the rest reads allyInfo. BuildTopRow creates
// the items in which RegisterBubbles finds the chat bubbles, and those must be known before
// SetChat joins the room. BindDecks creates the rows RefreshGridDeck labels, and BuildOwnRow the
// cards RefreshConfirm may mark as disabled.
void SelectShipPanel::Start() {
    CopyAllies();
    if (engine::Camera* cam = engine::Camera::main()) mainCamera = engine::Ref<engine::GameObject>(&cam->gameObject());
    BuildTopRow();
    RegisterBubbles();
    SetChat();
    SetItemMap();
    RefreshItemInfo();
    BindDecks();
    RefreshGridDeck();
    BuildOwnRow();
    if (btnConfirm) {
        Text(Child(btnConfirm.get(), "LabelBN"), UIServices::Translate("Confirm"));
        // Ship and deck are read when the button is pressed, not when it is bound, so the latest
        // selection is sent. A negative ship id is dropped in PostShipData.
        if (auto* trigger = btnConfirm->GetComponent<widgets::EventTrigger>())
            BtnBindChangeEvent(trigger, [this] { PostShipData(true, selectShipIndex, selectDeckIndex); }, "ClickBtn",
                               false, "");
    }
    RefreshConfirm();
    countdown = CountdownStart(ReadyGameData::GetChooseShipTime());
    if (countdown > 0) StartCoroutine(CountDown(countdown));
}

// Builds a card per own ship, strongest first, and writes the sorted order back into the panel's
// copy. Without an own record it returns with nothing built; Update calls it again once the record
// has arrived.
void SelectShipPanel::BuildOwnRow() {
    PlayerInfoPtr own = Own();
    engine::GameObject* grid = Child(itemBottom.get(), "SpriteBB/ScrollShip/GridShip");
    if (!own || !grid) return;
    auto& ships = *own->mutable_prepare_info()->mutable_ship_datas();
    std::vector<all_msg::PB_WS_SC_ShipData> sorted(ships.begin(), ships.end());
    SortByPower(sorted);
    ships.Clear();
    for (auto& s : sorted) *ships.Add() = s;
    engine::GameObject* first = nullptr;
    for (const auto& s : ships) {
        engine::GameObject* item = Create(ITEM_TEMPLATE, grid);
        if (!item) break;
        const int id = static_cast<int>(s.ship_id());
        // ShowSelection and RefreshConfirm recognise the card by this name, the ship's id in
        // decimal.
        item->name = std::to_string(id);
        if (!first) first = item;
        Shown(Child(item, "ItemNotSelect"), false);
        Shown(Child(item, "ItemName"), false);
        Shown(Child(item, "ItemChatMsg"), false);
        engine::GameObject* sel = Child(item, "ItemSelect");
        Shown(sel, true);
        const int row = Row(s.ship_id());
        SetSprite(sel, ShipChooseBg(row));
        SetSprite(Child(sel, "SpriteShip"), ShipImg(row));
        Shown(Child(sel, "SpriteReady"), false);
        Shown(Child(sel, "SpriteSelect"), false);
        Shown(Child(sel, "SpriteDisable"), false);
        RefreshShipInfo(sel, id, static_cast<int>(s.level()), ActiveParts(s));
        if (auto* w = item->GetComponent<widgets::Widget>()) w->SetAlpha(0.5f);
        // After the confirmation the cards no longer react. Before it, a press brightens the card
        // at once, while the ready mark waits until the pick comes back in the list. The ship is
        // sent with the deck stored for it, or deck 0.
        if (auto* trigger = item->GetComponent<widgets::EventTrigger>())
            BtnBindScrollItemEvent(trigger, [this, item, id] {
                if (GetConfirmState()) return;
                if (auto* w = item->GetComponent<widgets::Widget>()) w->SetAlpha(1);
                PlayerInfoPtr me = Own();
                PostShipData(false, id, me ? StoredDeck(me->prepare_info(), id) : 0);
            }, "ClickBtn", "");
    }
    // A short row stands centred under the centre card; a longer one starts at
    // its first (strongest) ship, the rest a drag away.
    auto* view = grid->GetComponentInParent<widgets::ScrollView>();
    if (auto* g = grid->GetComponent<widgets::Grid>()) {
        if (ships.size() <= 3) {
            g->pivot = widgets::Pivot::Center;
            grid->transform().SetLocalPosition({0, 0, grid->transform().localPosition().z});
            if (view) view->contentPivot = widgets::Pivot::Center;
        }
        g->Reposition();
    }
    // Comes after Reposition and after the pivot is set, so the view is reset with the final
    // layout.
    if (view) view->ResetPosition();
    // The arrow and its text come up once at most, guarded by guideHasShow, and only when at least
    // one card was created.
    if (Novice(own) && first && !guideHasShow) {
        Shown(itemGuideSelect.get(), true);
        Text(Child(itemGuideSelect.get(), "LabelGS"), UIServices::Translate("Please select your ship"));
        ShowItemGuide(&first->transform(), engine::Vector3{0, 0, 0}, false);
        guideHasShow = true;
    } else {
        Shown(itemGuideSelect.get(), false);
    }
    // The record may already hold a pick when the row is built. Update reacts only to differences
    // from the copy, so such a pick has to be marked here.
    if (HasPick(own)) ShowSelection();
}

// Sends the choice and changes nothing on the panel; Update shows it when the list carries it.
// With no own record or a negative ship id nothing is sent, and a negative deck becomes 0.
void SelectShipPanel::PostShipData(bool isConfirm, int shipId, int deckIdx) {
    PlayerInfoPtr own = Own();
    // The server matches picks to players by the in-battle id, as it does its echoes.
    if (!own || shipId < 0) return;
    const uint32_t deck = static_cast<uint32_t>(std::max(0, deckIdx));
    // A send function, when set, takes the place of the network call and gets the same player,
    // ship and deck, with the confirmation as a bool.
    if (send) {
        send(own->player_id(), static_cast<uint32_t>(shipId), deck, isConfirm);
        return;
    }
    BatNet::Instance().ChooseShip(own->player_id(), static_cast<uint32_t>(shipId), deck,
                                  isConfirm ? all_msg::SHIP_SELECT_STATE_CONFIRM : all_msg::SHIP_SELECT_STATE_NONE);
}

// Answers from the panel's copy, so it stays false between the press on confirm and the update
// that brings the confirmed state.
bool SelectShipPanel::GetConfirmState() const {
    PlayerInfoPtr own = Own();
    return HasPick(own) && Pick(own).state() == all_msg::SHIP_SELECT_STATE_CONFIRM;
}

// Brings the panel in line with the pick in the own record: card marks, guide arrow, decks, ship
// card and model. Without a pick it returns and leaves the last state standing.
void SelectShipPanel::ShowSelection() {
    PlayerInfoPtr own = Own();
    if (!HasPick(own)) return;
    const int s = static_cast<int>(Pick(own).ship_data().ship_id());
    const int d = static_cast<int>(Pick(own).ship_data().deck_idx());
    engine::GameObject* grid = Child(itemBottom.get(), "SpriteBB/ScrollShip/GridShip");
    // The old card is reset before the new one is marked. If only the deck changed, both are the
    // same card, and the other order would leave it dimmed without its mark.
    if (lastIndex != NONE) {
        engine::GameObject* last = Child(grid, std::to_string(lastIndex));
        Shown(Child(last, "ItemSelect/SpriteReady"), false);
        if (auto* w = last ? last->GetComponent<widgets::Widget>() : nullptr) w->SetAlpha(0.5f);
    }
    if (engine::GameObject* item = Child(grid, std::to_string(s))) {
        Shown(Child(item, "ItemSelect/SpriteReady"), true);
        if (auto* w = item->GetComponent<widgets::Widget>()) w->SetAlpha(1);
    }
    lastIndex = s;
    Shown(itemGuideSelect.get(), false);
    // A new player is led on from the pick to the confirm button (not once
    // confirmed: a deck changed after the confirmation brings no arrow back).
    if (Novice(own) && btnConfirm && !GetConfirmState()) {
        HideItemGuide();
        ShowItemGuide(&btnConfirm->transform(), engine::Vector3{0, 30, 0}, false);
    }
    // Both indexes must be set before the refreshes below, which read them to choose the deck name
    // and the crew bonus.
    selectDeckIndex = d;
    selectShipIndex = s;
    RefreshGridDeck();
    RefreshItemInfo();
    ShowModel(s);
}

// Replaces whatever stands on the scene's ModelShip object with the model of the given ship; a
// scene without that object shows none.
void SelectShipPanel::ShowModel(int shipId) {
    engine::GameObject* stage = engine::GameObject::Find("ModelShip");
    if (!stage) return;
    // The children are collected first, so the walk over the indexes does not depend on when a
    // destroyed child leaves its parent.
    std::vector<engine::GameObject*> old;
    for (int i = 0; i < stage->transform().childCount(); ++i) old.push_back(&stage->transform().GetChild(i)->gameObject());
    for (engine::GameObject* go : old) engine::Destroy(go);
    const std::string path = std::string(MODEL_PREFIX) + std::to_string(shipId);
    if (engine::GameObject* model = Create(path.c_str(), stage)) {
        model->transform().SetLocalRotation(engine::Quaternion::identity());
        model->transform().SetLocalScale(engine::Vector3{1, 1, 1});
    }
    if (orbitShip && mainCamera) orbitShip(mainCamera.get(), &stage->transform(), shipId, 25, 4);
}

// Fills the parts that the own row, the allies' row and the centre card have in common. They must
// use the same child names; a name that is missing on one of them is skipped silently.
void SelectShipPanel::RefreshShipInfo(engine::GameObject* card, int shipId, int level, const std::vector<bool>& parts) {
    if (!card) return;
    const int row = Row(static_cast<uint32_t>(shipId));
    SetSprite(Child(card, "ItemType/SpriteType"), ShipTypeImg(row));
    engine::GameObject* star = Child(card, "ItemType/SpriteStar");
    SetShipStar(row, star ? star->GetComponent<widgets::Sprite>() : nullptr, true);
    SetSprite(Child(card, "SpriteLv"), ShipLvImage(row, level));
    Text(Child(card, "LabelShipName"), ShipName(row));
    Text(Child(card, "SpritePR/LabelPR"), "PR");
    Text(Child(card, "LabelCP"), std::to_string(GetCurrentShipPower(parts, row, level)));
}

// --- the allies' row ---

void SelectShipPanel::BuildTopRow() {
    engine::GameObject* grid = Child(itemTop.get(), "SpriteTB/GridShip");
    if (!grid) return;
    for (size_t i = 0; i < allyInfo.size(); ++i) {
        const PlayerInfoPtr& p = allyInfo[i];
        if (!p) continue;
        engine::GameObject* item = Create(MATE_TEMPLATE, grid);
        if (!item) break;
        // RefreshTopPicks, RefreshVoices and RegisterBubbles find the item by this name, so it has
        // to be set before they run.
        item->name = std::to_string(p->player_id());
        const auto& user = p->prepare_info().user_data();
        engine::GameObject* name = Child(item, "ItemName");
        SetSprite(Child(name, "SpriteRegion"), user.country());
        // A nickname is shown as typed, never as a language key or markup.
        Text(Child(name, "LabelName"), widgets::Label::EscapeSymbols(user.nickname()));
        Shown(Child(item, "ItemSelect/SpriteSelect"), false);
        Shown(Child(item, "ItemSelect/SpriteReady"), false);
        // The own item is created and hidden rather than left out. RefreshTopPicks therefore still
        // finds it and keeps its marks current, and the confirm sound there also plays for the own
        // pick.
        if (static_cast<int>(i) == selfIndex) {
            SetSprite(name, "select_name_bg_self");
            Shown(item, false);  // the row shows the team mates only
        } else {
            SetSprite(name, "select_name_bg_player");
            if (auto* l = Child(name, "LabelName") ? Child(name, "LabelName")->GetComponent<widgets::Label>() : nullptr)
                l->color = engine::Color{15.0f / 255, 200.0f / 255, 209.0f / 255, 1};
        }
    }
    // Laid out only after the own item has been hidden.
    if (auto* g = grid->GetComponent<widgets::Grid>()) g->Reposition();
    RefreshTopPicks();
    RefreshVoices();
}

void SelectShipPanel::RefreshTopPicks() {
    engine::GameObject* grid = Child(itemTop.get(), "SpriteTB/GridShip");
    for (const PlayerInfoPtr& p : allyInfo) {
        engine::GameObject* item = p ? Child(grid, std::to_string(p->player_id())) : nullptr;
        if (!item) continue;
        engine::GameObject* sel = Child(item, "ItemSelect");
        // A pick can also be taken back, so the picture name is cleared along with hiding the
        // card.
        if (!HasPick(p)) {
            Shown(sel, false);
            SetSprite(Child(sel, "SpriteShip"), "");
            Shown(Child(item, "ItemNotSelect"), true);
            continue;
        }
        Shown(sel, true);
        Shown(Child(item, "ItemNotSelect"), false);
        const auto& pick = Pick(p);
        const bool confirmed = pick.state() == all_msg::SHIP_SELECT_STATE_CONFIRM;
        // The mark's previous state serves as memory: the sound plays only when it goes from off
        // to on, so refreshing the row for another player's change does not repeat it.
        engine::GameObject* ready = Child(sel, "SpriteReady");
        // A confirmed pick keeps its slot in the row: only its ready mark comes.
        if (confirmed && ready && !ready->activeSelf()) UIServices::PlayOE("ChooseShip");
        Shown(ready, confirmed);
        const int id = static_cast<int>(pick.ship_data().ship_id());
        const int row = Row(pick.ship_data().ship_id());
        SetSprite(sel, ShipChooseBg(row));
        SetSprite(Child(sel, "SpriteShip"), ShipImg(row));
        RefreshShipInfo(sel, id, static_cast<int>(pick.ship_data().level()), ActiveParts(pick.ship_data()));
    }
}

// Speaking takes precedence over hearing when both are set; with neither the icon is hidden.
void SelectShipPanel::RefreshVoices() {
    engine::GameObject* grid = Child(itemTop.get(), "SpriteTB/GridShip");
    for (const PlayerInfoPtr& p : allyInfo) {
        engine::GameObject* item = p ? Child(grid, std::to_string(p->player_id())) : nullptr;
        engine::GameObject* icon = Child(item, "ItemName/SpriteVoice");
        if (!icon) continue;
        const auto& v = p->prepare_info().voice_chat();
        if (!v.speak() && !v.hear()) {
            Shown(icon, false);
            continue;
        }
        Shown(icon, true);
        SetSprite(icon, v.speak() ? "btn_speak_enabled" : "btn_hear_enabled");
        // Has to follow SetSprite, because the size is taken from the sprite now named.
        if (auto* sp = icon->GetComponent<widgets::Sprite>()) sp->MakePixelPerfect();
    }
}

// The button has three states. Without a pick it is dimmed and takes no press; with a pick it is
// bright and can be pressed; once confirmed it is bright with the other sprite, but takes no
// press. Only the confirmed state goes on to the label and the own cards.
void SelectShipPanel::RefreshConfirm() {
    PlayerInfoPtr own = Own();
    if (!btnConfirm) return;
    auto* collider = btnConfirm->GetComponent<widgets::BoxCollider>();
    auto* sprite = btnConfirm->GetComponent<widgets::Sprite>();
    const bool picked = HasPick(own);
    const bool locked = GetConfirmState();
    if (collider) collider->SetEnabled(picked && !locked);
    if (sprite) {
        sprite->spriteName = locked ? "btn_start_ok" : "btn_choose_ship";
        const float g = picked ? 1.0f : 0.5f;
        // Only the three colour channels are dimmed; the alpha the sprite already has is kept.
        sprite->color = engine::Color{g, g, g, sprite->color.a};
    }
    if (!locked) return;
    HideItemGuide();
    Text(Child(btnConfirm.get(), "LabelBN"), UIServices::Translate("It's Locked"));
    engine::GameObject* grid = Child(itemBottom.get(), "SpriteBB/ScrollShip/GridShip");
    if (!grid) return;
    // After the confirmation the own cards other than the selected one get the disable mark. The
    // comparison is by card name, so selectShipIndex must already be current.
    for (int i = 0; i < grid->transform().childCount(); ++i) {
        engine::GameObject& item = grid->transform().GetChild(i)->gameObject();
        Shown(Child(&item, "ItemSelect/SpriteDisable"), item.name != std::to_string(selectShipIndex));
    }
}

// Polls the live list and redraws only what differs from the copy. A changed number of players
// rebuilds the allies' row; otherwise entries are compared index by index and only the affected
// parts are refreshed.
void SelectShipPanel::Update() {
    const std::vector<PlayerInfoPtr> now = ReadyGameData::GetSelfPlayerList();
    if (now.size() != allyInfo.size()) {
        // A player joined or left meanwhile: start again from the new list.
        CopyAllies();
        if (engine::GameObject* grid = Child(itemTop.get(), "SpriteTB/GridShip")) {
            std::vector<engine::GameObject*> items;
            for (int i = 0; i < grid->transform().childCount(); ++i) items.push_back(&grid->transform().GetChild(i)->gameObject());
            for (engine::GameObject* go : items) {
                go->name.clear();  // gone from lookups before its deferred removal
                engine::Destroy(go);
            }
        }
        BuildTopRow();
        // The own record came after the screen opened: its row and its side's map marks now.
        engine::GameObject* ownRow = Child(itemBottom.get(), "SpriteBB/ScrollShip/GridShip");
        // The empty grid is the sign that the own row was not built yet. Without that test a later
        // join would add a second set of cards.
        if (Own() && ownRow && ownRow->transform().childCount() == 0) {
            BuildOwnRow();
            SetItemMap();
        }
        // The bubbles of the team mates went with their old items, so the table is filled again
        // after the new row stands.
        RegisterBubbles();
        ShowSelection();
        RefreshConfirm();
        return;
    }
    bool allyChange = false, ownPick = false, ownConfirm = false, voiceChange = false;
    // A changed ship counts in both modes. With byDeck a changed deck counts as well, without it a
    // changed state. Moving the same ship from deck 0 to deck 1 sets only ownPick, so just
    // ShowSelection runs; confirming it sets allyChange and ownConfirm, so the allies' row and the
    // button are refreshed.
    const auto differs = [](const PlayerInfoPtr& a, const PlayerInfoPtr& n, bool byDeck) {
        // A pick taken back (relayed without a ship) is a change too: its slot empties.
        if (HasPick(a) != HasPick(n)) return true;
        if (!HasPick(n)) return false;
        const auto& x = Pick(a);
        const auto& y = Pick(n);
        if (x.ship_data().ship_id() != y.ship_data().ship_id()) return true;
        return byDeck ? x.ship_data().deck_idx() != y.ship_data().deck_idx() : x.state() != y.state();
    };
    for (size_t i = 0; i < now.size(); ++i) {
        if (!now[i] || !allyInfo[i]) continue;
        if (differs(allyInfo[i], now[i], false)) allyChange = true;
        if (static_cast<int>(i) == selfIndex) {
            ownPick = differs(allyInfo[i], now[i], true);
            ownConfirm = differs(allyInfo[i], now[i], false);
        }
        const auto& va = allyInfo[i]->prepare_info().voice_chat();
        const auto& vn = now[i]->prepare_info().voice_chat();
        if (va.hear() != vn.hear() || va.speak() != vn.speak()) voiceChange = true;
    }
    // ownConfirm needs no test of its own: it comes from the same comparison that sets allyChange,
    // so it is never true alone.
    if (!allyChange && !ownPick && !voiceChange) return;
    // Keep the own ships' order: the row is named by id, the copy only carries picks.
    std::vector<all_msg::PB_WS_SC_ShipData> ownShips;
    if (PlayerInfoPtr own = Own())
        ownShips.assign(own->prepare_info().ship_datas().begin(), own->prepare_info().ship_datas().end());
    CopyAllies();
    if (PlayerInfoPtr own = Own()) {
        auto& ships = *own->mutable_prepare_info()->mutable_ship_datas();
        ships.Clear();
        for (auto& s : ownShips) *ships.Add() = s;
    }
    if (allyChange) RefreshTopPicks();
    // ShowSelection goes before RefreshConfirm, which uses the new selectShipIndex to decide which
    // cards are disabled.
    if (ownPick) ShowSelection();
    if (ownConfirm) RefreshConfirm();
    if (voiceChange) RefreshVoices();
}

// --- the centre: chat, map card, picked ship's card, crew decks ---

engine::GameObject* SelectShipPanel::Center(std::string_view path) const {
    return Child(itemCenter.get(), std::string("SpriteCB/") + std::string(path));
}

// The pointer refers into the own record of the current copy. Use it at once and do not keep it
// past CopyAllies.
const all_msg::PB_WS_SC_CrewData* SelectShipPanel::OwnCrew(int deck) const {
    PlayerInfoPtr own = Own();
    // The deck index comes from an echo: only a deck the server listed counts.
    if (!own || deck < 0 || deck >= own->prepare_info().crew_datas_size()) return nullptr;
    return &own->prepare_info().crew_datas(deck);
}

// ShowDeckProperty pairs these values with FontDB::CREW_PROPERTY by index, so the order here must
// stay the order of the names there.
std::array<int, 10> SelectShipPanel::CrewValues(const all_msg::PB_WS_SC_CrewData& c) {
    const std::array<int, 10> raw = {c.gun_reload(),      c.subgun_reload(),   c.torpedo_reload(), c.plane_reload(),
                                     c.gun_defense(),     c.subgun_defense(),  c.torpedo_defense(),
                                     c.plane_defense(),   c.repair(),          c.speed()};
    std::array<int, 10> out{};
    for (size_t i = 0; i < raw.size(); ++i) out[i] = CREW_COEFFICIENT * raw[i];
    return out;
}

// Sums the values after the coefficient, so the number on the ship card is the total of the ten
// values worked out for the deck's property box. An unknown deck gives 0.
int SelectShipPanel::GetSelectDeckPropertyValue() const {
    const all_msg::PB_WS_SC_CrewData* c = OwnCrew(selectDeckIndex);
    if (!c) return 0;
    int sum = 0;
    for (int v : CrewValues(*c)) sum += v;
    return sum;
}

// Maps player ids to chat bubbles. The own item in the allies' row is hidden, so the own messages
// go to the separate itemChatMsg instead.
void SelectShipPanel::RegisterBubbles() {
    itemChatDic.clear();
    engine::GameObject* top = Child(itemTop.get(), "SpriteTB/GridShip");
    for (size_t i = 0; i < allyInfo.size(); ++i) {
        const PlayerInfoPtr& p = allyInfo[i];
        if (!p) continue;
        engine::GameObject* bubble = static_cast<int>(i) == selfIndex
                                         ? itemChatMsg.get()
                                         : Child(Child(top, std::to_string(p->player_id())), "ItemChatMsg");
        if (!bubble) continue;
        // Hidden by scale, not by deactivating: ShowCurrentMsg makes the bubble visible just by
        // setting its scale to 1, and the tween brings it back to 0.
        bubble->transform().SetLocalScale(engine::Vector3{0, 0, 1});
        itemChatDic[p->player_id()] = engine::Ref<engine::GameObject>(bubble);
    }
}

void SelectShipPanel::SetChat() {
    engine::GameObject* strip = Center("ItemChat");
    if (ProfileView::Arena() <= 0) {
        Shown(strip, false);
        return;
    }
    Shown(strip, true);
    engine::GameObject* btn = Child(strip, "BtnChat");
    auto* input = btn ? btn->GetComponent<widgets::InputField>() : nullptr;
    // The chat callback can fire after the panel is gone. The Ref then yields null and the message
    // is dropped, where a captured this would dangle.
    engine::Ref<SelectShipPanel> self(this);
    HudSeam::JoinBattleChatRoom(input, [self](uint32_t id, const std::string& text) {
        if (SelectShipPanel* p = self.get()) p->ShowCurrentMsg(id, text);
    });
}

// Shows the line at full size for 3 seconds and then shrinks it within 0.3 seconds. A sender
// without a bubble and an empty text are ignored.
void SelectShipPanel::ShowCurrentMsg(uint32_t playerId, const std::string& text) {
    auto it = itemChatDic.find(playerId);
    engine::GameObject* bubble = it == itemChatDic.end() ? nullptr : it->second.get();
    if (!bubble || text.empty()) return;
    // A typed line is shown as typed: never a language key, never markup.
    Text(Child(bubble, "LabelMsg"), widgets::Label::EscapeSymbols(text));
    bubble->transform().SetLocalScale(engine::Vector3{1, 1, 1});
    if (auto* t = widgets::TweenScale::Begin(bubble, 0.3f, engine::Vector3{0, 0, 1})) {
        t->delay = 3.0f;
        t->ResetToBeginning();
    }
}

// Fills the map card for both the pick panel and the pop-up. Without a map record the name and the
// mode's hint are still written, but picture, marks and route are left out.
void BattleInfoPop::FillMapCard(engine::GameObject* card, const MapInfo* map, const std::string& mapName, int mode,
                                int team, engine::GameObject* marksParent) {
    if (!card) return;
    Text(Child(card, "LabelName"), UIServices::Translate(mapName));
    Text(Child(card, "LabelDesc"), UIServices::Translate(FontDB::GetGameModeHint(mode, team)));
    engine::GameObject* texGo = Child(card, "TextureMap");
    auto* tex = texGo ? texGo->GetComponent<widgets::Texture>() : nullptr;
    // The route is a picture of the map's own: a map the tables do not hold
    // (or one drawn without a route) shows none, not the line's bare frame.
    if (!map || map->minimapLine.empty())
        if (engine::GameObject* lineGo = texGo ? Child(texGo, "MapLine") : nullptr) Shown(lineGo, false);
    if (!map || !tex) return;
    // Width and height are the third and fourth numbers of minimapSize. A shorter or missing list
    // gives 0, and MapTextureSize then keeps the current size.
    const float w = map->minimapSize && map->minimapSize->size() >= 4 ? (*map->minimapSize)[2] : 0;
    const float h = map->minimapSize && map->minimapSize->size() >= 4 ? (*map->minimapSize)[3] : 0;
    const Size size = MapTextureSize(w, h, tex->width, tex->height);
    tex->SetDimensions(size.width, size.height);
    tex->textureName = map->minimap;
    tex->mainTexture = ResourceLoader::loadMiniMapTexture(map->minimap);
    // TEAM_1 uses entry 0 of the rotation list; any other value, an unknown side included, uses
    // entry 1. A list too short for the entry means no turn.
    const size_t side = team == all_msg::TEAM_1 ? 0 : 1;
    const bool turn = map->minimaprot && map->minimaprot->size() > side && (*map->minimaprot)[side];
    // Flipped both ways: the uv rectangle runs backwards on both axes.
    tex->uvRect = turn ? engine::Rect{1, 1, -1, -1} : engine::Rect{0, 0, 1, 1};
    if (marksParent) {
        const std::string marks = ResourceLoader::MINIMAPST_PATH + map->minimap + (team == all_msg::TEAM_1 ? "_1" : "_2");
        ResourceLoader::CreateAndInitObject(marks, &marksParent->transform());
    }
    engine::GameObject* lineGo = Child(texGo, "MapLine");
    auto* line = lineGo ? lineGo->GetComponent<widgets::Sprite>() : nullptr;
    if (!line) return;
    if (mode != all_msg::GM_Escort || map->minimapLine.empty()) {
        Shown(lineGo, false);
        return;
    }
    Shown(lineGo, true);
    line->spriteName = map->minimapLine;
    // Sets the route to its picture's own size first, since the scaling below multiplies the
    // current width and height; on a second fill it would otherwise scale an already scaled line.
    line->MakePixelPerfect();
    // Fits the route to the map's shape, with 256 as the base of the shorter side. A 200 by 100
    // map on a card 300 wide has a 480 by 240 texture: rx is 2 and ry 1, so sx is 480/512 and sy
    // 240/256, both 0.9375, and a route 400 wide becomes 375.
    const float rx = w > h && h > 0 ? w / h : 1.0f;
    const float ry = h > w && w > 0 ? h / w : 1.0f;
    const float sx = static_cast<float>(tex->width) / (rx * 256.0f);
    const float sy = static_cast<float>(tex->height) / (ry * 256.0f);
    line->SetDimensions(static_cast<int>(std::ceil(sx * static_cast<float>(line->width))),
                        static_cast<int>(std::ceil(sy * static_cast<float>(line->height))));
    // The route has to be flipped along with the map picture, or it would lie on the wrong side.
    line->flip = turn ? widgets::Flip::Both : widgets::Flip::Nothing;
}

// Can run again when the own record arrives late. Without game info the card is left as it is;
// without an own record it is filled with team 0 for the time being.
void SelectShipPanel::SetItemMap() {
    PrepareGameInfoPtr info = ReadyGameData::GetGameInfo();
    PlayerInfoPtr own = Own();
    if (!info) return;
    std::shared_ptr<const MapInfo> map = ShipDB::GetMapInfo(static_cast<int>(info->map_id()));
    engine::GameObject* texGo = Center("ItemMap/TextureMap");
    auto* tex = texGo ? texGo->GetComponent<widgets::Texture>() : nullptr;
    engine::GameObject* lineGo = texGo ? Child(texGo, "MapLine") : nullptr;
    auto* line = lineGo ? lineGo->GetComponent<widgets::Sprite>() : nullptr;
    // MapTextureSize scales from the texture's current width, so the authored sizes are saved on
    // the first run and restored before each fill. Otherwise a 200 by 100 map would take a width
    // of 300 to 480 and on the next fill to 768.
    if (!mapCardSized)
        mapCardAuthored = {tex ? tex->width : 0, tex ? tex->height : 0, line ? line->width : 0, line ? line->height : 0};
    mapCardSized = true;
    if (tex) tex->SetDimensions(mapCardAuthored[0], mapCardAuthored[1]);
    if (line) line->SetDimensions(mapCardAuthored[2], mapCardAuthored[3]);
    // Filled again once the own side is known: the marks of the other side go.
    if (engine::GameObject* marks = Center("ItemMap/MapPoint"))
        for (int i = marks->transform().childCount() - 1; i >= 0; --i) {
            engine::GameObject& m = marks->transform().GetChild(i)->gameObject();
            m.name.clear();
            engine::Destroy(&m);
        }
    BattleInfoPop::FillMapCard(Center("ItemMap"), map.get(), map ? map->name : std::string(),
                               static_cast<int>(info->mode()), own ? static_cast<int>(own->prepare_info().team()) : 0,
                               Center("ItemMap/MapPoint"));
}

// The card needs both a selected ship and a pick in the own record; the figures come from the
// pick's own ship data, not from the ship list.
void SelectShipPanel::RefreshItemInfo() {
    engine::GameObject* card = Center("ItemInfo");
    PlayerInfoPtr own = Own();
    if (selectShipIndex < 0 || !HasPick(own)) {
        Shown(card, false);
        return;
    }
    Shown(card, true);
    const auto& ship = Pick(own).ship_data();
    RefreshShipInfo(card, static_cast<int>(ship.ship_id()), static_cast<int>(ship.level()), ActiveParts(ship));
    Text(Child(card, "LabelAdd"), "+" + std::to_string(GetSelectDeckPropertyValue()));
}

void SelectShipPanel::BindDecks() {
    engine::GameObject* decks = Center("ItemDecks");
    engine::GameObject* list = Child(decks, "ItemSelect");
    Shown(list, false);
    Shown(Child(list, "ItemDeckProperty"), false);
    engine::GameObject* btn = Child(decks, "BtnSelect");
    auto* trigger = btn ? btn->GetComponent<widgets::EventTrigger>() : nullptr;
    if (!trigger) return;
    engine::Ref<SelectShipPanel> self(this);
    engine::Ref<engine::GameObject> btnRef(btn);
    // Opening the list switches off the button's collider, and CheckHideDecks switches it on again
    // when the list closes. The two places and decksHasShow must stay in step.
    trigger->onClick.push_back([self, btnRef] {
        SelectShipPanel* p = self.get();
        if (!p || p->decksHasShow) return;
        Shown(p->Center("ItemDecks/ItemSelect"), true);
        p->decksHasShow = true;
        if (auto* c = btnRef ? btnRef->GetComponent<widgets::BoxCollider>() : nullptr) c->SetEnabled(false);
    });
    // One row per crew deck the server sent, each with its press and its held edit button.
    engine::GameObject* grid = Child(list, "GridDeck");
    PlayerInfoPtr own = Own();
    if (!grid || !own) return;
    for (int i = 0; i < own->prepare_info().crew_datas_size(); ++i) {
        engine::GameObject* row = Create(DECK_TEMPLATE, grid);
        if (!row) break;
        row->name = std::to_string(i);
        // A press sends the current confirm state along, so changing the deck after the
        // confirmation keeps the pick confirmed instead of sending it as unconfirmed.
        if (auto* t = row->GetComponent<widgets::EventTrigger>())
            t->onPress.push_back([self, i] {
                SelectShipPanel* p = self.get();
                if (!p) return;
                UIServices::PlayOE("ClickBtn");
                p->PostShipData(p->GetConfirmState(), p->selectShipIndex, i);
            });
        engine::GameObject* edit = Child(row, "BtnEdit");
        if (auto* t = edit ? edit->GetComponent<widgets::EventTrigger>() : nullptr) {
            // The property box shows while the edit button is held. decksUnableHide stops
            // CheckHideDecks from closing the list on that same press, and the release clears it.
            t->onPress.push_back([self, i] {
                SelectShipPanel* p = self.get();
                if (!p) return;
                UIServices::PlayOE("ClickBtn");
                p->ShowDeckProperty(i, p->Center("ItemDecks/ItemSelect/ItemDeckProperty"));
                p->decksUnableHide = true;
            });
            t->onRelease.push_back([self] {
                SelectShipPanel* p = self.get();
                if (!p) return;
                Shown(p->Center("ItemDecks/ItemSelect/ItemDeckProperty"), false);
                p->decksUnableHide = false;
            });
        }
    }
    if (auto* g = grid->GetComponent<widgets::Grid>()) g->Reposition();
}

void SelectShipPanel::ShowDeckProperty(int deck, engine::GameObject* box) {
    if (!box) return;
    box->transform().SetLocalPosition(engine::Vector3{360, DeckPropertyY(deck), 0});
    Shown(box, true);
    const all_msg::PB_WS_SC_CrewData* c = OwnCrew(deck);
    // A deck that is not in the own record shows "+0" in its rows.
    const std::array<int, 10> values = c ? CrewValues(*c) : std::array<int, 10>{};
    engine::GameObject* grid = Child(box, "ItemProperty/GridValue");
    for (int k = 0; grid && k < grid->transform().childCount() && k < 10; ++k) {
        engine::GameObject& row = grid->transform().GetChild(k)->gameObject();
        Text(Child(&row, "LabelName"), UIServices::Translate(FontDB::CREW_PROPERTY[static_cast<size_t>(k)]));
        Text(Child(&row, "LabelValue"), "+" + std::to_string(values[static_cast<size_t>(k)]));
    }
}

// The decks and the bonus show only if the crew is open at the player's trophies and both a ship
// and a deck are selected; otherwise the hint label stands in their place.
void SelectShipPanel::RefreshGridDeck() {
    engine::GameObject* decks = Center("ItemDecks");
    engine::GameObject* add = Center("ItemInfo/LabelAdd");
    PlayerInfoPtr own = Own();
    const std::shared_ptr<Player> profile = PlayerSession::Profile();
    const int trophy = own ? own->prepare_info().user_data().trophy() : 0;
    const bool open = profile && profile->CheckCrewOpen(trophy);
    if (!open || selectShipIndex < 0 || selectDeckIndex < 0) {
        Shown(decks, false);
        Shown(add, false);
        Shown(m_hintLabel.get(), true);
        return;
    }
    Shown(decks, true);
    Shown(add, true);
    Shown(m_hintLabel.get(), false);
    Text(Child(decks, "BtnSelect/LabelBN"), BasePanel::GetViewDeckName(selectDeckIndex, true));
    engine::GameObject* grid = Child(decks, "ItemSelect/GridDeck");
    for (int i = 0; grid && i < grid->transform().childCount(); ++i) {
        engine::GameObject& row = grid->transform().GetChild(i)->gameObject();
        // The child index equals the deck index because BindDecks adds the rows in deck order.
        const bool chosen = i == selectDeckIndex;
        Shown(Child(&row, "choose"), chosen);
        Shown(Child(&row, "bg"), !chosen);
        Text(Child(&row, "LabelName"), BasePanel::GetViewDeckName(i, true));
    }
}

void SelectShipPanel::CheckHideDecks() {
    bool down = engine::Input::GetMouseButtonDown(0);
    for (const engine::Touch& t : engine::Input::touches())
        if (t.phase == engine::TouchPhase::Began) down = true;
    // A press anywhere closes the open list. One on a deck row does so too, after the row's own
    // handler has sent the deck.
    if (!down || !decksHasShow || decksUnableHide) return;
    Shown(Center("ItemDecks/ItemSelect"), false);
    decksHasShow = false;
    if (auto* c = Center("ItemDecks/BtnSelect") ? Center("ItemDecks/BtnSelect")->GetComponent<widgets::BoxCollider>()
                                                 : nullptr)
        c->SetEnabled(true);
}

// The press on a held edit button is routed during the frame's updates; the
// check comes after them so the list stays open under it.
void SelectShipPanel::LateUpdate() { CheckHideDecks(); }

// One round takes 0.3 + 0.5 + 0.2 seconds, so n falls by one about each second. From 10 down the
// big number also grows to double size, vanishes after 0.3 seconds and the backdrop 0.5 seconds
// later. The countdown is display only: nothing is confirmed or sent when it reaches 0.
engine::Routine SelectShipPanel::CountDown(int n) {
    engine::GameObject* backdrop = Child(itemBottom.get(), "SpriteBB/SpriteCountdown");
    while (n > 0) {
        countdown = n;
        Text(labelTime, std::to_string(n));
        if (n <= 10 && labelTA) {
            Text(labelTA, std::to_string(n));
            Shown(backdrop, true);
            labelTA->transform().SetLocalScale(engine::Vector3{1, 1, 1});
            widgets::TweenScale::Begin(&labelTA->gameObject(), 0.3f, engine::Vector3{2, 2, 1});
            UIServices::PlayOE("MatchCountDown");
        }
        co_await engine::WaitForSeconds(0.3f);
        if (labelTA) {
            Text(labelTA, "");
            labelTA->transform().SetLocalScale(engine::Vector3{1, 1, 1});
        }
        co_await engine::WaitForSeconds(0.5f);
        Shown(backdrop, false);
        co_await engine::WaitForSeconds(0.2f);
        --n;
    }
    countdown = 0;
}

// --- BattleInfoPop ---

void BattleInfoPop::Deserialize(const engine::Fields& f) { f.Read(*this); }

// Sizes the map picture to the map's shape: the shorter side becomes 0.8 of the authored width t,
// the longer one grows by the ratio, both rounded down. With t = 300, a 200 by 100 map gives 480
// by 240 and a 100 by 200 map 240 by 480. The authored height tH is used only when the size stays
// unchanged, as for a square map.
BattleInfoPop::Size BattleInfoPop::MapTextureSize(float w, float h, int t, int tH) {
    // A map record without a size keeps the authored card rather than divide by 0.
    if (!(w > 0) || !(h > 0) || w == h) return {t, tH};
    const float side = static_cast<float>(t) * 0.8f;
    if (w > h) return {static_cast<int>(std::floor(w / h * static_cast<float>(t) * 0.8f)), static_cast<int>(std::floor(side))};
    return {static_cast<int>(std::floor(side)), static_cast<int>(std::floor(h / w * static_cast<float>(t) * 0.8f))};
}

// Null entries are left out of both the sum and the count, and the result is rounded up: 100, 101
// and a null give 100.5, shown as 101. A team without entries gives 0 rather than a division by
// zero.
int BattleInfoPop::TrophyAvg(const std::vector<ResultDataPtr>& team) {
    float sum = 0;
    int n = 0;
    for (const auto& r : team)
        if (r) { sum += static_cast<float>(r->trophy); ++n; }
    return n == 0 ? 0 : static_cast<int>(std::ceil(sum / static_cast<float>(n)));
}

void BattleInfoPop::Show(const std::vector<ResultDataPtr>& ally, const std::vector<ResultDataPtr>& enemy,
                         std::function<void()> cb, const std::string& scene) {
    progressValue = 0;
    callback = std::move(cb);
    farwardScene = scene;
    const ResultDataPtr first = ally.empty() ? nullptr : ally.front();
    // Has to be set before the FillTeam calls, which compare each player's team with it to decide
    // on the voice icon.
    allyTeam = first ? static_cast<int>(first->team) : 0;
    if (first && itemMap) {
        PrepareGameInfoPtr info = ReadyGameData::GetGameInfo();
        std::shared_ptr<const MapInfo> map = info ? ShipDB::GetMapInfo(static_cast<int>(info->map_id())) : nullptr;
        FillMapCard(itemMap.get(), map.get(), first->GetMapName(), static_cast<int>(first->mode), allyTeam,
                    itemMap.get());
    }
    FillTeam(itemAlly.get(), ally, ally_bg);
    FillTeam(itemEnemy.get(), enemy, enemy_bg);
    static std::mt19937 pick{std::random_device{}()};
    const auto& tips = ShipOutsideDB::shipOutside.promptInfo;
    // The check protects the range below: its upper end is inclusive, and size() - 1 on an empty
    // list would wrap to a huge index.
    if (!tips.empty()) {
        const std::string key = tips[std::uniform_int_distribution<size_t>(0, tips.size() - 1)(pick)];
        Text(Child(itemLoad.get(), "LabelTip"),
             UIServices::Format(UIServices::Translate("Tips:{0}"), {UIServices::Translate(key)}));
    }
    SetBar();
    StartCoroutine(Load());
}

// Creates ROWS rows for either team, whatever its size. Which side it draws is read from the
// panel's name, "ItemAlly" or not, and that sets the picture colours and line sprites.
void BattleInfoPop::FillTeam(engine::GameObject* panel, const std::vector<ResultDataPtr>& team, engine::Color rowColour) {
    engine::GameObject* grid = Child(panel, "GridScore");
    const bool allies = panel && panel->name == "ItemAlly";
    for (int i = 0; grid && i < ROWS; ++i) {
        engine::GameObject* row = Create(ROW_TEMPLATE, grid);
        if (!row) break;
        row->name = "Row" + std::to_string(i);
        engine::GameObject* bg = Child(row, "SpriteBg");
        if (auto* w = bg ? bg->GetComponent<widgets::Widget>() : nullptr) w->color = rowColour;
        engine::GameObject* table = Child(bg, "TableScore");
        const ResultDataPtr r = static_cast<size_t>(i) < team.size() ? team[static_cast<size_t>(i)] : nullptr;
        // For a missing player only the contents are hidden. The row object itself stays, so the
        // grid holds the same number of rows for both teams.
        if (!r) {
            Shown(table, false);
            Shown(bg, false);
            continue;
        }
        Shown(bg, true);
        Shown(table, true);
        engine::GameObject* ship = Child(table, "ItemShip");
        // The sprite goes by the lower-case name, while the label below translates the name as it
        // came. The cast to unsigned char is needed because tolower is undefined for negative char
        // values.
        std::string lower = r->shipName;
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        engine::GameObject* pic = Child(ship, "bg_ship");
        SetSprite(pic, lower);
        if (auto* w = pic ? pic->GetComponent<widgets::Widget>() : nullptr) w->color = allies ? ship_bg_shelf : ship_bg_enemy;
        SetSprite(Child(ship, "bg_line"), allies ? "choose_ship_item_bg_blue" : "choose_ship_item_bg_red");
        SetSprite(Child(ship, "ItemType/SpriteType"), r->type);
        engine::GameObject* star = Child(ship, "ItemType/SpriteStar");
        const int shipRow = Row(static_cast<uint32_t>(r->shipId));
        SetShipStar(shipRow, star ? star->GetComponent<widgets::Sprite>() : nullptr, false);
        Text(Child(ship, "LabelShipName"), UIServices::Translate(r->shipName));
        SetSprite(Child(ship, "SpriteLv"), ShipLvImage(shipRow, r->shipLv));
        const bool down = r->GetDisConnect();
        Shown(Child(ship, "SpriteWifi"), down);
        engine::GameObject* voice = Child(ship, "SpriteVoice");
        const bool speak = r->GetSpeak(), hear = r->GetHear();
        // The voice icon is for connected players of the own side who speak or hear; an enemy's
        // voice state is not shown.
        const bool talks = !down && static_cast<int>(r->team) == allyTeam && (speak || hear);
        Shown(voice, talks);
        if (talks) SetSprite(voice, speak ? "btn_speak_enabled" : "btn_hear_enabled");
        engine::GameObject* name = Child(table, "ItemName");
        // Overrides the team's row colour set above, so the own row stands out.
        if (r->isSelf)
            if (auto* w = bg ? bg->GetComponent<widgets::Widget>() : nullptr) w->color = shelf_bg;
        SetSprite(Child(name, "SpriteRegion"), r->country);
        // Player and legion names are shown as typed, never as language keys.
        Text(Child(name, "LabelName"), hud::EscapeMarkup(r->name));
        Text(Child(name, "LabelClan"), hud::EscapeMarkup(r->legion));
    }
    engine::GameObject* tag = Child(panel, "SpriteTag");
    Text(Child(tag, "LabelAvg"), UIServices::Translate("Trophies Avg:"));
    Text(Child(tag, "TableTag/LabelNum"), std::to_string(TrophyAvg(team)));
    Text(Child(tag, "LabelName"), team.empty() || !team.front() ? std::string()
                                                                 : UIServices::Translate(team.front()->GetTeamDesc()));
    if (auto* g = grid ? grid->GetComponent<widgets::Grid>() : nullptr) g->Reposition();
}

void BattleInfoPop::SetBar() {
    if (auto* bar = itemLoad ? Child(itemLoad.get(), "ProgressLoad") : nullptr)
        if (auto* p = bar->GetComponent<widgets::ProgressBar>()) p->SetValue(progressValue);
}

// Fills the bar in three stages: up to 0.2 in about 2 seconds before loading starts, then a little
// per frame while the scene loads, then quickly to the end. The bar follows time, not the load's
// real progress, and may pass 1 during a long load; the last stage is then skipped and the value
// set back to 1.
engine::Routine BattleInfoPop::Load() {
    while (progressValue < 0.2f) {
        progressValue += 0.01f;
        SetBar();
        co_await engine::WaitForSeconds(0.1f);
    }
    auto mapFailed = [this](const char* why) {
        // Leave for the lobby instead of a bar that never fills or a pick with no battle behind it.
        Outlog::Error(std::string("battle scene ") + why + ": " + farwardScene);
        TipTools::ShowDailog("Warning", "Map loading failed", true, nullptr, nullptr,
                             [] { FlowSeam::ToOutSider(); }, false, true);
    };
    std::shared_ptr<engine::SceneLoadOperation> op = engine::SceneManager::LoadSceneAsync(farwardScene);
    if (!op || op->failed) {
        mapFailed("missing");
        co_return;
    }
    // Keeps the loaded scene from taking over until the bar is full and the callback has run.
    op->allowSceneActivation = false;
    load_ = op;
    while (op->progress() < 0.9f && !op->failed) {
        progressValue += 0.01f;
        SetBar();
        co_await engine::NextFrame{};
    }
    if (op->failed) {
        // The file is there but unreadable: the same end as a missing one.
        load_.reset();
        mapFailed("unreadable");
        co_return;
    }
    while (progressValue < 1) {
        progressValue += 0.02f;
        SetBar();
        co_await engine::NextFrame{};
    }
    progressValue = 1;
    SetBar();
    // The callback comes before the activation, while this scene is still on screen: ChooseShip
    // uses it to take the picture shown over the battle HUD. Afterwards load_ is cleared before
    // the object is destroyed, so that OnDestroy does not abandon the scene just released.
    if (callback) callback();
    op->allowSceneActivation = true;
    load_.reset();
    engine::Destroy(&gameObject());
}

// load_ is set only from the start of the background load until its activation or failure, so
// after either end there is nothing left to abandon here.
void BattleInfoPop::OnDestroy() {
    // Gone before the bar filled (a lost link's restart replaced the scene):
    // the held battle scene would otherwise block every later background load.
    if (load_ && !load_->isDone()) engine::SceneManager::AbandonLoad(load_);
    load_.reset();
}

void RegisterChooseShipComponents(engine::ComponentRegistry& r) {
    r.Add<ChooseShip>("ChooseShip");
    r.Add<SelectShipPanel>("SelectShipPanel");
    r.Add<BattleInfoPop>("BattleInfoPop");
}
