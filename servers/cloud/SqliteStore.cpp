// The SQLite store: one file in WAL mode (or a private in-memory database). One connection
// writes, a few others read beside it; changes are announced in commit order.
#include <sqlite3.h>

#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "Store.h"
#include "platform/base/Log.h"

namespace servers::cloud {
namespace {

using platform::Log;

// Owns one prepared statement that is reused for many calls: Reset, Bind, Step, then Text while
// Step reports a row. Copying is disabled because two owners would finalize the same handle.
class Statement {
public:
  Statement(sqlite3* db, const char* sql) : _db(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr) != SQLITE_OK)
      throw StoreError(std::string("sqlite prepare: ") + sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(_stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // sqlite3_reset keeps the bound values, so they are cleared separately and no call can run with
  // a parameter left from the one before.
  void Reset() {
    sqlite3_reset(_stmt);
    sqlite3_clear_bindings(_stmt);
  }
  // Indexes start at 1 here, but at 0 in Text. SQLITE_TRANSIENT makes SQLite copy the bytes, so
  // temporaries such as ParentOf(path) or fields.dump() may die before Step runs.
  void Bind(int index, const std::string& text) {
    sqlite3_bind_text(_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  // SQLITE_ROW or SQLITE_DONE; anything else throws.
  int Step() {
    int rc = sqlite3_step(_stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw StoreError(std::string("sqlite step: ") + sqlite3_errmsg(_db));
    return rc;
  }
  std::string Text(int column) {
    const unsigned char* text = sqlite3_column_text(_stmt, column);
    // The length comes from SQLite rather than from a terminator, and a NULL column reads as an
    // empty string.
    return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(_stmt, column)) : std::string();
  }

private:
  sqlite3* _db;
  sqlite3_stmt* _stmt = nullptr;
};

Json ParseBody(const std::string& text) {
  Json body = Json::parse(text, nullptr, false);
  if (!body.is_object()) throw StoreError("stored document is not an object");
  return body;
}

// One connection and its prepared statements.
struct Connection {
  sqlite3* db = nullptr;
  // On a read-only connection put, del and beginImmediate stay null. RequireWrite in the
  // transaction is what keeps a read from reaching them.
  std::unique_ptr<Statement> get, put, del, list, begin, beginImmediate, commit, rollback;

  // Statements go first, because sqlite3_close refuses to close a connection that still has any.
  // Members would otherwise be destroyed only after this body.
  ~Connection() {
    get.reset(), put.reset(), del.reset(), list.reset();
    begin.reset(), beginImmediate.reset(), commit.reset(), rollback.reset();
    sqlite3_close(db);
  }

  void Exec(Statement& statement) {
    statement.Reset();
    statement.Step();
  }

  std::optional<Json> Get(const std::string& path) {
    get->Reset();
    get->Bind(1, path);
    // Reset before returning: a statement left on a row pins the reader to an old snapshot.
    if (get->Step() != SQLITE_ROW) {
      get->Reset();
      return std::nullopt;
    }
    // The text is copied before the reset, which invalidates SQLite's own buffer. Parsing comes
    // last, so a bad body throws with the statement already reset.
    std::string text = get->Text(0);
    get->Reset();
    return ParseBody(text);
  }
};

// Returns null with *error filled in on failure, so error must not be null here. Early returns
// rely on the Connection destructor to release what was opened.
std::unique_ptr<Connection> OpenConnection(const std::string& path, bool readOnly, bool synchronousFull,
                                           std::string* error) {
  auto connection = std::make_unique<Connection>();
  int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  // SQLite then does no locking of its own on this connection, so the store must keep it to one
  // thread at a time: the writer through _writeMutex, readers through the pool.
  flags |= SQLITE_OPEN_NOMUTEX;
  // SQLite usually hands back a handle even when opening fails. The message is read from it, and
  // the destructor closes it.
  if (sqlite3_open_v2(path.c_str(), &connection->db, flags, nullptr) != SQLITE_OK) {
    *error = "cannot open " + path + ": " + (connection->db ? sqlite3_errmsg(connection->db) : "out of memory");
    return nullptr;
  }
  // A statement that meets another connection's lock retries for up to ten seconds before it fails
  // as busy.
  sqlite3_busy_timeout(connection->db, 10'000);
  // The table must exist before any statement on it can be prepared, so on a new file the writing
  // connection has to be opened before the read-only ones.
  if (!readOnly) {
    std::string schema = std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=") +
                         (synchronousFull ? "FULL" : "NORMAL") +
                         ";"
                         "CREATE TABLE IF NOT EXISTS docs ("
                         "  path TEXT PRIMARY KEY NOT NULL,"
                         "  parent TEXT NOT NULL,"
                         "  body TEXT NOT NULL) WITHOUT ROWID;"
                         "CREATE INDEX IF NOT EXISTS docs_parent ON docs(parent, path);";
    char* message = nullptr;
    if (sqlite3_exec(connection->db, schema.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      *error = "cannot prepare " + path + ": " + (message ? message : "?");
      sqlite3_free(message);
      return nullptr;
    }
  }
  try {
    connection->get = std::make_unique<Statement>(connection->db, "SELECT body FROM docs WHERE path = ?1");
    // SQLite compares text by bytes by default, so "a/B" comes before "a/a". The docs_parent index
    // already holds this order.
    connection->list = std::make_unique<Statement>(connection->db,
                                                   "SELECT path, body FROM docs WHERE parent = ?1 ORDER BY path");
    connection->begin = std::make_unique<Statement>(connection->db, "BEGIN");
    connection->commit = std::make_unique<Statement>(connection->db, "COMMIT");
    connection->rollback = std::make_unique<Statement>(connection->db, "ROLLBACK");
    if (!readOnly) {
      connection->put = std::make_unique<Statement>(
          connection->db, "INSERT INTO docs (path, parent, body) VALUES (?1, ?2, ?3) "
                          "ON CONFLICT(path) DO UPDATE SET body = excluded.body");
      connection->del = std::make_unique<Statement>(connection->db, "DELETE FROM docs WHERE path = ?1");
      // Takes the write lock at the start. A plain BEGIN would take it at the first write, where a
      // transaction that has already read can fail because another connection wrote meanwhile.
      connection->beginImmediate = std::make_unique<Statement>(connection->db, "BEGIN IMMEDIATE");
    }
  } catch (const StoreError& e) {
    *error = e.what();
    return nullptr;
  }
  return connection;
}

// Writes reach the connection at once, while changed paths and pushes are only collected. Run
// announces them after the commit; on a rollback they are discarded with this object.
class SqliteTransaction : public Transaction {
public:
  SqliteTransaction(Connection& connection, bool write) : _c(connection), _write(write) {}

  std::optional<Json> Get(const std::string& path) override { return _c.Get(path); }

  void Put(const std::string& path, const Json& fields) override {
    RequireWrite();
    _c.put->Reset();
    _c.put->Bind(1, path);
    _c.put->Bind(2, ParentOf(path));
    _c.put->Bind(3, fields.dump());
    _c.put->Step();
    // Repeats are kept: two writes of one path in a transaction are announced twice.
    _changed.push_back(path);
  }

  bool Delete(const std::string& path) override {
    RequireWrite();
    _c.del->Reset();
    _c.del->Bind(1, path);
    _c.del->Step();
    // The count describes the connection's latest write, so it must be read before another
    // statement changes anything. Deleting an absent path gives 0 and is not announced.
    bool deleted = sqlite3_changes(_c.db) > 0;
    if (deleted) _changed.push_back(path);
    return deleted;
  }

  std::vector<StoredDocument> List(const std::string& collection) override {
    std::vector<StoredDocument> out;
    _c.list->Reset();
    _c.list->Bind(1, collection);
    while (_c.list->Step() == SQLITE_ROW) out.push_back({_c.list->Text(0), ParseBody(_c.list->Text(1))});
    _c.list->Reset();
    return out;
  }

  void Push(const std::string& pushToken, const Json& message) override {
    RequireWrite();
    _pushes.emplace_back(pushToken, message);
  }

  std::vector<std::string> _changed;
  std::vector<std::pair<std::string, Json>> _pushes;

private:
  void RequireWrite() {
    if (!_write) throw StoreError("write in a read-only transaction");
  }
  Connection& _c;
  bool _write;
};

// Writes go through one connection under _writeMutex, and reads borrow one from the pool, so in
// WAL mode they can go on beside a write. Announcements are made on the writing thread before
// Transact returns.
class SqliteStore : public Store {
public:
  SqliteStore(std::unique_ptr<Connection> writer, std::vector<std::unique_ptr<Connection>> readers,
              std::string temporaryFile)
      : _writer(std::move(writer)), _readers(std::move(readers)), _temporaryFile(std::move(temporaryFile)) {
    for (auto& reader : _readers) _free.push_back(reader.get());
  }
  ~SqliteStore() override {
    // Connections are closed before the files are removed. SQLite normally deletes the -wal and
    // -shm files itself on the last close, so errors about absent files are ignored.
    _readers.clear();
    _writer.reset();
    if (!_temporaryFile.empty()) {
      std::error_code ignored;
      for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(_temporaryFile + suffix, ignored);
    }
  }

  void Transact(bool write, const std::function<void(Transaction&)>& fn) override {
    // Without readers a read-only transaction shares the writer, so it too must hold the write
    // lock.
    if (write || _readers.empty()) return Run(*_writer, write, fn, true);
    Connection* reader = Acquire();
    try {
      Run(*reader, false, fn, false);
    } catch (...) {
      // By now Run has tried to roll back, so the reader is returned after its transaction was
      // ended.
      Release(reader);
      throw;
    }
    Release(reader);
  }

  std::optional<Json> Get(const std::string& path) override {
    if (_readers.empty()) {
      std::lock_guard lock(_writeMutex);
      return _writer->Get(path);
    }
    Connection* reader = Acquire();
    try {
      auto result = reader->Get(path);
      Release(reader);
      return result;
    } catch (...) {
      Release(reader);
      throw;
    }
  }

  void SetEvents(StoreEvents events) override { _events = std::move(events); }
  const char* Kind() const override { return "sqlite"; }

private:
  void Run(Connection& c, bool write, const std::function<void(Transaction&)>& fn, bool onWriter) {
    std::unique_lock<std::recursive_mutex> lock;
    // A pooled reader needs no lock, as Acquire has already made it exclusive to this thread; the
    // lock object then stays empty.
    if (onWriter) lock = std::unique_lock(_writeMutex);
    SqliteTransaction transaction(c, write);
    // Outside the try block: if BEGIN fails, there is no transaction to roll back.
    c.Exec(write ? *c.beginImmediate : *c.begin);
    try {
      fn(transaction);
      // A failed commit also lands in the handler, so the connection is rolled back before its
      // next use.
      c.Exec(*c.commit);
    } catch (...) {
      // A rollback failure is only logged, so the caller sees the exception that caused it.
      try {
        c.Exec(*c.rollback);
      } catch (const StoreError& e) {
        Log::Error("cloud: sqlite rollback failed: ", e.what());
      }
      throw;
    }
    // Still under the write lock: announcements follow the commit order.
    if (_events.changed)
      for (const std::string& path : transaction._changed) _events.changed(path);
    // Pushes follow all document changes, whatever order the callback made them in: a Push before
    // a Put is still announced after it.
    if (_events.push)
      for (auto& [token, message] : transaction._pushes) _events.push(token, message);
  }

  Connection* Acquire() {
    std::unique_lock lock(_poolMutex);
    _poolFree.wait(lock, [&] { return !_free.empty(); });
    Connection* c = _free.back();
    _free.pop_back();
    return c;
  }
  // Call once for each Acquire. Returning a connection twice would let two threads use it at the
  // same time.
  void Release(Connection* c) {
    {
      std::lock_guard lock(_poolMutex);
      _free.push_back(c);
    }
    _poolFree.notify_one();
  }

  // Recursive because Run calls the event callbacks while holding it: a callback that uses the
  // store on the same thread can lock again, and the commit is already done, so a new transaction
  // can begin.
  std::recursive_mutex _writeMutex;
  std::unique_ptr<Connection> _writer;
  std::vector<std::unique_ptr<Connection>> _readers;
  std::mutex _poolMutex;
  std::condition_variable _poolFree;
  std::vector<Connection*> _free;
  StoreEvents _events;
  std::string _temporaryFile;
};

}  // namespace

// "UserData/42/ExtraData" gives "UserData/42", and a path without a slash gives "". Both stores
// file documents under this value, and List looks them up by it.
std::string ParentOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::unique_ptr<Store> OpenSqliteStore(const std::string& path, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  // ":memory:" is a fresh file that goes with the store: readers beside the writer need a file.
  std::string file = path;
  std::string temporary;
  if (path == ":memory:") {
    std::string pattern = (std::filesystem::temp_directory_path() / "mavo-cloud-XXXXXX").string();
    // mkstemp creates the file and writes its final name over the X characters in pattern. SQLite
    // accepts an empty file as a new database, so just the name is needed afterwards.
    int fd = mkstemp(pattern.data());
    if (fd < 0) {
      *error = "cannot create a temporary database";
      return nullptr;
    }
    close(fd);
    file = temporary = pattern;
  }
  // In WAL mode NORMAL keeps every commit across a crash of the process (kill -9 included);
  // only a power loss may take back the last ones.
  bool full = false;
  auto writer = OpenConnection(file, false, full, error);
  if (!writer) return nullptr;
  std::vector<std::unique_ptr<Connection>> readers;
  for (int i = 0; i < 4; ++i) {
    auto reader = OpenConnection(file, true, full, error);
    // Connections opened so far are closed by their owners on this return.
    if (!reader) return nullptr;
    readers.push_back(std::move(reader));
  }
  return std::make_unique<SqliteStore>(std::move(writer), std::move(readers), temporary);
}

// rfind with position 0 tests for a prefix. "sqlite:" has seven characters, so "sqlite:data.db"
// opens "data.db" and "sqlite::memory:" becomes ":memory:". Anything without a known prefix is
// taken as a SQLite path.
std::unique_ptr<Store> OpenStore(const std::string& location, std::string* error) {
  if (location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0)
    return OpenPostgresStore(location, error);
  if (location.rfind("sqlite:", 0) == 0) return OpenSqliteStore(location.substr(7), error);
  return OpenSqliteStore(location, error);
}

}  // namespace servers::cloud
