// UI scripts: which lines parse and why the others are refused, and a script
// run one step a frame in a loop that ticks the engine itself, as the
// executable does: its touches reach the buttons, a failed step ends it and
// lifts its fingers, every wait is bounded.
#include <sstream>
#include <vector>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "tests/ui/ShellFixture.h"
#include "ui/XUIManage.h"
#include "ui/Btn.h"
#include "ui/UIScript.h"
#include "widgets/Driver.h"
#include "widgets/InputField.h"

namespace {

TEST(UIScriptParse, TheActionsAndTheirTargets) {
    std::string why;
    auto s = UIScript::Parse(
        "# a comment\n"
        "\n"
        "tap FirstSkill\n"
        "press \"UI Root/Panel/Wheel\"   # trailing comment\n"
        "move +5,-9\n"
        "release\n"
        "hold 100,200 1.5\n"
        "drag HelmGo/center@35,61 -70,+0 4\n"
        "finger 1\n"
        "wait 0.25\n"
        "wait-for BtnClose 30\n"
        "wait-text \"VICTORY\" 60\n"
        "type \"  hello all \"\n"
        "back\n"
        "snapshot\r\n"
        "wait-for ContainerBattle\n"
        "snapshot battle page  # after the tap\n"
        "quit\n",
        why);
    ASSERT_TRUE(s) << why;
    const auto& a = s->actions();
    ASSERT_EQ(a.size(), 16u);
    using K = UIScript::Kind;
    const K kinds[] = {K::Tap,    K::Press,   K::Move,     K::Release, K::Hold, K::Drag,
                       K::Finger, K::Wait,    K::WaitFor,  K::WaitText, K::Type, K::Back,
                       K::Snapshot, K::WaitFor, K::Snapshot, K::Quit};
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].kind, kinds[i]) << i;
    EXPECT_EQ(a[0].line, 3);
    EXPECT_EQ(a[1].a.path, "UI Root/Panel/Wheel");
    EXPECT_TRUE(a[2].a.relative);
    EXPECT_EQ(a[2].a.point.y, -9.0f);
    EXPECT_EQ(a[4].a.path, "");
    EXPECT_EQ(a[4].a.point.x, 100.0f);
    EXPECT_EQ(a[4].seconds, 1.5);
    EXPECT_EQ(a[5].a.path, "HelmGo/center");
    EXPECT_EQ(a[5].a.point.x, 35.0f);
    EXPECT_TRUE(a[5].b.relative);
    EXPECT_EQ(a[5].frames, 4);
    EXPECT_EQ(a[6].finger, 1);
    EXPECT_EQ(a[9].text, "VICTORY");
    EXPECT_EQ(a[10].text, "  hello all ");  // quoted: its blanks kept
    EXPECT_EQ(a[12].text, "");
    EXPECT_EQ(a[13].seconds, 10.0);  // the default bound
    EXPECT_EQ(a[14].text, "battle page");
    EXPECT_EQ(a[15].kind, K::Quit);
}

