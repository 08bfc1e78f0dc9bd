/*
 * Lists the ship parts a player can ask for and hands the picked ship and slot to the caller. Show
 * stores the callback and wires closing, then Build creates the rows; a row's button leads to
 * Choose, which tests the need again, runs the callback and destroys the window. One ship index
 * serves both the profile's dock and the static ship table, and both look-ups must succeed before
 * a row is built. PartsLeft gives the limit that decides whether a part can still be asked for.
 */
#include "lobby/legion/windows/SelectRequestPop.h"

#include <algorithm>
#include <cctype>

#include "core/ResourceLoader.h"
#include "core/ShipOutside.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "lobby/legion/PopControls.h"
#include "lobby/legion/feed/FeedText.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "session/records/SubRecords.h"
#include "ui/ClanWindowMag.h"
#include "widgets/EventTrigger.h"
#include "widgets/Grid.h"
#include "widgets/ScrollView.h"
#include "widgets/Sprite.h"

namespace {

// The lambda takes an unsigned char because std::toupper is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// Null without a profile or for an index outside the dock. The pointer leads into the dock's own
// vector, so use it at once and do not keep it.
const Ship* ShipOf(int s) {
    auto me = PlayerSession::Profile();
    if (!me || s < 0 || s >= static_cast<int>(me->dock.ships.size())) return nullptr;
    return &me->dock.ships[static_cast<std::size_t>(s)];
}

const ShipBase* BaseOf(int s) {
    const auto& bases = ShipOutsideDB::shipOutside.shipsBase;
    return s >= 0 && s < static_cast<int>(bases.size()) ? &bases[static_cast<std::size_t>(s)] : nullptr;
}

// A null transform or a missing Sprite is ignored, so the result of FindChild can be passed in
// untested.
void SetSprite(engine::Transform* t, const std::string& name) {
    if (!t) return;
    if (auto* sp = t->gameObject().GetComponent<widgets::Sprite>()) sp->spriteName = name;
}

void SetLabel(engine::Transform* t, const std::string& text) {
    if (!t) return;
    if (auto* l = t->gameObject().GetComponent<widgets::Label>()) l->SetTextRaw(text);
}

}  // namespace

void SelectRequestPop::Deserialize(const engine::Fields& f) { f.Read(*this); }

// Sums the table row of the ship's quality from its current level on. With steps of 5, 10, 20 and
// 40 parts and level 2 the answer is 20 + 40 = 60; at level 4 it is 0.
int SelectRequestPop::PartsLeft(int s) {
    const Ship* ship = ShipOf(s);
    const ShipBase* base = BaseOf(s);
    if (!ship || !base) return 0;
    const auto& table = ShipOutsideDB::shipOutside.upgrade;
    if (base->quality < 0 || base->quality >= static_cast<int>(table.size())) return 0;
    const auto& steps = table[static_cast<std::size_t>(base->quality)];
    int need = 0;
    for (int l = std::max(0, ship->level); l < static_cast<int>(steps.size()); ++l) need += steps[static_cast<std::size_t>(l)].count;
    return need;
}

void SelectRequestPop::Show(Choice ac, MasterControlBase* root) {
    choice_ = std::move(ac);
    SetMasterControl(root, 1);
    // The handlers test this reference, since a click can arrive after the window is destroyed.
    engine::Ref<SelectRequestPop> self(this);
    BindPopClose(btnHide.get(), btnClose.get(), [self] {
        if (self) self->Dispose();
    }, "_p");
    if (labelTitle) labelTitle->SetText("Select a Part to Request");
    Build();
    PopAnimation();
}

