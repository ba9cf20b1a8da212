/*
 * Exercises a SQLite-backed key-value store against real files, looking at what is left on disk as
 * much as at the values read. The usual path is to prepare a temporary folder, open a store, write
 * through it, let it go out of scope and open the file again, at times with raw SQLite as a second
 * witness. OpenReport tells which outcome a file led to, and the tests tie it to persistence,
 * message and file contents. Where a process has to die, lack permissions or hold the profile, a
 * forked child plays that part and talks to the parent through pipes.
 */
#include "engine/prefs/PrefStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <variant>
#include <vector>

namespace tb {
namespace {

namespace fs = std::filesystem;
using Outcome = PrefStore::OpenReport::Outcome;

// A fresh folder per test, removed afterwards (permissions restored first so removal cannot fail).
class TempFolder {
public:
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer. It creates
    // the folder for its owner alone; the wider permissions let the child that has dropped to
    // another user enter it.
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "tb-prefs-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
        fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
    }
    // Permissions are added to an entry before the iterator steps into it, so a folder that a test
    // closed is open again by the time its contents are listed. The error_code overloads keep
    // filesystem errors from throwing out of the destructor.
    ~TempFolder() {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root_, ec); it != fs::recursive_directory_iterator();
             it.increment(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root_, ec);
    }
    // An empty name gives the folder itself with a trailing slash, which is how the snapshots ask
    // for the whole tree.
    std::string path(const std::string& name) const { return (root_ / name).string(); }

private:
    fs::path root_;
};

// A file that cannot be opened reads as an empty string, the same as an empty file, so callers
// that care have to check for existence themselves.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before the function returns.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
}

// The same count and seed give the same bytes, so a test can compute the expected contents again
// instead of keeping them. The top byte of the state is used because the low bits of such a
// generator repeat after short periods; the multiplication is meant to wrap.
std::string pseudoRandomBytes(size_t count, uint32_t seed) {
    std::string out(count, '\0');
    for (char& c : out) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    return out;
}

// Goes around PrefStore to build files of other shapes; sqlite3_open creates the file when it is
// missing. A failed ASSERT here leaves just this helper, and the calling test runs on. Freeing a
// null error text does nothing, so no check is needed.
void rawSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Gives "ok" for a sound database, otherwise the first problem found or SQLite's error text.
// Opening without SQLITE_OPEN_CREATE matters: a missing file gives "cannot open" instead of
// becoming a new, empty and healthy database.
std::string integrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        else
            result = sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
    }
    // SQLite usually hands back a connection even when opening fails, so it is closed on both
    // paths.
    sqlite3_close(db);
    return result;
}

// Every file under a folder with its bytes, links as their targets' names: what "nothing was written" means.
std::map<std::string, std::string> snapshot(const std::string& folder) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // Names are relative to the folder, and the map sorts them, so two snapshots compare equal
        // whatever order the iterator delivers.
        const std::string name = fs::relative(it->path(), folder).string();
        // The link test comes first because is_regular_file follows links and would record the
        // target's bytes under the link's name. With the target's path stored instead, replacing
        // the link by a file shows up as a change.
        if (it->is_symlink(ec)) files[name] = "-> " + fs::read_symlink(it->path(), ec).string();
        else if (it->is_regular_file(ec)) files[name] = readBytes(it->path().string());
        else files[name] = "(folder)";
    }
    return files;
}

// Shows sizes, not bytes, to keep failure messages short. Two listings can therefore look the same
// although the contents differ.
std::string listing(const std::map<std::string, std::string>& files) {
    std::string out;
    for (const auto& [name, bytes] : files) out += name + " (" + std::to_string(bytes.size()) + " bytes)\n";
    return out;
}

// A profile file holding `count` keys, closed cleanly (so no -wal is left).
void makeProfile(const std::string& path, int count) {
    auto store = PrefStore::open(path);
    for (int i = 0; i < count; ++i)
        store->setString("key/" + std::to_string(i),
                         "a value long enough to spread over pages #" + std::to_string(i));
    // One key on top of `count`. The tests on unwritable profiles expect to read this 5 back.
    store->setInt("gold", 5);
}

// gtest wants parameter names made of letters, digits and underscores.
std::string testName(std::string_view text) {
    std::string out;
    for (char c : text) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out;
}

using Value = std::variant<int, std::string>;

// The alternative held by the variant picks the setter, and with it the type the store will
// report.
void put(PrefStore& store, const std::string& key, const Value& value) {
    if (const int* i = std::get_if<int>(&value))
        store.setInt(key, *i);
    else
        store.setString(key, std::get<std::string>(value));
}

