/*
 * Fills a popup whose rows already exist, using the shared arena list, and wires it to close. Show
 * is the entry: it attaches the popup to its master control, writes titles and rows through Fill,
 * binds both close controls to BackClick and then starts the opening animation. The rows are the
 * grid's own children, so the prefab sets how many divisions can appear.
 */
#include "lobby/legion/league/IntroducePop.h"

#include "core/ShipOutside.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "lobby/legion/PopControls.h"
#include "widgets/EventTrigger.h"
#include "widgets/Table.h"

void IntroducePop::Deserialize(const engine::Fields& f) { f.Read(*this); }

// With three entries in ARENA_LEVELS, rows 0, 1 and 2 give arenas 1, 4 and 7; the + 1 steps over
// the starting arena. LeagueModule::ShowIntroPanel relies on the same mapping.
int IntroducePop::DivisionArena(int r) { return r * static_cast<int>(ARENA_LEVELS.size()) + 1; }

void IntroducePop::Show(MasterControlBase* root, const std::string& title, bool legion) {
    SetMasterControl(root, 1);
    Fill(title, legion);
    engine::Ref<IntroducePop> self(this);
    BindPopClose(btnDisable.get(), btnClose.get(), [self] {
        if (self) self->BackClick();
    }, "");
    PopAnimation();
}

void IntroducePop::Fill(const std::string& title, bool legion) {
    const int multiple = legion ? 10 : 1;
    if (labelTitle) labelTitle->SetText(title);
    if (labelLR) labelLR->SetText(legion ? "Legion League levels" : "League levels");
    if (labelLB) labelLB->SetText("Divisions");
    if (!gridRank) return;
    const auto& arenas = ShipOutsideDB::shipOutside.arenaInfo;
    engine::Transform& grid = gridRank->transform();
    for (int r = 0; r < grid.childCount(); ++r) {
        engine::Transform* row = grid.GetChild(r);
        const int arena = DivisionArena(r);
        // A row the arena list does not reach stays hidden rather than reading past it.
        if (arena >= static_cast<int>(arenas.size())) {
            row->gameObject().SetActive(false);
            continue;
        }
        row->gameObject().SetActive(true);
        const auto& a = arenas[static_cast<std::size_t>(arena)];
        engine::Transform* table = FindChild(row, "TableRE");
        if (!table) continue;
        if (engine::Transform* n = FindChild(table, "LabelAN"))
            if (auto* l = n->gameObject().GetComponent<LocalizedLabel>()) l->SetText(a.name);
        engine::Transform* se = FindChild(table, "TableSE");
        if (!se) continue;
        // An entry whose arena is 400 reads "400+" for players and "4000+" for legions, while
        // legion row 0 reads "0+" whatever its entry holds.
        const int from = legion && r == 0 ? 0 : a.arena * multiple;
        if (engine::Transform* t = FindChild(se, "LabelTN"))
            if (auto* l = t->gameObject().GetComponent<widgets::Label>()) l->SetTextRaw(std::to_string(from) + "+");
        if (auto* tab = se->gameObject().GetComponent<widgets::Table>()) tab->Reposition();
    }
}

void IntroducePop::BackClick() { engine::Destroy(&gameObject()); }
