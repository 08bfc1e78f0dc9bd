#pragma once
// Helpers for tests that drive the engine: a fresh engine for the scope and
// a capture of the engine log.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {
class Component;
}

namespace engine::testkit {

// Collects every engine log line (at all levels) while alive; restores the
// previous sink and level after.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line { LogLevel level; std::string text; };
    const std::vector<Line>& lines() const { return lines_; }
    // True when a line at `atLeast` or above contains `needle`.
    bool Contains(const std::string& needle, LogLevel atLeast = LogLevel::Debug) const;
    int Count(LogLevel atLeast) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    LogLevel oldLevel_;
};

// A fresh engine for the scope with its own temporary data folder (removed
// after); content from the repository unless given.
class ScopedEngine {
public:
    explicit ScopedEngine(EngineSettings s = {});
    ~ScopedEngine();
    ScopedEngine(const ScopedEngine&) = delete;
    ScopedEngine& operator=(const ScopedEngine&) = delete;
    Engine& engine() { return Engine::Get(); }
    // Tick n frames of dt seconds.
    void Run(int frames, double dt = 1.0 / 30);
    const std::filesystem::path& dataDir() const { return dataDir_; }

private:
    std::filesystem::path dataDir_;
    bool ownsDir_ = false;
};

// How many delayed calls (Invoke, InvokeRepeating) a component still tracks.
std::size_t InvokeEntries(const Component& c);

// A unique empty temporary folder.
std::filesystem::path MakeTempDir(const std::string& prefix);

}  // namespace engine::testkit
