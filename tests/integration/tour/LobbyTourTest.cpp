// The lobby tour: each script of scripts/tour/ opens the lobby's screens and
// pop-ups as a player would, in the executable against the sandbox lobby with
// a world that fills them, and runs the screen check on each. Any finding, or
// a step that did not come, fails the script's test.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/integration/road/RoadRun.h"
#include "tests/support/Sandbox.h"

namespace {

namespace fs = std::filesystem;

// The findings the run printed: each "screen check: N findings" line with the lines naming them.
std::string Findings(const std::string& out) {
    std::string found;
    static const std::regex head("ui-script: line \\d+: screen check: \\d+ findings?");
    bool in = false;
    size_t at = 0;
    while (at < out.size()) {
        const size_t end = out.find('\n', at);
        const std::string line = out.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (std::regex_search(line, head)) in = true;
        else if (in && line.rfind("  ", 0) != 0) in = false;
        if (in) found += line + "\n";
        at = end == std::string::npos ? out.size() : end + 1;
    }
    return found;
}

void Tour(const std::string& name, std::vector<std::string> sandboxArgs) {
    const fs::path exe = fs::current_path() / "app" / "keelhorn";
    if (!fs::exists(exe)) GTEST_SKIP() << "no keelhorn executable at " << exe;
    // A name with a folder is under scripts/ (the demo's own scripts), else under scripts/tour/.
    const fs::path scripts = fs::path(KH_FIXTURES_DIR) / ".." / ".." / "scripts";
    const fs::path script = name.find('/') != std::string::npos ? scripts / (name + ".ui") : scripts / "tour" / (name + ".ui");
    ASSERT_TRUE(fs::exists(script)) << script;
    sandboxArgs.insert(sandboxArgs.begin(), {"--only", "lobby", "--lobby-tour", "on"});
    testing_support::Sandbox sb(sandboxArgs);
    ASSERT_TRUE(sb.Ok()) << sb.Error();
    const std::string url = sb.Info()["lobby"]["url"].get<std::string>();
    const std::string ca = sb.Info()["lobby"]["caFile"].get<std::string>();
    const fs::path data =
        fs::temp_directory_path() / ("kh-tour-" + script.stem().string() + "-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    const std::string out = road::RunCommand("'" + exe.string() + "' --data '" + data.string() +
                                             "' --seconds 150 --log-level warning --version-server '" + url +
                                             "' --ca-file '" + ca + "' --ui-script '" + script.string() + "' 2>&1");
    fs::remove_all(data);
    const std::smatch done = [&] {
        std::smatch m;
        std::regex_search(out, m, std::regex("ui-script: all \\d+ steps done[^\n]*"));
        return m;
    }();
    ASSERT_FALSE(done.empty()) << "the script stopped early:\n" << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    EXPECT_EQ(done.str().find("screen check found"), std::string::npos) << done.str() << "\n" << Findings(out);
    EXPECT_EQ(Findings(out), "");
}

TEST(LobbyTour, PagesHallTabsTopBarShopChestsTrophyRoadSettingsCardAndMatch) {
    Tour("lobby", {"--lobby-arena", "1", "--lobby-score", "4000", "--lobby-chest", "2"});
}
TEST(LobbyTour, MailInEveryTab) { Tour("mail", {"--lobby-arena", "1"}); }
TEST(LobbyTour, LegionFeedWindowSearchAndChallengeList) {
    Tour("legion", {"--lobby-arena", "1", "--lobby-score", "4000"});
}
TEST(LobbyTour, ShipPageBuildEnhanceCrewPaneAndRecruits) {
    Tour("ships", {"--lobby-arena", "1", "--lobby-seasoned", "on"});
}
// The demo's crew screens: the deck list, a deck renamed, a recruit's reveal, a card's deals and a
// mass dismissal through its details.
TEST(LobbyTour, CrewScreensDeckListRevealDealsAndMassDismissal) {
    Tour("./crew-screens", {"--lobby-arena", "1", "--lobby-seasoned", "on"});
}
TEST(LobbyTour, CustomRoomListAndOwnRoom) { Tour("rooms", {"--lobby-arena", "1", "--lobby-score", "4000"}); }
// Lists under a finger: each dragged from a row's text, a button in a row and a gap between rows.
TEST(LobbyTour, ThirtyMailsDraggedToTheLast) { Tour("mail-list", {"--lobby-arena", "1", "--lobby-mails", "30"}); }
TEST(LobbyTour, QuestsAchievementsAndRegionsDragged) {
    Tour("lists", {"--lobby-arena", "1", "--lobby-score", "4000"});
}
TEST(LobbyTour, TrophyRoadFromStepThreeOnDraggedToItsEnd) {
    Tour("road", {"--lobby-arena", "1", "--lobby-score", "4000"});
}

}  // namespace
