/*
 * Carries lobby requests from two queues to their callbacks, with one slot for the foreground and
 * one for the background. Requests only wait in a queue until Update, called once per frame, runs
 * postponed endings, polls the HTTP client, checks time-outs and then fills the free slots. An
 * attempt's result passes through OnRequestFinished, decompression and parsing, and on the way
 * changeState tells the connection whether to free the slot, ask for a retry or report an error.
 * Callbacks may restart the connection through Init, so a generation number is compared around
 * such calls and in late completions.
 */
#include "session/HttpConnection.h"

#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/GameTime.h"
#include "core/Outlog.h"
#include "core/SecureTools.h"
#include "session/HttpClient.h"
#include "session/ServiceUi.h"

namespace {

void Trace(const std::string& what, const std::string& path) {
    if (HttpConnection::trace) HttpConnection::trace(what + " " + path);
}

// HasInstance comes first, so a completion that arrives after the connection is gone is turned
// away without asking for the instance.
bool Current(const HttpProxy& p) {
    return HttpConnection::HasInstance() && p.generation == HttpConnection::Instance().generation;
}

const char* kConnectFailed = "Failed to connect to the game server, please try again.";

}  // namespace

// ---------------------------------------------------------------- HttpProxy

void HttpProxy::Request(const std::string& order, const std::string& hsp) {
    if (GameConfig::DEBUG)
        Outlog::Debug("sendObj:[" + order + "]-->" + MaskCredentials(hsp) +
                      " localTs -> " + std::to_string(GameTime::getTime()));
    // A re-send uses the same proxy, so an earlier attempt is dropped before its id is
    // overwritten. The clock below then restarts, giving each attempt the full HTTP_TIMEOUT.
    Abort();
    startedMs = GameTime::GetMonotonicMs();
    Trace("send", order);
    auto self = shared_from_this();
    const uint64_t gen = generation;
    if (HttpConnection::transport) {
        // The test lobby: the request's members go over as an object.
        nlohmann::json params = nlohmann::json::parse(hsp, nullptr, false);
        const uint64_t attempt = ++request;
        HttpConnection::transport(order, params, [self, gen, attempt](const nlohmann::ordered_json& reply) {
            if (gen != self->generation || !Current(*self) || self->request != attempt) return;
            self->request = 0;
            self->ProParsed(reply);
        });
        return;
    }
    HttpRequestSpec spec;
    spec.method = "POST";
    spec.url = preUrl + order;
    spec.body = hsp;
    spec.connectTimeoutMs = HTTP_TIMEOUT * 1000L;
    spec.totalTimeoutMs = HTTP_TIMEOUT * 1000L;
    // The completion runs from Poll, after the returned id is stored here. The captured self keeps
    // the proxy alive until then, even if its slot has been emptied.
    request = HttpClient::Shared().Start(std::move(spec), [self, gen](HttpResult r) {
        if (gen != self->generation || !Current(*self)) return;
        // Cleared before the result is handled: a background time-out re-sends from inside
        // OnRequestFinished, and that new attempt's id must not be wiped afterwards.
        self->request = 0;
        // A status line that came with a body cut off or too long is a reply
        // that did not finish normally, not a silence.
        const bool cut = r.outcome == HttpResult::Outcome::Failed && r.status != 0;
        // Failed with status 0, such as a refused connection, counts as no answer and takes the
        // time-out path. Failed with status 200 is a cut reply: responded is true and whole is
        // false, so it ends as ERROR and its body is never decoded.
        self->OnRequestFinished(r.outcome == HttpResult::Outcome::Response || cut, r.status, std::move(r.body), !cut);
    });
}

// With the test transport, request is a local number and not a client id, so it is only zeroed and
// never passed to Cancel.
void HttpProxy::Abort() {
    if (request != 0 && !HttpConnection::transport && HttpClient::Shared().Active()) HttpClient::Shared().Cancel(request);
    request = 0;
}

