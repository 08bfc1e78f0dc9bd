/*
 * Turns log messages into events and passes them to appenders configured from a JSON template. An
 * event is tested against the manager's threshold and then offered to each appender, which may
 * write a rolling file, keep a bounded queue in memory or echo to the console. PrologManager is
 * built on first use, registers itself before it is configured and drops events until that is
 * done. The file writer formats through spdlog, with a thread-local pointer bringing the current
 * event to the custom pattern fields. A thread-local flag stops messages logged inside an appender
 * from going round again.
 */
#include "core/Prolog.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <sstream>

#include <sys/utsname.h>

#include <spdlog/details/file_helper.h>
#include <spdlog/details/log_msg.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/base_sink.h>

#include "core/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/Time.h"

namespace fs = std::filesystem;

// ---------------------------------------------------------------- levels

PrologLevel PrologLevel::From(Levels level) {
    // Some levels share a rank: Fine and Debug are both 30000 and differ just in name wherever
    // ranks are compared. Off and All sit far outside the other ranks, at the top and the bottom.
    switch (level) {
        case Levels::Finest: return {"FINEST", 10000};
        case Levels::Verbose: return {"VERBOSE", 10000};
        case Levels::Finer: return {"FINER", 20000};
        case Levels::Trace: return {"TRACE", 20000};
        case Levels::Fine: return {"FINE", 30000};
        case Levels::Debug: return {"DEBUG", 30000};
        case Levels::Info: return {"INFO", 40000};
        case Levels::Notice: return {"NOTICE", 50000};
        case Levels::Warn: return {"WARN", 60000};
        case Levels::Error: return {"ERROR", 70000};
        case Levels::Severe: return {"SEVERE", 80000};
        case Levels::Critical: return {"CRITICAL", 90000};
        case Levels::Alert: return {"ALERT", 100000};
        case Levels::Fatal: return {"FATAL", 110000};
        case Levels::Emergency: return {"EMERGENCY", 120000};
        case Levels::Off: return {"OFF", 1 << 30};
        default: return {"ALL", -(1 << 30)};
    }
}

