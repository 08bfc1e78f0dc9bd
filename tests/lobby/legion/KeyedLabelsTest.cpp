// The legion screens' and the player card's labels that their views fill with
// a language key (a rank, an entry type, a week count, a hint, a region, a
// title) show the key's translation: a label left untranslated on its
// template shows the English key to a player of another language.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Resources.h"
#include "engine/Template.h"
#include "lobby/personal/PersonalRegister.h"
#include "tests/lobby/legion/LegionPageFixture.h"
#include "ui/LocalizedLabel.h"

namespace {

class KeyedLabelsTest : public LegionPageFixture {
protected:
    void SetUp() override {
        LegionPageFixture::SetUp();
        RegisterPersonalComponents(engine::ComponentRegistry::Instance());
    }
};

TEST_F(KeyedLabelsTest, KeyedLabelsShowTheTranslation) {
    struct Case {
        const char* templ;
        const char* path;  // under the template's root; empty for the page made by the fixture
        const char* key;
        std::vector<std::string> args;
        const char* shown;
    };
    language = {{"Commander", "指挥官"}, {"Open", "开放"}, {"{0} Week(s)", "{0}周"},
                {"Legion is full", "军团已满"}, {"China", "中国"}, {"Select a Part to Request", "选择请求的零件"}};
    const Case cases[] = {
        {"OutsiderPrefab/MemberBox", "Job", "Commander", {}, "指挥官"},
        {"OutsiderPrefab/PlayerWindow", "ClanGroup/LabelClanJob", "Commander", {}, "指挥官"},
        {"OutsiderPrefab/ClanWindow", "Type", "Open", {}, "开放"},
        {"OutsiderPrefab/ClanWindow", "Afk", "{0} Week(s)", {"4"}, "4周"},
        {"OutsiderPrefab/ClanWindow", "Hint", "Legion is full", {}, "军团已满"},
        {"OutsiderPrefab/ClanWindow", "Location", "China", {}, "中国"},
        {"OutsiderPrefab/SettingWindow", "Type", "Open", {}, "开放"},
        {"OutsiderPrefab/SettingWindow", "Afk", "{0} Week(s)", {"2"}, "2周"},
        {"OutsiderPrefab/SettingWindow", "Tip", "Legion is full", {}, "军团已满"},
        {"OutsiderPrefab/SettingWindow", "Badge/Label", "China", {}, "中国"},
        {"", "Left/CreatePanelView/AfkLabel", "{0} Week(s)", {"1"}, "1周"},
        {"", "Left/CreatePanelView/Badge/BadgeLabel", "China", {}, "中国"},
        {"OutsiderPrefab/PopSelectRequest", "Bg/LabelTitle", "Select a Part to Request", {}, "选择请求的零件"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.templ) + " " + c.path);
        engine::Ref<engine::GameObject> made;
        engine::GameObject* root = page.get();
        if (*c.templ) {
            auto t = engine::Resources::LoadTemplate(c.templ);
            ASSERT_NE(t, nullptr);
            made = t->Instantiate(&panelGo->transform());
            root = made.get();
        }
        ui.Frames(1);
        engine::Transform* at = root->transform().Find(c.path);
        ASSERT_NE(at, nullptr);
        auto* label = at->gameObject().GetComponent<LocalizedLabel>();
        ASSERT_NE(label, nullptr);
        label->SetText(c.key, c.args);
        EXPECT_EQ(label->text(), c.shown);
        if (made) engine::DestroyImmediate(made.get());
    }
}

}  // namespace
