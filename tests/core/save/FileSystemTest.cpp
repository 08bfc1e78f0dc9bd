#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/FileSystem.h"
#include "engine/Log.h"
#include "engine/GameObject.h"
#include "engine/Testing.h"

namespace fs = std::filesystem;

namespace {

class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("kh_save_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        FileSystem::dataPathOverride = dir.string();
    }
    void TearDown() override {
        FileSystem::dataPathOverride.clear();
        fs::remove_all(dir);
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    fs::path dir;
};

}  // namespace

TEST_F(SaveFileTest, NoFileReadsEmptyAndFirstSaveWritesOneMember) {
    FileSystem f("GameSavePathShip8");
    EXPECT_FALSE(f.Load("se"));
    EXPECT_FALSE(f.HasContainsKey("se"));
    ASSERT_TRUE(f.Save("se", std::string("open")));
    EXPECT_EQ(Read("GameSavePathShip8"), "{\"saveFile\":{\"se\":\"open\"}}\n");
    EXPECT_EQ(f.Load("se"), "open");
    EXPECT_TRUE(f.HasContainsKey("se"));
}

TEST_F(SaveFileTest, KeysKeepFirstInsertionOrderAndNullReadsMissing) {
    FileSystem f("GameSavePathShip8");
    f.Save("b", std::string("1"));
    f.Save("a", std::string("2"));
    f.Save("b", std::string("3"));
    f.Save("n", std::nullopt);
    EXPECT_EQ(Read("GameSavePathShip8"), "{\"saveFile\":{\"b\":\"3\",\"a\":\"2\",\"n\":null}}\n");

    FileSystem again("GameSavePathShip8");
    EXPECT_EQ(again.Load("b"), "3");
    EXPECT_EQ(again.Load("a"), "2");
    EXPECT_FALSE(again.Load("n"));
}

TEST_F(SaveFileTest, EachLoadAfterSaveReadsTheFileAgain) {
    FileSystem f("GameSavePathShip8");
    f.Save("k", std::string("mine"));
    // Someone else rewrote the file: the first load after a save sees it...
    Write("GameSavePathShip8", "{\"saveFile\":{\"k\":\"theirs\"}}\n");
    EXPECT_EQ(f.Load("k"), "theirs");
    // ...later loads are served from the cache.
    Write("GameSavePathShip8", "{\"saveFile\":{\"k\":\"later\"}}\n");
    EXPECT_EQ(f.Load("k"), "theirs");
}

TEST_F(SaveFileTest, ReaderToleratesOddButReadableFiles) {
    struct Case {
        const char* text;
        const char* key;
        std::optional<std::string> want;
    } cases[] = {
        {"{\"saveFile\":{\"a\":\"1\"}}\nnot json", "a", "1"},   // only the first line counts
        {"{\"saveFile\":{\"a\":\"1\"}}\r\n", "a", "1"},
        {"\xEF\xBB\xBF{\"saveFile\":{\"a\":\"1\"}}\n", "a", "1"},
        {"{\"other\":1}\n", "a", std::nullopt},                 // no "saveFile": empty map
        {"{\"saveFile\":{\"a\":5}}\n", "a", "5"},              // foreign value kept as its text
    };
    for (const auto& c : cases) {
        Write("GameSavePathShip8", c.text);
        FileSystem f("GameSavePathShip8");
        EXPECT_EQ(f.Load(c.key), c.want) << c.text;
    }
}

TEST_F(SaveFileTest, UnreadableFileReadsEmptyAndIsKeptUntilTheNextSave) {
    const std::string broken = "{\"saveFile\":{\"a\":\"1\"";
    Write("GameSavePathShip8", broken + "\n");
    FileSystem f("GameSavePathShip8");
    EXPECT_FALSE(f.Load("a"));
    EXPECT_FALSE(f.Load("b"));
    EXPECT_EQ(Read("GameSavePathShip8"), broken + "\n");  // reading never rewrites

    ASSERT_TRUE(f.Save("b", std::string("2")));
    EXPECT_EQ(Read("GameSavePathShip8"), "{\"saveFile\":{\"b\":\"2\"}}\n");
    EXPECT_EQ(Read("GameSavePathShip8.unreadable"), broken + "\n");
}

