/*
 * Fetches the version document, brings the stored resource files in line with the server's list,
 * and then publishes the lobby and push addresses for the rest of the program. CheckVersion
 * creates the AssertBundleManager and turns its reported states into tips, dialogs and the final
 * callback. The manager works as a chain of single requests: document, file list, then one file
 * after another, and after the last file it starts again from the document, so success is reported
 * when a pass has nothing left to download. Update has to run regularly, since it polls the
 * requests, applies the time limit and runs postponed steps. gen_ ties callbacks and postponed
 * steps to the request they came from, so outdated ones do nothing.
 */
#include "session/CheckVersion.h"

#include "platform/host/HostOpener.h"

#include <nlohmann/json.hpp>

#include "core/GameConfig.h"
#include "core/GameCoreSeam.h"
#include "core/GameTime.h"
#include "core/KeelhornFileMgr.h"
#include "core/Outlog.h"
#include "core/SecureTools.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "session/HttpClient.h"
#include "session/ServiceUi.h"

namespace {

// A file name as a URL path segment.
std::string EscapeSegment(const std::string& s) { return EscapeUri(s); }

// Gives null for a missing member. The pointer leads into j, so it is valid only while j lives
// unchanged.
const nlohmann::json* Member(const nlohmann::json& j, const char* name) {
    auto it = j.find(name);
    return it == j.end() ? nullptr : &*it;
}

}  // namespace

// ---------------------------------------------------------------- AssertBundleManager

bool AssertBundleManager::SafeFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The byte is read as unsigned so that UTF-8 bytes from 0x80 up pass; as a signed char they
    // would be negative and fall under 0x20. With both slashes refused, a name cannot lead into a
    // subfolder.
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c == ':' || c < 0x20 || c == 0x7F) return false;
    // Refuses two dots anywhere, so "a..b" fails as well, while "a.b" passes.
    return name.find("..") == std::string::npos;
}

// rfind with position 0 is a prefix test, and it is case-sensitive. The wss scheme counts for the
// push address only.
bool AssertBundleManager::TlsAddress(const std::string& url, bool push) {
    return url.rfind("https://", 0) == 0 || (push && url.rfind("wss://", 0) == 0);
}

// Only stores the callback and the address; nothing is requested until CheckVersion is called.
void AssertBundleManager::Init(ChangeStateDelegate d, const std::string& url) {
    onChange = std::move(d);
    VERSION_SERVER_URL = url;
}

void AssertBundleManager::Report(AssertBundleState st, std::vector<Arg> args) {
    if (trace) {
        // Indexed by the state's numeric value, so the names must stay in the order of the enum.
        static const char* names[] = {"DOWNLOAD_NEW_VERSION", "CHECK_FILE",       "UPDATE_FIEL",     "SUCCEED",
                                      "SERVER_ERROR",         "DOWNLOAD_ERROR",   "CONNECT_TIMEOUT", "DOWNLOAD_TIMEOUT",
                                      "FILE_ERR",             "SYSTEM_UPDATE"};
        std::string line = std::string("state ") + names[static_cast<int>(st)];
        for (const auto& a : args)
            line += " " + (std::holds_alternative<int>(a) ? std::to_string(std::get<int>(a)) : std::get<std::string>(a));
        trace(line);
    }
    if (onChange) onChange(st, args);
}

void AssertBundleManager::CheckVersion() {
    // The round count is reset here and not in CheckAgain, so it covers all the passes of one
    // check, and a retry by the player starts with a full allowance.
    downloadRounds_ = 0;
    CheckAgain();
}

void AssertBundleManager::CheckAgain() {
    Report(AssertBundleState::CHECK_FILE);
    DownloadAssetBundle(VERSION_SERVER_URL, "", "SetVersion", true, "");
}

