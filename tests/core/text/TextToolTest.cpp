/*
 * Checks TextTool through its public calls: filtering of typed text, the choice and fallback of
 * language tables, retranslation of registered labels, the warning tip, and the string helpers.
 * The fixture gives each test its own data folder and fresh singletons, because the tool, the file
 * manager, the engine and the config mode are all shared by the process. Tests that need a
 * downloaded language write a bundle into that folder and then call ChangeLanguage, which is what
 * reads it. The last two tests use static helpers alone and so run without the fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "core/CheckLanguge.h"
#include "core/CoreComponents.h"
#include "core/FileSystem.h"
#include "core/GameConfig.h"
#include "core/KeelhornFileMgr.h"
#include "core/TextTool.h"
#include "engine/All.h"

namespace fs = std::filesystem;

namespace {

class TextToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep test processes running side by side out
        // of each other's folders.
        dir = fs::temp_directory_path() /
              ("kh_text_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that died before TearDown may have left a folder under the same name; its saved
        // language or bundles would change the results.
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        engine::EngineSettings s;
        s.dataDir = dir;
        engine::Engine::Reset(s);
        RegisterCoreComponentTypes(engine::ComponentRegistry::Instance());
        FileSystem::dataPathOverride = dir.string();
        // Both singletons are dropped only after the data path points at the new folder, so
        // nothing they read or save while the test runs comes from an earlier one.
        KeelhornFileMgr::DestroyInstance();
        TextTool::DestroyInstance();
        GameConfig::GAME_CONFIG_MODE = GameConfigMode::RELEASE;
    }
    void TearDown() override {
        TextTool::DestroyInstance();
        KeelhornFileMgr::DestroyInstance();
        // These two hooks are static, and the warn tip test sets them to lambdas that capture its
        // locals by reference. Left in place, they would refer to dead variables in the next test.
        TextTool::legionMessageArea = nullptr;
        TextTool::warnTipShow = nullptr;
        GameConfig::GAME_CONFIG_MODE = GameConfigMode::RELEASE;
        FileSystem::dataPathOverride.clear();
        engine::Engine::Shutdown();
        fs::remove_all(dir);
    }
    // A downloaded language bundle data/<code> carrying one table text.
    void WriteLanguageBundle(const std::string& code, const std::string& table) {
        // The table goes in as a string, so it is JSON text inside a JSON document and may be
        // malformed on purpose while the bundle round it still parses. The additional braces round
        // the component make "components" an array with one object.
        nlohmann::json b = {{"format", "keelhorn-bundle"}, {"version", 1}, {"name", code}};
        b["assets"][code]["template"] = {
            {"name", code}, {"components", {{{"type", "ConfigData"}, {"fields", {{"text", table}}}}}}};
        // The stream is a temporary, so the file is flushed and closed when this statement ends
        // and a ChangeLanguage on the next line reads all of it.
        std::ofstream(dir / "data" / code) << b.dump();
    }
    TextTool& T() { return TextTool::Instance(); }
    fs::path dir;
};

// One input with the text expected back and the value expected in Filter's second, by-reference
// argument.
struct FilterCase {
    const char* in;
    const char* out;
    bool replaced;
};

TEST_F(TextToolTest, FilterBeforeLoginOnlyCleansMarkupEmojiAndBlankText) {
    T().Init();
    ASSERT_FALSE(T().needFilter);
    // With filtering off the flag is true just for input that comes out empty, even if it was
    // empty to begin with; losing markup, an emoji or a bad byte leaves it false. Cleaning repeats
    // until no code is left: "[[]ff0000]red" first becomes "[ff0000]red" and then "red".
    const FilterCase cases[] = {
        {"   ", "", true},
        {"\u3000\u3000", "", true},                             // a Chinese keyboard's spaces
        {"\u00A0\t\u2003 ", "", true},
        {"", "", true},
        {"[ff0000]red[-] [b]bold[/b] [url=x]link[/url]", "red bold link", false},
        {"[FFFFFFFF]alpha[-]", "alpha", false},
        {"keep [not markup] and [12345]", "keep [not markup] and [12345]", false},
        // Codes whose pieces join into a code once the inner one is gone.
        {"[[]ff0000]red", "red", false},
        {"[ff[-]0000]red[[]-]", "red", false},
        {"[ff0000\xF0\x9F\x98\x80]red[\xF0\x9F\x98\x80-]", "red", false},
        {"[[b]b]bold[/[/b]b]", "bold", false},
        {"a [[] b", "a [ b", false},                            // the escape alone: one "["
        {"ship \xF0\x9F\x9A\xA2 ahoy", "ship  ahoy", false},   // an emoji outside the BMP
        {"\xF0\x9F\x98\x80 ", "", true},                        // nothing but an emoji and a space
        {"bad\xFFtext", "badtext", false},                      // not UTF-8: dropped
        {"badword stays", "badword stays", false},              // filtering is off
    };
    for (const auto& c : cases) {
        // Starting from the opposite of the expected value makes the check fail if Filter returns
        // without writing the flag.
        bool replaced = !c.replaced;
        EXPECT_EQ(T().Filter(std::string(c.in), replaced), c.out) << c.in;
        EXPECT_EQ(replaced, c.replaced) << c.in;
    }
    bool r = false;
    EXPECT_EQ(T().Filter(std::optional<std::string>(), r), "");
}

TEST_F(TextToolTest, FilterStarsListedWordsAsTheListSays) {
    T().needFilter = true;
    T().checkText = TextTool::SplitWords("bad\r\n\r\nbadness\r\nBIG\n笨蛋\n混蛋\n");
    // Every CR and every LF ends an entry; the blank ones stay and are skipped.
    ASSERT_EQ(T().checkText.size(), 10u);
    // The nine CR and LF characters make ten entries: "bad" is 0, three blanks follow, "badness"
    // is 4, one blank, then "BIG" at 6. It is stored in lower case.
    EXPECT_EQ(T().checkText[6], "big");
    // A Latin word is starred when its letter count equals that of the first entry found in it, so
    // "bad!" matches on three letters and keeps its "!". "badness" is listed too, but "bad" stands
    // before it. Chinese has no such length test: the listed part is starred inside a longer run.
    const FilterCase cases[] = {
        // The first contained entry has three letters, the word seven: unchanged.
        {"badness", "badness", false},
        {"bad!", "***!", true},
        {"BAD", "***", true},
        {"a  bad   day ", "a  ***   day", true},    // inner spaces survive, the ends do not
        {"  clean text\t", "clean text", false},
        {"\u3000clean\u00A0text\u3000", "clean\u00A0text", false},  // inner ones stay
        {"你是笨蛋和混蛋吗", "你是**和**吗", true},  // two listed words: two passes
        {"笨蛋笨蛋", "****", true},
        {"big-bad", "big-bad", false},             // six letters against the three of "bad"
    };
    for (const auto& c : cases) {
        bool replaced = !c.replaced;
        EXPECT_EQ(T().Filter(std::string(c.in), replaced), c.out) << c.in;
        EXPECT_EQ(replaced, c.replaced) << c.in;
    }
}

TEST_F(TextToolTest, AStarOnlyListEntryDoesNotMakeFilteringEndless) {
    T().needFilter = true;
    // Starring an entry made of stars gives the same text back, so a loop that runs until nothing
    // matches would never end. These entries stand before "bad" to show that they are passed over
    // and the search still reaches it.
    T().checkText = {"***", "*", "bad"};
    bool replaced = false;
    EXPECT_EQ(T().Filter(std::string("*** bad ***"), replaced), "*** *** ***");
    EXPECT_TRUE(replaced);
    // The flag is still true from the call above, so the false below shows that it is written on
    // each call.
    EXPECT_EQ(T().Filter(std::string("**"), replaced), "**");
    EXPECT_FALSE(replaced);
}

TEST_F(TextToolTest, InitAndSetFilterReadTheBuiltInWordLists) {
    T().Init();
    EXPECT_FALSE(T().needFilter);
    EXPECT_NE(std::find(T().checkText.begin(), T().checkText.end(), "idiot"), T().checkText.end());
    // SetFilter loads the list that holds the Chinese words and also turns filtering on, which
    // Init had left off.
    T().SetFilter(true);
    EXPECT_TRUE(T().needFilter);
    EXPECT_NE(std::find(T().checkText.begin(), T().checkText.end(), "笨蛋"), T().checkText.end());
    bool replaced = false;
    EXPECT_EQ(T().Filter(std::string("you IDIOT!"), replaced), "you *****!");
    T().SetFilter(false);
    EXPECT_TRUE(T().needFilter);  // the argument only picks the list
    EXPECT_EQ(std::find(T().checkText.begin(), T().checkText.end(), "笨蛋"), T().checkText.end());
}

TEST_F(TextToolTest, LanguagesLoadFallBackAndStayPlainNames) {
    T().ChangeLanguage("zh", false);
    EXPECT_EQ(T().currentLanguage, "zh");
    EXPECT_TRUE(T().IsChinese());
    EXPECT_EQ(T().LanguageForUI("Warning"), "警告");
    EXPECT_EQ(T().LanguageForUI("no such key"), "no such key");
    EXPECT_EQ(T().LanguageForUI(std::optional<std::string>()), std::nullopt);
    EXPECT_FALSE(KeelhornFileMgr::Instance().LoadLanguage().has_value());  // not saved

    // Unknown codes and codes shaped like paths fall back to English.
    for (const char* code : {"xx", "../Language/zh", "zh/../zh", "Language/zh", ""}) {
        T().ChangeLanguage(code, true);
        EXPECT_EQ(T().currentLanguage, "en") << code;
        EXPECT_EQ(T().LanguageForUI("Warning"), "Warning") << code;
    }
    // The language saved is the one in use after the fallback, not the code that was asked for.
    EXPECT_EQ(KeelhornFileMgr::Instance().LoadLanguage().value_or(""), "en");

    // In this mode the requested code is overridden: asking for "en" loads the Chinese table.
    GameConfig::GAME_CONFIG_MODE = GameConfigMode::REVIEW;
    T().ChangeLanguage("en", false);
    EXPECT_EQ(T().currentLanguage, "zh");
    EXPECT_TRUE(T().IsChinese());
    EXPECT_EQ(T().LanguageForUI("YES"), "是");
}

TEST_F(TextToolTest, DownloadedTablesWinAndTheFirstOfTwoEqualKeysStays) {
    WriteLanguageBundle("zh", R"([{"Warning":"first","only":"x"},{"Warning":"second"}])");
    T().ChangeLanguage("zh", false);
    EXPECT_EQ(T().LanguageForUI("Warning"), "first");
    EXPECT_EQ(T().LanguageForUI("only"), "x");

    // A downloaded table that is not a JSON array gives way to the built-in one.
    WriteLanguageBundle("zh", "not json");
    // The code is already "zh", yet the call has to read the table again, or "first" would still
    // be shown.
    T().ChangeLanguage("zh", false);
    EXPECT_EQ(T().currentLanguage, "zh");
    EXPECT_EQ(T().LanguageForUI("Warning"), "警告");
    // A language with only an unreadable download has no table: English.
    WriteLanguageBundle("fr", R"({"Warning": "Attention"})");
    T().ChangeLanguage("fr", false);
    EXPECT_EQ(T().currentLanguage, "en");
    // This key differs from its English text, so the check proves that the English table was
    // loaded and not just that the key was echoed.
    EXPECT_EQ(T().LanguageForUI("REPLAY_TITLE"), "Replays");
}

TEST_F(TextToolTest, KeysADownloadedOrForeignTableLacksShowTheShippedTextsNotTheKey) {
    // Tables made for an older client: only their own keys.
    WriteLanguageBundle("zh", R"([{"Warning":"first","":"stray","YES":""}])");
    WriteLanguageBundle("en", R"([{"Warning":"Careful","":"stray","REPLAY_TITLE":""}])");
    WriteLanguageBundle("fr", R"([{"Warning":"Attention"}])");
    // All three bundles are in place for every row, so the English fallback for "fr" also meets a
    // downloaded "en" whose REPLAY_TITLE is empty. The "stray" text under the empty key must not
    // reach a label that has no key.
    struct Case {
        const char* code;
        const char* key;
        const char* shown;
    } cases[] = {
        {"zh", "Warning", "first"},        // the download wins where it has a text
        {"zh", "YES", "是"},               // the shipped Chinese text fills the gap, also for an untranslated ""
        {"en", "Warning", "Careful"},
        {"en", "REPLAY_TITLE", "Replays"},  // the shipped English text
        {"fr", "Warning", "Attention"},
        {"fr", "REPLAY_TITLE", "Replays"},  // no shipped French table: English
        {"fr", "no such key", "no such key"},
        {"zh", "", ""},  // a label without a key stays empty
        {"en", "", ""},
    };
    for (const auto& c : cases) {
        T().ChangeLanguage(c.code, false);
        EXPECT_EQ(T().currentLanguage, c.code);
        EXPECT_EQ(T().LanguageForUI(c.key), c.shown) << c.code << " " << c.key;
    }
}

TEST_F(TextToolTest, SetLanguageSavesWithoutLoadingAndResetShowsEnglish) {
    T().ChangeLanguage("zh", false);
    T().SetLanguage("zhk");
    EXPECT_EQ(T().currentLanguage, "zhk");
    EXPECT_EQ(KeelhornFileMgr::Instance().LoadLanguage().value_or(""), "zhk");
    EXPECT_EQ(T().LanguageForUI("Warning"), "警告");  // still the zh table
    // Refresh loads the table of currentLanguage, which brings the texts back in step with the
    // code set above.
    T().Refresh();
    EXPECT_EQ(T().LanguageForUI("LEGION"), "軍團");
    // Only the texts go back to English; the code stays "zhk", so currentLanguage does not tell
    // which table is showing.
    T().ResetLanguage();
    EXPECT_EQ(T().currentLanguage, "zhk");
    EXPECT_EQ(T().LanguageForUI("LEGION"), "LEGION");
}

// A component that is also a listener, as AddListener requires; it counts how often it is told to
// retranslate.
class Label : public engine::Component, public TextLabelListener {
public:
    int changes = 0;
    engine::Component* font = nullptr;
    void SetFont(engine::Component* f) override { font = f; }
    void ChangeLanguge() override { ++changes; }
};

TEST_F(TextToolTest, RegisteredLabelsAreRetranslatedUntilDestroyed) {
    auto* a = engine::GameObject::Create("a")->AddComponent<Label>();
    auto* b = engine::GameObject::Create("b")->AddComponent<Label>();
    auto* plain = engine::GameObject::Create("c")->AddComponent<engine::AudioSource>();
    T().AddListener(a);
    T().AddListener(b);
    T().AddListener(plain);  // not a label: ignored
    EXPECT_EQ(T().labels.size(), 2u);
    T().Refresh();
    EXPECT_EQ(a->changes, 1);
    // Destroyed without RemoveListener: the next language change has to skip it rather than call
    // into a dead object.
    engine::DestroyImmediate(&b->gameObject());
    T().RemoveListener(nullptr);
    T().ChangeLanguage("zh", false);
    EXPECT_EQ(a->changes, 2);
    T().RemoveListener(a);
    T().Refresh();
    EXPECT_EQ(a->changes, 2);
}

TEST_F(TextToolTest, WarnTipIsMadeOncePerParentAndNeedsALegionWindowWithoutOne) {
    std::vector<std::pair<engine::GameObject*, std::string>> shown;
    TextTool::warnTipShow = [&](engine::GameObject* m, const std::string& key, const std::vector<std::string>& args) {
        shown.emplace_back(m, key + (args.empty() ? "" : ":" + args[0]));
    };
    // With neither a parent nor a legion window hook there is nowhere to put the tip, so the call
    // does nothing.
    T().ShowWarnTip(nullptr, "LEGIONFULL", {});
    EXPECT_TRUE(shown.empty());

    auto* parent = engine::GameObject::Create("Panel");
    // A child that already bears the tip's name is reused, so both calls below must hand this same
    // object to the hook.
    auto* existing = engine::GameObject::Create(TextTool::WARN_TIP, &parent->transform());
    T().ShowWarnTip(&parent->transform(), "NAME_SHORT", {"3"});
    T().ShowWarnTip(&parent->transform(), "NAME_SHORT", {"4"});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].first, existing);
    EXPECT_EQ(shown[1].second, "NAME_SHORT:4");

    TextTool::legionMessageArea = [&] { return &parent->transform(); };
    T().ShowWarnTip(nullptr, "TEAMFULL", {});
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2].first, existing);
}

TEST(TextHelpers, FormatAndSplit) {
    EXPECT_EQ(TextTool::Format("Value Pack {0}", {"2"}), "Value Pack 2");
    // A placeholder without an argument stays as written: two arguments fill {0} and {1}, and {2}
    // remains.
    EXPECT_EQ(TextTool::Format("{1}-{0}-{2}", {"a", "b"}), "b-a-{2}");
    EXPECT_EQ(TextTool::Format("{x} {", {"a"}), "{x} {");
    using V = std::vector<std::string>;
    EXPECT_EQ(StringExtention::SplitWithString("a--b--", "--"), (V{"a", "b", ""}));
    EXPECT_EQ(StringExtention::SplitWithString("abc", "--"), (V{"abc"}));
    EXPECT_EQ(TextTool::GetNotEnCount("ab1-\xE7\xAC\xA8"), 3);
    // One star per character, not per byte: two Chinese characters take six bytes and give two
    // stars.
    EXPECT_EQ(TextTool::GetReplaceSymbol("\xE7\xAC\xA8\xE8\x9B\x8B"), "**");
}

// The table-building tool's steps write nothing in the client; its folders lie under the content.
TEST(TextHelpers, TheLanguageToolDoesNothingInTheClient) {
    const std::filesystem::path out = CheckLanguge::OutPath();
    // Compared before and after, since the folder may already exist where the test runs.
    const bool before = std::filesystem::exists(out);
    CheckLanguge::ExportChinese();
    CheckLanguge::LoadDiectoryPrefab();
    CheckLanguge::LoadDiectoryCS();
    CheckLanguge::SearchPrefabString();
    EXPECT_EQ(std::filesystem::exists(out), before);
    EXPECT_EQ(out.parent_path(), std::filesystem::path(CheckLanguge::ResourcesPath()).parent_path());
    EXPECT_EQ(std::filesystem::path(CheckLanguge::ScriptPath()).filename(), "Script");
}

}  // namespace
