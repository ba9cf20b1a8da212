#include "engine/prefs/PrefStore.h"

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <algorithm>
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

// Unusable files are moved aside; files we merely cannot write are read if possible.
enum class Failure { None, Unusable, NotWritable };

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

std::string timeStamp() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// Returns the new name of the main file, or "" with `error` set. Sidecars that cannot follow the file make
// the move fail: a stale WAL left beside a fresh database would be replayed into it.
std::string moveAside(const std::string& path, std::string& error) {
    const std::string base = path + ".corrupt-" + timeStamp();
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

// Reads only: quick_check, then whether a table named prefs exists and has our layout.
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
    // Table names are case-insensitive in SQLite, so "PREFS" would collide with ours as well.
    rc = queryText(db, "SELECT type FROM sqlite_master WHERE name = 'prefs' COLLATE NOCASE", text);
    if (rc != SQLITE_OK) return failOn(rc, "schema");
    hasTable = !text.empty();
    if (!hasTable) return Failure::None;
    if (text != "table") {
        reason = "'prefs' is a " + text + ", not a table";
        return Failure::Unusable;
    }
    sqlite3_stmt* info = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &info, nullptr);
    if (rc != SQLITE_OK) return failOn(rc, "schema");
    std::vector<std::string> columns;
    bool keyIsPrimary = false;
    int primaryCount = 0;
    while ((rc = sqlite3_step(info)) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(info, 1));
        columns.emplace_back(name ? name : "");
        const int pk = sqlite3_column_int(info, 5);
        if (pk != 0) ++primaryCount;
        if (pk != 0 && columns.back() == "key") keyIsPrimary = true;
    }
    sqlite3_finalize(info);
    if (rc != SQLITE_DONE) return failOn(rc, "schema");
    std::sort(columns.begin(), columns.end());
    const std::vector<std::string> ours{"ivalue", "key", "tvalue", "type"};
    if (columns == ours && keyIsPrimary && primaryCount == 1) return Failure::None;
    std::string found;
    for (const auto& c : columns) found += (found.empty() ? "" : ", ") + c;
    reason = "its 'prefs' table has another layout (" + found + ")";
    return Failure::Unusable;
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
            attempt = store->loadReadOnly();
            if (attempt.failure == Failure::None || attempt.failure == Failure::NotWritable)
                attempt.reason = whyNotWritable;
        }
        return attempt;
    };
    auto memoryOnly = [&](const std::string& why) {
        store->closeDb();
        store->entries_.clear();
        out.outcome = OpenReport::Outcome::MemoryOnly;
        out.message = "Cannot open or create the profile " + path + " (" + why +
                      "); the game runs on, but progress will not be saved";
        spdlog::error("{}", out.message);
        return std::move(store);
    };

    Attempt attempt = tryLoad();
    if (attempt.failure == Failure::Unusable) {
        std::string moveError;
        out.movedTo = moveAside(path, moveError);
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
        out.outcome = OpenReport::Outcome::ReadOnly;
        out.message = "The profile " + path + " cannot be written (" + attempt.reason +
                      "); it was read, but progress will not be saved";
        spdlog::error("{}", out.message);
        return store;
    }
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
        case OpenReport::Outcome::MemoryOnly: return "MemoryOnly";
    }
    return "?";
}

PrefStore::~PrefStore() {
    sync();
    closeDb();
}

PrefStore::Attempt PrefStore::attachFile() {
    auto fail = [this](Failure failure, std::string reason) {
        closeDb();
        entries_.clear();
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
        if (verdict == Failure::Unusable) return fail(Failure::Unusable, reason);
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
    rc = sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (rc != SQLITE_OK) return failOn(rc, "prepare");

    Attempt loaded = loadRows(db_);
    if (loaded.failure != Failure::None) return fail(loaded.failure, loaded.reason);
    loaded.created = !hasTable;
    return loaded;
}

PrefStore::Attempt PrefStore::loadReadOnly() {
    closeDb();
    entries_.clear();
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
        if (attempt.failure == Failure::NotWritable) {
            // A WAL database whose folder is read-only cannot get its -shm file; as long as nothing else
            // writes it, reading it as immutable is safe, and this process only reads it once.
            attempt = tryOpen(fileUri(path_, "immutable=1"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
        }
    }
    if (db) sqlite3_close_v2(db);
    if (attempt.failure != Failure::None) entries_.clear();
    attempt.readOnly = true;
    return attempt;
}

PrefStore::Attempt PrefStore::loadRows(sqlite3* db) {
    entries_.clear();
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
        entries_.clear();
        return {isDamage(rc) ? Failure::Unusable : Failure::NotWritable, "read: " + errorText(db, rc)};
    }
    if (skipped > 0)
        spdlog::warn("Profile {}: skipped {} rows that are not an integer or a text", path_, skipped);
    return {};
}

void PrefStore::closeDb() {
    if (upsert_) sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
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
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, &logFrames, &checkpointed);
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