void AssertBundleManager::DownloadAssetBundle(const std::string& url, const std::string& saveFileName,
                                              const std::string& invokName, bool isText, const std::string& md5) {
    // One request runs at a time. Raising gen_ also outdates a postponed step of the earlier
    // request, not just its callback.
    if (request_) HttpClient::Shared().Cancel(request_);
    const uint64_t gen = ++gen_;
    if (trace) trace("get " + url);
    HttpRequestSpec spec;
    spec.method = "GET";
    spec.url = url;
    spec.noCache = true;
    spec.connectTimeoutMs = CONNECT_TIMEOUT_MS;
    spec.totalTimeoutMs = REQUEST_TIMEOUT_MS;
    // Update measures its own time limit from this moment, beside the one given to the HTTP
    // client.
    requestStartMs_ = GameTime::GetMonotonicMs();
    engine::Ref<AssertBundleManager> self(this);
    request_ = HttpClient::Shared().Start(std::move(spec), [self, gen, saveFileName, invokName, isText,
                                                            md5](HttpResult r) {
        AssertBundleManager* me = self.get();
        // The component may be gone, or may have started something newer, by the time the answer
        // arrives.
        if (!me || gen != me->gen_) return;
        // Cleared before the outcome is handled, because Finish can start the next request and
        // store its id here; clearing later would lose that id.
        me->request_ = 0;
        switch (r.outcome) {
        case HttpResult::Outcome::Response:
            if (r.status >= 200 && r.status < 300) {
                me->Finish(gen, invokName, saveFileName, isText, md5, std::move(r.body));
                return;
            }
            Outlog::Debug("version check: status " + std::to_string(r.status));
            me->Report(AssertBundleState::SERVER_ERROR);
            return;
        case HttpResult::Outcome::ConnectTimeout: me->Report(AssertBundleState::CONNECT_TIMEOUT); return;
        case HttpResult::Outcome::Timeout: me->Report(AssertBundleState::DOWNLOAD_TIMEOUT); return;
        case HttpResult::Outcome::Failed:
            Outlog::Debug("version check: " + r.error);
            me->Report(AssertBundleState::SERVER_ERROR);
            return;
        }
    });
}

void AssertBundleManager::Finish(uint64_t gen, const std::string& invokName, const std::string& saveFileName,
                                 bool isText, const std::string& md5, std::string body) {
    (void)isText;
    // A file name marks a resource download. The chain goes on only when the file was stored;
    // otherwise SaveAsset has already reported the failure and nothing more is requested.
    if (!saveFileName.empty()) {
        if (SaveAsset(saveFileName, body, md5)) ProcDownLoad();
        return;
    }
    if (invokName == "SetVersion") {
        // Read on the next step, as the document is handed over from the request.
        next_ = [this, gen, text = std::move(body)] {
            if (gen == gen_) SetVersionTo(text);
        };
        nextOnFrame_ = true;
        return;
    }
    CheckFile(body);
}