namespace {

// Accepts a number or a name in any letter case. A number outside 0 to 16 means All, while an
// unknown name or another JSON type gives nullopt, which lets the caller keep its default.
std::optional<Levels> ParseLevels(const nlohmann::json& j) {
    if (j.is_number_integer()) {
        int v = j.get<int>();
        if (v >= 0 && v <= 16) return static_cast<Levels>(v);
        return Levels::All;
    }
    if (!j.is_string()) return std::nullopt;
    // The order must match the values of Levels, because the index found is cast straight to the
    // enum.
    static const char* names[] = {"All", "Finest", "Verbose", "Finer", "Trace", "Fine",
                                  "Debug", "Info", "Notice", "Warn", "Error", "Severe",
                                  "Critical", "Alert", "Fatal", "Emergency", "Off"};
    std::string s = j.get<std::string>();
    for (int i = 0; i <= 16; ++i) {
        std::string n = names[i];
        if (std::equal(n.begin(), n.end(), s.begin(), s.end(),
                       [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
            return static_cast<Levels>(i);
    }
    return std::nullopt;
}

// A missing key or a value of the wrong type leaves out untouched, so the field's initial value
// acts as the default.
template <class T>
void ReadField(const nlohmann::json& fields, const char* key, T& out) {
    auto it = fields.find(key);
    if (it == fields.end()) return;
    try {
        out = it->get<T>();
    } catch (const nlohmann::json::exception&) {
    }
}

void ReadLevel(const nlohmann::json& fields, const char* key, Levels& out) {
    auto it = fields.find(key);
    if (it == fields.end()) return;
    if (auto l = ParseLevels(*it)) out = *l;
}

// The event being written, for the pattern's own fields.
thread_local const PrologEvent* tCurrent = nullptr;

// Makes an event current for the scope and puts the former one back on exit, even when an
// exception leaves it. It stores just a pointer, so the event must outlive the scope.
struct CurrentEvent {
    explicit CurrentEvent(const PrologEvent& e) : prev(tCurrent) { tCurrent = &e; }
    ~CurrentEvent() { tCurrent = prev; }
    const PrologEvent* prev;
};

void Put(spdlog::memory_buf_t& dest, const std::string& s) { dest.append(s.data(), s.data() + s.size()); }

// spdlog's log_msg has no place for the event's own fields, so these flags read them from tCurrent
// and write nothing when no event is current. clone is needed because spdlog copies a formatter by
// cloning its flags.
class GameTimeFlag : public spdlog::custom_flag_formatter {
public:
    void format(const spdlog::details::log_msg&, const std::tm&, spdlog::memory_buf_t& dest) override {
        if (tCurrent) Put(dest, PrologUtil::FormatGameTime(tCurrent->gameTime));
    }
    std::unique_ptr<custom_flag_formatter> clone() const override { return std::make_unique<GameTimeFlag>(); }
};

class ObjectNameFlag : public spdlog::custom_flag_formatter {
public:
    void format(const spdlog::details::log_msg&, const std::tm&, spdlog::memory_buf_t& dest) override {
        if (tCurrent) Put(dest, tCurrent->gameObjectName);
    }
    std::unique_ptr<custom_flag_formatter> clone() const override { return std::make_unique<ObjectNameFlag>(); }
};

// Writes the event's own level name, since spdlog has fewer levels and would show NOTICE as info.
class LevelFlag : public spdlog::custom_flag_formatter {
public:
    void format(const spdlog::details::log_msg&, const std::tm&, spdlog::memory_buf_t& dest) override {
        if (tCurrent) Put(dest, tCurrent->level.name);
    }
    std::unique_ptr<custom_flag_formatter> clone() const override { return std::make_unique<LevelFlag>(); }
};

class LocationFlag : public spdlog::custom_flag_formatter {
public:
    void format(const spdlog::details::log_msg&, const std::tm&, spdlog::memory_buf_t& dest) override {
        if (tCurrent) Put(dest, tCurrent->location);
    }
    std::unique_ptr<custom_flag_formatter> clone() const override { return std::make_unique<LocationFlag>(); }
};

// Our layout tokens in spdlog's pattern language, with our own fields as custom flags.
std::string ToSpdlogPattern(const std::string& layout) {
    // The first match wins, so a longer token must stand before one that is its prefix: with %l
    // ahead of %level, the latter would turn into the location followed by "evel".
    static const std::pair<const char*, const char*> tokens[] = {
        {"%date", "%Y-%m-%d %H:%M:%S,%e"},
        {"%property{gameTime}", "%*"},
        {"%property{gameObjectName}", "%&"},
        {"%property{gameObject}", "%&"},
        {"%-5level", "%~"},
        {"%level", "%~"},
        {"%message", "%v"},
        {"%thread", "%t"},
        {"%logger", "%n"},
        {"%n", "\n"},
        {"%l", "%?"},
        {"%%", "%%"},
    };
    std::string out;
    for (size_t i = 0; i < layout.size();) {
        if (layout[i] == '%') {
            bool matched = false;
            for (const auto& [from, to] : tokens) {
                size_t n = std::char_traits<char>::length(from);
                if (layout.compare(i, n, from) == 0) {
                    out += to;
                    i += n;
                    matched = true;
                    break;
                }
            }
            if (matched) continue;
            // An unknown token is kept as text: its percent sign is doubled so that spdlog prints
            // it instead of reading a flag. A layout with "%x" becomes "%%x" and prints "%x".
            out += "%%";
            ++i;
            continue;
        }
        out += layout[i++];
    }
    return out;
}

std::unique_ptr<spdlog::formatter> MakeFormatter(const std::string& layout) {
    // The empty string is the line ending, so line breaks come just from the layout's own %n.
    auto f = std::make_unique<spdlog::pattern_formatter>(spdlog::pattern_time_type::local, std::string());
    // The flags must be registered before set_pattern, which compiles the pattern with the flags
    // known at that moment.
    f->add_flag<GameTimeFlag>('*')
        .add_flag<ObjectNameFlag>('&')
        .add_flag<LevelFlag>('~')
        .add_flag<LocationFlag>('?')
        .set_pattern(ToSpdlogPattern(layout));
    return f;
}

// Sorts the finer ranks into spdlog's levels by band: NOTICE at 50000 falls to info, SEVERE at
// 80000 to err, and CRITICAL at 90000 is the first to reach critical.
spdlog::level::level_enum SpdLevel(PrologLevel l) {
    if (l.rank < 30000) return spdlog::level::trace;
    if (l.rank < 40000) return spdlog::level::debug;
    if (l.rank < 60000) return spdlog::level::info;
    if (l.rank < 70000) return spdlog::level::warn;
    if (l.rank < 90000) return spdlog::level::err;
    return spdlog::level::critical;
}

std::string LocalDay(std::chrono::system_clock::time_point t) {
    std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    // Fills a local tm, so threads do not share the static buffer that localtime would use.
    localtime_r(&tt, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y%m%d", &tm);
    return buf;
}

// Rolling log file: appends; rolls by size (name.1.txt ... name.N.txt) and,
// when asked, when the local day changes (name.yyyyMMdd.txt). Flushed after
// every line so the file is complete when the process dies.
class RollingFileSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    RollingFileSink(std::string path, size_t maxSize, int maxBackups, RollingStyle style)
        : path_(std::move(path)), maxSize_(maxSize), maxBackups_(maxBackups), style_(style) {
        fs::path p(path_);
        // The extension is split off so that the number or day goes before it: log.txt rolls to
        // log.1.txt.
        stem_ = (p.parent_path() / p.stem()).string();
        ext_ = p.extension().string();
        // Opens for appending. The existing size is then taken over, so what earlier runs wrote
        // counts towards the limit.
        file_.open(path_, false);
        size_ = file_.size();
        std::error_code ec;
        auto mtime = fs::last_write_time(path_, ec);
        // The day comes from the file's last write, so a file left over from an earlier day is
        // rolled by the first line of a new day. If the time cannot be read, today is assumed.
        day_ = LocalDay(ec ? std::chrono::system_clock::now()
                           : std::chrono::file_clock::to_sys(mtime));
    }
    const std::string& path() const { return path_; }

protected:
    // spdlog's base_sink calls this with its mutex held, so the size, the day and the rolling
    // steps need no lock of their own.
    void sink_it_(const spdlog::details::log_msg& msg) override {
        spdlog::memory_buf_t buf;
        formatter_->format(msg, buf);
        if (style_ != RollingStyle::Size) {
            std::string day = LocalDay(msg.time);
            if (day != day_) {
                // An empty file is not worth a dated copy; just the remembered day moves on.
                if (size_ > 0) RollDate(day_);
                day_ = day;
            }
        }
        // The roll comes before the write, so a line is not split between files. The test for a
        // non-empty file lets a single line longer than the limit be written instead of rolling an
        // empty file. With a limit of 100 and 90 used, a line of 20 starts a new file.
        if (style_ != RollingStyle::Date && size_ > 0 && size_ + buf.size() > maxSize_) RollSize();
        file_.write(buf);
        size_ += buf.size();
        file_.flush();
    }
    void flush_() override { file_.flush(); }

private:
    std::string Numbered(int i) const { return stem_ + "." + std::to_string(i) + ext_; }

    void RollSize() {
        file_.close();
        std::error_code ec;
        // The oldest backup goes first and the rest shift from the highest number down, so no
        // rename hits a file still needed. With three backups: drop 3, 2 becomes 3, 1 becomes 2,
        // and the current file becomes 1.
        fs::remove(Numbered(maxBackups_), ec);
        for (int i = maxBackups_ - 1; i >= 1; --i) {
            if (fs::exists(Numbered(i), ec)) fs::rename(Numbered(i), Numbered(i + 1), ec);
        }
        // With no backups allowed the file is not renamed, and the truncating open below discards
        // its content.
        if (maxBackups_ >= 1)
            fs::rename(path_, Numbered(1), ec);
        file_.open(path_, true);
        size_ = 0;
    }

    void RollDate(const std::string& day) {
        file_.close();
        std::error_code ec;
        std::string target = stem_ + "." + day + ext_;
        // A day can roll more than once, for instance after a restart, so a name already taken
        // gets the suffix -1, then -2 and so on.
        for (int i = 1; fs::exists(target, ec) && i < 1000; ++i)
            target = stem_ + "." + day + "-" + std::to_string(i) + ext_;
        fs::rename(path_, target, ec);
        file_.open(path_, true);
        size_ = 0;
    }

    std::string path_, stem_, ext_;
    size_t maxSize_;
    int maxBackups_;
    RollingStyle style_;
    spdlog::details::file_helper file_;
    size_t size_ = 0;
    std::string day_;
};

// The file appender: our threshold in front of spdlog's sink.
class FileSink : public PrologSink {
public:
    FileSink(std::shared_ptr<RollingFileSink> sink) : sink_(std::move(sink)) {}
    void DoAppend(const PrologEvent& e) override {
        // Must stay alive until log returns, because the custom flags read the event while the
        // sink formats the line.
        CurrentEvent cur(e);
        std::string text = e.message;
        if (e.exception) text += "\n" + *e.exception;
        // log_msg just refers to the text, so the string must outlive the call. The event's own
        // time is passed on, which means the day change follows when the event was made and not
        // when it is written.
        spdlog::details::log_msg msg(e.timeStamp, spdlog::source_loc{}, "Prolog", SpdLevel(e.level),
                                     spdlog::string_view_t(text.data(), text.size()));
        sink_->log(msg);
    }
    // Flushes but does not close the file; that happens when the sink itself is destroyed.
    void Close() override { sink_->flush(); }

private:
    std::shared_ptr<RollingFileSink> sink_;
};

void Console(Outlog::ConsoleKind kind, const std::string& text) { Outlog::WriteConsole(kind, text); }

// Outlog -> layer -> engine log -> Outlog must not loop.
thread_local bool tInLayer = false;

// Just the outermost guard on a thread gets entered set and clears the flag. A nested one finds
// the flag up and leaves it so, and its owner is expected to back out.
struct LayerGuard {
    LayerGuard() : entered(!tInLayer) { tInLayer = true; }
    ~LayerGuard() {
        if (entered) tInLayer = false;
    }
    bool entered;
};

std::atomic<PrologManager*> gManager{nullptr};

// Serializes building and deleting the manager. As a function static, the mutex exists as soon as
// it is first asked for, even during static initialization.
std::mutex& BuildLock() {
    static std::mutex m;
    return m;
}

}  // namespace

// ---------------------------------------------------------------- PrologUtil

bool PrologUtil::IsInfo(PrologLevel l) { return l < PrologLevel::From(Levels::Warn); }
// The upper bound is exclusive, so info, warning and error do not overlap and leave no gap.
// PrologAppender relies on this when it counts.
bool PrologUtil::IsWarning(PrologLevel l) {
    return l >= PrologLevel::From(Levels::Warn) && l < PrologLevel::From(Levels::Error);
}
bool PrologUtil::IsError(PrologLevel l) { return l >= PrologLevel::From(Levels::Error); }

PrologEvent PrologUtil::CreateEventData(Levels level, const std::string& message,
                                        const engine::GameObject* sender, const char*) {
    PrologEvent e;
    e.level = PrologLevel::From(level);
    e.message = message;
    e.timeStamp = std::chrono::system_clock::now();
    if (sender) {
        // The name is copied so that it can outlive the object, unlike the pointer stored next to
        // it.
        e.gameObjectName = sender->name;
        e.gameObject = sender;
    }
    // A source set by the caller takes the place of the engine clock.
    e.gameTime = gameTimeSource ? gameTimeSource() : static_cast<float>(engine::Time::time());
    // Walking the stack for the caller's location is left to development builds,
    // which this one is not; the field stays empty.
    return e;
}

PrologEvent PrologUtil::CreateEvent(Levels level, const std::string& message,
                                    const engine::GameObject* sender, const char* boundary) {
    return CreateEventData(level, message, sender, boundary);
}

PrologEvent PrologUtil::CreateEvent(Levels level, const std::string& message, const std::exception& ex,
                                    const engine::GameObject* sender, const char* boundary) {
    PrologEvent e = CreateEventData(level, message, sender, boundary);
    e.exception = ex.what();
    return e;
}

std::string PrologUtil::FormatDate(std::chrono::system_clock::time_point t) {
    std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count() % 1000;
    // The remainder keeps the sign of the dividend, so a time before the epoch gives a negative
    // one: -250 becomes 750.
    if (ms < 0) ms += 1000;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d,%03d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    return buf;
}

std::string PrologUtil::FormatGameTime(float t) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, t);
    return std::string(buf, r.ptr);
}

// ---------------------------------------------------------------- PrologAppender

void PrologAppender::Count(PrologLevel l, int delta) {
    // Callers hold lock_. Adding and removing an event use the same classification, so the
    // counters stay equal to what the queue contains.
    if (PrologUtil::IsError(l))
        numErrors_ += delta;
    else if (PrologUtil::IsWarning(l))
        numWarnings_ += delta;
    else
        numInfo_ += delta;
}

// Stores a copy of the event, dropping the oldest ones when full, then tells the listener. The
// listener is called even when the capacity is zero and nothing is stored.
void PrologAppender::DoAppend(const PrologEvent& e) {
    PrologEvent fixed = e;
    fixed.gameObject = nullptr;  // the object may be gone by the time anyone looks
    {
        std::lock_guard<std::mutex> g(lock_);
        int cap = std::max(maxEvents, 0);
        // Makes room before the push: with a capacity of 3 and three events held, one goes and the
        // new one takes its place. A capacity of zero or less empties the queue.
        while (!queue_.empty() && static_cast<int>(queue_.size()) >= cap) {
            Count(queue_.front().level, -1);
            queue_.pop_front();
        }
        if (cap > 0) {
            queue_.push_back(fixed);
            Count(fixed.level, +1);
        }
    }
    std::shared_ptr<const Callback> cb;
    {
        std::lock_guard<std::mutex> g(callbackLock_);
        // The shared pointer is copied under its lock and called after both locks are released.
        // The callback can therefore read the events or replace itself without a deadlock, and it
        // stays alive until it returns.
        cb = NewEvent;
    }
    if (cb && *cb) (*cb)(fixed);
}

void PrologAppender::SetMaxEvents(int n) {
    std::lock_guard<std::mutex> g(lock_);
    maxEvents = n;
    const std::size_t cap = static_cast<std::size_t>(std::max(n, 0));
    // Trims to the new capacity exactly, since no event is about to be added as in DoAppend.
    while (queue_.size() > cap) {
        Count(queue_.front().level, -1);
        queue_.pop_front();
    }
}

std::deque<PrologEvent> PrologAppender::GetEvents() const {
    std::lock_guard<std::mutex> g(lock_);
    // Returns a copy, which the caller can walk through without the lock while new events arrive.
    return queue_;
}

void PrologAppender::Clear() {
    std::lock_guard<std::mutex> g(lock_);
    queue_.clear();
    numInfo_ = numWarnings_ = numErrors_ = 0;
}

int PrologAppender::NumInfo() const {
    std::lock_guard<std::mutex> g(lock_);
    return numInfo_;
}
int PrologAppender::NumWarnings() const {
    std::lock_guard<std::mutex> g(lock_);
    return numWarnings_;
}
int PrologAppender::NumErrors() const {
    std::lock_guard<std::mutex> g(lock_);
    return numErrors_;
}

void PrologAppender::SetNewEvent(Callback cb) {
    // An empty function is stored as null, which switches notification off. A call already running
    // finishes with the old callback.
    auto p = cb ? std::make_shared<const Callback>(std::move(cb)) : nullptr;
    std::lock_guard<std::mutex> g(callbackLock_);
    NewEvent = std::move(p);
}

// ---------------------------------------------------------------- components

void PrologSettings::SetThreshold(Levels level) {
    Threshold = level;
    // Passes the level on to a manager that exists but does not build one just for this.
    if (auto* m = gManager.load()) m->Logger.SetLevel(level);
}

void AppenderComponent::Read(const nlohmann::json& fields) {
    // Starts from the present threshold, so a missing or unreadable key keeps it.
    Levels t = threshold_;
    ReadLevel(fields, "Threshold", t);
    SetThreshold(t);
}

void FileAppenderComponent::SetThreshold(Levels level) {
    threshold_ = level;
    // Before Init there is no appender and the level is just remembered; Init applies it.
    if (fileAppender) fileAppender->SetSinkLevel(level);
}

void FileAppenderComponent::Read(const nlohmann::json& fields) {
    AppenderComponent::Read(fields);
    ReadField(fields, "logFilename", logFilename);
    ReadField(fields, "maxLogFiles", maxLogFiles);
    auto it = fields.find("rollingStyle");
    if (it != fields.end() && it->is_string()) {
        std::string s = it->get<std::string>();
        // An unknown style name leaves the style as it was.
        if (s == "Size") rollingStyle = RollingStyle::Size;
        else if (s == "Date") rollingStyle = RollingStyle::Date;
        else if (s == "Composite") rollingStyle = RollingStyle::Composite;
    }
}

std::string FileAppenderComponent::GetLogDirectory() { return FileSystem::PersistentDataPath() + "/prolog/"; }

std::string FileAppenderComponent::GetFullLogFilename() const {
    // The name comes from the template: keep it a plain file name.
    std::string name = fs::path(logFilename).filename().string();
    // Names that are empty or denote a directory cannot be opened as a file, so a fixed name steps
    // in.
    if (name.empty() || name == "." || name == "..") name = "log.txt";
    if (PrologUtil::isEditor) name = fs::path(name).stem().string() + "_editor.txt";
    return GetLogDirectory() + name;
}

void FileAppenderComponent::Init() {
    const std::string dir = GetLogDirectory();
    std::error_code ec;
    // A negative maxLogFiles turns the clean-up off. It runs before the log is opened, and every
    // regular file in the directory counts, rolled copies included.
    if (maxLogFiles >= 0 && fs::is_directory(dir, ec)) {
        std::vector<std::pair<fs::file_time_type, fs::path>> files;
        // The error_code forms keep a directory that cannot be read from throwing; the loop just
        // ends.
        for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
            std::error_code e2;
            if (!it->is_regular_file(e2)) continue;
            auto t = fs::last_write_time(it->path(), e2);
            if (!e2) files.emplace_back(t, it->path());
        }
        if (static_cast<int>(files.size()) > maxLogFiles) {
            // Newest first, so what lies beyond maxLogFiles is the oldest. With five files and a
            // limit of 3, the last two are removed.
            std::sort(files.begin(), files.end(), [](auto& a, auto& b) { return a.first > b.first; });
            for (size_t i = static_cast<size_t>(maxLogFiles); i < files.size(); ++i) {
                std::error_code e3;
                fs::remove(files[i].second, e3);
            }
        }
    }