// Checks what a key reads through every accessor; `expected` empty means missing.
void expectReads(const PrefStore& store, const std::string& key, const std::optional<Value>& expected) {
    SCOPED_TRACE("key '" + key + "'");
    // Reading through the wrong accessor must give the same zero or empty text as a missing key,
    // without converting: an int 5 reads as "" through getString. typeOf alone tells a missing key
    // from a stored 0 or an empty text.
    if (!expected) {
        EXPECT_EQ(store.typeOf(key), PrefStore::Type::Missing);
        EXPECT_EQ(store.getInt(key), 0);
        EXPECT_EQ(store.getString(key), "");
    } else if (const int* i = std::get_if<int>(&*expected)) {
        EXPECT_EQ(store.typeOf(key), PrefStore::Type::Int);
        EXPECT_EQ(store.getInt(key), *i);
        EXPECT_EQ(store.getString(key), "");
    } else {
        EXPECT_EQ(store.typeOf(key), PrefStore::Type::Text);
        EXPECT_EQ(store.getInt(key), 0);
        EXPECT_EQ(store.getString(key), std::get<std::string>(*expected));
    }
}

struct WriteCase {
    const char* name;
    std::vector<std::pair<std::string, Value>> writes;                // in order
    std::vector<std::pair<std::string, std::optional<Value>>> reads;  // after all writes
};

// The reads describe the state after the last write, so an earlier value of the same key must not
// show through. The text with a NUL byte is built with an explicit length of 11, which also takes
// in the literal's own terminator; a store that stopped at the first NUL would give back 8
// characters.
const std::vector<WriteCase> kWriteCases = {
    {"missing keys read zero and empty", {}, {{"gold", std::nullopt}, {"", std::nullopt}}},
    {"int then text: the last write decides the type",
     {{"k", 5}, {"k", std::string("five")}},
     {{"k", "five"}}},
    {"text then int", {{"k", std::string("five")}, {"k", 5}}, {{"k", 5}}},
    {"keys are case-sensitive",
     {{"Gold", 1}, {"gold", 2}, {"GOLD", std::string("three")}},
     {{"Gold", 1}, {"gold", 2}, {"GOLD", "three"}, {"gOLD", std::nullopt}}},
    {"unicode text and keys", {{"имя", std::string("Привет, мир — ёж")}}, {{"имя", "Привет, мир — ёж"}}},
    {"empty text is a text, not missing", {{"k", std::string()}}, {{"k", ""}}},
    {"32-bit extremes",
     {{"lo", INT32_MIN}, {"hi", INT32_MAX}, {"zero", 0}},
     {{"lo", INT32_MIN}, {"hi", INT32_MAX}, {"zero", 0}}},
    {"rewriting the same value keeps it", {{"k", 7}, {"k", 7}}, {{"k", 7}}},
    {"text with quotes and a NUL byte",
     {{"k", std::string("it's \"x\"\0y", 11)}},
     {{"k", std::string("it's \"x\"\0y", 11)}}},
};

class PrefStoreWrites : public testing::TestWithParam<WriteCase> {};

// The same writes go to a store in memory and to one on disk, and both must read alike at once.
// The inner block destroys the disk store before the reopen, so the last round of reads depends on
// what reached the file and not on values still held by the first object. Comparing keys() also
// catches extra keys that the table does not list.
TEST_P(PrefStoreWrites, ReadBackLiveInMemoryAndAfterReopen) {
    const WriteCase& c = GetParam();
    auto memory = PrefStore::inMemory();
    for (const auto& [key, value] : c.writes) put(*memory, key, value);
    for (const auto& [key, expected] : c.reads) expectReads(*memory, key, expected);
    EXPECT_FALSE(memory->persistent());

    TempFolder folder;
    const std::string path = folder.path("profile.db");
    {
        auto store = PrefStore::open(path);
        ASSERT_TRUE(store->persistent());
        for (const auto& [key, value] : c.writes) put(*store, key, value);
        for (const auto& [key, expected] : c.reads) expectReads(*store, key, expected);
    }
    PrefStore::OpenReport report;
    auto reopened = PrefStore::open(path, &report);
    EXPECT_EQ(report.outcome, Outcome::Opened) << report.message;
    for (const auto& [key, expected] : c.reads) expectReads(*reopened, key, expected);
    EXPECT_EQ(reopened->keys(), memory->keys());
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefStoreWrites, testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return testName(info.param.name); });

// The reference is taken before four insertions and a rewrite of its own key, and must then show
// the new text. Storage that moves its elements, or replaces the string object, would leave it
// dangling. Sorting is by byte value, so C comes before a.
TEST(PrefStore, KeysAreSortedAndReferencesStayValid) {
    auto store = PrefStore::inMemory();
    store->setString("name", "Ann");
    const std::string& name = store->getString("name");
    for (const char* key : {"b", "a", "C", "aa"}) store->setInt(key, 1);
    store->setString("name", "Bob");
    EXPECT_EQ(name, "Bob");
    EXPECT_EQ(store->keys(), (std::vector<std::string>{"C", "a", "aa", "b", "name"}));
}

// The store must keep every write that returned even when the process dies the next instant.
class PrefStoreKilled : public testing::TestWithParam<int> {};

