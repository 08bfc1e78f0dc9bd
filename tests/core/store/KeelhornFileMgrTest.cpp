/*
 * Exercises the key-value save store against a real temporary folder, checking both what the load
 * methods answer and the exact text left on disk. The fixture redirects the data path, drops the
 * singleton and puts the shared static settings back, so a test begins like a fresh install. Most
 * tests call Init, may log in a player so that keys take the form "key|id", then save, load and
 * compare with Raw, which opens the file through its own FileSystem object. Destroying the
 * instance and calling Init again plays the part of restarting the game.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "core/GameConfig.h"
#include "core/KeelhornFileMgr.h"
#include "core/Outlog.h"
#include "core/Prolog.h"
#include "game/FlowSeamFill.h"
#include "session/LoginInfo.h"
#include "session/LobbyMarks.h"
#include "session/Player.h"

namespace fs = std::filesystem;

namespace {

struct TestDeck {
    std::string name;
    std::vector<std::string> crews;
};
// Generates the to_json and from_json that the templated deck methods need. It has to stand in the
// same namespace as TestDeck, or argument-dependent lookup will not find them.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(TestDeck, name, crews)

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallFlowSeam();  // the lobby's marks are set through the flow
        // The process id and the test name together keep test processes that run side by side out
        // of each other's folder.
        dir = fs::temp_directory_path() /
              ("kh_store_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        FileSystem::dataPathOverride = dir.string();
        // Init can replace RES_VERSION with the stored one and a test changes MAIN_VERSION, so
        // both are remembered here for TearDown.
        savedRes = GameConfig::RES_VERSION;
        savedMain = GameConfig::MAIN_VERSION;
        GameConfig::RES_VERSION = "1.0.0";
        GameConfig::MAIN_VERSION = "1.0.0";
        KeelhornFileMgr::installedMainVersion = "1.0.0";
        // Done last, so the instance that the next Store() call creates starts with the redirected
        // path and the versions set above.
        KeelhornFileMgr::DestroyInstance();
    }
    void TearDown() override {
        KeelhornFileMgr::DestroyInstance();
        KeelhornFileMgr::installedMainVersion.clear();
        // A test may leave a lambda here that captures its own local by reference; calling it
        // after that test has ended would touch a dead variable.
        KeelhornFileMgr::onLeagueMarkRefresh = nullptr;
        TopInfoMarks::setMarkRefresh = false;
        TopInfoMarks::emailMarkRefresh = false;
        GameConfig::RES_VERSION = savedRes;
        GameConfig::MAIN_VERSION = savedMain;
        FileSystem::dataPathOverride.clear();
        fs::remove_all(dir);
    }
    // Fetches the instance on each call. Tests destroy it halfway through, so a reference kept
    // from before would dangle.
    KeelhornFileMgr& Store() { return KeelhornFileMgr::Instance(); }
    std::string SaveText() const {
        std::ifstream in(dir / "GameSavePathShip8", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // The stored text of a key, read from the file as another process would.
    std::optional<std::string> Raw(const std::string& key) const {
        // A key that is not stored gives nullopt, which is how the tests prove that a load wrote
        // nothing.
        FileSystem f("GameSavePathShip8");
        return f.Load(key);
    }
    // Installs a fresh Player, after which per-player keys end in "|" and this id. With rookie
    // set, the store also resets the steering style.
    void Login(const std::string& id, bool rookie = false) {
        auto p = std::make_shared<Player>();
        p->id = id;
        p->isRookie = rookie;
        Store().SetPlayerData(p);
    }
    // Plants one file in the download folder; whether it survives a start shows if the version
    // check wiped the downloads.
    void PutAsset() {
        fs::create_directories(dir / "data");
        std::ofstream(dir / "data" / "x.bundle") << "x";
    }

    fs::path dir;
    std::string savedRes, savedMain;
};

}  // namespace

TEST_F(StoreTest, FreshInstallSavesTheStartKeys) {
    Store().Init();
    // Comparing the whole text pins the order of the keys, the wrapping object and the closing
    // newline as well as the values.
    EXPECT_EQ(SaveText(),
              "{\"saveFile\":{\"main_version\":\"1.0.0\",\"res_version\":\"1.0.0\","
              "\"Bat_Control_Mode\":\"1\"}}\n");
    EXPECT_EQ(Store().GetControlModeNum(), 1);
}

TEST_F(StoreTest, MainVersionCheckDeletesDownloadsOnlyWhenTheVersionChanges) {
    Store().Init();
    // Planted after the first Init, because a start that finds no stored main version ends without
    // the data folder.
    PutAsset();
    KeelhornFileMgr::DestroyInstance();
    Store().Init();  // same version
    EXPECT_TRUE(fs::exists(dir / "data" / "x.bundle"));

    // The file still says 1.0.0, so a start with 1.1.0 installed sees a change, removes the data
    // folder and stores the new version.
    KeelhornFileMgr::installedMainVersion = "1.1.0";
    KeelhornFileMgr::DestroyInstance();
    Store().Init();
    EXPECT_FALSE(fs::exists(dir / "data"));
    EXPECT_EQ(Raw("main_version"), "1.1.0");
}

TEST_F(StoreTest, StoredResourceVersionWinsOverTheBuiltInOne) {
    Store().Init();
    Store().SaveResVersion("1.0.7");
    KeelhornFileMgr::DestroyInstance();
    Store().Init();
    // SetUp put 1.0.0 here, so 1.0.7 can only have come through the store.
    EXPECT_EQ(GameConfig::RES_VERSION, "1.0.7");
}

TEST_F(StoreTest, PerPlayerKeysFallBackToThePlainKey) {
    Store().Init();
    Store().SaveHasEmail(true);  // before any login: plain key
    EXPECT_EQ(Raw("hasEmail"), "True");

    Login("1234");
    // "hasEmail|1234" does not exist yet, so the load answers from the plain key. The next check
    // shows that this fallback does not copy the value to the player's key.
    EXPECT_TRUE(Store().LoadHasEmail());
    EXPECT_FALSE(Raw("hasEmail|1234"));

    Store().SaveHasEmail(false);
    // The first save after login creates the player's own key and leaves the plain one at "True",
    // which is why account 5678 still reads true below.
    EXPECT_EQ(Raw("hasEmail|1234"), "False");
    EXPECT_EQ(Raw("hasEmail"), "True");
    EXPECT_FALSE(Store().LoadHasEmail());

    Login("5678");  // another account on the device still sees the shared value
    EXPECT_TRUE(Store().LoadHasEmail());
}

// PlayerKey leaves a key as it is when it is "language", already contains "|", or there is no
// player or no id; otherwise it appends "|" and the id, as in "hasEmail|1234".
TEST_F(StoreTest, KeyRuleExceptions) {
    Store().Init();
    struct Case {
        const char* player;  // nullptr: no player set
        const char* key;
        const char* stored;
    } cases[] = {
        {"1234", "language", "language"},
        {"1234", "a|b", "a|b"},
        {"", "hasEmail", "hasEmail"},
        {nullptr, "hasEmail", "hasEmail"},
        {"1234", "hasEmail", "hasEmail|1234"},
    };
    for (const auto& c : cases) {
        // A new instance for each row, so that the player of the row before does not leak into the
        // row that has none.
        KeelhornFileMgr::DestroyInstance();
        Store().Init();
        if (c.player) Login(c.player);
        EXPECT_EQ(Store().PlayerKey(c.key), c.stored) << c.key;
        Store().SaveById(c.key, std::string("v"));
        EXPECT_EQ(Raw(c.stored), "v") << c.key;
    }
    Login("1234");
    Store().SaveLanguage("de");
    EXPECT_EQ(Raw("language"), "de");
    EXPECT_FALSE(Raw("language|1234"));
}

TEST_F(StoreTest, BooleansAndIntegersAreStoredAsText) {
    Store().Init();
    Login("7");
    Store().SaveHasGuideLevel(true);
    Store().SaveLeagueLv(-12);
    Store().SaveRudder(2);
    Store().SaveAvgFps(58);
    // The two flags below carry the player's suffix, while rudder and avgFps stay under plain keys
    // even after login and are shared by all accounts on the device.
    EXPECT_EQ(Raw("hasGuideLevel|7"), "True");
    EXPECT_EQ(Raw("LeagueLvl|7"), "-12");
    // Saving does not check the range: 2 is written as given, and it is LoadRudder that later
    // turns it into the default.
    EXPECT_EQ(Raw("rudder"), "2");
    EXPECT_EQ(Raw("avgFps"), "58");

    // Written by other tools: bools are read regardless of case.
    struct Case {
        const char* text;
        bool want;
        const char* after;  // what the key holds after the load
    } cases[] = {
        {"True", true, "True"},   {"true", true, "true"},   {"FALSE", false, "FALSE"},
        {"yes", false, "False"},  {"", false, "False"},
    };
    for (const auto& c : cases) {
        Store().SaveById("hasPassword", std::string(c.text));
        EXPECT_EQ(Store().LoadHasPassword(), c.want) << c.text;
        // A recognised word keeps its spelling, so "FALSE" stays "FALSE". An unrecognised one such
        // as "yes" is overwritten with the default "False".
        EXPECT_EQ(Raw("hasPassword|7"), c.after) << c.text;
    }
    // The text must be a number as a whole; reading the leading 3 and ignoring the rest would make
    // this 3 instead of 0.
    Store().SaveById("LeagueLvl", std::string("3x"));
    EXPECT_EQ(Store().LoadLeagueLv(), 0);  // unreadable counts as missing, default saved
    EXPECT_EQ(Raw("LeagueLvl|7"), "0");
}

TEST_F(StoreTest, DefaultsThatAreSavedAndThoseThatAreNot) {
    Store().Init();
    Login("9");
    // The frame rate, the crew decks and the match region answer their default or nullopt without
    // writing anything, so a later load still finds the key missing.
    EXPECT_EQ(Store().LoadAvgFps(), 30);
    EXPECT_FALSE(Raw("avgFps"));
    EXPECT_FALSE(Store().LoadCrewDecks<TestDeck>());
    EXPECT_FALSE(Raw("crewDecks|9"));
    // The email list, the sound switch and the steering style are written on the first load, so
    // the default is on disk afterwards.
    EXPECT_TRUE(Store().LoadEmail().empty());
    EXPECT_EQ(Raw("email|9"), "[]");
    EXPECT_EQ(Store().LoadSe(), "open");
    EXPECT_EQ(Raw("se"), "open");
    EXPECT_EQ(Store().LoadRudder(), 0);
    EXPECT_EQ(Raw("rudder"), "0");
    EXPECT_FALSE(Store().LoadMatchRegion());
    EXPECT_FALSE(Raw("matchRegion|9"));
}

// The settings window marks style 0 or 1 and a battle steers with the wheel
// for anything but 0: a number that is neither style reads as the saved default.
TEST_F(StoreTest, ASteeringStyleThatIsNeitherStyleReadsAsTheSavedDefault) {
    Store().Init();
    struct Case {
        const char* text;
        int want;
        const char* after;
    } cases[] = {{"0", 0, "0"}, {"1", 1, "1"}, {"2", 0, "0"}, {"-1", 0, "0"}, {"99999999999", 0, "0"}, {"x", 0, "0"}};
    for (const auto& c : cases) {
        // "99999999999" does not fit a 32-bit int and takes the same road as "x": the load answers
        // 0 and writes "0" over it.
        Store().SaveKeyValue("rudder", std::string(c.text));
        EXPECT_EQ(Store().LoadRudder(), c.want) << c.text;
        // value_or turns a missing key into visible text, so a failure prints it instead of
        // reading an empty optional.
        EXPECT_EQ(Raw("rudder").value_or("(none)"), c.after) << c.text;
    }
}

// The settings window shows a switch as on unless it reads "close", the audio
// plays only when it reads "open": a word that is neither must read as the
// default for both, or the window shows music on that is not playing.
TEST_F(StoreTest, ASoundSwitchThatIsNeitherWordReadsAsTheSavedDefault) {
    Store().Init();
    struct Case {
        const char* text;
        const char* want;  // the load's answer, and what the key holds after it
    } cases[] = {{"open", "open"}, {"close", "close"}, {"maybe", "open"}, {"", "open"}, {"Close", "open"}};
    // The words are matched exactly, so "Close" counts as neither and becomes "open", unlike the
    // booleans, which ignore case.
    for (const auto& c : cases) {
        Store().SaveKeyValue("bgm", std::string(c.text));
        Store().SaveKeyValue("se", std::string(c.text));
        EXPECT_EQ(Store().LoadBgm(), c.want) << '"' << c.text << '"';
        EXPECT_EQ(Raw("bgm").value_or("(none)"), c.want) << '"' << c.text << '"';
        EXPECT_EQ(Store().LoadSe(), c.want) << '"' << c.text << '"';
        EXPECT_EQ(Raw("se").value_or("(none)"), c.want) << '"' << c.text << '"';
    }
}

TEST_F(StoreTest, VoiceSwitchesAreOneSwitchEachAndKeepWhatAnEarlierBuildSaved) {
    Store().Init();
    Login("4");
    // Fresh: false, written at once under the voice chat's keys.
    EXPECT_FALSE(Store().LoadVoiceChatHear());
    EXPECT_EQ(Raw("voiceChatHear|4"), "False");
    // The shorter names are the same switches.
    Store().SaveVoiceHear(true);
    EXPECT_TRUE(Store().LoadVoiceChatHear());
    EXPECT_EQ(Raw("voiceChatHear|4"), "True");
    Store().SaveVoiceChatSpeak(true);
    EXPECT_TRUE(Store().LoadVoiceSpeak());
    // A switch saved under the earlier key is carried over once, then the new key rules.
    Login("5");
    // Written straight under the earlier key, because the short-named save methods already write
    // to the new one.
    Store().SaveById("voiceGuide", std::string("True"));
    // "voiceChatGuide|5" is missing here, so the load takes "True" from "voiceGuide|5" and stores
    // it under the new key.
    EXPECT_TRUE(Store().LoadVoiceChatGuide());
    EXPECT_EQ(Raw("voiceChatGuide|5"), "True");
    Store().SaveVoiceChatGuide(false);
    // The new key now holds "False"; true here would mean that the earlier key had been consulted
    // again.
    EXPECT_FALSE(Store().LoadVoiceGuide());
}

TEST_F(StoreTest, ListsAndRecordsAreCompactJson) {
    Store().Init();
    Login("9");
    Store().SaveViewRecord({"a", "b"});
    EXPECT_EQ(Raw("viewRecord|9"), "[\"a\",\"b\"]");
    EXPECT_EQ(Store().LoadViewRecord(), (std::vector<std::string>{"a", "b"}));

    Store().SaveCrewDecks(std::vector<TestDeck>{{"main", {"c1", "c2"}}});
    // nlohmann::json sorts object keys, so "crews" comes before "name" although the struct
    // declares them the other way round.
    EXPECT_EQ(Raw("crewDecks|9"), "[{\"crews\":[\"c1\",\"c2\"],\"name\":\"main\"}]");
    auto decks = Store().LoadCrewDecks<TestDeck>();
    ASSERT_TRUE(decks);
    ASSERT_EQ(decks->size(), 1u);
    EXPECT_EQ((*decks)[0].crews[1], "c2");

    // Text that does not parse counts as missing: the load answers an empty list and replaces the
    // damaged text with "[]".
    Store().SaveById("payment", std::string("{not a list"));
    EXPECT_TRUE(Store().LoadPayment().empty());
    EXPECT_EQ(Raw("payment|9"), "[]");
}

TEST_F(StoreTest, VersionReviewKeepsEntriesOfOtherVersions) {
    Store().Init();
    Login("1");
    Store().SaveVersionReview(false);
    EXPECT_FALSE(Store().LoadVersionReview());

    GameConfig::MAIN_VERSION = "1.1.0";
    // There is no entry for 1.1.0 yet, so the load answers the default true and adds it beside the
    // false kept for 1.0.0.
    EXPECT_TRUE(Store().LoadVersionReview());
    auto map = nlohmann::json::parse(*Raw("versionReview|1"));
    EXPECT_EQ(map, nlohmann::json::parse("{\"1.0.0\":false,\"1.1.0\":true}"));
}

TEST_F(StoreTest, ClearForgetsEveryKeyAndTheNextStartDeletesDownloads) {
    Store().Init();
    Login("1");
    Store().SaveLanguage("fr");
    Store().SaveSe(false);
    Store().SaveHasEmail(true);
    PutAsset();
    Store().Clear();
    EXPECT_FALSE(Store().LoadLanguage());
    // Read through the generic loaders, since LoadSe would answer "open" and write it back,
    // creating the key that should be gone.
    EXPECT_FALSE(Store().LoadByKey("se"));
    EXPECT_FALSE(Store().LoadById("hasEmail"));
    EXPECT_FALSE(fs::exists(dir / "GameSavePathShip8"));

    // The stored main version went with the save file, so this start finds none that equals the
    // installed one and must end without the data folder.
    KeelhornFileMgr::DestroyInstance();
    Store().Init();
    EXPECT_FALSE(fs::exists(dir / "data"));
}

TEST_F(StoreTest, NewPlayerResetsTheSharedSteeringStyle) {
    Store().Init();
    Store().SaveRudder(2);
    Login("1", true);
    // The file is checked before LoadRudder, which would itself turn the 2 into 0 and hide a
    // missing reset.
    EXPECT_EQ(Raw("rudder"), "0");
    EXPECT_EQ(Store().LoadRudder(), 0);
}

TEST_F(StoreTest, LobbyMarksAreRaisedAfterTheirFlagsAreSaved) {
    Store().Init();
    int league = 0;
    KeelhornFileMgr::onLeagueMarkRefresh = [&] {
        // Nobody is logged in, so the flags sit under their plain keys. Raising the mark before
        // the write would fail on the first call.
        EXPECT_TRUE(Raw("myLeagueRefresh") || Raw("legionLeagueRefresh"));  // value already on disk
        ++league;
    };
    // Saving false raises the mark just as saving true does, hence two calls for the two saves.
    Store().SaveMyLeagueRefresh(false);
    Store().SaveLegionLeagueRefresh(true);
    EXPECT_EQ(league, 2);

    TopInfoMarks::setMarkRefresh = TopInfoMarks::emailMarkRefresh = false;
    Store().SaveHasGuideRudder(false);
    EXPECT_TRUE(TopInfoMarks::setMarkRefresh);
    EXPECT_FALSE(TopInfoMarks::emailMarkRefresh);
    Store().LoadHasPayment();  // missing: saves the default, which raises the mark too
    EXPECT_TRUE(TopInfoMarks::emailMarkRefresh);
    TopInfoMarks::emailMarkRefresh = false;
    Store().SaveHasEmail(false);
    EXPECT_TRUE(TopInfoMarks::emailMarkRefresh);
}

TEST_F(StoreTest, LoginIdentityRoundTrip) {
    Store().Init();
    EXPECT_FALSE(Store().LoadLoginInfo());
    LoginInfo info;
    info.loginType = 1;
    info.gameId.udId = "uuid_abc";
    Store().SaveLoginInfo(info);
    auto back = Store().LoadLoginInfo();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->loginType, 1);
    EXPECT_EQ(back->gameId.udId, "uuid_abc");
    // The identity is kept under "loginInfo2". Broken JSON there reads as no login instead of
    // throwing.
    Store().SaveKeyValue("loginInfo2", std::string("{broken"));
    EXPECT_FALSE(Store().LoadLoginInfo());
}

TEST_F(StoreTest, UseBeforeInitDoesNotCrash) {
    // SetUp destroyed the instance, so this call creates one on which Init has never run.
    EXPECT_EQ(Store().LoadAvgFps(), 30);
    Store().SaveSe(false);
    EXPECT_EQ(Store().LoadSe(), "close");
}

TEST_F(StoreTest, DebugLinesCarryTheValues) {
    std::vector<std::string> lines;
    // The sink captures the local list by reference, so it has to be cleared before the test
    // returns.
    Outlog::consoleSink = [&](Outlog::ConsoleKind, const std::string& t) { lines.push_back(t); };
    PrologManager::Shutdown();
    PrologManager::templateSource = [] {
        return std::optional<nlohmann::json>(nlohmann::json::parse(R"({"components":[]})"));
    };
    GameConfig::GAME_CONFIG_MODE = GameConfigMode::TEST;
    Outlog::StartOutLog();

    Store().Init();
    Login("3");
    Store().SaveRudder(2);
    Store().LoadRudder();
    Store().SaveHasEmail(true);
    Store().LoadHasEmail();
    Store().LoadCrewDecks<TestDeck>();
    Store().SaveLeagueLv(4);
    Store().LoadClanLeagueLv();
    Store().Clear();

    Outlog::StopOutLog();
    GameConfig::GAME_CONFIG_MODE = GameConfigMode::RELEASE;
    Outlog::consoleSink = nullptr;
    PrologManager::Shutdown();
    PrologManager::templateSource = nullptr;

    auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
    // These must match whole lines. "save clan league lv 0" comes from LoadClanLeagueLv, which
    // found no value and saved its default.
    for (const char* want : {"save rudder = 2", "Load rudder = 2", "save has email = True", "Load has email = True",
                             "load crew deck is null", "save clan league lv 0",
                             "[KeelhornFileMgr](Clear)->Clear local cache"})
        EXPECT_TRUE(has(want)) << want;
    for (const auto& l : lines) EXPECT_EQ(l.find("LeagueLvl"), std::string::npos) << l;  // league level save is quiet
    int reads = 0;
    // rfind with position 0 tests for a prefix, and the resulting bool adds 0 or 1 to the count.
    for (const auto& l : lines) reads += l.rfind("load byte path = ", 0) == 0;
    EXPECT_GE(reads, 5);  // every load after a save reads the file again
}