    const std::string layout = Outlog::openStackTrace ? CONVERSION_LOCATION_PATTERN : CONVERSION_PATTERN;
    const std::string path = GetFullLogFilename();
    // Opening the file can throw. The failure is reported on the console and leaves no file
    // appender, while the rest of the logging set-up goes on.
    try {
        fs::create_directories(dir, ec);
        auto sink = std::make_shared<RollingFileSink>(path, kMaxFileSize, kMaxSizeBackups, rollingStyle);
        sink->set_formatter(MakeFormatter(layout));
        fileAppender = std::make_unique<FileSink>(sink);
        fileAppender->SetSinkLevel(threshold_);
        Console(Outlog::ConsoleKind::Log, "Using file Logging: " + path);
    } catch (const std::exception& ex) {
        fileAppender.reset();
        Console(Outlog::ConsoleKind::Error, std::string("Prolog: cannot open the log file: ") + ex.what());
    }
}

void PrologAppenderComponent::MaxWindowEvents(int n) {
    maxWindowEvents = n;
    // Before Init just the number is stored, and Init then passes it to the constructor. Later
    // changes reach the live queue at once.
    if (appender) appender->SetMaxEvents(n);
}

void PrologAppenderComponent::SetThreshold(Levels level) {
    threshold_ = level;
    if (appender) appender->SetSinkLevel(level);
}

