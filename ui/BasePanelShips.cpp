// Ship and part display rules of BasePanel, over the lobby table and the
// player's fleet (ProfileView). An index outside the tables reads as empty.
#include <algorithm>
#include <cctype>
#include <limits>

#include "core/ShipOutside.h"
#include "ui/BasePanel.h"
#include "ui/LocalizedLabel.h"
#include "ui/ProfileView.h"
#include "widgets/Grid.h"
#include "widgets/ProgressBar.h"
#include "widgets/ScrollView.h"
#include "widgets/Table.h"

namespace {

const ShipOutside& Table() { return ShipOutsideDB::shipOutside; }

template <class V>
const typename V::value_type* At(const V& v, int i) {
    return i >= 0 && static_cast<size_t>(i) < v.size() ? &v[static_cast<size_t>(i)] : nullptr;
}

const ShipBase* Base(int s) { return At(Table().shipsBase, s); }

// Returns a copy, so a method that takes it once works on one consistent record. A ship the player
// lacks reads as a default record, which spares the callers a separate test.
HeldShip Held(int s) { return ProfileView::Ship(s).value_or(HeldShip{}); }

int Held(const HeldShip& h, int p) {
    const int* n = At(h.modules, p);
    return n ? *n : 0;
}

bool Enhanced(const HeldShip& h, int p) { return p >= 0 && static_cast<size_t>(p) < h.active.size() && h.active[static_cast<size_t>(p)]; }

// Upgrade rows are stored per quality, not per ship, so ships of one quality share their part
// counts, gold costs and last level.
const std::vector<UpgradeInfo>* Levels(int s) {
    const ShipBase* b = Base(s);
    return b ? At(Table().upgrade, b->quality) : nullptr;
}

int MaxLevel(int s) {
    const auto* l = Levels(s);
    return l ? static_cast<int>(l->size()) : 0;
}

// Row n holds the cost of leaving level n, so with 10 rows level 9 can still rise and level 10 is
// the last. An unknown ship has no rows and counts as being at the last level from level 0 on.
bool AtMax(int s, const HeldShip& h) { return h.level >= MaxLevel(s); }

// Gives 0 when there is no row for the level. Where 0 would pass as "enough parts", callers test
// AtMax first.
int Needed(int s, int level) {
    const auto* l = Levels(s);
    const UpgradeInfo* u = l ? At(*l, level) : nullptr;
    return u ? u->count : 0;
}

// Parts still needed from the current level to the last.
int Remaining(int s, int level) {
    // With rows of 2, 4 and 10 parts, level 1 leaves 4 + 10 = 14. A negative level is raised to 0
    // to stay inside the table.
    const auto* l = Levels(s);
    int sum = 0;
    if (l)
        for (int i = std::max(level, 0); i < static_cast<int>(l->size()); ++i) sum += (*l)[static_cast<size_t>(i)].count;
    return sum;
}

std::string Upper(std::string t) {
    for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return t;
}

std::string Lower(std::string t) {
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
}

// A need of zero counts as filled and avoids the division. Otherwise the share is capped: 3 of 10
// gives 0.3, while 12 of 10 gives exactly 1, which ShowUpgradeStatus relies on.
float Value(int held, int needed) {
    if (needed <= 0) return 1.0f;
    return std::min(1.0f, static_cast<float>(held) / static_cast<float>(needed));
}

}  // namespace

int BasePanel::ShipQuality(int s) {
    const ShipBase* b = Base(s);
    return b ? b->quality : 0;
}

int BasePanel::ShipLv(int s) { return Held(s).level; }

std::string BasePanel::ShipName(int s) {
    const ShipBase* b = Base(s);
    return b ? Upper(b->name) : std::string();
}

// Ship pictures use the name in lower case, but part pictures go through ShipName and so use upper
// case: "Alpha" gives "arena_alpha" here and "ship_ALPHA_2" for part 2.
std::string BasePanel::ShipImg(int s) {
    const ShipBase* b = Base(s);
    return b ? "arena_" + Lower(b->name) : std::string();
}

std::string BasePanel::ShipTypeName(int s) {
    const ShipBase* b = Base(s);
    const ShipCategory* c = b ? At(Table().shipsCategory, b->category) : nullptr;
    return c ? c->name : std::string();
}

std::string BasePanel::ShipTypeImg(int s) {
    const ShipBase* b = Base(s);
    const ShipCategory* c = b ? At(Table().shipsCategory, b->category) : nullptr;
    return c ? c->img : std::string();
}

