#pragma once

#include <map>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace tb {

// The local notification service's records, kept in the profile's SQLite file beside the prefs table so
// that reminders outlive the process and travel with a backup. The rows are plain texts and integers; what
// they mean (a time, an icon) is for engine/notify/ to say. Like the prefs, reads come from a copy in memory
// and every change goes straight through to the file as its own transaction; a store that cannot write
// keeps its changes in memory only.
//
// File layout (owned by PrefStore, which creates the tables and checks their shape on open):
//   CREATE TABLE notification_channels(id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL,
//       description TEXT NOT NULL, importance INTEGER NOT NULL)
//   CREATE TABLE notifications(id INTEGER PRIMARY KEY, channel TEXT NOT NULL, title TEXT NOT NULL,
//       body TEXT NOT NULL, large_icon TEXT NOT NULL, small_icon TEXT NOT NULL, fire_at TEXT NOT NULL,
//       delivered_at TEXT NOT NULL)
//   delivered_at is '' while a notification is pending.
// Rows whose id is not a positive 32-bit integer, or whose importance is not one, are skipped when the
// file is read, with one warning each naming the row.
class NotificationTable {
public:
    struct Channel {
        std::string id;
        std::string name;
        std::string description;
        int importance = 3;
    };
    struct Row {
        int id = 0;
        std::string channel;
        std::string title;
        std::string body;
        std::string largeIcon;
        std::string smallIcon;  // "" for the service's default
        std::string fireAt;
        std::string deliveredAt;  // "" while pending
    };

    static const char* const kCreateChannels;
    static const char* const kCreateNotifications;

    NotificationTable() = default;
    NotificationTable(const NotificationTable&) = delete;
    NotificationTable& operator=(const NotificationTable&) = delete;
    ~NotificationTable();

    const std::map<std::string, Channel, std::less<>>& channels() const { return channels_; }
    const std::map<int, Row>& rows() const { return rows_; }

    // Adds the channel or replaces the one with its id.
    void putChannel(const Channel& channel);
    // Stores the row under a new id, one above the highest ever used in this table, and returns it; 0 when
    // the ids are used up (a table edited to hold the largest one).
    int insert(Row row);
    // False when there is no row of that id.
    bool remove(int id);
    void removeAll();
    bool markDelivered(int id, std::string_view at);

    // For PrefStore: read the rows of an open file (replacing what is in memory), then write through to it
    // (attach) or stop doing so (detach, before the connection closes); clear forgets everything.
    void load(sqlite3* db, const std::string& file);
    bool attach(sqlite3* db, std::string& error);
    void detach();
    void clear();

private:
    bool run(sqlite3_stmt* statement, std::string_view what);

    std::map<std::string, Channel, std::less<>> channels_;
    std::map<int, Row> rows_;
    int highestId_ = 0;  // ids are not handed out twice while the table is open, even after a removal
    std::string file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* putChannel_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* removeAll_ = nullptr;
    sqlite3_stmt* delivered_ = nullptr;
    bool writeErrorLogged_ = false;
};

}  // namespace tb
