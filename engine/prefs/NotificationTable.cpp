/*
 * Keeps notification channels and notifications in memory and copies each change to SQLite. load
 * fills the maps from a database; attach prepares the write statements, and until then, or after
 * detach, the same methods work in memory alone. A change stands in memory even when its write
 * fails: run logs the first failure and the callers go on. highestId_ is the source of new ids, so
 * load must see the stored rows before insert is used on them.
 */
#include "engine/prefs/NotificationTable.h"

#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <climits>
#include <utility>

namespace tb {

// IF NOT EXISTS lets both statements run again on a database that already has the tables.
const char* const NotificationTable::kCreateChannels =
    "CREATE TABLE IF NOT EXISTS notification_channels(id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL, "
    "description TEXT NOT NULL, importance INTEGER NOT NULL)";
const char* const NotificationTable::kCreateNotifications =
    "CREATE TABLE IF NOT EXISTS notifications(id INTEGER PRIMARY KEY, channel TEXT NOT NULL, "
    "title TEXT NOT NULL, body TEXT NOT NULL, large_icon TEXT NOT NULL, small_icon TEXT NOT NULL, "
    "fire_at TEXT NOT NULL, delivered_at TEXT NOT NULL)";

namespace {

// The text is fetched before its length, so that the length is that of the UTF-8 form. It is
// copied because SQLite's pointer dies at the next step or finalize. NULL reads as an empty
// string.
std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, sqlite3_column_bytes(statement, column)) : std::string();
}

// A query that cannot be prepared counts as a missing table, so load passes over it.
bool tableExists(sqlite3* db, const char* name) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1", -1, &statement,
                           nullptr) != SQLITE_OK)
        return false;
    sqlite3_bind_text(statement, 1, name, -1, SQLITE_STATIC);
    const bool found = sqlite3_step(statement) == SQLITE_ROW;
    sqlite3_finalize(statement);
    return found;
}

// A null pointer would bind SQL NULL, which the NOT NULL columns refuse, so an empty view without
// data binds "". SQLITE_STATIC means SQLite keeps the pointer without copying: the text must live
// until run() has stepped the statement.
void bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text(statement, index, text.data() ? text.data() : "", static_cast<int>(text.size()),
                      SQLITE_STATIC);
}

}  // namespace

NotificationTable::~NotificationTable() { detach(); }

void NotificationTable::clear() {
    channels_.clear();
    rows_.clear();
    highestId_ = 0;
}

// Starts by dropping what memory held, so a null database leaves an empty table. It only reads;
// writing needs attach.
void NotificationTable::load(sqlite3* db, const std::string& file) {
    clear();
    file_ = file;
    if (!db) return;
    // A profile written before the game kept notifications has neither table: nothing is scheduled.
    if (tableExists(db, "notification_channels")) {
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT id, name, description, importance FROM notification_channels", -1,
                               &select, nullptr) == SQLITE_OK) {
            while (sqlite3_step(select) == SQLITE_ROW) {
                Channel channel{columnText(select, 0), columnText(select, 1), columnText(select, 2), 0};
                const sqlite3_int64 importance = sqlite3_column_int64(select, 3);
                if (sqlite3_column_type(select, 3) != SQLITE_INTEGER || importance < INT_MIN ||
                    importance > INT_MAX) {
                    spdlog::warn("Profile {}: skipped the notification channel \"{}\": its importance is not an "
                                 "integer",
                                 file_, channel.id);
                    continue;
                }
                channel.importance = static_cast<int>(importance);
                // The key is read before the assignment moves the channel's strings away.
                channels_[channel.id] = std::move(channel);
            }
            sqlite3_finalize(select);
        }
    }
    if (tableExists(db, "notifications")) {
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT id, channel, title, body, large_icon, small_icon, fire_at, delivered_at "
                               "FROM notifications",
                               -1, &select, nullptr) == SQLITE_OK) {
            while (sqlite3_step(select) == SQLITE_ROW) {
                const sqlite3_int64 id = sqlite3_column_int64(select, 0);
                // The game keeps a notification's id in a 32-bit profile value, and 0 there means none.
                if (id <= 0 || id > INT_MAX) {
                    spdlog::warn("Profile {}: skipped the notification with id {}: ids are whole numbers from "
                                 "1 to {}",
                                 file_, columnText(select, 0), INT_MAX);
                    continue;
                }
                Row row;
                row.id = static_cast<int>(id);
                row.channel = columnText(select, 1);
                row.title = columnText(select, 2);
                row.body = columnText(select, 3);
                row.largeIcon = columnText(select, 4);
                row.smallIcon = columnText(select, 5);
                row.fireAt = columnText(select, 6);
                row.deliveredAt = columnText(select, 7);
                // insert counts on from here: with rows 3 and 7 loaded, the next id is 8. Skipped
                // rows do not count.
                if (row.id > highestId_) highestId_ = row.id;
                rows_[row.id] = std::move(row);
            }
            sqlite3_finalize(select);
        }
    }
}

