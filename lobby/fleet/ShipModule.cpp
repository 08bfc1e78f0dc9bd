/*
 * Shows the fleet in two states: a list of ship cells in rows by category, and the detail of one
 * ship with its four stats, their enhancements and the level upgrade. TapCell opens the detail of
 * a built ship and a build pop-up for an unbuilt one; BackToList returns. The stat helpers read
 * nowIndex, so it is set before the detail is drawn. Server answers change the profile first, and
 * the refresh methods and named roll coroutines then draw from it. List and detail share one guide
 * arrow, tracked by isGuideShow.
 */
#include "lobby/fleet/ShipModule.h"

#include <algorithm>
#include <cmath>

#include "core/Outlog.h"
#include "core/ShipOutside.h"
#include "core/StandInLog.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "lobby/fleet/CrewConfirmPop.h"
#include "lobby/fleet/CameraRotateAround.h"
#include "lobby/fleet/GrayUnlock.h"
#include "lobby/fleet/ShipPanel.h"
#include "lobby/fleet/ShipPops.h"
#include "engine/Input.h"
#include "session/MasterSeam.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "session/records/ReplyRecords.h"
#include "engine/Registry.h"
#include "platform/analytics/TrellumSDK.h"
#include "ui/LocalizedLabel.h"
#include "ui/UIServices.h"
#include "widgets/TouchOff.h"

