/*
 * Joins the game to the Android activity and to the channel's login and store wrappers. Each
 * Update hands the messages waiting in the host's inbox to a handler by name, and several handlers
 * pass their outcome on to JAVACallback, so different channels end in the same branches. A login
 * runs from Init to the Login callback, and a failure schedules another Init after a growing
 * delay. A purchase runs from BuyProduct to an order in waitProcOrder, which saveOrder must store
 * before a Google Play purchase is finished with the store. The flags loginRunning_, isLogin and
 * buying decide which answers are still accepted.
 */
#include "platform/bridge/AndroidProxy.h"

#include <algorithm>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "core/GameConfig.h"
#include "platform/AnalyticsReport.h"
#include "platform/BugReport.h"
#include "core/GameTime.h"
#include "core/Outlog.h"
#include "core/ShipOutside.h"
#include "core/TextTool.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "platform/host/HostActivity.h"
#include "platform/host/HostDevice.h"
#include "ui/TipTools.h"

using namespace com::tarnwick::sdk;

namespace {
GameChannel Channel() { return GameConfig::GAME_CHANNEL; }
bool NotifyChannel() { return Channel() == GameChannel::GOOGLEPLAY || Channel() == GameChannel::YJ; }

// Gives at least one part, even for empty text, so callers may read the first without a check.
// Empty parts are kept: "a##b" split at "#" gives "a", "" and "b". The separator must not be
// empty, or the search would never move forward.
std::vector<std::string> Split(const std::string& text, const std::string& sep) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        size_t at = text.find(sep, from);
        if (at == std::string::npos) {
            parts.push_back(text.substr(from));
            return parts;
        }
        parts.push_back(text.substr(from, at - from));
        from = at + sep.size();
    }
}

std::string Lang(const char* key) { return TextTool::Instance().LanguageForUI(key); }
}  // namespace

void AndroidProxy::Awake() {
    engine::SceneManager::DontDestroyOnLoad(&gameObject());
    sdkId.clear();
}

// Unscaled time lets the login timers run while game time is slowed or stopped.
void AndroidProxy::Update() {
    DeliverHostMessages();
    StepRetry(engine::Time::unscaledDeltaTime());
}

void AndroidProxy::FixedUpdate() { PollLoginCheck(); }

void AndroidProxy::DeliverHostMessages() {
    HostActivity& host = HostActivity::Current();
    // Only what was waiting at the start: a handler's own answers wait for the next frame.
    size_t n = host.inbox.size();
    while (n-- > 0 && !host.inbox.empty()) {
        // Taken out of the queue before the handler runs, so a handler may change the inbox
        // without touching the message in hand.
        HostMessage m = std::move(host.inbox.front());
        host.inbox.pop_front();
        if (m.handler == "JAVACallback") JAVACallback(m.arg);
        else if (m.handler == "LoginResult") LoginResult(m.arg);
        else if (m.handler == "HWLogin") HWLogin(m.arg);
        else if (m.handler == "ReStart") ReStart();
        else if (m.handler == "PayResultListener") PayResultListener(m.arg);
        else if (m.handler == "InitHWProduct") InitHWProduct(m.arg);
        else if (m.handler == "HWPayOrder") HWPayOrder(m.arg);
        else if (m.handler == "HWPaySucess") HWPaySucess(m.arg);
        else Outlog::Debug("host message without handler: " + m.handler);
    }
}

// A negative timer is idle. A timer fires when it drops below zero, not at zero: 2.0 with steps of
// 0.5 fires on the fifth step. Init sets both to -1, so when the restart fires a pending retry is
// cancelled in the same step.
void AndroidProxy::StepRetry(float seconds) {
    if (restartIn_ >= 0) {
        restartIn_ -= seconds;
        if (restartIn_ < 0) Init();
    }
    if (retryIn_ >= 0) {
        retryIn_ -= seconds;
        if (retryIn_ < 0) Init();
    }
}

// The call doubles as a probe for a working activity: if it throws, enable goes off, the getters
// return fixed values and Init logs in without a channel.
void AndroidProxy::SetDailogFont() {
    enable = true;
    try {
        HostActivity::Current().Call("setDailogFont", {Lang("Are you sure you want to quit?"), Lang("YES"), Lang("NO")});
    } catch (const std::exception&) {
        Outlog::Debug("set dailog font");
        enable = false;
    }
}

