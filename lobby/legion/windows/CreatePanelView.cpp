/*
 * Holds the state of the founding form, checks it and sends the request. InitView resets the
 * fields and the step setters keep the chosen values in range, while leaving a text field runs the
 * word filter and records whether it changed anything. RefreshView turns those flags and the name
 * into createRef and the look of the button. Create then sends the values and passes a successful
 * reply to the action given to InitView. The requirement list is built once and shared through
 * static storage, so resetting it affects every user of reqList().
 */
#include "lobby/legion/windows/CreatePanelView.h"

#include <algorithm>

#include "core/GameConfig.h"
#include "core/ShipOutside.h"
#include "core/TextTool.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "session/MasterSeam.h"
#include "session/OutsiderIO.h"
#include "session/PlayerSession.h"
#include "session/ResponsePackage.h"
#include "session/records/SubRecords.h"

namespace {

constexpr widgets::Color BLOCKED = widgets::Rgba(255, 0, 0);
constexpr widgets::Color READY = widgets::Rgba(182, 210, 252);
constexpr widgets::Color WHITE{1, 1, 1, 1};

std::vector<int>& Requirements() {
    static std::vector<int> list;
    return list;
}
// Kept apart from the list itself, so an empty arena table also counts as built and is not read
// again until ResetReqList().
bool& RequirementsBuilt() {
    static bool built = false;
    return built;
}

std::string RegionName(const std::string& code) {
    const auto& table = ShipOutsideDB::shipOutside.region;
    auto it = table.find(code);
    return it != table.end() ? it->second.name : code;
}

}  // namespace

const std::vector<int>& CreatePanelView::afkList() {
    static const std::vector<int> weeks = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    return weeks;
}

const std::vector<int>& CreatePanelView::reqList() {
    if (!RequirementsBuilt()) {
        RequirementsBuilt() = true;
        for (const auto& a : ShipOutsideDB::shipOutside.arenaInfo) Requirements().push_back(a.arena);
    }
    return Requirements();
}

// Empties the shared vector in place, so references obtained from reqList() earlier see it empty.
// The next reqList() call fills it again from the arena table.
void CreatePanelView::ResetReqList() {
    Requirements().clear();
    RequirementsBuilt() = false;
}

void CreatePanelView::Deserialize(const engine::Fields& f) { f.Read(*this); }

void CreatePanelView::Awake() {
    // InitView calls Awake on each opening. Without this guard the focus handlers would pile up,
    // and a second run on leaving a field would filter again and overwrite the flag set by the
    // first.
    if (awoken_) return;
    awoken_ = true;
    if (GameConfig::GAME_CONFIG_MODE == GameConfigMode::REVIEW && badge) badge->SetActive(false);
    engine::Ref<CreatePanelView> self(this);
    if (nameInput)
        nameInput->onSelect.push_back([self](bool on) {
            if (self) FilterOnFocus(self->nameInput.get(), self->replaceName, on);
        });
    if (descInput)
        descInput->onSelect.push_back([self](bool on) {
            if (self) FilterOnFocus(self->descInput.get(), self->replaceDesc, on);
        });
}

// Leaving a field stores the filtered text and sets `replaced` if the filter changed it; that flag
// makes RefreshView refuse the form. Entering the field again clears both text and flag, so the
// player types a new text.
void CreatePanelView::FilterOnFocus(widgets::InputField* in, bool& replaced, bool selected) {
    if (!in) return;
    if (selected) {
        // A text the filter changed is not edited on: the field starts over.
        if (replaced) {
            in->SetValue("");
            replaced = false;
        }
        return;
    }
    bool r = false;
    const std::string cleaned = TextTool::Instance().Filter(in->value(), r);
    replaced = r;
    // The field's own text, filtered: typing was held to the limit already, and a
    // stored name longer than it is not cut by leaving the field.
    in->ShowValue(cleaned);
}

void CreatePanelView::InitView(Reply created) {
    Awake();
    createAction = std::move(created);
    if (nameInput) nameInput->SetValue("");
    if (descInput) descInput->SetValue("");
    replaceName = replaceDesc = false;
    // The setters return early on an unchanged value, so -1 forces them to write their labels even
    // when the form already stood at 0.
    clanPub = -1;
    SetClanPub(0);
    trophiesReq = -1;
    SetTrophiesReq(0);
    auto me = PlayerSession::Profile();
    const std::string region = me ? me->region : std::string();
    SetRegion(region, RegionName(region));
    // SetAfk has no such early return. Passing the current index rewrites the label and keeps the
    // weeks chosen before, unlike policy and requirement, which start over.
    SetAfk(afkIndex);
    RefreshView();
}

void CreatePanelView::SetClanPub(int pub) {
    if (pub < 0 || pub > 2 || pub == clanPub) return;
    clanPub = pub;
    if (typeLabel) typeLabel->SetText(ClanInfo::GetPubType(pub));
}

