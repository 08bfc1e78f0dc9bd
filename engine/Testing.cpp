/*
 * Gives tests a log sink that records lines, and an engine that is reset on entry and shut down on
 * exit, with a temporary data folder of its own when none is given.
 */
#include "engine/Testing.h"

#include <unistd.h>

#include <atomic>

#include "engine/EngineState.h"

namespace engine::testkit {

LogCapture::LogCapture() : oldLevel_(GetLogLevel()) {
    SetLogLevel(LogLevel::Debug);
    // The sink keeps a pointer to this object, so the destructor must take it away before lines_
    // goes.
    SetLogSink([this](LogLevel l, const std::string& t) { lines_.push_back({l, t}); });
}

LogCapture::~LogCapture() {
    SetLogSink(nullptr);
    SetLogLevel(oldLevel_);
}

bool LogCapture::Contains(const std::string& needle, LogLevel atLeast) const {
    for (auto& l : lines_)
        if (l.level >= atLeast && l.text.find(needle) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(LogLevel atLeast) const {
    int n = 0;
    for (auto& l : lines_)
        if (l.level >= atLeast) ++n;
    return n;
}

std::filesystem::path MakeTempDir(const std::string& prefix) {
    static std::atomic<int> n{0};
    // The process id separates processes and the counter separates calls. A folder that already
    // exists gives false without an error, so the next number is tried.
    for (;;) {
        auto p = std::filesystem::temp_directory_path() /
                 (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        std::error_code ec;
        if (std::filesystem::create_directories(p, ec)) return p;
        if (ec) return p;
    }
}

ScopedEngine::ScopedEngine(EngineSettings s) {
    if (s.dataDir.empty()) {
        dataDir_ = MakeTempDir("kh-engine-test");
        s.dataDir = dataDir_;
        ownsDir_ = true;
    } else {
        dataDir_ = s.dataDir;
    }
    Engine::Reset(s);
}

ScopedEngine::~ScopedEngine() {
    // The engine stops before its data folder is removed; a folder given by the caller is left in
    // place.
    Engine::Shutdown();
    if (ownsDir_) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

void ScopedEngine::Run(int frames, double dt) {
    for (int i = 0; i < frames; ++i) Engine::Get().Tick(dt);
}

std::size_t InvokeEntries(const Component& c) { return EngineState::InvokeEntries(c); }

}  // namespace engine::testkit
