// The PostgreSQL store: several mavo-cloud processes share one database. Writers take one
// advisory lock per transaction, so transactions never interleave across processes; every
// committed write is announced with NOTIFY and each process LISTENs, so a listener on one process
// sees a write made through another, in commit order.
#include <libpq-fe.h>
#include <poll.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <future>
#include <thread>

#include "Store.h"
#include "platform/base/Log.h"

namespace servers::cloud {
namespace {

using platform::Log;

// LISTEN folds this unquoted name to lower case, while pg_notify takes it exactly as written. Both
// channel names must therefore stay plain lower-case identifiers, or announcements would go to a
// channel nobody hears.
constexpr const char* kDocsChannel = "mavo_cloud_docs";
constexpr const char* kPushChannel = "mavo_cloud_push";
constexpr int kPoolSize = 8;
constexpr std::size_t kMaxNotifyPayload = 7900;  // PostgreSQL's limit is 8000 bytes

// Owns one libpq result and clears it once, also when an exception unwinds, so it must not be
// copied. PQclear accepts null.
struct Result {
  PGresult* r = nullptr;
  ~Result() { PQclear(r); }
};

// libpq reports a null result as PGRES_FATAL_ERROR, so a call that produced no result at all
// throws here too. The caller still owns r.
void Check(PGconn* c, PGresult* r, ExecStatusType expected, const char* what) {
  if (PQresultStatus(r) != expected)
    throw StoreError(std::string("postgresql ") + what + ": " + PQerrorMessage(c));
}

// PQexec accepts several statements separated by semicolons, which the LISTEN pair and the table
// setup rely on. Both statuses count as success because BEGIN returns no rows while selecting a
// lock function does.
void Exec(PGconn* c, const char* sql) {
  Result result{PQexec(c, sql)};
  ExecStatusType status = PQresultStatus(result.r);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
    throw StoreError(std::string("postgresql: ") + PQerrorMessage(c));
}

// Takes at most four parameters, the size of the arrays. Values travel apart from the SQL text, so
// paths and bodies need no quoting. The caller owns the returned result.
PGresult* ExecParams(PGconn* c, const char* sql, std::initializer_list<const std::string*> params) {
  const char* values[4];
  int lengths[4];
  int i = 0;
  for (const std::string* p : params) {
    values[i] = p->c_str();
    lengths[i] = static_cast<int>(p->size());
    ++i;
  }
  return PQexecParams(c, sql, i, nullptr, values, lengths, nullptr, 0);
}

// With exceptions switched off, malformed JSON parses to a discarded value, which is not an
// object. Broken text and a valid non-object such as [1] therefore end in the same StoreError.
Json ParseBody(const char* text) {
  Json body = Json::parse(text, nullptr, false);
  if (!body.is_object()) throw StoreError("stored document is not an object");
  return body;
}

std::optional<Json> GetOn(PGconn* c, const std::string& path) {
  Result result{ExecParams(c, "SELECT body FROM docs WHERE path = $1", {&path})};
  Check(c, result.r, PGRES_TUPLES_OK, "read");
  if (PQntuples(result.r) == 0) return std::nullopt;
  return ParseBody(PQgetvalue(result.r, 0, 0));
}

// Borrows the connection on which Transact has already sent BEGIN, so it is usable only while the
// callback runs. Rows and announcements go out on that one connection and commit or vanish
// together.
class PgTransaction : public Transaction {
public:
  PgTransaction(PGconn* c, bool write) : _c(c), _write(write) {}

  std::optional<Json> Get(const std::string& path) override { return GetOn(_c, path); }

  // A conflict replaces only the body: the parent is derived from the path, so it cannot differ
  // for an existing row.
  void Put(const std::string& path, const Json& fields) override {
    RequireWrite();
    std::string parent = ParentOf(path);
    std::string body = fields.dump();
    Result result{ExecParams(_c,
                             "INSERT INTO docs (path, parent, body) VALUES ($1, $2, $3) "
                             "ON CONFLICT (path) DO UPDATE SET body = EXCLUDED.body",
                             {&path, &parent, &body})};
    Check(_c, result.r, PGRES_COMMAND_OK, "write");
    // PostgreSQL folds identical payloads on one channel within a transaction, so writing the same
    // path twice is announced once.
    Notify(kDocsChannel, path);
  }

  bool Delete(const std::string& path) override {
    RequireWrite();
    Result result{ExecParams(_c, "DELETE FROM docs WHERE path = $1", {&path})};
    Check(_c, result.r, PGRES_COMMAND_OK, "delete");
    // PQcmdTuples gives the affected row count as text. Deleting an absent path yields "0", so
    // nothing is announced and the caller gets false.
    bool deleted = std::string(PQcmdTuples(result.r)) != "0";
    if (deleted) Notify(kDocsChannel, path);
    return deleted;
  }