// The parameter is the number of acknowledgements to wait for before the kill. The child stores a
// number, stores it again under "last" and only then sends it through the pipe, so a number the
// parent receives stands for two writes that have returned.
TEST_P(PrefStoreKilled, KeepsEveryAcknowledgedWrite) {
    const int killAfter = GetParam();
    TempFolder folder;
    const std::string path = folder.path("profile.db");
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        auto store = PrefStore::open(path);
        for (int32_t i = 0; i < 1'000'000; ++i) {
            store->setInt("n/" + std::to_string(i), i);
            store->setString("last", std::to_string(i));
            // Four bytes are far below PIPE_BUF, so the write is atomic and the parent cannot
            // receive half a number. _exit leaves without running the test program's exit handlers
            // a second time in the child.
            if (::write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(1);
        }
        _exit(0);
    }
    // The parent has to give up its copy of the write end, or its reads would wait forever after
    // the child's death instead of reporting end of file.
    close(pipeFds[1]);
    // -1 stands for nothing acknowledged. With killAfter 1 the first loop ends once number 0 has
    // arrived, with 40 once number 39 has.
    int32_t acked = -1;
    int32_t got = 0;
    while (acked + 1 < killAfter && read(pipeFds[0], &got, sizeof got) == sizeof got) acked = got;
    kill(child, SIGKILL);
    // Acknowledgements already in the pipe were sent after their writes returned: they count too.
    while (read(pipeFds[0], &got, sizeof got) == sizeof got) acked = got;
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Had the child ended by itself, the run would say nothing about sudden death, so the test
    // insists on the signal.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended on its own";
    ASSERT_GE(acked, killAfter - 1);

    EXPECT_EQ(integrityCheck(path), "ok");
    PrefStore::OpenReport report;
    auto store = PrefStore::open(path, &report);
    EXPECT_EQ(report.outcome, Outcome::Opened) << report.message;
    // The numbers are sent in order, so receiving `acked` means that each smaller one was stored
    // too, and a gap counts as a lost write.
    for (int32_t i = 0; i <= acked; ++i) ASSERT_EQ(store->getInt("n/" + std::to_string(i)), i) << i;
    // The write after the last acknowledged one may or may not have landed; nothing beyond it can.
    const int last = std::stoi(store->getString("last"));
    EXPECT_GE(last, acked);
    EXPECT_LE(last, acked + 1);
}

INSTANTIATE_TEST_SUITE_P(KillPoints, PrefStoreKilled, testing::Values(1, 40, 700));

// Files a player's profile may turn into; each must leave the game with a working store. A file that is
// not ours is never written: not the file, not a sidecar, not a lock beside it.
struct HostileCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    Outcome expected;
};

// Makes the profile path a link to `target`, a file of the same folder made by `make`.
std::function<void(const std::string&)> throughLink(std::function<void(const std::string&)> make) {
    // `make` is captured by value because the returned function lives on in the table after this
    // call has ended. The target sits in a subfolder of the temporary folder, so a sidecar written
    // beside either the link or its target appears in the snapshot.
    return [make](const std::string& p) {
        const std::string target = (fs::path(p).parent_path() / "elsewhere" / "target.db").string();
        fs::create_directories(fs::path(target).parent_path());
        make(target);
        fs::create_symlink(target, p);
    };
}

