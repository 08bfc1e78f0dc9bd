#pragma once
// The logging layer under Outlog: level ranks and names, log events with the
// properties the line pattern prints (game time, sender name), a logger with a
// threshold, and the appenders the "Prolog" template lists: the rolling log
// file "log.txt" in "<data>/prolog/", an in-memory window of recent events,
// and the engine console. Files are written with spdlog.
//
// Built on the first event that Outlog lets through; lives for the process.
#include <atomic>
#include <chrono>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Outlog.h"

namespace engine { class GameObject; }
namespace spdlog { class logger; }
class Prolog;

// A level of the layer: its upper-case name and its rank. Equal ranks filter alike.
struct PrologLevel {
    const char* name = "ALL";
    int rank = 0;

    static PrologLevel From(Levels level);
    friend bool operator==(PrologLevel a, PrologLevel b) { return a.rank == b.rank; }
    friend bool operator<(PrologLevel a, PrologLevel b) { return a.rank < b.rank; }
    friend bool operator>=(PrologLevel a, PrologLevel b) { return a.rank >= b.rank; }
};

struct PrologEvent {
    PrologLevel level;
    std::string message;
    std::chrono::system_clock::time_point timeStamp;
    std::string location;  // caller's source location; empty outside development builds
    std::string gameObjectName = "Outlog";
    const engine::GameObject* gameObject = nullptr;  // only while the call lasts
    float gameTime = 0.f;
    std::optional<std::string> exception;  // the exception's text, for the exception forms
};

class PrologUtil {
public:
    PrologUtil() = delete;

    static bool IsInfo(PrologLevel l);
    static bool IsWarning(PrologLevel l);
    static bool IsError(PrologLevel l);

    static PrologEvent CreateEventData(Levels level, const std::string& message,
                                       const engine::GameObject* sender, const char* boundary);
    static PrologEvent CreateEvent(Levels level, const std::string& message,
                                   const engine::GameObject* sender, const char* boundary);
    static PrologEvent CreateEvent(Levels level, const std::string& message,
                                   const std::exception& ex, const engine::GameObject* sender,
                                   const char* boundary);
    static void SetCaptureEngineLogs(bool) {}

    // Where the layer reads the engine: game time and the editor/development flags.
    static inline std::function<float()> gameTimeSource;
    static inline bool isEditor = false;
    static inline bool isDevelopmentBuild = false;

    // Every level of the layer in declaration order, from Off down to All,
    // with the layer's own diagnostics level second; filled on first use.
    static const std::vector<PrologLevel>& AllLevels();

    // Local time "yyyy-MM-dd HH:mm:ss,fff".
    static std::string FormatDate(std::chrono::system_clock::time_point t);
    // Shortest text that reads back as the same float, "." as decimal mark.
    static std::string FormatGameTime(float t);
};

// An appender of the layer: a threshold, and what it does with an event.
class PrologSink {
public:
    virtual ~PrologSink() = default;
    // Set on the main thread, read by messages from the battle link's worker threads.
    PrologLevel SinkLevel() const { return PrologLevel::From(sinkLevel_.load(std::memory_order_relaxed)); }
    void SetSinkLevel(Levels level) { sinkLevel_.store(level, std::memory_order_relaxed); }
    virtual void DoAppend(const PrologEvent& e) = 0;
    virtual void Close() {}
    void Append(const PrologEvent& e) {
        if (e.level >= SinkLevel()) DoAppend(e);
    }

private:
    std::atomic<Levels> sinkLevel_{Levels::All};
};

// The in-memory window of recent events.
class PrologAppender : public PrologSink {
public:
    explicit PrologAppender(int maxEvents = 1000) : maxEvents(maxEvents) {}
    using Callback = std::function<void(const PrologEvent&)>;

    int maxEvents;
    // A new size drops the oldest events past it at once.
    void SetMaxEvents(int n);
    std::string layout = "%date [%thread] %-5level %logger - [%property{gameObject}] %message%n";

    void DoAppend(const PrologEvent& e) override;
    std::deque<PrologEvent> GetEvents() const;
    std::deque<PrologEvent>& GetEventsQueue() { return queue_; }
    void Clear();
    int NumInfo() const;
    int NumWarnings() const;
    int NumErrors() const;
    void SetNewEvent(Callback cb);

private:
    void Count(PrologLevel l, int delta);
    mutable std::mutex lock_;
    std::deque<PrologEvent> queue_;
    int numInfo_ = 0, numWarnings_ = 0, numErrors_ = 0;
    std::mutex callbackLock_;
    // Told of every event as it is queued; set through SetNewEvent.
    std::shared_ptr<const Callback> NewEvent;
};

