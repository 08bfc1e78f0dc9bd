/*
 * Runs the sandbox servers as a child process and talks to them in two ways: the constructor reads
 * one line of JSON addresses from the child's stdout, and the later controls go through Control
 * over HTTPS to the lobby address in that line. A failed start leaves ok_ false and the reason in
 * error_, so check Ok() first.
 */
#include "tests/support/Sandbox.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "core/GameConfig.h"
#include "session/HttpClient.h"

extern char** environ;

namespace testing_support {

Sandbox::Sandbox(const std::vector<std::string>& args) {
    int in[2], out[2];
    // Close-on-exec leaves the child only the ends that dup2 places at 0 and 1, since the copies
    // lose the flag. A child that also held the write end of its own stdin would never see end of
    // file there.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
        error_ = "pipe failed";
        return;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);

    std::string script = std::string(KH_SOURCE_DIR) + "/sandbox/server.js";
    std::vector<std::string> argv = {"node", script};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    // These pointers borrow the strings of argv, so argv must be complete by now and outlive the
    // spawn.
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    pid_t pid;
    int rc = posix_spawnp(&pid, "node", &fa, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // The child has its own copies. If this process kept out[1] open, read below would not report
    // end of file when the child dies, and the start would sit out the whole deadline.
    close(in[0]);
    close(out[1]);
    stdinFd_ = in[1];
    stdoutFd_ = out[0];
    // posix_spawnp returns the error number itself. pid_ is still -1 here, so Stop signals nothing
    // and only closes the pipes.
    if (rc != 0) {
        error_ = std::string("cannot start node: ") + std::strerror(rc);
        return;
    }
    pid_ = pid;

    // Read the one line of addresses, with a deadline so a broken sandbox fails the test.
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (line.find('\n') == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            error_ = "sandbox did not report its addresses";
            return;
        }
        pollfd p{stdoutFd_, POLLIN, 0};
        // A time-out or an interrupted poll goes round again, where the remaining time is worked
        // out afresh.
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char buf[4096];
        ssize_t n = read(stdoutFd_, buf, sizeof buf);
        if (n <= 0) {
            error_ = "sandbox exited before reporting its addresses";
            return;
        }
        line.append(buf, static_cast<size_t>(n));
    }
    // The line may come in several reads with more output behind it, so it is cut at the first
    // newline. With exceptions off, bad JSON gives a discarded value, for which Port returns 0.
    info_ = nlohmann::json::parse(line.substr(0, line.find('\n')), nullptr, false);
    ok_ = !info_.is_discarded();
    if (!ok_) error_ = "sandbox printed no JSON: " + line;
}

int Sandbox::Port(const std::string& service) const {
    if (!info_.contains(service)) return 0;
    return info_[service].value("port", 0);
}

void Sandbox::Stop() {
    // The child gets 50 waits of 20 ms, about a second, to end by itself before SIGKILL; either
    // way it is reaped. The members go back to -1, so the destructor may follow an explicit Stop.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 50; ++i) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) { pid_ = -1; break; }
            usleep(20000);
        }
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }
    if (stdinFd_ >= 0) { close(stdinFd_); stdinFd_ = -1; }
    if (stdoutFd_ >= 0) { close(stdoutFd_); stdoutFd_ = -1; }
}

nlohmann::json Sandbox::Control(const std::string& path, const nlohmann::json& body, const std::string& method) const {
    if (!info_.contains("lobby")) return nlohmann::json::value_t::discarded;
    const nlohmann::json& lobby = info_["lobby"];
    auto client = MakeCurlHttpClient();
    HttpRequestSpec spec;
    spec.method = method;
    spec.url = lobby.value("url", "") + "sandbox/" + path;
    spec.body = body.dump();
    nlohmann::json out = nlohmann::json::value_t::discarded;
    bool done = false;
    // The client reads the trusted authority when it starts the exchange.
    const std::string ca = GameConfig::TLS_CA_FILE;
    GameConfig::TLS_CA_FILE = lobby.value("caFile", "");
    client->Start(spec, [&](HttpResult r) {
        out = nlohmann::json::parse(r.body, nullptr, false);
        done = true;
    });
    GameConfig::TLS_CA_FILE = ca;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done && std::chrono::steady_clock::now() < deadline) {
        client->Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return out;
}

bool Sandbox::FailNext(const std::string& operation, const std::string& kind, int times) const {
    return Control("fault", {{"path", operation}, {"kind", kind}, {"times", times}}).value("ok", false);
}

void Sandbox::ClearFaults() const { Control("fault", {{"clear", true}}); }

int64_t Sandbox::AdvanceClock(int64_t seconds) const {
    auto r = Control("clock", {{"advance", seconds}});
    // value() throws on anything but an object, so a discarded answer is turned into -1 first.
    return r.is_object() ? r.value("now", int64_t{-1}) : -1;
}

int64_t Sandbox::SetClock(int64_t unixSeconds, bool freeze) const {
    auto r = Control("clock", {{"set", unixSeconds}, {"freeze", freeze}});
    return r.is_object() ? r.value("now", int64_t{-1}) : -1;
}

nlohmann::json Sandbox::World(const std::string& control, const nlohmann::json& body) const {
    return Control("world/" + control, body);
}

Sandbox::~Sandbox() { Stop(); }

}  // namespace testing_support