namespace {

void SetOn(engine::Transform* t, bool on) {
    if (t) t->gameObject().SetActive(on);
}

template <class C>
C* Get(engine::Transform* t) {
    return t ? t->gameObject().GetComponent<C>() : nullptr;
}

void Text(engine::Transform* t, const std::string& key, const std::vector<std::string>& args = {}) {
    // A LocalizedLabel is a Label too, so it has to be tried first. A plain label gets the key as
    // it stands, and args are not used for it.
    if (auto* l = Get<LocalizedLabel>(t)) {
        l->SetText(key, args);
    } else if (auto* raw = Get<widgets::Label>(t)) {
        raw->SetTextRaw(key);
    }
}

void Raw(engine::Transform* t, const std::string& text) {
    if (auto* l = Get<widgets::Label>(t)) {
        l->supportEncoding = false;  // names and numbers as they stand
        l->SetTextRaw(text);
    }
}

void SpriteName(engine::Transform* t, const std::string& name, bool pixelPerfect = false) {
    if (auto* s = Get<widgets::Sprite>(t)) {
        s->spriteName = name;
        if (pixelPerfect) s->MakePixelPerfect();
    }
}

void Tint(engine::Transform* t, engine::Color c) {
    if (auto* w = Get<widgets::Widget>(t)) w->color = c;
}

std::string Upper(std::string s) {
    // The cast keeps bytes above 127 from reaching toupper as negative numbers, for which its
    // behaviour is undefined.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The table row of ship s at a level, or null when either index is outside the table. Callers use
// the null to learn that there is no next level: with five rows, level 4 has a row and level 5
// gives null.
const ShipData* Data(int s, int level) {
    const auto& all = ShipOutsideDB::shipOutside.allSD;
    if (s < 0 || static_cast<size_t>(s) >= all.size() || level < 0 || static_cast<size_t>(level) >= all[static_cast<size_t>(s)].size())
        return nullptr;
    return &all[static_cast<size_t>(s)][static_cast<size_t>(level)];
}

// Reads a missing row as 0. Stats 0 to 2 are named here and any other index reads DF, so callers
// must keep p within 0 to 3.
int Stat(const ShipData* d, int p) {
    if (!d) return 0;
    return p == 0 ? d->armor : p == 1 ? d->mDPS : p == 2 ? d->sDPS : d->DF;
}

// The local profile handle is released on return, so the pointer is good only while the session
// still holds that profile. The coroutines below therefore look the ship up after a wait instead
// of carrying the pointer across one.
const Ship* ShipOf(int s) {
    auto p = PlayerSession::Profile();
    return p ? p->dock.ShipAt(s) : nullptr;
}

bool Enhanced(int s, int p) {
    const Ship* ship = ShipOf(s);
    return ship && p >= 0 && static_cast<size_t>(p) < ship->active.size() && bool(ship->active[static_cast<size_t>(p)]);
}

// The four flags add up as 0 or 1 each, so a result above 3 means that the whole ship is enhanced
// and may be upgraded.
int EnhancedCount(int s) {
    int e = 0;
    for (int p = 0; p < 4; ++p) e += Enhanced(s, p);
    return e;
}

}  // namespace

void ShipModule::Deserialize(const engine::Fields& f) {
    f.GetRef("itemChoose", itemChoose);
    f.GetRef("gridQuality", gridQuality);
    f.GetRef("scrollQuality", scrollQuality);
    f.GetRef("itemInfo", itemInfo);
    f.GetRef("itemShipInfo", itemShipInfo);
    f.GetRef("itemShipUpgrade", itemShipUpgrade);
    f.GetRef("itemView", itemView);
    f.GetRef("widgetView", widgetView);
    f.GetRef("btnBackChoose", btnBackChoose);
    f.GetRef("btnShipPack", btnShipPack);
    f.GetRef("btnShipSell", btnShipSell);
    f.GetRef("btnFull", btnFull);
    f.GetRef("btnBack", btnBack);
}

// Maps a cell of a category's row to a ship index. Categories up to 2 take every third ship:
// category 1 gives 1, 4, 7. Later ones leave the first two cells empty (-1) and then count in
// blocks of four: category 3 gives 14 for cell 2 and 15 for cell 3. The caller still has to check
// the result against the number of ships.
int ShipModule::CellShip(int c, int k) {
    if (c <= 2) return c + 3 * k;
    return k < 2 ? -1 : 4 * c + k;
}

engine::Transform* ShipModule::Info(const std::string& path) const {
    return itemShipInfo ? itemShipInfo->transform().Find("SpriteBg/" + path) : nullptr;
}

engine::Transform* ShipModule::Slot(int p) const {
    engine::Transform* grid = itemShipUpgrade ? itemShipUpgrade->transform().Find("SpriteBg/GridProp") : nullptr;
    return grid && p >= 0 && p < grid->childCount() ? grid->GetChild(p) : nullptr;
}

// ------------------------------------------------------------ opening and the list

void ShipModule::Show(MasterControlBase* mc, engine::Transform* p_itemLeft) {
    SetMasterControl(mc, 0);
    itemLeft = p_itemLeft;
    auto p = PlayerSession::Profile();
    nowIndex = p ? p->dock.GetLocalCurrent() : 0;
    canRetract = false;
    // Update ignores presses while the list is shown; ShowDetail and BuildShipAnimation let it
    // work again.
    stopUpdate = true;
    isGuideShow = false;
    guideBuildIndex = -1;
    if (btnShipPack) Text(btnShipPack->transform().Find("LabelBN"), "Buy {0}", {UIServices::Translate("Parts")});
    if (btnShipSell) Text(btnShipSell->transform().Find("LabelBN"), "Sell Excess Parts");
    if (itemView) itemView->SetActive(false);
    if (itemInfo) itemInfo->SetActive(false);
    if (itemChoose) itemChoose->SetActive(true);
    RefreshItemChoose(true);
    if (widgetView) WidgetBindAroundView(widgets::EventTrigger::Get(widgetView.get()), mc);
    engine::Ref<ShipModule> self(this);
    if (btnFull) {
        auto* trig = widgets::EventTrigger::Get(btnFull.get());
        trig->onPress.clear();
        trig->onPress.push_back([self] {
            if (self) self->FullViewOn();
        });
    }
    // The wrapper checks that the module still exists before it calls act, so the actions passed
    // in can use it directly. With tint the press shows as a colour change, without it as the "_p"
    // sprite.
    auto bind = [&](engine::GameObject* go, std::function<void(ShipModule&)> act, bool tint) {
        if (!go) return;
        auto action = [self, act] {
            if (self) act(*self);
        };
        if (tint) {
            BtnBindChangeEvent(widgets::EventTrigger::Get(go), widgets::Rgba(255, 255, 255), action, "ClickBtn");
        } else {
            BtnBindChangeEvent(widgets::EventTrigger::Get(go), action, "ClickBtn", true, "_p");
        }
    };
    bind(btnBack.get(), [](ShipModule& m) { m.FullViewOff(); }, false);
    bind(btnBackChoose.get(), [](ShipModule& m) { m.BackToList(); }, false);
    bind(btnShipPack.get(), [self](ShipModule& m) {
        // The part packs are the shop's pop-up, reached through the root.
        if (!MasterSeam::ShowShipPack(m.nowIndex, [self] {
                if (self) self->RefreshByShipDataChange();
            }))
            StandInLog::Get().Add("ShipPackPop::Show", "ship " + std::to_string(m.nowIndex));
    }, true);
    bind(btnShipSell.get(), [](ShipModule& m) { m.OpenSell(); }, true);
    StartCoroutine(Opening());
}

void ShipModule::SetScrollBarQuality(float value) {
    scrollBarQuality = std::clamp(value, 0.0f, 1.0f);
    if (auto* sv = scrollQuality ? scrollQuality->GetComponent<widgets::ScrollView>() : nullptr)
        sv->SetDragAmount(0, scrollBarQuality);
}

engine::Routine ShipModule::Opening() {
    co_await engine::WaitForEndOfFrame{};
    co_await engine::WaitForEndOfFrame{};
    if (gridQuality)
        if (auto* table = gridQuality->GetComponent<widgets::Table>()) table->Reposition();
    // The rows are placed before the scroll view is reset, and a drag amount is set only a frame
    // after that, so the scroll position is worked out against rows that are already in place.
    auto* sv = scrollQuality ? scrollQuality->GetComponent<widgets::ScrollView>() : nullptr;
    if (sv) sv->ResetPosition();
    co_await engine::WaitForEndOfFrame{};
    auto p = PlayerSession::Profile();
    if (!p) co_return;
    if (!p->CheckGuideFinish("scroll")) {
        // The list shows its end, then scrolls back to the top once.
        float at = 1.0f;
        SetScrollBarQuality(at);
        co_await engine::WaitForSeconds(1.0f);
        // The bar goes from 1 to 0 in steps of 0.05, about twenty frames. Rounding can carry the
        // last step slightly below 0, hence the max.
        while (at > 0) {
            at -= 0.05f;
            SetScrollBarQuality(std::max(at, 0.0f));
            co_await engine::WaitForEndOfFrame{};
        }
        SetScrollBarQuality(0);
        // The guide is marked and sent only after the scroll has ended, so an opening broken off
        // earlier leaves it unfinished.
        p->SetGameGuide("scroll");
        OutsiderIO::ChangeGuideMsg([](std::shared_ptr<ChangeGuideRes>) {}, p->id, p->gameNewGuide);
        co_return;
    }
    const auto& bases = ShipOutsideDB::shipOutside.shipsBase;
    // Scrolls to the ship with the build arrow. guideBuildIndex is set by RefreshGridShip when it
    // puts the arrow on a buildable cell, and the scroll amount comes from that ship's category,
    // not from its place in the list.
    if (isGuideShow && p->CheckGuideFinish("enhance") && !p->CheckGuideFinish("build") && guideBuildIndex >= 0 &&
        static_cast<size_t>(guideBuildIndex) < bases.size() && sv) {
        const int c = bases[static_cast<size_t>(guideBuildIndex)].category;
        if (c >= 0 && static_cast<size_t>(c) < GUIDE_BUILD_VALUES.size())
            SetScrollBarQuality(GUIDE_BUILD_VALUES[static_cast<size_t>(c)]);
    }
}

// Draws the list. On the first call it makes one row per entry of viewShip; later calls reuse the
// rows by child index, so the order of the grid's children must stay that of viewShip. The guide
// arrow is taken down first, and RefreshGridShip puts it back on the first cell that qualifies.
void ShipModule::RefreshItemChoose(bool isInit) {
    if (isGuideShow) {
        isGuideShow = false;
        HideItemGuide();
    }
    if (!gridQuality) return;
    const auto& view = ShipOutsideDB::shipOutside.viewShip;
    engine::Transform* grid = &gridQuality->transform();
    for (size_t i = 0; i < view.size(); ++i) {
        engine::Transform* row = nullptr;
        if (isInit) {
            auto t = engine::Resources::LoadTemplate(ROW_TEMPLATE);
            engine::GameObject* go = t ? t->Instantiate(grid) : nullptr;
            if (!go) return;
            go->name = "Row" + std::to_string(i);
            row = &go->transform();
        } else {
            // Fewer rows than entries means that making them stopped early; the rows that exist
            // are still redrawn.
            if (static_cast<int>(i) >= grid->childCount()) break;
            row = grid->GetChild(static_cast<int>(i));
        }
        const int c = view[i];
        const auto& cats = ShipOutsideDB::shipOutside.shipsCategory;
        Text(row->Find("LabelQuality"),
             c >= 0 && static_cast<size_t>(c) < cats.size() ? cats[static_cast<size_t>(c)].name : std::string());
        RefreshGridShip(row->Find("GridShip"), c);
        // The row's place in the list decides the frame height, not its category: the fourth row
        // and later ones get 520.
        if (i > 2)
            if (auto* frame = Get<widgets::Sprite>(row->Find("SpriteFrame"))) frame->height = 520;
    }
    if (auto* table = gridQuality->GetComponent<widgets::Table>()) table->Reposition();
}

void ShipModule::RefreshGridShip(engine::Transform* gridShip, int c) {
    if (!gridShip) return;
    auto player = PlayerSession::Profile();
    const int ships = static_cast<int>(ShipOutsideDB::shipOutside.shipsBase.size());
    for (int k = 0; k < gridShip->childCount(); ++k) {
        engine::Transform* cell = gridShip->GetChild(k);
        const int s = CellShip(c, k);
        // A table shorter than the list shows the cells it has.
        if (s < 0 || s >= ships || !player || !player->dock.ShipAt(s)) {
            cell->gameObject().SetActive(false);
            continue;
        }
        cell->gameObject().SetActive(true);
        engine::Transform* bg = cell->Find("SpriteBg");
        if (!bg) continue;
        // Cells are reused, so the ready colour that an earlier pass gave to SpriteProp and
        // LabelProp has to be taken off before the new state is drawn.
        for (const char* path : {"SpriteShip", "ItemType/SpriteType", "ItemType/SpriteStar", "SpriteLv", "SpritePR",
                                 "SpritePR/LabelPR", "LabelShipName", "LabelCP", "LabelTypeName", "SpritePack",
                                 "SpriteBuild/SpriteProp", "SpriteBuild/LabelProp"})
            Tint(bg->Find(path), widgets::Rgba(255, 255, 255));
        Tint(bg, widgets::Rgba(255, 255, 255));
        const int q = ShipQuality(s);
        SpriteName(bg, "ship_choose_bg_" + std::to_string(q));
        SpriteName(bg->Find("SpriteShip"), "arena_" + Lower(ShipName(s)), true);
        SpriteName(bg->Find("ItemType/SpriteType"), ShipTypeImg(s));
        SetShipStar(s, Get<widgets::Sprite>(bg->Find("ItemType/SpriteStar")), true);
        SpriteName(bg->Find("SpriteLv"), ShipLvImage(s));
        Raw(bg->Find("SpritePR/LabelPR"), "PR");
        Raw(bg->Find("LabelShipName"), Upper(ShipName(s)));
        const Ship* ship = player->dock.ShipAt(s);
        std::vector<bool> on;
        for (auto a : ship->active) on.push_back(bool(a));
        Raw(bg->Find("LabelCP"), std::to_string(GetCurrentShipPower(on, s, ship->level)));
        Text(bg->Find("LabelTypeName"), ShipTypeName(s));
        SetOn(bg->Find("SpritePack"), ship->CheckShipHasPack());

        auto* trig = widgets::EventTrigger::Get(&bg->gameObject());
        // Without the clearing, each refresh would add one more set of handlers, and a single tap
        // would then run TapCell several times.
        trig->onPress.clear();
        trig->onRelease.clear();
        trig->onDragStart.clear();
        trig->onClick.clear();

        // The status is used as a number here. 0 to 4 is an unbuilt ship and the count shown out
        // of 4; 6 and 7 show the upgrade mark, 8 the maximum mark and 5 neither. State 3 reads
        // "3/4" on a cell faded to 0.3, while state 4 reads "4/4" at full strength in the ready
        // colour.
        const int state = static_cast<int>(ShipStatus(s));
        const bool build = state <= 4;
        SetOn(bg->Find("SpriteDisable"), false);
        SetOn(bg->Find("SpriteBuild"), build);
        SetOn(bg->Find("SpriteUpgrade"), state == 6 || state == 7);
        SetOn(bg->Find("SpriteMax"), state == 8);
        if (auto* w = Get<widgets::Widget>(bg)) w->SetAlpha(build && state < 4 ? 0.3f : 1.0f);
        if (build) {
            SetOn(bg->Find("SpriteBuild/SpriteCan"), state == 4);
            Raw(bg->Find("SpriteBuild/LabelProp"), std::to_string(state) + "/4");
            if (state == 4) {
                Tint(bg->Find("SpriteBuild/SpriteProp"), READY_COLOR);
                Tint(bg->Find("SpriteBuild/LabelProp"), READY_COLOR);
            }
        }
        // Only one arrow is shown, so the first fitting cell in list order gets it and later cells
        // skip the test.
        if (!isGuideShow) {
            // The upgrade arrow gives way to the build guide: it waits until that guide is
            // finished, unless there are no new ships.
            const bool noNew = player->GetNewShipNum() == 0 || player->CheckGuideFinish("build");
            const bool guide = (state == 4 && player->CheckGuideFinish("enhance") && !player->CheckGuideFinish("build")) ||
                               (state == 6 && player->CheckGuideFinish("open") && !player->CheckGuideFinish("enhance")) ||
                               (state == 7 && !player->CheckGuideFinish("upgrade") && noNew);
            if (guide) {
                ShowItemGuide(bg, {0, 0, 0}, true);
                isGuideShow = true;
                if (state == 4) guideBuildIndex = s;
            }
        }
        engine::GameObject* select = bg->Find("SpriteSelect") ? &bg->Find("SpriteSelect")->gameObject() : nullptr;
        if (select) select->SetActive(false);
        engine::Ref<engine::GameObject> sel(select);
        engine::Ref<ShipModule> self(this);
        trig->onPress.push_back([sel] {
            if (sel) sel->SetActive(true);
        });
        trig->onRelease.push_back([sel] {
            if (sel) sel->SetActive(false);
        });
        // Also ended at the start of a drag, so the cell does not stay lit while a press that
        // began on it scrolls the list.
        trig->onDragStart.push_back([sel] {
            if (sel) sel->SetActive(false);
        });
        trig->onClick.push_back([self, s] {
            if (!self) return;
            UIServices::PlayOE("ClickBtn");
            self->TapCell(s);
        });
    }
}

// A status above 4 is a built ship and opens the detail; anything else opens the build pop-up. The
// arrow is taken down first in both cases, but guideBuildIndex is kept, so that ShowBuildGuide can
// put the arrow back if the pop-up closes without a build.
void ShipModule::TapCell(int s) {
    auto p = PlayerSession::Profile();
    if (static_cast<int>(ShipStatus(s)) > 4) {
        if (isGuideShow) {
            isGuideShow = false;
            HideItemGuide();
        }
        ShowDetail(s);
        return;
    }
    if (isGuideShow && p && p->CheckGuideFinish("enhance") && !p->CheckGuideFinish("build")) {
        isGuideShow = false;
        HideItemGuide();
    }
    engine::Transform* under = page ? &page->transform() : &transform();
    auto t = engine::Resources::LoadTemplate(BuildPop::TEMPLATE);
    engine::GameObject* go = t ? t->Instantiate(under) : nullptr;
    auto* pop = go ? go->GetComponent<BuildPop>() : nullptr;
    if (!pop) return;
    engine::Ref<ShipModule> self(this);
    pop->Show(Root(), s, [self](int ship, bool built) {
        if (self) self->ShowBuildGuide(ship, built);
    });
}

// Switches from the list to the detail of ship s. nowIndex must be set before the two refreshes,
// since they read it. RefreshItemProp comes first because it stops earlier rolls, which could
// otherwise go on writing over the bars that RefreshItemUpgrade(true) fills.
void ShipModule::ShowDetail(int s) {
    stopUpdate = false;
    nowIndex = s;
    MasterSeam::SetShowCurrentIndex(s);
    MasterSeam::ShowCurrentShip();
    if (itemChoose) itemChoose->SetActive(false);
    SetOn(m_bg.get(), false);
    SetOn(itemLeft.get(), false);
    MasterSeam::SwitchCamera(true);
    if (itemInfo) itemInfo->SetActive(true);
    // The slot nodes are shared by the ships, so a selection left from the last ship would carry
    // over to this one.
    nowSelect.reset();
    RefreshItemProp();
    RefreshItemUpgrade(true);
}

// The build pop-up's answer. After a build the arrow's target is forgotten and the new ship's
// detail opens. Without one, the arrow returns to the same cell, provided the build guide is still
// due and no other arrow is shown.
void ShipModule::ShowBuildGuide(int s_index, bool hasBuild) {
    if (hasBuild) {
        guideBuildIndex = -1;
        BuildShipAnimation(s_index);
        return;
    }
    auto p = PlayerSession::Profile();
    if (!p || isGuideShow || guideBuildIndex < 0 || !p->CheckGuideFinish("enhance") || p->CheckGuideFinish("build"))
        return;
    // The guide ship's cell: its category's row, its place in the row.
    const auto& bases = ShipOutsideDB::shipOutside.shipsBase;
    if (static_cast<size_t>(guideBuildIndex) >= bases.size() || !gridQuality) return;
    const int c = bases[static_cast<size_t>(guideBuildIndex)].category;
    const auto& view = ShipOutsideDB::shipOutside.viewShip;
    engine::Transform* grid = &gridQuality->transform();
    for (size_t i = 0; i < view.size() && static_cast<int>(i) < grid->childCount(); ++i) {
        if (view[i] != c) continue;
        engine::Transform* cells = grid->GetChild(static_cast<int>(i))->Find("GridShip");
        for (int k = 0; cells && k < cells->childCount(); ++k)
            if (CellShip(c, k) == guideBuildIndex) {
                ShowItemGuide(cells->GetChild(k)->Find("SpriteBg"), {0, 0, 0}, true);
                isGuideShow = true;
                return;
            }
    }
}

void ShipModule::BuildShipAnimation(int s) {
    stopUpdate = false;
    nowIndex = s;
    if (itemChoose) itemChoose->SetActive(false);
    SetOn(itemLeft.get(), false);
    SetOn(m_bg.get(), false);
    MasterSeam::SwitchCamera(true);
    if (itemInfo) itemInfo->SetActive(true);
    RefreshItemChoose(false);
    MasterSeam::SetShowCurrentIndex(s);
    MasterSeam::ShowCurrentShip();
    nowSelect.reset();
    RefreshItemProp();
    RefreshItemUpgrade(true);
    // The stage camera's bloom pulse for the new ship.
    pulse = page && page->rootCalls.grayUnlock ? page->rootCalls.grayUnlock() : nullptr;
    // The pulse is kept in a member so that OnDestroy can stop it. When the page offers none it is
    // null, and the detail opens without the glow.
    if (pulse) pulse->Play();
    UIServices::PlayOE("PartLevelUp");
}

// Returns from the detail to the list. The cells are drawn again because an enhancement or upgrade
// made in the detail changes the power, level and marks they show.
void ShipModule::BackToList() {
    stopUpdate = true;
    nowSelect.reset();
    if (itemInfo) itemInfo->SetActive(false);
    if (itemChoose) itemChoose->SetActive(true);
    SetOn(itemLeft.get(), true);
    SetOn(m_bg.get(), true);
    RefreshItemChoose(false);
    MasterSeam::SwitchCamera(false);
}

void ShipModule::SetPanelsAlpha(float a) {
    if (itemInfo)
        if (auto* panel = itemInfo->GetComponent<widgets::Panel>()) panel->SetAlpha(a);
}

void ShipModule::FullViewOn() {
    if (m_isShowShip) return;
    CameraRotateAround* cam = page && page->rootCalls.camera ? page->rootCalls.camera() : nullptr;
    // Checked before anything is hidden: a camera that cannot switch at this moment leaves the
    // detail as it was, and the button can be pressed again.
    if (!cam || !cam->CanSwitchControlMode()) return;
    cam->SwitchControlMode(false);
    SetPanelsAlpha(0);
    // The faded detail takes no taps: its buttons are not there for the player.
    widgets::TouchOn(fullViewTouchOff_);
    // What TouchOff returns is kept, so that FullViewOff can hand it to TouchOn and give the
    // detail its taps back.
    fullViewTouchOff_ = widgets::TouchOff(itemInfo.get());
    if (page && page->rootCalls.menusAlpha) page->rootCalls.menusAlpha(0);
    if (itemView) itemView->SetActive(true);
    m_isShowShip = true;
}

// Puts back what FullViewOn changed. Unlike that method it does not ask whether the camera may
// switch: OnDisable calls it too, and stopping half-way there would leave the menus at alpha 0.
void ShipModule::FullViewOff() {
    m_isShowShip = false;
    if (CameraRotateAround* cam = page && page->rootCalls.camera ? page->rootCalls.camera() : nullptr)
        cam->SwitchControlMode(true);
    if (itemView) itemView->SetActive(false);
    SetPanelsAlpha(1);
    widgets::TouchOn(fullViewTouchOff_);
    if (page && page->rootCalls.menusAlpha) page->rootCalls.menusAlpha(1);
}

// Goes back one level at a time: full view to detail, detail to list, and from the list out to the
// root. The handler is removed before the root is called, so the module no longer answers the key
// once it is being left.
void ShipModule::BackClick() {
    if (ListShown()) {
        if (auto* back = GetComponent<XAndroidBackClick>()) back->Remove();
        MasterSeam::BackClick();
    } else if (m_isShowShip) {
        FullViewOff();
    } else {
        BackToList();
    }
}

// Adds a closing row as the last child of the grid. It must come after the ship rows have been
// made, since RefreshItemChoose finds those by child index and a row in front would shift them.
void ShipModule::AddComingShip() {
    if (!gridQuality) return;
    auto t = engine::Resources::LoadTemplate(COMING_TEMPLATE);
    engine::GameObject* go = t ? t->Instantiate(&gridQuality->transform()) : nullptr;
    if (!go) return;
    Text(go->transform().Find("LabelQuality"), "SUBMARINE");
    Text(go->transform().Find("LabelCome"), "Coming soon");
}

// ------------------------------------------------------------ the sale

void ShipModule::OpenSell() {
    // The count, price and total are only for the question to the player; the sale request carries
    // the ship index alone. A quality outside the price list shows a price of 0.
    const int n = ShipPropOverNum(nowIndex);
    const auto& prices = ShipOutsideDB::shipOutside.overPartPrice;
    const int q = ShipQuality(nowIndex);
    const int price = q >= 0 && static_cast<size_t>(q) < prices.size() ? prices[static_cast<size_t>(q)] : 0;
    engine::Transform* under = page ? &page->transform() : &transform();
    auto t = engine::Resources::LoadTemplate(CrewConfirmPop::TEMPLATE);
    engine::GameObject* go = t ? t->Instantiate(under) : nullptr;
    auto* pop = go ? go->GetComponent<CrewConfirmPop>() : nullptr;
    if (!pop) return;
    std::string text = UIServices::Translate("Sell {0} parts, {1} gold per part, total {2} gold");
    // The total is multiplied as long long, so a large count and price cannot overflow int. 12
    // parts at 50 gold read as 12, 50 and 600.
    const std::string args[3] = {std::to_string(n), std::to_string(price), std::to_string(static_cast<long long>(n) * price)};
    for (int i = 0; i < 3; ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        // The search goes on behind the inserted text, so a translation that uses a mark twice
        // gets both replaced.
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + args[i].size()))
            text.replace(at, mark.size(), args[i]);
    }
    engine::Ref<ShipModule> self(this);
    pop->Show(Root(), "Sell Excess Parts", text, [self] {
        if (self) self->CallbackSell();
    });
}