// --- the template's components ---

struct PrologSettings {
    Levels Threshold = Levels::All;
    bool CaptureEngineLogs = false;
    bool errorPause = false;
    Levels defaultLogLevel = Levels::Debug;
    // Setting the threshold moves the running logger's level at once.
    void SetThreshold(Levels level);
};

class AppenderComponent {
public:
    virtual ~AppenderComponent() = default;
    bool enabled = true;
    std::string name;

    virtual Levels GetThreshold() const { return threshold_; }
    virtual void SetThreshold(Levels level) { threshold_ = level; }
    virtual PrologSink* Appender() = 0;
    virtual void Init() = 0;
    virtual void Read(const nlohmann::json& fields);

protected:
    Levels threshold_ = Levels::Debug;
};

enum class RollingStyle { Size, Date, Composite };

class FileAppenderComponent : public AppenderComponent {
public:
    static constexpr const char* CONVERSION_PATTERN =
        "%date [%property{gameTime}] [%level] - [%property{gameObjectName}] - %message%n";
    static constexpr const char* CONVERSION_LOCATION_PATTERN =
        "%date [%property{gameTime}] [%level] - [%property{gameObjectName}] - %message%n [%l]%n";
    static constexpr size_t kMaxFileSize = 2097152;
    static constexpr int kMaxSizeBackups = 10;

    std::string logFilename = "log.txt";
    int maxLogFiles = 5;
    RollingStyle rollingStyle = RollingStyle::Composite;
    std::unique_ptr<PrologSink> fileAppender;

    void SetThreshold(Levels level) override;
    PrologSink* Appender() override { return fileAppender.get(); }
    void Init() override;
    void Read(const nlohmann::json& fields) override;

    static std::string GetLogDirectory();
    std::string GetFullLogFilename() const;
};

class PrologAppenderComponent : public AppenderComponent {
public:
    int maxWindowEvents = 1000;
    std::unique_ptr<PrologAppender> appender;

    // Writing either also updates the window when it exists.
    int MaxWindowEvents() const { return maxWindowEvents; }
    void MaxWindowEvents(int n);
    void SetThreshold(Levels level) override;
    PrologSink* Appender() override { return appender.get(); }
    void Init() override;
    void Read(const nlohmann::json& fields) override;
};

// Writes events to the engine console itself, never back through Outlog.
class EngineConsoleAppender : public AppenderComponent, public PrologSink {
public:
    PrologSink* Appender() override { return this; }
    void Init() override {}
    void SetThreshold(Levels level) override;
    void DoAppend(const PrologEvent& e) override;
};

// --- the manager ---

// The framework logger the layer logs through, named after the Prolog class:
// a level, and its level test. The appenders hang on the root (the manager).
class PrologLogger {
public:
    explicit PrologLogger(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }
    PrologLevel Level() const { return PrologLevel::From(static_cast<Levels>(level_.load())); }
    void SetLevel(Levels l) { level_.store(static_cast<int>(l)); }
    bool IsEnabledFor(PrologLevel l) const { return l >= Level(); }

private:
    std::string name_;
    // Read by engine messages from the battle link's worker threads.
    std::atomic<int> level_{static_cast<int>(Levels::All)};
};

class PrologManager {
public:
    // Built (and configured) on first use.
    static PrologManager& Instance();
    static bool HasInstance();
    // Closes the files and drops the layer; the next event builds it again.
    static void Shutdown();

    // The "Prolog" template as JSON ({"components":[{"type":...,"enabled":...,"fields":{...}}]}).
    // Null when there is none. Defaults to the built-in resource.
    static inline std::function<std::optional<nlohmann::json>()> templateSource;

    void Log(const PrologEvent& e);
    bool IsEnabledFor(Levels level) const;
    void _Log(Levels level, const std::string& message, const engine::GameObject* sender);
    void ConfigureAppenders();
    void ResetAppenders();
    void OnLogCallback(const std::string& text, const std::string& stack, int engineLogKind);

    static void Log(Levels level, const std::string& message,
                    const engine::GameObject* sender = nullptr);
    static void Debug(const std::string& message, const engine::GameObject* sender = nullptr);
    static void Info(const std::string& message, const engine::GameObject* sender = nullptr);
    static void Warn(const std::string& message, const engine::GameObject* sender = nullptr);
    static void Error(const std::string& message, const engine::GameObject* sender = nullptr);
    // An Error event with the exception, past the logger's level: the appenders' own thresholds still apply.
    static void Exception(const std::string& message, const std::exception& ex);

