/*
 * Runs a group of small pop-ups and a set of web links. `SmallPopOf::Open` makes a pop-up from its
 * template, stores `onClose` and calls that type's own `Show`, which first goes through the shared
 * `SmallPop::Open` and then sets texts and buttons. `Close` only requests destruction; `onClose`
 * runs from `OnDestroy`, so it does not depend on which control closed the pop-up. The credits and
 * the web links do not go through `SmallPopOf`.
 */
#include "lobby/personal/profile/SmallPops.h"

#include <cmath>

#include "core/GameConfig.h"
#include "core/ShipOutside.h"
#include "engine/Registry.h"
#include "lobby/personal/PersonalLinks.h"
#include "lobby/personal/PersonalUi.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "session/records/SubRecords.h"
#include "platform/NativeMgr.h"
#include "platform/host/HostOpener.h"
#include "widgets/Label.h"
#include "widgets/Tween.h"

using namespace personal;

namespace {
// A closing action that holds only a weak reference to the pop-up.
template <class T>
std::function<void()> CloseOf(T* pop) {
    engine::Ref<T> self(pop);
    return [self] {
        if (self) self->Close();
    };
}

// A notice that is not an object, a missing key and a value that is not a string all give an empty
// string, so an incomplete notice shows blank fields instead of throwing.
std::string Str(const nlohmann::ordered_json& j, const char* key) {
    if (!j.is_object()) return {};
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

// -- shared ------------------------------------------------------------------

void SmallPop::Open(MasterControlBase* mc) {
    SetMasterControl(mc, 1);
    PopAnimation();
}

void SmallPop::Close() {
    if (!gameObject().destroyPending()) engine::Destroy(&gameObject());
}

// The callback is moved out and the member cleared before the call, so it cannot run a second
// time.
void SmallPop::OnDestroy() {
    if (auto f = std::move(onClose)) {
        onClose = nullptr;
        f();
    }
}

template <class T>
void SmallPopOf<T>::Deserialize(const engine::Fields& f) {
    // The cast hands `Read` the concrete pop-up type instead of this base.
    f.Read(static_cast<T&>(*this));
}

template <class T>
T* SmallPopOf<T>::Open(engine::GameObject* parent, MasterControlBase* mc, std::function<void()> onClose) {
    T* pop = MakePop<T>(T::TEMPLATE, parent);
    // `onClose` runs in this case too, at once, so a caller that waits for the close can go on.
    if (!pop) {
        if (onClose) onClose();
        return nullptr;
    }
    pop->onClose = std::move(onClose);
    pop->Show(mc);
    return pop;
}

// The template bodies are in this source file, so a pop-up type used through `SmallPopOf` from
// elsewhere needs its instantiation here to link.
template class SmallPopOf<LoginThirdPartyPop>;
template class SmallPopOf<EvaluatePop>;
template class SmallPopOf<GCenterPop>;

// -- system notice -----------------------------------------------------------

void LoginThirdPartyPop::Show(MasterControlBase* mc) {
    // Without a player the fields stay as `SystemNotice` sets them, and the pop-up opens all the
    // same.
    SystemNotice n;
    if (auto p = PlayerSession::player) {
        n.title = Str(p->systemNotice, "title");
        n.content = Str(p->systemNotice, "content");
        n.confirm = Str(p->systemNotice, "confirm");
        n.url = Str(p->systemNotice, "url");
    }
    Show(mc, n);
}

void LoginThirdPartyPop::Show(MasterControlBase* mc, const SystemNotice& notice) {
    SmallPop::Open(mc);
    // The server's own words: shown as sent.
    SetPlain(labelTitle.get(), notice.title);
    SetPlain(labelDesc.get(), notice.content);
    SetPlain(Child(btnFB.get(), "LabelBN"), notice.confirm);
    url_ = notice.url;
    auto close = CloseOf(this);
    BindPress(btnDisable.get(), close);
    Bind(btnClose.get(), close);
    engine::Ref<LoginThirdPartyPop> self(this);
    Bind(btnFB.get(), [self] {
        if (!self) return;
        // Only an http or https address opens; an empty one opens nothing.
        if (!self->url_.empty()) HostOpener::OpenUrl(self->url_);
        self->Close();
    });
}

// -- review prompt -----------------------------------------------------------

std::string EvaluatePop::StorePage() {
    // An empty result means there is no page to open, and the review button then only closes the
    // pop-up. The bundle id is added only to a configured address, so an empty setting does not
    // become a bare "?id=".
    switch (GameConfig::GAME_CHANNEL) {
        case GameChannel::GOOGLEPLAY:
            if (PersonalLinks::googlePlayStore.empty()) return {};
            return PersonalLinks::googlePlayStore + "?id=" + EscapeUri(NativeMgr::Instance().GetBundleId());
        case GameChannel::YJ: return PersonalLinks::huaweiStore;
        case GameChannel::APPSTORE: return PersonalLinks::appStoreReviews;
        default: return {};
    }
}

void EvaluatePop::Show(MasterControlBase* mc) {
    SmallPop::Open(mc);
    SetText(labelTitle.get(), "Review");
    // No-break spaces keep the question from being wrapped between its words.
    SetText(labelInfo.get(), "How\u00A0you\u00A0feel\u00A0about\u00A0this\u00A0game?");
    SetText(Child(btnAccept.get(), "LabelBN"), "Write a review");
    SetText(Child(btnRefuse.get(), "LabelBN"), "Refuse");
    auto close = CloseOf(this);
    Bind(btnClose.get(), close);
    Bind(btnRefuse.get(), close);
    engine::Ref<EvaluatePop> self(this);
    Bind(btnAccept.get(), [self] {
        if (!self) return;
        const std::string page = StorePage();
        if (!page.empty()) HostOpener::OpenUrl(page);
        self->Close();
    });
    // The background takes the touch and does nothing.
}

// -- unsaved account hint ----------------------------------------------------

void GCenterPop::Show(MasterControlBase* mc) {
    SmallPop::Open(mc);
    SetText(labelTitle.get(), "Lost Account");
    SetText(labelInfo.get(), "Save your game by connecting it to Game Center.");
    SetText(Child(btnAccept.get(), "LabelBN"), "OK");
    auto close = CloseOf(this);
    Bind(btnClose.get(), close);
    Bind(btnAccept.get(), close);
}

// -- credits -----------------------------------------------------------------

void CreditsPop::Deserialize(const engine::Fields& f) { f.Read(*this); }

CreditsPop* CreditsPop::Open(engine::GameObject* parent) {
    auto* pop = MakePop<CreditsPop>(TEMPLATE, parent);
    if (pop) pop->Show();
    return pop;
}

void CreditsPop::Close() {
    if (!gameObject().destroyPending()) engine::Destroy(&gameObject());
}

void CreditsPop::Show() {
    const auto pages = ShipOutsideDB::shipOutside.GetCredits();
    // Names from the configuration: shown as written there.
    SetPlain(labelInfo.get(), pages[0]);
    SetPlain(labelEnd.get(), pages[1]);
    BindPress(btnHide.get(), CloseOf(this));
    auto* label = labelInfo ? labelInfo->GetComponent<widgets::Label>() : nullptr;
    // Without a label there is no roll and no closing by itself, but the press bound above still
    // closes the credits.
    if (!label) return;
    // The start and the end of the roll come from the printed height. A height of 2000 gives
    // `half` 1000: the label starts at y -740 and ends at y 2000 after 2000 / `SPEED` seconds. If
    // its pivot is the centre, the upper edge starts at 260.
    label->height = static_cast<int>(std::lround(label->printedSize().y));
    const int half = label->height / 2;
    const float top = static_cast<float>(half + 1000);
    labelInfo->transform().SetLocalPosition({0, static_cast<float>(260 - half), 0});
    auto* tw = widgets::TweenPosition::Begin(labelInfo.get(), top / SPEED, {0, top, 0});
    if (!tw) return;
    tw->method = widgets::TweenMethod::Linear;
    tw->delay = 0.1f;
    tw->SetOnFinished(CloseOf(this));
}

// -- community links ---------------------------------------------------------

void XUIEnterWebClick::Deserialize(const engine::Fields& f) { f.Read(*this); }

void XUIEnterWebClick::OnEnable() {
    // `OnEnable` can run again whenever the object is re-enabled; binding twice would add a second
    // action to each button.
    if (bound_) return;
    bound_ = true;
    // Holds a pointer to the setting and not a copy, so the address is read at the tap. A null
    // pointer makes a button that opens nothing.
    auto link = [](const std::string* page) {
        return [page] {
            // An address left empty (the setting's default) opens nothing.
            if (page && !page->empty()) HostOpener::OpenUrl(*page);
        };
    };
    Bind(m_facebook.get(), link(&PersonalLinks::facebookPage));
    Bind(m_twitter.get(), link(&PersonalLinks::twitterPage));
    Bind(m_instagram.get(), link(&PersonalLinks::instagramPage));
    Bind(m_discard.get(), link(&PersonalLinks::discordPage));
    Bind(m_reddit.get(), link(nullptr));
}