void ShipModule::CallbackSell() {
    auto p = PlayerSession::Profile();
    if (!p) return;
    engine::Ref<ShipModule> self(this);
    OutsiderIO::SellModuleMsg(
        [self](std::shared_ptr<UpgradeShipRes> r) {
            // No reply changes nothing. The other two outcomes update the profile even if this
            // module has gone by then; only the redraw depends on self.
            if (!r) return;
            if (!r->success) {
                // Sold or spent meanwhile on another device of the account: the
                // refusal's fleet and balances are the server's, so the sale is
                // no longer offered for an excess that is gone.
                if (auto pl = PlayerSession::Profile()) pl->UpdateShipInfo(*r);
                MasterSeam::RefreshTopCurrency();
                if (self) self->RefreshItemUpgrade(false);
                return;
            }
            if (auto pl = PlayerSession::Profile()) pl->UpdateSellModule(*r);
            // The gold rolls up to the sale's; the coins have no card to fly
            // from and start at the world origin, as the top bar's own roll does.
            MasterSeam::RollCurrencyFrom(true, engine::Vector3{});
            if (self) self->RefreshItemUpgrade(false);
        },
        p->id, nowIndex);
}

// ------------------------------------------------------------ fleet changes

void ShipModule::RefreshByShipDataChange() {
    // After a build or an upgrade the pop-up's callback refreshes the view;
    // the flag covers the one refresh that change raised.
    if (ShipModuleMarks::isBuildOrUpdate) {
        ShipModuleMarks::isBuildOrUpdate = false;
        return;
    }
    // A hidden list can be left as it is, because BackToList draws it again.
    if (ListShown()) RefreshItemChoose(false);
    if (!DetailShown()) return;
    // A change no success roll brings in (a refusal carrying the server's
    // fleet, another device's upgrade) may move the shown ship's level or
    // enhancements: the header and the stat bars are drawn again as opening
    // the detail draws them. A running roll is left to land on its own.
    const bool rolling = Running("PlayPower") || Running("PlayPropEnhance") || Running("PlayPropUpdate");
    // RefreshItemProp would stop a running roll and FillStatBar would overwrite its bar, so both
    // are left out together: passing false below skips FillStatBar.
    if (!rolling) RefreshItemProp();
    RefreshItemUpgrade(!rolling);
}

