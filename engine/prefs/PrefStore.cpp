#include "engine/prefs/PrefStore.h"

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>
#include <fcntl.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace tb {

namespace fs = std::filesystem;

namespace {

constexpr int kTypeInt = 1;
constexpr int kTypeText = 2;

constexpr const char* kCreateTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ivalue INTEGER, tvalue TEXT)";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, type, ivalue, tvalue) VALUES(?1, ?2, ?3, ?4) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, ivalue = excluded.ivalue, tvalue = excluded.tvalue";

// Sidecar files SQLite may keep next to a database; they belong to it and move with it.
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

const std::string kEmptyText;

// Unusable files are moved aside; files we merely cannot write are read if possible; another program's
// database is left alone.
enum class Failure { None, Unusable, NotWritable, Foreign };

bool isDamage(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

// SQLite may hand back a null pointer for an empty string_view, and a null pointer binds as NULL.
const char* nonNull(std::string_view text) { return text.data() ? text.data() : ""; }

std::string errorText(sqlite3* db, int rc) {
    return db ? std::string(sqlite3_errmsg(db)) : std::string(sqlite3_errstr(rc));
}

// Runs a statement that returns at most one interesting text in its first column.
int queryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    out.clear();
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        if (const unsigned char* text = sqlite3_column_text(stmt, 0))
            out = reinterpret_cast<const char*>(text);
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

bool isLink(const std::string& path) {
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(path, ec));
}

// The file a path names once links are followed, so that every way of naming one profile leads to one
// lock and one place to restore into.
std::string realPath(const std::string& path) {
    std::error_code ec;
    const fs::path real = fs::weakly_canonical(path, ec);
    return ec ? path : real.string();
}

enum class LockState { Held, Busy, Unavailable };

// Takes the advisory lock "<real file>.lock" that one writing game holds. flock() locks belong to the open
// file, so the OS drops them when the process ends however it ends. fd is the lock's file while Held.
LockState lockProfile(const std::string& path, int& fd, std::string& why) {
    const std::string name = realPath(path) + ".lock";
    // O_NOFOLLOW: a lock file planted as a link must not make us open whatever it points at.
    fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS))
        fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        why = name + ": " + std::strerror(errno);
        return LockState::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return LockState::Held;
    const int error = errno;
    ::close(fd);
    fd = -1;
    if (error == EWOULDBLOCK) return LockState::Busy;
    why = name + ": " + std::strerror(error);
    return LockState::Unavailable;
}

std::string timeStamp() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// Moves the file to "<path>.<why>-YYYYMMDD-HHMMSS" with its sidecars; returns the new name of the main file,
// or "" with `error` set. Sidecars that cannot follow the file make the move fail: a stale WAL left beside a
// fresh database would be replayed into it.
std::string moveAside(const std::string& path, const char* why, std::string& error) {
    const std::string base = path + "." + why + "-" + timeStamp();
    std::string target = base;
    auto taken = [](const std::string& name) {
        if (exists(name)) return true;
        for (const char* suffix : kSidecars)
            if (exists(name + suffix)) return true;
        return false;
    };
    for (int n = 1; taken(target); ++n) target = base + "-" + std::to_string(n);

    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    for (const char* suffix : kSidecars) {
        if (!exists(path + suffix)) continue;
        fs::rename(path + suffix, target + suffix, ec);
        if (ec) {
            error = "moved " + path + " but not its " + suffix + " file: " + ec.message();
            return {};
        }
    }
    return target;
}

// file: URIs need '%', '?' and '#' escaped; everything else may stay as it is.
std::string fileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            uri += buf;
        } else {
            uri += c;
        }
    }
    return uri + "?" + query;
}

// A non-empty file must start with SQLite's magic; anything else is judged without handing it to SQLite,
// which would otherwise open stray -wal/-shm files next to it.
Failure sniffHeader(const std::string& path, std::string& reason) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec || size == 0) return Failure::None;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return Failure::None;  // unreadable: SQLite will say why
    char magic[16] = {};
    const size_t got = std::fread(magic, 1, sizeof magic, file);
    std::fclose(file);
    if (got == sizeof magic && std::memcmp(magic, "SQLite format 3", sizeof magic) == 0) return Failure::None;
    reason = "not a SQLite database";
    return Failure::Unusable;
}

