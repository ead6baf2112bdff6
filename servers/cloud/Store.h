#pragma once
// Where the service keeps its documents: the public ones (paths the access rules open to
// clients) and its private state (collections whose names start with "_"). A document is its
// path and a JSON object of fields in the wire form (timestamps {"__ts": [s, n]}).
//
// Writes run in transactions: Transact runs fn with a transaction that either commits whole or
// changes nothing, and after the commit every path it wrote is announced to the change sink, in
// the order the commits happened (SQLite: in this process; PostgreSQL: in every process sharing
// the database, through LISTEN/NOTIFY). Push messages travel the same way.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/Json.h"

namespace servers::cloud {

using Json = platform::Json;

struct StoredDocument {
  std::string path;
  Json fields;
};

class StoreError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Valid only inside Transact's callback; every call may throw StoreError.
class Transaction {
public:
  virtual ~Transaction() = default;
  virtual std::optional<Json> Get(const std::string& path) = 0;
  virtual void Put(const std::string& path, const Json& fields) = 0;
  virtual bool Delete(const std::string& path) = 0;
  // Every document directly in the collection, in path order.
  virtual std::vector<StoredDocument> List(const std::string& collection) = 0;
  // A push message to announce once this transaction commits.
  virtual void Push(const std::string& pushToken, const Json& message) = 0;
};

struct StoreEvents {
  std::function<void(const std::string& path)> changed;
  std::function<void(const std::string& pushToken, const Json& message)> push;
};

class Store {
public:
  virtual ~Store() = default;
  // Runs fn in a transaction. A read-only one (write false) may not Put, Delete or Push.
  // fn may run more than once when the database asks for a retry; it must have no other effect.
  // Throws StoreError when the database fails; whatever fn throws aborts the transaction and
  // propagates.
  virtual void Transact(bool write, const std::function<void(Transaction&)>& fn) = 0;
  // A point read outside any transaction (the fast path for document reads).
  virtual std::optional<Json> Get(const std::string& path) = 0;
  // Set before the first write; the callbacks run on a store thread, one at a time.
  virtual void SetEvents(StoreEvents events) = 0;
  virtual const char* Kind() const = 0;
};

// "sqlite:PATH", a plain path, ":memory:", or "postgresql://..." / "postgres://...".
// Null with *error when it cannot open.
std::unique_ptr<Store> OpenStore(const std::string& location, std::string* error);
std::unique_ptr<Store> OpenSqliteStore(const std::string& path, std::string* error);
std::unique_ptr<Store> OpenPostgresStore(const std::string& url, std::string* error);

// The collection part of a document path ("UserData" for "UserData/x"); "" for a top segment.
std::string ParentOf(const std::string& path);

}  // namespace servers::cloud