void ShipModule::OnDisable() {
    // The camera mode and the menus' alpha lie outside this module and would stay changed if it
    // were switched off during the full view.
    if (m_isShowShip) FullViewOff();
}

void ShipModule::OnDestroy() {
    // The page's own going clears the root's page flag.
    if (isGuideShow) HideItemGuide();
    isGuideShow = false;
    // The new ship's glow belongs to its detail: the page or menu that follows
    // (the hall shows the same stage) is not left glowing for the rest of it.
    if (pulse && pulse->isUnlocking()) pulse->Stop();
}

// ------------------------------------------------------------ the detail

int ShipModule::StatAt(int p, int level) const { return Stat(Data(nowIndex, level), p); }

// The table value at the present level, without an enhancement; callers add StatEnhance where it
// applies.
int ShipModule::StatNow(int p) const {
    const Ship* ship = ShipOf(nowIndex);
    return ship ? StatAt(p, ship->level) : 0;
}

int ShipModule::StatUp(int p) const {
    const Ship* ship = ShipOf(nowIndex);
    if (!ship) return 0;
    const ShipData* next = Data(nowIndex, ship->level + 1);
    // At the top level the present value is returned, so that a preview there does not count down
    // to 0.
    return next ? Stat(next, p) : StatAt(p, ship->level);
}

// At least 1, because the bars divide by it.
int ShipModule::StatMax(int p) const { return std::max(1, GetShipPropMax(nowIndex, p)); }

int ShipModule::Bonus(int p) const {
    const Ship* ship = ShipOf(nowIndex);
    if (!ship) return 0;
    // A ship at the top level has no next row: no bonus.
    const ShipData* next = Data(nowIndex, ship->level + 1);
    if (!next) return 0;
    const float step = static_cast<float>(Stat(next, p) - StatAt(p, ship->level));
    // Eight tenths of the step to the next level, rounded up: from 100 to 111 the step is 11, 8.8
    // becomes 9.
    return static_cast<int>(std::ceil(step * 0.8f));
}