void anotherAppsDatabase(const std::string& p) {
    rawSql(p, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('Ann', 3);");
}

// A file without tables counts as new, even with a user_version set. Damaged or non-SQLite content
// is moved aside, but not when the path is a link: then it is left alone. A readable database is
// accepted when its tables match ours and refused when a table is foreign, has other columns,
// lacks the primary key or is really a view; the view is named PREFS because SQLite ignores the
// case of names.
const std::vector<HostileCase> kHostileCases = {
    {"empty file", [](const std::string& p) { writeBytes(p, ""); }, Outcome::Created},
    {"empty database", [](const std::string& p) { rawSql(p, "PRAGMA user_version = 7;"); }, Outcome::Created},
    {"truncated database",
     [](const std::string& p) {
         // 2000 long values fill many pages, so after halving, the file is much shorter than the
         // page count in its header says while the header itself is intact.
         makeProfile(p, 2000);
         fs::resize_file(p, fs::file_size(p) / 2);
     },
     Outcome::MovedAside},
    {"random bytes with stray -wal and -shm",
     [](const std::string& p) {
         // SQLite looks for the log and its index under exactly these names. Left behind, they
         // would sit beside the new profile, so they have to move together with the main file.
         writeBytes(p, pseudoRandomBytes(8192, 1));
         writeBytes(p + "-wal", pseudoRandomBytes(4096, 2));
         writeBytes(p + "-shm", pseudoRandomBytes(32768, 3));
     },
     Outcome::MovedAside},
    {"plain text file", [](const std::string& p) { writeBytes(p, "gold=500\nname=Ann\n"); },
     Outcome::MovedAside},
    {"another app's database", anotherAppsDatabase, Outcome::NotAProfile},
    {"another app's database in WAL mode",
     [](const std::string& p) {
         // WAL mode is recorded in the database file itself, and even reading such a database
         // normally can create -wal and -shm beside it. The snapshot comparison would show those
         // as new files.
         rawSql(p,
                "PRAGMA journal_mode=WAL; CREATE TABLE scores(name TEXT); INSERT INTO scores VALUES('Ann');");
     },
     Outcome::NotAProfile},
    {"our table beside another app's",
     [](const std::string& p) {
         // The prefs table has the right shape here; the extra table alone makes the file foreign.
         rawSql(p,
                "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ivalue INTEGER, "
                "tvalue TEXT); CREATE TABLE scores(name TEXT);");
     },
     Outcome::NotAProfile},
    {"a prefs table of another shape",
     [](const std::string& p) {
         rawSql(p,
                "CREATE TABLE prefs(name TEXT, value BLOB); "
                "INSERT INTO prefs VALUES('gold', x'00');");
     },
     Outcome::NotAProfile},
    {"a profile from before the game kept notifications",
     [](const std::string& p) {
         // A missing notifications table is accepted where a wrong one is not, so older profiles
         // still open for writing. The next case has the table with other columns and is refused.
         rawSql(p,
                "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ivalue INTEGER, "
                "tvalue TEXT); INSERT INTO prefs VALUES('gold', 1, 2000, NULL);");
     },
     Outcome::Opened},
    {"a notifications table of another shape",
     [](const std::string& p) {
         rawSql(p,
                "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ivalue INTEGER, "
                "tvalue TEXT); CREATE TABLE notifications(id INTEGER PRIMARY KEY, message TEXT);");
     },
     Outcome::NotAProfile},
    {"a view named prefs",
     [](const std::string& p) { rawSql(p, "CREATE TABLE t(x); CREATE VIEW PREFS AS SELECT x FROM t;"); },
     Outcome::NotAProfile},
    {"our table without its primary key",
     [](const std::string& p) {
         rawSql(p, "CREATE TABLE prefs(key TEXT, type INTEGER, ivalue INTEGER, tvalue TEXT);");
     },
     Outcome::NotAProfile},
    {"another app's database through a link", throughLink(anotherAppsDatabase), Outcome::NotAProfile},
    {"random bytes through a link",
     throughLink([](const std::string& p) { writeBytes(p, pseudoRandomBytes(8192, 4)); }),
     Outcome::NotAProfile},
    {"a profile through a link", throughLink([](const std::string& p) { makeProfile(p, 3); }),
     Outcome::Opened},
    {"a folder", [](const std::string& p) { fs::create_directory(p); }, Outcome::NotAProfile},
    {"a link to a device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
     Outcome::NotAProfile},
};

class PrefStoreHostileFile : public testing::TestWithParam<HostileCase> {};

TEST_P(PrefStoreHostileFile, GetsTheDocumentedOutcomeAndWorksAfterwards) {
    const HostileCase& c = GetParam();
    TempFolder folder;
    const std::string path = folder.path("profile.db");
    c.make(path);
    // Read just for regular files: a folder has no bytes to give, and reading the link to
    // /dev/zero would not come to an end.
    const std::string original = fs::is_regular_file(path) ? readBytes(path) : "";
    // Taken after `make` and before the first open, so it holds the state that a refused file must
    // keep.
    const auto before = snapshot(folder.path(""));
    std::vector<std::pair<std::string, std::string>> sidecars;
    for (const char* suffix : {"-wal", "-shm"})
        if (fs::exists(path + suffix)) sidecars.emplace_back(suffix, readBytes(path + suffix));
    const bool writable = c.expected != Outcome::NotAProfile;

    PrefStore::OpenReport report;
    {
        auto store = PrefStore::open(path, &report);
        // Compared by name so that a failure prints words instead of raw enum values.
        EXPECT_EQ(PrefStore::outcomeName(report.outcome), PrefStore::outcomeName(c.expected))
            << report.message;
        EXPECT_FALSE(report.message.empty());
        ASSERT_EQ(store->persistent(), writable);
        // A profile that was merely opened keeps its contents; after the other outcomes the store
        // starts without keys. In each case it must take a write and read it back, saved or not.
        if (c.expected != Outcome::Opened) EXPECT_TRUE(store->keys().empty());
        store->setInt("gold", 7);
        EXPECT_EQ(store->getInt("gold"), 7);
    }
    if (!writable) {
        EXPECT_NE(report.message.find("not be saved"), std::string::npos) << report.message;
        const auto after = snapshot(folder.path(""));
        EXPECT_TRUE(after == before) << "before:\n" << listing(before) << "after:\n" << listing(after);
        // Nothing was saved, so the checks below, which expect gold to be there after reopening,
        // do not apply.
        return;
    }
    if (c.expected == Outcome::MovedAside) {
        // The name carries date and time, and a counter when that name is already taken, as in
        // profile.db.corrupt-20260102-030405-1.
        EXPECT_TRUE(
            std::regex_match(report.movedTo, std::regex(R"(.*/profile\.db\.corrupt-\d{8}-\d{6}(-\d+)?)")))
            << report.movedTo;
        EXPECT_NE(report.message.find(report.movedTo), std::string::npos);
        // Compared as booleans: a failing byte dump of a database is megabytes of noise.
        EXPECT_TRUE(readBytes(report.movedTo) == original);
        // A sidecar keeps its suffix behind the new name, so the set still belongs together and
        // can be examined as it was.
        for (const auto& [suffix, bytes] : sidecars)
            EXPECT_TRUE(readBytes(report.movedTo + suffix) == bytes) << suffix;
    } else {
        EXPECT_TRUE(report.movedTo.empty());
    }
    // The second open must find an ordinary profile: whatever was wrong was dealt with once, and
    // the value written in between has reached the file.
    PrefStore::OpenReport again;
    auto reopened = PrefStore::open(path, &again);
    EXPECT_EQ(again.outcome, Outcome::Opened) << again.message;
    EXPECT_EQ(reopened->getInt("gold"), 7);
    EXPECT_EQ(integrityCheck(path), "ok");
}

INSTANTIATE_TEST_SUITE_P(Files, PrefStoreHostileFile, testing::ValuesIn(kHostileCases),
                         [](const auto& info) { return testName(info.param.name); });

TEST(PrefStore, LeavesAnotherAppsDatabaseAsItWas) {
    TempFolder folder;
    const std::string path = folder.path("shared.db");
    anotherAppsDatabase(path);
    // The returned store is destroyed at the end of this statement, so whatever it might do on
    // closing has happened before the file is examined.
    PrefStore::open(path)->setInt("gold", 1);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT points FROM scores WHERE name = 'Ann'", -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 3);
    sqlite3_finalize(stmt);
    // No table of ours was added, and its journal was not switched.
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE name = 'prefs'", -1, &stmt, nullptr),
        SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 0);
    sqlite3_finalize(stmt);
    // "delete" is SQLite's default journal mode. A switch to WAL is stored in the file and would
    // still be seen by this separate connection.
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "delete");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// The rounds run so quickly that they can fall within the same second, where the time in the file
// name no longer tells them apart. Each round replaces the new profile left by the one before with
// fresh garbage. The contents are checked after the last round, so damage done to an earlier file
// by a later move is noticed too.
TEST(PrefStore, SecondMoveAsideNeverOverwritesTheFirst) {
    TempFolder folder;
    const std::string path = folder.path("profile.db");
    std::vector<std::string> moved;
    for (uint32_t round = 0; round < 3; ++round) {
        writeBytes(path, pseudoRandomBytes(1024, round + 10));
        PrefStore::OpenReport report;
        PrefStore::open(path, &report);
        ASSERT_EQ(report.outcome, Outcome::MovedAside) << report.message;
        for (const std::string& earlier : moved) EXPECT_NE(report.movedTo, earlier);
        moved.push_back(report.movedTo);
    }
    for (uint32_t round = 0; round < 3; ++round)
        EXPECT_TRUE(readBytes(moved[round]) == pseudoRandomBytes(1024, round + 10)) << moved[round];
}