// The tables of a profile: the key-value prefs, and the notification service's two (NotificationTable.h).
// Each with its columns, sorted, and the one column that is its primary key.
struct OwnTable {
    const char* name;
    std::vector<std::string> columns;
    const char* primaryKey;
    bool required;  // a file without it is no profile yet (a fresh one begins); the others are added
};
const OwnTable kOwnTables[] = {
    {"prefs", {"ivalue", "key", "tvalue", "type"}, "key", true},
    {"notification_channels", {"description", "id", "importance", "name"}, "id", false},
    {"notifications",
     {"body", "channel", "delivered_at", "fire_at", "id", "large_icon", "small_icon", "title"},
     "id",
     false},
};

const OwnTable* ownTable(const std::string& name) {
    for (const OwnTable& table : kOwnTables)
        if (name == table.name) return &table;
    return nullptr;
}

// Reads only: quick_check, then whether the schema is ours: nothing at all (a fresh file), or our tables
// (the prefs table, and any of the others) with their key indexes. Anything else in the file belongs to
// another program.
Failure diagnose(sqlite3* db, std::string& reason, bool& hasTable) {
    auto failOn = [&](int rc, const char* what) {
        reason = std::string(what) + ": " + errorText(db, rc);
        return isDamage(rc) ? Failure::Unusable : Failure::NotWritable;
    };
    std::string text;
    int rc = queryText(db, "PRAGMA quick_check", text);
    if (rc != SQLITE_OK) return failOn(rc, "check");
    if (text != "ok") {
        reason = "damaged: " + text;
        return Failure::Unusable;
    }
    sqlite3_stmt* schema = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT type, name FROM sqlite_master ORDER BY name", -1, &schema, nullptr);
    if (rc != SQLITE_OK) return failOn(rc, "schema");
    std::string others;
    std::vector<const OwnTable*> present;
    hasTable = false;
    while ((rc = sqlite3_step(schema)) == SQLITE_ROW) {
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(schema, 0));
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(schema, 1));
        const std::string t = type ? type : "", n = name ? name : "";
        const OwnTable* own = t == "table" ? ownTable(n) : nullptr;
        const bool keyIndex = t == "index" && n.rfind("sqlite_autoindex_", 0) == 0 && n.size() > 19 &&
                              n.compare(n.size() - 2, 2, "_1") == 0 &&
                              ownTable(n.substr(17, n.size() - 19)) != nullptr;
        if (own) {
            present.push_back(own);
            if (own->required) hasTable = true;
        } else if (!keyIndex) {
            others += (others.empty() ? "" : ", ") + t + " '" + n + "'";
        }
    }
    sqlite3_finalize(schema);
    if (rc != SQLITE_DONE) return failOn(rc, "schema");
    if (!others.empty()) {
        reason = "it is a database of another program, holding " + others;
        return Failure::Foreign;
    }
    for (const OwnTable* own : present) {
        sqlite3_stmt* info = nullptr;
        rc = sqlite3_prepare_v2(db, (std::string("PRAGMA table_info(") + own->name + ")").c_str(), -1, &info,
                                nullptr);
        if (rc != SQLITE_OK) return failOn(rc, "schema");
        std::vector<std::string> columns;
        bool keyIsPrimary = false;
        int primaryCount = 0;
        while ((rc = sqlite3_step(info)) == SQLITE_ROW) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(info, 1));
            columns.emplace_back(name ? name : "");
            const int pk = sqlite3_column_int(info, 5);
            if (pk != 0) ++primaryCount;
            if (pk != 0 && columns.back() == own->primaryKey) keyIsPrimary = true;
        }
        sqlite3_finalize(info);
        if (rc != SQLITE_DONE) return failOn(rc, "schema");
        std::sort(columns.begin(), columns.end());
        if (columns == own->columns && keyIsPrimary && primaryCount == 1) continue;
        std::string found;
        for (const auto& c : columns) found += (found.empty() ? "" : ", ") + c;
        reason = std::string("it is a database of another program: its '") + own->name +
                 "' table has another layout (" + found + ")";
        return Failure::Foreign;
    }
    return Failure::None;
}

