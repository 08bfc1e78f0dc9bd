#include "battle/hud/ChooseShip.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "battle/protocol/BatNet.h"
#include "core/FontDB.h"
#include "core/GameCoreSeam.h"
#include "core/Outlog.h"
#include "core/ShipOutside.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Template.h"
#include "proto/all_msg.pb.h"
#include "ui/TipTools.h"
#include "ui/UIServices.h"
#include "widgets/Tween.h"

namespace {

using all_msg::PB_WS_SC_PlayerInfo;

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

engine::GameObject* Create(const char* path, engine::GameObject* parent) {
    auto t = engine::Resources::LoadTemplate(path);
    if (!t || !parent) {
        Outlog::Warn(std::string("template missing: ") + path);
        return nullptr;
    }
    return t->Instantiate(&parent->transform());
}

std::vector<bool> ActiveParts(const all_msg::PB_WS_SC_ShipData& s) {
    std::vector<bool> parts;
    for (uint32_t p : s.parts_lvl()) parts.push_back(p == 1);
    return parts;
}

int Power(const all_msg::PB_WS_SC_ShipData& s) {
    return BasePanel::GetCurrentShipPower(ActiveParts(s), static_cast<int>(s.ship_id()), static_cast<int>(s.level()));
}

bool HasPick(const PlayerInfoPtr& p) { return p && p->prepare_info().ship_select().has_ship_data(); }

const all_msg::PB_WS_PlayerShipSelect& Pick(const PlayerInfoPtr& p) { return p->prepare_info().ship_select(); }

std::vector<PlayerInfoPtr> DeepCopy(const std::vector<PlayerInfoPtr>& list) {
    std::vector<PlayerInfoPtr> out;
    for (const auto& p : list) out.push_back(p ? std::make_shared<PB_WS_SC_PlayerInfo>(*p) : nullptr);
    return out;
}

}  // namespace

// --- ChooseShip ---

void ChooseShip::Start() {
    UIServices::PlayOE("MatchChooseShip");
    if (engine::GameObject* panel = Create(PANEL_TEMPLATE, &gameObject())) panel->name = "SelectShip";
}

void ChooseShip::ShowBattleInfoPop(const std::vector<ResultDataPtr>& ally, const std::vector<ResultDataPtr>& enemy,
                                   int map) {
    if (engine::GameObject* panel = Child(&gameObject(), "SelectShip")) engine::Destroy(panel);
    UIServices::PlayOE("BattleStart");
    mapId = map;
    engine::GameObject* pop = Create(INFO_TEMPLATE, &gameObject());
    BattleInfoPop* info = pop ? pop->GetComponent<BattleInfoPop>() : nullptr;
    const std::string scene = "battelSea_" + std::to_string(map);
    if (!info) {
        // Without the pop-up the battle still has to start.
        engine::SceneManager::LoadScene(scene);
        return;
    }
    info->Show(ally, enemy, [this] { LoadBattleScene(); }, scene);
}

void ChooseShip::LoadBattleScene() { (void)FlowSeam::HeldScreenShoot(); }

// --- SelectShipPanel ---

void SelectShipPanel::Deserialize(const engine::Fields& f) { f.Read(*this); }

PlayerInfoPtr SelectShipPanel::Own() const {
    if (selfIndex < 0 || selfIndex >= static_cast<int>(allyInfo.size())) return nullptr;
    return allyInfo[static_cast<size_t>(selfIndex)];
}

void SelectShipPanel::CopyAllies() {
    allyInfo = DeepCopy(ReadyGameData::GetSelfPlayerList());
    selfIndex = -1;
    for (size_t i = 0; i < allyInfo.size(); ++i)
        if (allyInfo[i] && allyInfo[i]->prepare_info().is_you()) selfIndex = static_cast<int>(i);
}

void SelectShipPanel::SortByPower(std::vector<all_msg::PB_WS_SC_ShipData>& ships) {
    std::stable_sort(ships.begin(), ships.end(), [](const auto& a, const auto& b) { return Power(a) > Power(b); });
}

int SelectShipPanel::StoredDeck(const all_msg::PB_WS_SC_PreparePlayerInfo& own, int shipId) {
    int deck = 0;
    for (const auto& s : own.ship_datas())
        if (static_cast<int>(s.ship_id()) == shipId) deck = static_cast<int>(s.deck_idx());
    return deck;
}

int SelectShipPanel::CountdownStart(float seconds) {
    return seconds > 0 ? static_cast<int>(std::ceil(seconds)) : 0;
}