void PrologAppenderComponent::Read(const nlohmann::json& fields) {
    AppenderComponent::Read(fields);
    ReadField(fields, "maxWindowEvents", maxWindowEvents);
}

void PrologAppenderComponent::Init() {
    appender = std::make_unique<PrologAppender>(maxWindowEvents);
    appender->SetSinkLevel(threshold_);
}

void EngineConsoleAppender::SetThreshold(Levels level) {
    threshold_ = level;
    SetSinkLevel(level);
}

void EngineConsoleAppender::DoAppend(const PrologEvent& e) {
    std::string text = e.message;
    // The exception text follows on a new line of the same message, so the two cannot be separated
    // by other output.
    if (e.exception) text += "\n" + *e.exception;
    if (PrologUtil::IsError(e.level))
        Console(Outlog::ConsoleKind::Error, text);
    else if (PrologUtil::IsWarning(e.level))
        Console(Outlog::ConsoleKind::Warning, text);
    else
        Console(Outlog::ConsoleKind::Log, text);
}

const std::vector<PrologLevel>& PrologUtil::AllLevels() {
    // Runs from the highest rank to the lowest, the reverse of the enum's order.
    static const std::vector<PrologLevel> table = {
        {"OFF", 1 << 30}, {"PROLOG:DEBUG", 120000}, {"EMERGENCY", 120000},
        {"FATAL", 110000}, {"ALERT", 100000}, {"CRITICAL", 90000}, {"SEVERE", 80000}, {"ERROR", 70000},
        {"WARN", 60000}, {"NOTICE", 50000}, {"INFO", 40000}, {"DEBUG", 30000}, {"FINE", 30000},
        {"TRACE", 20000}, {"FINER", 20000}, {"VERBOSE", 10000}, {"FINEST", 10000},
        {"ALL", -(1 << 30)}};
    return table;
}

