/*
 * Shows the settings and applies what the player taps: an action writes to the local store, the
 * audio or the session player and then redraws the control it belongs to. `Show` fills the texts
 * and switches before it binds the buttons, selects the first tab and starts a loop that redraws
 * the account buttons every half second. Button actions that touch the window hold a weak
 * reference, so one that fires after the window is gone does nothing. The player is read anew from
 * `PlayerSession::player` at each use, and having none is a valid state. `OnDestroy` reports the
 * close to the opener.
 */
#include "lobby/personal/profile/SetPop.h"
#include "lobby/personal/profile/SmallPops.h"

#include <optional>
#include <system_error>

#include "core/AudioTools.h"
#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/KeelhornFileMgr.h"
#include "core/Outlog.h"
#include "core/ShipOutside.h"
#include "core/TextTool.h"
#include "engine/Engine.h"
#include "engine/Registry.h"
#include "engine/Routine.h"
#include "lobby/personal/PersonalLinks.h"
#include "lobby/personal/PersonalText.h"
#include "lobby/personal/PersonalUi.h"
#include "lobby/personal/profile/ChangeNamePop.h"
#include "lobby/personal/profile/SelectRegionPop.h"
#include "session/LobbyMarks.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "session/records/SubRecords.h"
#include "platform/NativeMgr.h"
#include "platform/SharePicture.h"
#include "platform/host/HostOpener.h"
#include "ui/TipTools.h"
#include "ui/UIServices.h"
#include "widgets/Label.h"
#include "widgets/Tween.h"

using namespace personal;

namespace {
// A player without a statistics object gets the default `arena` of `Statistic`. Callers take 1 or
// more as the sign that the matchmaking switch may be used.
int StatisticArena(const Player& p) {
    Statistic s;
    if (p.statistic.is_object()) kh_record::ReadRecord(p.statistic, s);
    return s.arena;
}
bool HasSocial(const Player& p) { return p.social.is_object(); }
// Without a social record this is the default of `Social`, so `RefreshAccountBind` asks
// `HasSocial` first.
int SocialType(const Player& p) {
    Social s;
    if (p.social.is_object()) kh_record::ReadRecord(p.social, s);
    return s.socialType;
}
// A social button's label: the look of its account kind, set by its bottom colour.
void LabelBottom(engine::GameObject* button, engine::Color bottom) {
    engine::Transform* t = button ? button->transform().Find("LabelBN") : nullptr;
    auto* l = t ? t->gameObject().GetComponent<widgets::Label>() : nullptr;
    if (!l) return;
    l->applyGradient = true;
    l->gradientBottom = bottom;
}
// Removes every occurrence, not just a leading one: "#A#B" without '#' becomes "AB".
std::string Without(std::string s, char c) {
    s.erase(std::remove(s.begin(), s.end(), c), s.end());
    return s;
}
}  // namespace

void SetPop::Deserialize(const engine::Fields& f) { f.Read(*this); }

SetPop* SetPop::Open(engine::GameObject* parent, MasterControlBase* mc, std::function<void()> cb) {
    auto* pop = MakePop<SetPop>(TEMPLATE, parent);
    if (pop) pop->Show(mc, std::move(cb));
    return pop;
}

void SetPop::Show(MasterControlBase* mc, std::function<void()> cb) {
    SetMasterControl(mc, 1);
    callback = std::move(cb);
    InitUI();
    BtnsBindEvent();
    ShowSelectMenu(MENU_BASE);
    RefreshMenuRudderMark();
    StartCoroutine(CheckAccountBindRefesh());
    PopAnimation();
}

std::string SetPop::LanguageName() const {
    const auto& languages = ShipOutsideDB::shipOutside.language;
    const std::string* name = languages.Get(TextTool::Instance().currentLanguage);
    // A language the table does not name shows its key.
    return name ? *name : TextTool::Instance().currentLanguage;
}