void AndroidProxy::Init() {
    isLogin = false;
    retryIn_ = -1;
    restartIn_ = -1;
    // With no activity or on the test channel there is nobody to ask, so the login counts as done
    // at once and sdkId is left as it is.
    if (!enable || Channel() == GameChannel::TEST) {
        loginRunning_ = false;
        if (Login) {
            isLogin = true;
            // Runs a copy, so the callback may replace or clear Login while it is running.
            auto run = Login;
            run();
        }
        return;
    }
    // Raised before the channel is called, because the handlers turn away any login answer that
    // comes while it is down.
    loginRunning_ = true;
    try {
        if (Channel() == GameChannel::GOOGLEPLAY) {
            HostActivity::Current().Call("init", {"", "", "", Lang("Are you sure you want to quit?"), Lang("YES"), Lang("NO")});
            return;
        }
        if (Channel() == GameChannel::HWOVERSEA) {
            if (!bsdk) bsdk = std::make_shared<HWOverSeaSDK>("QVProxy");
            bsdk->Login({std::string("HWLogin")});
            return;
        }
        const auto bundle = GetBundleId();
        // On this bundle the first Init logs in directly; a later one finds the wrapper, drops it
        // and lets the player choose.
        if (bundle && *bundle == GameConfig::BuildSettings().storeLoginBundleId) {
            if (bsdk) {
                // The player picks QQ or WeChat again; the button comes back through YSDKLogin.
                bsdk.reset();
                // No login runs while the player chooses, so late answers are ignored until
                // YSDKLogin raises the flag again.
                loginRunning_ = false;
                if (showLoginChoice) showLoginChoice();
                return;
            }
            bsdk = std::make_shared<YJSDK>("QVProxy");
            bsdk->Login({loginStr});
            return;
        }
        if (!bsdk) bsdk = std::make_shared<YJSDK>("QVProxy");
        bsdk->Login({loginStr});
    } catch (const std::exception& e) {
        Outlog::Error(std::string("channel login failed: ") + e.what());
        LoginFailed();
    }
}

void AndroidProxy::LoginFailed() {
    isLogin = false;
    ScheduleRetry();
}

// Each failure in a row doubles the wait: the first delay, then twice, then four times as long, up
// to RETRY_MAX_S. A successful login sets the delay back to zero, which starts the series over.
void AndroidProxy::ScheduleRetry() {
    // Offered again, but not at once: a channel that keeps refusing must not spin.
    retryDelay_ = retryDelay_ <= 0 ? RETRY_FIRST_S : std::min(retryDelay_ * 2, RETRY_MAX_S);
    retryIn_ = retryDelay_;
    loginRunning_ = false;
}

// Does the same as the last step of Init, but without looking at the channel or the bundle.
void AndroidProxy::YSDKLogin() {
    isLogin = false;
    loginRunning_ = true;
    try {
        if (!bsdk) bsdk = std::make_shared<YJSDK>("QVProxy");
        bsdk->Login({loginStr});
    } catch (const std::exception& e) {
        Outlog::Error(std::string("channel login failed: ") + e.what());
        LoginFailed();
    }
}

// A failed logout is only logged; the login flags here do not change either way.
void AndroidProxy::YSDKLogOut() {
    try {
        if (!bsdk) bsdk = std::make_shared<YJSDK>("QVProxy");
        bsdk->Logout({std::string("logout")});
    } catch (const std::exception& e) {
        Outlog::Error(std::string("channel logout failed: ") + e.what());
    }
}

// Only starts the timer; StepRetry calls Init about two seconds later, and that is where isLogin
// is cleared.
void AndroidProxy::ReStart() {
    TipTools::Reset();
    restartIn_ = 2.0f;
}

