/*
 * Gives pop-ups their shared behaviour: attaching to the lobby root, the opening bounce, closing
 * on a press, the not-enough dialog and the filling of crew widgets. SetMasterControl should come
 * before ShowNotEnough, which parents its dialog to the stored root. The crew setters look a key
 * up in CrewDB and leave the widget as it was when the key is unknown. Their texts go through
 * Show, which also accepts a missing label.
 */
#include "ui/BasePop.h"

#include <algorithm>
#include <array>

#include "core/CrewDB.h"
#include "core/FontDB.h"
#include "core/GameConfig.h"
#include "core/ResourceLoader.h"
#include "ui/LocalizedLabel.h"
#include "ui/UIServices.h"
#include "widgets/EventTrigger.h"
#include "widgets/Grid.h"
#include "widgets/Label.h"
#include "widgets/Sorting.h"
#include "widgets/Sprite.h"
#include "widgets/Tween.h"

// The level picks which of the root's three calls receives this pop-up; any other level only
// stores the root.
void BasePop::SetMasterControl(MasterControlBase* root, int level) {
    masterControl = root;
    if (!root) return;
    if (level == 1) root->ActiveOP(&gameObject());
    else if (level == 2) root->ActiveSP(&gameObject());
    else if (level == 3) root->ActiveTP(&gameObject());
}

void BasePop::PopAnimation() {
    engine::Transform* bg = transform().Find("SpriteBg");
    if (!bg) return;
    // The smaller scale has to be set before the tween, which is given only its end scale; without
    // it the panel would have nothing to grow from.
    bg->SetLocalScale({0.95f, 0.95f, 1});
    auto* t = widgets::TweenScale::Begin(&bg->gameObject(), 0.3f, {1, 1, 1});
    t->method = widgets::TweenMethod::BounceIn;
    t->delay = 0.03f;
    t->ignoreTimeScale = false;
}

void BasePop::WidgetBindHideSelf(widgets::EventTrigger* area, engine::GameObject* target) {
    if (!area) return;
    // The handler stays on the widget after this call, so it holds a Ref rather than the raw
    // pointer. A press after the target is gone, or already due to be destroyed, then does
    // nothing. Earlier press handlers are cleared, so binding twice does not stack.
    engine::Ref<engine::GameObject> t(target);
    area->onPress.clear();
    area->onPress.push_back([t] {
        if (t && !t->destroyPending()) engine::Destroy(t.get());
    });
}

void BasePop::ShowNotEnough(int which, int amount, std::function<void()> onDone) {
    MasterControlBase* root = masterControl.get();
    engine::GameObject* go = ResourceLoader::CreateAndInitObject(NOT_ENOUGH, root ? &root->transform() : nullptr);
    if (!go) return;
    // The gold amount is converted to gems before it is handed on. onDone goes to the hook, so it
    // is dropped uncalled when the dialog cannot be created or no hook is set.
    if (notEnoughShow) notEnoughShow(go, root, which, GameConfig::GetGoldToGem(amount), std::move(onDone));
}

// The colour goes on the icon's "bg" child, not on the icon: 0 is gray, 1 blue and 2 violet. Other
// numbers change nothing, which also keeps the array index in range.
void BasePop::SetArchivesBg(widgets::Sprite* icon, int colour) {
    if (!icon || colour < 0 || colour > 2) return;
    engine::Transform* bg = icon->transform().Find("bg");
    auto* s = bg ? bg->gameObject().GetComponent<widgets::Sprite>() : nullptr;
    if (!s) return;
    const std::string names[3] = {ICON_BG_GRAY, ICON_BG_BLUE, ICON_BG_VIOLET};
    s->spriteName = names[colour];
}

void BasePop::SetArchivesObtained(widgets::Label* label, const std::string&, int count) {
    if (label) label->SetTextRaw(count <= 0 ? "X0" : "X" + std::to_string(count));
}

namespace {
const CrewArchives* Crew(const std::string& key) {
    auto it = CrewDB::crewDic.find(key);
    return it == CrewDB::crewDic.end() ? nullptr : &it->second;
}

// Through the localised label when the label is one (a key is translated,
// other texts pass unchanged), else as plain text.
void Show(widgets::Label* l, const std::string& text, std::vector<std::string> args = {}) {
    if (!l) return;
    if (auto* ll = dynamic_cast<LocalizedLabel*>(l)) {
        if (args.empty()) ll->SetText(text);
        else ll->SetText(text, std::move(args));
    } else {
        l->SetTextRaw(args.empty() ? text : UIServices::Format(text, args));
    }
}
widgets::Label* LabelUnder(BasePop& pop, engine::Transform* parent, const char* name) {
    engine::Transform* t = parent ? pop.FindChild(parent, name) : nullptr;
    return t ? t->gameObject().GetComponent<widgets::Label>() : nullptr;
}
}  // namespace