// Runs `body` in a child process that cannot override file permissions (root drops to "nobody"), and
// returns its complaint, or "" when it found nothing wrong.
std::string inUnprivilegedChild(const std::function<std::string()>& body, bool& skipped) {
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    const pid_t child = fork();
    if (child < 0) return "fork failed";
    if (child == 0) {
        close(fds[0]);
        std::string complaint;
        // The group goes first: once the user ID is given up, the process may no longer change its
        // groups. Without root there is nothing to drop, and `body` runs as the current user.
        if (geteuid() == 0 && (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0))
            complaint = "\x01";  // cannot drop privileges here: skip
        else
            complaint = body();
        (void)!::write(fds[1], complaint.data(), complaint.size());
        _exit(0);
    }
    close(fds[1]);
    std::string complaint;
    char buf[512];
    // Reads until end of file, so a complaint longer than the buffer arrives whole. This has to
    // come before waitpid, since a child blocked on a full pipe would not exit. The parent's write
    // end is already closed, or the end of file would not come.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) complaint.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    skipped = complaint == "\x01";
    // A child that crashed may have sent nothing, which would look like success, so its exit
    // status is added to the complaint.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) complaint += " (child crashed)";
    return skipped ? "" : complaint;
}

struct UnwritableCase {
    const char* name;
    bool profileExists;        // a profile with gold = 5 is there beforehand
    fs::perms filePerms;       // of the profile file, when it exists
    fs::perms folderPerms;     // of the folder holding it
    const char* relativePath;  // inside the folder
    Outcome expected;
};

// The permissions cover group and others as well, because the child may run as a different user
// from the one that made the files.
constexpr auto kReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
constexpr auto kReadWrite =
    kReadOnly | fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
// Without the execute bits the folder could not be entered and the profile could not even be read.
// What is missing is write permission, which is needed to create or rename files inside.
constexpr auto kFolderReadOnly =
    kReadOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
constexpr auto kFolderOpen = fs::perms::all;

