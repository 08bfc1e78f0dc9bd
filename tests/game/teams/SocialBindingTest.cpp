// The social binding's decision on the lobby's "findSocial" answer: a
// conflict, the own account, another account (with its two dialogs), a new
// binding, and a profile bound to another social account; a cancelled
// sign-in closes the mask.
#include "../flow/FlowFixture.h"

#include "game/SocialBinding.h"
#include "platform/host/HostSocial.h"
#include "session/LoginInfo.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "session/records/SubRecords.h"
#include "widgets/Label.h"

namespace {

using nlohmann::json;

struct Binding : FlowFixture {
    struct Sent {
        std::string path;
        json params;
        HttpConnection::Reply done;
    };
    std::vector<Sent> sent;
    GameCore* core = nullptr;

    void SetUp() override {
        FlowFixture::SetUp();
        HttpConnection::transport = [this](const std::string& path, const json& params, HttpConnection::Reply done) {
            sent.push_back({path, params, std::move(done)});
        };
        core = &GameCore::Instance();
        core->pd = std::make_shared<Player>();
        core->pd->id = "me";
        core->loginInfo = std::make_shared<LoginInfo>();
        HttpConnection::Instance().Init();
        SocialBinding::DestroyInstance();
        LoginInfo info;
        info.loginType = 1;
        SocialBinding::Instance().infos = info;
        TipTools::ShowMaskLoading();
    }
    void Pump() { HttpConnection::Instance().Update(); }
    void Answer(const json& reply) {
        ASSERT_FALSE(sent.empty());
        auto done = std::move(sent.front().done);
        sent.erase(sent.begin());
        done(reply);
        Pump();
    }
    Social Found(std::string saId, std::string id, bool conflict = false) {
        Social s;
        s.saId = std::move(saId);
        s.id = std::move(id);
        s.hasConflict = conflict;
        return s;
    }
};

TEST_F(Binding, EachFindSocialAnswerTakesItsBranch) {
    SocialBinding& b = SocialBinding::Instance();
    b.FindSocialCallback(Found("sa", "me", true));
    ASSERT_EQ(TipTools::dialogs.size(), 1u);
    EXPECT_EQ(TipTools::dialogs.back().title, "Already connected");
    EXPECT_TRUE(TipTools::maskShown);
    EXPECT_TRUE(TipTools::PressConfirm());
    EXPECT_FALSE(TipTools::maskShown);
    TipTools::dialogs.clear();

    // Another account: its profile is asked for first.
    TipTools::ShowMaskLoading();
    b.FindSocialCallback(Found("sa-2", "other"));
    Pump();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, "getPlayerInfo");
    EXPECT_TRUE(TipTools::maskShown);
    sent.clear();

    b.FindSocialCallback(Found("sa-1", "me"));  // the own account: bound at once
    EXPECT_TRUE(core->HasSocial());
    EXPECT_FALSE(TipTools::maskShown);

    // The own profile bound to another social account: asked before a new game.
    TipTools::ShowMaskLoading();
    b.FindSocialCallback(Found("", ""));
    Pump();
    EXPECT_TRUE(sent.empty());
    ASSERT_EQ(TipTools::dialogs.size(), 1u);
    EXPECT_EQ(TipTools::dialogs.back().title, "Continue?");
    TipTools::dialogs.clear();

    // A cancelled sign-in ends the binding.
    b.GetSocialInfo(nullptr);
    EXPECT_FALSE(TipTools::maskShown);
}

// The other account's name is a captain's own text: both questions show it as
// written, its brackets not read as colours.
TEST_F(Binding, TheOtherAccountsNameStandsInBothQuestionsAsWritten) {
    SocialBinding& b = SocialBinding::Instance();
    auto other = std::make_shared<Player>();
    other->id = "other";
    other->name = "[FF0000]Red[-] Bea";
    b.TipChangeAccount(other);
    b.ChangeAccount();
    ASSERT_EQ(TipTools::dialogs.size(), 2u);
    for (const auto& d : TipTools::dialogs) {
        SCOPED_TRACE(d.title);
        ASSERT_FALSE(d.args.empty());
        EXPECT_EQ(widgets::Label::StripMarkup(d.args[0]), "[FF0000]Red[-] Bea");
    }
}

