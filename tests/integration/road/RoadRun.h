#pragma once
// Running the executable for a road test and reading what it printed.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <utility>

#include <unistd.h>

namespace road {

// One child process whose output is collected while it runs.
class Child {
public:
    explicit Child(std::string command) : command_(std::move(command)) {
        thread_ = std::thread([this] {
            FILE* p = popen(command_.c_str(), "r");
            if (p) {
                std::array<char, 4096> buf{};
                ssize_t n;
                while ((n = ::read(fileno(p), buf.data(), buf.size())) > 0) {
                    std::lock_guard<std::mutex> lock(mutex_);
                    out_.append(buf.data(), static_cast<size_t>(n));
                }
                pclose(p);
            }
            done_ = true;
        });
    }
    ~Child() {
        if (thread_.joinable()) thread_.join();
    }
    std::string Output() {
        std::lock_guard<std::mutex> lock(mutex_);
        return out_;
    }
    // True once the output holds `text`; false at the process's end or the bound.
    bool WaitFor(const std::string& text, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (Output().find(text) != std::string::npos) return true;
            if (done_) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    std::string Finish() {
        if (thread_.joinable()) thread_.join();
        return Output();
    }

private:
    std::string command_;
    std::mutex mutex_;
    std::string out_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// Runs a command to its end; its whole output.
inline std::string RunCommand(const std::string& command) { return Child(command).Finish(); }

// The part of a run's output under the snapshot titled `title`.
inline std::string Snapshot(const std::string& out, const std::string& title) {
    const size_t at = out.find("== snapshot " + title + "\n");
    if (at == std::string::npos) return {};
    const size_t end = out.find("== snapshot", at + 1);
    return out.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The own name on the top bar of the snapshot "lobby".
inline std::string OwnName(const std::string& out) {
    std::smatch m;
    const std::string lobby = Snapshot(out, "lobby");
    static const std::regex re("MenuPlayerInfo/LabelName d=\\d+ \"([^\"]+)\"");
    return std::regex_search(lobby, m, re) ? m[1].str() : std::string();
}

// The end of a run's output, for a failure's message.
inline std::string Tail(const std::string& out, size_t n = 5000) {
    return out.substr(out.size() > n ? out.size() - n : 0);
}

}  // namespace road
