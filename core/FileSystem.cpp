#include "core/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "core/Outlog.h"
#include "engine/Engine.h"
#include "engine/EngineState.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Template.h"

namespace fs = std::filesystem;

// ---------------------------------------------------------------- SaveMap

std::optional<std::string> SaveMap::Get(const std::string& key) const {
    auto it = index_.find(key);
    if (it == index_.end()) return std::nullopt;
    return entries_[it->second].second;
}

bool SaveMap::Contains(const std::string& key) const { return index_.count(key) != 0; }

void SaveMap::Set(std::string&& key, std::optional<std::string> value) {
    // One look-up: a long list is mostly new names.
    auto [it, added] = index_.try_emplace(key, entries_.size());
    if (!added) {
        entries_[it->second].second = std::move(value);
        return;
    }
    entries_.emplace_back(std::move(key), std::move(value));
}

void SaveMap::Reserve(size_t n) {
    entries_.reserve(n);
    index_.reserve(n);
}

// ---------------------------------------------------------------- SaveObject

namespace {

// A text as a JSON string; invalid UTF-8 is replaced rather than failing the whole save.
void AppendQuoted(std::string& out, const std::string& s) {
    out += nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Reads {"saveFile":{name: value, ...}} straight into the map in one pass.
// Members of "saveFile" keep their first position and their last value; a
// value that is no text is kept as its JSON text; a repeated "saveFile"
// replaces the earlier one. Everything else of the document is skipped.
class SaveObjectReader final : public nlohmann::json::json_sax_t {
public:
    // roomFor: how many names the list is made ready for (a bound from the text).
    SaveObjectReader(size_t maxEntries, size_t roomFor) : max_(maxEntries), room_(std::min(roomFor, maxEntries)) {}

    std::optional<SaveObject> Take() {
        if (!sawRoot_ || bad_) return std::nullopt;
        SaveObject obj(true);
        obj.saveFile = std::move(map_);
        return obj;
    }

    bool null() override { return Scalar(nlohmann::json(nullptr)); }
    bool boolean(bool v) override { return Scalar(nlohmann::json(v)); }
    bool number_integer(number_integer_t v) override { return Scalar(nlohmann::json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return Scalar(nlohmann::json(v)); }
    bool number_float(number_float_t v, const string_t&) override { return Scalar(nlohmann::json(v)); }
    bool string(string_t& v) override {
        if (depth_ == 2 && inSave_) {
            map_.Set(std::move(key_), std::move(v));
            return Counted();
        }
        if (Capturing()) {
            Separate();
            AppendQuoted(text_, v);
        } else if (depth_ == 1 && wantSave_) {
            map_ = SaveMap{};
            bad_ = true;  // "saveFile" that is a text
            wantSave_ = false;
        }
        return depth_ > 0;
    }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return Open('{'); }
    bool end_object() override { return Close('}'); }
    bool start_array(std::size_t) override { return Open('['); }
    bool end_array() override { return Close(']'); }
    bool key(string_t& k) override {
        if (depth_ == 1) {
            wantSave_ = k == "saveFile";
        } else if (depth_ == 2 && inSave_) {
            key_ = std::move(k);
        } else if (Capturing()) {
            Separate();
            AppendQuoted(text_, k);
            text_ += ':';
            afterKey_ = true;
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool Capturing() const { return captureFrom_ > 0 && depth_ >= captureFrom_; }
    // A comma before every element but the first of its container.
    void Separate() {
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        if (!first_.empty()) {
            if (!first_.back()) text_ += ',';
            first_.back() = false;
        }
    }
    bool Counted() { return map_.Size() <= max_; }
    bool Scalar(const nlohmann::json& v) {
        if (depth_ == 0) return false;  // the document is no object
        if (depth_ == 1) {
            if (wantSave_) {
                // "saveFile": null reads as empty; any other scalar is no list.
                map_ = SaveMap{};
                bad_ = !v.is_null();
                wantSave_ = false;
            }
            return true;
        }
        if (depth_ == 2 && inSave_) {
            map_.Set(std::move(key_), v.is_null() ? std::nullopt : std::optional<std::string>(v.dump()));
            return Counted();
        }
        if (Capturing()) {
            Separate();
            text_ += v.dump();
        }
        return true;
    }
    bool Open(char c) {
        if (depth_ == 0) {
            if (c != '{') return false;
            sawRoot_ = true;
        } else if (depth_ == 1 && wantSave_) {
            wantSave_ = false;
            map_ = SaveMap{};
            bad_ = c != '{';
            inSave_ = c == '{';
            if (inSave_) map_.Reserve(room_);
        } else if (depth_ == 2 && inSave_) {
            captureFrom_ = 3;  // a foreign value: kept as its text
            text_.clear();
            first_.clear();
        } else if (Capturing()) {
            Separate();
        }
        ++depth_;
        if (Capturing()) {
            text_ += c;
            first_.push_back(true);
        }
        return true;
    }
    bool Close(char c) {
        if (Capturing()) {
            text_ += c;
            first_.pop_back();
            if (--depth_ >= captureFrom_) return true;
            captureFrom_ = 0;
            map_.Set(std::move(key_), std::move(text_));
            text_.clear();
            return Counted();
        }
        if (--depth_ == 1) inSave_ = false;
        return true;
    }

    size_t max_;
    size_t room_;
    SaveMap map_;
    std::string key_;
    std::string text_;        // the foreign value being kept as text
    std::vector<bool> first_;  // per open container of it: no element yet
    int depth_ = 0;
    int captureFrom_ = 0;  // depth from which the elements are foreign text; 0: none
    bool sawRoot_ = false;
    bool wantSave_ = false;  // the next value at the top is "saveFile"'s
    bool inSave_ = false;
    bool afterKey_ = false;
    bool bad_ = false;
};

}  // namespace

std::string SaveObject::ToJson() const {
    std::string out = R"({"saveFile":{)";
    if (saveFile) {
        bool first = true;
        for (const auto& [k, v] : saveFile->Entries()) {
            if (!first) out += ',';
            first = false;
            AppendQuoted(out, k);
            out += ':';
            if (v)
                AppendQuoted(out, *v);
            else
                out += "null";
        }
    }
    out += "}}";
    return out;
}

std::optional<SaveObject> SaveObject::FromJson(const std::string& line, size_t maxEntries) {
    if (engine::JsonNestsTooDeep(line, FileSystem::kMaxSaveDepth)) return std::nullopt;
    // A name with a text value takes four quotes: for a list of texts (the
    // file list, the settings) their count is its length, read then without
    // regrowing; other values only make the guess short.
    const size_t quotes = static_cast<size_t>(std::count(line.begin(), line.end(), '"'));
    SaveObjectReader reader(maxEntries, quotes / 4);
    if (!nlohmann::json::sax_parse(line, &reader)) return std::nullopt;
    return reader.Take();
}

// ---------------------------------------------------------------- FileSystem

namespace {

// A name from a caller or a downloaded list: relative, no "..", no NUL.
bool SafeRelativeName(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return false;
    fs::path p(name);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    for (const auto& part : p) {
        if (part == "..") return false;
    }
    return true;
}

std::optional<std::string> ReadFirstLine(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string line;
    if (!std::getline(in, line) && line.empty()) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Tolerate a byte-order mark written by other tools.
    if (line.size() >= 3 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    return line;
}

void EngineErrorLog(const std::string& text) { engine::LogError(text); }

}  // namespace

FileSystem::FileSystem(std::string path) : ConstSavePath(std::move(path)) {}

std::string FileSystem::PersistentDataPath() {
    if (!dataPathOverride.empty()) return dataPathOverride;
    return engine::Application::persistentDataPath().string();
}

std::string FileSystem::PathOf(const std::string& name) {
    if (!SafeRelativeName(name)) return {};
    return PersistentDataPath() + "/" + name;
}

std::string FileSystem::DataDir() { return PersistentDataPath() + "/data"; }

std::optional<std::string> FileSystem::Load(const std::string& key) {
    if (!isLoad) {
        isLoad = true;
        LoadFile(ConstSavePath);
    }
    if (!saveObj || !saveObj->saveFile) return std::nullopt;
    return saveObj->saveFile->Get(key);
}

bool FileSystem::Save(const std::string& key, const std::optional<std::string>& value) {
    // A save before any read would otherwise replace the whole file with this one key.
    if (!saveObj && !isLoad) {
        isLoad = true;
        LoadFile(ConstSavePath);
    }
    if (!saveObj) saveObj.emplace(true);
    if (!saveObj->saveFile) saveObj->saveFile.emplace();
    saveObj->saveFile->Set(key, value);
    if (batchDepth_ > 0) {
        // The cache holds what the file does not yet: loads must not re-read it.
        isLoad = true;
        batchDirty_ = true;
        return true;
    }
    isLoad = false;
    if (WriteFiles(ConstSavePath, *saveObj)) return true;
    // The file still holds the old values: loads keep reading the cache, so the
    // change holds for this run and goes out with the next write that succeeds.
    isLoad = true;
    return false;
}

FileSystem::Batch::~Batch() {
    if (--fs_.batchDepth_ > 0 || !fs_.batchDirty_) return;
    fs_.batchDirty_ = false;
    fs_.isLoad = false;
    if (fs_.saveObj && !fs_.WriteFiles(fs_.ConstSavePath, *fs_.saveObj)) fs_.isLoad = true;
}

bool FileSystem::HasContainsKey(const std::string& key) const {
    return saveObj && saveObj->saveFile && saveObj->saveFile->Contains(key);
}

namespace {

// Writers of one folder take turns: the temporary name is shared, so a second
// process writing the same file at once would truncate it or rename it away
// under the first. Held from the temporary file's creation to its rename.
class FolderTurn {
public:
    explicit FolderTurn(const std::string& dir) : fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ < 0) return;  // the write itself will say why
        // A writer holds it for one file; one stopped while holding it does not hold us for ever.
        constexpr int kTries = 5000;  // of 1 ms: 5 s
        for (int i = 0; i < kTries; ++i) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
            if (errno != EWOULDBLOCK && errno != EINTR) return;  // a folder without locks: go on alone
            ::usleep(1000);
        }
        busy_ = true;
    }
    ~FolderTurn() {
        if (fd_ >= 0) ::close(fd_);  // lets the turn go
    }
    FolderTurn(const FolderTurn&) = delete;
    FolderTurn& operator=(const FolderTurn&) = delete;
    bool Busy() const { return busy_; }
    int Fd() const { return fd_; }

private:
    int fd_;
    bool busy_ = false;
};

}  // namespace

bool FileSystem::WriteAtomically(const std::string& path, const std::string& bytes,
                                 std::string* error) {
    return PutAtomically(path, bytes, error, true);
}

bool FileSystem::CreateAtomically(const std::string& path, const std::string& bytes,
                                  std::string* error) {
    return PutAtomically(path, bytes, error, false);
}

bool FileSystem::PutAtomically(const std::string& path, const std::string& bytes, std::string* error,
                               bool replace) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + std::strerror(errno);
        return false;
    };
    std::error_code ec;
    fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    const std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
    const FolderTurn turn(dir);
    if (turn.Busy()) {
        errno = EWOULDBLOCK;
        return fail("another process keeps writing " + dir);
    }

    // Owner only: the save file holds the login identity.
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return fail("cannot open " + tmp);
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            int saved = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            errno = saved;
            return fail("cannot write " + tmp);
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        int saved = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        errno = saved;
        return fail("cannot flush " + tmp);
    }
    if (::close(fd) != 0) {
        int saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
        return fail("cannot close " + tmp);
    }
    // A new file is linked in, which fails when one is there: the first writer's stays.
    if (replace ? ::rename(tmp.c_str(), path.c_str()) != 0 : ::link(tmp.c_str(), path.c_str()) != 0) {
        int saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
        return fail((replace ? "cannot replace " : "cannot create ") + path);
    }
    if (!replace) ::unlink(tmp.c_str());
    // Make the rename itself durable.
    if (turn.Fd() >= 0) ::fsync(turn.Fd());
    return true;
}