  std::vector<StoredDocument> List(const std::string& collection) override {
    // The "C" collation sorts by bytes whatever the database's locale, which matches the
    // docs_parent index and the order the SQLite store returns.
    Result result{ExecParams(_c, "SELECT path, body FROM docs WHERE parent = $1 ORDER BY path COLLATE \"C\"", {&collection})};
    Check(_c, result.r, PGRES_TUPLES_OK, "list");
    std::vector<StoredDocument> out;
    for (int row = 0; row < PQntuples(result.r); ++row)
      out.push_back({PQgetvalue(result.r, row, 0), ParseBody(PQgetvalue(result.r, row, 1))});
    return out;
  }

  void Push(const std::string& pushToken, const Json& message) override {
    RequireWrite();
    std::string payload = Json{{"token", pushToken}, {"message", message}}.dump();
    // The size covers the whole serialized object, token included: 7900 bytes still go out, 7901
    // do not. Letting pg_notify reject the payload would abort the transaction and lose its
    // document writes as well.
    if (payload.size() > kMaxNotifyPayload) {
      Log::Warning("cloud: a push message too long to announce was dropped");
      return;
    }
    Notify(kPushChannel, payload);
  }

private:
  // Delivered to every listening process when (and only if) the transaction commits.
  void Notify(const char* channel, const std::string& payload) {
    std::string name = channel;
    // The function form is used because the NOTIFY statement takes no parameters. Being a SELECT,
    // it must answer with PGRES_TUPLES_OK.
    Result result{ExecParams(_c, "SELECT pg_notify($1, $2)", {&name, &payload})};
    Check(_c, result.r, PGRES_TUPLES_OK, "notify");
  }
  void RequireWrite() {
    if (!_write) throw StoreError("write in a read-only transaction");
  }
  PGconn* _c;
  bool _write;
};

// Queries borrow connections from a fixed pool, while the listener thread opens one of its own, so
// waiting for announcements never occupies a pooled connection.
class PostgresStore : public Store {
public:
  PostgresStore(std::string url, std::vector<PGconn*> pool) : _url(std::move(url)), _all(std::move(pool)) {
    // _all keeps every connection for closing at the end; _free holds just the idle ones.
    _free = _all;
  }

  ~PostgresStore() override {
    // The flag must be set before the join, since it is what ends the listener's loops. The thread
    // uses this object's members, so it has to finish before they go.
    _stopping = true;
    if (_listener.joinable()) _listener.join();
    for (PGconn* c : _all) PQfinish(c);
  }

  void Transact(bool write, const std::function<void(Transaction&)>& fn) override {
    PGconn* c = Acquire();
    // Declared outside the try block, so it gives the connection back after the handler has sent
    // ROLLBACK, and the next user does not inherit an open transaction.
    struct Give {
      PostgresStore* store;
      PGconn* c;
      ~Give() { store->Release(c); }
    } give{this, c};
    try {
      Exec(c, write ? "BEGIN" : "BEGIN READ ONLY");
      // One writer at a time across every process: no write skew, announcements in order.
      if (write) Exec(c, "SELECT pg_advisory_xact_lock(7421002)");
      PgTransaction transaction(c, write);
      fn(transaction);
      Exec(c, "COMMIT");
    } catch (...) {
      // The outcome is ignored so that the original exception reaches the caller. If the
      // connection itself broke, Acquire resets it on its next use.
      PGresult* r = PQexec(c, "ROLLBACK");
      PQclear(r);
      throw;
    }
  }

  std::optional<Json> Get(const std::string& path) override {
    PGconn* c = Acquire();
    struct Give {
      PostgresStore* store;
      PGconn* c;
      ~Give() { store->Release(c); }
    } give{this, c};
    return GetOn(c, path);
  }

  void SetEvents(StoreEvents events) override {
    {
      std::lock_guard lock(_eventsMutex);
      _events = std::move(events);
    }
    if (!_listener.joinable()) {
      std::promise<void> listening;
      auto ready = listening.get_future();
      // The promise moves into the thread's closure, so it stays alive even if the wait below
      // gives up first.
      _listener = std::thread([this, listening = std::move(listening)]() mutable { Listen(listening); });
      // PostgreSQL does not keep announcements for a session that is not yet listening, so this
      // waits for LISTEN to take effect. After ten seconds it returns anyway and the thread keeps
      // trying.
      ready.wait_for(std::chrono::seconds(10));
    }
  }

  const char* Kind() const override { return "postgresql"; }

private:
  PGconn* Acquire() {
    std::unique_lock lock(_poolMutex);
    _poolFree.wait(lock, [&] { return !_free.empty(); });
    PGconn* c = _free.back();
    _free.pop_back();
    // Reconnecting can block on the network, so the pool is unlocked first and other threads can
    // still take and return connections.
    lock.unlock();
    if (PQstatus(c) != CONNECTION_OK) PQreset(c);
    if (PQstatus(c) != CONNECTION_OK) {
      // A dead connection goes back too; otherwise each failure would shrink the pool until
      // Acquire waited forever.
      Release(c);
      throw StoreError(std::string("postgresql connection: ") + PQerrorMessage(c));
    }
    return c;
  }