void BasePop::SetCrewIcon(widgets::Sprite* icon, const std::string& key) {
    const CrewArchives* c = Crew(key);
    if (!icon || !c) return;
    icon->spriteName = "crew_" + std::to_string(c->man_id);
    // The level label is looked up under the icon's parent, beside the icon, and gets a bare
    // number; SetArchivesIcon looks under the icon itself and writes "LV" in front.
    Show(LabelUnder(*this, icon->transform().parent(), "LabelLevel"), std::to_string(c->GetViewLevel()));
}

void BasePop::SetArchivesIcon(widgets::Sprite* icon, const std::string& key) {
    const CrewArchives* c = Crew(key);
    if (!icon || !c) return;
    icon->spriteName = "crew_" + std::to_string(c->man_id);
    Show(LabelUnder(*this, &icon->transform(), "LabelLevel"), "LV" + std::to_string(c->GetViewLevel()));
}

void BasePop::SetCrewIconBg(widgets::Sprite* icon, const std::string& key) {
    const CrewArchives* c = Crew(key);
    if (!icon || !c || c->color < 0 || c->color > 2) return;
    const std::string names[3] = {item_bg_GRAY, item_bg_BLUE, item_bg_VIOLET};
    icon->spriteName = names[c->color];
}

void BasePop::SetArchivesName(widgets::Label* label, const std::string& key) {
    if (const CrewArchives* c = Crew(key)) Show(label, "Crew Level {0}: {1}", {std::to_string(c->GetViewLevel()), c->name});
}

void BasePop::SetArchivesName_Wendrift(widgets::Label* label, const std::string& key) {
    if (const CrewArchives* c = Crew(key)) Show(label, c->name);
}

void BasePop::SetArchivesLevel_Wendrift(widgets::Label* label, const std::string& key) {
    if (const CrewArchives* c = Crew(key)) Show(label, "LV" + std::to_string(c->GetViewLevel()));
}

void BasePop::SetArchivesGridValue(widgets::Grid* grid, const std::string& key) {
    const CrewArchives* c = Crew(key);
    if (!grid || !c) return;
    std::vector<int> values = GetCrewPropertyDefaultValues();
    c->prop.AddUpProp(values);
    engine::Transform& g = grid->transform();
    int row = 0;
    for (std::size_t i = 0; i < values.size() && row < g.childCount(); ++i) {
        // Only positive values use up a row, so the rows fill without gaps: 0, 5, 0, 8 put 5 in
        // the first row and 8 in the second. The index i still names the property. Values beyond
        // the last row are not shown, and unused rows keep their content.
        if (values[i] <= 0) continue;
        engine::Transform* r = g.GetChild(row++);
        Show(LabelUnder(*this, r, "LabelName"), FontDB::CREW_PROPERTY[i]);
        Show(LabelUnder(*this, r, "LabelValue"), "+" + std::to_string(values[i]));
    }
    // The sort function is stored in the grid and may run after this pop-up is gone, so it holds a
    // Ref. Once that is empty, every row reads as 0 and they all tie.
    engine::Ref<BasePop> self(this);
    auto valueOf = [self](engine::Transform* r) {
        BasePop* pop = self.get();
        widgets::Label* l = pop ? LabelUnder(*pop, r, "LabelValue") : nullptr;
        const std::string t = l ? l->text() : std::string();
        // The value is read back from the shown text: "+12" loses its sign and gives 12. Text too
        // short to hold a digit gives 0, as does text that stoi rejects by throwing.
        if (t.size() < 2) return 0;
        try {
            return std::stoi(t.substr(1));
        } catch (const std::exception&) {
            return 0;
        }
    };
    grid->sorting = widgets::Sorting::Custom;
    // A negative result puts a first, so larger values come first. The function must be in place
    // before Reposition, which lays the rows out.
    grid->onCustomSort = [valueOf](engine::Transform* a, engine::Transform* b) {
        const int va = valueOf(a), vb = valueOf(b);
        return va > vb ? -1 : (va < vb ? 1 : 0);
    };
    grid->Reposition();
}
