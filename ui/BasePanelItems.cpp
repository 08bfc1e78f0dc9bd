// Chest, shop offer, league, name and crew deck display rules of BasePanel,
// over the lobby table and the player's profile (ProfileView).
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/GameCoreSeam.h"
#include "core/ShipOutside.h"
#include "ui/BasePanel.h"
#include "ui/ProfileView.h"
#include "ui/UIServices.h"

namespace {

const ShipOutside& Table() { return ShipOutsideDB::shipOutside; }

// Bounds-checked read: an index below zero or past the end gives null instead of undefined
// behaviour. The pointer aims into the container itself, so it holds only while that container
// lives and is not resized.
template <class V>
const typename V::value_type* At(const V& v, int i) {
    return i >= 0 && static_cast<size_t>(i) < v.size() ? &v[static_cast<size_t>(i)] : nullptr;
}

// The chest table is indexed by chest first and by arena second. A miss on either gives null,
// which the callers turn into a zero count, an empty text or an empty list.
const ChestInfo* Chest(int index, int arena) {
    const auto* byArena = At(Table().chest, index);
    return byArena ? At(*byArena, arena) : nullptr;
}

std::string Lower(std::string t) {
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
}

void Place(engine::Transform* parent, const char* child, engine::Vector3 at) {
    if (engine::Transform* t = parent ? parent->Find(child) : nullptr) t->SetLocalPosition(at);
}

// Chest counts are table decimals (25 parts, a holiday factor of 1.2, a chance of 0.29) held
// in floats: counted in millionths, so 25 x 1.2 is 30 and 0.29 is 29%, never 30.0000007 or 28.99.
constexpr int64_t kMicro = 1000000;
// Rounding to the nearest millionth drops the float's error: 1.2f is about 1.20000005 and becomes
// exactly 1200000. The negated range test also catches NaN, which fails both comparisons and gives
// 0. Values beyond a thousand million are clamped, because llround has no defined result outside
// its range.
int64_t Micro(float v) {
    const double d = static_cast<double>(v);
    if (!(d > -1e9 && d < 1e9)) return d > 0 ? int64_t{1000000000} * kMicro : d < 0 ? -int64_t{1000000000} * kMicro : 0;
    return std::llround(d * static_cast<double>(kMicro));
}
// a x b x m over kMicro^2, rounded down or up, held within an int; a and b in millionths
// (wide enough for any table value).
int64_t Scaled(int64_t a, int64_t b, int m, bool up) {
    // Two clamped inputs can reach 10^15 each, so their product needs far more than 64 bits; the
    // 128-bit type holds it without overflow.
    const __int128 num = static_cast<__int128>(a) * b * m, den = static_cast<__int128>(kMicro) * kMicro;
    __int128 q = num / den;
    // Integer division cuts toward zero, so only a remainder on the far side needs a step: a
    // positive value going up or a negative one going down. 25 x 1.3 is 32.5: q is 32, which stays
    // 32 when rounding down and becomes 33 when rounding up.
    if (num % den != 0 && (num > 0) == up) q += up ? 1 : -1;
    const __int128 lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return static_cast<int64_t>(q < lo ? lo : q > hi ? hi : q);
}

// A diamond pack by its shop key; null when the shop has none.
const OfferOne* GemPack(const std::string& key) {
    auto it = Table().shop.buyGem.find(key);
    return it == Table().shop.buyGem.end() ? nullptr : &it->second;
}

}  // namespace

// Chest 0 has a fixed name, so row 0 of the name table is not consulted.
std::string BasePanel::ChestName(int index) {
    if (index == 0) return "Training Chest";
    const std::string* n = At(Table().chestNames, index);
    return n ? *n : std::string();
}

std::string BasePanel::ChestImg(int index) { return "s_chest_" + std::to_string(index); }

void BasePanel::SetChestArenaImg(widgets::Sprite* badge, int arena, int index) {
    if (!badge) return;
    badge->spriteName = "chest_arena_" + std::to_string(arena);
    // The badge is hidden for arena 0 or lower and for chests 7 and 8, whatever their arena; the
    // sprite name is set in either case.
    badge->gameObject().SetActive(arena > 0 && index != 7 && index != 8);
}

// The key picks a row of prices and the player's own arena picks the entry in it. An unknown key
// and an arena outside the row both give 0, so 0 cannot be told from a missing price.
int BasePanel::ChestPrice(const std::string& shopKey) {
    auto it = Table().shop.buyChest.find(shopKey);
    if (it == Table().shop.buyChest.end()) return 0;
    const int* price = At(it->second, ProfileView::Arena());
    return price ? *price : 0;
}