// Judges an existing file without writing anything next to it: the header, then the schema through an
// immutable connection, which opens no -wal or -shm file. Without the profile's lock this is a first look
// only: a file another game is writing at this moment may read as damaged.
Failure judgeUntouched(const std::string& path, std::string& reason) {
    if (sniffHeader(path, reason) == Failure::Unusable) return Failure::Unusable;
    std::error_code ec;
    if (const auto size = fs::file_size(path, ec); ec || size == 0) return Failure::None;
    sqlite3* db = nullptr;
    bool hasTable = false;
    const int rc = sqlite3_open_v2(fileUri(path, "immutable=1").c_str(), &db,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    const Failure verdict = rc == SQLITE_OK ? diagnose(db, reason, hasTable) : Failure::NotWritable;
    sqlite3_close_v2(db);
    return verdict;
}

// Copies a whole database into a new file through SQLite's online backup, as one snapshot, and leaves the
// copy as a single file with a rollback journal (a backup must not need a -wal beside it).
bool copyDatabase(sqlite3* source, const std::string& target, std::string& error) {
    sqlite3* dest = nullptr;
    int rc = sqlite3_open_v2(target.c_str(), &dest,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(dest, "main", source, "main");
        if (!backup) {
            rc = sqlite3_errcode(dest);
        } else {
            rc = sqlite3_backup_step(backup, -1);
            const int finished = sqlite3_backup_finish(backup);
            rc = rc == SQLITE_DONE ? finished : rc;
        }
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(dest, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) error = errorText(dest, rc);
    sqlite3_close_v2(dest);
    return rc == SQLITE_OK;
}

// Opens a file that must be a sound profile, for reading only; nullptr with `reason` set when it is not one.
// The connection may write, though it never does: as the last one on a WAL profile it then removes the -wal
// and -shm files it needed on closing, where a read-only connection would leave them behind.
sqlite3* openProfileToRead(const std::string& path, std::string& reason) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        reason = "there is no file there";
        return nullptr;
    }
    if (judgeUntouched(path, reason) != Failure::None) return nullptr;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        db = nullptr;
        rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    }
    bool hasTable = false;
    if (rc != SQLITE_OK) {
        reason = errorText(db, rc);
    } else if (diagnose(db, reason, hasTable) == Failure::None && !hasTable) {
        reason = "it holds no profile";
    } else if (reason.empty()) {
        return db;
    }
    sqlite3_close_v2(db);
    return nullptr;
}

// Of a file in rollback-journal mode (a backup, a restored profile), so reading it leaves nothing beside it.
int countKeys(const std::string& path) {
    sqlite3* db = nullptr;
    std::string text;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK ||
        queryText(db, "SELECT count(*) FROM prefs", text) != SQLITE_OK)
        text = "0";
    sqlite3_close_v2(db);
    return std::atoi(text.c_str());
}

}  // namespace

struct PrefStore::Attempt {
    Failure failure = Failure::None;
    std::string reason;
    bool created = false;   // our table was made by this attempt
    bool readOnly = false;  // loaded through a read-only connection, which is closed again
};