// The text is an order name followed by its arguments, joined by proxySplit. It comes from the
// host's inbox and also from this class's own handlers, which build the same form.
void AndroidProxy::JAVACallback(const std::string& text) {
    std::vector<std::string> parts = Split(text, proxySplit);
    const std::string& order = parts[0];
    // Only the order's name: its arguments carry account ids, typed text and receipts.
    Outlog::Debug("call = " + order);
    if (order == "LoginSuccess") {
        // Success counts once and only during a running login; a repeated or late one would run
        // the Login callback again.
        if (!Login || isLogin || !loginRunning_) {
            Outlog::Debug("login is null . is logoin");
            return;
        }
        // A success without an id changes no state, so a later answer that has one is still
        // accepted.
        if (parts.size() < 2 || parts[1].empty()) {
            TipTools::ShowTip("not found player id", 5);
            return;
        }
        sdkId = parts[1];
        // All state is settled before the callback runs, so whatever it calls already sees a
        // finished login.
        isLogin = true;
        loginRunning_ = false;
        retryDelay_ = 0;
        auto run = Login;
        run();
    } else if (order == "LoginFaild" || order == "InitFaild" || order == "UpdateFaild") {
        if (isLogin) return;  // a late failure of a login that already ended
        LoginFailed();
    } else if (order == "change") {
        if (Relogin) {
            auto run = Relogin;
            run();
        }
    } else if (order == "SDK_Login_Success") {
        if (parts.size() < 2) return;
        // Belongs to the sign-in that InitIap asks for: it updates the id and tells that callback,
        // but leaves isLogin and loginRunning_ alone.
        sdkId = parts[1];
        if (sdkLoginCallback) sdkLoginCallback(parts[1]);
    } else if (order == "GetInputText") {
        // An answer without text reaches the callback as an empty string.
        if (inputRes) inputRes(parts.size() > 1 ? parts[1] : std::string());
    } else if (order == "IAPSuccess") {
        IAPSuccess(parts);
    } else if (order == "IAPFaild") {
        // Lets the next IAPSuccess load the prices, which it skips while this flag is up.
        priceLoaded = false;
    } else if (order == "PaySuccess") {
        // On this channel the order was prepared by PayResultListener, so the message's arguments
        // are not needed; elsewhere they carry the order itself.
        if (Channel() == GameChannel::YJ) {
            if (buying) PaySuccessPrepared();
        } else {
            PaySuccess(parts);
        }
    } else if (order == "PayFaild") {
        PayFaild();
    } else if (order == "ReloadFaildReceipt") {
        ReloadFaildReceipt(parts.size() > 1 ? parts[1] : std::string());
    } else if (order == "FinishSuccess" || order == "FinishFaild" || order == "SDK_Login_Faild") {
        // nothing more to do
    }
}

// Handles the wrapper's answer in two stages: a success here only starts the check of the account,
// and PollLoginCheck reports the real outcome. A second result during that check is turned away.
void AndroidProxy::LoginResult(const std::string& text) {
    if (!loginRunning_ || waitCheckLogin || isLogin) {
        Outlog::Debug("login result without a login under way");
        return;
    }
    SFJSONObject json(text);
    const auto result = json.get("result");
    if (!result) return;
    if (*result == LoginResult::LOGIN_SUCCESS) {
        auto info = json.getObject("userinfo");
        if (!info) return;
        const std::string idText = info->get("id").value_or("");
        char* end = nullptr;
        // strtoll reports overflow through errno but never clears it, so an old error would
        // otherwise look like a new one. The id must be a whole number: "12" passes, while "",
        // "12ab" and a number too large for the type are dropped.
        errno = 0;
        const long long id = std::strtoll(idText.c_str(), &end, 10);
        if (idText.empty() || *end != '\0' || errno == ERANGE) return;
        user = std::make_shared<SFOnlineUser>(id, info->get("channelid").value_or(""),
                                              info->get("channeluserid").value_or(""),
                                              info->get("username").value_or(""), info->get("token").value_or(""),
                                              info->get("productcode").value_or(""));
        // Stays up until PollLoginCheck gets a final answer.
        waitCheckLogin = true;
        try {
            bsdk->LoginCheck(user);
        } catch (const std::exception&) {
            Outlog::Debug("check login error http err");
        }
    } else if (*result == LoginResult::LOGOUT || *result == LoginResult::LOGIN_FAILED) {
        user.reset();
        JAVACallback("LoginFaild");
    }
}

