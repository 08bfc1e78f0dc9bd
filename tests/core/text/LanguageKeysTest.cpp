// Every key that the code and the templates hand to the language table has an
// English text: a key that reads like a name (DATA_ERR, Co_leader) and has no
// entry in the English table would reach the screen as it stands. Keys that
// are English text themselves (the table's fallback shows them) pass.
//
// The code's keys are its upper-case names in quotes (with an underscore)
// and the FontDB constants it uses; names in quotes that never reach the
// table (record fields, events, shader keywords, enumerator names) are left
// out by their use.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = KH_SOURCE_DIR;
const char* const kProductFolders[] = {"app", "battle", "core", "game", "lobby", "platform", "session", "ui"};

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text with its comments blanked out (string and character literals kept).
std::string WithoutComments(const std::string& t) {
    std::string out;
    out.reserve(t.size());
    for (size_t i = 0; i < t.size();) {
        const char c = t[i];
        if (c == '"' || c == '\'') {
            const size_t start = i++;
            while (i < t.size() && t[i] != c && t[i] != '\n') i += t[i] == '\\' ? 2 : 1;
            i = std::min(i + 1, t.size());
            out.append(t, start, i - start);
        } else if (t.compare(i, 2, "//") == 0) {
            while (i < t.size() && t[i] != '\n') ++i;
        } else if (t.compare(i, 2, "/*") == 0) {
            const size_t end = t.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? t.size() : end + 2;
            for (; i < stop; ++i)
                if (t[i] == '\n') out += '\n';
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

bool NameLike(const std::string& key) {
    static const std::regex name(R"([A-Za-z0-9]+(_[A-Za-z0-9]+)+)");
    return std::regex_match(key, name);
}

struct Use {
    std::string key;
    std::string where;
};

class LanguageKeys {
public:
    LanguageKeys() {
        for (const char* folder : kProductFolders)
            for (const auto& e : fs::recursive_directory_iterator(kRoot / folder)) {
                const auto ext = e.path().extension();
                if (e.is_regular_file() && (ext == ".cpp" || ext == ".h"))
                    sources.emplace_back(fs::relative(e.path(), kRoot).generic_string(), WithoutComments(Read(e.path())));
            }
        for (const auto& [file, text] : sources) CollectEnumerators(text);
        ReadFontDB();
        for (const auto& [file, text] : sources)
            if (file.rfind("core/FontDB.", 0) != 0) CollectCode(file, text);
        for (const char* folder : {"prefabs", "scenes"})
            for (const auto& e : fs::recursive_directory_iterator(kRoot / "content" / folder))
                if (e.is_regular_file() && e.path().extension() == ".json") CollectTemplate(e.path());
    }

    std::vector<Use> uses;
    std::vector<Use> templateUses;  // the templates' captions alone
    std::vector<Use> rawCaptions;   // those on labels that do not translate

private:
    std::vector<std::pair<std::string, std::string>> sources;
    std::set<std::string> enumerators;
    std::map<std::string, std::vector<std::string>> fontDB;

    void CollectEnumerators(const std::string& text) {
        static const std::regex decl(R"(\benum\s+(?:class\s+|struct\s+)?\w*\s*(?::\s*[\w:]+\s*)?\{([^}]*)\})");
        static const std::regex item(R"((?:^|,)\s*([A-Za-z_]\w*))");
        for (std::sregex_iterator d(text.begin(), text.end(), decl), end; d != end; ++d) {
            const std::string body = (*d)[1];
            for (std::sregex_iterator i(body.begin(), body.end(), item); i != end; ++i) enumerators.insert((*i)[1]);
        }
    }

    // Each constant's value, or each value of a constant list.
    void ReadFontDB() {
        const std::string text = WithoutComments(Read(kRoot / "core/FontDB.h"));
        static const std::regex one(R"(static\s+constexpr\s+const\s+char\*\s+(\w+)\s*=\s*"([^"]*)\")");
        static const std::regex list(R"(static\s+inline\s+const\s+std::array<[^>]*>\s+(\w+)\s*=\s*\{([^}]*)\})");
        static const std::regex quoted(R"js("([^"]*)")js");
        std::sregex_iterator end;
        for (std::sregex_iterator m(text.begin(), text.end(), one); m != end; ++m) fontDB[(*m)[1]] = {(*m)[2]};
        for (std::sregex_iterator m(text.begin(), text.end(), list); m != end; ++m) {
            const std::string body = (*m)[2];
            auto& values = fontDB[(*m)[1]];
            for (std::sregex_iterator q(body.begin(), body.end(), quoted); q != end; ++q) values.push_back((*q)[1]);
        }
    }

    void CollectCode(const std::string& file, const std::string& text) {
        // Lines whose names are no language keys: record fields read by name,
        // analytics events, shader keywords, the environment, push events sent
        // or compared with, named constants of their own (event and tag names),
        // a texture's format, the battle demo's final state and the battle
        // link's diagnostic text that nothing shows.
        static const std::regex notText(
            R"(\bv\(\"|TrackEvent|Keyword\(|getenv\(|SendSocket\(|==\s*\"|static\s+constexpr\s+const\s+char|)"
            R"(\bformat\s*=|\bfinalState\s*=|\btimeOutTip\s*\+=)");
        static const std::regex literal(R"js("([A-Z][A-Z0-9]*(?:_[A-Z0-9]+)+)")js");
        static const std::regex fontRef(R"(\bFontDB::(\w+))");
        std::istringstream lines(text);
        std::string line;
        for (int n = 1; std::getline(lines, line); ++n) {
            const std::string where = file + ":" + std::to_string(n);
            std::sregex_iterator end;
            for (std::sregex_iterator m(line.begin(), line.end(), fontRef); m != end; ++m)
                if (auto it = fontDB.find((*m)[1]); it != fontDB.end())
                    for (const auto& v : it->second) uses.push_back({v, where});
            if (std::regex_search(line, notText)) continue;
            for (std::sregex_iterator m(line.begin(), line.end(), literal); m != end; ++m)
                // An enumerator's own name in quotes is that value printed for a log.
                if (!enumerators.count((*m)[1])) uses.push_back({(*m)[1], where});
        }
    }

    void CollectTemplate(const fs::path& path) {
        const auto doc = nlohmann::json::parse(Read(path), nullptr, false);
        const std::string file = fs::relative(path, kRoot).generic_string();
        std::vector<const nlohmann::json*> todo{&doc};
        while (!todo.empty()) {
            const nlohmann::json* j = todo.back();
            todo.pop_back();
            if (j->is_object()) {
                if (j->value("type", "") == "LocalizedLabel" && j->contains("fields")) {
                    const auto& f = (*j)["fields"];
                    if (f.contains("text") && f["text"].is_string() && !f["text"].get<std::string>().empty()) {
                        uses.push_back({f["text"].get<std::string>(), file});
                        templateUses.push_back(uses.back());
                        if (!f.value("mLocalization", false)) rawCaptions.push_back(uses.back());
                    }
                }
                for (const auto& [k, v] : j->items()) todo.push_back(&v);
            } else if (j->is_array()) {
                for (const auto& v : *j) todo.push_back(&v);
            }
        }
    }
};

TEST(LanguageKeys, EveryKeyHandedToTheTableHasEnglishText) {
    const auto table = nlohmann::json::parse(Read(kRoot / "content/Language/en.json"));
    ASSERT_TRUE(table.is_array() && !table.empty() && table[0].is_object());
    const auto& english = table[0];

    LanguageKeys keys;
    // The walk finds the road's keys at all: a broken pattern would pass everything.
    std::set<std::string> seen;
    for (const auto& u : keys.uses) seen.insert(u.key);
    for (const char* k : {"DATA_ERR", "GIFT_CODE_INVALID", "MAIL_HAS_BEEN_BLOCK", "TIPS_NEW_SHIP_LEVELS", "ONE_STAR",
                          "ROOM_MATCH_ERROR", "REPLAY_TITLE"})
        EXPECT_TRUE(seen.count(k)) << k << " is not found in the code";
    EXPECT_FALSE(seen.count("RUN_GAME")) << "an enumerator's printed name counts as a key";
    EXPECT_FALSE(seen.count("NEW_MSG")) << "a push event counts as a key";

    std::map<std::string, std::string> missing;
    for (const auto& u : keys.uses) {
        if (!NameLike(u.key)) continue;
        const auto it = english.find(u.key);
        if (it == english.end() || !it->is_string() || it->get<std::string>().empty()) missing.emplace(u.key, u.where);
    }
    for (const auto& [key, where] : missing) ADD_FAILURE() << key << " (" << where << ") has no English text";

    // Keys the code builds or formats, which the walk cannot read as names:
    // the kill panel's multi-kill titles and its life reward.
    for (const char* k : {"KILL1", "KILL2", "KILL3", "KILL4", "KILL5", "LifeRecover {0}"}) {
        const auto it = english.find(k);
        EXPECT_TRUE(it != english.end() && it->is_string() && !it->get<std::string>().empty())
            << k << " has no English text";
    }
}

// The ships' part names are shown through the language tables (the legion's
// part requests, the shop's part cards): each has a text in every table.
TEST(LanguageKeys, EveryShipPartNameHasATextInEveryTable) {
    const auto ships = nlohmann::json::parse(Read(kRoot / "content/tables/newShip.json"));
    std::set<std::string> parts;
    for (const auto& s : ships)
        if (s.is_object() && s.contains("part") && s["part"].is_array())
            for (const auto& p : s["part"])
                if (p.is_string()) parts.insert(p.get<std::string>());
    ASSERT_FALSE(parts.empty());
    for (const char* file : {"en", "zh", "zhk"}) {
        const auto table = nlohmann::json::parse(Read(kRoot / "content/Language" / (std::string(file) + ".json")));
        ASSERT_TRUE(table.is_array() && !table.empty() && table[0].is_object()) << file;
        for (const auto& p : parts) {
            const auto it = table[0].find(p);
            EXPECT_TRUE(it != table[0].end() && it->is_string() && !it->get<std::string>().empty()) << file << ": " << p;
        }
    }
}

// A caption authored in a template reaches the player in every shipped
// language: a key the Chinese tables lack ("Settings", "Quit Battle", "Chest
// Slot") shows in English on a Chinese screen. Each caption has an English
// text too, or is English text itself.
TEST(LanguageKeys, EveryTemplateCaptionHasATextInEveryTable) {
    std::map<std::string, nlohmann::json> tables;
    for (const char* file : {"en", "zh", "zhk"}) {
        auto t = nlohmann::json::parse(Read(kRoot / "content/Language" / (std::string(file) + ".json")));
        ASSERT_TRUE(t.is_array() && !t.empty() && t[0].is_object()) << file;
        tables[file] = t[0];
    }
    const auto has = [&](const char* file, const std::string& key) {
        const auto& t = tables[file];
        const auto it = t.find(key);
        return it != t.end() && it->is_string() && !it->get<std::string>().empty();
    };

    LanguageKeys keys;
    std::map<std::string, std::string> captions;  // caption -> a template that holds it
    static const std::regex letter("[A-Za-z]");
    for (const auto& u : keys.templateUses)
        if (std::regex_search(u.key, letter)) captions.emplace(u.key, u.where);
    // The walk reads the templates at all: a broken walk would pass everything.
    for (const char* k : {"Tap OK to continue", "Quit Battle", "Choose a server"})
        EXPECT_TRUE(captions.count(k)) << k << " is not found in the templates";

    for (const auto& [key, where] : captions) {
        for (const char* file : {"zh", "zhk"})
            EXPECT_TRUE(has(file, key)) << file << " has no text for \"" << key << "\" (" << where << ")";
        EXPECT_TRUE(has("en", key) || !NameLike(key)) << "\"" << key << "\" (" << where << ") has no English text";
    }
    // A caption the tables translate sits on a label that translates: the
    // legion page's buttons read "Search" and "Challenge" on a Chinese screen.
    for (const auto& u : keys.rawCaptions)
        if (has("zh", u.key) && tables["zh"][u.key] != u.key)
            ADD_FAILURE() << "\"" << u.key << "\" (" << u.where << ") is on a label that does not translate";
}

// A player who picks another shipped language reads every text the English
// table gives: a key it lacks is shown as it stands ("GIFT_CODE_INVALID" for
// a wrong gift code, "h" and "m" in a countdown).
TEST(LanguageKeys, EveryShippedTableHoldsEveryEnglishText) {
    const auto english = nlohmann::json::parse(Read(kRoot / "content/Language/en.json"));
    ASSERT_TRUE(english.is_array() && !english.empty() && english[0].is_object());
    for (const char* file : {"zh", "zhk"}) {
        const auto table = nlohmann::json::parse(Read(kRoot / "content/Language" / (std::string(file) + ".json")));
        ASSERT_TRUE(table.is_array() && !table.empty() && table[0].is_object()) << file;
        for (const auto& [key, text] : english[0].items()) {
            const auto it = table[0].find(key);
            EXPECT_TRUE(it != table[0].end() && it->is_string() && !it->get<std::string>().empty())
                << file << " has no text for \"" << key << "\"";
        }
    }
}

}  // namespace

namespace {

nlohmann::json TableOf(const char* file) {
    auto t = nlohmann::json::parse(Read(kRoot / "content/Language" / (std::string(file) + ".json")));
    return t.is_array() && !t.empty() && t[0].is_object() ? t[0] : nlohmann::json::object();
}

// A Chinese table's text with its colour marks, placeholders and line breaks taken out.
std::string Wording(const std::string& text) {
    static const std::regex marks(R"(\[[0-9A-Fa-f]{6,8}\]|\[-\]|\{\d+\}|\\n)");
    return std::regex_replace(text, marks, " ");
}

bool HasHan(const std::string& utf8) {
    // U+4E00..U+9FFF are three bytes, E4 B8 80 .. E9 BF BF.
    for (size_t i = 0; i + 2 < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b >= 0xE4 && b <= 0xE9) return true;
    }
    return false;
}

}  // namespace

// A Chinese player reads Chinese where the table holds a text for the key: an
// English text copied into zh or zhk ("Confirm" on the ship pick and the quit
// dialog, "Trophies Avg:" on the score board) shows English on a Chinese
// screen. Names and tags that stay as they are in every language are the
// exceptions.
TEST(LanguageKeys, ChineseTablesHoldNoEnglishText) {
    static const std::set<std::string> kept = {"Facebook", "MVP", "MVPTitle"};
    static const std::regex word("[A-Za-z]{2,}");
    for (const char* file : {"zh", "zhk"}) {
        const auto table = TableOf(file);
        ASSERT_FALSE(table.empty()) << file;
        for (const auto& [key, text] : table.items()) {
            if (!text.is_string() || kept.count(key)) continue;
            const std::string wording = Wording(text.get<std::string>());
            EXPECT_TRUE(!std::regex_search(wording, word) || HasHan(wording))
                << file << ": \"" << key << "\" reads \"" << text.get<std::string>() << "\" in English";
        }
    }
}

// The trophy road captions a map step with the key of the map's name and
// " Mode" ("Straits Mode"), the replay list a row with the map's game mode and
// " Mode" ("Capture Point Mode"): every map the tables name, on the road or in
// the map table (its outline "map_straits" names "Straits"), and every mode of
// the map table has that text in every table, or a Chinese player reads it in
// English.
TEST(LanguageKeys, EveryMapModeCaptionHasATextInEveryTable) {
    std::set<std::string> names;
    const auto game = nlohmann::json::parse(Read(kRoot / "content/tables/game.json"));
    for (const auto& step : game.value("TROPHY_ROAD", nlohmann::json::array()))
        if (step.value("category", "") == "map") names.insert(step.value("desc", ""));
    const auto maps = nlohmann::json::parse(Read(kRoot / "content/tables/mapConfig.json"));
    for (const auto& m : maps.value("maps", nlohmann::json::array())) {
        std::string stem = m.value("svg", "");
        if (stem.rfind("map_", 0) != 0 || stem.size() <= 4) continue;
        stem = stem.substr(4);
        stem[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(stem[0])));
        names.insert(stem);
        if (!m.value("mode", "").empty()) names.insert(m.value("mode", ""));
    }
    ASSERT_TRUE(names.count("Straits") && names.count("Harbour") && names.count("Capture Point")) << "the maps are not found";
    for (const char* file : {"en", "zh", "zhk"}) {
        const auto table = TableOf(file);
        ASSERT_FALSE(table.empty()) << file;
        for (const auto& name : names) {
            const auto it = table.find(name + " Mode");
            EXPECT_TRUE(it != table.end() && it->is_string() && !it->get<std::string>().empty())
                << file << " has no text for \"" << name << " Mode\"";
        }
    }
}

namespace {

std::vector<char32_t> CodePoints(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? b : b & (0xFF >> (n + 1));
        for (int k = 1; k < n && i + k < s.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(c);
        i += static_cast<size_t>(n);
    }
    return out;
}

}  // namespace

// The traditional table is read by players who write traditional characters:
// a simplified text copied into it ("占领据点并保持控制以获得胜利" at the battle's
// start, "房间已满。" for a full room) reads as the other script. These are the
// simplified-only forms of the characters the simplified table uses (those that
// also stand in traditional writing, as 后, 于 or 游, are left out).
TEST(LanguageKeys, TraditionalTableHoldsNoSimplifiedForm) {
    static const std::string kSimplifiedOnly =
        "与丢个为义乐习买争仅从们价会伤体侦侧储兑关写军决击创删别务动励势区单却厅参双发号"
        "吗启员团国图圣场处备复够夹夺奖学宝对将属币师库应开强当录总戏战护拥拦择挡挥换据敌"
        "数断无时晋暂机杀权条来极标样档检欢毁气没测滚满潜点热牵猎现盘码础确礼离称筛签简类"
        "级线练组终经结给络绝统继绪续维网罗职联胜舰节荐获虑补袭装观觉计让训记许设评试诞该"
        "详语误请读谋谢败账质购贵费赛赠赢跃转载较输边达过运还这进远连迟选遗邮释钻铜银锁错"
        "键长闭间队阵隐雇韩页须预领飞馈驱验鱼黄";
    const auto forms = CodePoints(kSimplifiedOnly);
    const std::set<char32_t> simplified(forms.begin(), forms.end());
    ASSERT_GT(simplified.size(), 200u);
    const auto zhk = TableOf("zhk");
    ASSERT_FALSE(zhk.empty());
    for (const auto& [key, text] : zhk.items()) {
        if (!text.is_string()) continue;
        for (char32_t c : CodePoints(text.get<std::string>()))
            if (simplified.count(c)) {
                ADD_FAILURE() << "zhk: \"" << key << "\" reads \"" << text.get<std::string>() << "\" in simplified characters";
                break;
            }
    }
}

// The ship's upgrade pop-up asks with one key per action, formed from
// "Confirm to {0}?" ("Confirm to Enhance?"): a Chinese table without that key
// shows the question in English.
TEST(LanguageKeys, EveryUpgradeQuestionHasATextInTheChineseTables) {
    for (const char* file : {"zh", "zhk"}) {
        const auto table = TableOf(file);
        ASSERT_FALSE(table.empty()) << file;
        for (const char* action : {"Upgrade", "Enhance"}) {
            const std::string key = std::string("Confirm to ") + action + "?";
            const auto it = table.find(key);
            EXPECT_TRUE(it != table.end() && it->is_string() && !it->get<std::string>().empty())
                << file << " has no text for \"" << key << "\"";
        }
    }
}