std::unique_ptr<PrefStore> PrefStore::open(const std::string& path, OpenReport* report) {
    std::unique_ptr<PrefStore> store(new PrefStore());
    store->path_ = path;
    OpenReport local;
    OpenReport& out = report ? *report : local;
    out = {};

    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);

    auto tryLoad = [&] {
        Attempt attempt = store->attachFile();
        if (attempt.failure == Failure::NotWritable) {
            std::string whyNotWritable = attempt.reason;
            attempt = store->loadReadOnly(false);
            if (attempt.failure == Failure::None || attempt.failure == Failure::NotWritable)
                attempt.reason = whyNotWritable;
        }
        return attempt;
    };
    // Every outcome without writes ends here or in memoryOnly: what was read stays, the lock is let go.
    auto inMemoryWith = [&](OpenReport::Outcome outcome, std::string message) {
        store->closeDb();
        store->releaseLock();
        out.outcome = outcome;
        out.message = std::move(message);
        spdlog::error("{}", out.message);
        return std::move(store);
    };
    auto memoryOnly = [&](const std::string& why) {
        store->forget();
        return inMemoryWith(OpenReport::Outcome::MemoryOnly,
                            "Cannot open or create the profile " + path + " (" + why +
                                "); the game runs on, but progress will not be saved");
    };
    auto notAProfile = [&](const std::string& why) {
        store->forget();
        return inMemoryWith(OpenReport::Outcome::NotAProfile,
                            "The file " + path + " is not a profile of this game (" + why +
                                "); it is left untouched, and progress will not be saved");
    };

    // What is not ours is judged before anything is written, even a lock file beside it.
    if (exists(path) && !fs::is_regular_file(path, ec)) return notAProfile("it is not a regular file");
    std::string reason;
    const Failure firstLook = judgeUntouched(path, reason);
    if (firstLook == Failure::Foreign) return notAProfile(reason);
    if (firstLook == Failure::Unusable && isLink(path))
        return notAProfile(reason + "; it is reached through a link, so it stays where it is");

    std::string lockProblem;
    const LockState lock = lockProfile(path, store->lockFd_, lockProblem);
    if (lock == LockState::Busy) {
        const Attempt attempt = store->loadReadOnly(true);
        if (attempt.failure != Failure::None) store->forget();
        return inMemoryWith(
            OpenReport::Outcome::InUse,
            "The profile " + path + " is open in another game" +
                (attempt.failure == Failure::None ? "; it was read" : " and could not be read") +
                ", but progress will not be saved here (close the other game to keep it)");
    }

    Attempt attempt = tryLoad();
    if (attempt.failure == Failure::Foreign) return notAProfile(attempt.reason);
    if (attempt.failure == Failure::Unusable) {
        if (isLink(path))
            return notAProfile(attempt.reason + "; it is reached through a link, so it stays where it is");
        std::string moveError;
        out.movedTo = moveAside(path, "corrupt", moveError);
        if (out.movedTo.empty()) return memoryOnly(attempt.reason + "; moving it aside failed: " + moveError);
        spdlog::error("The profile {} is unusable ({}); moved it to {} and starting a fresh profile", path,
                      attempt.reason, out.movedTo);
        const std::string whyUnusable = attempt.reason;
        attempt = tryLoad();
        if (attempt.failure != Failure::None) return memoryOnly(attempt.reason);
        if (!attempt.readOnly) {
            out.outcome = OpenReport::Outcome::MovedAside;
            out.message = "The profile " + path + " was unusable (" + whyUnusable + "); it was moved to " +
                          out.movedTo + " and a fresh profile began";
            return store;
        }
    }
    if (attempt.failure == Failure::NotWritable) return memoryOnly(attempt.reason);
    if (attempt.readOnly) {
        return inMemoryWith(OpenReport::Outcome::ReadOnly,
                            "The profile " + path + " cannot be written (" + attempt.reason +
                                "); it was read, but progress will not be saved");
    }
    if (lock == LockState::Unavailable)
        spdlog::warn(
            "Profile {}: cannot take its lock ({}); a second game on it would overwrite this one's progress",
            path, lockProblem);
    if (attempt.created) {
        out.outcome = OpenReport::Outcome::Created;
        out.message = "Started a fresh profile in " + path;
    } else {
        out.outcome = OpenReport::Outcome::Opened;
        out.message = "Opened the profile " + path + " (" + std::to_string(store->entries_.size()) + " keys)";
    }
    spdlog::info("{}", out.message);
    return store;
}

std::unique_ptr<PrefStore> PrefStore::inMemory() { return std::unique_ptr<PrefStore>(new PrefStore()); }

std::string PrefStore::defaultPath() {
    char* base = SDL_GetPrefPath("Tetherblade", "Tetherblade");
    if (!base) {
        spdlog::warn("No per-user folder for the profile; using the working directory");
        return "profile.db";
    }
    std::string path = std::string(base) + "profile.db";
    SDL_free(base);
    return path;
}

std::string_view PrefStore::outcomeName(OpenReport::Outcome outcome) {
    switch (outcome) {
        case OpenReport::Outcome::Opened: return "Opened";
        case OpenReport::Outcome::Created: return "Created";
        case OpenReport::Outcome::MovedAside: return "MovedAside";
        case OpenReport::Outcome::ReadOnly: return "ReadOnly";
        case OpenReport::Outcome::InUse: return "InUse";
        case OpenReport::Outcome::NotAProfile: return "NotAProfile";
        case OpenReport::Outcome::MemoryOnly: return "MemoryOnly";
    }
    return "?";
}