// The knob stands at x 62 for on and x -62 for off. On the matchmaking switch "on" is the Local
// side and "off" the Global side.
void SetPop::SetSwitch(engine::GameObject* sw, bool on, bool animate) {
    engine::GameObject* knob = Child(sw, "SpriteSelect");
    if (!knob) return;
    // A slide still running from an earlier tap would keep pulling the knob to its old end. The
    // tween is removed immediately because the new position or the new slide is set in this same
    // call.
    if (auto* t = knob->GetComponent<widgets::TweenPosition>()) engine::DestroyImmediate(t);
    const engine::Vector3 to = on ? ON_OFFSET : OFF_OFFSET;
    if (animate) widgets::TweenPosition::Begin(knob, 0.1f, to);
    else knob->transform().SetLocalPosition(to);
    if (auto* l = Comp<widgets::Label>(sw, "LabelOn")) l->color = on ? SELECT_COLOR : NOT_SELECT_COLOR;
    if (auto* l = Comp<widgets::Label>(sw, "LabelOff")) l->color = on ? NOT_SELECT_COLOR : SELECT_COLOR;
}

void SetPop::InitUI() {
    auto p = PlayerSession::player;
    auto& store = KeelhornFileMgr::Instance();
    SetText(labelName.get(), "Settings");
    SetText(Child(menuBaseSet.get(), "LabelBN"), "System");
    SetText(Child(menuRudder.get(), "LabelBN"), "Controls");
    SetText(Child(btnLanguage.get(), "LabelDesc"), "Language");
    SetPlain(Child(btnLanguage.get(), "LabelBN"), LanguageName());
    SetText(Child(btnMusic.get(), "LabelDesc"), "Music");
    SetText(Child(btnSFX.get(), "LabelDesc"), "SFX");
    SetText(Child(btnServer.get(), "LabelDesc"), "Matchmaking");
    for (auto* sw : {btnMusic.get(), btnSFX.get()}) {
        SetText(Child(sw, "LabelOn"), "On");
        SetText(Child(sw, "LabelOff"), "Off");
    }
    SetText(Child(btnServer.get(), "LabelOn"), "Local");
    SetText(Child(btnServer.get(), "LabelOff"), "Global");
    // Only the stored word "close" means off; any other value shows as on. `ToggleMusic` and
    // `ToggleSfx` use the same test, so the switch and the next tap agree.
    SetSwitch(btnMusic.get(), store.LoadBgm() != "close", false);
    SetSwitch(btnSFX.get(), store.LoadSe() != "close", false);
    // Without a player the switch rests on Local.
    SetSwitch(btnServer.get(), !p || p->CheckIsLocal(), false);
    // Matchmaking scope can be changed from a statistics arena of 1. Below that the button is
    // disabled and its knob is grey, and `ToggleMatch` repeats the test before it changes
    // anything.
    const bool matchLive = p && StatisticArena(*p) >= 1;
    personal::SetEnabled(btnServer.get(), matchLive);
    if (auto* knob = Comp<widgets::Sprite>(btnServer.get(), "SpriteSelect")) knob->isGrey = !matchLive;
    SetText(Child(btnCN.get(), "LabelBN"), "Change Name");
    SetText(Child(btnCredits.get(), "LabelBN"), "Credits");
    SetText(Child(btnPrivacy.get(), "LabelBN"), "Privacy");
    SetText(Child(btnService.get(), "LabelBN"), "Terms of Service");
    SetText(Child(btnBR.get(), "LabelBN"), "Buttons");
    SetText(Child(btnRR.get(), "LabelBN"), "Steering Wheel");
    SetText(Child(btnFeedback.get(), "LabelBN"), "FEEDBACK");
    SetText(Child(btnShare.get(), "LabelBN"), "SHARE");
    // This test is on the player's own `arena`, not the one in the statistics used above. The
    // click action of the button makes the same test again.
    if (p && p->arena <= 0 && btnCN) DisableSprite(&btnCN->transform(), true);
    RefreshAccountBind();
    if (GameConfig::GAME_CONFIG_MODE == GameConfigMode::REVIEW) SetActive(btnLanguage.get(), false);
    SetActive(btnCredits.get(), false);
}