// ---------------------------------------------------------------- PrologManager

namespace {

std::optional<nlohmann::json> BuiltInTemplate() {
    // The template is read, not instantiated: its components only carry settings.
    if (!engine::Resources::Exists("prefabs/Prolog")) return std::nullopt;
    auto t = engine::Resources::LoadTemplate("Prolog");
    if (!t || !t->json().is_object()) return std::nullopt;
    return t->json();
}

std::string SystemInfo() {
    utsname u{};
    if (uname(&u) != 0) return "unknown";
    return std::string(u.sysname) + " " + u.release + " " + u.machine;
}

}  // namespace

PrologManager::PrologManager() {
    // The exchange succeeds just when no manager is registered, so a second one throws instead of
    // replacing the first.
    PrologManager* none = nullptr;
    if (!gManager.compare_exchange_strong(none, this, std::memory_order_acq_rel))
        throw std::logic_error("PrologManager instantiated twice!");
}

PrologManager::~PrologManager() {
    for (auto* a : appenders_) a->Close();
    // The exchange needs an expected value it can overwrite, hence the local copy. It clears the
    // pointer just when it names this object.
    PrologManager* self = this;
    gManager.compare_exchange_strong(self, nullptr);
}

bool PrologManager::HasInstance() { return gManager.load() != nullptr; }

