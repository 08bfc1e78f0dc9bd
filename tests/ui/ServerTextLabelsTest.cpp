// Labels that show a server's or a player's text (names, legion names, notices,
// mail titles, chat) keep a text of any length inside their widget: the lines
// past their cap end in an ellipsis instead of wrapping into a column over
// their neighbours.
#include <gtest/gtest.h>

#include <string>

#include "engine/Resources.h"
#include "engine/Template.h"
#include "tests/ui/ShellFixture.h"
#include "ui/ScreenCheck.h"
#include "widgets/Label.h"

namespace {

// Adds nothing to the shell fixture; the templates are made under its panel.
class ServerTextLabels : public ShellFixture {};

TEST_F(ServerTextLabels, ALongTextKeepsToItsLabel) {
    // One label to test, named by the template that holds it and its path from that template's
    // root. A template with several such labels has a row for each and is made anew every time.
    struct Case {
        const char* templ;
        const char* path;  // under the template's root
    };
    // When a template's hierarchy changes, its paths here must follow: a path that finds nothing
    // fails the test instead of being passed over.
    const Case cases[] = {
        {"OutsiderPrefab/TopInfo", "ItemTween/MenuPlayerInfo/LabelName"},
        {"OutsiderPrefab/PlayerWindow", "LabelName"},
        {"OutsiderPrefab/PlayerWindow", "LabelTag"},
        {"OutsiderPrefab/PlayerWindow", "ClanGroup/LabelClanName"},
        {"OutsiderPrefab/RankModule", "SelfRank/ItemNC/LabelName"},
        {"OutsiderPrefab/RankModule", "SelfRank/ItemNC/LabelClan"},
        {"OutsiderPrefab/RankModule", "LegionRank/ItemNC/LabelName"},
        {"OutsiderPrefab/RankModule", "LegionRank/ItemNC/LabelClan"},
        {"OutsiderPrefab/ItemRank", "SpriteBg/ItemNC/LabelName"},
        {"OutsiderPrefab/ItemRank", "SpriteBg/ItemNC/LabelClan"},
        {"OutsiderPrefab/ItemLeagueClan", "LabelName"},
        {"OutsiderPrefab/ItemLeagueClan", "LabelLegion"},
        {"OutsiderPrefab/ItemRecord", "ItemTop/TableRegionA/LabelLegion"},
        {"OutsiderPrefab/ItemRecord", "ItemTeamB/Slot4/ItemName/LabelName"},
        {"OutsiderPrefab/AskBox", "Msg"},
        {"OutsiderPrefab/AskBox", "Name"},
        {"OutsiderPrefab/AskConfirmBox", "Msg"},
        {"OutsiderPrefab/AskConfirmBox", "Name"},
        {"OutsiderPrefab/Older/AskBox", "Msg"},
        {"OutsiderPrefab/Older/AskBox", "Name"},
        {"OutsiderPrefab/Older/AskConfirmBox", "Msg"},
        {"OutsiderPrefab/Older/AskConfirmBox", "Name"},
        {"OutsiderPrefab/RequestBox", "Name"},
        {"OutsiderPrefab/Older/RequestBox", "Name"},
        {"OutsiderPrefab/MemberBox", "Name"},
        {"OutsiderPrefab/ClanBox", "Name"},
        {"OutsiderPrefab/ChatBox", "Name"},
        {"OutsiderPrefab/Older/ChatBox", "Name"},
        {"OutsiderPrefab/TeamBattleBox", "Members/Slot0/Name"},
        {"OutsiderPrefab/BattleResBox", "Players/Res0/Name"},
        {"OutsiderPrefab/ItemRoom", "ItemNC/LabelName"},
        {"OutsiderPrefab/ItemRoom", "ItemNC/LabelClan"},
        {"OutsiderPrefab/ItemRoom", "ItemPlayer/LabelPlayer"},
        {"OutsiderPrefab/ItemRoomPlayer", "ItemInfo/LabelName"},
        {"OutsiderPrefab/ItemRoomPlayer", "ItemInfo/LabelClan"},
        {"OutsiderPrefab/ItemChallengeLegion", "LabelClan"},
        {"OutsiderPrefab/ItemChallengeWait", "SpriteBg/TeamAlly/LabelTeamName"},
        {"OutsiderPrefab/ItemChallengeWait", "SpriteBg/TeamEnemy/LabelTeamName"},
        {"OutsiderPrefab/ItemChallengeWait", "SpriteBg/GridAlly/0/ItemHasPlayer/LabelPlayerName"},
        {"OutsiderPrefab/ItemChallengeWait", "SpriteBg/GridEnemy/4/ItemHasPlayer/LabelPlayerName"},
        {"OutsiderPrefab/ChallengeBox", "Ally/LabelTeamName"},
        {"OutsiderPrefab/ChallengeBox", "Enemy/LabelTeamName"},
        {"OutsiderPrefab/ItemShipSelect_teammate", "ItemName/LabelName"},
        {"OutsiderPrefab/ItemShipSelect_teammate", "ItemChatMsg/LabelMsg"},
        {"OutsiderPrefab/ItemScore", "SpriteScoreBg/TableScore/ItemName/LabelName"},
        {"OutsiderPrefab/ItemScore", "SpriteScoreBg/TableScore/ItemName/LabelClan"},
        {"OutsiderPrefab/ItemScore", "SpriteScoreBg/ItemChatMsg/LabelMsg"},
        {"OutsiderPrefab/ItemBattleInfo", "SpriteBg/TableScore/ItemName/LabelName"},
        {"OutsiderPrefab/ItemBattleInfo", "SpriteBg/TableScore/ItemName/LabelClan"},
        {"Prefab/resultItem", "Name"},
        {"OutsiderPrefab/PopLoginTP", "SpriteBg/LabelTitle"},
        {"OutsiderPrefab/PopFestival", "SpriteBg/LabelTime"},
        {"OutsiderPrefab/ItemShipSelect", "ItemName/LabelName"},
        {"OutsiderPrefab/ItemShipSelect", "ItemChatMsg/LabelMsg"},
        {"Prefab/ShipUI", "Info/NameLabel"},
        {"Prefab/PlayerUI", "Info/NameLabel"},
    };
    // Five thousand letters without a space give the wrapping no word break to use, the hardest
    // case for a narrow label.
    const std::string text(5000, 'K');
    for (const Case& c : cases) {
        // Names the template and label in the failure message, as the checks below are the same
        // for every row.
        SCOPED_TRACE(std::string(c.templ) + " " + c.path);
        auto t = engine::Resources::LoadTemplate(c.templ);
        // The ASSERT checks guard the pointers used next. They leave the whole test, so after a
        // missing template, object or label the remaining rows are not tried.
        ASSERT_NE(t, nullptr);
        engine::Ref<engine::GameObject> made(t->Instantiate(&panelGo->transform()));
        ASSERT_TRUE(made);
        engine::Transform* at = made->transform().Find(c.path);
        ASSERT_NE(at, nullptr);
        auto* label = at->gameObject().GetComponent<widgets::Label>();
        ASSERT_NE(label, nullptr);
        // Set raw, as a player's name would be, so that it is not looked up as a translation key.
        label->SetTextRaw(text);
        // Gives the label time to lay out the new text before the cut and the screen are checked.
        ui.Frames(2);
        // Proves that the text really was too long for this label. Without it a label that had not
        // taken the text would report no overflow and pass unnoticed.
        EXPECT_TRUE(label->printedCut());
        // Gathers the overflow findings of this label, each cut to 200 characters, so that
        // comparing with an empty string prints what went wrong in readable length. The label is
        // picked out by looking for its path within the finding's path.
        std::string found;
        // Made without its screen's component, the template stands as authored, not as its
        // screen lays it out: only what the text does to its own label counts here.
        for (const auto& f : CheckGameScreen())
            if (f.kind == widgets::ScreenFinding::Kind::TextOverflow && f.path.find(c.path) != std::string::npos)
                found += f.Line().substr(0, 200) + "\n";
        EXPECT_EQ(found, "");
        // Removed at once, not at the end of a frame, so the next row's screen check cannot meet
        // this object. Many rows share a path such as LabelName, and a leftover would be counted
        // against the wrong template.
        engine::DestroyImmediate(made.get());
    }
}

// A server's notice of many short lines (line feeds stay in server texts) keeps to its box
// on the notice pop-up, its last shown line ending in an ellipsis.
TEST_F(ServerTextLabels, ANoticeOfManyLinesKeepsToItsBox) {
    auto t = engine::Resources::LoadTemplate("OutsiderPrefab/PopLoginTP");
    ASSERT_NE(t, nullptr);
    engine::Ref<engine::GameObject> made(t->Instantiate(&panelGo->transform()));
    ASSERT_TRUE(made);
    engine::Transform* at = made->transform().Find("SpriteBg/LabelDesc");
    ASSERT_NE(at, nullptr);
    auto* label = at->gameObject().GetComponent<widgets::Label>();
    ASSERT_NE(label, nullptr);
    std::string text;
    // Two hundred lines that are each short enough: here the height of the box sets the limit, not
    // its width, and the line feeds force the breaks.
    for (int i = 0; i < 200; ++i) text += "Line " + std::to_string(i) + "\n";
    label->SetTextRaw(text);
    ui.Frames(2);
    std::string found;
    // Only overflow of the notice label counts; findings about other parts of the bare template
    // are passed over.
    for (const auto& f : CheckGameScreen())
        if (f.kind == widgets::ScreenFinding::Kind::TextOverflow && f.path.find("LabelDesc") != std::string::npos)
            found += f.Line().substr(0, 200) + "\n";
    EXPECT_EQ(found, "");
    // The cut has to come off the end: the notice still begins with its first line.
    EXPECT_EQ(label->printedText().front(), "Line 0");
}

}  // namespace