TEST_F(Binding, AFreeProfileAsksForANewBinding) {
    SocialBinding::Instance().FindSocialCallback(Found("", ""));
    Pump();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, "bindSocial");
    EXPECT_EQ(sent[0].params.value("loginType", -1), 1);
}

// The profile of the game account holding the social account cannot be had:
// nothing is offered and the mask closes.
TEST_F(Binding, ARefusedProfileOffersNoAccount) {
    SocialBinding::Instance().FindSocialCallback(Found("sa-2", "other"));
    Pump();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, "getPlayerInfo");
    Answer(json{{"success", false}, {"errorCode", 13}, {"ts", 1}});
    EXPECT_TRUE(TipTools::dialogs.empty());
    EXPECT_FALSE(TipTools::maskShown);
}

// A refused binding (the social account holds another game account) binds
// nothing, even when the refusal names that account's record; an accepted one binds.
TEST_F(Binding, OnlyAnAcceptedBindingTakesTheSocialAccount) {
    LoginInfo guest;
    guest.loginType = 0;
    guest.gameId.udId = "HOST_me";
    guest.needCreate = false;
    LoginInfo::Save(guest);
    *core->loginInfo = guest;
    const json taken{{"saId", "openId:fb-1"}, {"id", "other"}, {"socialType", 3}, {"hasConflict", true}};
    const json mine{{"saId", "openId:fb-1"}, {"id", "me"}, {"socialType", 3}, {"hasConflict", false}};
    struct Case {
        const char* what;
        json reply;
        bool bound;
    };
    for (const Case& c : {Case{"refused with the owner's record", {{"success", false}, {"errorCode", 13}, {"social", taken}}, false},
                          Case{"refused bare", {{"success", false}, {"errorCode", 13}}, false},
                          Case{"accepted", {{"success", true}, {"social", mine}}, true}}) {
        SCOPED_TRACE(c.what);
        TipTools::ShowMaskLoading();
        SocialBinding::Instance().FindSocialCallback(Found("", ""));
        Pump();
        ASSERT_EQ(sent.size(), 1u);
        ASSERT_EQ(sent[0].path, "bindSocial");
        json reply = c.reply;
        reply["ts"] = 1;
        Answer(reply);
        EXPECT_FALSE(TipTools::maskShown);
        EXPECT_EQ(core->HasSocial(), c.bound);
        auto stored = LoginInfo::Load();
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->loginType, c.bound ? 1 : 0);  // the social identity is saved only when bound
        EXPECT_EQ(core->loginInfo->loginType, c.bound ? 1 : 0);
    }
}

// A binding asks the phone's social sign-in: no such service on the host, or
// the player backing out, ends it with the mask closed; an account found is
// looked up with the lobby by its ids, the mask up until the lobby answers.
TEST_F(Binding, ThePhonesSocialSignInAnswersEveryBinding) {
    std::vector<std::function<void()>> later;
    FlowSeam::delayInvoke = [&](std::function<void()> f, float) { later.push_back(std::move(f)); };
    struct Unset {
        ~Unset() {
            FlowSeam::delayInvoke = nullptr;
            HostSocial::signIn = nullptr;
        }
    } unset;
    struct Case {
        const char* what;
        std::function<void(HostSocial::Answer)> host;
        bool looksUp;
    };
    const Case cases[] = {
        {"no social sign-in on the host", nullptr, false},
        {"backed out", [](HostSocial::Answer a) { a(std::nullopt); }, false},
        {"signed in", [](HostSocial::Answer a) { a(HostSocialAccount{"open-7", "union-7"}); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TipTools::CloseMaskLoading();
        sent.clear();
        later.clear();
        HostSocial::signIn = c.host;
        const int asked = HostSocial::asked;
        SocialBinding::Instance().BindSocial({});
        EXPECT_TRUE(TipTools::maskShown);
        ASSERT_EQ(later.size(), 1u);  // the sign-in is asked a moment later
        later[0]();
        Pump();
        EXPECT_EQ(HostSocial::asked, asked + 1);
        EXPECT_EQ(TipTools::maskShown, c.looksUp);
        ASSERT_EQ(sent.size(), c.looksUp ? 1u : 0u);
        if (c.looksUp) {
            EXPECT_EQ(sent[0].path, "findSocial");
            EXPECT_EQ(sent[0].params["gameId"].value("openId", ""), "open-7");
            EXPECT_EQ(sent[0].params["gameId"].value("unionId", ""), "union-7");
        }
    }
}

}  // namespace