// Asks again on each fixed step while a check is open. "1" ends it as a success and "2" as a
// failure; other text means the answer is still to come.
void AndroidProxy::PollLoginCheck() {
    if (!waitCheckLogin || !bsdk) return;
    std::string r;
    try {
        r = bsdk->GetCheckLoginResult();
    } catch (const std::exception&) {
        r = LoginResult::LOGIN_FAILED;
    }
    if (r == "1") {
        // Lowered before JAVACallback, so a login started from the callback does not meet the old
        // check.
        waitCheckLogin = false;
        chanelid = user ? user->getChannelId() : std::string();
        // The player id is the channel id directly followed by the channel's user id: "160" and
        // "77" give "16077".
        JAVACallback(std::string("LoginSuccess") + proxySplit + chanelid +
                     (user ? user->getChannelUserId() : std::string()));
    } else if (r == "2") {
        waitCheckLogin = false;
        JAVACallback("LoginFaild");
    }
}

void AndroidProxy::HWLogin(const std::string& text) {
    if (!loginRunning_ || isLogin) {
        Outlog::Debug("login result without a login under way");
        return;
    }
    TempUserData data = TempUserData::FromJson(text);
    // An account counts only when isAuth is 1 and the id is not empty; otherwise it takes the
    // common failure path and is tried again later.
    if (data.isAuth != 1 || data.id.empty()) {
        user.reset();
        JAVACallback("LoginFaild");
        return;
    }
    user = std::make_shared<SFOnlineUser>(data.id);
    products.clear();
    const std::string bundle = GetBundleId().value_or("");
    std::string list;
    if (ShipOutsideDB::loaded)
        for (const std::string& key : ShipOutsideDB::shipOutside.GetPayKeys()) {
            products.push_back(bundle + "." + key);
            // Each product ends with a bar, the last included: bundle "a.b" with keys "k1" and
            // "k2" gives "a.b.k1|a.b.k2|".
            list += products.back() + "|";
        }
    // Prices are not needed to log in, so a failed request is logged and the login goes on.
    try {
        bsdk->GetProduct({std::string("InitHWProduct"), list});
    } catch (const std::exception& e) {
        Outlog::Error(std::string("overseas products: ") + e.what());
    }
    JAVACallback(std::string("LoginSuccess") + proxySplit + data.id);
}

void AndroidProxy::ShowInput(const std::string& hint, int maxLenth, std::function<void(const std::string&)> ac) {
    if (!enable) return;
    // Kept before the call so that the GetInputText answer finds it. A newer request replaces the
    // callback of an older one.
    inputRes = std::move(ac);
    HostActivity::Current().Call("ShowInput", {hint, std::to_string(maxLenth)});
}

std::optional<std::string> AndroidProxy::GetCountry() {
    if (!enable) return "BC";
    return HostActivity::Current().Call("GetCountry");
}

std::optional<std::string> AndroidProxy::GetLanguage() {
    if (!enable) return "zh";
    return HostActivity::Current().Call("GetLanguage");
}

// Without an activity the result is a fixed text rather than none, so callers still get a value to
// build order data and product names from.
std::optional<std::string> AndroidProxy::GetBundleId() {
    if (!enable) return "can't.get.bundle";
    std::string id = HostActivity::Current().Call("GetPackageName");
    Outlog::Debug("bundle id " + id);
    return id;
}

std::string AndroidProxy::GetVersion() {
    if (!enable) return HostDevice::Current().version;  // what the build knows of itself
    return HostActivity::Current().Call("GetVersion");
}

std::optional<std::string> AndroidProxy::GetDeviceType() {
    if (!enable) return "can't get android device type";
    return HostActivity::Current().Call("GetDeviceType");
}

float AndroidProxy::GetBatteryLevel() {
    if (!enable) return 1;
    const std::string v = HostActivity::Current().Call("GetBatteryLevel");
    char* end = nullptr;
    const float level = std::strtof(v.c_str(), &end);
    // strtof leaves end at the start when the text holds no number; that reads as a full battery,
    // just as it does without an activity.
    return end == v.c_str() ? 1.0f : level;
}

bool AndroidProxy::GetBatteryStatus() {
    if (!enable) return false;
    return HostActivity::Current().Call("IsCharging") == "true";
}

void AndroidProxy::SendNotify(const std::string& content, int time, const std::string& timeStr) {
    (void)time;  // the activity takes the time text only
    if (!NotifyChannel() || !enable) return;
    HostActivity::Current().Call("StartNotify", {content, timeStr});
}