// Draws the header of the detail. The rolls named here are stopped first, or a count still running
// for the last ship would write over the new numbers.
void ShipModule::RefreshItemProp() {
    for (const char* n : {"PlayPropEnhance", "PlayPropUpdate", "PlayPower", "PlayArmor", "PlayMDPS", "PlaySDPS"})
        StopNamed(n);
    const int s = nowIndex;
    const int q = ShipQuality(s);
    if (engine::Transform* name = Info("LabelShipName")) {
        Raw(name, Upper(ShipName(s)));
        // Clamped because the quality indexes a colour table; the name still gets a colour when
        // the quality is out of range.
        Tint(name, shipColor[static_cast<size_t>(std::clamp(q, 0, 3))]);
    }
    Text(Info("LabelTypeName"), ShipTypeName(s));
    SpriteName(Info("ItemType/SpriteType"), ShipTypeImg(s));
    SetShipStar(s, Get<widgets::Sprite>(Info("ItemType/SpriteStar")), true);
    SpriteName(Info("SpriteLv"), ShipLvImage(s));
    const Ship* ship = ShipOf(s);
    std::vector<bool> on;
    if (ship)
        for (auto a : ship->active) on.push_back(bool(a));
    Raw(Info("LabelCP"), std::to_string(ship ? GetCurrentShipPower(on, s, ship->level) : 0));
    Raw(Info("SpritePR/LabelPR"), "PR");
}

// Sets a slot to its resting state with no preview. An enhanced stat includes its bonus: a base of
// 120 with a bonus of 16 and a maximum of 400 shows 136 and fills 0.34. Both bars get the same
// value, so nothing of the added one stands out behind the main one.
void ShipModule::FillStatBar(int p) {
    engine::Transform* slot = Slot(p);
    const Ship* ship = ShipOf(nowIndex);
    if (!slot || !ship) return;
    const int max = StatMax(p);
    const int v = StatNow(p) + (Enhanced(nowIndex, p) ? StatEnhance(p) : 0);
    Text(slot->Find("Progress/LabelName"), ShipPropName(nowIndex, p));
    Raw(slot->Find("Progress/LabelValue"), std::to_string(v));
    if (auto* add = Get<widgets::ProgressBar>(slot->Find("Progress/ProgressAdd"))) add->SetValue(float(v) / float(max));
    Raw(slot->Find("Progress/ProgressAdd/LabelAdd"), "");
    SetOn(slot->Find("Progress/SpriteTween"), false);
    if (auto* bar = Get<widgets::ProgressBar>(slot->Find("Progress"))) bar->SetValue(float(v) / float(max));
}

// Shows what the next step would add, drawn on the second bar. The plain form previews an
// enhancement, the yellow form the next level. With base 100, bonus 9 and next level 111, the
// plain form reads "+9" and fills to 109, the yellow one reads "+2" and fills to 111. The yellow
// form subtracts the bonus because it is used only when the four stats are enhanced and already
// show it.
void ShipModule::Preview(int p, bool yellow) {
    engine::Transform* slot = Slot(p);
    const Ship* ship = ShipOf(nowIndex);
    if (!slot || !ship) return;
    const int max = StatMax(p);
    const int base = StatNow(p);
    const int bonus = StatEnhance(p);
    const engine::Color c = yellow ? UPGRADE_COLOR : ENHANCE_COLOR;
    Tint(slot->Find("Progress/ProgressAdd/Fore"), c);
    Tint(slot->Find("Progress/ProgressAdd/LabelAdd"), c);
    const int next = StatUp(p);
    const float fill = yellow ? float(next) / float(max) : float(base + bonus) / float(max);
    if (auto* add = Get<widgets::ProgressBar>(slot->Find("Progress/ProgressAdd"))) add->SetValue(fill);
    Raw(slot->Find("Progress/ProgressAdd/LabelAdd"), "+" + std::to_string(yellow ? next - base - bonus : bonus));
}

void ShipModule::SlideSlot(engine::GameObject* slot, float x, float seconds, widgets::TweenMethod method) {
    if (!slot) return;
    // An older slide is removed at once; left in place, two tweens would pull the slot to
    // different places. Only x changes, y and z stay where they are.
    if (auto* old = slot->GetComponent<widgets::TweenPosition>()) engine::DestroyImmediate(old);
    engine::Vector3 to = slot->transform().localPosition();
    to.x = x;
    auto* t = widgets::TweenPosition::Begin(slot, seconds, to);
    t->method = method;
}

// Brings the four slots and the upgrade panel in line with the profile. isInit also sets the
// names, icons and stat bars. Calls made while the bars are rolling pass false, so the roll is not
// cut short by the final value.
void ShipModule::RefreshItemUpgrade(bool isInit) {
    const int s = nowIndex;
    const Ship* ship = ShipOf(s);
    if (!ship) return;
    if (btnShipPack) btnShipPack->SetActive(ship->CheckShipHasPack());
    bool over = false;
    // One stat over its limit is enough to offer the sale, so the loop stops at the first.
    for (int p = 0; p < 4 && !over; ++p) over = ShipPropOverLimit(s, p);
    if (btnShipSell) btnShipSell->SetActive(over);
    if (btnShipPack && btnShipPack->transform().parent())
        if (auto* table = btnShipPack->transform().parent()->gameObject().GetComponent<widgets::Table>()) table->Reposition();
    auto player = PlayerSession::Profile();
    for (int p = 0; p < 4; ++p) {
        engine::Transform* slot = Slot(p);
        if (!slot) continue;
        engine::Transform* bb = slot->Find("SpritePropBB");
        engine::Transform* eb = slot->Find("SpritePropEB");
        engine::Transform* btn = slot->Find("SpritePropEB/BtnEnhance");
        // Cleared for each slot, enhanceable or not: a slot that has since been enhanced must lose
        // its old tap handler, and the others must not collect a second one.
        if (bb) widgets::EventTrigger::Get(&bb->gameObject())->onPress.clear();
        if (eb) widgets::EventTrigger::Get(&eb->gameObject())->onPress.clear();
        SetOn(slot->Find("PropEffect"), false);
        if (isInit) {
            // The name carries the stat index. UpgradeEvent and PlayPropEnhance read it back with
            // atoi, so it has to be set before a slot can be selected.
            slot->gameObject().name = std::to_string(p);
            SpriteName(slot->Find("SpriteProp"), ShipPropImg(s, p));
            Text(slot->Find("SpritePropEB/LabelEnhance"), "Enhance");
            FillStatBar(p);
        }
        ShowUpgradeStatus(slot, s, p, false, 0);
        // 1 means that the parts for this stat are complete; below 0 it stands for the top level,
        // as RefreshUB reads it. Neither a part-filled slot nor one at the top is offered for
        // enhancing.
        const float f = ShipPropValue(s, p);
        // Only a built ship is enhanced; a build answered without its fleet can open the detail of one still unbuilt.
        const bool enhanceable = ship->level > 0 && f == 1.0f && !Enhanced(s, p);
        float x = SLOT_OUT_X;
        if (!enhanceable) {
            SetOn(eb, false);
        } else {
            DealNotEnough(Get<LocalizedLabel>(slot->Find("SpritePropEB/BtnEnhance/TablePrice/LabelPrice")),
                          ShipUpgradeGold(s, "Enhance"), 4);
            Preview(p, false);
            if (!isGuideShow && player && player->CheckGuideFinish("open") && !player->CheckGuideFinish("enhance")) {
                ShowItemGuide(slot, {75, 35, 0}, true);
                isGuideShow = true;
            }
            SetOn(eb, true);
            engine::Ref<ShipModule> self(this);
            engine::Ref<engine::GameObject> slotRef(&slot->gameObject());
            if (bb)
                widgets::EventTrigger::Get(&bb->gameObject())->onPress.push_back([self, slotRef] {
                    if (self && slotRef) self->TapSlot(slotRef.get());
                });
            if (eb)
                widgets::EventTrigger::Get(&eb->gameObject())->onPress.push_back([self] {
                    if (self) self->canRetract = false;
                });
            if (btn) {
                auto* trig = widgets::EventTrigger::Get(&btn->gameObject());
                BtnBindChangeEvent(trig, [self, slotRef, p] {
                    if (!self) return;
                    if (self->isGuideShow) {
                        self->isGuideShow = false;
                        self->HideItemGuide();
                    }
                    // The button can be pressed without its slot having been selected first.
                    // OpenUpgrade takes the slot from nowSelect, so it is set here before the
                    // call.
                    self->nowSelect = slotRef;
                    self->OpenUpgrade("Enhance", {p});
                }, "ClickBtn", true, "_p");
                trig->onPress.push_back([self] {
                    if (self) self->canRetract = false;
                });
            }
            x = SLOT_IN_X;
        }
        if (eb) {
            // Undoes the fold of PlayPropEnhance, which switches the collider off and shrinks the
            // panel to nothing. The tween goes before the scale is set, as a running one would
            // write over it.
            if (auto* c = Get<widgets::BoxCollider>(eb)) c->SetEnabled(true);
            if (auto* fold = eb->gameObject().GetComponent<widgets::TweenScale>()) engine::DestroyImmediate(fold);
            eb->SetLocalScale({1, 1, 1});
        }
        // UpgradeEvent switches this collider off after an enhancement; without this the button
        // would stay dead when the slot is offered again.
        if (auto* c = Get<widgets::BoxCollider>(btn)) c->SetEnabled(true);
        if (auto* table = Get<widgets::Table>(slot->Find("SpritePropEB/BtnEnhance/TablePrice"))) table->Reposition();
        const std::string info = ShipPropInfo(s, p, false);
        Text(slot->Find("SpriteInfoBack/LabelLvInfo"), info);
        // A slash in the text, as in "3/10", means that parts are still being collected: plain
        // ring and white number. A text without one gets the framed ring and the enhanced colour.
        const bool collecting = info.find('/') != std::string::npos;
        SpriteName(slot->Find("SpritePropBg"),
                   "shop_part_bg_circle_" + std::to_string(ShipQuality(s)) + (collecting ? "" : "_frame"));
        Tint(slot->Find("Progress/LabelValue"), collecting ? widgets::Rgba(255, 255, 255) : ENHANCE_COLOR);
        SlideSlot(&slot->gameObject(), x, 0.3f, widgets::TweenMethod::Linear);
    }
    RefreshCanUpdate();
    RefreshUB();
}

