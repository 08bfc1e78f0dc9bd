/*
 * Builds a list of rows from the `ShipOutsideDB` tables and reports the row the player taps.
 * `Open` makes the pop-up and hands it to `Show`, which stores the callback, fills the grid, binds
 * the closing controls and starts the animation. A tapped row ends in `Choose`, which answers and
 * then closes through the same `BackClick` as the close button and the background.
 */
#include "lobby/personal/profile/SelectRegionPop.h"

#include "core/ShipOutside.h"
#include "engine/Registry.h"
#include "lobby/personal/PersonalUi.h"
#include "ui/UIServices.h"
#include "widgets/Grid.h"

using namespace personal;

void SelectRegionPop::Deserialize(const engine::Fields& f) { f.Read(*this); }

SelectRegionPop* SelectRegionPop::Open(engine::GameObject* parent, Answer ac, const std::string& type,
                                       const std::string& select) {
    auto* pop = MakePop<SelectRegionPop>(TEMPLATE, parent);
    if (pop) pop->Show(std::move(ac), type, select);
    return pop;
}

void SelectRegionPop::Show(Answer ac, const std::string& type, const std::string& select) {
    answer_ = std::move(ac);
    InitUI(type, select);
    BtnsBindEvent();
    PopAnimation();
}

// A type other than "Region" or "Language" leaves an empty list under its title.
void SelectRegionPop::InitUI(const std::string& type, const std::string& select) {
    SetText(labelTitle.get(), "Select " + type);
    engine::GameObject* grid = gridSR.get();
    ClearChildren(grid);
    auto* g = grid ? grid->GetComponent<widgets::Grid>() : nullptr;
    // Both row templates share one grid, so its cell height has to fit the type before `Layout`
    // places the rows.
    if (g) g->cellHeight = type == "Region" ? 105.f : 136.f;
    engine::Ref<SelectRegionPop> self(this);
    const ShipOutside& table = ShipOutsideDB::shipOutside;
    if (type == "Region") {
        for (const auto& [key, info] : table.region) {
            engine::GameObject* item = Make(ITEM_REGION, grid);
            if (!item) continue;
            item->name = key;
            SetText(Child(item, "LabelBN"), info.name);
            SetSprite(Child(item, "SpriteRegion"), key);
            if (key == select) SetSprite(item, REGION_SELECTED);
            const std::string k = key, name = info.name;
            // A re-pick of the selected region still answers: callers take it as a new choice.
            BtnBindScrollItemEvent(widgets::EventTrigger::Get(item), [self, k, name] {
                if (self) self->Choose(k, name);
            }, "ClickBtn", "_p");
        }
    } else if (type == "Language") {
        for (const auto& [key, text] : table.language) {
            engine::GameObject* item = Make(ITEM_LANGUAGE, grid);
            if (!item) continue;
            item->name = key;
            SetPlain(Child(item, "LabelBN"), text);
            // Unlike a region, the current language answers nothing when tapped again, and the
            // list stays open.
            const bool selected = key == select;
            if (selected) SetSprite(item, SELECT_PIC);
            const std::string k = key, t = text;
            BtnBindScrollItemEvent(widgets::EventTrigger::Get(item), [self, k, t, selected] {
                if (self && !selected) self->Choose(k, t);
            }, "ClickBtn", "_p");
        }
    }
    Layout(grid);
}

void SelectRegionPop::BtnsBindEvent() {
    engine::Ref<SelectRegionPop> self(this);
    BindPress(btnHide.get(), [self] {
        if (self) self->BackClick();
    });
    Bind(btnClose.get(), [self] {
        if (self) self->BackClick();
    });
}

// Only the first choice counts: a second tap before the pop-up is gone returns at once. The
// callback is moved out before it is called, so the member is already cleared if the call leads
// back here.
void SelectRegionPop::Choose(const std::string& key, const std::string& name) {
    if (answered_) return;
    answered_ = true;
    Answer a = std::move(answer_);
    answer_ = nullptr;
    if (a) a(key, name);
    BackClick();
}

void SelectRegionPop::BackClick() {
    if (!gameObject().destroyPending()) engine::Destroy(&gameObject());
}