void AndroidProxy::ClearNotify() {
    if (!NotifyChannel() || !enable) return;
    HostActivity::Current().Call("ClearNotify");
}

// The prefix keeps equal ids from different channels apart: "77" becomes "YJ_77" or "HWOS_77". On
// those two channels the login must have set sdkId first, and the App Store case gives an empty
// list.
std::vector<std::string> AndroidProxy::GetUUID() {
    switch (Channel()) {
        case GameChannel::YJ: return {"YJ_" + sdkId};
        case GameChannel::HWOVERSEA: return {"HWOS_" + sdkId};
        case GameChannel::APPSTORE: return {};
        default: {
            // The host's device identifier already carries its prefix.
            return HostDevice::Current().DeviceIds();
        }
    }
}

// Failures are dropped on purpose of the empty handler below: a lost tracking event must not
// disturb the game code that reported it.
void AndroidProxy::TrellumCustomTrack(const std::string& s) {
    if (Channel() != GameChannel::GOOGLEPLAY) return;
    try {
        HostActivity::Current().Call("TrellumCustomTrack", {s});
    } catch (const std::exception&) {
    }
}

void AndroidProxy::InitIap(std::function<void(const std::string&)> sdkLogin, std::function<void()> cb,
                           const std::string& iapName) {
    (void)iapName;
    // Set before signIn, so the SDK_Login_Success answer has a callback to reach.
    sdkLoginCallback = std::move(sdkLogin);
    Reset(std::move(cb));
    if (Channel() == GameChannel::GOOGLEPLAY && enable) {
        try {
            HostActivity::Current().Call("signIn");
        } catch (const std::exception& e) {
            Outlog::Error(std::string("sign-in: ") + e.what());
        }
    } else if (Channel() == GameChannel::YJ) {
        SetRoleInfo();
    }
}

void AndroidProxy::SetRoleInfo() {
    try {
        // Thrown into this function's own handler, so a missing wrapper is logged and the caller
        // does not notice.
        if (!bsdk) throw std::runtime_error("no channel wrapper");
        const RoleFacts f = roleFacts ? roleFacts() : RoleFacts{};
        const std::string arena = std::to_string(f.arena);
        bsdk->SetRoleData({f.tag, f.name, arena, std::string("1"), std::string("1")});
        // A new player, or one without a clan, sends a fixed text in place of the clan name.
        const std::string party = f.isRookie || f.clanName.empty() ? "无帮派" : f.clanName;
        // The values are told apart by position only, so their order must stay. The first one
        // separates a newly created role from a returning one.
        bsdk->SetData({std::string(f.isRookie ? "createrole" : "loginGameRole"), f.tag, f.name, arena,
                       std::string("1"), std::string("1"), std::to_string(f.gem), std::string("1"), party,
                       std::to_string(GameTime::getTime()), std::string("-1")});
    } catch (const std::exception&) {
        Outlog::Error("bsdk error, set role info ex");
    }
}

