#pragma once

#include "engine/prefs/NotificationTable.h"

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
// and sync() checkpoints it into the database with an fsync and empties the WAL. The engine calls sync() at
// every scene load, when the app goes to the background and at exit, so a killed run leaves little in a WAL.
//
// File layout (these tables, nothing else in the file):
//   CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ivalue INTEGER, tvalue TEXT)
//   type 1 = integer (ivalue holds it, tvalue NULL), type 2 = text (tvalue holds it, ivalue NULL).
// Rows with any other type, a NULL key or an integer outside 32 bits are skipped with a warning.
// Beside it, the local notification service's two tables (notifications(), see NotificationTable.h); a
// profile without them gets them when it is opened for writing.
//
// One game at a time writes a profile. The writer holds an advisory lock on "<file>.lock" beside the real
// file (links followed), which the OS drops when the process ends, so a killed game never leaves a stale
// lock behind. A second game on the same profile reads it and runs on with its writes in memory only
// (Outcome::InUse): two games each writing their own copy of the values would overwrite each other.
//
// A profile must never stop the game from starting, and a file that is not ours is never written:
// - a damaged file, or one that is not a database at all, is moved aside (never deleted) as
//   "<file>.corrupt-YYYYMMDD-HHMMSS" with its -wal and -shm files, and a fresh profile begins;
// - a sound SQLite database that holds anything but our table (another program's), a path that reaches a
//   damaged file through a link, and anything that is not a regular file are left exactly as they are,
//   and the game runs on with an empty profile in memory (Outcome::NotAProfile);
// - a file or folder that cannot be written is read if possible, and writes are kept in memory only.
//
// backup() and restore() copy a profile consistently (SQLite's online backup), also while a game runs;
// restore() keeps the profile it replaces and never leaves a stale WAL beside the restored file.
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
            InUse,       // another game writes this profile: it was read, writes stay in memory
            NotAProfile,  // not ours to write: left untouched, and an empty profile lives in memory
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

    // Copies the profile at profilePath into the new file target as one consistent snapshot, also while a
    // game writes the profile. The copy is a single file (no WAL). Refuses a target that exists. On return,
    // message says what happened in one sentence, for the player.
    static bool backup(const std::string& profilePath, const std::string& target, std::string& message);
    // Makes the profile at profilePath a copy of source, which must be a sound profile. Refuses while a game
    // has the profile open. The profile it replaces, with its WAL, is moved aside as
    // "<file>.before-restore-YYYYMMDD-HHMMSS"; nothing is deleted.
    static bool restore(const std::string& profilePath, const std::string& source, std::string& message);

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

    // The scheduled local notifications kept in the same file, read, written and kept in memory alike.
    NotificationTable& notifications() { return notifications_; }
    const NotificationTable& notifications() const { return notifications_; }

    // Makes every returned write durable against power loss and empties the WAL (a checkpoint with fsync
    // that truncates the log), so no old log can later be replayed over a file replaced by hand.
    void sync();
    const std::string& path() const { return path_; }  // empty for inMemory()
    // False when writes stay in memory: inMemory(), and every outcome of open() but Opened, Created and
    // MovedAside.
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
    // mayBeWritten: another process may write the file meanwhile, so it must not be read as immutable.
    Attempt loadReadOnly(bool mayBeWritten);
    Attempt loadRows(sqlite3* db);
    void closeDb();
    void forget();  // of everything read: the prefs and the notifications
    void releaseLock();
    void writeThrough(std::string_view key, const Entry& entry);

    std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>> entries_;
    NotificationTable notifications_;
    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    int lockFd_ = -1;  // the open "<file>.lock" this store holds while it writes the file; -1 for none
    bool writeErrorLogged_ = false;
};

}  // namespace tb