PrologManager& PrologManager::Instance() {
    // Besides saving the lock, this lets code that logs during ConfigureAppenders on the same
    // thread get the manager back without taking BuildLock a second time, which would deadlock.
    if (auto* m = gManager.load(std::memory_order_acquire)) return *m;
    std::lock_guard<std::mutex> lock(BuildLock());
    // Another thread may have built the manager while this one waited for the lock.
    if (auto* m = gManager.load(std::memory_order_acquire)) return *m;
    // Registered by its constructor before it is configured: a message logged
    // while the template loads finds the manager unconfigured and is dropped,
    // instead of looping.
    auto* m = new PrologManager();
    m->ConfigureAppenders();
    PrologUtil::AllLevels();
    return *m;
}

void PrologManager::Shutdown() {
    std::lock_guard<std::mutex> lock(BuildLock());
    // Deleting null does nothing, so this may run without a manager. A later Instance call builds
    // a new one.
    delete gManager.load();
}

void PrologManager::ConfigureAppenders() {
    // A loaded template marks the work as done. After a failed load it stays empty, so another
    // call tries again.
    if (template_) return;
    template_ = templateSource ? templateSource() : BuiltInTemplate();
    if (!template_) {
        Console(Outlog::ConsoleKind::Error, "Prolog prefab not found in Resources.");
        return;
    }
    settings_.reset();
    // components_ owns the components, while appenders_ holds plain pointers obtained from them,
    // so the two lists are emptied together.
    components_.clear();
    appenders_.clear();
    auto comps = template_->find("components");
    if (comps != template_->end() && comps->is_array()) {
        for (const auto& c : *comps) {
            if (!c.is_object()) continue;
            std::string type = c.value("type", "");
            // Stands in for missing fields, so the readers find no keys and keep their defaults.
            // It is static because the reference below may bind to it.
            static const nlohmann::json kNoFields = nlohmann::json::object();
            auto fit = c.find("fields");
            const nlohmann::json& fields = (fit != c.end() && fit->is_object()) ? *fit : kNoFields;
            std::unique_ptr<AppenderComponent> comp;
            // Settings are not an appender: they go to settings_ and skip the list. If the
            // template holds several, the last one wins.
            if (type == "PrologSettings") {
                settings_ = std::make_unique<PrologSettings>();
                ReadLevel(fields, "Threshold", settings_->Threshold);
                ReadField(fields, "CaptureEngineLogs", settings_->CaptureEngineLogs);
                ReadField(fields, "errorPause", settings_->errorPause);
                ReadLevel(fields, "defaultLogLevel", settings_->defaultLogLevel);
                continue;
            }
            if (type == "FileAppenderComponent") comp = std::make_unique<FileAppenderComponent>();
            else if (type == "PrologAppenderComponent") comp = std::make_unique<PrologAppenderComponent>();
            else if (type == "EngineConsoleAppender") comp = std::make_unique<EngineConsoleAppender>();
            else continue;
            comp->name = template_->value("name", std::string("Prolog"));
            auto en = c.find("enabled");
            // A value that is not a boolean is ignored and the component's own default stands.
            if (en != c.end() && en->is_boolean()) comp->enabled = en->get<bool>();
            comp->Read(fields);
            components_.push_back(std::move(comp));
        }
    }
    // Without settings the logger lets everything through to the appenders' own thresholds.
    if (!settings_) settings_ = std::make_unique<PrologSettings>();
    if (components_.empty()) Console(Outlog::ConsoleKind::Warning, "Prolog: No appenders found on prefab.");
    for (auto& c : components_) {
        // A disabled component stays in the list but is not initialized, so it opens no file and
        // receives no events.
        if (!c->enabled) continue;
        c->Init();
        // A component that could not set up its appender can return null and is left out.
        if (auto* a = c->Appender()) appenders_.push_back(a);
    }
    Logger.SetLevel(settings_->Threshold);
    // Set last, when the appenders and the threshold are in place, because events are dropped
    // until it is true. The release order makes that set-up visible to a thread that reads the
    // flag with acquire.
    configured_.store(true, std::memory_order_release);

    const std::string rule(47, '=');
    std::string banner = "\n" + rule + "\nProlog Initialized with " + std::to_string(appenders_.size()) +
                         " appenders.\nDataPath: " + FileSystem::PersistentDataPath() +
                         "\nPlatform: Linux\n\nSystem Info:\n" + SystemInfo() + "\nheadless\n" + rule;
    // Has to follow the flag above, or the banner would be dropped as well. A threshold above Info
    // still suppresses it.
    _Log(Levels::Info, banner, nullptr);
}