// The limit is inclusive: with HTTP_TIMEOUT at 15, an attempt 14999 ms old goes on and one 15000
// ms old ends. Abort zeroes request, so the same attempt cannot fire again on later frames while
// the retry dialog is up.
bool HttpProxy::CheckTimeout(int64_t nowMs) {
    if (request == 0) return false;
    if (nowMs - startedMs < static_cast<int64_t>(HTTP_TIMEOUT) * 1000) return false;
    Abort();
    OnRequestFinished(false, 0, {});
    return true;
}

void HttpProxy::OnRequestFinished(bool responded, long status, std::string body, bool whole) {
    if (!responded) {
        Trace("timeout", preOrder);
        if (changeState) changeState(HttpProxyState::TIMEOUT, isMain);
        return;
    }
    // A complete 503 is decoded just like a 200, its body being taken as a lobby reply. A 404
    // means the function is closed, and other statuses or a cut body become ERROR.
    if ((status == 200 || status == 503) && whole) {
        ProResquest(true, body);
        return;
    }
    if (status == 404) {
        Trace("stop", preOrder);
        if (changeState) changeState(HttpProxyState::STOP, isMain);
        return;
    }
    // Stored before changeState, because the ERROR handler reads them through GetCode and
    // GetErrMsg. Only the first 512 bytes are kept for that text; a shorter body is kept whole.
    lastStatus = status;
    lastBody = body.substr(0, 512);
    Trace("error", preOrder);
    if (changeState) changeState(HttpProxyState::ERROR, isMain);
}

void HttpProxy::ProResquest(bool finished, const std::string& bytes) {
    if (!useLZMA) {
        ProData(finished, bytes);
        return;
    }
    auto decoded = SecureTools::DecompressFileLZMAText(bytes);
    if (!decoded) {
        Outlog::Debug(preOrder + " => LZMA Decompress ERROR =");
        if (!HttpConnection::transport) HttpClient::Shared().DropConnections();
        // No status is at fault here, so any value left by an earlier attempt is cleared and
        // GetErrMsg answers "lastRes is null".
        lastStatus.reset();
        Trace("error", preOrder);
        if (changeState) changeState(HttpProxyState::ERROR, isMain);
        return;
    }
    ProData(finished, *decoded);
}

void HttpProxy::ProData(bool, const std::string& text) {
    auto self = shared_from_this();  // the slot lets go of us below
    const uint64_t gen = generation;
    // The slot is free before the callback runs: a request sent from inside
    // it is queued and goes out on a later frame.
    if (changeState) changeState(HttpProxyState::COMPLATE, isMain);
    if (gen != generation) return;
    Trace("recv", preOrder);
    if (GameConfig::DEBUG)
        Outlog::Debug("recvObj:[" + preOrder + "]-->" + MaskCredentials(text) +
                      " localTs -> " + std::to_string(GameTime::getTime()));
    if (rawCallBack) {
        // Parsing with exceptions off gives a discarded value for text that is not JSON, and the
        // raw callback is then not called.
        nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
        if (!parsed.is_discarded()) rawCallBack(parsed);
        return;
    }
    if (!preCallBack) return;
    if (!useLZMA) {
        // Plain text replies (replay content) carry no envelope.
        auto pkg = std::make_shared<ResponsePackage>();
        pkg->order = preOrder;
        pkg->data = text;
        preCallBack(pkg);
        return;
    }
    auto pkg = ResponsePackage::Create(preOrder, text);
    if (!pkg) {
        Outlog::Debug(preOrder + " => reply without envelope");
        if (!HttpConnection::transport) HttpClient::Shared().DropConnections();
        // COMPLATE has already freed the slot, so the queue moves on and the caller learns of the
        // unreadable reply only through this action.
        EndWithoutReply(LobbyEnd::Kind::Unreadable);
        return;
    }
    preCallBack(pkg);
}