// Hostile save files: a value nested 100,000 levels deep, and a file larger
// than any save file of ours. Each reads as unreadable, says so at the
// default level, and is kept aside when the next save replaces it.
TEST_F(SaveFileTest, DeepOrHugeFilesReadAsUnreadableAndAreKeptAside) {
    const std::string deep = "{\"saveFile\":{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}}";
    std::string huge = "{\"saveFile\":{\"a\":\"";
    huge += std::string(FileSystem::kMaxSaveFileBytes, 'x');
    huge += "\"}}";
    const std::string nested64 = "{\"saveFile\":{\"a\":" + std::string(60, '[') + std::string(60, ']') + "}}";
    struct Case { const char* name; std::string text; bool readable; };
    const Case cases[] = {{"deep", deep, false}, {"huge", huge, false}, {"within the depth", nested64, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write("GameSavePathShip8", c.text + "\n");
        std::vector<std::string> warnings;
        engine::SetLogSink([&](engine::LogLevel l, const std::string& t) {
            if (l >= engine::LogLevel::Warning) warnings.push_back(t);
        });
        FileSystem f("GameSavePathShip8");
        EXPECT_EQ(f.Load("a").has_value(), c.readable);
        engine::SetLogSink(nullptr);
        EXPECT_EQ(warnings.empty(), c.readable);
        ASSERT_TRUE(f.Save("b", std::string("2")));
        EXPECT_EQ(fs::exists(dir / "GameSavePathShip8.unreadable"), !c.readable);
        fs::remove(dir / "GameSavePathShip8.unreadable");
        // The file list is read the same way.
        Write("fileList", c.text + "\n");
        EXPECT_EQ(f.LoadFileList().has_value(), c.readable);
    }
}

TEST_F(SaveFileTest, SaveCutShortByAFullDiskLeavesTheOldFileReadable) {
    FileSystem f("GameSavePathShip8");
    ASSERT_TRUE(f.Save("se", std::string("open")));
    const std::string before = Read("GameSavePathShip8");

    // A file size limit makes the write fail half-way, as a full disk would.
    struct sigaction ign {}, old {};
    ign.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ign, &old);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = before.size() + 4;
    setrlimit(RLIMIT_FSIZE, &small);
    bool ok = f.Save("big", std::string(200, 'x'));
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &old, nullptr);

    EXPECT_FALSE(ok);
    EXPECT_EQ(Read("GameSavePathShip8"), before);
    EXPECT_FALSE(fs::exists(dir / "GameSavePathShip8.tmp"));
    FileSystem other("GameSavePathShip8");
    EXPECT_EQ(other.Load("se"), "open");
    EXPECT_FALSE(other.Load("big"));
    // The failed object keeps the change for this run (the file could not take it).
    EXPECT_EQ(f.Load("big"), std::string(200, 'x'));
}

// A folder that stops taking writes after the start: the player is told once and
// one line is logged for the run of failures; the changed settings hold meanwhile
// and the first write that succeeds again stores them all.
TEST_F(SaveFileTest, AFolderThatStopsTakingWritesTellsOnceAndKeepsTheChanges) {
    int told = 0;
    std::vector<std::string> errors;
    FileSystem::saveUnwritableTold = false;
    FileSystem::onSaveUnwritable = [&] { ++told; };
    engine::SetLogSink([&](engine::LogLevel level, const std::string& m) {
        if (level == engine::LogLevel::Error) errors.push_back(m);
    });
    FileSystem f("GameSavePathShip8");
    ASSERT_TRUE(f.Save("se", std::string("open")));
    const std::string before = Read("GameSavePathShip8");
    fs::create_directory(dir / "GameSavePathShip8.tmp");  // no temporary file can be made: writes refused
    for (const char* key : {"bgm", "rudder", "language", "fps", "se", "email", "payment"})
        EXPECT_FALSE(f.Save(key, std::string("changed"))) << key;
    {
        FileSystem::Batch batch(f);
        f.Save("region", std::string("DE"));
    }
    EXPECT_EQ(told, 1);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(Read("GameSavePathShip8"), before);
    EXPECT_EQ(f.Load("se"), "changed");
    EXPECT_EQ(f.Load("region"), "DE");

    // Writable again: the next save stores every change; a later failure logs again, but tells no more.
    fs::remove(dir / "GameSavePathShip8.tmp");
    ASSERT_TRUE(f.Save("hear", std::string("on")));
    FileSystem other("GameSavePathShip8");
    EXPECT_EQ(other.Load("se"), "changed");
    EXPECT_EQ(other.Load("region"), "DE");
    fs::create_directory(dir / "GameSavePathShip8.tmp");
    EXPECT_FALSE(f.Save("speak", std::string("on")));
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(told, 1);
    engine::SetLogSink(nullptr);
    FileSystem::onSaveUnwritable = nullptr;
    FileSystem::saveUnwritableTold = false;
}

