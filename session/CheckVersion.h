#pragma once
// The version check of every login pass, in the loading scene: fetch the
// version document; stop on a maintenance notice; otherwise fetch the
// server's file list, download each file the stored list lacks or lists with
// another digest, verify it (MD5 of the downloaded bytes, lower-case), unpack
// it (LZMA-alone) into "data/", store the new list and check once more; when
// nothing is left to download set the lobby and push addresses and hand over.
//
// AssertBundleManager does the requests and the storing and reports its
// progress as AssertBundleState values; CheckVersion turns them into the
// loading tip, the dialogs and the hand-over. Both run on the main thread;
// the manager is a component of the loading scene, moved on by its Update.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/FileSystem.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "platform/bridge/QVProxy.h"

enum class AssertBundleState {
    DOWNLOAD_NEW_VERSION = 0,
    CHECK_FILE = 1,
    UPDATE_FIEL = 2,
    SUCCEED = 3,
    SERVER_ERROR = 4,
    DOWNLOAD_ERROR = 5,
    CONNECT_TIMEOUT = 6,
    DOWNLOAD_TIMEOUT = 7,
    FILE_ERR = 8,
    SYSTEM_UPDATE = 9,
};

class AssertBundleManager : public engine::Component {
public:
    using Arg = std::variant<int, std::string>;
    using ChangeStateDelegate = std::function<void(AssertBundleState, const std::vector<Arg>&)>;

    // Time-outs of one request of the check (connection, whole request), in ms.
    static inline long CONNECT_TIMEOUT_MS = 15000;
    static inline long REQUEST_TIMEOUT_MS = 60000;
    // Names a file list may hold (the tables and a bundle per language are a
    // handful); a longer one is refused as unreadable.
    static constexpr size_t kMaxListedFiles = 4096;
    // Rounds of downloads in one check: the second finds nothing new unless
    // the server changed meanwhile; a list that changes on every round ends
    // in the error dialog after these.
    static constexpr int kMaxDownloadRounds = 3;

    ChangeStateDelegate onChange;
    std::string VERSION_SERVER_URL;
    std::string assertDownloadUrl;
    std::string http_server_url;
    std::string chat_server_url;
    std::string resVersion;
    int32_t checkFileIndex = 0;
    int32_t updateFileCount = 0;
    SaveObject serverFileList;
    std::vector<std::pair<std::string, std::string>> downLoadList;  // name -> digest, in list order

    void Init(ChangeStateDelegate d, const std::string& url);
    // A check from the version document, with a fresh count of rounds.
    void CheckVersion();
    void DownloadAssetBundle(const std::string& url, const std::string& saveFileName, const std::string& invokName,
                             bool isText, const std::string& md5);
    void SetVersionTo(const std::string& text);
    void CheckFile(const std::string& bytes);
    void DownLoadOne();
    bool SaveAsset(const std::string& name, const std::string& data, const std::string& md5);
    void ProcDownLoad();

    // A downloaded file name that may become "data/" + name: a plain file
    // name, no separator, no "..", not absolute, no NUL, no control character.
    static bool SafeFileName(const std::string& name);
    // A lobby or push address the login may go to: https (wss for the push).
    static bool TlsAddress(const std::string& url, bool push);

    void Update() override;
    void OnDestroy() override;

    // Payment notification addresses of the YJ and HWOVERSEA channels, when the
    // document names them: the bridge's own, which its purchases pass on.
    static inline std::string& payCallback = QVProxy::payCallback;
    static inline std::string& payCallback2 = QVProxy::payCallback2;

    // Requests of the check, for tests and the road print: "get <url>".
    static inline std::function<void(const std::string&)> trace;

private:
    void Report(AssertBundleState st, std::vector<Arg> args = {});
    void CheckAgain();
    bool StartRound();
    bool Settle(const SaveObject& stored);
    void Finish(uint64_t gen, const std::string& invokName, const std::string& saveFileName, bool isText,
                const std::string& md5, std::string body);
    void RecordResVersion();

    uint64_t request_ = 0;       // the request in flight
    int64_t requestStartMs_ = 0;
    uint64_t gen_ = 0;           // bumped by every start and stop: late completions are dropped
    int downloadRounds_ = 0;     // rounds of downloads since CheckVersion
    std::function<void()> next_;  // a step waiting for its time
    double nextAt_ = 0;
    bool nextOnFrame_ = false;
};

class CheckVersion {
public:
    static constexpr const char* CONNECT_ERROR = "Failed to connect to the game server, please try again.";
    // A good file that the data folder would not take (read-only, full).
    static constexpr const char* DATA_FOLDER_ERROR =
        "The game's data folder cannot be written. Free some space or check its permissions, then try again.";

    explicit CheckVersion(std::function<void()> checkOver);
    ~CheckVersion();
    void StartCheck();
    void AssertChangeState(AssertBundleState st, const std::vector<AssertBundleManager::Arg>& args);
    // The error dialog; its button starts the check again.
    void ShowError(const char* text = CONNECT_ERROR);
    void DownloadNewPackage();
    void CancelDownLoad();

    // For callers that start the check themselves: the constructor already has.
    void Start() {
        if (!started_) StartCheck();
    }
    // The document named these servers: sets the addresses and hands over.
    void Succeed(const std::string& lobbyAddress, const std::string& pushAddress);

    engine::Ref<AssertBundleManager> lab;
    std::string newPackageUrl;
    std::function<void()> checkOver;
    bool isUPdate = false;
    bool finished = false;

    // Language key of the loading screen's tip line while the check runs
    // ("updateF" downloading, "updateC" done); empty: the screen's own tip.
    static inline std::string loadingTip;

    // Tests may answer the check themselves (no version service then).
    static inline std::function<void(CheckVersion&)> runner;
    static inline std::vector<std::string> openedUrls;

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool started_ = false;
};
