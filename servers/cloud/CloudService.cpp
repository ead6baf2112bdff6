// Request routing, accounts and sessions, document operations, listener channels and the
// periodic sweep. The access rules live in AccessRules.cpp, the server functions in *Functions.cpp.
#include "CloudService.h"

#include <sodium.h>

#include <chrono>

#include "ListenerHub.h"
#include "ServiceInternal.h"
#include "platform/base/Log.h"
#include "platform/crypto/SecureRandom.h"
#include "platform/crypto/Sha256.h"
#include "platform/json/JsonReader.h"

namespace servers::cloud {

using platform::Log;

namespace {

std::int64_t SystemNowMs() {
  // Wall-clock time is used because expiry times are stored as absolute milliseconds since the
  // Unix epoch and must still compare correctly after a restart.
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

Json ErrorBody(const std::string& code, const std::string& message) {
  return Json{{"error", Json{{"code", code}, {"message", message}}}};
}

// The request body as a JSON object, checked before nlohmann builds it (depth, UTF-8).
Json ParseBody(const std::string& body) {
  // An empty body counts as {}, so requests without arguments, such as a sign-out, need not send
  // one.
  if (body.empty()) return Json::object();
  if (!platform::IsValidJson(body)) BadArgument("the body is not valid JSON");
  // With exceptions switched off, a failed parse gives a discarded value, for which is_object() is
  // false, so the next check also covers that case.
  Json parsed = Json::parse(body, nullptr, false);
  if (!parsed.is_object()) BadArgument("the body must be a JSON object");
  return parsed;
}

// Returns a reference into body, so body must outlive the result. A missing key gives the shared
// static null, which callers cannot tell from an explicit null; their type checks refuse both.
const Json& Member(const Json& body, const char* key) {
  static const Json kNull;
  auto it = body.find(key);
  return it == body.end() ? kNull : *it;
}

std::string TextMember(const Json& body, const char* key) {
  const Json& value = Member(body, key);
  if (!value.is_string()) BadArgument(std::string("\"") + key + "\" must be a text");
  return value.get<std::string>();
}

DocumentPath PathMember(const Json& body, const char* key, bool document) {
  auto path = ParsePath(TextMember(body, key));
  if (!path) BadArgument(std::string("\"") + key + "\" is not a valid path");
  // The document flag says which kind of path the request needs: /doc/add, /doc/query and
  // /doc/list pass false for a collection, the other document requests true.
  if (path->IsDocument() != document)
    BadArgument(std::string("\"") + key + "\" must name a " + (document ? "document" : "collection"));
  return *path;
}

Json FieldsMember(const Json& body, bool allowIncrements) {
  const Json& fields = Member(body, "fields");
  // CheckFields reports its objection as text, and empty text means the fields are accepted.
  if (auto why = CheckFields(fields, allowIncrements); !why.empty()) BadArgument(why);
  return fields;
}

}  // namespace

// Leaves by throwing, which Handle turns into an HTTP status and Channel::HandleFrame into an
// error frame. Because it does not return, callers may use the checked value right after the call.
[[noreturn]] void Refuse(int status, const char* code, const std::string& message) {
  throw ApiError(status, code, message);
}

std::string EmailKey(const std::string& email) {
  std::string lower;
  for (unsigned char c : email) lower += static_cast<char>(c < 0x80 ? std::tolower(c) : c);
  return platform::Sha256Hex("mavo-cloud-email:" + lower);
}

void CheckEmailAddress(const std::string& email) {
  auto at = email.find('@');
  // The npos test must come before at + 1, which would wrap to 0 for npos. "a@" has at = 1 and
  // size 2, so 1 + 1 >= 2 refuses it, while "a@b" with size 3 passes.
  if (email.size() > 254 || at == std::string::npos || at == 0 || at + 1 >= email.size())
    BadArgument("not an e-mail address");
  for (unsigned char c : email)
    if (c <= 0x20 || c == 0x7f) BadArgument("not an e-mail address");
}

void CheckCredentials(const std::string& email, const std::string& password) {
  CheckEmailAddress(email);
  // The limits count bytes, not characters: three two-byte UTF-8 letters already make the minimum
  // of 6.
  if (password.size() < 6 || password.size() > 1024) BadArgument("the password must have 6 to 1024 bytes");
}


// These limits apply when a hash is made. libsodium writes them into the hash text, so changing
// the cost later leaves existing hashes verifiable.
PasswordCost PasswordCost::Interactive() {
  return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}
PasswordCost PasswordCost::Minimum() { return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN}; }

// ---- service ---------------------------------------------------------------------------------

CloudService::Impl::Impl(CloudService& s)
    : service(s),
      signInPerEmail(s._settings.signInPerEmail, s._settings.signInWindowMs),
      signInPerAddress(s._settings.signInPerAddress, s._settings.signInWindowMs),
      syncLookups(s._settings.syncLookupsPerHour, 3600 * 1000),
      roomCodeLookups(s._settings.roomCodeLookupsPerMinute, 60 * 1000),
      messages(s._settings.messagesPerMinute, 60 * 1000),
      analyticsEvents(s._settings.analyticsEventsPerMinute, 60 * 1000),
      recoveryMails(s._settings.recoveryMailsPerHour, 3600 * 1000) {
  // The limiter windows above are in milliseconds, like this clock: 3600 * 1000 is one hour and 60
  // * 1000 one minute. Without a clock in the settings, system time is used.
  clock = s._settings.clock ? s._settings.clock : SystemNowMs;
}

// Defined here, where ListenerHub.h is included, because destroying the hub through its unique_ptr
// needs the complete type.
CloudService::Impl::~Impl() = default;

std::unique_ptr<CloudService> CloudService::Open(ServiceSettings settings, std::string* error) {
  // sodium_init returns 1 when the library is already initialised, so only a negative result is a
  // failure and several services can be opened in one process.
  if (sodium_init() < 0) {
    if (error) *error = "libsodium could not start";
    return nullptr;
  }
  // The store is opened before settings is moved into the service, since the move would leave
  // settings.database unspecified.
  auto store = OpenStore(settings.database, error);
  if (!store) return nullptr;
  return std::make_unique<CloudService>(std::move(settings), std::move(store));
}

CloudService::CloudService(ServiceSettings settings, std::unique_ptr<Store> store)
    : _settings(std::move(settings)), _store(std::move(store)), _impl(std::make_unique<Impl>(*this)) {
  // The members are initialised in the order settings, store, impl, and Impl's constructor reads
  // the settings, so that declaration order in the header matters. The hub is created after them
  // because it takes the service itself.
  _impl->hub = std::make_unique<ListenerHub>(*this);
  ListenerHub* hub = _impl->hub.get();
  // The store's callbacks hold a bare pointer to the hub, which Impl owns. They must therefore be
  // taken out before Impl is destroyed, as the destructor does.
  _store->SetEvents({[hub](const std::string& path) { hub->Changed(path); },
                     [hub](const std::string& token, const Json& message) { hub->Push(token, message); }});
}

CloudService::~CloudService() {
  // Members are destroyed in reverse order, so the hub goes before the store. Clearing the events
  // first keeps the store from calling into a hub that is being closed or is already gone.
  _store->SetEvents({});
  _impl->hub->CloseAll();
}

std::int64_t CloudService::NowMs() const {
  // The clock is called under the mutex, so SetClock cannot replace the function while it is
  // running.
  std::lock_guard lock(_impl->clockMutex);
  return _impl->clock();
}

void CloudService::SetClock(std::function<std::int64_t()> clock) {
  std::lock_guard lock(_impl->clockMutex);
  // An empty function restores the system clock, so _impl->clock stays callable.
  _impl->clock = clock ? std::move(clock) : SystemNowMs;
}

void CloudService::LinkVerifiedPlatformAccount(const std::string& uid, const std::string& platformId,
                                               const std::string& objectId) {
  // Reading and writing back in one write transaction keeps a concurrent link for the same
  // platform account from being lost. An existing record keeps its provenBy list, while objectId
  // is overwritten with the latest value.
  _store->Transact(true, [&](Transaction& tx) {
    Json link = tx.Get(priv::PlatformLink(platformId)).value_or(Json::object());
    link["objectId"] = objectId;
    link["verified"] = true;
    if (!link.value("provenBy", Json()).is_array()) link["provenBy"] = Json::array();
    link["provenBy"].push_back(uid);
    tx.Put(priv::PlatformLink(platformId), link);
  });
}

Caller CloudService::Impl::Authenticate(const std::string& bearer, const std::string& peer) {
  Caller caller;
  caller.peer = peer;
  // No token means an anonymous caller, not an error; the access checks of the individual requests
  // decide what such a caller may do. A token that is present but wrong is refused instead.
  if (bearer.empty()) return caller;
  if (bearer.size() > 256) Refuse(401, codes::Unauthenticated, "the session is not valid");
  // An unset operator hash switches the operator path off. The settings hold a hash rather than
  // the token, so the presented bearer is hashed before comparing.
  if (!service._settings.operatorTokenHash.empty() &&
      platform::Sha256Hex(bearer) == service._settings.operatorTokenHash) {
    caller.operatorRights = true;
    caller.uid = "operator";
    return caller;
  }
  auto session = service._store->Get(priv::Session(platform::Sha256Hex(bearer)));
  // The null test has to come first because the others dereference the session. A missing expiry
  // reads as 0 and thus as expired, and a session ends at the very millisecond in expiresMs: with
  // 5000 stored it works at 4999 and is refused at 5000.
  if (!session || !session->value("uid", Json()).is_string() ||
      session->value("expiresMs", std::int64_t{0}) <= service.NowMs())
    Refuse(401, codes::Unauthenticated, "the session is not valid or has expired");
  caller.uid = (*session)["uid"].get<std::string>();
  // An account without a pointer record is still authenticated; objectId then keeps its default.
  if (auto pointer = service._store->Get(priv::Pointer(caller.uid)))
    caller.objectId = pointer->value("objectId", std::string());
  return caller;
}

// ---- accounts --------------------------------------------------------------------------------

namespace {

// Runs inside the caller's transaction, so that SignUp stores the account and its first session
// together. Only the token's hash is stored; the token itself exists in the reply alone and cannot
// be read back from the store.
Json IssueSession(CloudService& service, Transaction& tx, const std::string& uid) {
  std::string token = platform::SecureRandomHex(32);  // 256 random bits
  tx.Put(priv::Session(platform::Sha256Hex(token)),
         Json{{"uid", uid}, {"expiresMs", service.NowMs() + service.Settings().sessionLifetimeMs}});
  return Json{{"userId", uid}, {"token", token}};
}

Json SignUp(CloudService& service, const Json& body) {
  std::string email = TextMember(body, "email");
  std::string password = TextMember(body, "password");
  CheckCredentials(email, password);
  std::string key = EmailKey(email);
  // This early look spares the slow hash for a taken address. It does not decide the matter, since
  // another sign-up may finish while this one is hashing.
  if (service.GetStore().Get(priv::Account(key))) Refuse(409, codes::AlreadyExists, "the e-mail is taken");
  // The slow hash runs before the transaction, so it holds no lock.
  char hash[crypto_pwhash_STRBYTES];
  const PasswordCost& cost = service.Settings().passwordCost;
  // libsodium reports a failure here mostly when it cannot get the memory that memLimit asks for.
  // The resulting text is NUL-terminated and contains the salt and the cost, so nothing else has
  // to be stored for the check.
  if (crypto_pwhash_str(hash, password.data(), password.size(), cost.opsLimit, cost.memLimit) != 0)
    Refuse(500, codes::Internal, "the password could not be hashed");
  Json reply;
  service.GetStore().Transact(true, [&](Transaction& tx) {
    // The deciding check: of two sign-ups that both passed the first look, the later one finds the
    // account here and is refused before it writes anything.
    if (tx.Get(priv::Account(key))) Refuse(409, codes::AlreadyExists, "the e-mail is taken");
    std::string uid = RandomId(28);
    tx.Put(priv::Account(key), Json{{"uid", uid}, {"hash", hash}, {"createdMs", service.NowMs()}});
    reply = IssueSession(service, tx, uid);
  });
  return reply;
}

Json SignIn(CloudService& service, CloudService::Impl& impl, const Json& body, const std::string& peer) {
  std::string email = TextMember(body, "email");
  std::string password = TextMember(body, "password");
  // SignUp accepts no longer values, so these cannot match an account made there. The answer is
  // the same as for a wrong password, and no hashing is spent on them.
  if (email.size() > 254 || password.size() > 1024) Refuse(401, codes::Unauthenticated, "wrong e-mail or password");
  std::string key = EmailKey(email);
  std::int64_t now = service.NowMs();
  // Attempts are counted before the password is checked, so successful ones count as well. Using
  // the key rather than the typed address lets different capitalisations share one budget. When
  // the e-mail limit refuses, the || stops there and the address limiter is not asked.
  if (!impl.signInPerEmail.Take(key, now) || !impl.signInPerAddress.Take(peer, now))
    Refuse(429, codes::RateLimited, "too many sign-in attempts; try again later");
  auto account = service.GetStore().Get(priv::Account(key));
  if (!account) {
    // Spend the same time as a real check so a probe cannot tell known e-mails apart.
    char hash[crypto_pwhash_STRBYTES];
    const PasswordCost& cost = service.Settings().passwordCost;
    (void)crypto_pwhash_str(hash, password.data(), password.size(), cost.opsLimit, cost.memLimit);
    Refuse(401, codes::Unauthenticated, "wrong e-mail or password");
  }
  std::string stored = account->value("hash", std::string());
  // The salt and cost come from the stored text, so accounts hashed under earlier cost settings
  // still verify.
  if (crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) != 0)
    Refuse(401, codes::Unauthenticated, "wrong e-mail or password");
  std::string uid = account->value("uid", std::string());
  Json reply;
  service.GetStore().Transact(true, [&](Transaction& tx) { reply = IssueSession(service, tx, uid); });
  return reply;
}

// Handle calls this without authenticating first, so an expired session can be signed out too.
// Just the session of this token is removed; others of the same account stay.
void SignOut(CloudService& service, const std::string& bearer) {
  if (bearer.empty() || bearer.size() > 256) return;
  service.GetStore().Transact(true, [&](Transaction& tx) { tx.Delete(priv::Session(platform::Sha256Hex(bearer))); });
}

// ---- documents -------------------------------------------------------------------------------

Json DocGet(CloudService& service, const Caller& caller, const Json& body) {
  DocumentPath path = PathMember(body, "path", true);
  auto doc = service.GetStore().Get(path.text);
  // The access check comes before the reply, so a refused caller is not told whether the document
  // exists. It gets the document as well, which may be absent at this point.
  CheckRead(caller, path, doc);
  if (!doc) return Json{{"exists", false}};
  return Json{{"exists", true}, {"fields", *doc}};
}

Json DocWrite(CloudService& service, CloudService::Impl& impl, const Caller& caller, const Json& body, WriteKind kind) {
  // Increments only make sense against existing values, so they are accepted for Update and
  // refused for Set and Add.
  Json fields = FieldsMember(body, kind == WriteKind::Update);
  DocumentPath path = kind == WriteKind::Add ? PathMember(body, "collection", false) : PathMember(body, "path", true);
  Json reply = Json::object();
  service.GetStore().Transact(true, [&](Transaction& tx) {
    // The id is added to a copy made inside the transaction body, so path stays the plain
    // collection and a second run of the body would not append a second id. The segments and the
    // text must be extended together: for "Rooms" and id "x1" the text becomes "Rooms/x1".
    DocumentPath target = path;
    if (kind == WriteKind::Add) {
      std::string id = RandomId(20);
      target.segments.push_back(id);
      target.text += "/" + id;
      reply = Json{{"id", id}};
    }
    auto existing = kind == WriteKind::Add ? std::nullopt : tx.Get(target.text);
    Json write = fields;
    // The rules are applied inside the transaction, to the same existing document the write is
    // based on, so it cannot change in between. They also run before the 404 below, so a caller
    // they refuse does not learn that the document is missing.
    CheckWrite(impl, caller, kind, target, write, existing);
    if (kind == WriteKind::Update) {
      if (!existing) Refuse(404, codes::NotFound, "no document at " + target.text);
      Json updated = *existing;
      // The update is merged into a copy because the old state is still needed below to see
      // whether the deletion flag has just been set.
      ApplyUpdate(updated, write);
      tx.Put(target.text, updated);
      // The owner asked for the account's deletion: the sweep carries it out when it is due.
      if (target.segments.size() == 2 && target.segments[0] == pub::UserData &&
          updated.value("IsFlaggedForDeletion", false) && !existing->value("IsFlaggedForDeletion", false))
        tx.Put(std::string(priv::Deletions) + "/" + target.Id(),
               Json{{"dueMs", service.NowMs() + service.Settings().deletionDelayMs}});
    } else {
      tx.Put(target.text, write);
    }
  });
  return reply;
}

Json DocQuery(CloudService& service, CloudService::Impl& impl, const Caller& caller, const Json& body) {
  DocumentPath collection = PathMember(body, "collection", false);
  std::string field = TextMember(body, "field");
  std::string value = TextMember(body, "value");
  CheckQuery(impl, caller, collection, field);
  Json reply{{"exists", false}};
  // A read transaction is enough here. The collection is scanned in the order List returns it, and
  // the first match is the answer, so a query costs time in proportion to the collection's size.
  service.GetStore().Transact(false, [&](Transaction& tx) {
    for (StoredDocument& doc : tx.List(collection.text)) {
      auto it = doc.fields.find(field);
      // Only text fields can match: the value "5" does not find a document whose field is the
      // number 5.
      if (it == doc.fields.end() || !it->is_string() || it->get_ref<const std::string&>() != value) continue;
      reply = Json{{"exists", true}, {"id", doc.path.substr(doc.path.rfind('/') + 1)}, {"fields", doc.fields}};
      // Leaves the transaction body, not DocQuery; the reply is returned after the transaction has
      // ended.
      return;
    }
  });
  return reply;
}

// Every document directly in a collection, in path order, at most kMaxListed of them.
constexpr std::size_t kMaxListed = 500;

Json DocList(CloudService& service, const Caller& caller, const Json& body) {
  DocumentPath collection = PathMember(body, "collection", false);
  CheckList(caller, collection);
  Json documents = Json::array();
  bool truncated = false;
  service.GetStore().Transact(false, [&](Transaction& tx) {
    for (StoredDocument& doc : tx.List(collection.text)) {
      // Tested before adding, so exactly 500 documents are returned with truncated false, and it
      // takes a 501st to set it.
      if (documents.size() == kMaxListed) {
        truncated = true;
        break;
      }
      documents.push_back(Json{{"id", doc.path.substr(doc.path.rfind('/') + 1)}, {"fields", std::move(doc.fields)}});
    }
  });
  return Json{{"documents", std::move(documents)}, {"truncated", truncated}};
}

// App-analytics events: {"events": [{"event": name, "params": [{"name", one of "string" / "long" /
// "double"}]}]}, kept in the private "_analytics" collection with the sender and the server's time.
// Bounded per request and per sender, since anyone may send them.
Json LogAnalytics(CloudService& service, CloudService::Impl& impl, const Caller& caller, const Json& body) {
  constexpr std::size_t kMaxEvents = 50, kMaxParams = 32, kMaxName = 64, kMaxText = 1024;
  const Json& events = Member(body, "events");
  // A missing list arrives as null and is refused, unlike missing params further down, which count
  // as an empty list.
  if (!events.is_array() || events.size() > kMaxEvents)
    BadArgument("\"events\" must be a list of at most " + std::to_string(kMaxEvents));
  auto name = [&](const Json& value, const char* what) -> std::string {
    if (!value.is_string() || value.get_ref<const std::string&>().empty() || value.get_ref<const std::string&>().size() > kMaxName)
      BadArgument(std::string(what) + " must be a text of 1 to " + std::to_string(kMaxName) + " bytes");
    return value.get<std::string>();
  };
  // The request is checked and copied in full before anything is counted or stored, so one bad
  // event refuses the whole request. Copying just the known members keeps any others a client
  // sends out of the store.
  Json rows = Json::array();
  for (const Json& event : events) {
    if (!event.is_object()) BadArgument("an event must be an object");
    Json row{{"event", name(Member(event, "event"), "\"event\"")}, {"params", Json::array()}};
    // value() returns a temporary, and binding it to a const reference keeps it alive for the rest
    // of the loop body.
    const Json& params = event.value("params", Json::array());
    if (!params.is_array() || params.size() > kMaxParams)
      BadArgument("\"params\" must be a list of at most " + std::to_string(kMaxParams));
    for (const Json& param : params) {
      if (!param.is_object()) BadArgument("a parameter must be an object");
      Json kept{{"name", name(param.value("name", Json()), "a parameter's name")}};
      // The first usable kind wins, in the order long, double, string, so exactly one value is
      // kept. {"long": 1.5, "double": 2} fails the integer test and keeps the double, for which
      // whole numbers are fine too. A null string is kept as null.
      if (auto it = param.find("long"); it != param.end() && it->is_number_integer()) kept["long"] = *it;
      else if (auto d = param.find("double"); d != param.end() && d->is_number()) kept["double"] = *d;
      else if (auto t = param.find("string"); t != param.end() && (t->is_null() || (t->is_string() && t->get_ref<const std::string&>().size() <= kMaxText)))
        kept["string"] = *t;
      else BadArgument("a parameter needs one value: a long, a double or a text of at most " + std::to_string(kMaxText) + " bytes");
      row["params"].push_back(std::move(kept));
    }
    rows.push_back(std::move(row));
  }
  // The prefix keeps anonymous senders, who are counted by address, apart from account ids in the
  // same limiter.
  const std::string sender = caller.Authenticated() ? caller.uid : "address:" + caller.peer;
  // The limit counts events, not requests: a request with 3 events asks the limiter three times. A
  // refusal comes before the transaction, so none of its events are stored.
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (!impl.analyticsEvents.Take(sender, service.NowMs())) Refuse(429, codes::RateLimited, "too many analytics events; try later");
  service.GetStore().Transact(true, [&](Transaction& tx) {
    for (Json& row : rows) {
      // The sender and the time are set by the server after the copying above, so a client cannot
      // supply them.
      row["uid"] = caller.uid;
      row["atMs"] = service.NowMs();
      tx.Put(std::string(priv::Analytics) + "/" + RandomId(20), row);
    }
  });
  return Json{{"kept", rows.size()}};
}

Json CallFunction(CloudService& service, CloudService::Impl& impl, const Caller& caller, const std::string& name,
                  const Json& body) {
  const auto& functions = ServerFunctions();
  auto it = functions.find(name);
  // The name comes from the request target, so the message repeats at most 64 bytes of it.
  if (it == functions.end()) Refuse(404, codes::NotFound, "no server function " + name.substr(0, 64));
  // The operator token is not backed by an account, so operator calls are refused here although
  // they may use other requests.
  if (!caller.Authenticated() || caller.operatorRights)
    Refuse(401, codes::Unauthenticated, "server functions need a signed-in account");
  const Json& data = Member(body, "data");
  // A missing "data" is null and refused too; a function without arguments still needs {"data":
  // {}}.
  if (!data.is_object()) BadArgument("\"data\" must be an object");
  // A direct function gets the service and runs outside any transaction opened here, so it has to
  // open its own where it needs one. The others run wholly within one transaction, which the
  // function table marks as reading or writing.
  if (it->second.direct) return Json{{"result", it->second.direct(service, impl, caller, data).dump()}};
  Json reply;
  service.GetStore().Transact(it->second.write, [&](Transaction& tx) {
    FunctionContext context{impl, service.Settings(), tx, caller, service.NowMs()};
    reply = it->second.run(context, data);
  });
  // The result is JSON text inside a JSON reply, so it is encoded twice: {"a":1} travels as
  // {"result":"{\"a\":1}"} and the client parses it a second time.
  return Json{{"result", reply.dump()}};
}

}  // namespace