bool FileSystem::WriteFiles(const std::string& name, const SaveObject& content) {
    std::string path = PathOf(name);
    if (path.empty()) {
        EngineErrorLog("FileDB write Exception bad file name " + name);
        return false;
    }
    std::string bytes;
    try {
        bytes = content.ToJson();
    } catch (const std::exception& ex) {
        EngineErrorLog(std::string("FileDB write Exception ") + ex.what());
        return false;
    }
    bytes.push_back('\n');

    if (name == ConstSavePath && lastReadUnreadable) {
        // The file we could not read is about to be replaced: keep it aside.
        std::error_code ec;
        fs::copy_file(path, path + ".unreadable", fs::copy_options::overwrite_existing, ec);
    }
    std::string error;
    if (!WriteAtomically(path, bytes, &error)) {
        if (name == ConstSavePath) SaveWriteFailed(error);
        else EngineErrorLog("FileDB write Exception " + error);
        return false;
    }
    if (name == ConstSavePath) {
        lastReadUnreadable = false;
        saveFailing_ = false;
    }
    return true;
}

void FileSystem::SaveWriteFailed(const std::string& error) {
    // One line for a run of failures, not one for every setting saved meanwhile.
    if (saveFailing_) return;
    saveFailing_ = true;
    EngineErrorLog("FileDB write Exception " + error);
    if (saveUnwritableTold) return;
    saveUnwritableTold = true;
    if (onSaveUnwritable) onSaveUnwritable();
}