void AssertBundleManager::SetVersionTo(const std::string& text) {
    Outlog::Debug("Get verion info: " + text.substr(0, 2048));
    // With exceptions turned off, a text that cannot be parsed gives a discarded value instead of
    // throwing.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    // Cut short under its length, perhaps: what is left of it must not be
    // read as the next answer on the same connection.
    if (doc.is_discarded()) HttpClient::Shared().DropConnections();
    auto unreadable = [this](const std::string& what) {
        Outlog::Debug("ex = version document " + what);
        Outlog::Debug("stack = SetVersionTo");
        // Not left waiting: the error dialog offers the check again.
        Report(AssertBundleState::SERVER_ERROR);
    };
    if (doc.is_discarded() || !doc.is_object()) return unreadable("is not a JSON object");
    const nlohmann::json* maintenance = Member(doc, "maintenance");
    if (!maintenance || !maintenance->is_boolean()) return unreadable("has no \"maintenance\"");
    // Maintenance ends the check here: the addresses are not read, and SUCCEED is not reported.
    if (maintenance->get<bool>()) {
        const nlohmann::json* info = Member(doc, "info");
        if (!info || !info->is_object()) return unreadable("has no \"info\"");
        std::vector<Arg> args;
        // AssertChangeState reads these by position: 0 title, 1 content, 2 url, 3 confirm. A
        // missing or non-text member therefore becomes an empty string instead of being skipped,
        // which would shift the ones behind it.
        for (const char* key : {"title", "content", "url", "confirm"}) {
            const nlohmann::json* v = Member(*info, key);
            args.emplace_back(v && v->is_string() ? v->get<std::string>() : std::string());
        }
        Report(AssertBundleState::DOWNLOAD_NEW_VERSION, std::move(args));
        return;
    }
    const nlohmann::json* server = Member(doc, "server");
    const nlohmann::json* resource = Member(doc, "resource");
    if (!server || !server->is_object()) return unreadable("has no \"server\"");
    const nlohmann::json* logic = Member(*server, "logic");
    const nlohmann::json* chat = Member(*server, "chat");
    if (!logic || !logic->is_string() || !chat || !chat->is_string()) return unreadable("has no server addresses");
    if (!resource || !resource->is_string()) return unreadable("has no \"resource\"");
    // The login body carries the device id: never in the clear. No push address is no push socket.
    const std::string& lobby = logic->get_ref<const std::string&>();
    const std::string& push = chat->get_ref<const std::string&>();
    // Both addresses are checked before either is stored, so a refused document leaves the earlier
    // pair untouched. An empty lobby address is refused, an empty push address is not.
    if (!TlsAddress(lobby, false) || (!push.empty() && !TlsAddress(push, true))) {
        Outlog::Warn("version document refused: lobby \"" + lobby.substr(0, 80) + "\" and push \"" +
                     push.substr(0, 80) + "\" must be https addresses");
        Report(AssertBundleState::SERVER_ERROR);
        return;
    }
    http_server_url = lobby;
    chat_server_url = push;
    // Optional: when the member is missing or is not text, payCallback keeps its value and the
    // check goes on.
    if (const nlohmann::json* hw = Member(*server, "hwpay"); hw && hw->is_string()) {
        payCallback = hw->get<std::string>();
        Outlog::Debug("hwpay========== " + payCallback);
    }
    if (const nlohmann::json* hw = Member(*server, "hwAbroadPay"); hw && hw->is_string()) {
        payCallback2 = hw->get<std::string>();
        Outlog::Debug("hwAbroadPay========== " + payCallback2);
    }
    const std::string res = resource->get<std::string>();
    if (!res.empty()) {
        // The parts are joined without adding a slash, so the resource address must end in one:
        // "x/" gives "x/and/", and the list is then fetched from "x/and/fileList".
        assertDownloadUrl = res + "and/";
        DownloadAssetBundle(assertDownloadUrl + "fileList", "", "CheckFile", false, "");
        return;
    }
    // No resource address means there is nothing to compare, so the check succeeds without a file
    // list.
    Report(AssertBundleState::SUCCEED, {http_server_url, chat_server_url});
}

// Compares the server's list with the stored one and queues what differs, but as a postponed step
// that does nothing if another request has started meanwhile.
void AssertBundleManager::CheckFile(const std::string& bytes) {
    Outlog::Debug("start check file...");
    const uint64_t gen = gen_;
    next_ = [this, gen, bytes] {
        if (gen != gen_) return;
        auto list = SaveObject::FromJson(bytes, kMaxListedFiles);
        if (!list || !list->saveFile) {
            Outlog::Debug("file list is not readable, or names more than " + std::to_string(kMaxListedFiles) + " files");
            HttpClient::Shared().DropConnections();
            Report(AssertBundleState::DOWNLOAD_ERROR);
            return;
        }
        serverFileList = std::move(*list);
        auto stored = KeelhornFileMgr::Instance().LoadFileList();
        checkFileIndex = 0;
        downLoadList.clear();
        // Without a readable stored list nothing is known about the files on disk, so all the
        // listed ones are downloaded.
        if (!stored || !stored->saveFile) {
            // An empty list has nothing to wait for.
            if (serverFileList.saveFile->Size() == 0) {
                if (!Settle(SaveObject(true))) return;
                RecordResVersion();
                Report(AssertBundleState::SUCCEED, {http_server_url, chat_server_url});
                return;
            }
            if (!StartRound()) return;
            updateFileCount = static_cast<int32_t>(serverFileList.saveFile->Size());
            Outlog::Debug("new player....");
            Report(AssertBundleState::UPDATE_FIEL, {0, updateFileCount});
            for (const auto& [name, md5] : serverFileList.saveFile->Entries()) downLoadList.emplace_back(name, md5.value_or(""));
            DownLoadOne();
            return;
        }
        for (const auto& [name, md5] : serverFileList.saveFile->Entries()) {
            const std::string server = md5.value_or("");
            auto native = stored->saveFile->Get(name);
            // Contains tells a name that is not stored from one stored without a checksum; both
            // are downloaded. With a:1, b:2 stored and a:1, b:3, c:4 on the server, the queue
            // becomes b, c. Names only the stored list has are not noticed here; KeepOnlyAssets
            // removes their files later.
            if (!stored->saveFile->Contains(name)) {
                Outlog::Debug("add file = " + name);
                downLoadList.emplace_back(name, server);
                continue;
            }
            Outlog::Debug("orgMD5 = " + server + " nativeMD5 = " + native.value_or(""));
            if (!native || *native != server) downLoadList.emplace_back(name, server);
        }
        if (!downLoadList.empty()) {
            if (!StartRound()) return;
            updateFileCount = static_cast<int32_t>(downLoadList.size());
            DownLoadOne();
            return;
        }
        Outlog::Debug("need update, but update list count = 0");
        if (!Settle(*stored)) return;
        RecordResVersion();
        Report(AssertBundleState::SUCCEED, {http_server_url, chat_server_url});
    };
    nextAt_ = engine::Time::time() + 1.0;  // a second of game time, as the routine waits
    // Must be reset: the SetVersion step left it true, and the one-second wait would be skipped.
    nextOnFrame_ = false;
}

