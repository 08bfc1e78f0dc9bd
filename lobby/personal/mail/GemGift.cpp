/*
 * Works out gift postage and runs two pop-ups: a composer that sends a mail with an optional gem
 * gift, and a chooser the composer opens to pick the amount. The gem_gift functions are plain
 * arithmetic, fed with the rates in ShipOutsideDB and the player's gems. An amount goes from the
 * slider through AmountOf into currentGem, and on confirm through the callback into the composer's
 * sendGem. The composer then redraws its postage, and Send hands text and gems to OutsiderIO.
 * Handlers and replies test a Ref before touching their pop-up, since a reply can arrive after it
 * has closed.
 */
#include "lobby/personal/mail/GemGift.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/ShipOutside.h"
#include "core/TextTool.h"
#include "engine/Registry.h"
#include "ui/UIServices.h"
#include "lobby/personal/PersonalText.h"
#include "lobby/personal/PersonalUi.h"
#include "session/LobbyMarks.h"
#include "session/OutsiderIO.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "session/records/ReplyRecords.h"
#include "widgets/InputField.h"
#include "widgets/ProgressBar.h"

using namespace personal;

namespace gem_gift {

// With a fee of 5 and a rate of 0.01, a gift of 10000 costs 5 + 100 = 105, and a mail without a
// gift costs 5. The max matters when the rate part is negative: the fixed fee is the floor.
float Postage(int mailFee, float mailFeeRate, int gem) {
    const float fee = static_cast<float>(mailFee);
    return std::max(fee + mailFeeRate * static_cast<float>(gem), fee);
}

std::string PlainNumber(float v) {
    char buf[32];
    // Given no precision, to_chars writes the shortest digits that read back as the same float. A
    // value too long for the buffer ends as "0".
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (ec != std::errc()) return "0";
    std::string s(buf, end);
    // Zeros are cut only when there is a decimal point; otherwise 100 would shrink to 1.
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    return s == "-0" ? "0" : s;
}

// The fixed mailFee is not counted here. At a rate of 0.005 a gift of 300 has a rate part of 1.5,
// floored to 1, so 301 gems pass. The sum is made in 64 bits so that it cannot overflow int.
bool ChooserAffords(int gems, float mailFeeRate, int gift) {
    const float rate = mailFeeRate * static_cast<float>(gift);
    return static_cast<int64_t>(gems) >= static_cast<int64_t>(gift) + static_cast<int64_t>(std::floor(rate));
}

// With a fee of 5, a rate of 0.005 and a gift of 300 the total is 306.5, so 306 gems fail and 307
// pass. A mail of text alone still has to cover the fee.
bool CanSend(int gems, int mailFee, float mailFeeRate, int gift, const std::string& text) {
    const bool hasMail = gift > 0 || !Trim(text).empty();
    return hasMail && Postage(mailFee, mailFeeRate, gift) + static_cast<float>(gift) <= static_cast<float>(gems);
}

// Rounds to a whole percent before scaling: 0.376 becomes 38, then 3800.
int AmountOf(float slider) { return static_cast<int>(std::lround(std::clamp(slider, 0.f, 1.f) * 100.f)) * 100; }

// Snaps to the nearest hundredth before stepping, so a slider left at 0.374 goes to 0.38. The 100L
// matches lround's long, since std::min needs both arguments of one type.
float StepUp(float slider) {
    return static_cast<float>(std::min(std::lround(slider * 100.f) + 1, 100L)) / 100.f;
}

float StepDown(float slider) {
    return static_cast<float>(std::max(std::lround(slider * 100.f) - 1, 0L)) / 100.f;
}

}  // namespace gem_gift

// ------------------------------------------------------------ the chooser

void GiftGemPop::Deserialize(const engine::Fields& f) { f.Read(*this); }

void GiftGemPop::Show(std::function<void(int)> cb, int amount) {
    callback = std::move(cb);
    currentGem = amount;
    InitUI();
    BtnsBindEvent();
    PopAnimation();
}

// The slider is set before its change handler is bound, so Refresh is called by hand. Refresh
// reads the amount back from the slider: 3700 sets 0.37, which gives 3700 again. Without a slider
// the amount becomes 0.
void GiftGemPop::InitUI() {
    const ShipOutside& t = ShipOutsideDB::shipOutside;
    SetText(labelTitle.get(), "MAIL_GIFT");
    SetText(labelName.get(), "MAIL_DIAMONDS");
    SetText(labelDesc.get(), "MAIL_POSTAGE", {gem_gift::PlainNumber(t.mailFeeRate * 100.f) + "%"});
    SetText(Child(btnConfirm.get(), "LabelBN"), "Confirm");
    if (sliderGem) sliderGem->SetValue(static_cast<float>(currentGem) / static_cast<float>(GEM_LIMIT));
    Refresh();
}