    bool configured() const { return configured_.load(std::memory_order_acquire); }
    PrologSettings* Settings() { return settings_.get(); }
    PrologLogger Logger{"Prolog"};
    const std::vector<std::unique_ptr<AppenderComponent>>& Components() const { return components_; }
    template <class T>
    T* FindComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // Engine logger adapters attached to the layer; nothing reads the list.
    std::vector<Prolog*> SubLoggers;
    void AddLogger(Prolog* logger);
    void RemoveLogger(Prolog* logger);

    ~PrologManager();

private:
    // Registers itself as the one instance; a second fails with "PrologManager instantiated twice!".
    PrologManager();
    void CallAppenders(const PrologEvent& e);
    std::optional<nlohmann::json> template_;
    // Engine messages may arrive from the battle link's worker threads: the
    // layer is published once built, and these two are read without a lock.
    std::atomic<bool> configured_{false};
    std::unique_ptr<PrologSettings> settings_;
    std::vector<std::unique_ptr<AppenderComponent>> components_;
    std::vector<PrologSink*> appenders_;
};

// The engine's log kinds, as its log handler reports them.
enum class EngineLogKind { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

// Adapter of the engine's logger interface onto the layer (one shared instance).
// Its own level gates its calls on top of the layer's logger; the forms
// without the gate say so.
class Prolog {
public:
    static Prolog& AttachLogger();
    Levels LogLevel = Levels::Debug;
    bool logEnabled = true;

    // Engine kind to level: Error, Assert as Fine, Warning as Warn, Log as Info, Exception as Critical.
    static Levels LevelOf(EngineLogKind kind);
    // Level to engine kind: Warn, Error, Severe up to Emergency as Exception, the rest as Log.
    static EngineLogKind KindOf(Levels level);
    EngineLogKind filterLogType() const { return KindOf(LogLevel); }
    void SetFilterLogType(EngineLogKind kind) { LogLevel = LevelOf(kind); }

    bool IsEnabledFor(Levels level) const;
    bool IsLogTypeAllowed(EngineLogKind kind) const { return IsEnabledFor(LevelOf(kind)); }

    void Log(Levels level, const std::string& text, const engine::GameObject* context = nullptr);
    // A kind and a message, optionally with the sending object.
    void Log(EngineLogKind kind, const std::string& message, const engine::GameObject* context = nullptr);
    // Tagged: "tag: message".
    void Log(EngineLogKind kind, const std::string& tag, const std::string& message,
             const engine::GameObject* context = nullptr);
    void Log(const std::string& message) { Log(Levels::Info, message); }
    void Log(const std::string& tag, const std::string& message) { Log(Levels::Info, Tagged(tag, message)); }
    void Log(const std::string& tag, const std::string& message, const engine::GameObject* context) {
        Log(Levels::Info, Tagged(tag, message), context);
    }
    void LogWarning(const std::string& tag, const std::string& message, const engine::GameObject* context = nullptr) {
        Log(Levels::Warn, Tagged(tag, message), context);
    }
    void LogError(const std::string& tag, const std::string& message, const engine::GameObject* context = nullptr) {
        Log(Levels::Error, Tagged(tag, message), context);
    }
    // "{0}", "{1}" ... replaced by the arguments ("{{" and "}}" stand for braces).
    void LogFormat(EngineLogKind kind, const std::string& format, const std::vector<std::string>& args);
    // With a context the event goes out without this adapter's gate.
    void LogFormat(EngineLogKind kind, const engine::GameObject* context, const std::string& format,
                   const std::vector<std::string>& args);
    // The exception's full text at Error, without the gate; with a context at Critical.
    void LogException(const std::exception& ex);
    void LogException(const std::exception& ex, const engine::GameObject* context);

    void Debug(const std::string& t) { Log(Levels::Debug, t); }
    void Info(const std::string& t) { Log(Levels::Info, t); }
    void Warn(const std::string& t) { Log(Levels::Warn, t); }
    void Error(const std::string& t) { Log(Levels::Error, t); }
    void Fine(const std::string& t) { Log(Levels::Fine, t); }
    void Finer(const std::string& t) { Log(Levels::Finer, t); }
    // At Error, gated; the message (when given) leads the exception's text.
    void Exception(const std::exception& ex, const std::string& message = {});

    static std::string Format(const std::string& format, const std::vector<std::string>& args);
    static std::string ExceptionText(const std::exception& ex);

private:
    static std::string Tagged(const std::string& tag, const std::string& message) { return tag + ": " + message; }
    void Send(Levels level, const std::string& text, const engine::GameObject* context,
              const std::exception* ex = nullptr);
};
