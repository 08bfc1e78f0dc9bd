/*
 * Loads two configurations and derives from them the lists for arenas, tasks, chests, shop, ships
 * and achievements. Each Init tries the downloaded text before the built-in one, and a static
 * record is replaced only when its text parses. InitSpecialData then joins the ShipOutside record,
 * GameDB::gameBase and the rows of ShipDB::pros, so all three have to be loaded before it runs. It
 * empties the lists it appends to and can therefore be run again after a reload.
 */
#include "core/ShipOutside.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/Outlog.h"
#include "core/ResourceLoader.h"
#include "core/ShipDB.h"
#include "core/TextTool.h"

namespace {

void ReportErrors(const std::string& name, const tablejson::Errors& e) {
    for (const auto& line : e.lines) Outlog::Warn("configuration " + name + ": " + line + "; read as zero");
}

// Parsing goes into a local record, so a failure leaves out with its earlier contents. Bad single
// fields are only logged and do not count as failure.
template <class T>
bool LoadInto(const char* name, const std::optional<std::string>& text, T& out) {
    if (!text) {
        Outlog::Error(std::string("configuration ") + name + " is missing");
        return false;
    }
    T fresh;
    tablejson::Errors e;
    if (!tablejson::ReadRecord(*text, fresh, e, name)) {
        Outlog::Error(std::string("configuration ") + name + " is not a JSON object");
        return false;
    }
    ReportErrors(name, e);
    out = std::move(fresh);
    return true;
}

// Nearest integer, halves to the even one, held inside the int range.
int RoundHalfEven(float v) {
    // NaN and the infinities have no int value, and converting them would be undefined.
    if (!std::isfinite(v)) return 0;
    const float r = std::nearbyint(v);  // default rounding: to nearest, ties to even
    // The int maximum becomes 2147483648 as a float, one past the range, so the test has to be >=
    // to catch the first value the cast cannot hold.
    if (r >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (r <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

// Gives T{} for a null list or an index past the end: 0 for numbers, an empty vector for nested
// lists. This lets lists of unequal length be joined by index.
template <class T>
T At(const std::vector<T>* list, size_t i) {
    return list && i < list->size() ? (*list)[i] : T{};
}

}  // namespace

// The callback decides what counts as readable and may run twice, so a false result must leave it
// ready for a second text. A missing built-in copy reaches it as an empty string.
bool LoadConfigText(const char* name, const std::function<bool(const std::string&)>& read) {
    // A downloaded copy that cannot be read gives way to the built-in one.
    if (auto downloaded = ResourceLoader::TextFromBundle(name, ResourceLoader::CONFIG_BUNDLE)) {
        if (read(*downloaded)) return true;
        Outlog::Error(std::string("downloaded configuration ") + name + " is unreadable; the built-in copy is used");
    }
    return read(ResourceLoader::loadText(std::string("shipConfig/") + name).value_or(std::string()));
}

bool ShipOutsideDB::Init() { return LoadConfigText(CONFIG, [](const std::string& t) { return InitFromText(t); }); }

bool ShipOutsideDB::InitFromText(const std::string& text) {
    // Empty text is turned into nullopt so that an absent file is logged as missing rather than as
    // bad JSON.
    if (!LoadInto(CONFIG, text.empty() ? std::nullopt : std::optional<std::string>(text), shipOutside)) {
        // The record may still hold an earlier load; this flag is what tells that the latest text
        // failed. If the built-in copy then succeeds, the flag turns true again.
        loaded = false;
        return false;
    }
    shipOutside.SetPromptInfoCount();
    DropUnusableLanguages(shipOutside.language);
    loaded = true;
    return true;
}

void ShipOutsideDB::DropUnusableLanguages(TableMap<std::string>& languages) {
    // The settings window lists every entry: one whose code no table can have
    // or whose name is blank would be a row that does nothing or shows nothing.
    TableMap<std::string> kept;
    // Usable entries go into a second map because erasing from the one being walked could
    // invalidate the loop's iterator. A rejected code is cut to 32 bytes in the log, whatever its
    // length.
    for (const auto& [code, name] : languages) {
        if (TextTool::IsPlainLanguageCode(code) && !TextTool::TrimBlank(name).empty()) kept[code] = name;
        else Outlog::Warn("lobby configuration: language entry '" + code.substr(0, 32) + "' has no usable code or name; not listed");
    }
    languages = std::move(kept);
}

bool GameDB::Init() { return LoadConfigText(CONFIG, [](const std::string& t) { return InitFromText(t); }); }

bool GameDB::InitFromText(const std::string& text) {
    // On failure gameBase keeps its earlier contents and only the flag changes, as with the other
    // configuration.
    if (!LoadInto(CONFIG, text.empty() ? std::nullopt : std::optional<std::string>(text), gameBase)) {
        loaded = false;
        return false;
    }
    loaded = true;
    return true;
}

// An unknown type falls back to 0 and is therefore treated like "BB".
int ShipOutside::ConvertCategory(const std::string& t) {
    if (t == "BB") return 0;
    if (t == "CA") return 1;
    if (t == "DD") return 2;
    if (t == "CV") return 3;
    if (t == "SS") return 4;
    return 0;
}

void ShipOutside::InitSpecialData() { InitSpecialData(GameDB::gameBase); }

// The lists dailyTaskInfo and achInfo are read from this object and not filled here, so they must
// be present beforehand. Most results are replaced whole, but achInfo is changed in place.
void ShipOutside::InitSpecialData(const GameBase& g) {
    // 1. Plain copies.
    mailFee = g.MAIL_FEE;
    mailFeeRate = g.MAIL_FEE_RATE;
    renameCost = g.RENAME;
    chestTime = g.CHEST.OPEN_TIME;
    upgrade = g.UPGRADE;
    arenaDonate = g.DONATE;
    arenaRequest = g.REQUEST;
    crewExp = g.PLAYER_LEVEL;
    crewPriceInfo = g.CREW_PRICE;
    crewColorOrder = g.CREW_QUEUE;
    arenaRewards = g.ARENA_REWARDS;
    signRewards = g.CHECKIN_REWARD;
    weeklyRewards = g.WEEKLY_REWARD;
    dailyRewards = g.DAILY_REWARD;
    myleagueReward = g.LEAGUE_REWARD;
    legionLeagueReward = g.CLAN_LEAGUE_REWARD;
    overPartPrice = g.OVERFLOW_PRICE;
    trophyRewards = g.TROPHY_ROAD;

    // 2. Arenas: threshold of arena i is ARENA_LEVEL[i - 1]; its new map the
    // first of its unlock list that the previous arena did not have.
    const ArenaData& a = g.ARENA;
    // The first arena has no threshold, so ARENA_LEVEL is complete with one entry fewer than
    // ARENA_NAME. Adding 1 on the left avoids subtracting from an unsigned size, which would wrap
    // when there are no names.
    if (a.ARENA_LEVEL.size() + 1 < a.ARENA_NAME.size() || a.UNLOCK_MAPS.size() < a.ARENA_NAME.size())
        Outlog::Warn("configuration game: ARENA lists are shorter than ARENA_NAME; missing entries read as zero");
    arenaInfo.clear();
    for (size_t i = 0; i < a.ARENA_NAME.size(); ++i) {
        ArenaProperty p;
        p.name = a.ARENA_NAME[i];
        // With ARENA_LEVEL {400, 800}, three arenas get the thresholds 0, 400 and 800.
        p.arena = i == 0 ? 0 : At(&a.ARENA_LEVEL, i - 1);
        // The value -1 means no new map; it stays when the unlock list is empty or repeats the
        // previous arena's maps.
        p.unlockMap = -1;
        const std::vector<int> maps = At(&a.UNLOCK_MAPS, i);
        if (i == 0) {
            if (!maps.empty()) p.unlockMap = maps.front();
        } else {
            const std::vector<int> prev = At(&a.UNLOCK_MAPS, i - 1);
            // Only the first new map is kept: after {1, 2}, the list {1, 2, 5, 6} gives 5. The
            // comparison is with the arena just before, not with all earlier ones.
            for (int m : maps)
                if (std::find(prev.begin(), prev.end(), m) == prev.end()) {
                    p.unlockMap = m;
                    break;
                }
        }
        arenaInfo.push_back(std::move(p));
    }

    // 3. Daily tasks.
    if (g.DAILY_PROGRESS.size() < dailyTaskInfo.size())
        Outlog::Warn("configuration game: DAILY_PROGRESS is shorter than dailyTaskInfo; missing entries read as zero");
    dailyTask.clear();
    // dailyTaskInfo sets the length, so surplus DAILY_PROGRESS entries are ignored.
    for (size_t i = 0; i < dailyTaskInfo.size(); ++i)
        dailyTask.push_back({dailyTaskInfo[i], At(&g.DAILY_PROGRESS, i)});

    // 4. Chests.
    chest.clear();
    for (const auto& rewards : g.CHEST.REWARD) {
        auto& out = chest.emplace_back();
        for (const auto& r : rewards) {
            // The rounded amount fills the first two fields of the entry alike: 2.5 gives 2 in
            // both, 3.5 gives 4.
            const int gold = RoundHalfEven(r.gold);
            out.push_back({gold, gold, r.count, r.param});
        }
    }

    // 5. Shop.
    shop = Shop{};
    shop.gainCrew = g.SHOP.CREW;
    shop.buyProp = g.SHOP.MODULE;
    // Entries are added key by key, which is why shop is reset first: keys gone from the
    // configuration would otherwise survive a second run.
    for (const auto& [k, v] : g.SHOP.CHEST) shop.buyChest[k] = v;
    shop.buyGold = g.SHOP.EXCHANGE;
    shop.buyOffer.shipPack = g.PACK;
    for (const auto& [k, v] : g.PRODUCT) {
        // The key alone decides, and case matters: "diamonds" anywhere in it makes a gem product,
        // and every other product becomes a pack offer. The shop getters below search these two
        // maps.
        if (k.find("diamonds") != std::string::npos) shop.buyGem[k] = v;
        else shop.buyOffer.collectOffer[k] = v;
    }

    // 6. Quests.
    taskInfo = g.NEW_QUEST;

    // 7. Ship summaries: every ship record but the last (the escort payload).
    shipsBase.clear();
    allSD.clear();
    // A lone row would be the excluded last one, so both lists stay empty. Writing i + 1 < size
    // also avoids an unsigned wrap.
    if (ShipDB::pros && ShipDB::pros->size() > 1) {
        for (size_t i = 0; i + 1 < ShipDB::pros->size(); ++i) {
            const auto& s = (*ShipDB::pros)[i];
            if (!s) {
                // Blank entries keep the lists in step: index i means the same ship in shipsBase,
                // allSD and ShipDB::pros, which is the index ShipDB::RowOf returns.
                shipsBase.emplace_back();
                allSD.emplace_back();
                continue;
            }
            ShipBase b;
            b.name = s->name;
            b.quality = s->quality;
            b.category = ConvertCategory(s->ship_type);
            b.width = s->width;
            b.length = s->length;
            b.speed = s->speed;
            b.baseLevel = s->std_level;
            if (s->part) b.part = *s->part;
            shipsBase.push_back(std::move(b));
            auto& levels = allSD.emplace_back();
            // The hp list sets the number of levels. With three hp values and two DPS values, the
            // third level gets DPS 0; ratings beyond the hp list are dropped.
            const size_t n = s->hp ? s->hp->size() : 0;
            for (size_t j = 0; j < n; ++j) {
                ShipData d;
                d.armor = (*s->hp)[j];
                d.DPS = At(s->DPS.get(), j);
                d.mDPS = At(s->mDPS.get(), j);
                d.sDPS = At(s->sDPS.get(), j);
                d.PR = At(s->PR.get(), j);
                d.DF = At(s->df.get(), j);
                levels.push_back(d);
            }
        }
    }

    // 8. Achievements.
    RefreshAchInfo(g);
}

void ShipOutside::RefreshAchInfo(const GameBase& g) {
    // Achievements are matched by type. One with no entry, or with an empty list, keeps all its
    // values.
    for (auto& ach : achInfo) {
        auto it = g.ACHIEVEMENT.find(ach.type);
        if (it == g.ACHIEVEMENT.end()) continue;
        const auto& r = it->second;
        if (r.empty()) continue;
        // Cell k takes entry k, or entry 0 when there is only one; cells past
        // the list keep their loaded values.
        auto pick = [&](size_t k) -> const AchievementReward* {
            if (r.size() == 1) return &r[0];
            return k < r.size() ? &r[k] : nullptr;
        };
        // The counter runs on across rows: after a first row of two cells, the second row starts
        // with entry 2. It restarts for gem, so both tables number their cells from 0.
        size_t k = 0;
        for (auto& row : ach.condition)
            for (int& cell : row)
                if (const auto* e = pick(k++)) cell = e->condition;
        k = 0;
        for (auto& row : ach.gem)
            for (int& cell : row)
                if (const auto* e = pick(k++)) cell = e->gem;
    }
}

std::string ShipOutside::GetShopDescByKeys(const std::string& key) const {
    // The template is translated before the number goes in, so the language lookup sees "Value
    // Pack {0}" and not a different text for each pack. An unknown key gives an empty text.
    if (auto it = shop.buyOffer.collectOffer.find(key); it != shop.buyOffer.collectOffer.end())
        return TextTool::Format(TextTool::Instance().LanguageForUI("Value Pack {0}"), {it->second.pack});
    if (auto it = shop.buyGem.find(key); it != shop.buyGem.end())
        return TextTool::Instance().LanguageForUI(it->second.name);
    return {};
}

// An unknown key gives 0, which a caller cannot tell from a listed price of 0.
int ShipOutside::GetShopPriceByKeys(const std::string& key) const {
    if (auto it = shop.buyOffer.collectOffer.find(key); it != shop.buyOffer.collectOffer.end()) return it->second.price;
    if (auto it = shop.buyGem.find(key); it != shop.buyGem.end()) return it->second.price;
    return 0;
}

// Returns the step between neighbouring entries of crewExp. With {100, 250, 450}, level 0 or below
// gives 100, level 1 gives 150, level 2 gives 200, and level 3 or above gives 0.
int ShipOutside::GetViewCrewExp(int level) const {
    const int n = static_cast<int>(crewExp.size());
    if (level <= 0) return n > 0 ? crewExp[0] : 0;
    if (level >= n) return 0;
    // Widening one operand makes the subtraction run in 64 bits, so it cannot overflow before the
    // result is clamped to int.
    const int64_t d = static_cast<int64_t>(crewExp[static_cast<size_t>(level)]) - crewExp[static_cast<size_t>(level - 1)];
    return static_cast<int>(std::clamp<int64_t>(d, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::array<std::string, 2> ShipOutside::GetCredits() const {
    std::array<std::string, 2> pages;
    // Without this return, back() below would be undefined on an empty list.
    if (credits.empty()) return pages;
    // All entries but the last go to the first page, each followed by a blank line; the last fills
    // the second page. A single entry leaves the first page empty.
    for (size_t i = 0; i + 1 < credits.size(); ++i) pages[0] += credits[i] + "\n\n";
    pages[1] = credits.back();
    return pages;
}