ApiResponse CloudService::Handle(const ApiRequest& request) {
  try {
    // Checked before parsing, so an oversized body costs no parsing work.
    if (request.body.size() > _settings.maxBodyBytes) Refuse(413, codes::TooLarge, "the request is too large");
    Json body = ParseBody(request.body);
    const std::string& target = request.target;
    Json reply;
    // The /auth/ requests are routed before Authenticate, so a client still sending an expired
    // token can sign in again. Other targets, even unknown ones, are authenticated first and
    // answer a bad token with 401.
    if (target == "/auth/signup") {
      reply = SignUp(*this, body);
    } else if (target == "/auth/signin") {
      reply = SignIn(*this, *_impl, body, request.peer);
    } else if (target == "/auth/signout") {
      SignOut(*this, request.bearer);
      reply = Json::object();
    } else {
      Caller caller = _impl->Authenticate(request.bearer, request.peer);
      if (target == "/doc/get") reply = DocGet(*this, caller, body);
      else if (target == "/doc/set") reply = DocWrite(*this, *_impl, caller, body, WriteKind::Set);
      else if (target == "/doc/add") reply = DocWrite(*this, *_impl, caller, body, WriteKind::Add);
      else if (target == "/doc/update") reply = DocWrite(*this, *_impl, caller, body, WriteKind::Update);
      else if (target == "/doc/query") reply = DocQuery(*this, *_impl, caller, body);
      else if (target == "/doc/list") reply = DocList(*this, caller, body);
      else if (target == "/analytics/log") reply = LogAnalytics(*this, *_impl, caller, body);
      else if (target.rfind("/fn/", 0) == 0) reply = CallFunction(*this, *_impl, caller, target.substr(4), body);
      else Refuse(404, codes::NotFound, "unknown request");
    }
    // dump() throws on text that is not valid UTF-8; inside the try, that becomes a 500 reply
    // rather than an exception in the carrier.
    return {200, reply.dump()};
  } catch (const ApiError& e) {
    return {e.status, ErrorBody(e.code, e.what()).dump()};
  } catch (const StoreError& e) {
    // Store failures and unexpected exceptions are described in the log, while the client gets a
    // fixed text without internal details.
    Log::Error("cloud: store: ", e.what());
    return {500, ErrorBody(codes::Internal, "the service failed").dump()};
  } catch (const std::exception& e) {
    Log::Error("cloud: request ", request.target.substr(0, 64), " failed: ", e.what());
    return {500, ErrorBody(codes::Internal, "the service failed").dump()};
  }
}