// Two processes on one data folder: each replaces the file whole, and neither
// finds its write taken from under it (no false "cannot save", no torn file).
TEST_F(SaveFileTest, TwoProcessesReplacingOneFileBothSucceed) {
    const std::string path = (dir / "GameSavePathShip8").string();
    auto writeMany = [&](char fill) {
        int failed = 0;
        for (int i = 0; i < 200; ++i) {
            std::string error;
            if (!FileSystem::WriteAtomically(path, std::string(4000 + i, fill) + "\n", &error)) ++failed;
            ::usleep(500);  // a player's saves come one by one, not back to back
        }
        return failed;
    };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(writeMany('b') == 0 ? 0 : 1);
    const int failedHere = writeMany('a');
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(failedHere, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process had failed writes";
    // Whichever wrote last, the file is one whole write of one of them.
    const std::string last = Read("GameSavePathShip8");
    ASSERT_GE(last.size(), 4001u);
    EXPECT_EQ(last.find_first_not_of(last[0]), last.size() - 1) << last.size();
    EXPECT_FALSE(fs::exists(dir / "GameSavePathShip8.tmp"));
}

// One client trims "data/" to its list while another stores a file of that list:
// the trim must not take the other's temporary file from under it.
TEST_F(SaveFileTest, TrimmingTheDataFolderLeavesAFileBeingStoredAlone) {
    FileSystem f("GameSavePathShip8");
    ASSERT_TRUE(f.SaveAsset("zh", std::vector<unsigned char>(3000, 'z')));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int failed = 0;
        for (int i = 0; i < 200; ++i) {
            if (!f.SaveAsset("zh", std::vector<unsigned char>(3000 + i, 'z'))) ++failed;
            ::usleep(500);
        }
        ::_exit(failed == 0 ? 0 : 1);
    }
    SaveMap names;
    names.Set("zh", std::string("0123456789abcdef0123456789abcdef"));
    for (int i = 0; i < 400; ++i) {
        f.KeepOnlyAssets(names);
        ::usleep(250);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the storing process had failed writes";
    EXPECT_TRUE(fs::exists(dir / "data" / "zh"));
}

TEST_F(SaveFileTest, SaveIntoAMissingOrBlockedFolderFails) {
    fs::remove_all(dir);
    {
        std::ofstream(dir.string()) << "a file where the folder should be";
    }
    FileSystem f("GameSavePathShip8");
    EXPECT_FALSE(f.Save("se", std::string("open")));
    fs::remove(dir);
    fs::create_directories(dir);
}

TEST_F(SaveFileTest, ClearFilesForgetsEverything) {
    FileSystem f("GameSavePathShip8");
    f.Save("a", std::string("1"));
    f.Save("b", std::string("2"));
    f.ClearFiles();
    EXPECT_FALSE(fs::exists(dir / "GameSavePathShip8"));
    EXPECT_FALSE(f.Load("a"));
    f.Save("c", std::string("3"));
    EXPECT_EQ(Read("GameSavePathShip8"), "{\"saveFile\":{\"c\":\"3\"}}\n");
    f.ClearFiles();
    f.ClearFiles();  // nothing to delete is no failure
}

TEST_F(SaveFileTest, FileListRoundTripAndMissingList) {
    FileSystem f("GameSavePathShip8");
    EXPECT_FALSE(f.LoadFileList());
    SaveObject list(true);
    list.saveFile->Set("ships.bundle", std::string("0cc175b9c0f1b6a831c399e269772661"));
    list.saveFile->Set("maps.bundle", std::string("92eb5ffee6ae2fec3ad71c777531578f"));
    ASSERT_TRUE(f.SaveFileList(list));
    auto back = f.LoadFileList();
    ASSERT_TRUE(back && back->saveFile);
    EXPECT_EQ(back->saveFile->Size(), 2u);
    EXPECT_EQ(back->saveFile->Entries()[0].first, "ships.bundle");
    EXPECT_EQ(back->saveFile->Get("maps.bundle"), "92eb5ffee6ae2fec3ad71c777531578f");
    Write("fileList", "garbage\n");
    EXPECT_FALSE(f.LoadFileList());
}

// The list reader walks the text once; what it keeps is what a tree of the
// document would say: first positions, last values, foreign values as text.
TEST_F(SaveFileTest, ListReaderKeepsOrderLastValuesAndForeignTextAndHonoursItsBound) {
    using Entries = std::vector<SaveMap::Entry>;
    struct Case {
        const char* text;
        std::optional<Entries> want;
    } cases[] = {
        {R"({"saveFile":{"b":"1","a":"2","b":"3"}})", Entries{{"b", "3"}, {"a", "2"}}},
        {R"({"saveFile":{"n":null,"i":-7,"u":18446744073709551615,"f":2.5,"t":true}})",
         Entries{{"n", std::nullopt}, {"i", "-7"}, {"u", "18446744073709551615"}, {"f", "2.5"}, {"t", "true"}}},
        {R"({"saveFile":{"o":{"y":[1,{"z":"q\"x"},[]],"w":{}},"s":"v"}})",
         Entries{{"o", R"({"y":[1,{"z":"q\"x"},[]],"w":{}})"}, {"s", "v"}}},
        {R"({"other":{"saveFile":{"x":"1"}},"list":[{"saveFile":2}],"saveFile":{"a":"1"},"more":[[]]})",
         Entries{{"a", "1"}}},
        {R"({"saveFile":{"a":"1"},"saveFile":{"b":"2"}})", Entries{{"b", "2"}}},  // the last one counts
        {R"({"saveFile":null})", Entries{}},
        {R"({})", Entries{}},
        {R"({"saveFile":{"a":"1"},"saveFile":3})", std::nullopt},
        {R"({"saveFile":"a"})", std::nullopt},
        {R"({"saveFile":["a"]})", std::nullopt},
        {R"(["saveFile"])", std::nullopt},
        {R"("saveFile")", std::nullopt},
        {R"({"saveFile":{"a":"1"}} x)", std::nullopt},
        {R"({"saveFile":{"a":"1")", std::nullopt},
    };
    for (const auto& c : cases) {
        auto got = SaveObject::FromJson(c.text);
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.text;
        if (!got) continue;
        ASSERT_TRUE(got->saveFile) << c.text;
        EXPECT_EQ(got->saveFile->Entries(), *c.want) << c.text;
        auto again = SaveObject::FromJson(got->ToJson());  // and what is written reads back the same
        ASSERT_TRUE(again && again->saveFile) << c.text;
        EXPECT_EQ(again->saveFile->Entries(), *c.want) << c.text;
    }
    const std::string three = R"({"saveFile":{"a":"1","b":{"c":[2]},"a":"3","d":null}})";
    EXPECT_TRUE(SaveObject::FromJson(three, 3));  // a repeated name is one name
    EXPECT_FALSE(SaveObject::FromJson(three, 2));
}