// In the second case the profile file itself is writable, but the folder forbids creating files
// beside it, where SQLite keeps its journal; the outcome is still ReadOnly. MemoryOnly is for the
// cases that have no profile to read.
const std::vector<UnwritableCase> kUnwritableCases = {
    {"read-only file", true, kReadOnly, kFolderOpen, "profile.db", Outcome::ReadOnly},
    {"read-only folder around a profile", true, kReadWrite, kFolderReadOnly, "profile.db", Outcome::ReadOnly},
    {"read-only folder, no profile yet", false, kReadWrite, kFolderReadOnly, "profile.db",
     Outcome::MemoryOnly},
    {"missing folder inside a read-only one", false, kReadWrite, kFolderReadOnly, "sub/profile.db",
     Outcome::MemoryOnly},
};

class PrefStoreUnwritable : public testing::TestWithParam<UnwritableCase> {};

TEST_P(PrefStoreUnwritable, GameRunsOnWithWritesInMemory) {
    const UnwritableCase& c = GetParam();
    TempFolder folder;
    const std::string dir = folder.path("profile");
    fs::create_directory(dir);
    const std::string path = dir + "/" + c.relativePath;
    if (c.profileExists) {
        // The profile has to be made before the permissions are narrowed, and the file's before
        // the folder's.
        makeProfile(path, 3);
        fs::permissions(path, c.filePerms);
    }
    fs::permissions(dir, c.folderPerms);
    const std::string before = c.profileExists ? readBytes(path) : "";

    bool skipped = false;
    const std::string complaint = inUnprivilegedChild(
        [&]() -> std::string {
            PrefStore::OpenReport report;
            auto store = PrefStore::open(path, &report);
            if (report.outcome != c.expected)
                return "outcome " + std::string(PrefStore::outcomeName(report.outcome)) + ": " +
                       report.message;
            if (report.message.find("not be saved") == std::string::npos)
                return "unclear message: " + report.message;
            if (store->persistent()) return "claims to be persistent";
            // A profile that cannot be written must still be read: 5 comes from makeProfile, and 0
            // is what a missing key gives.
            if (store->getInt("gold") != (c.profileExists ? 5 : 0)) return "lost the profile's gold";
            store->setInt("gold", 9);
            store->setString("name", "Ann");
            if (store->getInt("gold") != 9 || store->getString("name") != "Ann")
                return "in-memory writes lost";
            // Syncing a store that saves nothing must be harmless; a crash here would show up as a
            // child that did not exit normally.
            store->sync();
            return "";
        },
        skipped);
    if (skipped) GTEST_SKIP() << "cannot drop root privileges here";
    EXPECT_EQ(complaint, "");
    // Checked from the parent, after the child has ended. The next check makes sure that no file
    // appeared where there was none.
    if (c.profileExists) EXPECT_TRUE(readBytes(path) == before) << "the read-only profile changed";
    EXPECT_EQ(fs::exists(path), c.profileExists);
}

INSTANTIATE_TEST_SUITE_P(Locations, PrefStoreUnwritable, testing::ValuesIn(kUnwritableCases),
                         [](const auto& info) { return testName(info.param.name); });