// Each finished round leads to another check, so a list that keeps differing would download for
// ever. With a limit of N, N rounds are let through and the next one reports an error instead.
bool AssertBundleManager::StartRound() {
    if (++downloadRounds_ <= kMaxDownloadRounds) return true;
    Outlog::Warn("resource error: the file list still differs after " + std::to_string(kMaxDownloadRounds) +
                 " rounds of downloads");
    Report(AssertBundleState::DOWNLOAD_ERROR);
    return false;
}

bool AssertBundleManager::Settle(const SaveObject& stored) {
    // Nothing to download: a stored list that still names files the server's
    // no longer does is brought in line, then those files go.
    const SaveMap& now = *serverFileList.saveFile;
    bool extra = false;
    if (stored.saveFile)
        for (const auto& e : stored.saveFile->Entries()) extra = extra || !now.Contains(e.first);
    // The list is saved before any file is removed, so a failed save leaves the files that the
    // stored list still names.
    if (extra && !KeelhornFileMgr::Instance().SaveFileList(serverFileList)) {
        Report(AssertBundleState::DOWNLOAD_ERROR);
        return false;
    }
    // Runs even when no extra name was found, which also clears files left behind if an earlier
    // run stopped between saving the list and removing them.
    KeelhornFileMgr::Instance().KeepOnlyAssets(now);
    return true;
}

void AssertBundleManager::DownLoadOne() {
    if (downLoadList.empty()) {
        Outlog::Debug("downloadOne is err");
        return;
    }
    // Copied out, since the erase that follows destroys the element.
    auto [name, md5] = downLoadList.front();
    downLoadList.erase(downLoadList.begin());
    Outlog::Debug("ready download " + name);
    // Tested before the request. A refused name ends the whole round, not just this file.
    if (!SafeFileName(name)) {
        // Never a path outside "data/", never a request for it either.
        Outlog::Warn("resource error: refused file name \"" + name.substr(0, 80) + "\"");
        Report(AssertBundleState::DOWNLOAD_ERROR);
        return;
    }
    // The non-empty file name is what makes Finish pass the body to SaveAsset.
    DownloadAssetBundle(assertDownloadUrl + EscapeSegment(name), name, "", false, md5);
}