void SetPop::BtnsBindEvent() {
    engine::Ref<SetPop> self(this);
    // Turns an action on the window into one without arguments that is dropped once the window is
    // gone.
    auto with = [self](auto fn) {
        return [self, fn] {
            if (self) fn(*self);
        };
    };
    BindPress(btnDisable.get(), with([](SetPop& s) { s.BackClick(); }));
    Bind(btnClose.get(), with([](SetPop& s) { s.BackClick(); }));
    BindPress(menuBaseSet.get(), with([](SetPop& s) {
        UIServices::PlayOE("ClickBtn");
        s.ShowSelectMenu(MENU_BASE);
    }));
    BindPress(menuRudder.get(), with([](SetPop& s) {
        UIServices::PlayOE("ClickBtn");
        auto& store = KeelhornFileMgr::Instance();
        // The first visit to this tab retires its hint. The flag is saved before the redraw
        // because `RefreshMenuRudderMark` reads it back from the store; `setMarkRefresh` is raised
        // for the marks kept outside this window.
        if (!store.LoadHasGuideRudder()) {
            store.SaveHasGuideRudder(true);
            TopInfoMarks::setMarkRefresh = true;
            s.RefreshMenuRudderMark();
        }
        s.ShowSelectMenu(MENU_RUDDER);
    }));
    // The index is 0 for buttons and 1 for the steering wheel, both in the store and in
    // `ShowSelectRudder`.
    BindPress(btnBR.get(), with([](SetPop& s) {
        UIServices::PlayOE("ClickBtn");
        s.ShowSelectRudder(0);
        KeelhornFileMgr::Instance().SaveRudder(0);
    }));
    BindPress(btnRR.get(), with([](SetPop& s) {
        UIServices::PlayOE("ClickBtn");
        s.ShowSelectRudder(1);
        KeelhornFileMgr::Instance().SaveRudder(1);
    }));
    Bind(btnLanguage.get(), with([](SetPop& s) {
        // The list is placed beside this window, not inside it: under the master control or,
        // without one, under the window's own parent.
        engine::GameObject* parent = s.masterControl ? &s.masterControl->gameObject()
                                                     : &s.gameObject().transform().parent()->gameObject();
        engine::Ref<SetPop> me(&s);
        SelectRegionPop::Open(parent, [me](const std::string& key, const std::string& name) {
            // Picking a language only asks. Nothing changes until the dialog is confirmed, and
            // picking the current one does not even ask.
            if (me && key != TextTool::Instance().currentLanguage) me->AskChangeLanguage(key, name);
        }, "Language", TextTool::Instance().currentLanguage);
    }));
    Bind(btnMusic.get(), with([](SetPop& s) { s.ToggleMusic(); }));
    Bind(btnSFX.get(), with([](SetPop& s) { s.ToggleSfx(); }));
    Bind(btnServer.get(), with([](SetPop& s) { s.ToggleMatch(); }));
    Bind(btnCN.get(), with([](SetPop& s) {
        auto p = PlayerSession::player;
        if (!p || p->arena <= 0) return;
        engine::GameObject* parent = s.masterControl ? &s.masterControl->gameObject()
                                                     : &s.gameObject().transform().parent()->gameObject();
        ChangeNamePop::Open(parent, s.masterControl.get(), nullptr);
    }));
    // Hidden in the window; outside the review mode it rolls the credits.
    Bind(btnCredits.get(), with([](SetPop& s) {
        if (GameConfig::GAME_CONFIG_MODE == GameConfigMode::REVIEW) return;
        CreditsPop::Open(s.masterControl ? &s.masterControl->gameObject() : &s.gameObject());
    }));
    Bind(btnPrivacy.get(), [] { HostOpener::OpenUrl(PersonalLinks::privacyPage); });
    Bind(btnService.get(), [] {
        HostOpener::OpenUrl(TextTool::Instance().currentLanguage == "en" ? PersonalLinks::termsPageEn
                                                                          : PersonalLinks::termsPageOther);
    });
    // Shared by both account buttons, which are active only while an account is bound. The social
    // record is tested again at the tap, since the buttons can lag behind the player's state by up
    // to half a second.
    auto logout = [] {
        auto p = PlayerSession::player;
        if (p && HasSocial(*p)) FlowSeam::Logout();
    };
    Bind(btnChat.get(), logout);
    Bind(btnFB.get(), logout);
    Bind(btnFeedback.get(), with([](SetPop& s) { s.FeedbackOnClick(); }));
    Bind(btnShare.get(), with([](SetPop& s) { s.OnShareClick(); }));
    if (btnProfiler) {
        auto* t = widgets::EventTrigger::Get(btnProfiler.get());
        t->onDoubleClick.push_back(with([](SetPop& s) { s.DebugTap(); }));
    }
}

