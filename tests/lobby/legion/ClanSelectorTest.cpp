// The legion tab's button bar: highlights and the challenge news mark.
#include <gtest/gtest.h>

#include "lobby/legion/ClanSelector.h"
#include "session/LobbyMarks.h"
#include "tests/ui/ShellFixture.h"

namespace {

class ClanSelectorTest : public ShellFixture {
protected:
    ClanSelector* bar = nullptr;
    widgets::Sprite* Mark(const std::string& name) {
        auto* go = engine::GameObject::Create(name, &panelGo->transform());
        return go->AddComponent<widgets::Sprite>();
    }
    void Make(bool withChallenge) {
        bar = engine::GameObject::Create("Bar", &panelGo->transform())->AddComponent<ClanSelector>();
        bar->chatBtn = Mark("Chat");
        bar->searchBtn = Mark("Search");
        if (withChallenge) bar->challengeBtn = Mark("Challenge");
        bar->challengeMark = Mark("News");
        bar->Init();
    }
    bool On(widgets::Sprite* s) const { return s && s->gameObject().activeSelf(); }
    float MarkX() const { return bar->challengeMark->transform().localPosition().x; }
    void TearDown() override {
        SelectChallengePopMarks::challengeListRefresh = false;
        ShellFixture::TearDown();
    }
};

TEST_F(ClanSelectorTest, HighlightsFollowTheSelectionAndTheMarkTheChallengeButton) {
    Make(true);
    EXPECT_FALSE(On(bar->chatBtn.get()));
    EXPECT_EQ(MarkX(), 175);
    bar->Select(ClanPanelType::Challenge, ClanPanelType::None);
    EXPECT_TRUE(On(bar->challengeBtn.get()));
    EXPECT_EQ(MarkX(), 220);
    bar->Select(ClanPanelType::Chat, ClanPanelType::Challenge);
    EXPECT_FALSE(On(bar->challengeBtn.get()));
    EXPECT_TRUE(On(bar->chatBtn.get()));
    EXPECT_EQ(MarkX(), 175);
    bar->Select(ClanPanelType::Chat, ClanPanelType::Chat);  // the same view: nothing
    EXPECT_TRUE(On(bar->chatBtn.get()));
    SelectChallengePopMarks::challengeListRefresh = true;
    ui.Frames(1);
    EXPECT_TRUE(On(bar->challengeMark.get()));
    SelectChallengePopMarks::challengeListRefresh = false;
    ui.Frames(1);
    EXPECT_FALSE(On(bar->challengeMark.get()));
}

TEST_F(ClanSelectorTest, ABarWithoutTheChallengeButtonNeverMovesTheMark) {
    Make(false);
    bar->challengeMark->transform().SetLocalPosition({1, 2, 0});
    bar->Select(ClanPanelType::Challenge, ClanPanelType::Search);
    EXPECT_EQ(MarkX(), 1);
    EXPECT_FALSE(On(bar->searchBtn.get()));
}

}  // namespace