// Unpacks and checks the body in memory and writes it only when everything passed, so a bad
// download does not replace a stored file.
bool AssertBundleManager::SaveAsset(const std::string& name, const std::string& data, const std::string& md5) {
    auto unpacked = SecureTools::DecompressFileLZMA(data);
    bool ok = unpacked.has_value();
    if (ok) {
        // The checksum is taken over the bytes as received, still compressed, so the list has to
        // hold the MD5 of the packed file, not of the unpacked one.
        const std::string calc = SecureTools::GenerateMD5(data);
        if (calc != md5) {
            Outlog::Debug("md5 check failed ordMD5 = " + md5 + " calcMD5 = " + calc);
            ok = false;
        }
    }
    if (ok) ok = SafeFileName(name);
    if (!ok) {
        Outlog::Debug("resource error");
        Report(AssertBundleState::DOWNLOAD_ERROR);
        return false;
    }
    // The file is good and cannot be kept: the data folder is at fault, not the network.
    if (!KeelhornFileMgr::Instance().SaveAsset(name, *unpacked)) {
        Report(AssertBundleState::FILE_ERR);
        return false;
    }
    Outlog::Debug(name + " is download");
    if (trace) trace("stored data/" + name + " md5 " + md5 + " (" + std::to_string(unpacked->size()) + " bytes)");
    return true;
}

// Runs after each stored file and keeps the chain going. With ten files queued, the third one
// reports 3 and 10 and then requests the fourth.
void AssertBundleManager::ProcDownLoad() {
    ++checkFileIndex;
    Report(AssertBundleState::UPDATE_FIEL, {checkFileIndex, updateFileCount});
    if (!downLoadList.empty()) {
        DownLoadOne();
        return;
    }
    // The list is saved only after the last file. If a round breaks off earlier, the old list
    // stays, and the next check finds the same differences and downloads them again.
    if (!KeelhornFileMgr::Instance().SaveFileList(serverFileList)) {
        Report(AssertBundleState::FILE_ERR);
        return;
    }
    // The list is stored: what it no longer names goes from "data/".
    KeelhornFileMgr::Instance().KeepOnlyAssets(*serverFileList.saveFile);
    RecordResVersion();
    // Success is not reported from here: the new pass has to find nothing left to download first.
    CheckAgain();
}

void AssertBundleManager::RecordResVersion() {
    // The document names no resource version: the one sent is kept.
    if (resVersion.empty()) resVersion = GameConfig::RES_VERSION;
    GameConfig::RES_VERSION = resVersion;
    KeelhornFileMgr::Instance().SaveResVersion(resVersion);
}

void AssertBundleManager::Update() {
    HttpClient::Shared().Poll();
    // Read after Poll, so an answer that Poll delivers comes before the time limit is applied, and
    // a request started in a callback is not measured against an earlier time.
    const int64_t now = GameTime::GetMonotonicMs();
    if (request_ && now - requestStartMs_ >= REQUEST_TIMEOUT_MS) {
        // The request's own bound, on the clock the tests drive.
        HttpClient::Shared().Cancel(request_);
        request_ = 0;
        // Outdates the cancelled request, so an answer that still arrives is ignored.
        ++gen_;
        Report(AssertBundleState::DOWNLOAD_TIMEOUT);
        return;
    }
    if (next_ && (nextOnFrame_ || engine::Time::time() >= nextAt_)) {
        // The step is moved out and next_ cleared before the call, because the step may lead to a
        // new next_. Clearing afterwards would lose that one, and replacing next_ while it ran
        // would destroy the running function.
        auto step = std::move(next_);
        next_ = nullptr;
        step();
    }
}

void AssertBundleManager::OnDestroy() {
    // Outdates running callbacks first, then drops the postponed step, the request and the
    // listener, so nothing is reported after this.
    ++gen_;
    next_ = nullptr;
    if (request_) HttpClient::Shared().Cancel(request_);
    request_ = 0;
    onChange = nullptr;
}

// ---------------------------------------------------------------- CheckVersion

CheckVersion::CheckVersion(std::function<void()> over) : checkOver(std::move(over)) {
    // Each check tells its own downloads: none yet.
    loadingTip.clear();
    // A set runner takes the place of the whole check: no game object is created, lab stays empty,
    // and StartCheck later starts no request.
    if (runner) {
        runner(*this);
        return;
    }
    // Named as the instance of its template is: while it stands, a battle's
    // match message lets the loading screen go on to the battle scene.
    auto* obj = engine::GameObject::Create("LoadAssert(Clone)");
    lab = obj->AddComponent<AssertBundleManager>();
    // The callbacks hold a plain this, so they also carry a weak pointer that expires with the
    // object and test it before using this.
    std::weak_ptr<bool> alive = alive_;
    lab->Init(
        [this, alive](AssertBundleState st, const std::vector<AssertBundleManager::Arg>& args) {
            if (alive.lock()) AssertChangeState(st, args);
        },
        GameConfig::CHECK_VERSION_URL);
    StartCheck();
}