void FileSystem::LoadFile(const std::string& name) {
    std::string path = PersistentDataPath() + "/" + name;
    Outlog::Debug("load byte path = " + path, false, nullptr);
    if (!SafeRelativeName(name)) return;
    std::error_code ec;
    bool exists = fs::exists(path, ec);
    if (exists) {
        const std::uintmax_t size = fs::file_size(path, ec);
        if (!ec && size > kMaxSaveFileBytes) {
            lastReadUnreadable = true;
            engine::LogWarning("save file " + path + " is " + std::to_string(size) + " bytes, over the " +
                               std::to_string(kMaxSaveFileBytes) + " a save file may hold: read as empty, kept as " +
                               name + ".unreadable when next saved");
            return;
        }
    }
    auto line = ReadFirstLine(path);
    if (!line) {
        // An existing file that yields nothing readable is kept as evidence.
        lastReadUnreadable = exists && fs::file_size(path, ec) > 0;
        if (lastReadUnreadable)
            engine::LogWarning("save file " + path + " cannot be read: starting from defaults, kept as " + name +
                               ".unreadable when next saved");
        return;
    }
    auto obj = SaveObject::FromJson(*line);
    if (!obj) {
        lastReadUnreadable = true;
        engine::LogWarning("save file " + path + " is not a save file (broken JSON or nested over " +
                           std::to_string(kMaxSaveDepth) + " levels): starting from defaults, kept as " + name +
                           ".unreadable when next saved");
        return;
    }
    lastReadUnreadable = false;
    saveObj = std::move(obj);
}