bool PrefStore::backup(const std::string& profilePath, const std::string& target, std::string& message) {
    std::string reason;
    sqlite3* source = openProfileToRead(profilePath, reason);
    if (!source) {
        message = "Cannot back up " + profilePath + ": " + reason;
        return false;
    }
    if (exists(target)) {
        sqlite3_close_v2(source);
        message = "Did not back up the profile: " + target + " already exists (give a new file name)";
        return false;
    }
    // Written under a temporary name and linked into place, so a target that appears meanwhile is never
    // overwritten and a cut-short copy never looks like a backup.
    const std::string partial = target + ".partial-" + std::to_string(::getpid());
    std::error_code ec;
    fs::remove(partial, ec);
    std::string error;
    bool ok = copyDatabase(source, partial, error);
    sqlite3_close_v2(source);
    if (ok && ::link(partial.c_str(), target.c_str()) != 0) {
        error = target + ": " + std::strerror(errno);
        ok = false;
    }
    fs::remove(partial, ec);
    if (!ok) {
        message = "Cannot back up " + profilePath + " to " + target + ": " + error;
        return false;
    }
    message = "Backed up the profile " + profilePath + " (" + std::to_string(countKeys(target)) +
              " keys) to " + target;
    return true;
}

bool PrefStore::restore(const std::string& profilePath, const std::string& source, std::string& message) {
    // The real file is restored, so a profile reached through a link stays reached through it.
    const std::string path = realPath(profilePath);
    std::string reason;
    sqlite3* from = openProfileToRead(source, reason);
    if (!from) {
        message =
            "Did not restore: " + source + " is not a profile backup (" + reason + "); nothing was changed";
        return false;
    }
    auto refuse = [&](const std::string& why) {
        if (from) sqlite3_close_v2(from);
        message = "Did not restore " + profilePath + ": " + why + "; nothing was changed";
        return false;
    };
    std::error_code ec;
    if (exists(path) && !fs::is_regular_file(path, ec)) return refuse("it is not a regular file");
    if (judgeUntouched(path, reason) == Failure::Foreign) return refuse(reason);
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);

    int lockFd = -1;
    const LockState lock = lockProfile(path, lockFd, reason);
    if (lock == LockState::Busy) return refuse("a game has it open (close the game first)");
    if (lock == LockState::Unavailable) return refuse("cannot take its lock: " + reason);
    struct Unlock {
        int fd;
        ~Unlock() { ::close(fd); }
    } unlock{lockFd};

    const std::string incoming = path + ".restoring";
    fs::remove(incoming, ec);  // a restore cut short left it; it is ours and under our lock
    std::string error;
    const bool copied = copyDatabase(from, incoming, error);
    sqlite3_close_v2(from);
    from = nullptr;
    if (!copied) {
        fs::remove(incoming, ec);
        return refuse("cannot copy " + source + ": " + error);
    }

    std::string keptAt;
    if (exists(path)) {
        // The old profile's WAL goes into it first, so the two leave as one file; where that fails (a damaged
        // file) the WAL moves with it instead. Either way no old log stays beside the restored file.
        sqlite3* old = nullptr;
        if (judgeUntouched(path, reason) == Failure::None &&
            sqlite3_open_v2(path.c_str(), &old, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) ==
                SQLITE_OK)
            sqlite3_wal_checkpoint_v2(old, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        sqlite3_close_v2(old);
        keptAt = moveAside(path, "before-restore", error);
        if (keptAt.empty()) {
            fs::remove(incoming, ec);
            return refuse("cannot move the current profile aside: " + error);
        }
    }
    fs::rename(incoming, path, ec);
    if (ec) {
        message = "Restore of " + profilePath + " failed at the last step (" + ec.message() +
                  "): the backup's copy is at " + incoming +
                  (keptAt.empty() ? "" : " and the replaced profile at " + keptAt);
        return false;
    }
    message = "Restored the profile " + profilePath + " from " + source + " (" +
              std::to_string(countKeys(path)) + " keys)" +
              (keptAt.empty() ? "" : "; the profile it replaced is at " + keptAt);
    return true;
}

PrefStore::~PrefStore() {
    sync();
    closeDb();
    releaseLock();
}