TEST_F(SaveFileTest, AssetsStayInsideTheDataFolder) {
    FileSystem f("GameSavePathShip8");
    const std::vector<unsigned char> bytes{1, 2, 3};
    ASSERT_TRUE(f.SaveAsset("ships.bundle", bytes));
    EXPECT_EQ(Read("data/ships.bundle"), std::string("\x01\x02\x03"));
    for (const char* bad : {"", "../escape", "/tmp/kh_abs_asset", "a/../../escape"}) {
        EXPECT_FALSE(f.SaveAsset(bad, bytes)) << bad;
    }
    EXPECT_FALSE(fs::exists(dir / "escape"));
    EXPECT_FALSE(fs::exists("/tmp/kh_abs_asset"));

    f.ClearAsset();
    EXPECT_FALSE(fs::exists(dir / "data"));
    f.ClearAsset();  // no folder: logged, nothing else
}

TEST_F(SaveFileTest, LoadByteReadsWholeFilesOrNull) {
    FileSystem f("GameSavePathShip8");
    EXPECT_FALSE(f.LoadByte("nothing"));
    Write("blob", std::string("a\0b\nc", 5));
    auto bytes = f.LoadByte("blob");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 5u);
    EXPECT_FALSE(f.LoadByte("../blob"));
}

TEST_F(SaveFileTest, LoadFromAssetInstantiatesFromADownloadedBundle) {
    engine::testkit::ScopedEngine eng;
    FileSystem f("GameSavePathShip8");
    EXPECT_EQ(f.LoadFromAsset("Config", "config.bundle"), nullptr);  // no file
    const std::string bundle =
        R"({"format":"keelhorn-bundle","version":1,"name":"config",)"
        R"("assets":{"Config":{"template":{"name":"Config"}}}})";
    ASSERT_TRUE(f.SaveAsset("config.bundle", std::vector<unsigned char>(bundle.begin(), bundle.end())));
    engine::GameObject* go = f.LoadFromAsset("Config", "config.bundle");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name, "Config");
    engine::DestroyImmediate(go);
    EXPECT_EQ(f.LoadFromAsset("Missing", "config.bundle"), nullptr);
    EXPECT_EQ(f.LoadFromAsset("Config", "../config.bundle"), nullptr);
    ASSERT_TRUE(f.SaveAsset("broken.bundle", {'{'}));
    EXPECT_EQ(f.LoadFromAsset("Config", "broken.bundle"), nullptr);
}