// The first double tap only flips the profiler setting; the second also opens the debug tools.
// `debugCount` is tested before it grows, so the values 0, 1, 2, 3 give no, yes, no, yes.
void SetPop::DebugTap() {
    // The frame-rate counter and the debug tools exist only outside the release mode.
    if (GameConfig::GAME_CONFIG_MODE == GameConfigMode::RELEASE) return;
    GameConfig::SetSHOWPROFILER(!GameConfig::GetSHOWPROFILER());
    if (debugCount % 2 == 1) TipTools::ShowDebugToolsDailog();
    ++debugCount;
}

// Exactly one tab's content is active for the two indexes in use. Opening the controls tab reads
// the saved choice again, so its marks always follow the store.
void SetPop::ShowSelectMenu(int selectIndex) {
    SetSprite(menuBaseSet.get(), selectIndex == MENU_BASE ? "shop_menu_p" : "shop_menu_n");
    SetSprite(menuRudder.get(), selectIndex == MENU_RUDDER ? "shop_menu_p" : "shop_menu_n");
    SetActive(itemBaseSet.get(), selectIndex == MENU_BASE);
    SetActive(itemRudder.get(), selectIndex == MENU_RUDDER);
    if (selectIndex == MENU_RUDDER) ShowSelectRudder(KeelhornFileMgr::Instance().LoadRudder());
}

// An index other than 0 or 1 leaves both choices unmarked.
void SetPop::ShowSelectRudder(int selectIndex) {
    auto mark = [](engine::GameObject* b, bool on) {
        SetSprite(b, on ? RUDDER_SELECT : RUDDER_NORMAL);
        SetSprite(Child(b, "SpriteBox"), on ? CHECK_BG_P : CHECK_BG_N);
        SetActive(Child(b, "SpriteSelect"), on);
    };
    mark(btnBR.get(), selectIndex == 0);
    mark(btnRR.get(), selectIndex == 1);
}

// The hint shows only while the tab has never been visited, a player exists and that player has
// `controlTips` set.
void SetPop::RefreshMenuRudderMark() {
    auto p = PlayerSession::player;
    SetActive(Child(menuRudder.get(), "SpriteMark"),
              !KeelhornFileMgr::Instance().LoadHasGuideRudder() && p && p->controlTips);
}

// `on` is the state before the tap, so its negation is both saved and shown. With "close" stored,
// `on` is false: the music opens, true is saved and the knob slides to x 62.
void SetPop::ToggleMusic() {
    const bool on = KeelhornFileMgr::Instance().LoadBgm() != "close";
    if (on) AudioTools::Instance().CloseBgm();
    else AudioTools::Instance().OpenBgm();
    KeelhornFileMgr::Instance().SaveBGM(!on);
    SetSwitch(btnMusic.get(), !on, true);
}

void SetPop::ToggleSfx() {
    const bool on = KeelhornFileMgr::Instance().LoadSe() != "close";
    if (on) AudioTools::Instance().CloseSe();
    else AudioTools::Instance().OpenSe();
    KeelhornFileMgr::Instance().SaveSe(!on);
    SetSwitch(btnSFX.get(), !on, true);
}

