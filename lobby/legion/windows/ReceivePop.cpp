/*
 * Builds a pop-up that replays part donations as a growing count. Open makes the object and hands
 * it to Show, which fills the static picture, binds the close buttons and starts the CountUp
 * coroutine. Fill has to run before CountUp, since it picks the ship and part and sets the stock
 * the coroutine counts up from. Close only destroys the object; OnDestroy then clears the notices
 * and tells the opener.
 */
#include "lobby/legion/windows/ReceivePop.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "core/ResourceLoader.h"
#include "core/ShipOutside.h"
#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "lobby/legion/PopControls.h"
#include "lobby/legion/feed/FeedText.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "ui/MasterControlBase.h"
#include "widgets/BoxCollider.h"
#include "widgets/Grid.h"
#include "widgets/Sprite.h"

namespace {

std::string Upper(std::string s) {
    // The lambda takes an unsigned char because std::toupper is undefined for a negative char
    // value.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

void SetSprite(engine::Transform* t, const std::string& name) {
    if (auto* sp = t ? t->gameObject().GetComponent<widgets::Sprite>() : nullptr) sp->spriteName = name;
}

// Donor names are shown as entered, never read as inline codes.
void SetRaw(engine::Transform* t, const std::string& text) {
    if (auto* l = t ? t->gameObject().GetComponent<widgets::Label>() : nullptr) l->SetTextAsWritten(text);
}

// Stock of one module slot of one ship; an index outside the dock or the ship's modules counts as
// 0, so -1 may be passed.
int HeldParts(const Player& p, int s, int slot) {
    if (s < 0 || s >= static_cast<int>(p.dock.ships.size())) return 0;
    const auto& mods = p.dock.ships[static_cast<std::size_t>(s)].modules;
    return slot >= 0 && slot < static_cast<int>(mods.size()) ? mods[static_cast<std::size_t>(slot)] : 0;
}

}  // namespace

void ReceivePop::Deserialize(const engine::Fields& f) { f.Read(*this); }

ReceivePop* ReceivePop::Open(engine::GameObject* parent, MasterControlBase* root, std::function<void()> onClose) {
    engine::GameObject* go = parent ? ResourceLoader::CreateAndInitObject(TEMPLATE, &parent->transform()) : nullptr;
    ReceivePop* pop = go ? go->GetComponent<ReceivePop>() : nullptr;
    // An object without the component is destroyed again, and the callback still runs, so the
    // caller hears of the end on this path too.
    if (!pop) {
        if (go) engine::DestroyImmediate(go);
        if (onClose) onClose();
        return nullptr;
    }
    pop->onClose = std::move(onClose);
    pop->Show(root);
    return pop;
}

void ReceivePop::Show(MasterControlBase* root) {
    SetMasterControl(root, 1);
    Fill();
    // The button handler tests this handle before calling Close, so it does not rely on the pop-up
    // still existing.
    engine::Ref<ReceivePop> self(this);
    BindPopClose(btnDisable.get(), btnClose.get(), [self] {
        if (self) self->Close();
    }, "_p");
    PopAnimation();
    StartCoroutine(CountUp());
}

void ReceivePop::Close() { engine::Destroy(&gameObject()); }

void ReceivePop::OnDestroy() {
    if (auto p = PlayerSession::player) p->ClearDonateNotices();
    // Moved out and nulled before the call, so the callback runs at most once; a moved-from
    // std::function is not guaranteed to be empty.
    auto done = std::move(onClose);
    onClose = nullptr;
    if (done) done();
    BasePop::OnDestroy();
}

void ReceivePop::SetDrag(bool on) {
    if (auto* c = dragArea ? dragArea->GetComponent<widgets::BoxCollider>() : nullptr) c->SetEnabled(on);
}

void ReceivePop::Fill() {
    SetDrag(false);
    if (labelTitle) labelTitle->SetText("Parts Received!");
    if (labelFrom) labelFrom->SetText("From:");
    auto p = PlayerSession::player;
    // Without notices both indices keep their initial -1, and CountUp adds no rows.
    if (!p || p->donateNotices.empty()) return;
    const DonateNotice& last = p->donateNotices.back();
    s_index = last.shipId;
    p_index = last.moduleIdx;
    const auto& bases = ShipOutsideDB::shipOutside.shipsBase;
    const ShipBase* base = s_index >= 0 && s_index < static_cast<int>(bases.size()) ? &bases[static_cast<std::size_t>(s_index)] : nullptr;
    engine::Transform* t = part ? &part->transform() : nullptr;
    if (t && base) {
        // Quality 2, name "Falcon" and part 3 give the sprites "open_prop_bg_2",
        // "shop_part_bg_2_n" and "ship_FALCON_3".
        const std::string q = std::to_string(base->quality);
        const std::string upper = Upper(base->name);
        SetSprite(t, "open_prop_bg_" + q);
        SetSprite(FindChild(t, "SpritePropBg"), "shop_part_bg_" + q + "_n");
        SetSprite(FindChild(t, "SpriteProp"), "ship_" + upper + "_" + std::to_string(p_index));
        SetRaw(FindChild(t, "LabelShipName"), upper);
        if (p_index >= 0 && p_index < static_cast<int>(base->part.size()))
            // A part's name is a language key.
            feed_text::SetKey(FindChild(t, "LabelPropName"), base->part[static_cast<std::size_t>(p_index)]);
    }
    add = 0;
    if (t) SetRaw(FindChild(t, "LabelNum"), "x0");
    int total = 0;
    for (const DonateNotice& n : p->donateNotices)
        if (n.shipId == s_index && n.moduleIdx == p_index) total += n.count;
    // The held stock is taken to include the donations already, so they are subtracted for the
    // start: with 12 held and matching notices of 3 and 2, now starts at 7 and CountUp brings it
    // to 10, then 12.
    now = HeldParts(*p, s_index, p_index) - total;
    if (t && base) ShowUpgradeStatus(t, s_index, p_index, true, now);
}

engine::Routine ReceivePop::CountUp() {
    co_await engine::WaitForSeconds(0.3f);
    auto p = PlayerSession::player;
    // The notices as they stood when the pop-up opened; a donation arriving
    // meanwhile waits for the next visit.
    const std::vector<DonateNotice> notices = p ? p->donateNotices : std::vector<DonateNotice>{};
    engine::Transform* t = part ? &part->transform() : nullptr;
    // The same range test as in Fill: for an unknown ship the rows and the count still run, only
    // the upgrade status is left out.
    const bool known = s_index >= 0 && s_index < static_cast<int>(ShipOutsideDB::shipOutside.shipsBase.size());
    for (const DonateNotice& n : notices) {
        // Only the part chosen in Fill gets rows; notices for other parts are skipped here.
        if (n.shipId != s_index || n.moduleIdx != p_index) continue;
        if (gridPlayer) {
            if (engine::GameObject* row = ResourceLoader::CreateAndInitObject(ITEM, &gridPlayer->transform())) {
                SetRaw(FindChild(&row->transform(), "LabelNum"), "x" + std::to_string(n.count));
                SetRaw(FindChild(&row->transform(), "LabelName"), n.fromName);
            }
            if (auto* g = gridPlayer->GetComponent<widgets::Grid>()) g->Reposition();
        }
        co_await engine::WaitForSeconds(0.1f);
        // A count of zero or less still gets its row, but target then equals now and the loop does
        // not run.
        const int target = now + std::max(0, n.count);
        while (now < target) {
            ++now;
            ++add;
            if (t) {
                SetRaw(FindChild(t, "LabelNum"), "x" + std::to_string(add));
                if (known) ShowUpgradeStatus(t, s_index, p_index, true, now);
            }
            // One part is added per frame, so a gift of 30 takes 30 frames.
            co_await engine::WaitForEndOfFrame{};
        }
    }
    // Dragging, switched off in Fill, comes back once the last row has been counted.
    SetDrag(true);
}