// ---- listener channels -----------------------------------------------------------------------

std::shared_ptr<Channel> CloudService::OpenChannel(std::function<void(std::string)> send, std::string peer) {
  // A channel must be owned by a shared_ptr, because HandleFrame calls shared_from_this. It keeps
  // a plain reference to the service, which therefore has to outlive it.
  return std::make_shared<Channel>(*this, std::move(send), std::move(peer));
}

Channel::Channel(CloudService& service, std::function<void(std::string)> send, std::string peer)
    : _service(service), _send(std::move(send)), _peer(std::move(peer)) {}

Channel::~Channel() = default;

void Channel::Send(std::string frame) {
  // The lock is held during the callback, which keeps frames from different threads from
  // overlapping. The callback must not call Send or Close on the same channel, since the mutex is
  // not recursive. Frames that arrive after Close are dropped silently.
  std::lock_guard lock(_sendMutex);
  if (!_closed && _send) _send(std::move(frame));
}

void Channel::Close() {
  // The channel leaves the hub before _sendMutex is taken, so no hub work runs under that lock.
  // Taking the lock then waits for a frame that is just being sent, which is why none can follow
  // once Close returns. Clearing _send also releases whatever the callback captured.
  _service._impl->hub->Remove(this);
  std::lock_guard lock(_sendMutex);
  _closed = true;
  _send = nullptr;
}