std::string BasePanel::ChestProp(int index, int arena, bool isMvp, float plus) {
    const ChestInfo* info = Chest(index, arena);
    const int64_t count = info ? info->count : 0;
    // The count is multiplied by kMicro because Scaled expects both factors in millionths and
    // divides both back out. It rounds up: 25 parts with a bonus of 1.3 show "x33". A missing
    // chest shows "x0".
    return "x" + std::to_string(Scaled(count * kMicro, Micro(plus), isMvp ? 2 : 1, true));
}

std::string BasePanel::ChestGold(int index, int arena, bool isMvp, float plus) {
    const ChestInfo* info = Chest(index, arena);
    if (!info) return "";
    // In double: 0.9 x 95 x 2 must stay 171, not fall to 170.99.
    const double bonus = (isMvp ? 2.0 : 1.0) * static_cast<double>(plus);
    // The low end rounds down and the high end up, so the shown range never narrows: with no
    // bonus, a table range of 101 to 101 reads 90~112.
    const int low = static_cast<int>(std::floor(0.9 * info->min * bonus));
    const int high = static_cast<int>(std::ceil(1.1 * info->max * bonus));
    const std::string range = std::to_string(low) + "~" + std::to_string(high);
    // Green depends on the combined bonus, not on the MVP flag: MVP with a plus of 0.5 comes to
    // exactly 1 and stays plain.
    return bonus > 1.0 ? "[00FF00]" + range + "[-]" : range;
}

std::string BasePanel::ChestLeastDesc(int index) {
    return index == 7 || index == 8 ? "Contain:" : "Contains at least:";
}

std::vector<int> BasePanel::ChestLeast(int index, int arena, bool isMvp, float plus) {
    std::vector<int> out;
    const ChestInfo* info = Chest(index, arena);
    if (!info) return out;
    // Entry 0 of the quality list is skipped, so out[0] belongs to quality 1. Rounding is down
    // because the number is shown as a guaranteed least: 1.5 x 1.5 is 2.25 and gives 2.
    for (size_t i = 1; i < info->quality.size(); ++i)
        out.push_back(static_cast<int>(Scaled(Micro(info->quality[i]), Micro(plus), isMvp ? 2 : 1, false)));
    return out;
}

// The result lines up with ChestLeast: entry 0 stands for quality 1. A quality without text still
// gets an empty string, since leaving it out would shift the later ones.
std::vector<std::string> BasePanel::ChestProbability(int index, int arena, bool isMvp, float plus) {
    std::vector<std::string> out;
    const ChestInfo* info = Chest(index, arena);
    if (!info) return out;
    for (size_t i = 1; i < info->quality.size(); ++i) {
        // The chance in whole per cents, rounded down; a certainty (1 or more) or none has no text.
        const int64_t q = Micro(info->quality[i]), f = Micro(plus);
        // Multiplying by 100 before the division turns the chance into per cents: 0.29 is 290000
        // millionths and gives 29, or 58 with MVP.
        const int64_t percent = Scaled(q * 100, f, isMvp ? 2 : 1, false);
        // A percent of 0 can also mean a tiny chance, so "none" is tested on the factors
        // themselves. 0.005 comes to 0 per cent but still shows "<1%"; factors of opposite sign
        // would give a negative chance and show nothing.
        if (percent >= 100 || q == 0 || f == 0 || (q < 0) != (f < 0)) out.emplace_back();
        else if (percent < 1) out.push_back("<1%");
        else out.push_back(std::to_string(percent) + "%");
    }
    return out;
}

void BasePanel::ShowFestival(widgets::Sprite* chest, const std::string& festivalName, const std::string& chestArt,
                             int layout) {
    if (!chest || festivalName.empty()) return;
    engine::Transform* t = &chest->transform();
    // The holiday picture may live in another atlas, and a hidden helper child carries that
    // atlas's name. Without the child or its sprite the chest keeps its present atlas.
    if (engine::Transform* a = t->Find("SpriteFestivalAtlas"))
        if (auto* holder = a->gameObject().GetComponent<widgets::Sprite>()) chest->atlasName = holder->atlasName;
    // The festival name is lowered to fit the art names: "s_chest_1" with "Spring" becomes
    // "s_chest_1_spring".
    chest->spriteName = chestArt + "_" + Lower(festivalName);
    // Each layout fixes the chest's size, all at nearly the same proportions, and moves the badges
    // to suit. Any other layout number changes only the art and still shows the chest.
    switch (layout) {
    case 1:
        chest->SetDimensions(215, 135);
        Place(t, "SpriteArena", {24, -14, 0});
        break;
    case 2:
        chest->SetDimensions(930, 584);
        Place(t, "SpriteArena", {92, -75, 0});
        Place(t, "SpriteMvp", {14, 189, 0});
        break;
    case 3:
        chest->SetDimensions(300, 188);
        // The scale applies to the whole chest, so 300 x 188 appears as about 240 x 150 and the
        // badge offsets set below shrink with it.
        t->SetLocalScale({0.8f, 0.8f, 1});
        Place(t, "SpriteArena", {33, -18, 0});
        Place(t, "SpriteMvp", {0, 57, 0});
        break;
    default:
        break;
    }
    chest->gameObject().SetActive(true);
}