// Starts a purchase and returns; the store's answer arrives later through the inbox. The buying
// flag stays up until EndPurchase or StoreWaitOrder lowers it, and handlers ignore store answers
// while it is down.
void AndroidProxy::BuyProduct(const std::string& id, std::function<void(const IAPRes&)> refreshUI) {
    if (!enable) return;
    // Checked before refresh is replaced, so a refused tap leaves the running purchase and its
    // callback as they were.
    if (buying) {
        Outlog::Info("a purchase is under way");
        return;  // one at a time: a second tap would lose the first's answer
    }
    const GameChannel ch = Channel();
    if (ch != GameChannel::GOOGLEPLAY && ch != GameChannel::YJ && ch != GameChannel::HWOVERSEA) {
        Outlog::Info("no store on this channel");
        return;
    }
    // Leftovers of the last purchase must go: PaySuccess and HWPayOrder take a waiting order as a
    // sign that the answer was already used.
    waitProcOrder.reset();
    waitTrans.clear();
    refresh = std::move(refreshUI);
    TipTools::ShowMaskLoading();
    productId = id;
    buying = true;
    const std::string who = playerId ? playerId() : std::string();
    try {
        if (ch == GameChannel::GOOGLEPLAY) {
            // The last argument is the player id followed by the time: "P9" at 1700 gives
            // "P91700".
            HostActivity::Current().Call("pay", {"", id, "", "", "", who + std::to_string(GameTime::getTime())});
            return;
        }
        // Exceptions thrown from here on end in the handler below, which closes the loading mask
        // and lowers buying, so the player can try again.
        if (!bsdk) throw std::runtime_error("no channel wrapper");
        const std::string bundle = GetBundleId().value_or("");
        if (ch == GameChannel::YJ) {
            const std::optional<int> price = shopPrice ? shopPrice(id) : std::nullopt;
            if (!price) throw std::runtime_error("no shop price for the product");  // cannot be charged
            const std::string name = ShipOutsideDB::loaded ? ShipOutsideDB::shipOutside.GetShopDescByKeys(id) : "";
            // An ordered object keeps the keys in the order they are added, which a plain json
            // object would sort by name.
            nlohmann::ordered_json info;
            info["id"] = who;
            info["productId"] = id;
            info["bundleId"] = bundle;
            bsdk->Pay({static_cast<int64_t>(*price), name, int64_t{1}, info.dump(), payCallback});
            return;
        }
        nlohmann::ordered_json ext;
        ext["productId"] = id;
        ext["playerId"] = who;
        ext["bundleId"] = bundle;
        ext["version"] = GameConfig::MAIN_VERSION;
        // First of three steps: HWPayOrder has the created order signed and asks for payment, and
        // HWPaySucess stores it.
        bsdk->CreateOrder({std::string("HWPayOrder"), bundle + "." + id, ext.dump(), payCallback2});
    } catch (const std::exception& e) {
        Outlog::Error(std::string("store pay: ") + e.what());
        EndPurchase(true);
    }
}

void AndroidProxy::PayResultListener(const std::string& text) {
    // The answer names the aggregator's order: only the result is logged.
    SFJSONObject json(text);
    const std::string result = json.get("result").value_or("");
    Outlog::Debug("PayResult: " + result);
    if (!buying) {
        Outlog::Debug("store answer without a purchase under way");
        return;
    }
    // The order number must come before the success: it fills waitProcOrder, which
    // PaySuccessPrepared needs. An empty number prepares nothing, so a success after it closes the
    // purchase without storing.
    if (result == PayResult::PAY_ORDER_NO) {
        waitTrans = json.get("data").value_or("");
        if (waitTrans.empty()) return;
        waitProcOrder = StoreOrder{GetBundleId().value_or(""), productId, waitTrans, "",
                                   std::to_string(GameTime::getTime()), ""};
    } else if (result == PayResult::PAY_SUCCESS) {
        JAVACallback(std::string("PaySuccess") + proxySplit + waitTrans);
    } else if (result == PayResult::PAY_FAILURE) {
        JAVACallback("PayFaild");
    }
}

void AndroidProxy::InitHWProduct(const std::string& text) {
    // With exceptions turned off, unreadable text gives a discarded value, which fails the array
    // test below.
    auto list = nlohmann::json::parse(text, nullptr, false);
    if (!list.is_array()) {
        Outlog::Error("overseas products unreadable");
        return;
    }
    for (const auto& item : list) {
        if (!item.is_object()) continue;
        const std::string no = item.value("productNo", "");
        const size_t dot = no.rfind('.');
        // Cuts the bundle off at the last dot: "a.b.k1" gives "k1". A number without a dot is used
        // whole, and one ending in a dot gives an empty key and is skipped.
        const std::string key = dot == std::string::npos ? no : no.substr(dot + 1);
        if (key.empty()) continue;
        const auto micros = item.find("microsPrice");
        // A price that is missing or not an integer is kept as empty text.
        const std::string truePrice =
            micros != item.end() && micros->is_number_integer() ? std::to_string(micros->get<int64_t>()) : "";
        // The first price seen for a key stays and later ones are ignored, while the currency is
        // taken from the last item read.
        locationPrice.try_emplace(key, item.value("price", ""));
        locationTruePrice.try_emplace(key, truePrice);
        currencyCode = item.value("currency", "");
    }
    priceLoaded = true;
}

