/*
 * Checks how player preferences travel between memory and prefs.json in the engine's data folder.
 * Most tests run one engine in an inner block, let it end, then start another on the same folder,
 * so what the second one reads must have come from disk. The others plant a damaged or oversized
 * file before the engine starts and expect it to be moved to prefs.json.bad. The folder belongs to
 * the fixture and outlives every engine made in a test body.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/All.h"
#include "engine/Testing.h"

using namespace engine;

namespace {

// Gives an empty string when the file cannot be opened, so a missing file shows up as a failed
// comparison.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

EngineSettings In(const std::filesystem::path& dir) {
    EngineSettings s;
    s.dataDir = dir;
    return s;
}

class PrefsTest : public ::testing::Test {
protected:
    ~PrefsTest() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir = testkit::MakeTempDir("kh-prefs");
};

TEST_F(PrefsTest, ValuesPersistAcrossEnginesWithTheirTypes) {
    {
        testkit::ScopedEngine eng(In(dir));
        PlayerPrefs::SetInt("count", 42);
        PlayerPrefs::SetFloat("volume", 0.25f);
        // The inner quotes need escaping in the JSON file and must come back unchanged.
        PlayerPrefs::SetString("name", "Anna \"the\" captain");
        PlayerPrefs::SetString("gone", "x");
        PlayerPrefs::DeleteKey("gone");
        ASSERT_TRUE(PlayerPrefs::Save());
        EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json.tmp")) << "no temporary file is left";
    }
    testkit::ScopedEngine eng(In(dir));
    EXPECT_EQ(PlayerPrefs::GetInt("count"), 42);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Anna \"the\" captain");
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    // A key read as another type gives the default, as the store keeps the type.
    EXPECT_EQ(PlayerPrefs::GetInt("name", -1), -1);
    // The stored 42 is not converted to 42.0; the caller's default of 9 comes back.
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("count", 9.0f), 9.0f);
    EXPECT_EQ(PlayerPrefs::GetString("count", "d"), "d");
}

TEST_F(PrefsTest, QuitSavesAndUnsavedChangesAreNotWrittenEarly) {
    {
        testkit::ScopedEngine eng(In(dir));
        PlayerPrefs::SetInt("a", 1);
        EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json"));
        // No Save is called in this test, so the value found by the second engine was written by
        // Quit.
        eng.engine().Quit();
    }
    testkit::ScopedEngine eng(In(dir));
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
}

TEST_F(PrefsTest, UnreadableFileIsKeptAsideAndTheStoreStartsEmpty) {
    {
        std::ofstream(dir / "prefs.json") << "{not json";
    }
    // Made before the engine, so that errors logged while it starts are captured too.
    testkit::LogCapture log;
    testkit::ScopedEngine eng(In(dir));
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_TRUE(log.Contains("preferences unreadable", LogLevel::Error));
    EXPECT_EQ(ReadAll(dir / "prefs.json.bad"), "{not json");
    PlayerPrefs::SetInt("a", 5);
    ASSERT_TRUE(PlayerPrefs::Save());
    // The new file holds just the new key; nothing of the unreadable text is carried over.
    EXPECT_EQ(ReadAll(dir / "prefs.json"), R"({"a":5})");
}

TEST_F(PrefsTest, DeepOrHugeFilesAreKeptAsideLikeUnreadableOnes) {
    // Both texts are well-formed JSON, so depth or size alone makes them unreadable. The second is
    // 5 x 1048576 characters plus 8 of wrapping.
    const std::string deep = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    const std::string huge = "{\"a\":\"" + std::string(5u << 20, 'x') + "\"}";
    for (const std::string* text : {&deep, &huge}) {
        SCOPED_TRACE(text == &deep ? "deep" : "huge");
        // Clears the copy left by the previous pass, so the size check below cannot pass on an old
        // file. On the first pass there is none, and remove just returns false.
        std::filesystem::remove(dir / "prefs.json.bad");
        {
            std::ofstream(dir / "prefs.json") << *text;
        }
        testkit::LogCapture log;
        testkit::ScopedEngine eng(In(dir));
        EXPECT_FALSE(PlayerPrefs::HasKey("a"));
        EXPECT_TRUE(log.Contains("preferences unreadable", LogLevel::Error));
        // Equal sizes show that the file was set aside whole, not cut at a limit.
        EXPECT_EQ(std::filesystem::file_size(dir / "prefs.json.bad"), text->size());
    }
}

TEST_F(PrefsTest, FailedWriteLeavesTheOldFileAndReportsFailure) {
    {
        testkit::ScopedEngine eng(In(dir));
        PlayerPrefs::SetInt("a", 1);
        ASSERT_TRUE(PlayerPrefs::Save());
    }
    // The temporary name is taken by a folder: the write cannot happen.
    std::filesystem::create_directories(dir / "prefs.json.tmp");
    testkit::LogCapture log;
    testkit::ScopedEngine eng(In(dir));
    PlayerPrefs::SetInt("a", 2);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_TRUE(log.Contains("preferences: cannot write", LogLevel::Error));
    // The store in memory already holds 2, but the file still has the 1 saved by the first engine.
    EXPECT_EQ(ReadAll(dir / "prefs.json"), R"({"a":1})");
}

}  // namespace