std::string BasePanel::GetTypeName(const std::string& typeCode) {
    const ShipCategory* c = At(Table().shipsCategory, ShipOutside::ConvertCategory(typeCode));
    return c ? c->name : std::string();
}

std::string BasePanel::ShipPropName(int s, int p) {
    const ShipBase* b = Base(s);
    const std::string* n = b ? At(b->part, p) : nullptr;
    return n ? *n : std::string();
}

std::string BasePanel::ShipPropImg(int s, int p) { return "ship_" + ShipName(s) + "_" + std::to_string(p); }

// A ship of -1 stands for no ship and gets the level 0 picture without touching the tables.
std::string BasePanel::ShipLvImage(int s) {
    if (s == -1) return "ship_lv_0";
    return ShipLvImage(s, Held(s).level);
}

// The ship's own level is added to its base level, and a level below 1 counts as 1. With a base of
// 3, both an unbuilt ship and one at level 1 show "ship_lv_4".
std::string BasePanel::ShipLvImage(int s, int level) {
    const ShipBase* b = Base(s);
    // Wide sum: the level is the server's and may sit at the top of its range.
    return "ship_lv_" + std::to_string(static_cast<long long>(b ? b->baseLevel : 0) + std::max(1, level));
}

std::string BasePanel::ShipChooseBg(int s) { return "ship_choose_bg_" + std::to_string(ShipQuality(s)); }

void BasePanel::SetShipStar(int s, widgets::Sprite* star, bool isOutside) {
    if (!star) return;
    const int q = ShipQuality(s);
    if (q == 0) {
        star->gameObject().SetActive(false);
    } else {
        star->gameObject().SetActive(true);
        star->spriteName = (isOutside ? "star_" : "logo_star_") + std::to_string(q);
    }
    // Runs after the star was shown or hidden, because the table's layout has to follow that
    // change; done earlier it would arrange the old state.
    if (engine::Transform* parent = star->transform().parent())
        if (auto* table = parent->gameObject().GetComponent<widgets::Table>()) table->Reposition();
}

int BasePanel::ShipPropNum(int s, int p) { return Held(Held(s), p); }

// Three results: -1 at the last level, 1 when the slot holds enough parts for the present level, 0
// when it does not. Whether the slot is already enhanced is not looked at, so callers that care
// test it themselves.
int BasePanel::ShipUpgrade(int s, int p) {
    const HeldShip h = Held(s);
    if (AtMax(s, h)) return -1;
    return Held(h, p) >= Needed(s, h.level) ? 1 : 0;
}

bool BasePanel::ShipPropEnhanced(int s, int p) { return Enhanced(Held(s), p); }

float BasePanel::ShipPropValue(int s, int p) { return ShipPropValue(s, p, ShipPropNum(s, p)); }

// Takes the count from the caller instead of the fleet, so a bar can show a number other than the
// held one. The -1 at the last level lies outside the normal 0 to 1, and ShowUpgradeStatus reads
// it as a full bar without an arrow.
float BasePanel::ShipPropValue(int s, int p, int now) {
    (void)p;
    const HeldShip h = Held(s);
    if (AtMax(s, h)) return -1.0f;
    return Value(now, Needed(s, h.level));
}

std::string BasePanel::ShipPropInfo(int s, int p, bool isShop) {
    const HeldShip h = Held(s);
    const int held = Held(h, p);
    if (AtMax(s, h)) return isShop ? "FULL_LEVEL" : std::to_string(held);
    // An enhanced slot or an unbuilt ship shows the bare count. Otherwise the colour tells whether
    // the need is met: 3 of 10 gives "[FFFFFF]3 / 10" and 12 of 10 gives "[F8E186]12 / 10".
    if (Enhanced(h, p) || h.level <= 0) return std::to_string(held);
    const int needed = Needed(s, h.level);
    return std::string(held < needed ? "[FFFFFF]" : "[F8E186]") + std::to_string(held) + " / " + std::to_string(needed);
}

// Differs from the bool version only by the type of the last argument, so passing an int where a
// bool is meant picks this one without a warning. It adds no colour and shows FULL_LEVEL at the
// last level in every case.
std::string BasePanel::ShipPropInfo(int s, int p, int now) {
    const HeldShip h = Held(s);
    if (AtMax(s, h)) return "FULL_LEVEL";
    if (Enhanced(h, p) || h.level <= 0) return std::to_string(now);
    return std::to_string(now) + " / " + std::to_string(Needed(s, h.level));
}