TEST(UIScriptParse, AWrongLineIsRefusedWithItsNumber) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"tap A\nfire B\n", "line 2: unknown action 'fire' (tap, press, move, release, hold, drag, finger, wait, "
                                  "wait-for, wait-gone, wait-still, wait-text, type, submit, back, background, foreground, snapshot, "
                                  "check-screen, quit)"},
        {"wait-gone\n", "line 1: 'wait-gone' takes an object path and seconds"},
        {"wait-gone 10,10\n", "line 1: wait-gone waits on an object, not a point"},
        {"wait-still 10,10 1\n", "line 1: wait-still waits on an object, not a point"},
        {"tap\n", "line 1: 'tap' takes an object path or a point x,y"},
        {"tap A B\n", "line 1: 'tap' takes an object path or a point x,y"},
        {"press \"UI Root/x\n", "line 1: a quote is not closed"},
        {"wait -1\n", "line 1: '-1' is not a time in seconds (0 to 3600)"},
        {"wait nan\n", "line 1: 'nan' is not a time in seconds (0 to 3600)"},
        {"wait 5000\n", "line 1: '5000' is not a time in seconds (0 to 3600)"},
        {"wait-for\n", "line 1: 'wait-for' takes an object path and seconds"},
        {"wait-for BtnClose 1 2\n", "line 1: 'wait-for' takes an object path and seconds"},
        {"quit now\n", "line 1: 'quit' takes nothing"},
        {"wait-for 10,10 2\n", "line 1: wait-for waits for an object, not a point"},
        {"hold A\n", "line 1: 'hold' takes an object path or a point, and seconds"},
        {"finger 12\n", "line 1: 'finger' takes a finger 0 to 9"},
        {"finger 1.5\n", "line 1: 'finger' takes a finger 0 to 9"},
        {"tap +5,+5\n", "line 1: a relative point belongs to move or to a drag's second target"},
        {"drag +1,+1 A\n", "line 1: a drag starts at an object or an absolute point"},
        {"drag A B 0\n", "line 1: '0' is not a number of frames (1 to 1000)"},
        {"tap -5,10\n", "line 1: a relative point belongs to move or to a drag's second target"},
        {"tap A@3\n", "line 1: 'A@3' is neither a path nor a path@dx,dy"},
        {"release now\n", "line 1: 'release' takes nothing"},
        {"type\n", "line 1: 'type' takes a text (quoted when it holds spaces)"},
        {"submit now\n", "line 1: 'submit' takes nothing"},
        {"background 5\n", "line 1: 'background' takes nothing"},
        {"type hello all\n", "line 1: 'type' takes a text (quoted when it holds spaces)"},
        {"type \"\"\n", "line 1: an empty quoted word"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(UIScript::Parse(c.text, why)) << c.text;
        EXPECT_EQ(why, c.error) << c.text;
    }
    std::string why;
    EXPECT_FALSE(UIScript::Load("/nonexistent/kh-script.txt", why));
    EXPECT_EQ(why, "cannot read /nonexistent/kh-script.txt");
}

// A receiver of button events that keeps what it was told.
class Receiver : public ButtonInterface {
public:
    std::string log;
    void procTouchDown(engine::GameObject* b) override { log += "down:" + b->name + " "; }
    void procTouchUp(engine::GameObject* b) override { log += "up:" + b->name + " "; }
};

// Closes on the back key.
class Closer : public engine::Component, public BackClickHandler {
public:
    int backs = 0;
    void BackClick() override { ++backs; }
};

class UIScriptRun : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        engine::GameObject::Create("BackKeys", &panelGo->transform())->AddComponent<XUIManage>();
        auto* recvGo = engine::GameObject::Create("Receiver", &panelGo->transform());
        recv = recvGo->AddComponent<Receiver>();
        for (auto [name, x] : {std::pair{"Fire", 300.0f}, std::pair{"Torpedo", 900.0f}}) {
            auto* b = Button(name, x, 200, 100, 60);
            b->AddComponent<Btn>()->SetBin(recvGo);
        }
        AddLabel("Result", "VICTORY", &panelGo->transform());
    }
    void TearDown() override {
        if (XUIManage* m = XUIManage::m_Instance()) m->RemoveAll();
        ShellFixture::TearDown();
    }
    // The executable's loop: the script's step, then the frame, until it is over (bounded).
    int Run(UIScript& s, int maxFrames = 400) {
        int n = 0;
        for (; n < maxFrames && !s.Done() && !s.Failed(); ++n) {
            s.Step(1.0 / 30.0, out);
            engine::Engine::Get().Tick(1.0 / 30.0);
        }
        s.Stop();
        engine::Engine::Get().Tick(1.0 / 30.0);
        return n;
    }
    UIScript Make(const std::string& text) {
        std::string why;
        auto s = UIScript::Parse(text, why);
        EXPECT_TRUE(s) << why;
        return s ? *s : UIScript{};
    }
    Receiver* recv = nullptr;
    std::ostringstream out;
};

TEST_F(UIScriptRun, TouchesReachTheButtonsOneStepAFrame) {
    auto s = Make("tap Fire\nwait 0.5\nhold Torpedo 0.5\nwait-text VICTORY 1\ntap 300,200\n");
    const int frames = Run(s);
    EXPECT_TRUE(s.Done());
    EXPECT_FALSE(s.Failed());
    EXPECT_EQ(recv->log, "down:Fire up:Fire down:Torpedo up:Torpedo down:Fire up:Fire ");
    // tap 2 frames, wait 15, hold 1 + 15, wait-text 1, tap 2.
    EXPECT_EQ(frames, 36);
}