void SelectShipPanel::Start() {
    CopyAllies();
    BuildOwnRow();
    if (btnConfirm) {
        Text(Child(btnConfirm.get(), "LabelBN"), UIServices::Translate("Confirm"));
        if (auto* trigger = btnConfirm->GetComponent<widgets::EventTrigger>())
            BtnBindChangeEvent(trigger, [this] { PostShipData(true, selectShipIndex, selectDeckIndex); }, "ClickBtn",
                               false, "");
    }
    RefreshConfirm();
    countdown = CountdownStart(ReadyGameData::GetChooseShipTime());
    if (countdown > 0) StartCoroutine(CountDown(countdown));
}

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
        item->name = std::to_string(id);
        if (!first) first = item;
        Shown(Child(item, "ItemSelect/SpriteReady"), false);
        Shown(Child(item, "ItemSelect/SpriteDisable"), false);
        Text(Child(item, "LabelCP"), std::to_string(Power(s)));
        if (auto* w = item->GetComponent<widgets::Widget>()) w->SetAlpha(0.5f);
        if (auto* trigger = item->GetComponent<widgets::EventTrigger>())
            BtnBindScrollItemEvent(trigger, [this, item, id] {
                if (GetConfirmState()) return;
                if (auto* w = item->GetComponent<widgets::Widget>()) w->SetAlpha(1);
                PlayerInfoPtr me = Own();
                PostShipData(false, id, me ? StoredDeck(me->prepare_info(), id) : 0);
            }, "ClickBtn", "");
    }
    if (auto* g = grid->GetComponent<widgets::Grid>()) g->Reposition();
    const bool novice = own->prepare_info().user_data().arena_level() == 0;
    if (novice && first && !guideHasShow) {
        Shown(itemGuideSelect.get(), true);
        Text(Child(itemGuideSelect.get(), "LabelGS"), UIServices::Translate("Please select your ship"));
        guideHasShow = true;
    } else {
        Shown(itemGuideSelect.get(), false);
    }
    if (HasPick(own)) ShowSelection();
}

void SelectShipPanel::PostShipData(bool isConfirm, int shipId, int deckIdx) {
    PlayerInfoPtr own = Own();
    // The server matches picks to players by the in-battle id, as it does its echoes.
    if (!own || shipId < 0) return;
    const uint32_t deck = static_cast<uint32_t>(std::max(0, deckIdx));
    if (send) {
        send(own->player_id(), static_cast<uint32_t>(shipId), deck, isConfirm);
        return;
    }
    BatNet::Instance().ChooseShip(own->player_id(), static_cast<uint32_t>(shipId), deck,
                                  isConfirm ? all_msg::SHIP_SELECT_STATE_CONFIRM : all_msg::SHIP_SELECT_STATE_NONE);
}

bool SelectShipPanel::GetConfirmState() const {
    PlayerInfoPtr own = Own();
    return HasPick(own) && Pick(own).state() == all_msg::SHIP_SELECT_STATE_CONFIRM;
}

void SelectShipPanel::ShowSelection() {
    PlayerInfoPtr own = Own();
    if (!HasPick(own)) return;
    const int s = static_cast<int>(Pick(own).ship_data().ship_id());
    const int d = static_cast<int>(Pick(own).ship_data().deck_idx());
    engine::GameObject* grid = Child(itemBottom.get(), "SpriteBB/ScrollShip/GridShip");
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
    selectDeckIndex = d;
    selectShipIndex = s;
}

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
        sprite->color = engine::Color{g, g, g, sprite->color.a};
    }
    if (!locked) return;
    Text(Child(btnConfirm.get(), "LabelBN"), UIServices::Translate("It's Locked"));
    engine::GameObject* grid = Child(itemBottom.get(), "SpriteBB/ScrollShip/GridShip");
    if (!grid) return;
    for (int i = 0; i < grid->transform().childCount(); ++i) {
        engine::GameObject& item = grid->transform().GetChild(i)->gameObject();
        Shown(Child(&item, "ItemSelect/SpriteDisable"), item.name != std::to_string(selectShipIndex));
    }
}

void SelectShipPanel::Update() {
    const std::vector<PlayerInfoPtr> now = ReadyGameData::GetSelfPlayerList();
    if (now.size() != allyInfo.size()) {
        // A player joined or left meanwhile: start again from the new list.
        CopyAllies();
        ShowSelection();
        RefreshConfirm();
        return;
    }
    bool ownPick = false, ownConfirm = false;
    const auto differs = [](const PlayerInfoPtr& a, const PlayerInfoPtr& n, bool byDeck) {
        if (!HasPick(n)) return false;
        if (!HasPick(a)) return true;
        const auto& x = Pick(a);
        const auto& y = Pick(n);
        if (x.ship_data().ship_id() != y.ship_data().ship_id()) return true;
        return byDeck ? x.ship_data().deck_idx() != y.ship_data().deck_idx() : x.state() != y.state();
    };
    bool any = false;
    for (size_t i = 0; i < now.size(); ++i) {
        if (!now[i] || !allyInfo[i]) continue;
        if (differs(allyInfo[i], now[i], false)) any = true;
        if (static_cast<int>(i) == selfIndex) {
            ownPick = differs(allyInfo[i], now[i], true);
            ownConfirm = differs(allyInfo[i], now[i], false);
        }
        const auto& va = allyInfo[i]->prepare_info().voice_chat();
        const auto& vn = now[i]->prepare_info().voice_chat();
        if (va.hear() != vn.hear() || va.speak() != vn.speak()) any = true;
    }
    if (!any && !ownPick) return;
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
    if (ownPick) ShowSelection();
    if (ownConfirm) {
        if (GetConfirmState()) UIServices::PlayOE("ChooseShip");
        RefreshConfirm();
    }
}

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