bool FileSystem::SaveFileList(const SaveObject& list) { return WriteFiles("fileList", list); }

std::optional<SaveObject> FileSystem::LoadFileList() {
    const std::string path = PersistentDataPath() + "/fileList";
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (!ec && size > kMaxSaveFileBytes) return std::nullopt;  // no list of ours
    auto line = ReadFirstLine(path);
    if (!line) return std::nullopt;
    return SaveObject::FromJson(*line);
}

bool FileSystem::SaveAsset(const std::string& fileName, const std::vector<unsigned char>& bytes) {
    if (!SafeRelativeName(fileName)) return false;
    std::error_code ec;
    std::string dir = DataDir();
    if (!fs::is_directory(dir, ec)) {
        Outlog::Debug("create data directory", false, nullptr);
        fs::create_directories(dir, ec);
        if (ec) {
            EngineErrorLog("the data folder " + dir + " cannot be made: " + ec.message());
            return false;
        }
    }
    std::string path = dir + "/" + fileName;
    fs::path parent = fs::path(path).parent_path();
    if (!fs::is_directory(parent, ec)) return false;
    std::string error;
    if (WriteAtomically(path, std::string(bytes.begin(), bytes.end()), &error)) return true;
    EngineErrorLog("the data folder cannot be written: " + error);
    return false;
}

size_t FileSystem::KeepOnlyAssets(const SaveMap& names) {
    std::error_code ec;
    const fs::path dir = DataDir();
    if (!fs::is_directory(fs::symlink_status(dir, ec))) return 0;  // none, or a link to elsewhere
    // Another client storing a file holds the folder: its temporary file is not ours to trim.
    const FolderTurn turn(dir.string());
    if (turn.Busy()) return 0;
    std::vector<fs::path> gone;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sec;
        if (fs::is_directory(it->symlink_status(sec)) || sec) continue;
        if (!names.Contains(it->path().filename().string())) gone.push_back(it->path());
    }
    size_t removed = 0;
    for (const auto& p : gone) {
        std::error_code rec;
        if (fs::remove(p, rec)) ++removed;
    }
    if (removed) Outlog::Debug("removed " + std::to_string(removed) + " files the list no longer names", false, nullptr);
    return removed;
}

engine::GameObject* FileSystem::LoadFromAsset(const std::string& assetName, const std::string& bundleName) {
    if (!SafeRelativeName(bundleName)) return nullptr;
    std::error_code ec;
    fs::path file = fs::path(DataDir()) / bundleName;
    if (!fs::is_regular_file(file, ec)) return nullptr;
    std::shared_ptr<const engine::Template> asset;
    {
        auto bundle = engine::Bundle::LoadFromFile(file);
        if (!bundle) return nullptr;
        asset = bundle->LoadTemplate(assetName);
    }  // the bundle goes, the asset stays
    if (!asset) return nullptr;
    return asset->Instantiate();
}

void FileSystem::ClearFiles() {
    saveObj.reset();
    std::error_code ec;
    std::string path = PersistentDataPath() + "/" + ConstSavePath;
    if (!fs::remove(path, ec) && ec) Outlog::Debug("not find asset", false, nullptr);
    lastReadUnreadable = false;
}

void FileSystem::ClearAsset() {
    std::error_code ec;
    std::string dir = DataDir();
    if (!fs::is_directory(dir, ec)) {
        Outlog::Debug("not find asset", false, nullptr);
        return;
    }
    fs::remove_all(dir, ec);
    if (ec) Outlog::Debug("not find asset", false, nullptr);
}

std::optional<std::vector<unsigned char>> FileSystem::LoadByte(const std::string& fileName) {
    std::string path = PathOf(fileName);
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<unsigned char> out((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return out;
}