PrefStore::Attempt PrefStore::attachFile() {
    auto fail = [this](Failure failure, std::string reason) {
        closeDb();
        forget();
        return Attempt{failure, std::move(reason)};
    };
    auto failOn = [&](int rc, const std::string& what) {
        return fail(isDamage(rc) ? Failure::Unusable : Failure::NotWritable,
                    what + ": " + errorText(db_, rc));
    };

    // Judge an existing file before a read-write connection touches it: closing one checkpoints and removes
    // the WAL, and switching the journal rewrites the header, so the bytes moved aside would not be the
    // player's any more.
    std::string reason;
    if (sniffHeader(path_, reason) == Failure::Unusable) return fail(Failure::Unusable, reason);
    std::error_code sizeError;
    if (const auto size = fs::file_size(path_, sizeError); !sizeError && size > 0) {
        sqlite3* probe = nullptr;
        bool hasTable = false;
        const int rc =
            sqlite3_open_v2(path_.c_str(), &probe, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        const Failure verdict = rc == SQLITE_OK ? diagnose(probe, reason, hasTable) : Failure::NotWritable;
        sqlite3_close_v2(probe);
        if (verdict == Failure::Unusable || verdict == Failure::Foreign) return fail(verdict, reason);
    }

    int rc = sqlite3_open_v2(path_.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return failOn(rc, "open");
    // SQLite quietly opens a write-protected file read-only; we want to know.
    if (sqlite3_db_readonly(db_, "main") == 1) return fail(Failure::NotWritable, "the file is read-only");
    sqlite3_busy_timeout(db_, 1000);

    // Again on this connection: the probe above cannot run when, say, a hot journal needs rolling back.
    bool hasTable = false;
    if (const Failure verdict = diagnose(db_, reason, hasTable); verdict != Failure::None)
        return fail(verdict, reason);

    std::string mode;
    rc = queryText(db_, "PRAGMA journal_mode=WAL", mode);
    if (rc != SQLITE_OK) return failOn(rc, "journal");
    if (mode != "wal") return fail(Failure::NotWritable, "cannot use a WAL journal here");
    rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failOn(rc, "synchronous");
    if (!hasTable) {
        rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failOn(rc, "create table");
    }
    // A profile of a version of the game without notifications gets their tables now.
    for (const char* create : {NotificationTable::kCreateChannels, NotificationTable::kCreateNotifications}) {
        rc = sqlite3_exec(db_, create, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failOn(rc, "create table");
    }
    rc = sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (rc != SQLITE_OK) return failOn(rc, "prepare");

    Attempt loaded = loadRows(db_);
    if (loaded.failure != Failure::None) return fail(loaded.failure, loaded.reason);
    std::string error;
    if (!notifications_.attach(db_, error)) return fail(Failure::NotWritable, "prepare: " + error);
    loaded.created = !hasTable;
    return loaded;
}

PrefStore::Attempt PrefStore::loadReadOnly(bool mayBeWritten) {
    closeDb();
    forget();
    sqlite3* db = nullptr;
    auto tryOpen = [&](const std::string& name, int flags) {
        if (db) sqlite3_close_v2(db);
        db = nullptr;
        int rc = sqlite3_open_v2(name.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) return Attempt{Failure::NotWritable, errorText(db, rc)};
        std::string reason;
        bool hasTable = false;
        if (const Failure verdict = diagnose(db, reason, hasTable); verdict != Failure::None)
            return Attempt{verdict, reason};
        // A file without our table is simply an empty profile.
        return hasTable ? loadRows(db) : Attempt{};
    };
    std::string reason;
    Attempt attempt;
    if (sniffHeader(path_, reason) == Failure::Unusable) {
        attempt = {Failure::Unusable, reason};
    } else {
        attempt = tryOpen(path_, SQLITE_OPEN_READONLY);
        if (attempt.failure == Failure::NotWritable && !mayBeWritten) {
            // A WAL database whose folder is read-only cannot get its -shm file; as long as nothing else
            // writes it, reading it as immutable is safe, and this process only reads it once.
            attempt = tryOpen(fileUri(path_, "immutable=1"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
        }
    }
    if (db) sqlite3_close_v2(db);
    if (attempt.failure != Failure::None) forget();
    attempt.readOnly = true;
    return attempt;
}

PrefStore::Attempt PrefStore::loadRows(sqlite3* db) {
    forget();
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, ivalue, tvalue FROM prefs", -1, &select, nullptr);
    if (rc != SQLITE_OK) {
        return {isDamage(rc) ? Failure::Unusable : Failure::NotWritable, "read: " + errorText(db, rc)};
    }
    int skipped = 0;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        const int type = sqlite3_column_int(select, 1);
        const sqlite3_int64 ivalue = sqlite3_column_int64(select, 2);
        if (!key || (type != kTypeInt && type != kTypeText) ||
            (type == kTypeInt && (ivalue < INT32_MIN || ivalue > INT32_MAX))) {
            ++skipped;
            continue;
        }
        Entry& entry = entries_[std::string(key, sqlite3_column_bytes(select, 0))];
        if (type == kTypeInt) {
            entry.type = Type::Int;
            entry.ivalue = static_cast<int>(ivalue);
        } else {
            entry.type = Type::Text;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 3));
            if (text) entry.text.assign(text, sqlite3_column_bytes(select, 3));
        }
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) {
        forget();
        return {isDamage(rc) ? Failure::Unusable : Failure::NotWritable, "read: " + errorText(db, rc)};
    }
    if (skipped > 0)
        spdlog::warn("Profile {}: skipped {} rows that are not an integer or a text", path_, skipped);
    notifications_.load(db, path_);
    return {};
}

void PrefStore::forget() {
    entries_.clear();
    notifications_.clear();
}

void PrefStore::closeDb() {
    notifications_.detach();
    if (upsert_) sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void PrefStore::releaseLock() {
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
}

int PrefStore::getInt(std::string_view key) const {
    auto it = entries_.find(key);
    return it != entries_.end() && it->second.type == Type::Int ? it->second.ivalue : 0;
}

const std::string& PrefStore::getString(std::string_view key) const {
    auto it = entries_.find(key);
    return it != entries_.end() && it->second.type == Type::Text ? it->second.text : kEmptyText;
}

void PrefStore::setInt(std::string_view key, int value) {
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        it = entries_.emplace(std::string(key), Entry{}).first;
    } else if (it->second.type == Type::Int && it->second.ivalue == value) {
        return;
    }
    Entry& entry = it->second;
    entry.type = Type::Int;
    entry.ivalue = value;
    entry.text.clear();
    writeThrough(key, entry);
}

void PrefStore::setString(std::string_view key, std::string_view value) {
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        it = entries_.emplace(std::string(key), Entry{}).first;
    } else if (it->second.type == Type::Text && it->second.text == value) {
        return;
    }
    Entry& entry = it->second;
    entry.type = Type::Text;
    entry.ivalue = 0;
    entry.text.assign(value);
    writeThrough(key, entry);
}

PrefStore::Type PrefStore::typeOf(std::string_view key) const {
    auto it = entries_.find(key);
    return it != entries_.end() ? it->second.type : Type::Missing;
}

std::vector<std::string> PrefStore::keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& [key, entry] : entries_) out.push_back(key);
    std::sort(out.begin(), out.end());
    return out;
}