CheckVersion::~CheckVersion() {
    *alive_ = false;
    if (auto* m = lab.get()) {
        // Cut off before the object is destroyed, so no state reaches this one, whenever the
        // engine carries out the destruction.
        m->onChange = nullptr;
        engine::Destroy(&m->gameObject());
    }
}

void CheckVersion::StartCheck() {
    started_ = true;
    if (runner) return;
    if (auto* m = lab.get()) m->CheckVersion();
}

void CheckVersion::AssertChangeState(AssertBundleState st, const std::vector<AssertBundleManager::Arg>& args) {
    // Reads a text argument by position; a missing one, or a number as in UPDATE_FIEL, gives an
    // empty string.
    auto text = [&args](size_t i) {
        return i < args.size() && std::holds_alternative<std::string>(args[i]) ? std::get<std::string>(args[i])
                                                                              : std::string();
    };
    switch (st) {
    case AssertBundleState::DOWNLOAD_NEW_VERSION: {
        newPackageUrl = text(2);
        std::weak_ptr<bool> alive = alive_;
        // Shown exactly as the server wrote it.
        ServiceUi::ShowServerDailog(text(0), text(1), text(3), [this, alive] {
            if (alive.lock()) DownloadNewPackage();
        });
        return;
    }
    case AssertBundleState::CHECK_FILE: return;
    case AssertBundleState::UPDATE_FIEL:
        // Remembered for the rest of the check, so that SUCCEED changes the tip only when an
        // update took place.
        isUPdate = true;
        loadingTip = "updateF";
        return;
    case AssertBundleState::SUCCEED:
        if (isUPdate) loadingTip = "updateC";
        Succeed(text(0), text(1));
        return;
    // These four show the default error text, while FILE_ERR has its own, as the data folder is
    // the cause there.
    case AssertBundleState::SERVER_ERROR:
    case AssertBundleState::DOWNLOAD_ERROR:
    case AssertBundleState::CONNECT_TIMEOUT:
    case AssertBundleState::DOWNLOAD_TIMEOUT: ShowError(); return;
    case AssertBundleState::FILE_ERR: ShowError(DATA_FOLDER_ERROR); return;
    case AssertBundleState::SYSTEM_UPDATE: return;
    }
}

void CheckVersion::Succeed(const std::string& lobbyAddress, const std::string& pushAddress) {
    // Lets checkOver run once at most, even if SUCCEED is reported again.
    if (finished) return;
    finished = true;
    GameConfig::HTTP_URL = lobbyAddress;
    // An empty push address stays empty; with the suffix alone it would no longer read as having
    // no push server. The suffix is added without a slash, so the address must end in one.
    GameConfig::CHAT_URL = pushAddress.empty() ? std::string() : pushAddress + "socket.io/";
    FlowSeam::ClearLods();
    // Called last: the addresses are in place for whatever it starts, and nothing of this object
    // is used after it.
    if (checkOver) checkOver();
}

void CheckVersion::ShowError(const char* text) {
    std::weak_ptr<bool> alive = alive_;
    ServiceUi::ShowDailog("Warning", text, true, nullptr, nullptr,
                         [this, alive] {
                             // Trying again goes through StartCheck, so the document is fetched
                             // anew and the count of download rounds starts from zero.
                             if (alive.lock()) StartCheck();
                         },
                         false, true);
}

void CheckVersion::DownloadNewPackage() {
    // Maintenance without a link has no page to open, so the button restarts the game, which leads
    // to a new check.
    if (newPackageUrl.empty()) {
        FlowSeam::ReStart();
        return;
    }
    // Only a web link goes to the browser.
    if (!HostOpener::IsWebLink(newPackageUrl)) {
        Outlog::Warn("maintenance link refused: " + newPackageUrl.substr(0, 80));
        return;
    }
    openedUrls.push_back(newPackageUrl);
    HostOpener::OpenUrl(newPackageUrl);
}

// Giving up the download quits the application, since the game does not go on without a finished
// check.
void CheckVersion::CancelDownLoad() { engine::Application::Quit(); }