void CreatePanelView::SetTrophiesReq(int index) {
    if (index == trophiesReq) return;
    const auto& list = reqList();
    // Clamped to the list: with 5 entries, index 9 becomes 4. An empty list gives index 0 and the
    // label "0".
    trophiesReq = list.empty() ? 0 : std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (requiredLabel)
        requiredLabel->SetTextRaw(list.empty() ? "0" : std::to_string(list[static_cast<std::size_t>(trophiesReq)]));
}

int CreatePanelView::StepReq(int index, int dir) {
    const int n = static_cast<int>(reqList().size());
    if (n == 0) return 0;
    // Adding n keeps the left side of % from going negative, as C++ would then give a negative
    // remainder. With 5 entries, stepping back from 0 gives (0 - 1 + 5) % 5 = 4, and forward from
    // 4 gives 0.
    return (index + dir + n) % n;
}

// 1 week is not offered by the steps: they cycle over 2 to 12 weeks.
int CreatePanelView::StepAfk(int index, int dir) {
    // The last index is 11 (12 weeks). Forward from 11 goes to 1 (2 weeks), back from 1 goes to
    // 11, and the starting index 3 steps forward to 4 (5 weeks).
    const int last = static_cast<int>(afkList().size()) - 1;
    if (dir > 0) return index >= last ? 1 : index + 1;
    return index <= 1 ? last : index - 1;
}

void CreatePanelView::SetAfk(int index) {
    const int last = static_cast<int>(afkList().size()) - 1;
    // afk() indexes the list unchecked, so the clamp here keeps that read in bounds.
    afkIndex = std::clamp(index, 0, last);
    if (afkLabel) afkLabel->SetText("{0} Week(s)", {std::to_string(afk())});
}

bool CreatePanelView::CreateGemAva() {
    auto me = PlayerSession::Profile();
    return me && me->gem >= CREATE_GEM;
}

// The badge's sprite name is where the chosen region is stored; without a badge icon the code is
// empty.
std::string CreatePanelView::RegionCode() const { return badgeIcon ? badgeIcon->spriteName : std::string(); }

void CreatePanelView::SetRegion(const std::string& code, const std::string& name) {
    if (badgeIcon) badgeIcon->spriteName = code;
    if (badgeLabel) badgeLabel->SetText(name);
}

void CreatePanelView::RefreshView() {
    // The cost colour is separate from createRef: with 150 gems the label is red, yet createRef
    // can still be 0.
    if (costLabel) costLabel->color = CreateGemAva() ? WHITE : BLOCKED;
    const std::string name = nameInput ? nameInput->value() : std::string();
    const std::string desc = descInput ? descInput->value() : std::string();
    const bool descBad = !desc.empty() && replaceDesc;
    if (name.empty() || replaceName || descBad) {
        const char* text = "";
        // The order sets the priority: an empty name with a refused description reports 1, and if
        // both texts were refused the description comes first with 2.
        if (name.empty()) {
            createRef = 1;
            text = "You need input your legion name";
        } else if (descBad) {
            createRef = 2;
            text = "Description contains illegal characters.";
        } else {
            createRef = 3;
            text = "Name contains illegal characters.";
        }
        if (createLabel) {
            createLabel->SetText(text);
            createLabel->color = BLOCKED;
        }
        if (createBtn) createBtn->isGrey = true;
        return;
    }
    createRef = 0;
    if (createBtn) {
        createBtn->isGrey = false;
        createBtn->color = WHITE;
    }
    if (createLabel) {
        createLabel->SetText("Create");
        createLabel->color = READY;
    }
}

// Stops only without a profile or a name; createRef and the gem count are left to the caller.
void CreatePanelView::Create() {
    auto me = PlayerSession::Profile();
    const std::string name = nameInput ? nameInput->value() : std::string();
    if (!me || name.empty()) return;
    const auto& list = reqList();
    // Turns the index into the trophy value to send. It is clamped again because the shared list
    // may have been rebuilt since the index was chosen.
    const int req = list.empty() ? 0 : list[static_cast<std::size_t>(std::clamp(trophiesReq, 0, static_cast<int>(list.size()) - 1))];
    // The page's action, kept with the request: a founded legion lands even when this view went.
    OutsiderIO::CreateClanMsg(
        [action = createAction](std::shared_ptr<ResponsePackage> p) {
            if (!p || !action) return;
            const auto* ok = (*p)["success"];
            // Only a boolean true counts as success; a missing field or a number 1 does not run
            // the action.
            if (ok && ok->is_boolean() && ok->get<bool>()) action(p);
        },
        afk(), me->id, name, descInput ? descInput->value() : std::string(), RegionCode(), req, clanPub);
}

void CreatePanelView::OpenLocationSelect() {
    engine::Ref<CreatePanelView> self(this);
    // The current region goes along with the request, and the choice is written back only if the
    // form still exists.
    MasterSeam::OpenRegionChoice(
        &gameObject(),
        [self](const std::string& code, const std::string& name) {
            if (self) self->SetRegion(code, name);
        },
        "Region", RegionCode());
}