TEST_F(SaveFileTest, SaveBeforeAnyReadKeepsTheOtherKeys) {
    Write("GameSavePathShip8", "{\"saveFile\":{\"se\":\"open\",\"rudder\":\"1\"}}\n");
    FileSystem f("GameSavePathShip8");
    ASSERT_TRUE(f.Save("bgm", std::string("close")));
    EXPECT_EQ(Read("GameSavePathShip8"), "{\"saveFile\":{\"se\":\"open\",\"rudder\":\"1\",\"bgm\":\"close\"}}\n");
}

TEST_F(SaveFileTest, ABatchWritesItsSavesOnceWhenTheOutermostEnds) {
    FileSystem f("GameSavePathShip8");
    f.Save("a", std::string("0"));
    const std::string before = Read("GameSavePathShip8");
    {
        FileSystem::Batch outer(f);
        {
            FileSystem::Batch inner(f);
            EXPECT_TRUE(f.Save("a", std::string("1")));
            EXPECT_TRUE(f.Save("b", std::string("2")));
        }
        // Nothing written yet, and loads see the saves, not the file.
        EXPECT_EQ(Read("GameSavePathShip8"), before);
        EXPECT_EQ(f.Load("a"), "1");
        EXPECT_EQ(f.Load("b"), "2");
    }
    EXPECT_EQ(Read("GameSavePathShip8"), "{\"saveFile\":{\"a\":\"1\",\"b\":\"2\"}}\n");
    // As after any save, the next load reads the file again.
    Write("GameSavePathShip8", "{\"saveFile\":{\"a\":\"theirs\"}}\n");
    EXPECT_EQ(f.Load("a"), "theirs");
    // A batch without saves writes nothing.
    { FileSystem::Batch idle(f); }
    EXPECT_EQ(Read("GameSavePathShip8"), "{\"saveFile\":{\"a\":\"theirs\"}}\n");
}