void BasePanel::ShowSpecialMVP(engine::Transform* t) {
    auto* s = t ? t->gameObject().GetComponent<widgets::Sprite>() : nullptr;
    if (s && CoreSeam::CurrentLanguage() == "zh") s->spriteName = "chest_mvp_zh";
}

// For this and the number, original and price lookups, a which of 3 means a diamond pack found by
// key, with index ignored; any other value means a gold offer found by index, with key ignored.
std::string BasePanel::GemOrGoldName(int index, int which, const std::string& key) {
    if (which == 3) return GemPack(key) ? GemPack(key)->name : std::string();
    const ShopGoldInfo* g = At(Table().shop.buyGold, index);
    return g ? g->name : std::string();
}

std::string BasePanel::GemOrGoldImg(int index, int which) {
    return (which == 3 ? "s_gem_" : "s_gold_") + std::to_string(index);
}

std::string BasePanel::GemOrGoldIcon(int which) { return which == 3 ? "gem_icon" : "gold_icon"; }

int BasePanel::GemOrGoldNum(int index, int which, const std::string& key) {
    if (which == 3) return GemPack(key) ? GemPack(key)->gem : 0;
    const ShopGoldInfo* g = At(Table().shop.buyGold, index);
    return g ? g->gold : 0;
}

int BasePanel::GemOrGoldOriginal(int index, int which, const std::string& key) {
    if (which == 3) return GemPack(key) ? GemPack(key)->original : 0;
    const ShopGoldInfo* g = At(Table().shop.buyGold, index);
    return g ? g->original : 0;
}

// Diamond packs are priced in money and gold offers in gems, so a pack at 6 reads "CNY 6.00" while
// a gold offer gives a bare number.
std::string BasePanel::GemOrGoldPrice(int index, int which, const std::string& key) {
    if (which == 3) return "CNY " + std::to_string(GemPack(key) ? GemPack(key)->price : 0) + ".00";
    const ShopGoldInfo* g = At(Table().shop.buyGold, index);
    return std::to_string(g ? g->gem : 0);
}

void BasePanel::SetArenaImage(widgets::Sprite* sprite, int arena) {
    if (sprite) sprite->spriteName = "top_arena_" + std::to_string(arena);
}

std::string BasePanel::GetArenaName(int arena) {
    const ArenaProperty* a = At(Table().arenaInfo, arena);
    std::string name = UIServices::Translate(a ? a->name : std::string());
    // Leagues come in steps of three: arenas 1, 2 and 3 get I, II and III, and arena 4 starts
    // again at I. Arena 0 must be kept out, since (0 - 1) % 3 is -1 and would index before the
    // list.
    if (arena > 0) name += ARENA_LEVELS[static_cast<size_t>((arena - 1) % 3)];
    return name;
}

// The flag decides, not the text of legionName. Without a legion the name sits at the origin; with
// one it moves up 20 to leave room for the line.
void BasePanel::ShowNC(widgets::Label* legionLabel, widgets::Label* nameLabel, const std::string& legionName,
                       bool isEmpty) {
    if (isEmpty) {
        if (legionLabel) legionLabel->SetTextRaw("");
        if (nameLabel) nameLabel->transform().SetLocalPosition({0, 0, 0});
        return;
    }
    if (legionLabel) legionLabel->SetTextRaw(legionName);
    if (nameLabel) nameLabel->transform().SetLocalPosition({0, 20, 0});
}

// A name the player gave wins over both defaults. Decks count from 0 but are shown from 1, so deck
// 0 reads "Crew 1" or just "1".
std::string BasePanel::GetViewDeckName(int deck, bool isChooseSence) {
    const std::string own = ProfileView::DeckName(deck);
    if (!own.empty()) return own;
    if (isChooseSence) return UIServices::Format(UIServices::Translate("Crew {0}"), {std::to_string(deck + 1)});
    return std::to_string(deck + 1);
}