void Channel::HandleFrame(const std::string& frame) {
  ListenerHub& hub = *_service._impl->hub;
  auto error = [&](std::int64_t id, const std::string& code, const std::string& message) {
    Send(Json{{"op", "error"}, {"id", id}, {"code", code}, {"message", message}}.dump());
  };
  if (frame.size() > 16 * 1024 || !platform::IsValidJson(frame)) return error(0, codes::InvalidArgument, "bad frame");
  Json message = Json::parse(frame, nullptr, false);
  // is_object() must be tested first, because value() throws on other JSON types and this line is
  // outside the try.
  if (!message.is_object() || !message.value("op", Json()).is_string())
    return error(0, codes::InvalidArgument, "bad frame");
  std::string op = message["op"].get<std::string>();
  std::int64_t id = 0;
  if (auto it = message.find("id"); it != message.end()) {
    auto whole = WholeNumber(*it);
    // A given id must be positive, which leaves 0 free to mean that the frame had none. "sub"
    // refuses 0 below, and error frames use it when they belong to no subscription.
    if (!whole || *whole <= 0) return error(0, codes::InvalidArgument, "bad subscription id");
    id = *whole;
  }
  try {
    if (op == "ping") {
      Send(R"({"op":"pong"})");
    } else if (op == "sub") {
      if (id == 0) return error(0, codes::InvalidArgument, "a subscription needs an id");
      const Json& path = message.value("path", Json());
      const Json& token = message.value("token", Json(""));
      if (!path.is_string() || !token.is_string()) return error(id, codes::InvalidArgument, "bad subscription");
      auto parsed = ParsePath(path.get<std::string>());
      if (!parsed || !parsed->IsDocument()) return error(id, codes::InvalidArgument, "not a document path");
      // The token is checked when subscribing, and the resulting caller is handed to the hub with
      // the subscription. A refusal throws and comes back as an error frame with this
      // subscription's id.
      Caller caller = _service._impl->Authenticate(token.get<std::string>(), _peer);
      hub.Subscribe(shared_from_this(), id, *parsed, caller);
    } else if (op == "unsub") {
      hub.Unsubscribe(this, id);
    } else if (op == "push") {
      const Json& token = message.value("token", Json());
      // The type test must come first, since get_ref throws when the value is not a string.
      if (!token.is_string() || token.get_ref<const std::string&>().empty() || token.get_ref<const std::string&>().size() > 4096)
        return error(0, codes::InvalidArgument, "bad push token");
      hub.RegisterPush(shared_from_this(), token.get<std::string>());
    } else {
      error(id, codes::InvalidArgument, "unknown op");
    }
  } catch (const ApiError& e) {
    error(id, e.code, e.what());
  } catch (const std::exception& e) {
    Log::Error("cloud: listener frame failed: ", e.what());
    error(id, codes::Internal, "the service failed");
  }
}