void PrefStore::sync() {
    if (!db_) return;
    int logFrames = 0;
    int checkpointed = 0;
    const int rc =
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &checkpointed);
    if (rc != SQLITE_OK) spdlog::warn("Profile {}: sync did not finish: {}", path_, errorText(db_, rc));
}

void PrefStore::writeThrough(std::string_view key, const Entry& entry) {
    if (!upsert_) return;
    // Bound buffers only need to live until the step below; every call binds all four parameters again.
    sqlite3_bind_text(upsert_, 1, nonNull(key), static_cast<int>(key.size()), SQLITE_STATIC);
    if (entry.type == Type::Int) {
        sqlite3_bind_int(upsert_, 2, kTypeInt);
        sqlite3_bind_int(upsert_, 3, entry.ivalue);
        sqlite3_bind_null(upsert_, 4);
    } else {
        sqlite3_bind_int(upsert_, 2, kTypeText);
        sqlite3_bind_null(upsert_, 3);
        sqlite3_bind_text(upsert_, 4, nonNull(entry.text), static_cast<int>(entry.text.size()),
                          SQLITE_STATIC);
    }
    const int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    if (rc == SQLITE_DONE) return;
    // A full disk or a vanished file fails every write; say it loudly once, then keep the log readable.
    if (!writeErrorLogged_) {
        spdlog::error("Profile {}: a write failed ({}); the value is kept in memory only", path_,
                      errorText(db_, rc));
        writeErrorLogged_ = true;
    } else {
        spdlog::debug("Profile {}: write of '{}' failed: {}", path_, key, errorText(db_, rc));
    }
}

}  // namespace tb