void BasePanel::ShowUpgradeStatus(engine::Transform* slot, int s, int p, bool isDynamic, int now) {
    if (!slot) return;
    const float value = isDynamic ? ShipPropValue(s, p, now) : ShipPropValue(s, p);
    const std::string text = isDynamic ? ShipPropInfo(s, p, now) : ShipPropInfo(s, p, true);
    const HeldShip h = Held(s);
    const bool enhanced = Enhanced(h, p);
    if (engine::Transform* l = slot->Find("SpriteInfoBack/LabelLvInfo"))
        if (auto* label = l->gameObject().GetComponent<LocalizedLabel>()) label->SetText(text);
    if (engine::Transform* bar = slot->FindDeep("ProgressProp"))
        if (auto* pb = bar->gameObject().GetComponent<widgets::ProgressBar>())
            pb->SetValue(value < 0 || value >= 1 || enhanced ? 1.0f : value);
    if (engine::Transform* arrow = slot->FindDeep("SpriteArrow"))
        arrow->gameObject().SetActive(value == 1.0f && !enhanced && h.level > 0);
}

BasePanel::ShipProgressState BasePanel::ShipStatus(int s) {
    const HeldShip h = Held(s);
    const int slots = static_cast<int>(h.modules.size());
    if (h.level <= 0) {
        int ready = 0;
        // Only a result of 1 counts; adding ShipUpgrade's value directly would let its -1 lower
        // the number.
        for (int p = 0; p < slots; ++p) ready += ShipUpgrade(s, p) == 1;
        return ready;
    }
    // Starts from "all enhanced" and is lowered by the first slot that is not. The second pass
    // then looks for a slot both unenhanced and with enough parts: two enhanced, one short and one
    // ready give 6.
    int state = 7;
    for (int p = 0; p < slots; ++p)
        if (!Enhanced(h, p)) state = 5;
    if (state == 5)
        for (int p = 0; p < slots; ++p)
            if (!Enhanced(h, p) && ShipUpgrade(s, p) == 1) {
                state = 6;
                break;
            }
    // The last level overrides whatever the slots say, so 8 can come back with slots not enhanced.
    return AtMax(s, h) ? 8 : state;
}

// The limit is what one slot still needs up to the last level, plus the shop's max for the ship's
// quality when isOpen is set. Holding exactly the limit counts as reached here but not as over in
// ShipPropOverLimit: with 14 needed, 14 is reached and 15 is over.
bool BasePanel::ShipPropReachLimit(int s, int p, bool isOpen) {
    const HeldShip h = Held(s);
    int limit = Remaining(s, h.level);
    if (isOpen)
        if (const ShopPropInfo* shop = At(Table().shop.buyProp, ShipQuality(s))) limit += shop->max;
    return Held(h, p) >= limit;
}

bool BasePanel::ShipPropOverLimit(int s, int p) {
    const HeldShip h = Held(s);
    return Held(h, p) > Remaining(s, h.level);
}

int BasePanel::ShipPropOverNum(int s) {
    const HeldShip h = Held(s);
    const long long limit = Remaining(s, h.level);
    // Counts are the server's: four full slots must not wrap the total round to a negative.
    long long sum = 0;
    // The surplus is taken slot by slot, so a short slot does not cancel another's extra parts.
    // With a limit of 14, counts of 20, 10, 15 and 14 give 6 + 0 + 1 + 0 = 7.
    for (int n : h.modules) sum += std::max(0LL, n - limit);
    return static_cast<int>(std::min<long long>(sum, std::numeric_limits<int>::max()));
}

// True when count accounts for every part held in the slot of an unbuilt ship: 5 held with a count
// of 5 is new, 8 held with a count of 5 is not.
bool BasePanel::ShipPropIsNew(int s, int p, int count) {
    const HeldShip h = Held(s);
    return h.level <= 0 && Held(h, p) == count;
}

// The need is added only while the slot can still use parts, as in "[00FFFFFF]3[-]/10"; an
// enhanced slot or a ship at the last level shows the held count alone.
std::string BasePanel::DonateShipPropInfoNew(int s, int p) {
    const HeldShip h = Held(s);
    const std::string held = "[00FFFFFF]" + std::to_string(Held(h, p)) + "[-]";
    if (!Enhanced(h, p) && !AtMax(s, h)) return held + "/" + std::to_string(Needed(s, h.level));
    return held;
}