TEST_F(UIScriptRun, TwoFingersHoldOneButtonWhileTheOtherTaps) {
    auto s = Make("press Fire\nfinger 1\ntap Torpedo\nfinger 0\nmove +10,+0\nrelease\n");
    Run(s);
    EXPECT_TRUE(s.Done());
    EXPECT_EQ(recv->log, "down:Fire down:Torpedo up:Torpedo up:Fire ");
}

TEST_F(UIScriptRun, AFailedStepEndsTheScriptLiftsItsFingerAndSaysWhy) {
    auto s = Make("press Fire\nwait-for Missing 0.5\ntap Torpedo\n");
    const int frames = Run(s);
    EXPECT_TRUE(s.Failed());
    EXPECT_FALSE(s.Done());
    EXPECT_EQ(s.failure(), "line 2 (wait-for Missing 0.5): no object 'Missing' within 0.5 s");
    EXPECT_NE(out.str().find("ui-script: line 2 (wait-for Missing 0.5): no object 'Missing' within 0.5 s; the script "
                             "ends, the game goes on"),
              std::string::npos);
    EXPECT_LE(frames, 18);  // bounded by its half second
    // The finger it held is lifted (over the button: its release); the last step never ran.
    EXPECT_EQ(recv->log, "down:Fire up:Fire ");
    auto again = Make("tap Nowhere\n");
    Run(again);
    EXPECT_EQ(again.failure(), "line 1 (tap Nowhere): no object 'Nowhere' on the screen");
    auto noFinger = Make("move +1,+1\n");
    Run(noFinger);
    EXPECT_EQ(noFinger.failure(), "line 1 (move +1,+1): no finger is down to move");
}

TEST_F(UIScriptRun, ATouchTakenByWhatLiesOverItsTargetIsNamed) {
    // A backdrop over the fire button, as a pop-up's lies over the lobby.
    auto* cover = Button("Backdrop", 300, 200, 400, 300, 50);
    auto covered = Make("tap Fire\nhold Fire 0.1\npress Fire\nrelease\n");
    Run(covered);
    EXPECT_EQ(recv->log, "");  // none of the touches reached the button
    const std::string said = out.str();
    for (const char* line : {"line 1 (tap Fire)", "line 2 (hold Fire 0.1)", "line 3 (press Fire)"})
        EXPECT_NE(said.find(std::string("ui-script: ") + line + ": the touch lands on " + cover->transform().path() +
                            ", which lies over " + widgets::UIDriver::Find("Fire")->transform().path()),
                  std::string::npos)
            << line << "\n" << said;
    // A touch on the target itself, or on what lies within it, says nothing.
    engine::DestroyImmediate(cover);
    out.str("");
    auto s = Make("tap Fire\n");
    Run(s);
    EXPECT_EQ(recv->log, "down:Fire up:Fire ");
    EXPECT_EQ(out.str().find("lands on"), std::string::npos) << out.str();
}