// The test transport's counterpart of ProData: nothing to decompress or parse, but the same order
// of freeing the slot first and calling back second.
void HttpProxy::ProParsed(nlohmann::ordered_json reply) {
    auto self = shared_from_this();
    const uint64_t gen = generation;
    if (changeState) changeState(HttpProxyState::COMPLATE, isMain);
    if (gen != generation) return;
    Trace("recv", preOrder);
    if (rawCallBack) {
        // Converting to plain json sorts the members by name; the envelope path below keeps the
        // order they were written in.
        rawCallBack(nlohmann::json(reply));
        return;
    }
    if (!preCallBack) return;
    auto pkg = ResponsePackage::FromParsed(preOrder, std::move(reply));
    if (!pkg) {
        Outlog::Debug(preOrder + " => reply without envelope");
        EndWithoutReply(LobbyEnd::Kind::Unreadable);
        return;
    }
    preCallBack(pkg);
}

// ---------------------------------------------------------------- HttpConnection

void HttpConnection::Init() {
    ++initCount;
    // Unique across instances: a reply to a connection that was destroyed
    // and made again must never pass for one of the new connection's.
    generation = ++lastGeneration_;
    // Aborted before the slots are reset, since the proxy holds the id that Cancel needs.
    for (auto* slot : {&currentMain, &currentBack})
        if (*slot) (*slot)->Abort();
    // Waiting requests and postponed endings go without their ended-without-reply actions being
    // run.
    mainQueue.clear();
    backgroundQueue.clear();
    endsDue_.clear();
    retryOwed_.reset();
    currentMain.reset();
    currentBack.reset();
    reConnect = 0;
    ShowLoading(false);
}

// Every send restarts the indicator's delay, and every idle frame hides it
// (the indicator is one kept object, so the calls are cheap).
void HttpConnection::ShowLoading(bool on) {
    loadingShown = on;
    ServiceUi::Loading(on);
}

// Works on a copy and appends at the end, so Request can build the first body and the retry body
// from the same list.
std::vector<EncoderPack> HttpConnection::AddProperty(const std::vector<EncoderPack>& arg, const std::string& name,
                                                     nlohmann::ordered_json value) {
    std::vector<EncoderPack> out;
    out.reserve(arg.size() + 1);
    out = arg;
    out.emplace_back(name, std::move(value));
    return out;
}

// Only waiting requests are compared, not the one in flight: while "login" is in the slot, one
// more "login" can wait, and a third is dropped.
bool HttpConnection::Enqueue(std::deque<std::shared_ptr<HttpProxy>>& queue, std::shared_ptr<HttpProxy> proxy) {
    for (const auto& waiting : queue) {
        if (waiting->preOrder != proxy->preOrder) continue;
        Trace("drop", proxy->preOrder);
        if (proxy->endedWithoutReply)
            EndLater(std::move(proxy->endedWithoutReply), LobbyEnd{LobbyEnd::Kind::Dropped, 0, proxy->preOrder});
        return false;
    }
    queue.push_back(std::move(proxy));
    return true;
}

void HttpConnection::EndLater(NoReply action, LobbyEnd end) {
    if (action) endsDue_.emplace_back(std::move(action), std::move(end));
}

void HttpConnection::Request(bool useLzma, const std::string& order,
                             std::function<void(std::shared_ptr<ResponsePackage>)> callback, bool showLoading,
                             std::function<void()> errCallback, const std::vector<EncoderPack>& arg,
                             NoReply endedWithoutReply) {
    auto packs = AddProperty(arg, "version", GameConfig::MAIN_VERSION);
    auto proxy = std::make_shared<HttpProxy>();
    proxy->preHsp = JsonRequestWriter(packs);
    proxy->reHsp = JsonRequestWriter(AddProperty(packs, "retry", true));
    proxy->preCallBack = std::move(callback);
    // Goes through the singleton instead of capturing this, so a proxy that outlives the
    // connection has no dangling pointer to call.
    proxy->changeState = [](HttpProxyState st, bool isMain) {
        if (HttpConnection::HasInstance()) HttpConnection::Instance().ChangeState(st, isMain);
    };
    proxy->preOrder = order;
    proxy->preUrl = GameConfig::HTTP_URL;
    proxy->useLZMA = useLzma;
    proxy->errorCallback = std::move(errCallback);
    proxy->isMain = showLoading;
    proxy->endedWithoutReply = std::move(endedWithoutReply);
    // Ties the request to this run of the transport; after the next Init its completions no longer
    // match and are ignored.
    proxy->generation = generation;
    Enqueue(showLoading ? mainQueue : backgroundQueue, std::move(proxy));
}

