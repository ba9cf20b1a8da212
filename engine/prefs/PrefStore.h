#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tb {

// The player's profile: a flat map of keys to a 32-bit integer or a UTF-8 text, kept in one SQLite file.
//
// Reads are served from an in-memory copy, because components read keys every frame. Every write goes
// straight through to the file as its own transaction, so a crash or a killed process never loses a write
// that has returned. The file uses a WAL journal with synchronous=NORMAL: a commit is an append to the WAL,
// and sync() checkpoints it into the database with an fsync. The engine calls sync() at every scene load,
// when the app goes to the background and at exit.
//
// File layout (one table, nothing else of ours in the file):
//   CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ivalue INTEGER, tvalue TEXT)
//   type 1 = integer (ivalue holds it, tvalue NULL), type 2 = text (tvalue holds it, ivalue NULL).
// Rows with any other type, a NULL key or an integer outside 32 bits are skipped with a warning.
//
// A profile must never stop the game from starting. A file that is damaged, is not a database, or holds a
// table named "prefs" of another shape is moved aside (never deleted) as "<file>.corrupt-YYYYMMDD-HHMMSS"
// with its -wal and -shm files, and a fresh profile begins. A file or folder that cannot be written is read
// if possible, and the game runs on with writes kept in memory only.
//
// Not thread-safe: the game reads and writes it from the main thread.
class PrefStore {
public:
    enum class Type { Missing, Int, Text };

    // What open() found; the app prints the message so a player can tell why progress was lost or not kept.
    struct OpenReport {
        enum class Outcome {
            Opened,      // an existing profile was read and is written to
            Created,     // a fresh profile began in this file (it was new, empty, or had no prefs table)
            MovedAside,  // the file was unusable, now sits at movedTo, and a fresh profile began
            ReadOnly,    // the profile was read, but it cannot be written: writes stay in memory
            MemoryOnly,  // nothing could be read or created: an empty profile lives in memory only
        };
        Outcome outcome = Outcome::Opened;
        std::string message;  // one human sentence, also written to the log
        std::string movedTo;  // where an unusable file went; empty when nothing was moved
    };

    // Never returns null and never throws on a bad file; see OpenReport for what may have happened.
    static std::unique_ptr<PrefStore> open(const std::string& path, OpenReport* report = nullptr);
    // A store without a file, for tests and tools.
    static std::unique_ptr<PrefStore> inMemory();
    // The per-user profile location: SDL's pref path for Tetherblade + "profile.db".
    static std::string defaultPath();
    static std::string_view outcomeName(OpenReport::Outcome outcome);

    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;
    ~PrefStore();  // syncs and closes

    // A missing key, or a key holding text, reads 0.
    int getInt(std::string_view key) const;
    // A missing key, or a key holding an integer, reads "". The reference stays valid as long as the store.
    const std::string& getString(std::string_view key) const;
    // A key has one type: the last write decides it. Writing the value a key already holds costs nothing.
    void setInt(std::string_view key, int value);
    void setString(std::string_view key, std::string_view value);
    Type typeOf(std::string_view key) const;
    std::vector<std::string> keys() const;  // sorted bytewise

    // Makes every returned write durable against power loss (a full WAL checkpoint with fsync).
    void sync();
    const std::string& path() const { return path_; }  // empty for inMemory()
    // False when writes stay in memory: inMemory(), and the ReadOnly / MemoryOnly outcomes of open().
    bool persistent() const { return upsert_ != nullptr; }

private:
    struct Entry {
        Type type = Type::Missing;
        int ivalue = 0;
        std::string text;
    };
    // Transparent hashing lets a string_view find a key without building a std::string on every read.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    struct Attempt;  // how one way of opening the file went; see PrefStore.cpp

    PrefStore() = default;
    Attempt attachFile();
    Attempt loadReadOnly();
    Attempt loadRows(sqlite3* db);
    void closeDb();
    void writeThrough(std::string_view key, const Entry& entry);

    std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>> entries_;
    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    bool writeErrorLogged_ = false;
};

}  // namespace tb