// A game in a child process on a profile: it opens the profile, writes gold, says "opened" on the pipe,
// waits for a byte from the parent, writes gold again, and then ends cleanly or is killed.
class FirstGame {
public:
    FirstGame(const std::string& path, int goldFirst, int goldLater) {
        // gtest's ASSERT macros cannot be used in a constructor, so a failed setup ends the test
        // program.
        if (pipe(toParent_) != 0 || pipe(toChild_) != 0) std::abort();
        pid_ = fork();
        if (pid_ < 0) std::abort();
        if (pid_ == 0) {
            close(toParent_[0]);
            close(toChild_[1]);
            PrefStore::OpenReport report;
            auto store = PrefStore::open(path, &report);
            // Written before the report, so once the parent has received 'o', goldFirst is already
            // in the profile.
            store->setInt("gold", goldFirst);
            char go = report.outcome == Outcome::Created || report.outcome == Outcome::Opened ? 'o' : 'x';
            if (::write(toParent_[1], &go, 1) != 1) _exit(1);
            if (read(toChild_[0], &go, 1) != 1) _exit(1);
            store->setInt("gold", goldLater);
            // `go` now holds the parent's byte, so this second report is the 'g' that go() sent.
            if (::write(toParent_[1], &go, 1) != 1) _exit(1);
            // Keeps the store open until end() sends a byte or the signal, so the profile stays in
            // use for as long as the parent needs it.
            if (read(toChild_[0], &go, 1) != 1) _exit(1);
            _exit(0);
        }
        close(toParent_[1]);
        close(toChild_[0]);
    }
    ~FirstGame() {
        // Covers a test that returned early from a failed ASSERT: the child is killed and reaped
        // instead of waiting on the pipe. After end() the pid is -1 and nothing is done.
        if (pid_ > 0) end(true);
    }
    // Waits for the child's next report; 'o' means it opened the profile for writing.
    char next() {
        char c = 0;
        // '?' means that the pipe ended or failed, as when the child died before reporting.
        return read(toParent_[0], &c, 1) == 1 ? c : '?';
    }
    void go() { (void)!::write(toChild_[1], "g", 1); }
    void end(bool kill) {
        // The :: picks the system function, which the parameter of the same name hides.
        if (kill) ::kill(pid_, SIGKILL);
        else go();
        int status = 0;
        // Waiting until the process is gone matters for what follows: whatever it held on the
        // profile has been released by the kernel before the test opens the file again.
        waitpid(pid_, &status, 0);
        close(toParent_[0]);
        close(toChild_[1]);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    // Index 0 is the read end and 1 the write end, as pipe() fills them. The parent keeps
    // toParent_[0] and toChild_[1] and closes the other two, the child the reverse.
    int toParent_[2], toChild_[2];
};

// Two games on one profile: the second reads it but never writes over the first; once the first is gone,
// however it went, the profile opens for writing again.
class PrefStoreTwoGames : public testing::TestWithParam<bool> {};

// The first game writes 622 and later 700, the second tries 478 and a new key. In the end 700 must
// stand and gems must be missing, which shows that neither the second's writes nor its sync or
// closing reached the file.
TEST_P(PrefStoreTwoGames, TheSecondNeverOverwritesTheFirst) {
    const bool killFirst = GetParam();
    TempFolder folder;
    const std::string path = folder.path("profile.db");
    FirstGame first(path, 622, 700);
    ASSERT_EQ(first.next(), 'o');
    {
        PrefStore::OpenReport report;
        auto second = PrefStore::open(path, &report);
        EXPECT_EQ(PrefStore::outcomeName(report.outcome), "InUse") << report.message;
        EXPECT_NE(report.message.find("not be saved"), std::string::npos) << report.message;
        EXPECT_FALSE(second->persistent());
        EXPECT_EQ(second->getInt("gold"), 622);  // what the first had written when the second started
        second->setInt("gold", 478);
        // Makes the first game write 700 while the second still holds its own 478 in memory; the
        // reply confirms that the write has returned before the second syncs.
        first.go();
        ASSERT_EQ(first.next(), 'g');
        second->setInt("gems", 3);
        second->sync();
        // Restoring over a profile in use is refused as well.
        std::string message;
        const std::string backup = folder.path("backup.db");
        // A backup reads the profile and is allowed while a game has it open; a restore would
        // replace it and has to be refused.
        ASSERT_TRUE(PrefStore::backup(path, backup, message)) << message;
        EXPECT_FALSE(PrefStore::restore(path, backup, message));
        EXPECT_NE(message.find("open"), std::string::npos) << message;
    }
    first.end(killFirst);
    PrefStore::OpenReport report;
    auto after = PrefStore::open(path, &report);
    EXPECT_EQ(report.outcome, Outcome::Opened) << report.message;
    EXPECT_TRUE(after->persistent());
    EXPECT_EQ(after->getInt("gold"), 700);
    EXPECT_EQ(after->typeOf("gems"), PrefStore::Type::Missing);
}

INSTANTIATE_TEST_SUITE_P(FirstGameEnds, PrefStoreTwoGames, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "killed" : "cleanly"; });

// After sync() the main file alone holds every write: the WAL is empty, so a copy of the file made by hand
// at that moment is complete, and no old log can be replayed over it later.
TEST(PrefStore, SyncLeavesEverythingInTheMainFile) {
    TempFolder folder;
    const std::string path = folder.path("profile.db");
    auto store = PrefStore::open(path);
    for (int i = 0; i < 50; ++i) store->setInt("k" + std::to_string(i), i);
    store->setString("Name", "Ann");
    store->sync();
    // The store is still open, so the log file exists, but its length must be zero. An ordinary
    // checkpoint can leave the log at its old size, which would not pass.
    EXPECT_EQ(fs::file_size(path + "-wal"), 0u);
    const std::string copy = folder.path("copy.db");
    // The main file is copied alone, without its sidecars, while the store is open. Data still in
    // the log would be missing from the copy.
    fs::copy_file(path, copy);
    auto copied = PrefStore::open(copy);
    EXPECT_EQ(copied->getInt("k49"), 49);
    EXPECT_EQ(copied->getString("Name"), "Ann");
    EXPECT_EQ(copied->keys(), store->keys());
}