// ---- sweep -----------------------------------------------------------------------------------

void CloudService::Sweep() {
  // One reading serves both transactions, so an entry is judged by the same instant when it is
  // found and when it is checked again.
  std::int64_t now = NowMs();
  try {
    std::vector<std::string> expired;
    std::vector<std::string> doomed;
    _store->Transact(false, [&](Transaction& tx) {
      // The lists live outside the transaction body, so they are emptied at its start; a repeated
      // run would otherwise collect the same entries twice.
      expired.clear();
      doomed.clear();
      for (const char* collection : {pub::PrivateRooms, pub::InvitationalRooms})
        for (StoredDocument& doc : tx.List(collection))
          if (TimestampMs(doc.fields.value("ExpiresAt", Json())) <= now) expired.push_back(doc.path);
      for (StoredDocument& doc : tx.List(priv::Deletions))
        if (doc.fields.value("dueMs", std::int64_t{0}) <= now) doomed.push_back(doc.path.substr(doc.path.rfind('/') + 1));
      for (StoredDocument& doc : tx.List(priv::PasswordResetCollection))
        if (doc.fields.value("expiresMs", std::int64_t{0}) <= now) expired.push_back(doc.path);
    });
    // Most of the work is looking, so the search uses a read transaction, and the write
    // transaction is opened only when something is due.
    if (expired.empty() && doomed.empty()) return;
    _store->Transact(true, [&](Transaction& tx) {
      for (const std::string& path : expired) {
        auto doc = tx.Get(path);
        // The document is read again because it may have been renewed or removed since the first
        // transaction. Rooms carry ExpiresAt and password resets expiresMs. The contains() test
        // matters: without it a renewed room, which has no expiresMs, would read as 0 and be
        // deleted.
        if (doc && (TimestampMs(doc->value("ExpiresAt", Json())) <= now ||
                    (doc->contains("expiresMs") && doc->value("expiresMs", std::int64_t{0}) <= now)))
          tx.Delete(path);
      }
      for (const std::string& objectId : doomed) DeleteUserEverywhere(tx, objectId);
    });
    if (!doomed.empty()) Log::Info("cloud: deleted ", doomed.size(), " flagged account(s)");
  } catch (const std::exception& e) {
    // The exception ends here, so a failed sweep is logged and does not reach the timer that runs
    // it.
    Log::Error("cloud: sweep failed: ", e.what());
  }
}

}  // namespace servers::cloud