std::string BasePanel::DonateShipPropInfo(int s, int p) {
    const HeldShip h = Held(s);
    return "[FFA953FF]" + std::to_string(Held(h, p)) + "[-]/" + std::to_string(Needed(s, h.level));
}

int BasePanel::CheckIsQuest(int s) {
    const ShipBase* b = Base(s);
    if (!b) return 0;
    int n = 0;
    for (int tid : ProfileView::QuestTids()) {
        const TaskInfo* t = At(Table().taskInfo, tid);
        if (!t) continue;  // a row the table lacks asks for nothing
        // A quality of -1 switches the row to matching by type, and the test for an empty type
        // keeps such a row from being converted and matched by chance. Each matching quest adds
        // one, so several may count for the same ship.
        if (t->shipQuality == -1 ? !t->shipType.empty() && ShipOutside::ConvertCategory(t->shipType) == b->category
                                 : t->shipQuality == b->quality)
            ++n;
    }
    return n;
}

int BasePanel::GetShipPropMax(int s, int property) {
    const ShipBase* b = Base(s);
    if (!b) return 0;
    std::vector<int> ships;
    // Rows of categories 0 to 2 are interleaved in steps of three, so category 1 reads rows 1, 4,
    // 7 and 10. Higher categories share rows 12 to 15.
    if (b->category <= 2)
        for (int k = 0; k < 4; ++k) ships.push_back(b->category + 3 * k);
    else
        for (int i = 12; i <= 15; ++i) ships.push_back(i);
    int best = 0;
    for (int i : ships) {
        const auto* levels = At(Table().allSD, i);
        if (!levels || levels->empty()) continue;
        // The last row is the ship's top level, so the result is the best value a ship of this
        // group can reach, not what the player has now. Properties 0, 1 and 2 are armor, mDPS and
        // sDPS; any other number reads DF.
        const ShipData& d = levels->back();
        const int v = property == 0 ? d.armor : property == 1 ? d.mDPS : property == 2 ? d.sDPS : d.DF;
        best = std::max(best, v);
    }
    return best;
}

int BasePanel::ShipUpgradeGold(int s, const std::string& kind) {
    const auto* l = Levels(s);
    const UpgradeInfo* u = l ? At(*l, Held(s).level) : nullptr;
    const int gold = u ? u->gold : 0;
    // Enhancing and upgrading cost four fifths of the level's gold, to the nearest coin.
    if (kind == "Enhance" || kind == "Upgrade") return (gold * 4 + 2) / 5;
    return gold;
}

// The price depends on the ship's quality alone, so every part slot costs the same. A quality with
// no shop row gives 0.
int BasePanel::PropPrice(int s, int p, int count) {
    (void)p;
    const ShopPropInfo* shop = At(Table().shop.buyProp, ShipQuality(s));
    return shop ? count * shop->price : 0;
}

int BasePanel::ShipPower(int s, int level) {
    const auto* levels = At(Table().allSD, s);
    const ShipData* d = levels ? At(*levels, level) : nullptr;
    return d ? d->PR : 0;
}

int BasePanel::ShipPowerInstensify(int s, int level) {
    // The top level has no next row to step toward: no step, as the player card counts it.
    const auto* levels = At(Table().allSD, s);
    if (!levels || !At(*levels, level) || !At(*levels, level + 1)) return 0;
    // A fifth of the next level's gain, rounded up.
    const int diff = ShipPower(s, level + 1) - ShipPower(s, level);
    // Division cuts toward zero, so each sign needs its own form to round up: a gain of 12 gives
    // 16 / 5 = 3, and a loss of 12 gives -(12 / 5) = -2.
    return diff >= 0 ? (diff + 4) / 5 : -((-diff) / 5);
}

// Each enhanced slot adds one step on top of the level's power: 100 rising to 112 has a step of 3,
// so two slots give 106. Level 0 ignores the flags.
int BasePanel::GetCurrentShipPower(const std::vector<bool>& enhanced, int s, int level) {
    if (level == 0) return ShipPower(s, 0);
    const int on = static_cast<int>(std::count(enhanced.begin(), enhanced.end(), true));
    return ShipPower(s, level) + on * ShipPowerInstensify(s, level);
}