TEST_F(UIScriptRun, ATouchOnAButtonFadedOutWithWhatHoldsItIsNamed) {
    // A bar drawn at alpha 0 with the fire button on it: the button still answers.
    auto* bar = engine::GameObject::Create("Bar", &panelGo->transform());
    bar->AddComponent<widgets::Sprite>()->SetAlpha(0.0f);
    engine::GameObject* fire = widgets::UIDriver::Find("Fire");
    fire->transform().SetParent(&bar->transform(), true);
    // A mask drawn at alpha 0 of its own is meant to take touches unseen.
    auto* mask = Button("Mask", 900, 200, 200, 100, 5);
    mask->GetComponent<widgets::Sprite>()->SetAlpha(0.0f);
    auto s = Make("tap Fire\ntap Torpedo\n");
    Run(s);
    const std::string said = out.str();
    EXPECT_NE(said.find("ui-script: line 1 (tap Fire): the touch lands on " + fire->transform().path() +
                        ", which is drawn at alpha 0"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("line 2 (tap Torpedo): the touch lands on " + mask->transform().path() + ", which is drawn"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("which lies over"), std::string::npos) << said;  // the mask over Torpedo, as before
}

TEST_F(UIScriptRun, APathThatNamesSeveralObjectsTakesTheOneAFingerReachesOrFailsNamingThem) {
    // A list of rows each with its own "Join": one row scrolled far above the
    // screen, one on the screen but clipped out of the list, one in the list.
    auto* list = engine::GameObject::Create("List", &panelGo->transform());
    auto* clip = list->AddComponent<widgets::Panel>();
    clip->depth = 5;
    clip->clipping = widgets::Clipping::SoftClip;
    clip->baseClipRegion = {0, 0, 600, 200};
    struct Row {
        const char* name;
        float y;
        Receiver* heard;
        std::string path;
    } rows[] = {{"Old", 3160, nullptr, ""}, {"Clipped", 600, nullptr, ""}, {"Shown", 360, nullptr, ""}};
    std::vector<engine::GameObject*> inReach;
    for (Row& r : rows) {
        auto* row = engine::GameObject::Create(r.name, &list->transform());
        if (r.y == 360) inReach.push_back(row);
        r.heard = engine::GameObject::Create("Heard", &row->transform())->AddComponent<Receiver>();
        auto* join = Button("Join", 640, r.y, 100, 40, 1, &row->transform());
        join->AddComponent<Btn>()->SetBin(&r.heard->gameObject());
        r.path = join->transform().path();
    }
    engine::Engine::Get().Tick(1.0 / 30.0);
    ASSERT_EQ(widgets::UIDriver::Find("Join")->transform().path(), rows[0].path);  // the first found is out of sight

    auto s = Make("wait-for Join 1\ntap Join\n");
    Run(s);
    EXPECT_TRUE(s.Done()) << s.failure();
    EXPECT_EQ(rows[0].heard->log + rows[1].heard->log, "");
    EXPECT_EQ(rows[2].heard->log, "down:Join up:Join ");
    EXPECT_NE(out.str().find("ui-script: line 2 (tap Join): 'Join' names 3 objects: " + rows[0].path +
                             " at 640,3160 (off the screen); " + rows[1].path + " at 640,600 (nothing takes a touch there); " +
                             rows[2].path + " at 640,360 (a finger reaches it); the step takes " + rows[2].path + " at 640,360\n"),
              std::string::npos)
        << out.str();
    // A wait is met by any of them, and says they are several.
    EXPECT_NE(out.str().find("ui-script: line 1 (wait-for Join 1): 'Join' names 3 objects: " + rows[0].path +
                             " at 640,3160 (off the screen); " + rows[1].path + " at 640,600 (not shown); " + rows[2].path +
                             " at 640,360 (shown); the step takes " + rows[2].path + " at 640,360\n"),
              std::string::npos)
        << out.str();

    // Two in reach, three (two of them rows of one path), or none: the step
    // touches nothing and fails, naming them.
    struct Case {
        const char* name;
        float y;
        const char* verdict;
    } cases[] = {{"Second", 300, "; a finger reaches 2 of them: name one by a longer path"},
                 {"Shown", 420, "; a finger reaches 3 of them: name one by a longer path, or by its point where they share one"},
                 {nullptr, 0, "; a finger reaches none of them: name one by a longer path"}};
    for (const Case& c : cases) {
        rows[2].heard->log.clear();
        if (c.name) {
            auto* row = engine::GameObject::Create(c.name, &list->transform());
            inReach.push_back(row);
            Button("Join", 640, c.y, 100, 40, 1, &row->transform())->AddComponent<Btn>()->SetBin(&rows[2].heard->gameObject());
        } else {
            for (engine::GameObject* row : inReach) row->SetActive(false);
        }
        engine::Engine::Get().Tick(1.0 / 30.0);
        out.str("");
        auto unsure = Make("tap Join\n");
        Run(unsure);
        EXPECT_TRUE(unsure.Failed()) << out.str();
        EXPECT_EQ(rows[2].heard->log, "") << (c.name ? c.name : "none");
        const std::string& why = unsure.failure();
        EXPECT_EQ(why.rfind("line 1 (tap Join): 'Join' names ", 0), 0u) << why;
        const std::string verdict = c.verdict;
        EXPECT_TRUE(why.size() > verdict.size() && why.compare(why.size() - verdict.size(), verdict.size(), verdict) == 0) << why;
        EXPECT_NE(why.find(rows[0].path + " at 640,3160 (off the screen)"), std::string::npos) << why;
        if (c.name && c.y == 420) {  // rows of one path: theirs once, then each one's point
            EXPECT_NE(why.find("; " + rows[2].path + " at 640,360 (a finger reaches it), 640,420 (a finger reaches it);"),
                      std::string::npos)
                << why;
        }
    }
    // A longer path names one: it is taken, whether or not a finger reaches it.
    inReach[0]->SetActive(true);
    rows[2].heard->log.clear();
    out.str("");
    auto exact = Make("tap Shown/Join\n");
    Run(exact);
    EXPECT_TRUE(exact.Done()) << exact.failure();
    EXPECT_EQ(rows[2].heard->log, "down:Join up:Join ");
    EXPECT_EQ(out.str(), "");
}

TEST_F(UIScriptRun, WaitGoneEndsWhenTheObjectGoesOrFailsAtItsBound) {
    auto* gone = Button("Leaving", 640, 600, 50, 50);
    auto s = Make("wait-gone Leaving 2\ntap Fire\n");
    for (int i = 0; i < 5; ++i) {
        s.Step(1.0 / 30.0, out);
        engine::Engine::Get().Tick(1.0 / 30.0);
    }
    EXPECT_EQ(recv->log, "");  // still waiting
    engine::Destroy(gone);
    Run(s);
    EXPECT_TRUE(s.Done()) << s.failure();
    EXPECT_EQ(recv->log, "down:Fire up:Fire ");
    auto stays = Make("wait-gone Torpedo 0.5\n");
    const int frames = Run(stays);
    EXPECT_EQ(stays.failure(), "line 1 (wait-gone Torpedo 0.5): the object 'Torpedo' is still there after 0.5 s");
    EXPECT_LE(frames, 18);
}

TEST_F(UIScriptRun, WaitStillEndsOnceTheObjectHoldsStillAndFailsWhileItMoves) {
    auto* sliding = Button("Sliding", 100, 600, 50, 50);
    auto* inner = AddLabel("Caption", "in", &sliding->transform());
    auto s = Make("wait-still Sliding 2\ntap Fire\n");
    auto frame = [&] {
        s.Step(1.0 / 30.0, out);
        engine::Engine::Get().Tick(1.0 / 30.0);
    };
    // It slides for twelve frames, then its caption changes once: both count as moving.
    for (int i = 0; i < 12; ++i) {
        sliding->transform().SetPosition(sliding->transform().position() + engine::Vector3{0.01f, 0, 0});
        frame();
    }
    inner->SetTextRaw("changed");
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_EQ(recv->log, "");
    Run(s);
    EXPECT_TRUE(s.Done()) << s.failure();
    EXPECT_EQ(recv->log, "down:Fire up:Fire ");

    auto moving = Make("wait-still Sliding 0.5\n");
    for (int i = 0; i < 30 && !moving.Failed(); ++i) {
        sliding->transform().SetPosition(sliding->transform().position() + engine::Vector3{0.01f, 0, 0});
        moving.Step(1.0 / 30.0, out);
        engine::Engine::Get().Tick(1.0 / 30.0);
    }
    EXPECT_EQ(moving.failure(), "line 1 (wait-still Sliding 0.5): the object 'Sliding' did not hold still within 0.5 s");
}

TEST_F(UIScriptRun, TheBackKeyGoesToTheNewestViewAndTheSnapshotIsPrinted) {
    auto* go = engine::GameObject::Create("Board", &panelGo->transform());
    auto* closer = go->AddComponent<Closer>();
    go->AddComponent<XAndroidBackClick>();
    engine::Engine::Get().Tick(1.0 / 30.0);
    auto s = Make("back\nsnapshot\n");
    Run(s);
    EXPECT_TRUE(s.Done());
    EXPECT_EQ(closer->backs, 1);
    EXPECT_NE(out.str().find("ui-script: snapshot at line 2:\n"), std::string::npos);
    EXPECT_NE(out.str().find("VICTORY"), std::string::npos);
}

// Notes the app's moves to the background and back.
class PauseNotes : public engine::Component {
public:
    std::string log;
    void OnApplicationPause(bool paused) override { log += paused ? "pause " : "resume "; }
};

TEST_F(UIScriptRun, TheAppGoesToTheBackgroundAndComesBackOnceEach) {
    auto* notes = engine::GameObject::Create("Notes", &panelGo->transform())->AddComponent<PauseNotes>();
    auto s = Make("background\nbackground\nwait 0.1\nforeground\nforeground\ntap Fire\n");
    Run(s);
    EXPECT_TRUE(s.Done());
    EXPECT_FALSE(engine::Engine::Get().paused());
    EXPECT_EQ(notes->log, "pause resume ");  // a second move to where the app is already is nothing
    EXPECT_EQ(recv->log, "down:Fire up:Fire ");
}

TEST_F(UIScriptRun, TypingGoesToTheInputTheTapSelectedAndATapElsewhereLeavesIt) {
    auto* go = Button("ChatInput", 640, 500, 300, 40);
    auto* field = go->AddComponent<widgets::InputField>();
    field->characterLimit = 8;
    std::string left;  // the value when the input lost the focus, as a chat sends it
    field->onSelect.push_back([&](bool s) {
        if (!s) left = field->value();
    });
    // No input has the focus yet: the step says so and ends the script.
    auto before = Make("type hello\n");
    Run(before);
    EXPECT_EQ(before.failure(), "line 1 (type hello): no text input has the focus (tap one first)");
    EXPECT_EQ(field->value(), "");

    auto s = Make("tap ChatInput\ntype \"hi \"\ntype \"all of you\"\ntap Fire\n");
    Run(s);
    EXPECT_TRUE(s.Done()) << s.failure();
    EXPECT_EQ(left, "hi all o");  // typed in two steps, cut by the input's own limit
    EXPECT_FALSE(field->isSelected());
    EXPECT_EQ(recv->log, "down:Fire up:Fire ");
    // Once it has left the input, the next text has nowhere to go.
    auto after = Make("type more\n");
    Run(after);
    EXPECT_TRUE(after.Failed());
    EXPECT_EQ(field->value(), "hi all o");
}

TEST_F(UIScriptRun, TheReturnKeySubmitsTheTypedLineAndLeavesTheInputOnce) {
    auto* go = Button("ChatInput", 640, 500, 300, 40);
    auto* field = go->AddComponent<widgets::InputField>();
    std::vector<std::string> submitted, left;
    field->onSubmit.push_back([&] { submitted.push_back(field->value()); });
    field->onSelect.push_back([&](bool s) {
        if (!s) left.push_back(field->value());
    });
    // A listener on the input's object (as the battle chat binds) hears it left too.
    std::vector<std::string> heard;
    go->AddComponent<widgets::EventListener>()->onSelect = [&](engine::GameObject*, bool s) {
        if (!s) heard.push_back(field->value());
    };
    auto before = Make("submit\n");
    Run(before);
    EXPECT_EQ(before.failure(), "line 1 (submit): no text input has the focus (tap one first)");
    EXPECT_TRUE(submitted.empty());

    // Return, then a tap elsewhere: the line is submitted once and the input left once.
    auto s = Make("tap ChatInput\ntype \"all hands\"\nsubmit\ntap Fire\n");
    Run(s);
    EXPECT_TRUE(s.Done()) << s.failure();
    EXPECT_EQ(submitted, std::vector<std::string>{"all hands"});
    EXPECT_EQ(left, std::vector<std::string>{"all hands"});
    EXPECT_EQ(heard, std::vector<std::string>{"all hands"});
    EXPECT_FALSE(field->isSelected());
    EXPECT_FALSE(engine::Input::GetKey(engine::KeyCode::Return));  // the key was let go
    auto after = Make("submit\n");
    Run(after);
    EXPECT_TRUE(after.Failed());
    EXPECT_EQ(submitted.size(), 1u);
}

}  // namespace

TEST_F(UIScriptRun, TheScreenCheckRunsWithEverySnapshotAndAFindingFailsTheScriptAtItsEnd) {
    engine::Engine::Get().Tick(1.0 / 30.0);
    auto clean = Make("check-screen\nsnapshot lobby\n");
    Run(clean);
    EXPECT_TRUE(clean.Done());
    EXPECT_FALSE(clean.Failed());
    EXPECT_NE(out.str().find("ui-script: line 1: screen check: clean\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("== snapshot lobby\n"), std::string::npos);
    EXPECT_NE(out.str().find("== snapshot lobby\n"), std::string::npos);
    EXPECT_EQ(out.str().substr(out.str().size() - std::string("\nscreen check: clean\n").size()), "\nscreen check: clean\n");

    // A button slid off the right edge: every later step still runs, and the script fails when it is over.
    Button("Far", 1500, 200, 100, 60);
    out.str("");
    auto found = Make("snapshot\ntap Fire\n");
    Run(found);
    EXPECT_TRUE(found.Done());
    EXPECT_TRUE(found.Failed());
    EXPECT_EQ(found.CheckFindings(), 1);
    EXPECT_EQ(recv->log, "down:Fire up:Fire ");
    EXPECT_NE(out.str().find("screen check: 1 finding\n  off-screen UI/Panel/Far: [1450,170 100x60] lies outside"),
              std::string::npos)
        << out.str();
}
