// The HUD's voice buttons: shown only for a profile that may talk, each press
// saves the switches (speaking needs hearing), shows them and tells the
// battle server; the guide bubble shows once, while hearing is off.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "battle/hud/HudCommon.h"
#include "battle/hud/VoiceChatButtons.h"
#include "battle/protocol/ReadyGameData.h"
#include "core/KeelhornFileMgr.h"
#include "engine/GameObject.h"
#include "engine/Testing.h"
#include "platform/VoiceChatSystem.h"
#include "widgets/EventSystem.h"
#include "widgets/EventTrigger.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace {

// Builds the voice panel by hand instead of from a template, with the profile, the saved switches
// and the battle server link under the test's control. SetUp hooks the panel's inputs and outputs
// and wires the object tree; a test then runs frames, presses buttons, and compares the store, the
// sprites and the recorded messages. The hooks and the store are global, so SetUp resets the store
// and TearDown undoes the hooks.
struct VoiceButtons : ::testing::Test {
    // Declared first, so it is built before the other members and destroyed after them.
    engine::testkit::ScopedEngine eng;
    VoiceChatSystem::ProfileFacts facts{true, 3, true, 80, 60};
    std::vector<std::tuple<uint32_t, bool, bool>> sent;
    // Copied while the fixture is constructed, before SetUp replaces sendVoiceState, so TearDown
    // can put back what was there.
    ReadyGameData::VoiceHooks saved = ReadyGameData::Voice();
    engine::GameObject* root = nullptr;
    VoiceChatButtons* buttons = nullptr;

    void SetUp() override {
        // Reads facts at the time of the call, so a test may still change them after SetUp, as
        // long as it does so before running frames.
        VoiceChatSystem::profile = [this] { return facts; };
        ReadyGameData::Voice().sendVoiceState = [this](uint32_t id, bool h, bool s) { sent.emplace_back(id, h, s); };
        // The store is shared by the whole process; without this reset a test would start from the
        // switches and guide flag an earlier one left.
        KeelhornFileMgr::Instance().SaveVoiceChatHear(false);
        KeelhornFileMgr::Instance().SaveVoiceChatSpeak(false);
        KeelhornFileMgr::Instance().SaveVoiceChatGuide(false);
        root = engine::GameObject::Create("Voice");
        buttons = root->AddComponent<VoiceChatButtons>();
        buttons->btnHear = Button("BtnHear");
        buttons->btnSpeak = Button("BtnSpeak");
        engine::GameObject* guide = engine::GameObject::Create("ItemGuide");
        guide->transform().SetParent(&root->transform());
        guide->AddComponent<widgets::Sprite>();
        engine::GameObject* label = engine::GameObject::Create("LabelDesc");
        label->transform().SetParent(&guide->transform());
        label->AddComponent<widgets::Label>();
    }
    void TearDown() override {
        // Both hooks capture this fixture, which is destroyed after TearDown; left in place they
        // would point at a dead object.
        ReadyGameData::Voice() = saved;
        VoiceChatSystem::profile = nullptr;
    }
    widgets::EventTrigger* Button(const char* name) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform().SetParent(&root->transform());
        go->AddComponent<widgets::Sprite>();
        return go->AddComponent<widgets::EventTrigger>();
    }
    static void Press(widgets::EventTrigger* b) {
        // The button counts as hovered for the press and the release, then the global is cleared
        // so that it does not carry over.
        widgets::EventSystem::hoveredObject = engine::Ref<engine::GameObject>(&b->gameObject());
        b->OnPress(true);
        b->OnPress(false);
        widgets::EventSystem::hoveredObject = {};
    }
    // Gives the sprite's name, not its visibility; hud::Shown answers that.
    std::string Shown(const engine::Ref<widgets::EventTrigger>& b) {
        return b.get()->gameObject().GetComponent<widgets::Sprite>()->spriteName;
    }
};

TEST_F(VoiceButtons, EachPressSavesShowsAndSendsTheSwitches) {
    eng.Run(2);  // Start: the saved state is shown and sent once
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(std::get<1>(sent[0]), false);
    EXPECT_EQ(Shown(buttons->btnHear), VoiceChatButtons::BTN_HEAR_DISABLE);

    // The rows are one sequence: each press starts from the state the row before left. From
    // off/off, speak gives on/on, speak again on/off, and a third time on/on; hear then gives
    // off/off, and hear again on/off, so speaking does not come back by itself.
    const struct {
        bool speakButton;
        bool hear, speak;
        const char *hearSprite, *speakSprite;
    } steps[] = {
        {true, true, true, VoiceChatButtons::BTN_HEAR_ENABLED, VoiceChatButtons::BTN_SPEAK_ENABLED},   // speaking needs hearing
        {true, true, false, VoiceChatButtons::BTN_HEAR_ENABLED, VoiceChatButtons::BTN_SPEAK_DISABLE},  // hearing stays
        {true, true, true, VoiceChatButtons::BTN_HEAR_ENABLED, VoiceChatButtons::BTN_SPEAK_ENABLED},
        {false, false, false, VoiceChatButtons::BTN_HEAR_DISABLE, VoiceChatButtons::BTN_SPEAK_DISABLE},  // hear off: speak too
        {false, true, false, VoiceChatButtons::BTN_HEAR_ENABLED, VoiceChatButtons::BTN_SPEAK_DISABLE},
    };
    KeelhornFileMgr& store = KeelhornFileMgr::Instance();
    for (const auto& s : steps) {
        Press(s.speakButton ? buttons->btnSpeak.get() : buttons->btnHear.get());
        EXPECT_EQ(store.LoadVoiceChatHear(), s.hear);
        EXPECT_EQ(store.LoadVoiceChatSpeak(), s.speak);
        EXPECT_EQ(Shown(buttons->btnHear), s.hearSprite);
        EXPECT_EQ(Shown(buttons->btnSpeak), s.speakSprite);
        EXPECT_EQ(sent.back(), std::make_tuple(ReadyGameData::PlayerId(), s.hear, s.speak));
    }
}

TEST_F(VoiceButtons, AProfileThatMayNotTalkSeesNoButtonsAndSendsNothing) {
    // Must come before the first frames, since the panel shows and sends its state at Start.
    facts.voiceChat = false;
    eng.Run(2);
    EXPECT_FALSE(hud::Shown(&buttons->btnHear.get()->gameObject()));
    EXPECT_FALSE(hud::Shown(&buttons->btnSpeak.get()->gameObject()));
    EXPECT_TRUE(sent.empty());
}

TEST_F(VoiceButtons, TheGuideShowsOnceWhileHearingIsOffAndIsGoneAfterItsFade) {
    eng.Run(2);
    engine::GameObject* guide = hud::Child(root, "ItemGuide");
    // SetUp never hides the bubble, so this checks that it is hidden before anyone asks for it.
    EXPECT_FALSE(hud::Shown(guide));
    buttons->ShowItemGuide();
    EXPECT_TRUE(hud::Shown(guide));
    eng.Run(120, 1.0 / 30);  // four seconds
    EXPECT_FALSE(hud::Shown(guide));
    // SetUp cleared this flag and no button was pressed, so hearing is still off for the second
    // call; the bubble stays hidden although that condition still holds.
    EXPECT_TRUE(KeelhornFileMgr::Instance().LoadVoiceChatGuide());
    buttons->ShowItemGuide();
    EXPECT_FALSE(hud::Shown(guide));
}

}  // namespace