// A waiting order means an earlier answer was already signed, so a repeat is turned away rather
// than paid twice.
void AndroidProxy::HWPayOrder(const std::string& text) {
    if (!buying || waitProcOrder) {
        Outlog::Debug("store answer without a purchase under way");
        return;
    }
    if (!signAbroadOrder) {
        EndPurchase(true);
        return;
    }
    signAbroadOrder(text, [this](std::optional<SignedOrder> signedOrder) {
        // Signing may answer later, so the purchase is tested again: it could have ended in the
        // meantime.
        if (!buying) return;
        if (!signedOrder || signedOrder->orderId.empty()) {
            EndPurchase(true);
            return;
        }
        // Filled before Pay, since HWPaySucess treats a success without a waiting order as a
        // failure.
        waitProcOrder = StoreOrder{GetBundleId().value_or(""), productId, signedOrder->orderId, "",
                                   std::to_string(GameTime::getTime()), ""};
        try {
            bsdk->Pay({std::string("HWPaySucess"), signedOrder->sign});
        } catch (const std::exception& e) {
            Outlog::Error(std::string("overseas pay: ") + e.what());
            EndPurchase(true);
        }
    });
}

void AndroidProxy::HWPaySucess(const std::string& text) {
    if (!buying) return;
    if (text != "success" || !waitProcOrder) {
        EndPurchase(false);  // the overseas store said no: it showed its own message
        return;
    }
    StoreWaitOrder();
}

// Gives none only when the text is not a JSON object; a field that is missing or not a string
// comes back empty.
std::optional<AndroidProxy::GoogleOrders> AndroidProxy::GoogleOrders::FromJson(const std::string& text) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    GoogleOrders o;
    auto str = [&](const char* k) {
        auto it = j.find(k);
        return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    o.orderId = str("orderId");
    o.productId = str("productId");
    o.purchaseToken = str("purchaseToken");
    return o;
}

void AndroidProxy::IAPSuccess(const std::vector<std::string>& parts) {
    // The first list wins; another is read only after IAPFaild has lowered the flag.
    if (priceLoaded) return;
    priceLoaded = true;
    products = ShipOutsideDB::loaded ? ShipOutsideDB::shipOutside.GetPayKeys() : std::vector<std::string>{};
    // The first part is the order name, so entry i sits at i + 1. The count is the smaller of the
    // two lists: five products and three entries read three.
    const size_t n = std::min(products.size(), parts.size() > 0 ? parts.size() - 1 : 0);
    for (size_t i = 0; i < n; ++i) {
        // An entry such as "k1#$0.99#990000#USD" gives the shown price, the price in millionths
        // and the currency. Short entries and those without a key are skipped.
        const std::vector<std::string> e = Split(parts[i + 1], "#");
        if (e.size() < 4 || e[0].empty()) continue;
        locationPrice.try_emplace(e[0], e[1]);
        locationTruePrice.try_emplace(e[0], e[2]);
        currencyCode = e[3];
    }
}

void AndroidProxy::PaySuccess(const std::vector<std::string>& parts) {
    if (!buying || waitProcOrder) {
        Outlog::Debug("store answer without a purchase under way");
        return;
    }
    if (parts.size() < 4) {
        EndPurchase(true);
        return;
    }
    // The store can deliver a purchase again after it was stored. The repeat is ignored and the
    // purchase under way stays open for its own answer.
    if (storedTokens_.count(parts[2])) {
        Outlog::Debug("store answer for a purchase already stored");
        return;
    }
    const std::string bundle = GetBundleId().value_or("");
    waitProcOrder = StoreOrder{bundle, productId, parts[1], parts[3], "", parts[2]};
    StoreWaitOrder();
}

void AndroidProxy::PaySuccessPrepared() {
    // The aggregator's success stores the order its number prepared; without one there is nothing to submit.
    if (!waitProcOrder) {
        EndPurchase(false);
        return;
    }
    StoreWaitOrder();
}

void AndroidProxy::PayFaild() {
    if (!buying) return;
    EndPurchase(true);
}

// Common end for purchases that were not stored. With failed set the player gets a dialog; without
// it the purchase closes quietly.
void AndroidProxy::EndPurchase(bool failed) {
    buying = false;
    waitProcOrder.reset();
    TipTools::CloseMaskLoading();
    // The dialog translates its own keys (and again on a language change).
    if (failed) TipTools::ShowDailog("Warning", "Payment failed.", true, nullptr, nullptr, [] {}, true, true);
}

