// The mailbox as a long-time player has it: a sync filing 200 new mails into
// a store already holding 2,000, and the mail window opened on the 2,200,
// beside nlohmann's parse of the stored list plus one write of the save file
// holding it, the two taking turns call by call (aim: within 3x).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/BenchRatio.h"
#include "core/FileSystem.h"
#include "core/GameTime.h"
#include "core/KeelhornFileMgr.h"
#include "core/ShipOutside.h"
#include "engine/Registry.h"
#include "engine/Testing.h"
#include "lobby/personal/PersonalRegister.h"
#include "lobby/personal/mail/EmailPop.h"
#include "lobby/personal/mail/MailSystem.h"
#include "session/HttpConnection.h"
#include "session/Player.h"
#include "session/PlayerSession.h"
#include "ui/ShellRegister.h"
#include "widgets/All.h"

namespace {

constexpr int STORED = 2000, NEW = 200;
constexpr int64_t NOW = 1'800'000'000;

std::string Mail(int i) {
    nlohmann::json content{{"msgType", i % 3 ? 15 : 3}, {"ts", NOW - 3600 - i}, {"id", "sender-" + std::to_string(i % 50)},
                           {"name", "Captain " + std::to_string(i)}, {"region", "US"}, {"clan", "L1"},
                           {"clanName", "Legion"}, {"content", "Fair winds and following seas, number " + std::to_string(i)},
                           {"gem", i % 3 ? 100 : 0}};
    return nlohmann::json{{"mailId", "m-" + std::to_string(i)}, {"category", "EMAIL"}, {"content", content}}.dump();
}

std::vector<std::string> Mails(int from, int n) {
    std::vector<std::string> v;
    for (int i = from; i < from + n; ++i) v.push_back(Mail(i));
    return v;
}

struct World {
    std::unique_ptr<engine::testkit::ScopedEngine> eng;
    engine::GameObject* parent = nullptr;
    nlohmann::json listReply;
    World() {
        eng = std::make_unique<engine::testkit::ScopedEngine>();
        widgets::RegisterWidgetComponents();
        RegisterShellComponents();
        RegisterPersonalComponents(engine::ComponentRegistry::Instance());
        FileSystem::dataPathOverride = eng->dataDir().string();
        KeelhornFileMgr::Instance().Init();
        ShipOutsideDB::Init();
        GameDB::Init();
        ShipOutsideDB::shipOutside.InitSpecialData();
        GameTime::utcMsClock = [] { return NOW * 1000; };
        auto p = Player::FromJson(nlohmann::ordered_json{{"id", "p-1"}, {"name", "Bench"}, {"arena", 2}});
        PlayerSession::SetProfile(p);
        KeelhornFileMgr::Instance().SetPlayerData(p);
        auto* ui = engine::GameObject::Create("UI");
        ui->AddComponent<widgets::Root>();
        parent = engine::GameObject::Create("Panel", &ui->transform());
        parent->AddComponent<widgets::Panel>();
        listReply = {{"success", true}, {"mails", Mails(STORED, NEW)}, {"ts", NOW}};
        HttpConnection::Instance().Init();
        HttpConnection::transport = [this](const std::string& path, const nlohmann::json&, HttpConnection::Reply done) {
            done(path == "listMails" ? listReply : nlohmann::json{{"success", true}, {"mails", nlohmann::json::array()}, {"ts", NOW}});
        };
    }
    void Store(int n) { KeelhornFileMgr::Instance().SaveEmail(Mails(0, n)); }
};

World& TheWorld() {
    static World w;
    return w;
}

// The same stored list: nlohmann's parse of its text and one write of a save
// file holding it, made durable as the store makes every save: a temporary
// file written and flushed to disk, renamed over the old one, the folder
// flushed.
void DurableWrite(const std::string& path, const std::string& bytes) {
    const std::string tmp = path + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
    ::rename(tmp.c_str(), path.c_str());
    const int dir = ::open(std::filesystem::path(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// The bare side of both benchmarks, call by call beside the client's.
class RawParsePlusWrite {
public:
    explicit RawParsePlusWrite(World& w)
        : text_(nlohmann::json(Mails(0, STORED + NEW)).dump()), path_((w.eng->dataDir() / "raw_save").string()) {}
    bool operator()() const {
        nlohmann::json j = nlohmann::json::parse(text_);
        DurableWrite(path_, nlohmann::json{{"saveFile", {{"email|p-1", text_}}}}.dump() + "\n");
        benchmark::DoNotOptimize(j);
        return j.size() == STORED + NEW;
    }

private:
    std::string text_;
    std::string path_;
};

// Each call files into a store of 2,000 again (stored outside the clocks).
void BM_SyncFilingBesideRaw(benchmark::State& state) {
    World& w = TheWorld();
    const RawParsePlusWrite raw(w);
    bool synced = true, read = true;
    bench_ratio::AlternatePrepared(
        state,
        [&] {
            w.Store(STORED);
            MailSystem::Instance().Reset();
        },
        [&] {
            MailSystem::Instance().GetMails();
            for (int i = 0; i < 20 && (MailSystem::Instance().Running() || i < 2); ++i) HttpConnection::Instance().Update();
            synced = synced && !MailSystem::Instance().Running();
        },
        [&] { read = raw() && read; });
    if (!synced) state.SkipWithError("the sync did not end");
    else if (!read) state.SkipWithError("the list did not read");
    else if (KeelhornFileMgr::Instance().LoadEmail().size() != STORED + NEW) state.SkipWithError("mails were not filed");
}
BENCHMARK(BM_SyncFilingBesideRaw)->Unit(benchmark::kMillisecond);

// Each window opened is closed before the next pair, outside the clocks.
void BM_MailWindowBesideRaw(benchmark::State& state) {
    World& w = TheWorld();
    w.Store(STORED + NEW);
    const RawParsePlusWrite raw(w);
    EmailPop* pop = nullptr;
    bool whole = true, read = true;
    auto close = [&] {
        if (pop) engine::DestroyImmediate(&pop->gameObject());
        pop = nullptr;
    };
    bench_ratio::AlternatePrepared(
        state, close,
        [&] {
            pop = EmailPop::Open(w.parent, nullptr);
            // The first page of rows made, the rest waiting for the scroll.
            whole = whole && pop && pop->tableItem->transform().childCount() > 0 &&
                    pop->tableItem->transform().childCount() + pop->InboxWaiting() == STORED + NEW;
        },
        [&] { read = raw() && read; });
    close();
    if (!whole) state.SkipWithError("the inbox does not hold every mail");
    else if (!read) state.SkipWithError("the list did not read");
}
BENCHMARK(BM_MailWindowBesideRaw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Nine repetitions: the durable writes wait on the disk, whose pace varies
    // most on a shared machine.
    return bench_ratio::Run(argc, argv, 9, [](const bench_ratio::Reporter& reporter) {
        reporter.PrintPaired("sync filing 200 mails into 2,000, over the bare parse and write", "BM_SyncFilingBesideRaw",
                             3.0, 1e-6, "ms");
        reporter.PrintPaired("mail window opened on 2,200 mails, over the bare parse and write", "BM_MailWindowBesideRaw",
                             3.0, 1e-6, "ms");
        HttpConnection::transport = nullptr;
    });
}