bool HttpConnection::Send(const std::string& path, const nlohmann::json& params, bool foreground,
                          std::function<void(const nlohmann::json&)> onReply) {
    std::vector<EncoderPack> packs;
    // Params that are not an object add no members, and the body then carries just the version.
    if (params.is_object())
        for (auto it = params.begin(); it != params.end(); ++it)
            packs.emplace_back(it.key(), nlohmann::ordered_json(it.value()));
    auto& queue = foreground ? mainQueue : backgroundQueue;
    // Checked before Request, which does not report a drop. Otherwise queue.back() below could be
    // another caller's request and would get this callback.
    for (const auto& waiting : queue)
        if (waiting->preOrder == path) return false;
    Request(true, path, nullptr, foreground, nullptr, packs);
    queue.back()->rawCallBack = std::move(onReply);
    return true;
}

void HttpConnection::Update() {
    if (!endsDue_.empty()) {
        const uint64_t before = generation;
        // The list is moved out first, because an action may queue a further ending; that one
        // lands in endsDue_ and runs on the next frame.
        auto due = std::move(endsDue_);
        endsDue_.clear();
        for (auto& [action, end] : due) {
            action(end);
            if (generation != before) return;  // the action restarted the transport
        }
    }
    // Polled before the time-out checks, so a reply that has arrived by this frame is taken rather
    // than timed out.
    if (!transport) HttpClient::Shared().Poll();
    const uint64_t gen = generation;
    if (currentMain || currentBack) {
        // Time-outs run on GameTime's monotonic clock, which tests can drive;
        // read only while a request is out (an idle frame has none to check).
        const int64_t now = GameTime::GetMonotonicMs();
        if (currentMain) currentMain->CheckTimeout(now);
        if (gen != generation) return;
        if (currentBack) currentBack->CheckTimeout(now);
        if (gen != generation) return;
    }

    // The weak pointer must still name the request in the slot, so a dialog owed to a request that
    // is gone is not shown for its successor.
    if (currentMain && retryOwed_.lock() == currentMain && !ServiceUi::DialogsBarred()) {
        retryOwed_.reset();
        AskRetry();
        if (gen != generation) return;
    }
    if (!currentMain) {
        if (!mainQueue.empty()) {
            ShowLoading(true);
            // The slot is taken and the queue popped before the send, so whatever the send sets
            // off finds both in their final state.
            currentMain = mainQueue.front();
            mainQueue.pop_front();
            currentMain->Request(currentMain->preOrder, currentMain->preHsp);
        } else {
            ShowLoading(false);
        }
    }
    if (gen != generation) return;
    if (!currentBack && !backgroundQueue.empty()) {
        // Counts the time-outs of one background request, so it starts again with each new one.
        reConnect = 0;
        currentBack = backgroundQueue.front();
        backgroundQueue.pop_front();
        currentBack->Request(currentBack->preOrder, currentBack->preHsp);
    }
}

void HttpConnection::ChangeState(HttpProxyState st, bool isMain) {
    if (isMain)
        ProcMainHttp(st);
    else
        ProcBackGroundHttp(st);
}

// Sends the body that has "retry" set to true. The slot may have been emptied while the dialog was
// up, and then nothing is sent.
void HttpConnection::ReSend() {
    if (!currentMain) return;
    currentMain->Request(currentMain->preOrder, currentMain->reHsp);
}

namespace {

// The path, code and message reach the player only when DEBUG is on; otherwise the dialog has just
// the general text. The log line is written either way.
void ShowDataError(const std::string& path, long status, const std::string& msg) {
    Outlog::Debug(path + "=> code =" + std::to_string(status) + " msg = " + msg);
    std::vector<std::string> args;
    std::string text = "DATA_ERR";
    if (GameConfig::DEBUG) {
        text = "DATA_ERROR";
        args.push_back(path + "=>  code =" + std::to_string(status) + " msg = " + msg);
    }
    ServiceUi::ShowRestartDailog("Warning", text, [] { FlowSeam::ReStart(); }, args);
}

}  // namespace