// `local` is read before the change. From Local, match region 1 is set, the global notice appears
// and the knob slides to x -62; from Global, region 0 is set and the knob slides back to x 62.
void SetPop::ToggleMatch() {
    auto p = PlayerSession::player;
    if (!p || StatisticArena(*p) < 1) return;
    const bool local = p->CheckIsLocal();
    p->SetMatchRegion(local ? 1 : 0);
    ShowLabelWarn(local ? "GLOBAL_MATCH_ON" : "GLOBAL_MATCH_OFF", {});
    SetSwitch(btnServer.get(), !local, true);
}

void SetPop::HideLoginBind() {
    SetPlain(labelBindDesc.get(), "");
    SetActive(btnChat.get(), false);
    SetActive(btnFB.get(), false);
}

// Gives both buttons their login labels, tints and places again, undoing the logout label and the
// centred position that `RefreshAccountBind` sets for a bound account. Both stay hidden.
void SetPop::SetDefaultBtn() {
    SetPlain(labelBindDesc.get(), "");
    SetActive(btnChat.get(), false);
    if (btnChat) btnChat->transform().SetLocalPosition({0, -58, 0});
    SetText(Child(btnChat.get(), "LabelBN"), "{0} Login", {UIServices::Translate("WeChat")});
    LabelBottom(btnChat.get(), widgets::Rgba(162, 215, 177, 255));
    SetActive(btnFB.get(), false);
    if (btnFB) btnFB->transform().SetLocalPosition({0, 58, 0});
    SetText(Child(btnFB.get(), "LabelBN"), "{0} Login", {UIServices::Translate("Facebook")});
    LabelBottom(btnFB.get(), widgets::Rgba(55, 90, 168, 255));
}

// Called from `InitUI` and then by the loop, so an account bound or lost while the window is open
// shows without reopening it. The channels named first get no account section at all.
void SetPop::RefreshAccountBind() {
    const GameChannel ch = GameConfig::GAME_CHANNEL;
    if (ch == GameChannel::TEST || ch == GameChannel::YJ || ch == GameChannel::HWOVERSEA) {
        HideLoginBind();
        return;
    }
    auto p = PlayerSession::player;
    if (!p || !HasSocial(*p)) {
        SetDefaultBtn();
        return;
    }
    // Type 2 is WeChat and type 3 is Facebook; any other value is treated as no account. For type
    // 3, `btnFB` moves to the centre as the logout button and `btnChat` is hidden.
    const int type = SocialType(*p);
    if (type != 2 && type != 3) {
        SetDefaultBtn();
        return;
    }
    engine::GameObject* shown = type == 3 ? btnFB.get() : btnChat.get();
    engine::GameObject* hidden = type == 3 ? btnChat.get() : btnFB.get();
    SetText(labelBindDesc.get(), "Logged in to {0}", {UIServices::Translate(type == 3 ? "Facebook" : "WeChat")});
    SetActive(hidden, false);
    SetActive(shown, true);
    if (shown) shown->transform().SetLocalPosition({0, 0, 0});
    SetSprite(shown, "wechat_logout_n");
    SetText(Child(shown, "LabelBN"), "Log out");
    LabelBottom(shown, widgets::Rgba(212, 158, 158, 255));
}

// Waits before the first redraw because `InitUI` has already drawn the current state.
engine::Routine SetPop::CheckAccountBindRefesh() {
    for (;;) {
        co_await engine::WaitForSeconds(0.5f);
        RefreshAccountBind();
    }
}

// The confirmed action updates the button only if the window still exists, but changes the
// language either way. The restart comes last, so that the language and the saved mark are set
// before it begins.
void SetPop::AskChangeLanguage(const std::string& key, const std::string& value) {
    engine::Ref<SetPop> self(this);
    TipTools::ShowDailog("Warning", "CHANGE LANGUAGE", true,
                         [self, key, value] {
                             if (self) SetPlain(Child(self->btnLanguage.get(), "LabelBN"), value);
                             TextTool::Instance().SetLanguage(key);
                             KeelhornFileMgr::Instance().SaveChangeLanguage(true);
                             FlowSeam::ReStart();
                         },
                         [] {}, nullptr, false, true);
}