void GiftGemPop::BtnsBindEvent() {
    engine::Ref<GiftGemPop> self(this);
    auto close = [self] {
        if (self) self->BackClick();
    };
    BindPress(btnDisable.get(), close);
    Bind(btnClose.get(), close);
    Bind(btnUp.get(), [self] {
        if (self) self->SetSlider(gem_gift::StepUp(self->Slider()));
    });
    Bind(btnDown.get(), [self] {
        if (self) self->SetSlider(gem_gift::StepDown(self->Slider()));
    });
    Bind(btnConfirm.get(), [self] {
        if (self) self->Confirm();
    });
    // A finger on the slider changes it directly; the amount follows every change.
    if (sliderGem)
        sliderGem->onChange.push_back([self] {
            if (self) self->Refresh();
        });
}

float GiftGemPop::Slider() const { return sliderGem ? sliderGem->value() : 0.f; }

void GiftGemPop::SetSlider(float value) {
    if (sliderGem) sliderGem->SetValue(std::clamp(value, 0.f, 1.f));
}

// Derives the amount from the slider, so the label and the value that Confirm passes on agree. The
// label carries colour codes, hence supportEncoding. Each step button goes dead at its own end of
// the range.
void GiftGemPop::Refresh() {
    const float s = Slider();
    currentGem = gem_gift::AmountOf(s);
    SetPlain(labelNum.get(), "[7EF9FE]" + std::to_string(currentGem) + " / [-]" + std::to_string(GEM_LIMIT));
    if (auto* l = labelNum ? labelNum->GetComponent<widgets::Label>() : nullptr) l->supportEncoding = true;
    personal::SetEnabled(btnUp.get(), s < 1.f);
    personal::SetEnabled(btnDown.get(), s > 0.f);
}

// Without a player the gems count as 0. A refusal leaves the chooser open and the callback in
// place, so a smaller amount can be tried.
void GiftGemPop::Confirm() {
    auto p = PlayerSession::player;
    const int gems = p ? p->gem : 0;
    if (!gem_gift::ChooserAffords(gems, ShipOutsideDB::shipOutside.mailFeeRate, currentGem)) {
        WarnTip(&transform(), "Not enough Diamonds", {});
        return;
    }
    // Taken out of the member before the call, so it cannot run twice. Closing through BackClick
    // alone skips it, which leaves the composer's gift as it was.
    auto cb = std::move(callback);
    callback = nullptr;
    if (cb) cb(currentGem);
    BackClick();
}

void GiftGemPop::BackClick() {
    if (!gameObject().destroyPending()) engine::Destroy(&gameObject());
}

// ------------------------------------------------------------ the composer

void GiveGiftsPop::Deserialize(const engine::Fields& f) { f.Read(*this); }

GiveGiftsPop* GiveGiftsPop::Open(engine::GameObject* parent, std::function<void()> cb, const std::string& target) {
    auto* pop = MakePop<GiveGiftsPop>(TEMPLATE, parent);
    if (pop) pop->Show(std::move(cb), target);
    return pop;
}

void GiveGiftsPop::Show(std::function<void()> cb, const std::string& target) {
    callback = std::move(cb);
    targetId = target;
    InitData();
    SetText(labelTitle.get(), "MAIL_SEND");
    SetText(labelDesc.get(), "MAIL_CONTENT");
    SetText(labelName.get(), "MAIL_DIAMONDS");
    SetText(Child(btnGift.get(), "LabelBN"), "MAIL_GIFT");
    SetText(Child(btnModify.get(), "LabelBN"), "MAIL_EDIT");
    SetText(Child(btnDelete.get(), "LabelBN"), "MAIL_DELETE");
    SetText(Child(btnSend.get(), "LabelBN"), "MAIL_SEND");
    if (labelInput) labelInput->defaultText = UIServices::Translate("MAIL_INPUT_TIPS");
    engine::Ref<GiveGiftsPop> self(this);
    auto back = [self] {
        if (self) self->BackClick();
    };
    BindPress(btnDisable.get(), back);
    Bind(btnClose.get(), back);
    Bind(btnGift.get(), [self] {
        if (self) self->OpenChooser();
    });
    Bind(btnModify.get(), [self] {
        if (self) self->OpenChooser();
    });
    Bind(btnDelete.get(), [self] {
        if (!self) return;
        self->sendGem = 0;
        self->RefreshGift();
    });
    Bind(btnSend.get(), [self] {
        if (self) self->Send();
    });
    RefreshGift();
    PopAnimation();
}