// Brings the prices and previews up to date after gold has been spent or a stat enhanced, without
// touching the slots' handlers or positions. Does nothing for a ship at the maximum status. Once
// the four stats are enhanced, the previews change from the bonus to the next level.
void ShipModule::RefreshCanUpdate() {
    const int s = nowIndex;
    if (static_cast<int>(ShipStatus(s)) >= 8) return;
    const int e = EnhancedCount(s);
    for (int p = 0; p < 4; ++p) {
        engine::Transform* slot = Slot(p);
        if (!slot) continue;
        DealNotEnough(Get<LocalizedLabel>(slot->Find("SpritePropEB/BtnEnhance/TablePrice/LabelPrice")),
                      ShipUpgradeGold(s, "Enhance"), 4);
        if (e > 3) Preview(p, true);
    }
}

// Chooses one of three forms for the upgrade panel: top level reached, ready to upgrade, or the
// count of enhanced parts such as "2/4". The top level is tested first, so a ship there offers no
// upgrade even with four enhancements.
void ShipModule::RefreshUB() {
    engine::Transform* ub = Info("ItemUpgrade/SpriteUB");
    if (!ub) return;
    ub->gameObject().SetActive(true);
    const int s = nowIndex;
    bool atMax = false;
    for (int p = 0; p < 4; ++p) atMax = atMax || ShipPropValue(s, p) < 0;
    engine::Transform* can = ub->Find("ItemCanUp");
    engine::Transform* cannot = ub->Find("ItemNotUp");
    const int e = EnhancedCount(s);
    if (atMax) {
        SetOn(can, false);
        SetOn(cannot, true);
        if (engine::Transform* d = ub->Find("ItemNotUp/LabelDesc")) {
            d->SetLocalPosition({0, 50, 0});
            Text(d, "Reach max level");
        }
        Raw(ub->Find("ItemNotUp/LabelNum"), "");
    } else if (e > 3) {
        SetOn(cannot, false);
        SetOn(can, true);
        if (auto* glow = Get<widgets::Widget>(ub->Find("ItemCanUp/UpgradeEffect/Glow"))) glow->SetAlpha(0);
        Text(ub->Find("ItemCanUp/LabelUpgrade"), "Upgrade Ship");
        DealNotEnough(Get<LocalizedLabel>(ub->Find("ItemCanUp/UpgradeEffect/BtnUpgrade/TablePrice/LabelPrice")),
                      ShipUpgradeGold(s, "Upgrade"), 4);
        if (engine::Transform* btn = ub->Find("ItemCanUp/UpgradeEffect/BtnUpgrade")) {
            engine::Ref<ShipModule> self(this);
            BtnBindChangeEvent(widgets::EventTrigger::Get(&btn->gameObject()), [self] {
                if (!self) return;
                if (self->isGuideShow) {
                    self->isGuideShow = false;
                    self->HideItemGuide();
                }
                self->OpenUpgrade("Upgrade", {});
            }, "ClickBtn", true, "_p");
            auto p = PlayerSession::Profile();
            // The same order of guides as in the list: the upgrade arrow waits for the build guide
            // unless there are no new ships.
            if (!isGuideShow && p && !p->CheckGuideFinish("upgrade") &&
                (p->GetNewShipNum() == 0 || p->CheckGuideFinish("build"))) {
                ShowItemGuide(btn, {0, 35, 0}, true);
                isGuideShow = true;
            }
        }
    } else {
        SetOn(can, false);
        SetOn(cannot, true);
        Text(ub->Find("ItemNotUp/LabelDesc"), "Parts Enhanced:");
        Raw(ub->Find("ItemNotUp/LabelNum"), std::to_string(e) + "/4");
    }
}

// Makes a slot the selected one. A slot selected before is slid and replaced. With none selected
// before, a guide arrow on the slot is moved to its Enhance button, if that guide is still due.
void ShipModule::TapSlot(engine::GameObject* slot) {
    if (!slot) return;
    if (nowSelect && nowSelect.get() == slot) {
        canRetract = false;  // a press on the selected slot keeps it
        return;
    }
    if (nowSelect) {
        SlideSlot(nowSelect.get(), SLOT_IN_X, 0.1f, widgets::TweenMethod::EaseOut);
    } else {
        // The enhance guide moves from the slot to its Enhance button.
        isGuideShow = false;
        HideItemGuide();
        if (EnhanceGuideDue())
            if (engine::Transform* btn = slot->transform().Find("SpritePropEB/BtnEnhance")) {
                ShowItemGuide(btn, {0, 20, 0}, true);
                isGuideShow = true;
            }
    }
    UIServices::PlayOE("SwitchPage");
    SlideSlot(slot, SLOT_IN_X, 0.1f, widgets::TweenMethod::EaseIn);
    // The press that selects a slot is also seen by Update; with the flag down it does not end the
    // selection it has just made.
    canRetract = false;
    nowSelect = slot;
}

// Ends the selection on a press elsewhere. Handlers of the slots and their buttons set canRetract
// to false, so their own press is let through here and the flag is raised again at the end. The
// next press that no such handler takes finds it true and retracts the slot. This needs the
// handlers to run before Update in the frame of the press.
void ShipModule::Update() {
    const bool down = engine::Input::GetMouseButtonDown(0) ||
                      (engine::Input::touchCount() > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Began);
    if (stopUpdate || !nowSelect || !down) return;
    if (canRetract) {
        engine::GameObject* slot = nowSelect.get();
        SlideSlot(slot, SLOT_IN_X, 0.1f, widgets::TweenMethod::EaseOut);
        nowSelect.reset();
        // The enhance guide goes back to the retracted slot.
        if (EnhanceGuideDue()) {
            isGuideShow = false;
            HideItemGuide();
            ShowItemGuide(&slot->transform(), {-100, 0, 0}, true);
            isGuideShow = true;
        }
    }
    canRetract = true;
}