// COMPLATE and STOP free the slot. TIMEOUT and ERROR keep it, which holds back the rest of the
// foreground queue until a retry or a restart.
void HttpConnection::ProcMainHttp(HttpProxyState st) {
    if (!currentMain) return;
    switch (st) {
    case HttpProxyState::TIMEOUT:
        if (ServiceUi::DialogsBarred()) {
            Outlog::Warn("retry dialog of " + currentMain->preOrder + " waits for the dialog up");
            retryOwed_ = currentMain;
        } else {
            AskRetry();
        }
        break;
    case HttpProxyState::COMPLATE: currentMain.reset(); break;
    case HttpProxyState::STOP: {
        // Moved to a local so the slot is already free when the ending action runs, while the
        // request itself lives until the end of this case.
        auto stopped = std::move(currentMain);
        currentMain.reset();
        ServiceUi::ShowDailog("Warning", "This function is closed!", true, nullptr, nullptr, [] {}, false, true);
        stopped->EndWithoutReply(LobbyEnd::Kind::Closed);
        break;
    }
    case HttpProxyState::ERROR: {
        // The slot stays taken: the foreground queue waits for the restart.
        auto failed = currentMain;
        ShowDataError(failed->preOrder, failed->GetCode(), failed->GetErrMsg());
        failed->EndWithoutReply(LobbyEnd::Kind::Failed);
        break;
    }
    default: break;
    }
}

void HttpConnection::AskRetry() {
    ServiceUi::ShowDailog("Warning", kConnectFailed, true, nullptr, nullptr, [this] { ReSend(); }, false, true);
}

void HttpConnection::ProcBackGroundHttp(HttpProxyState st) {
    if (!currentBack) return;
    switch (st) {
    case HttpProxyState::TIMEOUT: {
        // Runs at every time-out, so up to twice for one request, before the re-send or the
        // give-up is decided.
        if (currentBack->errorCallback) currentBack->errorCallback();
        if (!currentBack) return;  // the action restarted the transport
        ++reConnect;
        Outlog::Debug("reconnect = " + std::to_string(reConnect));
        // The first time-out makes the count 1 and re-sends; the second makes it 2 and gives up,
        // after about 30 seconds with a 15 second limit.
        if (reConnect < 2) {
            currentBack->Request(currentBack->preOrder, currentBack->reHsp);
            Outlog::Warn("backThread " + currentBack->preOrder + " is Timeout!");
            return;
        }
        std::vector<std::string> args;
        std::string text = kConnectFailed;
        if (GameConfig::DEBUG) {
            text = "DATA_ERROR";
            args.push_back("backThread " + currentBack->preOrder + " is timeout");
        }
        ServiceUi::ShowRestartDailog("Warning", text, [] { FlowSeam::ReStart(); }, args);
        // Unlike a foreground failure, giving up frees the slot, so the next background request
        // can go out while the restart dialog is still up.
        auto given = std::move(currentBack);
        currentBack.reset();
        given->EndWithoutReply(LobbyEnd::Kind::GaveUp);
        break;
    }
    case HttpProxyState::COMPLATE: currentBack.reset(); break;
    case HttpProxyState::STOP: {
        auto stopped = std::move(currentBack);
        currentBack.reset();
        ServiceUi::ShowDailog("Warning", "This function is closed!", true, nullptr, nullptr, [] {}, false, true);
        stopped->EndWithoutReply(LobbyEnd::Kind::Closed);
        break;
    }
    case HttpProxyState::ERROR: {
        // Freed before the dialog and the ending action; the local reference keeps the path and
        // error text readable for both.
        auto failed = std::move(currentBack);
        currentBack.reset();
        ShowDataError(failed->preOrder, failed->GetCode(), failed->GetErrMsg());
        failed->EndWithoutReply(LobbyEnd::Kind::Failed);
        break;
    }
    default: break;
    }
}