void SelectRequestPop::Build() {
    if (!gridShip) return;
    engine::Ref<SelectRequestPop> self(this);
    int rows = 0;
    for (int s : ShipOutsideDB::shipOutside.selectShip) {
        const Ship* ship = ShipOf(s);
        const ShipBase* base = BaseOf(s);
        // Qualities 0 and 1 pass; a ship at level 0 counts as not built.
        if (!ship || !base || base->quality > 1 || base->quality < 0 || ship->level < 1) continue;
        engine::GameObject* row = ResourceLoader::CreateAndInitObject(ITEM, &gridShip->transform());
        if (!row) continue;
        // Counted after the row exists, so a list whose rows all failed to load still shows the
        // empty note.
        ++rows;
        row->name = "Ship" + std::to_string(s);
        const std::string upper = Upper(base->name);
        SetLabel(FindChild(&row->transform(), "LabelShipName"), upper);
        if (engine::Transform* type = FindChild(&row->transform(), "ItemType")) {
            SetSprite(FindChild(type, "SpriteType"), ShipTypeImg(s));
            if (engine::Transform* star = FindChild(type, "SpriteStar")) {
                star->gameObject().SetActive(base->quality != 0);
                SetSprite(star, "star_" + std::to_string(base->quality));
            }
        }
        // The sprite number is the base level plus the ship's level: base 3 and level 2 give
        // ship_lv_5.
        SetSprite(FindChild(&row->transform(), "SpriteLv"), "ship_lv_" + std::to_string(base->baseLevel + std::max(1, ship->level)));
        engine::Transform* props = FindChild(&row->transform(), "GridProp");
        if (!props) continue;
        // The smaller count bounds both the modules and the template's children: 4 modules in a
        // row of 6 slots leave the last two hidden.
        const int slots = std::min(static_cast<int>(ship->modules.size()), props->childCount());
        for (int p = 0; p < props->childCount(); ++p) props->GetChild(p)->gameObject().SetActive(p < slots);
        for (int p = 0; p < slots; ++p) {
            engine::Transform* slot = props->GetChild(p);
            engine::Transform* bb = FindChild(slot, "SpriteBB");
            SetSprite(bb, "open_prop_bg_" + std::to_string(base->quality));
            // A part's name is a language key.
            if (p < static_cast<int>(base->part.size())) feed_text::SetKey(FindChild(slot, "LabelPropName"), base->part[static_cast<std::size_t>(p)]);
            if (bb) {
                ShowUpgradeStatus(bb, s, p, false, 0);
                SetSprite(FindChild(bb, "SpriteProp"), "ship_" + upper + "_" + std::to_string(p));
                SetSprite(FindChild(bb, "SpritePropBg"), "shop_part_bg_circle_" + std::to_string(base->quality));
            }
            if (engine::Transform* choose = FindChild(slot, "BtnChoose"))
                BtnBindScrollItemEvent(widgets::EventTrigger::Get(&choose->gameObject()), [self, s, p] {
                    if (self) self->Choose(s, p);
                }, "ClickBtn", "Down");
        }
    }
    // A new player's fleet may hold no ship of the two lowest qualities.
    if (labelEmpty) {
        labelEmpty->gameObject().SetActive(rows == 0);
        labelEmpty->SetText(rows == 0 ? NO_SHIP : "");
    }
    // The grid places the new rows before the view is reset, so the reset works on the finished
    // layout.
    if (auto* g = gridShip->GetComponent<widgets::Grid>()) g->Reposition();
    // The list opens at its top: the first ship's row, its name with it, whole.
    if (auto* view = gridShip->GetComponentInParent<widgets::ScrollView>()) view->ResetPosition();
}

void SelectRequestPop::Choose(int s, int p) {
    const Ship* ship = ShipOf(s);
    if (!ship || p < 0 || p >= static_cast<int>(ship->modules.size())) return;
    // Tested at the click, as the stock may have changed since the rows were built. With 60 parts
    // left to need, a stock of 60 is refused and the window stays open; 59 goes through.
    if (ship->modules[static_cast<std::size_t>(p)] >= PartsLeft(s)) {
        ClanWindowMag::ShowHint("Reach limit");
        return;
    }
    // The callback is taken out and the member cleared before the call, so a second click before
    // the object is gone reports nothing.
    Choice ac = std::move(choice_);
    choice_ = nullptr;
    if (ac) ac(s, p);
    Dispose();
}

void SelectRequestPop::Dispose() { engine::Destroy(&gameObject()); }