// Backing up and restoring, with a WAL left by a killed game in the way: the restored profile holds exactly
// the backup, and the replaced profile is kept whole (its log folded in).
TEST(PrefStore, RestoreReplacesAProfileLeftByAKilledGameAndKeepsIt) {
    TempFolder folder;
    const std::string path = folder.path("profile.db");
    const std::string backup = folder.path("saves/monday.db");
    {
        auto store = PrefStore::open(path);
        store->setInt("gold", 100);
        store->setString("Name", "Ann");
    }
    // The folder is made before the backup is taken, so whether backup() creates missing folders
    // is not tested here.
    fs::create_directory(folder.path("saves"));
    std::string message;
    ASSERT_TRUE(PrefStore::backup(path, backup, message)) << message;
    // The two keys are gold and Name. The missing -wal checked next means that the backup is a
    // single file, complete without sidecars.
    EXPECT_NE(message.find("2 keys"), std::string::npos) << message;
    EXPECT_FALSE(fs::exists(backup + "-wal"));

    FirstGame killed(path, 900, 950);
    ASSERT_EQ(killed.next(), 'o');
    killed.go();
    ASSERT_EQ(killed.next(), 'g');
    killed.end(true);
    // Guards the setup: with an empty log, the restore below would pass without having met the
    // situation under test.
    ASSERT_GT(fs::file_size(path + "-wal"), 0u) << "the killed game left no log to trip over";

    ASSERT_TRUE(PrefStore::restore(path, backup, message)) << message;
    // The name of the kept profile is read out of the message, where group 1 is the whole path up
    // to the optional counter. An smatch holds iterators into the string it searched, so `message`
    // must stay unchanged until kept[1] has been used.
    const std::smatch kept = [&] {
        std::smatch m;
        std::regex_search(message, m, std::regex(R"((/\S*profile\.db\.before-restore-\d{8}-\d{6}(-\d+)?))"));
        return m;
    }();
    ASSERT_FALSE(kept.empty()) << message;
    // The old log belongs to the replaced database; left in place, it could be applied to the
    // restored one on the next open.
    EXPECT_FALSE(fs::exists(path + "-wal"));

    PrefStore::OpenReport report;
    auto restored = PrefStore::open(path, &report);
    EXPECT_EQ(report.outcome, Outcome::Opened) << report.message;
    EXPECT_EQ(restored->getInt("gold"), 100);
    EXPECT_EQ(restored->getString("Name"), "Ann");
    EXPECT_EQ(integrityCheck(path), "ok");
    auto replaced = PrefStore::open(kept[1].str());
    // 950 was the killed game's last write and may have been in the log alone, so reading it from
    // the kept file shows that the log was folded in before the move.
    EXPECT_EQ(replaced->getInt("gold"), 950);
}

// Every refusal says why and changes nothing on disk.
struct RefusedCase {
    const char* name;
    std::function<void(const std::string& profile, const std::string& other)> make;
    bool restore;  // else a backup into `other`
    const char* messagePart;
};

const std::vector<RefusedCase> kRefusedCases = {
    {"backup over an existing file",
     [](const std::string& p, const std::string& o) {
         makeProfile(p, 3);
         writeBytes(o, "my notes");
     },
     false, "already exists"},
    {"backup of a missing profile", [](const std::string&, const std::string&) {}, false, "no file"},
    {"backup of another app's database",
     [](const std::string& p, const std::string&) { anotherAppsDatabase(p); }, false, "another program"},
    {"restore from random bytes",
     [](const std::string& p, const std::string& o) {
         makeProfile(p, 3);
         writeBytes(o, pseudoRandomBytes(4096, 9));
     },
     true, "not a SQLite database"},
    {"restore from another app's database",
     [](const std::string& p, const std::string& o) {
         makeProfile(p, 3);
         anotherAppsDatabase(o);
     },
     true, "another program"},
    {"restore from an empty database",
     [](const std::string& p, const std::string& o) {
         // An empty database is fine for open(), which makes a new profile of it, but as a source
         // for restore it would replace a real profile with nothing.
         makeProfile(p, 3);
         rawSql(o, "PRAGMA user_version = 1;");
     },
     true, "no profile"},
    {"restore over another app's database",
     [](const std::string& p, const std::string& o) {
         // Here the source is a valid profile and the destination is foreign, so it is the file
         // about to be replaced that has to be recognised and spared.
         anotherAppsDatabase(p);
         makeProfile(o, 3);
     },
     true, "another program"},
};

class PrefStoreRefused : public testing::TestWithParam<RefusedCase> {};

// The snapshot covers the whole folder, so it catches a half-written target, a stray sidecar or a
// kept copy as well as a changed file. For the missing profile it also shows that asking for a
// backup does not create one.
TEST_P(PrefStoreRefused, SaysWhyAndChangesNothing) {
    const RefusedCase& c = GetParam();
    TempFolder folder;
    const std::string profile = folder.path("profile.db"), other = folder.path("other.db");
    c.make(profile, other);
    const auto before = snapshot(folder.path(""));
    std::string message;
    const bool done =
        c.restore ? PrefStore::restore(profile, other, message) : PrefStore::backup(profile, other, message);
    EXPECT_FALSE(done) << message;
    EXPECT_NE(message.find(c.messagePart), std::string::npos) << message;
    const auto after = snapshot(folder.path(""));
    EXPECT_TRUE(after == before) << "before:\n" << listing(before) << "after:\n" << listing(after);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefStoreRefused, testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return testName(info.param.name); });

TEST(PrefStore, DefaultPathIsTheProfileInTheUsersDataFolder) {
    TempFolder folder;
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer getenv returned; afterwards `saved` is
    // tested for null but not read through.
    const std::string restore = saved ? saved : "";
    setenv("XDG_DATA_HOME", folder.path("data").c_str(), 1);
    // The variable is put back before the result is checked, so the setting does not leak into
    // later tests whether or not the check holds.
    const std::string path = PrefStore::defaultPath();
    if (saved)
        setenv("XDG_DATA_HOME", restore.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(path, folder.path("data") + "/Tetherblade/Tetherblade/profile.db");
}

}  // namespace
}  // namespace tb
