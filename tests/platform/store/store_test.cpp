/*
 * Exercises the key-value stores: first the behaviour that the memory and SQLite stores share,
 * then the process-wide active store, then how the SQLite store copes with a file that is damaged,
 * deleted, locked or cannot be made yet. The SQLite tests mostly write through one store, destroy
 * it and open the path again to see what reached the disk. A store answers from memory even when
 * its file refused a write, so the lock tests look into the file through a separate SQLite
 * connection. Log captures are placed just before the step whose messages matter, because the
 * errors and warnings are part of what is checked.
 */
#include "platform/store/store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

#include "platform/core/log.h"
#include "platform/store/sqlite_store.h"

namespace rr {
namespace {

namespace fs = std::filesystem;

// A scratch folder that lives as long as the object. Declare it before any store that uses it:
// locals are destroyed in reverse order, so the store closes its file before the folder is
// removed.
class StoreDir {
 public:
  StoreDir() {
    std::random_device rd;
    path_ = fs::temp_directory_path() /
            ("rr-store-" + std::to_string(::getpid()) + "-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path_);
  }
  ~StoreDir() {
    std::error_code ec;
    // The overload with an error code does not throw on a file system error, which matters in a
    // destructor.
    fs::remove_all(path_, ec);
  }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Reads the bytes unchanged, with no newline translation or skipped whitespace, so damaged
// databases can be compared exactly. A file that cannot be opened reads as no bytes.
std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// ASSERT macros need a function that returns void, and they leave only this helper: after a
// failure here the calling test still runs on.
void sql(const std::string& path, const char* statements) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Names in `dir` that the store used to move something aside from `file`.
std::vector<fs::path> movedAside(const fs::path& dir, const std::string& file) {
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    // rfind with position 0 is a prefix test. A database's -wal and -shm companions are left out,
    // so one moved store counts once however many files went with it.
    if (name.rfind(file + ".corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
        name.find("-shm") == std::string::npos)
      found.push_back(e.path());
  }
  return found;
}

using Flat = std::vector<std::pair<std::string, StoreValue>>;
// Reduces entries to key and value pairs, which compare with == and keep the order the store gave
// them.
Flat flat(const std::vector<StoreEntry>& entries) {
  Flat out;
  for (const StoreEntry& e : entries) out.emplace_back(e.key, e.value);
  return out;
}

// An error line that names `text` (the file) somewhere in it.
bool errorMentions(const LogCapture& log, const std::string& text) {
  for (const LogLine& line : log.lines())
    if (line.level == LogLevel::Error && line.text.find(text) != std::string::npos) return true;
  return false;
}

bool anyError(const LogCapture& log) { return errorMentions(log, ""); }

// ---- Behaviour both stores share ----

struct StoreKind {
  const char* name;
  std::function<std::unique_ptr<Store>(const StoreDir&)> make;
};

class StoreSemantics : public ::testing::TestWithParam<StoreKind> {
 protected:
  // The order of these two members matters: store_ is built from dir_, and on destruction it
  // closes before the folder goes.
  StoreDir dir_;
  std::unique_ptr<Store> store_ = GetParam().make(dir_);
};

TEST_P(StoreSemantics, AbsentKeysReadAsTheDefault) {
  EXPECT_EQ(store_->getInt("missing"), 0);
  EXPECT_EQ(store_->getInt("missing", -7), -7);
  EXPECT_EQ(store_->getString("missing"), "");
  EXPECT_EQ(store_->getString("missing", "true"), "true");
  EXPECT_TRUE(store_->entries().empty());
}

TEST_P(StoreSemantics, EachKeyHasOneTypeAndTheOtherReadsAsDefault) {
  store_->setInt("n", 5);
  store_->setString("s", "text");
  EXPECT_EQ(store_->getString("n", "d"), "d");
  EXPECT_EQ(store_->getInt("s", 9), 9);
  EXPECT_EQ(store_->getInt("n", 9), 5);

  // Writing the other type replaces the value and its type.
  store_->setString("n", "now text");
  EXPECT_EQ(store_->getInt("n", 3), 3);
  EXPECT_EQ(store_->getString("n"), "now text");
  store_->setInt("s", 0);
  EXPECT_EQ(store_->getString("s", "d"), "d");
  EXPECT_EQ(store_->getInt("s", 9), 0);
  // Each key changed its type once, yet there are still two entries: a key has one slot, not one
  // for each type.
  EXPECT_EQ(store_->entries().size(), 2u);
}

TEST_P(StoreSemantics, KeysAreExact) {
  // The quote and bracket would end a text literal if a key were ever pasted into an SQL
  // statement.
  const std::string hostile = "x'); DROP TABLE entries; --";
  // The explicit length of 12 (5 + 1 + 6) keeps the NUL inside the key. A store that stopped at
  // the NUL would file it under "Level", which is read below and must be absent.
  const std::string withNul("Level\0Unlock", 12);
  store_->setInt("Sound", 1);
  store_->setString(hostile, "still a key");
  store_->setInt(withNul, 4);
  store_->setInt("", 8);
  EXPECT_EQ(store_->getInt("sound"), 0);
  EXPECT_EQ(store_->getInt("SOUND"), 0);
  EXPECT_EQ(store_->getInt("Sound "), 0);
  EXPECT_EQ(store_->getInt("Sound"), 1);
  EXPECT_EQ(store_->getString(hostile), "still a key");
  EXPECT_EQ(store_->getInt("Level"), 0);
  EXPECT_EQ(store_->getInt(withNul), 4);
  EXPECT_EQ(store_->getInt(""), 8);
}

TEST_P(StoreSemantics, ValuesRoundTripExactly) {
  // 200,000 bytes are far more than one database page holds, so the text has to survive being
  // split over many.
  const std::string big(200000, 'z');
  const std::string nul("a\0b", 3);
  store_->setInt("min", INT32_MIN);
  store_->setInt("max", INT32_MAX);
  store_->setInt("neg", -1);
  store_->setString("empty", "");
  store_->setString("utf8", "J\xC3\xBCrgen \xF0\x9F\x98\x80");
  store_->setString("nul", nul);
  store_->setString("big", big);
  EXPECT_EQ(store_->getInt("min"), INT32_MIN);
  EXPECT_EQ(store_->getInt("max"), INT32_MAX);
  EXPECT_EQ(store_->getInt("neg"), -1);
  EXPECT_EQ(store_->getString("empty", "d"), "");  // stored empty text is not absent
  EXPECT_EQ(store_->getString("utf8"), "J\xC3\xBCrgen \xF0\x9F\x98\x80");
  EXPECT_EQ(store_->getString("nul"), nul);
  EXPECT_EQ(store_->getString("big"), big);
}

TEST_P(StoreSemantics, EntriesAreSortedByKeyBytes) {
  store_->setInt("b", 2);
  store_->setString("B", "upper");
  store_->setInt("a1", 11);
  store_->setInt("a", 1);
  // Byte 0xC3 sorts after ASCII only when bytes compare as unsigned; as a signed char it would be
  // negative and come first.
  store_->setString("\xC3\xA9", "e acute");  // bytes above ASCII sort last
  // Writing "a" again must change its value from 1 to 10 without adding a second entry.
  store_->setInt("a", 10);
  Flat expected = {
      {"B", std::string("upper")}, {"a", 10}, {"a1", 11}, {"b", 2}, {"\xC3\xA9", std::string("e acute")}};
  EXPECT_EQ(flat(store_->entries()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, StoreSemantics,
    ::testing::Values(StoreKind{"Memory", [](const StoreDir&) { return makeMemoryStore(); }},
                      StoreKind{"Sqlite", [](const StoreDir& d) { return openSqliteStore(d.file("store.db")); }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The installed store ----

TEST(ActiveStore, FallsBackToMemoryWhenNoneIsInstalled) {
  // The active store is shared by the whole process, so the test begins from a known state instead
  // of what an earlier test left.
  Store::setActive(nullptr);
  Store& fallback = Store::active();
  fallback.setInt("ActiveStoreTest", 3);

  auto mine = makeMemoryStore();
  Store::setActive(mine.get());
  EXPECT_EQ(&Store::active(), mine.get());
  EXPECT_EQ(Store::active().getInt("ActiveStoreTest"), 0);

  // setActive takes a plain pointer and `mine` stays owned by this test, so it must be uninstalled
  // before it is destroyed. The checks after this show that the fallback is the same object as
  // before and still holds its 3.
  Store::setActive(nullptr);
  EXPECT_EQ(&Store::active(), &fallback);
  EXPECT_EQ(Store::active().getInt("ActiveStoreTest"), 3);
}

// ---- The SQLite file ----

TEST(SqliteStore, KeepsEverythingAcrossReopen) {
  StoreDir dir;
  const std::string path = dir.file("nested/folder/store.db");  // folder made on first open
  Flat written;
  {
    // The inner scope destroys this store, so the comparison after it can only be met from the
    // file.
    auto store = openSqliteStore(path);
    store->setInt("Tutorial", 1);
    store->setString("PlayerProfileName", "Mia");
    store->setInt("flip", 4);
    store->setString("flip", "was an int");
    store->setInt("LevelUnlock12", INT32_MIN);
    store->setString("nul", std::string("a\0b", 3));
    written = flat(store->entries());
  }
  auto store = openSqliteStore(path);
  EXPECT_EQ(flat(store->entries()), written);
  EXPECT_EQ(store->getInt("flip", -1), -1);
  EXPECT_EQ(store->getString("flip"), "was an int");
  EXPECT_TRUE(movedAside(dir.path() / "nested/folder", "store.db").empty());
}

TEST(SqliteStore, EmptyFileIsANewStore) {
  StoreDir dir;
  const std::string path = dir.file("store.db");
  writeAll(path, "");
  rr::LogCapture log;
  auto store = openSqliteStore(path);
  store->setInt("k", 1);
  EXPECT_TRUE(movedAside(dir.path(), "store.db").empty());
  EXPECT_FALSE(anyError(log));
  // The first store is still open here, so this second one sees the value only if setInt had
  // committed it, rather than leaving it for the close.
  EXPECT_EQ(openSqliteStore(path)->getInt("k"), 1);
}

// One way to make the path unusable. `make` runs before the store is opened, and its name becomes
// part of the test's name.
struct CorruptCase {
  const char* name;
  // Puts something unusable at `path`; returns what must survive at the moved-aside name.
  std::function<void(const std::string& path)> make;
};

std::string manyPagesOfData(const std::string& path) {
  // 200 values of 300 bytes make about 60,000 bytes, enough for the cuts and overwrites below to
  // hit real content. The store closes on return, so callers damage a finished file that nobody
  // holds open.
  auto store = openSqliteStore(path);
  for (int i = 0; i < 200; ++i) store->setString("key" + std::to_string(i), std::string(300, 'a' + i % 26));
  return path;
}

const CorruptCase corruptCases[] = {
    {"GarbageBytes",
     [](const std::string& path) {
       // The fixed seed gives the same garbage on every run, so a failure can be repeated.
       std::mt19937 rng(7);
       std::string bytes(8192, '\0');
       for (char& c : bytes) c = static_cast<char>(rng());
       writeAll(path, bytes);
     }},
    {"TextFile", [](const std::string& path) { writeAll(path, "Tutorial=1\nModeSelection=0\n"); }},
    {"TruncatedDatabase",
     [](const std::string& path) {
       manyPagesOfData(path);
       // The header at the start stays intact and only later pages are missing, so looking at the
       // first bytes does not reveal the damage.
       fs::resize_file(path, fs::file_size(path) / 2);
     }},
    {"TruncatedInsideHeader",
     [](const std::string& path) {
       manyPagesOfData(path);
       // An SQLite header is 100 bytes long, so 60 bytes end inside it.
       fs::resize_file(path, 60);
     }},
    {"DamagedPages",
     [](const std::string& path) {
       manyPagesOfData(path);
       std::string bytes = readAll(path);
       // With 4096-byte pages this begins 8 bytes into the second page and overwrites 64 bytes in
       // each page up to the last but one. The first page stays whole, so the file still looks
       // like a database until its other pages are read.
       for (size_t i = 4096 + 8; i < bytes.size() - 4096; i += 4096)
         for (size_t j = 0; j < 64; ++j) bytes[i + j] = static_cast<char>(0xA5);
       writeAll(path, bytes);
     }},
    {"OtherSchema", [](const std::string& path) { sql(path, "CREATE TABLE settings (name TEXT, v BLOB);"); }},
    {"EntriesWithOtherColumns",
     [](const std::string& path) {
       // A sound database with the expected table name but the columns k and v instead of key and
       // value, so finding a table called entries is not enough to accept a file.
       sql(path, "CREATE TABLE entries (k TEXT, v INTEGER); INSERT INTO entries VALUES ('Tutorial', 1);");
     }},
    {"Directory",
     [](const std::string& path) {
       fs::create_directory(path);
       writeAll(fs::path(path) / "inside.txt", "keep me");
     }},
};

class SqliteStoreCorrupt : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(SqliteStoreCorrupt, IsMovedAsideAndAnEmptyStoreStarts) {
  StoreDir dir;
  const std::string path = dir.file("store.db");
  GetParam().make(path);
  // Both facts are recorded before the store opens, because opening moves whatever is at the path.
  const bool wasDirectory = fs::is_directory(path);
  const std::string original = wasDirectory ? "" : readAll(path);

  rr::LogCapture log;
  auto store = openSqliteStore(path);
  EXPECT_TRUE(errorMentions(log, path)) << ::testing::PrintToString(log.texts());
  EXPECT_TRUE(store->entries().empty());
  EXPECT_EQ(store->getInt("Tutorial", -1), -1);

  std::vector<fs::path> aside = movedAside(dir.path(), "store.db");
  ASSERT_EQ(aside.size(), 1u);
  if (wasDirectory)
    EXPECT_EQ(readAll(aside[0] / "inside.txt"), "keep me");
  else
    EXPECT_TRUE(readAll(aside[0]) == original) << "moved-aside file differs from what was there";

  // The new file is a working store.
  store->setInt("Tutorial", 1);
  store.reset();
  // Drops the expected error of the first open, so the last check covers only the reopening.
  log.clear();
  EXPECT_EQ(openSqliteStore(path)->getInt("Tutorial"), 1);
  EXPECT_FALSE(anyError(log));
}

INSTANTIATE_TEST_SUITE_P(Files, SqliteStoreCorrupt, ::testing::ValuesIn(corruptCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SqliteStore, MovedAsideNameNeverReplacesAnEarlierOne) {
  StoreDir dir;
  const std::string path = dir.file("store.db");
  // Two neighbouring seconds are taken, so the store meets a used name even if the clock ticks
  // over before it opens. It has to find a third name, which makes the count below 3.
  const long long now = static_cast<long long>(std::time(nullptr));
  for (long long t : {now, now + 1}) writeAll(path + ".corrupt-" + std::to_string(t), "earlier " + std::to_string(t));
  writeAll(path, "not a database, and long enough to not look empty to anyone");
  // SQLite looks for a database's log under this name, so one left behind would be found beside
  // the fresh file.
  writeAll(path + "-wal", "stale log of the bad file");

  rr::LogCapture log;
  auto store = openSqliteStore(path);
  EXPECT_TRUE(errorMentions(log, path));
  EXPECT_EQ(movedAside(dir.path(), "store.db").size(), 3u);
  for (long long t : {now, now + 1})
    EXPECT_EQ(readAll(path + ".corrupt-" + std::to_string(t)), "earlier " + std::to_string(t));
  // The bad file's log went with it and was not replayed into the new store.
  store->setInt("k", 1);
  store.reset();
  EXPECT_EQ(openSqliteStore(path)->entries().size(), 1u);
}

TEST(SqliteStore, FileDeletedWhileOpenIsLoggedAndNothingIsLost) {
  StoreDir dir;
  const std::string path = dir.file("store.db");
  auto store = openSqliteStore(path);
  store->setInt("before", 1);
  // On POSIX a removed file lives on while it is open, so writes through the old handles could
  // succeed with nothing at the path. The error expected below shows that the store noticed.
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);

  rr::LogCapture log;
  store->setInt("after", 2);
  store->setString("name", "Mia");
  EXPECT_TRUE(errorMentions(log, path)) << ::testing::PrintToString(log.texts());
  EXPECT_EQ(store->getInt("before"), 1);
  EXPECT_EQ(store->getInt("after"), 2);
  EXPECT_EQ(store->getString("name"), "Mia");

  // Nothing of this run was lost: the values are back in a file at the path.
  store.reset();
  auto reopened = openSqliteStore(path);
  // "before" was not written again after the deletion, so the store must have put back all it held
  // and not just the new values.
  EXPECT_EQ(reopened->getInt("before"), 1);
  EXPECT_EQ(reopened->getInt("after"), 2);
  EXPECT_EQ(reopened->getString("name"), "Mia");
}

// Another connection holding the write lock, as another process of the game would.
class Locker {
 public:
  explicit Locker(const std::string& path) {
    sqlite3_open(path.c_str(), &db_);
    // BEGIN IMMEDIATE takes the write lock at once, without changing any data; a plain BEGIN would
    // wait for the first write.
    locked_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~Locker() { release(); }
  bool locked() const { return locked_; }
  // May run twice, once by hand and once from the destructor: db_ is null the second time, and
  // sqlite3_close accepts null.
  void release() {
    if (db_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
  bool locked_ = false;
};

// What the file holds for `key` right now, read by a connection of its own; -1 when absent.
int fileValue(const std::string& path, const std::string& key) {
  sqlite3* db = nullptr;
  // The -1 also stands when the file cannot be opened or has no entries table yet, so a test
  // should not store -1 and then look for it here.
  int value = -1;
  // Read-only mode does not create a missing file, so polling cannot make the file that the store
  // itself is expected to make.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM entries WHERE key = ?1", -1, &s, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(s) == SQLITE_ROW) value = sqlite3_column_int(s, 0);
    }
    sqlite3_finalize(s);
  }
  // sqlite3_open_v2 usually hands out a connection even when it fails, so the close is needed on
  // both paths.
  sqlite3_close(db);
  return value;
}

// Waits up to ten seconds for the store's own thread to get `key` into the file.
bool reachesTheFile(const std::string& path, const std::string& key, int value) {
  for (int i = 0; i < 1000; ++i) {
    // Asks the file and not the store, which would give the value from memory at once and prove
    // nothing.
    if (fileValue(path, key) == value) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

bool warningMentions(const LogCapture& log, const std::string& text) {
  for (const LogLine& line : log.lines())
    if (line.level == LogLevel::Warning && line.text.find(text) != std::string::npos) return true;
  return false;
}

TEST(SqliteStore, WriteBlockedByAnotherProcessIsSavedOnceTheLockGoesWithoutAnotherWrite) {
  StoreDir dir;
  const std::string path = dir.file("store.db");
  auto store = openSqliteStore(path);
  // This write goes through before the lock is taken, so the refusal that follows is due to the
  // lock alone.
  store->setInt("first", 1);

  Locker other(path);
  ASSERT_TRUE(other.locked());
  {
    rr::LogCapture log;
    store->setInt("refused", 2);
    EXPECT_TRUE(warningMentions(log, "could not save \"refused\" to " + path + " yet")) << ::testing::PrintToString(log.texts());
    EXPECT_EQ(store->getInt("refused"), 2);
  }
  other.release();
  EXPECT_TRUE(reachesTheFile(path, "refused", 2));
  // A fresh capture, so that only messages from closing the store count.
  rr::LogCapture log;
  store.reset();
  EXPECT_FALSE(anyError(log)) << ::testing::PrintToString(log.texts());
  auto reopened = openSqliteStore(path);
  EXPECT_EQ(reopened->getInt("first"), 1);
  EXPECT_EQ(reopened->getInt("refused"), 2);
}

// A normal exit tries once more, for a while; what still cannot be saved is named.
TEST(SqliteStore, TheEndOfTheRunSavesWhatIsPendingOrNamesWhatIsLost) {
  StoreDir dir;
  const std::string path = dir.file("store.db");
  {
    auto store = std::make_unique<SqliteStore>(path, std::chrono::milliseconds(5000));
    // The second argument bounds how long closing keeps trying. The lock goes after about 200 ms,
    // well within these 5000, so "late" is saved; the second half allows 100 ms against a lock
    // that is held to the end.
    store->setInt("first", 1);
    auto other = std::make_unique<Locker>(path);
    store->setInt("late", 2);
    // Let go of the lock only once the store is closing.
    std::thread releaser([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      other->release();
    });
    rr::LogCapture log;
    store.reset();
    // The thread uses `other` by reference and a joinable std::thread must not be destroyed, so it
    // is joined before the scope ends.
    releaser.join();
    EXPECT_FALSE(anyError(log)) << ::testing::PrintToString(log.texts());
  }
  EXPECT_EQ(fileValue(path, "late"), 2);

  auto store = std::make_unique<SqliteStore>(path, std::chrono::milliseconds(100));
  // Taken after the store has opened, so that only the write of "lost" meets the lock.
  Locker other(path);
  store->setInt("lost", 3);
  rr::LogCapture log;
  store.reset();
  EXPECT_TRUE(errorMentions(log, "store: \"lost\" was not saved to " + path + " before the end of the run"))
      << ::testing::PrintToString(log.texts());
}

// A store that cannot be opened for a reason that may pass (here its folder cannot be
// made yet) runs from memory and keeps trying: the values reach the file once it can.
TEST(SqliteStore, AStoreThatWouldNotOpenKeepsTryingAndSavesThisRunsValues) {
  StoreDir dir;
  // An ordinary file sits where the parent folder belongs, so the folder cannot be created until
  // the file is removed below.
  const std::string blocker = dir.file("data");
  writeAll(blocker, "a file where the folder should be");
  const std::string path = blocker + "/store.db";
  rr::LogCapture log;
  auto store = openSqliteStore(path);
  EXPECT_TRUE(errorMentions(log, path));
  store->setInt("LevelNumber", 3);
  EXPECT_EQ(store->getInt("LevelNumber"), 3);

  fs::remove(blocker);
  EXPECT_TRUE(reachesTheFile(path, "LevelNumber", 3)) << "saved without another write";
  store->setInt("Tutorial", 1);
  // Read once with no waiting, unlike the check before it: after the store has recovered, setInt
  // has to reach the file before it returns.
  EXPECT_EQ(fileValue(path, "Tutorial"), 1) << "and written at once from then on";
}

}  // namespace
}  // namespace rr