// The tables must exist already, or preparing fails with SQLite's message in error. Detaching
// first releases the statements of an earlier attach.
bool NotificationTable::attach(sqlite3* db, std::string& error) {
    detach();
    struct Statement {
        sqlite3_stmt** target;
        const char* sql;
    };
    // The channel statement updates a row whose id exists instead of failing on it, as putChannel
    // replaces an entry in the map.
    const Statement statements[] = {
        {&putChannel_,
         "INSERT INTO notification_channels(id, name, description, importance) VALUES(?1, ?2, ?3, ?4) "
         "ON CONFLICT(id) DO UPDATE SET name = excluded.name, description = excluded.description, "
         "importance = excluded.importance"},
        {&insert_,
         "INSERT INTO notifications(id, channel, title, body, large_icon, small_icon, fire_at, delivered_at) "
         "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"},
        {&remove_, "DELETE FROM notifications WHERE id = ?1"},
        {&removeAll_, "DELETE FROM notifications"},
        {&delivered_, "UPDATE notifications SET delivered_at = ?2 WHERE id = ?1"},
    };
    for (const Statement& s : statements) {
        // The persistent flag tells SQLite that these statements will be kept for long.
        if (sqlite3_prepare_v3(db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.target, nullptr) != SQLITE_OK) {
            // The message is copied before detach makes further SQLite calls. detach then
            // finalizes those already prepared, so it is all five or none.
            error = sqlite3_errmsg(db);
            detach();
            return false;
        }
    }
    db_ = db;
    return true;
}

// Must happen before the connection is closed, as sqlite3_close refuses while statements remain.
// Null pointers put the other methods in memory-only mode and make a second call harmless.
void NotificationTable::detach() {
    for (sqlite3_stmt** statement : {&putChannel_, &insert_, &remove_, &removeAll_, &delivered_}) {
        if (*statement) sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    db_ = nullptr;
}

bool NotificationTable::run(sqlite3_stmt* statement, std::string_view what) {
    if (!statement) return false;  // memory only
    const int rc = sqlite3_step(statement);
    // Reset makes the statement ready for its next use, and clearing the bindings drops the
    // pointers to the caller's text. Both happen on failure too, so one bad write does not block
    // the next.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    // None of these statements yields rows, so DONE is the one success code.
    if (rc == SQLITE_DONE) return true;
    // On a full disk each write would fail; one message is enough.
    if (!writeErrorLogged_) {
        spdlog::error("Profile {}: writing {} failed ({}); it is kept in memory only", file_, what,
                      sqlite3_errmsg(db_));
        writeErrorLogged_ = true;
    }
    return false;
}

void NotificationTable::putChannel(const Channel& channel) {
    channels_[channel.id] = channel;
    // Without a statement there is nothing to bind to.
    if (!putChannel_) return;
    bindText(putChannel_, 1, channel.id);
    bindText(putChannel_, 2, channel.name);
    bindText(putChannel_, 3, channel.description);
    sqlite3_bind_int(putChannel_, 4, channel.importance);
    run(putChannel_, "a notification channel");
}

// The id in row is overwritten. Ids are not reused while the table stays loaded: after removing 5,
// the highest, the next is 6. A new load counts from the rows it finds. The result is 0 when
// INT_MAX has been given out.
int NotificationTable::insert(Row row) {
    if (highestId_ == INT_MAX) {
        spdlog::warn("Profile {}: no notification id left to hand out; nothing was scheduled", file_);
        return 0;
    }
    row.id = ++highestId_;
    if (insert_) {
        sqlite3_bind_int(insert_, 1, row.id);
        bindText(insert_, 2, row.channel);
        bindText(insert_, 3, row.title);
        bindText(insert_, 4, row.body);
        bindText(insert_, 5, row.largeIcon);
        bindText(insert_, 6, row.smallIcon);
        bindText(insert_, 7, row.fireAt);
        bindText(insert_, 8, row.deliveredAt);
        run(insert_, "a notification");
    }
    const int id = row.id;
    // Moved only now, because the bound pointers refer to row's strings until run() is done.
    rows_[id] = std::move(row);
    return id;
}

bool NotificationTable::remove(int id) {
    // Memory decides what exists: an id it lacks returns false without touching the database, even
    // if load skipped such a row there.
    if (rows_.erase(id) == 0) return false;
    if (remove_) {
        sqlite3_bind_int(remove_, 1, id);
        run(remove_, "the cancelling of a notification");
    }
    return true;
}

// This also deletes stored rows that load skipped. highestId_ stays, so a new notification does
// not take a cancelled one's id. run copes with a missing statement by itself.
void NotificationTable::removeAll() {
    rows_.clear();
    run(removeAll_, "the cancelling of every notification");
}

// The time is stored as given, without a check of its format. Marking again replaces the earlier
// time.
bool NotificationTable::markDelivered(int id, std::string_view at) {
    auto it = rows_.find(id);
    if (it == rows_.end()) return false;
    it->second.deliveredAt = std::string(at);
    if (delivered_) {
        sqlite3_bind_int(delivered_, 1, id);
        bindText(delivered_, 2, at);
        run(delivered_, "a delivered notification");
    }
    return true;
}

}  // namespace tb