float GiveGiftsPop::PostageNow() const {
    const ShipOutside& t = ShipOutsideDB::shipOutside;
    return gem_gift::Postage(t.mailFee, t.mailFeeRate, sendGem);
}

// The gift area needs the player's giftMail; within it sendGem picks the filled or the empty
// panel. The cost label shows the postage alone, without the gift. Layout runs last because it has
// to see the new texts.
void GiveGiftsPop::RefreshGift() {
    auto p = PlayerSession::player;
    if (p && p->giftMail) {
        SetActive(spriteGiftBg.get(), true);
        SetActive(itemHasGift.get(), sendGem > 0);
        SetActive(itemNoGift.get(), sendGem <= 0);
    } else {
        SetActive(spriteGiftBg.get(), false);
        SetActive(itemHasGift.get(), false);
        SetActive(itemNoGift.get(), false);
    }
    SetPlain(labelGift.get(), std::to_string(sendGem));
    SetPlain(labelCost.get(), gem_gift::PlainNumber(PostageNow()));
    if (labelGift) Layout(&labelGift->transform().parent()->gameObject());
    if (labelCost) Layout(&labelCost->transform().parent()->gameObject());
}

void GiveGiftsPop::GetGiftGem(int amount) {
    sendGem = amount;
    RefreshGift();
}

// The chooser becomes a sibling of the composer, not its child, so its callback tests self before
// handing the amount over. It starts from the present sendGem.
void GiveGiftsPop::OpenChooser() {
    engine::Transform* parent = transform().parent();
    if (!parent) return;
    auto* chooser = MakePop<GiftGemPop>(GiftGemPop::TEMPLATE, &parent->gameObject());
    if (!chooser) return;
    engine::Ref<GiveGiftsPop> self(this);
    chooser->Show([self](int amount) {
        if (self) self->GetGiftGem(amount);
    }, sendGem);
}

// Update asks for this on each call, so the filter runs again only when the typed text has
// changed. textRead_ forces the first run, when an empty field already equals the empty
// typedSeen_. The returned reference is to a member that a later call may rewrite.
const std::string& GiveGiftsPop::TextToSend() {
    const std::string typed = labelInput ? labelInput->value() : std::string();
    if (!textRead_ || typed != typedSeen_) {
        bool replaced = false;
        textSeen_ = Trim(TextTool::Instance().Filter(typed, replaced));
        typedSeen_ = typed;
        textRead_ = true;
    }
    return textSeen_;
}

void GiveGiftsPop::Update() {
    auto p = PlayerSession::player;
    const ShipOutside& t = ShipOutsideDB::shipOutside;
    const bool live = p && gem_gift::CanSend(p->gem, t.mailFee, t.mailFeeRate, sendGem, TextToSend());
    personal::SetEnabled(btnSend.get(), live);
}

// sending_ blocks a second press until the reply or the end handler clears it, so one mail is not
// sent twice. The check is repeated because gems may have changed since Update last set the
// button.
void GiveGiftsPop::Send() {
    auto p = PlayerSession::player;
    if (!p || sending_) return;
    const ShipOutside& t = ShipOutsideDB::shipOutside;
    const std::string text = TextToSend();
    if (!gem_gift::CanSend(p->gem, t.mailFee, t.mailFeeRate, sendGem, text)) return;
    engine::Ref<GiveGiftsPop> self(this);
    sending_ = true;
    OutsiderIO::SendMailMsg(
        [self](std::shared_ptr<RechargeRes> r) {
            if (self) self->sending_ = false;
            // A failed reply keeps the composer open with its text and gift, ready for another
            // try.
            if (!r || !r->success) return;
            // The sent gift's diamonds are gone from the profile even when the pop-up went meanwhile.
            if (auto pl = PlayerSession::player) pl->UpdateRechargeInfo(*r);
            TopInfoMarks::gemSpecialRefresh = true;
            if (!self) return;
            // BackClick below runs the callback too, so it is taken out first to keep it to one
            // call.
            auto cb = std::move(self->callback);
            self->callback = nullptr;
            if (cb) cb();
            if (engine::Transform* parent = self->transform().parent())
                WarnTip(parent, "MAIL_SUCCESS", {});
            self->BackClick();
        },
        p->id, targetId, text, sendGem,
        [self](LobbyEnd) {
            if (self) self->sending_ = false;
        });
}

// Closing without sending also runs the callback. It is cleared before the call, so a repeated
// close does not run it again.
void GiveGiftsPop::BackClick() {
    auto cb = std::move(callback);
    callback = nullptr;
    if (cb) cb();
    if (!gameObject().destroyPending()) engine::Destroy(&gameObject());
}