void PrologManager::ResetAppenders() {
    for (auto* a : appenders_) a->Close();
    configured_.store(false);
    // Without this, ConfigureAppenders would see a loaded template and return at once.
    template_.reset();
    ConfigureAppenders();
}

void PrologManager::AddLogger(Prolog* logger) {
    // Null and loggers already in the list are ignored, so one RemoveLogger undoes any number of
    // adds.
    if (logger && std::find(SubLoggers.begin(), SubLoggers.end(), logger) == SubLoggers.end())
        SubLoggers.push_back(logger);
}

void PrologManager::RemoveLogger(Prolog* logger) {
    SubLoggers.erase(std::remove(SubLoggers.begin(), SubLoggers.end(), logger), SubLoggers.end());
}

bool PrologManager::IsEnabledFor(Levels level) const {
    return configured() && Logger.IsEnabledFor(PrologLevel::From(level));
}

void PrologManager::Log(const PrologEvent& e) {
    if (!configured() || !Logger.IsEnabledFor(e.level)) return;
    CallAppenders(e);
}

// Does not test the threshold; Log does that before calling it, and Exception calls it directly on
// purpose to skip the test.
void PrologManager::CallAppenders(const PrologEvent& e) {
    if (!configured()) return;
    LayerGuard guard;
    // This thread is already delivering an event, so one logged by an appender on the way is
    // dropped instead of recursing.
    if (!guard.entered) return;
    for (auto* a : appenders_) {
        // The try sits inside the loop, so an appender that throws does not keep the event from
        // those after it.
        try {
            a->Append(e);
        } catch (const std::exception&) {
            // Logging never aborts the caller's work.
        }
    }
}

void PrologManager::_Log(Levels level, const std::string& message, const engine::GameObject* sender) {
    if (!IsEnabledFor(level)) return;
    Log(PrologUtil::CreateEvent(level, message, sender, "PrologManager"));
}

void PrologManager::OnLogCallback(const std::string& text, const std::string& stack, int engineLogKind) {
    // Engine kinds: 0 error, 1 assert, 2 warning, 3 log, 4 exception.
    if (engineLogKind == 2)
        _Log(Levels::Warn, text, nullptr);
    else if (engineLogKind == 3)
        _Log(Levels::Info, text, nullptr);
    else
        _Log(Levels::Error, text + "\n" + stack, nullptr);
}

void PrologManager::Log(Levels level, const std::string& message, const engine::GameObject* sender) {
    Instance()._Log(level, message, sender);
}
void PrologManager::Debug(const std::string& m, const engine::GameObject* s) { Log(Levels::Debug, m, s); }
void PrologManager::Info(const std::string& m, const engine::GameObject* s) { Log(Levels::Info, m, s); }
void PrologManager::Warn(const std::string& m, const engine::GameObject* s) { Log(Levels::Warn, m, s); }
void PrologManager::Error(const std::string& m, const engine::GameObject* s) { Log(Levels::Error, m, s); }
void PrologManager::Exception(const std::string& m, const std::exception& ex) {
    // Goes straight to the appenders, so an exception passes even when the manager's threshold is
    // above Error.
    Instance().CallAppenders(PrologUtil::CreateEvent(Levels::Error, m, ex, nullptr, "PrologManager"));
}