  void Release(PGconn* c) {
    {
      std::lock_guard lock(_poolMutex);
      _free.push_back(c);
    }
    _poolFree.notify_one();
  }

  // The LISTEN thread: announcements in commit order, from every process.
  void Listen(std::promise<void>& listening) {
    // Setting a promise twice throws, so this remembers across reconnects that the waiter in
    // SetEvents was already released.
    bool announced = false;
    while (!_stopping) {
      PGconn* c = PQconnectdb(_url.c_str());
      if (PQstatus(c) != CONNECTION_OK) {
        Log::Error("cloud: postgresql listener cannot connect: ", PQerrorMessage(c));
        PQfinish(c);
        // One second of delay between attempts, cut into ten pieces so that shutdown is noticed
        // within about 100 ms.
        for (int i = 0; i < 10 && !_stopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        continue;
      }
      try {
        // A LISTEN registration belongs to its session, so every new connection has to repeat it.
        Exec(c, (std::string("LISTEN ") + kDocsChannel + "; LISTEN " + kPushChannel).c_str());
      } catch (const StoreError& e) {
        Log::Error("cloud: ", e.what());
        PQfinish(c);
        continue;
      }
      if (!announced) {
        listening.set_value();
        announced = true;
      }
      while (!_stopping && PQstatus(c) == CONNECTION_OK) {
        pollfd poller{PQsocket(c), POLLIN, 0};
        // The 100 ms timeout bounds how long a quiet connection can delay shutdown.
        if (poll(&poller, 1, 100) < 0) break;
        if (!PQconsumeInput(c)) break;
        // One read may bring in several announcements, so the queue is drained before polling
        // again.
        while (PGnotify* note = PQnotifies(c)) {
          Dispatch(note->relname, note->extra);
          PQfreemem(note);
        }
      }
      if (!_stopping) Log::Warning("cloud: postgresql listener connection lost; reconnecting");
      PQfinish(c);
    }
    if (!announced) listening.set_value();
  }

  void Dispatch(const std::string& channel, const std::string& payload) {
    // Held while the callbacks run, so clearing the events waits for one in flight.
    std::lock_guard lock(_eventsMutex);
    const StoreEvents& events = _events;
    try {
      if (channel == kDocsChannel) {
        if (events.changed) events.changed(payload);
      } else if (channel == kPushChannel && events.push) {
        Json note = Json::parse(payload, nullptr, false);
        // A push without a text token is skipped; one without a message is delivered with an empty
        // object.
        if (note.is_object() && note.value("token", Json()).is_string())
          events.push(note["token"].get<std::string>(), note.value("message", Json::object()));
      }
    } catch (const std::exception& e) {
      Log::Error("cloud: announcing a change failed: ", e.what());
    }
  }

  std::string _url;
  std::vector<PGconn*> _all;
  std::mutex _poolMutex;
  std::condition_variable _poolFree;
  std::vector<PGconn*> _free;
  std::mutex _eventsMutex;
  StoreEvents _events;
  std::thread _listener;
  std::atomic<bool> _stopping{false};
};

}  // namespace

std::unique_ptr<Store> OpenPostgresStore(const std::string& url, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  std::vector<PGconn*> pool;
  auto fail = [&](const std::string& why) -> std::unique_ptr<Store> {
    *error = why;
    for (PGconn* c : pool) PQfinish(c);
    return nullptr;
  };
  for (int i = 0; i < kPoolSize; ++i) {
    PGconn* c = PQconnectdb(url.c_str());
    // Stored before its status is checked, because libpq needs PQfinish for a failed connection
    // too, and fail closes whatever is in the pool.
    pool.push_back(c);
    if (PQstatus(c) != CONNECTION_OK) return fail(std::string("cannot connect to postgresql: ") + PQerrorMessage(c));
  }
  // The advisory lock belongs to the session. If a statement fails before the unlock, fail closes
  // pool[0], and that releases it.
  try {
    // Two processes starting together must not race on creating the table.
    Exec(pool[0],
         "SET client_min_messages TO WARNING;"
         "SELECT pg_advisory_lock(7421001);"
         "CREATE TABLE IF NOT EXISTS docs (path TEXT PRIMARY KEY, parent TEXT NOT NULL, body TEXT NOT NULL);"
         "CREATE INDEX IF NOT EXISTS docs_parent ON docs (parent, path COLLATE \"C\");"
         "SELECT pg_advisory_unlock(7421001);");
  } catch (const StoreError& e) {
    return fail(e.what());
  }
  return std::make_unique<PostgresStore>(url, std::move(pool));
}

}  // namespace servers::cloud