// Needs waitProcOrder to be filled, as all its callers make sure. The steps run in a fixed order:
// save, finish with the store, start the order, report the charge.
void AndroidProxy::StoreWaitOrder() {
    if (!saveOrder) {
        EndPurchase(true);
        return;
    }
    // Copied because the save may answer later, when both members could already belong to another
    // purchase or be empty.
    const StoreOrder order = *waitProcOrder;
    const std::string key = productId;
    saveOrder(order, [this, order, key](bool stored) {
        if (!stored) {
            // Not finished with the store: it hands the purchase over again.
            EndPurchase(true);
            return;
        }
        if (Channel() == GameChannel::GOOGLEPLAY) {
            // Remembered before the store is told, so a repeated PaySuccess with this token is
            // turned away even if finishing fails.
            storedTokens_.insert(order.transKey);
            FinishTransaction(order.transKey);
        }
        if (startOrder) {
            // The mask and the buying flag are held until the order has been started; with nothing
            // to start it, both are released at once.
            startOrder([this] {
                buying = false;
                TipTools::CloseMaskLoading();
            }, refresh);
        } else {
            buying = false;
            TipTools::CloseMaskLoading();
        }
        AnalyticsReport::ChargeBegin(order.transcationId, key);
    });
}

// Stores purchases the host still holds, without touching buying or the mask. Entries are split at
// "#" and fields at "*": "k1*T5*K9*R" is product k1, transaction T5, token K9 and receipt text R.
void AndroidProxy::ReloadFaildReceipt(const std::string& list) {
    if (!saveOrder || list.empty()) return;
    const std::string bundle = GetBundleId().value_or("");
    for (const std::string& entry : Split(list, "#")) {
        const std::vector<std::string> f = Split(entry, "*");
        if (f.size() < 4 || f[0].empty()) continue;
        const StoreOrder order{bundle, f[0], f[1], f[3], "", f[2]};
        // The token is copied into the callback because the order lives only for this turn of the
        // loop.
        saveOrder(order, [this, token = order.transKey](bool stored) {
            // An order that was not saved is not finished either, so it stays open with the store.
            if (!stored) return;
            storedTokens_.insert(token);
            FinishTransaction(token);
        });
    }
}

// Call only for an order that has been stored, since this closes it with the store. A failure is
// logged and not repeated here.
void AndroidProxy::FinishTransaction(const std::string& token) {
    if (!enable) return;
    Outlog::Debug("call android method = FinishTransaction");
    try {
        HostActivity::Current().Call("finishTransaction", {token});
    } catch (const std::exception& e) {
        Outlog::Error(std::string("finish transaction: ") + e.what());
    }
}

void AndroidProxy::PayTrack(const std::string& productKey, const std::string& transId) {
    if (!enable) return;
    try {
        if (Channel() == GameChannel::GOOGLEPLAY) {
            // Here transId holds the purchase as JSON, and the product comes from it rather than
            // from productKey.
            const auto order = GoogleOrders::FromJson(transId);
            if (!order) throw std::runtime_error("purchase data unreadable");
            // Prices are kept in millionths: "990000" gives 0.99.
            const double amount = std::strtod(GetLocationTruePrice(order->productId).c_str(), nullptr) / 1000000.0;
            BugReport::PayTrack(amount, currencyCode);
            HostActivity::Current().Call("TrellumTrack", {std::to_string(amount), currencyCode, order->orderId,
                                                          order->productId, order->purchaseToken});
            return;
        }
        if (Channel() == GameChannel::YJ) {
            currencyCode = "CNY";
            // The shop price is passed on undivided, unlike the store prices in millionths on the
            // other channels.
            const std::optional<int> price = shopPrice ? shopPrice(productKey) : std::nullopt;
            if (!price) throw std::runtime_error("no shop price for " + productKey);
            BugReport::PayTrack(*price, "CNY");
            return;
        }
        const double amount = std::strtod(GetLocationTruePrice(productKey).c_str(), nullptr) / 1000000.0;
        BugReport::PayTrack(amount, currencyCode);
    } catch (const std::exception& e) {
        Outlog::Error(std::string("adjust paytrack exception ") + e.what());
    }
}