// ---------------------------------------------------------------- Prolog

Prolog& Prolog::AttachLogger() {
    static Prolog instance;
    return instance;
}

bool Prolog::IsEnabledFor(Levels level) const {
    // Both this logger's level and the manager's threshold must let the message through. The own
    // level is tested first, so a message it rejects does not cause the manager to be built.
    return PrologLevel::From(level) >= PrologLevel::From(LogLevel) && PrologManager::Instance().IsEnabledFor(level);
}

Levels Prolog::LevelOf(EngineLogKind kind) {
    switch (kind) {
        case EngineLogKind::Error: return Levels::Error;
        case EngineLogKind::Assert: return Levels::Fine;
        case EngineLogKind::Warning: return Levels::Warn;
        case EngineLogKind::Log: return Levels::Info;
        case EngineLogKind::Exception: return Levels::Critical;
    }
    // Reached just by a value outside the enum, such as one cast from an integer.
    return Levels::Info;
}

// Does not undo LevelOf: Severe becomes Exception, which LevelOf turns into Critical.
EngineLogKind Prolog::KindOf(Levels level) {
    switch (level) {
        case Levels::Warn: return EngineLogKind::Warning;
        case Levels::Error: return EngineLogKind::Error;
        case Levels::Severe:
        case Levels::Critical:
        case Levels::Alert:
        case Levels::Fatal:
        case Levels::Emergency: return EngineLogKind::Exception;
        default: return EngineLogKind::Log;
    }
}

// Leaves out this logger's own LogLevel; the manager's threshold still applies inside m.Log.
// Callers that want both tests check IsEnabledFor first.
void Prolog::Send(Levels level, const std::string& text, const engine::GameObject* context, const std::exception* ex) {
    auto& m = PrologManager::Instance();
    if (ex) m.Log(PrologUtil::CreateEvent(level, text, *ex, context, "Prolog"));
    else m.Log(PrologUtil::CreateEvent(level, text, context, "Prolog"));
}

void Prolog::Log(Levels level, const std::string& text, const engine::GameObject* context) {
    if (!IsEnabledFor(level)) return;
    Send(level, text, context);
}

void Prolog::Log(EngineLogKind kind, const std::string& message, const engine::GameObject* context) {
    Log(LevelOf(kind), message, context);
}

void Prolog::Log(EngineLogKind kind, const std::string& tag, const std::string& message,
                 const engine::GameObject* context) {
    Log(LevelOf(kind), Tagged(tag, message), context);
}

// Puts args in place of {0}, {1} and so on, and turns doubled braces into single ones.
// "{0}-{{{1}}}" with a and b gives "a-{b}".
std::string Prolog::Format(const std::string& format, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(format.size());
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c == '{') {
            const std::size_t close = format.find('}', i);
            std::size_t index = 0;
            const char* first = format.data() + i + 1;
            const char* last = close == std::string::npos ? first : format.data() + close;
            auto [end, ec] = std::from_chars(first, last, index);
            // The digits must fill the braces and name an existing argument. "{5}" with two
            // arguments or "{0:x}" therefore stays as written, and nothing is thrown.
            if (close != std::string::npos && ec == std::errc() && end == last && index < args.size()) {
                out += args[index];
                // The loop's own increment then steps past the closing brace.
                i = close;
                continue;
            }
        }
        // Anything else stays as written.
        out += c;
    }
    return out;
}

std::string Prolog::ExceptionText(const std::exception& ex) {
    const std::string what = ex.what();
    // An exception without text still yields a readable line.
    return what.empty() ? std::string("exception") : what;
}

void Prolog::LogFormat(EngineLogKind kind, const std::string& format, const std::vector<std::string>& args) {
    Log(LevelOf(kind), Format(format, args));
}

void Prolog::LogFormat(EngineLogKind kind, const engine::GameObject* context, const std::string& format,
                       const std::vector<std::string>& args) {
    // Uses Send, so unlike the form without a context it is not held back by this logger's
    // LogLevel.
    Send(LevelOf(kind), Format(format, args), context);
}

void Prolog::LogException(const std::exception& ex) { Send(Levels::Error, ExceptionText(ex), nullptr, &ex); }

void Prolog::LogException(const std::exception& ex, const engine::GameObject* context) {
    // With a context the exception is logged as Critical, while the form without one uses Error.
    Send(Levels::Critical, ExceptionText(ex), context, &ex);
}

void Prolog::Exception(const std::exception& ex, const std::string& message) {
    if (!IsEnabledFor(Levels::Error)) return;
    // An empty message falls back to the exception's text, which is attached to the event in
    // either case.
    Send(Levels::Error, message.empty() ? ExceptionText(ex) : message, nullptr, &ex);
}
