// The version document and the file list as the version service sends them:
// read without a network (requests go to a client that never answers); a
// document is taken only with TLS lobby and push addresses; every listed
// name either refused or one that stays inside "data/"; a list within the
// bound reads back the same after it is written.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/FileSystem.h"
#include "session/CheckVersion.h"
#include "session/HttpClient.h"

namespace {

class Offline : public HttpClient {
public:
    uint64_t Start(HttpRequestSpec, Done) override { return ++n; }
    void Cancel(uint64_t) override {}
    void Poll() override {}
    size_t Active() const override { return 0; }
    uint64_t n = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    HttpClient::SetShared(std::make_unique<Offline>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    AssertBundleManager m;
    int states = 0;
    m.Init(
        [&](AssertBundleState st, const std::vector<AssertBundleManager::Arg>& args) {
            ++states;
            if (st != AssertBundleState::SUCCEED) return;
            const auto& lobby = std::get<std::string>(args.at(0));
            const auto& push = std::get<std::string>(args.at(1));
            if (!AssertBundleManager::TlsAddress(lobby, false)) __builtin_trap();
            if (!push.empty() && !AssertBundleManager::TlsAddress(push, true)) __builtin_trap();
        },
        "https://127.0.0.1:1/");
    m.SetVersionTo(text);
    if (states > 1) __builtin_trap();  // one answer per document at most

    auto list = SaveObject::FromJson(text, AssertBundleManager::kMaxListedFiles);
    if (list && list->saveFile) {
        if (list->saveFile->Size() > AssertBundleManager::kMaxListedFiles) __builtin_trap();
        for (const auto& [name, md5] : list->saveFile->Entries()) {
            if (!AssertBundleManager::SafeFileName(name)) continue;
            if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
                name.find("..") != std::string::npos || name.find('\0') != std::string::npos)
                __builtin_trap();
        }
        auto again = SaveObject::FromJson(list->ToJson());
        if (!again || !again->saveFile || again->saveFile->Entries() != list->saveFile->Entries()) __builtin_trap();
    }
    return 0;
}