// The body is put together as plain text and escaped once as a whole, so its line breaks and
// separators are escaped together with the values. A tag "#AB12" is written as "TAG: AB12". An
// empty mailbox gives an empty link.
std::string SetPop::IOSFeedbackURL(const std::string& mailbox, const std::string& product, const std::string& tag,
                                   const std::string& version, const std::string& language,
                                   const std::string& model) {
    if (mailbox.empty()) return {};
    const std::string body = "\n\n----------------\nTAG: " + Without(tag, '#') + "\nVersion: " + version +
                             "\nLanguage : " + language + "\nDevideModel: " + model + "\n";
    return "mailto:" + EscapeUri(mailbox) + "?subject=" + EscapeUri(product) + "&body=" + EscapeUri(body);
}

// The line breaks are written in already escaped form here, so each value has to be escaped on its
// own. Escaping the finished body would turn the "%" of "%0d%0a" into "%25" and the breaks would
// show as text. The product name loses its spaces before it becomes the subject.
std::string SetPop::AndroidFeedbackURL(const std::string& mailbox, const std::string& product, const std::string& tag,
                                       const std::string& version, const std::string& language,
                                       const std::string& model) {
    if (mailbox.empty()) return {};
    const std::string nl = "%0d%0a";
    return "mailto:" + EscapeUri(mailbox) + "?subject=" + EscapeUri(Without(product, ' ')) + "&body=" + nl + nl +
           "----------------" + "TAG: " + EscapeUri(Without(tag, '#')) + nl + "Version: " + EscapeUri(version) + nl +
           "Language : " + EscapeUri(language) + nl + "DevideModel: " + EscapeUri(model) + nl;
}

void SetPop::FeedbackOnClick() {
    auto p = PlayerSession::player;
    // Without a player the link is still built, with nothing after "TAG: ".
    const std::string url =
        IOSFeedbackURL(PersonalLinks::supportMail, PersonalLinks::productName, p ? p->tag : std::string(),
                       NativeMgr::Instance().GetVersion(), TextTool::Instance().currentLanguage,
                       NativeMgr::Instance().GetDeviceType());
    HostOpener::OpenMail(url);  // an empty mailbox opens nothing
}

std::filesystem::path SetPop::SharePicturePath() { return engine::Application::persistentDataPath() / "shareImg.jpg"; }

void SetPop::OnShareClick() {
    if (PersonalLinks::sharePage.empty()) return;
    const std::filesystem::path path = SharePicturePath();
    // With an `error_code`, `exists` does not throw; a check that fails counts as no file.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        const std::optional<RgbImage> icon = SharePicture::Decode(m_shareIcon.get());
        if (!icon) Outlog::Warn("share picture: the share icon does not read");
        else if (!SharePicture::WriteJpeg(*icon, path)) Outlog::Warn("share picture not written to " + path.string());
    }
    // Checked again after the attempt to write, so an icon that could not be read or written ends
    // as an empty path and not as the path of a missing file.
    const std::string picture = std::filesystem::exists(path, ec) ? path.string() : std::string();
    HostOpener::Share(picture, PersonalLinks::sharePage + "?referrer=share", PersonalLinks::productName);
}

void SetPop::BackClick() {
    if (!gameObject().destroyPending()) engine::Destroy(&gameObject());
}

// `closed_` keeps the report to a single run. The mark is raised before the callback, which
// therefore finds it set, and the callback is moved to a local first, so the member is empty while
// it runs.
void SetPop::OnDestroy() {
    if (closed_) return;
    closed_ = true;
    BattlePanelMarks::achMarkRefresh = true;
    if (auto cb = std::move(callback)) {
        callback = nullptr;
        cb();
    }
}