bool ShipModule::EnhanceGuideDue() {
    auto p = PlayerSession::Profile();
    return p && p->CheckGuideFinish("open") && !p->CheckGuideFinish("enhance");
}

// Opens the pop-up for enhancing or upgrading. stopUpdate keeps presses on the pop-up from ending
// the selection behind it, until the answer comes through ShowBtnEnhanceGuide.
void ShipModule::OpenUpgrade(const std::string& which, std::vector<int> modules) {
    stopUpdate = true;
    engine::Transform* root = Root() ? &Root()->transform() : &transform();
    auto t = engine::Resources::LoadTemplate(UpgradePop::TEMPLATE);
    engine::GameObject* go = t ? t->Instantiate(root) : nullptr;
    auto* pop = go ? go->GetComponent<UpgradePop>() : nullptr;
    if (!pop) {
        // Without a pop-up no answer will come to lift the stop, so it is lifted here.
        stopUpdate = false;
        return;
    }
    engine::Ref<ShipModule> self(this);
    // An answer may come after the pop-up has gone and a press has moved or ended the
    // selection; the enhanced slot is still the one the pop-up was opened for.
    engine::Ref<engine::GameObject> slot = which == "Enhance" ? nowSelect : engine::Ref<engine::GameObject>();
    pop->Show(Root(), nowIndex, which, std::move(modules), [self, slot](const std::string& w, bool ok) {
        if (!self) return;
        // Only a success brings the slot back; after a refusal the present selection is left
        // alone.
        if (ok && slot) self->nowSelect = slot;
        self->ShowBtnEnhanceGuide(w, ok);
    });
}

// Handles the pop-up's answer, success or not. Presses are let through to Update again, and the
// arrow that was taken down on opening returns if its guide is still unfinished. The animations
// run only after a success.
void ShipModule::ShowBtnEnhanceGuide(const std::string& which, bool hasUpgrade) {
    stopUpdate = false;
    auto p = PlayerSession::Profile();
    if (p && !isGuideShow) {
        if (which == "Enhance" && p->CheckGuideFinish("open") && !p->CheckGuideFinish("enhance") && nowSelect) {
            if (engine::Transform* btn = nowSelect->transform().Find("SpritePropEB/BtnEnhance")) {
                ShowItemGuide(btn, {0, 20, 0}, true);
                isGuideShow = true;
            }
        } else if (which == "Upgrade" && !p->CheckGuideFinish("upgrade") && p->CheckGuideFinish("legion") &&
                   (p->GetNewShipNum() == 0 || p->CheckGuideFinish("build"))) {
            if (engine::Transform* btn = Info("ItemUpgrade/SpriteUB/ItemCanUp/UpgradeEffect/BtnUpgrade")) {
                ShowItemGuide(btn, {0, 35, 0}, true);
                isGuideShow = true;
            }
        }
    }
    if (hasUpgrade) UpgradeEvent(which);
}

// ------------------------------------------------------------ the rolls

void ShipModule::StartNamed(const std::string& name, engine::Routine r) {
    // A name stands for one running routine at most: starting it again stops the old one, so that
    // two counts under the same name do not write to the same label.
    StopNamed(name);
    routines_[name] = StartCoroutine(std::move(r));
}

void ShipModule::StopNamed(const std::string& name) {
    auto it = routines_.find(name);
    if (it == routines_.end()) return;
    if (it->second.running()) StopCoroutine(it->second);
    routines_.erase(it);
}

bool ShipModule::Running(const std::string& name) const {
    auto it = routines_.find(name);
    // A finished routine keeps its entry until the name is stopped or started again, so the handle
    // has to be asked as well.
    return it != routines_.end() && it->second.running();
}

void ShipModule::RollCrewExpFrom(engine::Transform* at) {
    if (!at) {
        MasterSeam::RefreshCrewExp(nullptr);
        return;
    }
    const std::vector<engine::Vector3> from{at->position()};
    MasterSeam::RefreshCrewExp(&from);
}

// Starts the animations of a successful enhancement or upgrade. The power count runs in both
// cases; after that an enhancement animates its one slot and an upgrade the level icon and the
// four slots.
void ShipModule::UpgradeEvent(const std::string& which) {
    for (const char* n : {"PlayPropEnhance", "PlayPropUpdate", "PlayPower"}) StopNamed(n);
    StartNamed("PlayPower", PlayPower());
    if (which == "Enhance") {
        // Copied first, because PlayPropEnhance clears nowSelect as its first step.
        engine::Ref<engine::GameObject> slot = nowSelect;
        if (slot) {
            const int p = std::atoi(slot->name.c_str());
            TrellumSDK::TrackShipUpgrade(ShipTypeName(nowIndex), Upper(ShipName(nowIndex)), ShipPropName(nowIndex, p));
            RollCrewExpFrom(slot->transform().Find("SpritePropBg"));
            // The panel takes time to fold away, and a second tap on its button in that time must
            // not open the pop-up again.
            if (auto* c = Get<widgets::BoxCollider>(slot->transform().Find("SpritePropEB/BtnEnhance"))) c->SetEnabled(false);
        } else {
            RollCrewExpFrom(nullptr);
        }
        StartNamed("PlayPropEnhance", PlayPropEnhance(slot));
    } else {
        RollCrewExpFrom(Info("ItemUpgrade/SpriteUB/ItemCanUp/UpgradeEffect/BtnUpgrade"));
        PlayLevelUp();
        StartNamed("PlayPropUpdate", PlayPropUpdate());
    }
}

engine::Routine ShipModule::PlayPower() {
    widgets::Label* label = Get<widgets::Label>(Info("LabelCP"));
    const Ship* ship = ShipOf(nowIndex);
    if (!label || !ship) co_return;
    // The count starts from the number on the label, not from the old value in the profile, which
    // has been replaced by now. The label must therefore still show the old power.
    int shown = std::atoi(label->text().c_str());
    std::vector<bool> on;
    for (auto a : ship->active) on.push_back(bool(a));
    const int target = GetCurrentShipPower(on, nowIndex, ship->level);
    const int step = RollStep(target - shown);
    engine::Ref<widgets::Label> ref(label);
    if (step == 0) {
        label->SetTextRaw(std::to_string(target));
        co_return;
    }
    // The label may be destroyed between two frames, and the reference then ends the loop.
    while (ref) {
        // Stops as soon as another step would pass the target. From 100 to 130 in steps of 7 the
        // label shows 107, 114, 121, 128 and then 130.
        if (shown > target - step) {
            ref->SetTextRaw(std::to_string(target));
            break;
        }
        shown += step;
        ref->SetTextRaw(std::to_string(shown));
        co_await engine::WaitForEndOfFrame{};
    }
}

// Moves a stat's number and bar on by one step and tells whether it has landed. For an enhancement
// the target is the base plus the bonus: 100 and 9 count to 109. For an upgrade l_num is already
// the new value, and a_num only sets the size of the step.
bool ShipModule::AddProgress(ProgressObj& o) {
    const int step = RollStep(o.a_num);
    const int target = o.which == "Enhance" ? o.l_num + o.a_num : o.l_num;
    bool done = false;
    // A bonus of nothing (top level, a flat next row) has no steps: the count lands at once.
    if (step > 0 && o.b_num < target - step) {
        o.b_num += step;
    } else {
        o.b_num = target;
        done = true;
    }
    if (o.label) o.label->SetTextRaw(std::to_string(o.b_num));
    if (o.progress) o.progress->SetValue(static_cast<float>(o.b_num) / static_cast<float>(std::max(1, o.max)));
    return done;
}

void ShipModule::ProgressAnimation(widgets::ProgressBar* bar, widgets::Label* label, int base, const std::string& which,
                                   int max, const std::string& routine, int amount) {
    ProgressObj o;
    o.progress = bar;
    o.label = label;
    o.b_num = label ? std::atoi(label->text().c_str()) : 0;
    o.l_num = base;
    // An amount of -1 asks for the distance from the number now shown: a label at 109 and a new
    // value of 111 give 2. The label must still hold the old number when this is called.
    o.a_num = amount == -1 ? base - o.b_num : amount;
    o.max = max;
    o.which = which;
    StartNamed(routine, Roll(o, routine != "PlayArmor"));
}

