#pragma once
#include <cstdint>
// The file layer under the settings store: one small key/value file in the
// persistent data folder, cached in memory and rewritten whole on each save;
// also the file list "fileList" and the downloaded resources in "data/".
//
// File format (save file and file list): one line of compact JSON,
// {"saveFile":{"key":"value",...}} and a line feed; members keep the order in
// which their keys were first added; a null value reads back as missing.
//
// Every rewrite goes through a temporary file that is flushed to disk and then
// renamed over the old one, so a crash or a full disk mid-save leaves the
// previous content in place.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine { class GameObject; }

// Ordered text map: keys keep their first insertion position.
class SaveMap {
public:
    using Entry = std::pair<std::string, std::optional<std::string>>;

    // Null when missing or stored as null.
    std::optional<std::string> Get(const std::string& key) const;
    bool Contains(const std::string& key) const;
    void Set(const std::string& key, std::optional<std::string> value) { Set(std::string(key), std::move(value)); }
    // The same, the key moved into a new entry.
    void Set(std::string&& key, std::optional<std::string> value);
    // Room for n names without regrowing.
    void Reserve(size_t n);
    const std::vector<Entry>& Entries() const { return entries_; }
    size_t Size() const { return entries_.size(); }

private:
    std::vector<Entry> entries_;
    std::unordered_map<std::string, size_t> index_;
};

class SaveObject {
public:
    // Leaves the map absent, for the reader to fill.
    SaveObject() = default;
    // Starts with an empty map.
    explicit SaveObject(bool) : saveFile(SaveMap{}) {}

    std::optional<SaveMap> saveFile;

    // One line, no line feed.
    std::string ToJson() const;
    // Null when the text is not a JSON object, or when "saveFile" holds more
    // than maxEntries names. A missing "saveFile" member reads as an empty
    // map. One pass, in time linear in the text.
    static std::optional<SaveObject> FromJson(const std::string& line, size_t maxEntries = SIZE_MAX);
};

class FileSystem {
public:
    explicit FileSystem(std::string path);

    // The persistent data folder P: the engine's, unless set here (tests).
    static inline std::string dataPathOverride;
    static std::string PersistentDataPath();

    std::optional<std::string> Load(const std::string& key);
    // Inside a batch the value goes to the cache only and true is returned;
    // the batch's end writes the file.
    bool Save(const std::string& key, const std::optional<std::string>& value);

    // Saves made while one lives rewrite the file once, when the outermost
    // goes (a save of several keys costs one write, and the file never holds
    // half of it). Loads meanwhile read the cache.
    class Batch {
    public:
        explicit Batch(FileSystem& fs) : fs_(fs) { ++fs_.batchDepth_; }
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        FileSystem& fs_;
    };
    bool HasContainsKey(const std::string& key) const;
    bool WriteFiles(const std::string& name, const SaveObject& content);
    void LoadFile(const std::string& name);

    bool SaveFileList(const SaveObject& list);
    std::optional<SaveObject> LoadFileList();
    bool SaveAsset(const std::string& fileName, const std::vector<unsigned char>& bytes);
    // Removes every file of "data/" whose name the list lacks. Only the
    // folder's own entries: folders stay (the update writes none), a link
    // goes as a link, and a "data" that is itself a link is left alone.
    // Returns how many went.
    size_t KeepOnlyAssets(const SaveMap& names);
    // A new instance, in the current scene, of the named asset of the downloaded
    // bundle data/<bundleName>; null when the file, the bundle or the asset is
    // missing. The caller owns and destroys it.
    engine::GameObject* LoadFromAsset(const std::string& assetName, const std::string& bundleName);
    void ClearFiles();
    void ClearAsset();
    std::optional<std::vector<unsigned char>> LoadByte(const std::string& fileName);

    // Full path of a file under P; empty when the name could leave the folder.
    static std::string PathOf(const std::string& name);
    static std::string DataDir();

    // The save file is one line of settings: anything larger, or nested
    // deeper, is no save file of ours and is read as unreadable (kept aside
    // when the next save replaces it). Deep values would also exhaust the
    // stack when the parsed document is copied or freed.
    static constexpr std::uintmax_t kMaxSaveFileBytes = 4u << 20;
    static constexpr int kMaxSaveDepth = 64;

    const std::string ConstSavePath;
    std::optional<SaveObject> saveObj;
    bool isLoad = false;

    // Set when the last read found a file that could not be read: the next
    // save keeps a copy of it beside the new file (name + ".unreadable").
    bool lastReadUnreadable = false;

    // The save file could not be written (the folder became read-only, or
    // full): called once a process, at the first such failure, to tell the
    // player. Later failures log nothing more until a write succeeds again;
    // the settings keep their new values in memory meanwhile, and the next
    // write that succeeds stores them.
    static inline std::function<void()> onSaveUnwritable;
    static inline bool saveUnwritableTold = false;

    // Writes bytes to path through a temporary file, fsync and rename.
    // Returns false (with the reason in *error) and leaves path untouched on
    // any failure.
    static bool WriteAtomically(const std::string& path, const std::string& bytes,
                                std::string* error);
    // The same for a file that must not be there yet: false when it is, and
    // the file there is left as it is.
    static bool CreateAtomically(const std::string& path, const std::string& bytes, std::string* error);

private:
    static bool PutAtomically(const std::string& path, const std::string& bytes, std::string* error, bool replace);
    // The save file's write failed: the cache stays what the settings read, told once.
    void SaveWriteFailed(const std::string& error);
    int batchDepth_ = 0;
    bool batchDirty_ = false;
    bool saveFailing_ = false;  // the last write of the save file failed (logged already)
};