BattleInfoPop::Size BattleInfoPop::MapTextureSize(float w, float h, int t, int tH) {
    // A map record without a size keeps the authored card rather than divide by 0.
    if (!(w > 0) || !(h > 0) || w == h) return {t, tH};
    const float side = static_cast<float>(t) * 0.8f;
    if (w > h) return {static_cast<int>(std::floor(w / h * static_cast<float>(t) * 0.8f)), static_cast<int>(std::floor(side))};
    return {static_cast<int>(std::floor(side)), static_cast<int>(std::floor(h / w * static_cast<float>(t) * 0.8f))};
}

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
    allyTeam = first ? static_cast<int>(first->team) : 0;
    if (first && itemMap) {
        Text(Child(itemMap.get(), "LabelName"), UIServices::Translate(first->GetMapName()));
        Text(Child(itemMap.get(), "LabelDesc"),
             UIServices::Translate(FontDB::GetGameModeHint(static_cast<int>(first->mode), allyTeam)));
    }
    FillTeam(itemAlly.get(), ally);
    FillTeam(itemEnemy.get(), enemy);
    static std::mt19937 pick{std::random_device{}()};
    const auto& tips = ShipOutsideDB::shipOutside.promptInfo;
    if (!tips.empty()) {
        const std::string key = tips[std::uniform_int_distribution<size_t>(0, tips.size() - 1)(pick)];
        Text(Child(itemLoad.get(), "LabelTip"),
             UIServices::Format(UIServices::Translate("Tips:{0}"), {UIServices::Translate(key)}));
    }
    SetBar();
    StartCoroutine(Load());
}

void BattleInfoPop::FillTeam(engine::GameObject* panel, const std::vector<ResultDataPtr>& team) {
    engine::GameObject* tag = Child(panel, "SpriteTag");
    Text(Child(tag, "LabelAvg"), UIServices::Translate("Trophies Avg:"));
    Text(Child(tag, "TableTag/LabelNum"), std::to_string(TrophyAvg(team)));
    Text(Child(tag, "LabelName"), team.empty() || !team.front() ? std::string()
                                                                 : UIServices::Translate(team.front()->GetTeamDesc()));
    engine::GameObject* grid = Child(panel, "GridScore");
    for (size_t i = 0; grid && i < team.size() && i < 5; ++i) {
        if (!team[i]) continue;
        // Player names are shown as typed, never as language keys.
        Text(Child(grid, "Row" + std::to_string(i)), team[i]->name);
    }
}

void BattleInfoPop::SetBar() {
    if (auto* bar = itemLoad ? Child(itemLoad.get(), "ProgressLoad") : nullptr)
        if (auto* p = bar->GetComponent<widgets::ProgressBar>()) p->SetValue(progressValue);
}

engine::Routine BattleInfoPop::Load() {
    while (progressValue < 0.2f) {
        progressValue += 0.01f;
        SetBar();
        co_await engine::WaitForSeconds(0.1f);
    }
    std::shared_ptr<engine::SceneLoadOperation> op = engine::SceneManager::LoadSceneAsync(farwardScene);
    if (!op || op->failed) {
        // No such battle scene: leave for the lobby instead of a bar that never fills.
        Outlog::Error("battle scene missing: " + farwardScene);
        TipTools::ShowDailog("Warning", "Map loading failed", true, nullptr, nullptr,
                             [] { FlowSeam::ToOutSider(); }, false, true);
        co_return;
    }
    op->allowSceneActivation = false;
    while (op->progress() < 0.9f && !op->failed) {
        progressValue += 0.01f;
        SetBar();
        co_await engine::NextFrame{};
    }
    while (progressValue < 1) {
        progressValue += 0.02f;
        SetBar();
        co_await engine::NextFrame{};
    }
    progressValue = 1;
    SetBar();
    if (callback) callback();
    op->allowSceneActivation = true;
    engine::Destroy(&gameObject());
}

void RegisterChooseShipComponents(engine::ComponentRegistry& r) {
    r.Add<ChooseShip>("ChooseShip");
    r.Add<SelectShipPanel>("SelectShipPanel");
    r.Add<BattleInfoPop>("BattleInfoPop");
}