// Takes its own copy of the progress data, since the caller's object is gone after the first wait.
// The flash is on for the length of the count, except where the caller turned it off for the armor
// roll.
engine::Routine ShipModule::Roll(ProgressObj o, bool tween) {
    engine::Transform* flash = o.progress ? o.progress->transform().Find("SpriteTween") : nullptr;
    engine::Ref<engine::GameObject> flashRef(flash ? &flash->gameObject() : nullptr);
    if (tween && flashRef) flashRef->SetActive(true);
    while (!AddProgress(o)) co_await engine::WaitForEndOfFrame{};
    if (tween && flashRef) flashRef->SetActive(false);
}

namespace {
// The name under which a stat's roll is started; one per stat, so that the four can run side by
// side.
const char* RollName(int p) { return p == 0 ? "PlayArmor" : p == 1 ? "PlayMDPS" : p == 2 ? "PlaySDPS" : "PlayDF"; }
}  // namespace

// Plays one slot's change to enhanced: the panel folds away, the slot slides, the number counts
// up, and the part bar drains and comes back full in the new colour. The slot may be destroyed
// during a wait, so it is tested and its transform fetched again afterwards. Without a slot only
// the selection is cleared.
engine::Routine ShipModule::PlayPropEnhance(engine::Ref<engine::GameObject> slot) {
    nowSelect.reset();
    if (!slot) co_return;
    engine::Transform* t = &slot->transform();
    const int p = std::atoi(slot->name.c_str());
    if (engine::Transform* bb = t->Find("SpritePropBB")) widgets::EventTrigger::Get(&bb->gameObject())->onPress.clear();
    SetOn(t->Find("PropEffect"), true);
    // The enhance panel folds away: an enhanced slot offers no Enhance button. The next
    // slot refresh gives it back its scale.
    if (engine::Transform* eb = t->Find("SpritePropEB")) {
        if (auto* c = Get<widgets::BoxCollider>(eb)) c->SetEnabled(false);
        if (auto* old = eb->gameObject().GetComponent<widgets::TweenScale>()) engine::DestroyImmediate(old);
        widgets::TweenScale::Begin(&eb->gameObject(), 0.3f, {0, 0, 1});
    }
    co_await engine::WaitForSeconds(0.3f);
    if (!slot) co_return;
    t = &slot->transform();
    SetOn(t->Find("SpritePropEB"), false);
    SetOn(t->Find("SpriteArrow"), false);
    SlideSlot(slot.get(), SLOT_OUT_X, 0.1f, widgets::TweenMethod::EaseOut);
    Raw(t->Find("Progress/ProgressAdd/LabelAdd"), "");
    Tint(t->Find("Progress/LabelValue"), ENHANCE_COLOR);
    const Ship* ship = ShipOf(nowIndex);
    if (ship)
        ProgressAnimation(Get<widgets::ProgressBar>(t->Find("Progress")), Get<widgets::Label>(t->Find("Progress/LabelValue")),
                          StatAt(p, ship->level), "Enhance", StatMax(p), RollName(p), Bonus(p));
    Text(t->Find("SpriteInfoBack/LabelLvInfo"), ShipPropInfo(nowIndex, p, false));
    Tint(t->Find("ProgressProp/SpriteBack"), UPGRADE_COLOR);
    auto* bar = Get<widgets::ProgressBar>(t->Find("ProgressProp"));
    engine::Ref<widgets::ProgressBar> barRef(bar);
    // The count bar drains downwards while the slot turns enhanced.
    if (auto* fore = Get<widgets::Sprite>(t->Find("ProgressProp/SpriteFore")))
        fore->fillDirection = widgets::FillDirection::Horizontal;
    if (bar) bar->fillDirection = widgets::ProgressBar::FillDirection::TopToBottom;
    while (barRef && barRef->value() > 0) {
        // A full bar empties in 13 frames: 12 steps of 0.08 leave 0.04, and the max stops the last
        // step at 0.
        barRef->SetValue(std::max(0.0f, barRef->value() - 0.08f));
        co_await engine::WaitForEndOfFrame{};
    }
    if (!slot) co_return;
    t = &slot->transform();
    if (barRef) barRef->SetValue(0);
    Tint(t->Find("ProgressProp/SpriteFore"), UPGRADE_COLOR);
    if (barRef) barRef->SetValue(1);
    Tint(t->Find("ProgressProp/SpriteBack"), widgets::Rgba(0, 0, 0));
    // Full again, as the enhanced slot's ring.
    if (auto* fore = Get<widgets::Sprite>(t->Find("ProgressProp/SpriteFore")))
        fore->fillDirection = widgets::FillDirection::Radial360;
    if (barRef) barRef->fillDirection = widgets::ProgressBar::FillDirection::LeftToRight;
    SpriteName(t->Find("SpritePropBg"), "shop_part_bg_circle_" + std::to_string(ShipQuality(nowIndex)) + "_frame");
    // Waits until the bar has drained, so the new count or, after the fourth enhancement, the
    // upgrade button appears together with the finished ring.
    RefreshCanUpdate();
    RefreshUB();
    co_await engine::WaitForSeconds(0.2f);
    // The flash has played out.
    if (slot) SetOn(slot->transform().Find("PropEffect"), false);
}

// Plays a level upgrade on the four slots together: flashes, counts to the new values, then the
// draining part bars. The upgrade panel is redrawn first, because otherwise it would show the
// state before the upgrade until the refresh at the end.
engine::Routine ShipModule::PlayPropUpdate() {
    RefreshUB();
    for (int p = 0; p < 4; ++p)
        if (engine::Transform* slot = Slot(p)) SetOn(slot->Find("PropEffect"), true);
    co_await engine::WaitForSeconds(0.3f);
    const Ship* ship = ShipOf(nowIndex);
    for (int p = 0; p < 4 && ship; ++p) {
        engine::Transform* slot = Slot(p);
        if (!slot) continue;
        Raw(slot->Find("Progress/ProgressAdd/LabelAdd"), "");
        // The new base is the target, and -1 lets the amount follow from the label. An enhanced
        // stat thus counts on from its old value with the bonus, not from the bare base.
        ProgressAnimation(Get<widgets::ProgressBar>(slot->Find("Progress")),
                          Get<widgets::Label>(slot->Find("Progress/LabelValue")), StatAt(p, ship->level), "Upgrade",
                          StatMax(p), RollName(p), -1);
    }
    for (;;) {
        engine::Transform* first = Slot(0);
        auto* bar0 = first ? Get<widgets::ProgressBar>(first->Find("ProgressProp")) : nullptr;
        // The first slot's bar sets the length of the drain. Others may still hold something when
        // it is empty, and the loop after this one brings them to 0. The slots are looked up anew
        // each frame, as the detail may have gone during the wait.
        if (!bar0 || bar0->value() <= 0) break;
        for (int p = 0; p < 4; ++p)
            if (auto* bar = Slot(p) ? Get<widgets::ProgressBar>(Slot(p)->Find("ProgressProp")) : nullptr)
                bar->SetValue(std::max(0.0f, bar->value() - 0.08f));
        co_await engine::WaitForEndOfFrame{};
    }
    for (int p = 0; p < 4; ++p)
        if (auto* bar = Slot(p) ? Get<widgets::ProgressBar>(Slot(p)->Find("ProgressProp")) : nullptr) bar->SetValue(0);
    RefreshItemUpgrade(false);  // also ends the slots' flashes
}

// Swaps the level icon and lets it shrink from double size to 0.8 in 0.3 seconds. An older tween
// is removed first, as it would fight with the new one over the scale.
void ShipModule::PlayLevelUp() {
    engine::Transform* lv = Info("SpriteLv");
    if (!lv) return;
    SpriteName(lv, ShipLvImage(nowIndex));
    lv->SetLocalScale({2, 2, 1});
    if (auto* old = lv->gameObject().GetComponent<widgets::TweenScale>()) engine::DestroyImmediate(old);
    widgets::TweenScale::Begin(&lv->gameObject(), 0.3f, {0.8f, 0.8f, 1});
}
