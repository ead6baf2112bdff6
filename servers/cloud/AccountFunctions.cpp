// Server functions of the account: the user document, account transfer by sync code, the daily
// bonus; the shared request readers and record projections; the function table.
#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "ServiceInternal.h"

namespace servers::cloud {

// Finds, creates and transfers user documents, deletes them with what hangs on them, and runs the
// daily bonus. A signed-in account (uid) reaches its user document (objectId) through a stored
// pointer, and GetUserDatas makes both when they are missing. A transfer takes three calls: one
// device gets a sync code, the other trades it in SyncAccount for a short-lived grant, and
// RedirectUserData uses up that grant to move the pointer. Requests pass through readers that
// refuse bad input, and ServerFunctions collects the functions by name.
void RegisterGameFunctions(std::unordered_map<std::string, ServerFunction>& table);
void RegisterCompetitionFunctions(std::unordered_map<std::string, ServerFunction>& table);
void RegisterEmailFunctions(std::unordered_map<std::string, ServerFunction>& table);

// ---- request readers -------------------------------------------------------------------------

std::string TextArg(const Json& data, const char* key, std::size_t maxBytes, bool allowEmpty) {
  auto it = data.find(key);
  if (it == data.end() || !it->is_string()) BadArgument(std::string("\"") + key + "\" must be a text");
  const std::string& text = it->get_ref<const std::string&>();
  if (text.size() > maxBytes) BadArgument(std::string("\"") + key + "\" is too long");
  if (text.empty() && !allowEmpty) BadArgument(std::string("\"") + key + "\" must not be empty");
  return text;
}

// Absent and null both give no value, while an empty text is returned as a present, empty value.
// Another type is refused by TextArg.
std::optional<std::string> OptionalTextArg(const Json& data, const char* key, std::size_t maxBytes) {
  auto it = data.find(key);
  if (it == data.end() || it->is_null()) return std::nullopt;
  return TextArg(data, key, maxBytes, true);
}

// min and max themselves are allowed.
std::int64_t IntArg(const Json& data, const char* key, std::int64_t min, std::int64_t max) {
  auto it = data.find(key);
  auto whole = it == data.end() ? std::nullopt : WholeNumber(*it);
  if (!whole || *whole < min || *whole > max)
    BadArgument(std::string("\"") + key + "\" must be a whole number from " + std::to_string(min) + " to " +
                std::to_string(max));
  return *whole;
}

// Null counts as absent, but only when there is a fallback; without one the key must be there and
// hold true or false.
bool BoolArg(const Json& data, const char* key, std::optional<bool> fallback) {
  auto it = data.find(key);
  if ((it == data.end() || it->is_null()) && fallback) return *fallback;
  if (it == data.end() || !it->is_boolean()) BadArgument(std::string("\"") + key + "\" must be a truth value");
  return it->get<bool>();
}

// An empty text gets through the reader, so the check for an empty objectId must come before the
// comparison; otherwise two empty ids would match.
void RequireOwnUser(const Caller& caller, const Json& data, const char* key) {
  std::string id = TextArg(data, key, 128, true);
  if (caller.objectId.empty()) FunctionFailed("the account has no user document yet");
  if (id != caller.objectId) Denied(std::string("\"") + key + "\" must be the caller's own user id");
}

// Compares with the uid of the signed-in account, not with the objectId of its document as
// RequireOwnUser does.
void RequireOwnPointer(const Caller& caller, const Json& data, const char* key) {
  if (TextArg(data, key, 128, true) != caller.uid) Denied(std::string("\"") + key + "\" must be the caller's own account");
}

// ---- records ---------------------------------------------------------------------------------

Json OwnUserData(const Json& user) {
  Json out = Json::object();
  for (const char* key : {"objectId", "GoldCoins", "PlayerFaceBookId", "XP", "PlayerName", "PlayerImageURL", "Score",
                          "TotalGamesPlayed", "TotalSingleGamesPlayed", "PlayerLanguage", "PlayerOS",
                          "HasFacebookLogin", "HasPlatformLogin", "IsFlaggedForDeletion"}) {
    auto it = user.find(key);
    if (it != user.end()) out[key] = *it;
  }
  return out;
}

// The view of a user for others: the same 14 keys as a full record, but game totals, language,
// system, login flags and the deletion flag are filled with fixed neutral values instead of the
// stored ones.
Json PublicUserData(const Json& user) {
  return Json{{"objectId", user.value("objectId", "")},
              {"GoldCoins", user.value("GoldCoins", Json(0))},
              {"PlayerFaceBookId", user.value("PlayerFaceBookId", Json(""))},
              {"XP", user.value("XP", Json(0))},
              {"PlayerName", user.value("PlayerName", Json(""))},
              {"PlayerImageURL", user.value("PlayerImageURL", Json(""))},
              {"Score", user.value("Score", Json(0))},
              {"TotalGamesPlayed", 0},
              {"TotalSingleGamesPlayed", 0},
              {"PlayerLanguage", ""},
              {"PlayerOS", ""},
              {"HasFacebookLogin", false},
              {"HasPlatformLogin", false},
              {"IsFlaggedForDeletion", false}};
}

// A missing document counts as deleted, so once this returns false the optional can be
// dereferenced.
bool IsDeletedUser(const std::optional<Json>& user) {
  return !user || user->value("IsFlaggedForDeletion", false);
}

// Removes the user's documents within the caller's transaction. Some records are filed under a
// code or key rather than the user's id; those are found through a second document filed under the
// id.
void DeleteUserEverywhere(Transaction& tx, const std::string& objectId) {
  for (const std::string& path : {pub::User(objectId), pub::Stats(objectId), pub::Presence(objectId),
                                  pub::Inbox(objectId), pub::PushToken(objectId), priv::DailyBonus(objectId),
                                  std::string(priv::Deletions) + "/" + objectId})
    tx.Delete(path);
  // The document under the user's id is the one that names the code, so it is read before either
  // is deleted. The email login below works the same way.
  if (auto code = tx.Get(priv::SyncCodeOf(objectId))) {
    tx.Delete(priv::SyncCode(code->value("code", "")));
    tx.Delete(priv::SyncCodeOf(objectId));
  }
  if (auto login = tx.Get(priv::EmailLoginOf(objectId))) {
    tx.Delete(priv::EmailLogin(login->value("key", "")));
    tx.Delete(priv::EmailLoginOf(objectId));
  }
  for (StoredDocument& index : tx.List(priv::PvPIndexCollection(objectId))) {
    // The last path segment is the key of the shared line: a path ending in "/k1" gives "k1".
    std::string key = index.path.substr(index.path.rfind('/') + 1);
    if (auto line = tx.Get(priv::PvPLine(key))) {
      // The line is shared by two players, so the opponent's index entry has to go with it, or it
      // would point at nothing. The user's own entry is deleted after the block, even when the
      // line is already gone.
      for (const char* side : {"Player1ID", "Player2ID"}) {
        std::string other = line->value(side, "");
        if (other != objectId) tx.Delete(priv::PvPIndex(other, key));
      }
      tx.Delete(priv::PvPLine(key));
    }
    tx.Delete(index.path);
  }
  // Pointers to it are dropped lazily: GetUserDatas finds the document gone and starts afresh.
  // High-score rows are skipped while their document is missing and expire with their phase.
}

// ---- functions -------------------------------------------------------------------------------

namespace {

// 24 letters and 8 digits make 32 symbols, matching the draw of 0 to 31 in
// GetOrRegisterSyncAccountCode. Changing this text means changing that number as well.
constexpr char kSyncAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";  // no I, O, 0, 1
constexpr std::size_t kSyncCodeLength = 10;
constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;

// Fills in all the record keys that OwnUserData copies, so a new player's first reply is complete.
Json NewUserDocument(const std::string& objectId, const ServiceSettings& settings, const std::string& os,
                     std::int64_t now) {
  return Json{{"objectId", objectId},
              {"GoldCoins", settings.newPlayerInitialCoins},
              {"PlayerFaceBookId", ""},
              {"XP", 0},
              {"PlayerName", ""},
              {"PlayerImageURL", ""},
              {"Score", 0},
              {"TotalGamesPlayed", 0},
              {"TotalSingleGamesPlayed", 0},
              {"PlayerLanguage", ""},
              {"PlayerOS", os},
              {"HasFacebookLogin", false},
              {"HasPlatformLogin", false},
              {"IsFlaggedForDeletion", false},
              {"UpdatedAt", MakeTimestamp(now)}};
}

// The platform account this caller has proven (only the test hook records one; see D-1 in the
// service's header: without a verified sign-in nothing is linked).
std::optional<Json> PlatformProof(Transaction& tx, const Caller& caller, const std::optional<std::string>& platformId) {
  // A missing or empty id, a link that is not verified and a link not proven by this uid all give
  // the same empty result. On success the whole link document is returned, and its objectId names
  // the linked user.
  if (!platformId || platformId->empty()) return std::nullopt;
  auto link = tx.Get(priv::PlatformLink(*platformId));
  if (!link || !link->value("verified", false)) return std::nullopt;
  auto proven = link->value("provenBy", Json::array());
  bool mine = false;
  for (const Json& uid : proven)
    if (uid.is_string() && uid.get_ref<const std::string&>() == caller.uid) mine = true;
  if (!mine) return std::nullopt;
  return link;
}

Json GetUserDatas(FunctionContext& c, const Json& data) {
  RequireOwnPointer(c.caller, data, "anonymousUserID");
  std::string os = OptionalTextArg(data, "playerOS", 64).value_or("");
  auto platformId = OptionalTextArg(data, "platformUserID", 256);
  // "privateUserDataObjectId" and "localUniqueParseSyncString" are hints anyone could forge:
  // the pointer of this account alone decides which document it gets.
  // Read again inside the transaction: two first calls at once must not make two documents.
  std::string objectId;
  // No pointer leaves objectId empty, and a pointer to a missing document leaves user empty. Both
  // end in a new document, and the pointer is then written over.
  if (auto pointer = c.tx.Get(priv::Pointer(c.caller.uid))) objectId = pointer->value("objectId", "");
  std::optional<Json> user;
  if (!objectId.empty()) user = c.tx.Get(pub::User(objectId));
  bool isNew = false;
  // Only a missing document starts a new one; a record flagged for deletion but still stored is
  // returned as it is.
  if (!user) {
    objectId = RandomId(20);
    user = NewUserDocument(objectId, c.settings, os, c.now);
    c.tx.Put(pub::User(objectId), *user);
    c.tx.Put(priv::Pointer(c.caller.uid), Json{{"objectId", objectId}});
    isNew = true;
  }
  Json reply{{"AnonymousUserData", OwnUserData(*user)}, {"IsNewData", isNew}, {"RtdbSyncStatus", 0}};
  if (auto link = PlatformProof(c.tx, c.caller, platformId)) {
    std::string linked = link->value("objectId", "");
    // The linked account is offered only when it is a different, existing document that is not
    // flagged for deletion. This call does not switch to it; that takes RedirectUserData.
    auto other = linked.empty() || linked == objectId ? std::nullopt : c.tx.Get(pub::User(linked));
    if (other && !other->value("IsFlaggedForDeletion", false)) reply["PlatformUserData"] = OwnUserData(*other);
  }
  return reply;
}

// Only deletes; the next GetOrRegisterSyncAccountCode call draws the new code. Does nothing when
// the user has none.
void RotateSyncCode(Transaction& tx, const std::string& objectId) {
  if (auto code = tx.Get(priv::SyncCodeOf(objectId))) {
    tx.Delete(priv::SyncCode(code->value("code", "")));
    tx.Delete(priv::SyncCodeOf(objectId));
  }
}

// Moves the caller's pointer to another user document, by a proven platform account or by a
// sync-code grant. The document it pointed to before is neither merged nor deleted here.
Json RedirectUserData(FunctionContext& c, const Json& data) {
  RequireOwnPointer(c.caller, data, "anonymousUserID");
  std::string correct = TextArg(data, "correctUserID", 256);
  auto platformId = OptionalTextArg(data, "platformID", 256);
  auto appleId = OptionalTextArg(data, "appleUserID", 256);
  if (correct == c.caller.uid) return Json::object();  // keeps its own document
  if ((platformId && correct == *platformId) || (appleId && correct == *appleId)) {
    // The proof is asked for the id in correctUserID, which equals one of the two platform ids at
    // this point.
    auto link = PlatformProof(c.tx, c.caller, correct);
    if (!link) Denied("that platform account is not verified for this caller");
    std::string target = link->value("objectId", "");
    if (IsDeletedUser(c.tx.Get(pub::User(target)))) FunctionFailed("that account no longer exists");
    c.tx.Put(priv::Pointer(c.caller.uid), Json{{"objectId", target}});
    return Json::object();
  }
  // Another device's account: only on the strength of this caller's fresh sync-code grant.
  auto grant = c.tx.Get(priv::Grant(c.caller.uid));
  // The grant must name the same pointer that SyncAccount returned. It ends at the very
  // millisecond of expiresMs, and one without an expiry counts as expired.
  if (!grant || grant->value("pointer", "") != correct || grant->value("expiresMs", std::int64_t{0}) <= c.now)
    Denied("no account transfer was granted for that account");
  std::string target = grant->value("objectId", "");
  // Checked again although SyncAccount did so, because the account may have been deleted since the
  // grant was written.
  if (IsDeletedUser(c.tx.Get(pub::User(target)))) FunctionFailed("that account no longer exists");
  c.tx.Put(priv::Pointer(c.caller.uid), Json{{"objectId", target}});
  // Grant and code are used up together with the move of the pointer, so a further transfer needs
  // a new code.
  c.tx.Delete(priv::Grant(c.caller.uid));
  RotateSyncCode(c.tx, target);
  return Json::object();
}

Json GetOrRegisterSyncAccountCode(FunctionContext& c, const Json& data) {
  RequireOwnUser(c.caller, data, "userID");
  RequireOwnPointer(c.caller, data, "pointer");
  // Repeated calls return the same code until it is rotated or the user is deleted.
  if (auto existing = c.tx.Get(priv::SyncCodeOf(c.caller.objectId))) return Json{{"syncCode", existing->value("code", "")}};
  std::string code;
  // Draws again while the code is taken. With 32 symbols in 10 places there are 2^50 codes, so a
  // repeat is rare.
  do {
    code.assign(kSyncCodeLength, 'A');
    for (char& ch : code) ch = kSyncAlphabet[randombytes_uniform(32)];
  } while (c.tx.Get(priv::SyncCode(code)));
  // Two documents are written together: one leads from the code to the account, the other from the
  // user to the code. Rotation and deletion find the first through the second, so neither may be
  // written alone.
  c.tx.Put(priv::SyncCode(code), Json{{"objectId", c.caller.objectId}, {"pointer", c.caller.uid}, {"createdMs", c.now}});
  c.tx.Put(priv::SyncCodeOf(c.caller.objectId), Json{{"code", code}});
  return Json{{"syncCode", code}};
}

// Changes no pointer: it records what the caller may do next and shows the account's data.
Json SyncAccount(FunctionContext& c, const Json& data) {
  std::string typed = TextArg(data, "syncCode", 64, true);
  // Counted before the lookup, so wrong codes use up the limit as well.
  if (!c.impl.syncLookups.Take(c.caller.uid, c.now)) Refuse(429, codes::RateLimited, "too many sync-code lookups");
  std::string code;
  // Spaces, hyphens and case do not matter: "abcd-efgh jk" becomes "ABCDEFGHJK". The loop variable
  // is unsigned because isspace and toupper are undefined for negative values other than EOF.
  for (unsigned char ch : typed)
    if (!std::isspace(ch) && ch != '-') code += static_cast<char>(std::toupper(ch));
  auto entry = code.size() == kSyncCodeLength ? c.tx.Get(priv::SyncCode(code)) : std::nullopt;
  if (!entry) FunctionFailed("unknown sync code");
  std::string objectId = entry->value("objectId", "");
  // The caller's own code needs no grant: the returned uid makes RedirectUserData return without a
  // change.
  if (objectId == c.caller.objectId) return Json{{"pointer", c.caller.uid}};
  auto user = c.tx.Get(pub::User(objectId));
  if (IsDeletedUser(user)) FunctionFailed("unknown sync code");
  std::string pointer = entry->value("pointer", "");
  // Filed under the caller's uid, so a newer grant replaces an older one, and other accounts
  // cannot use it.
  c.tx.Put(priv::Grant(c.caller.uid),
           Json{{"pointer", pointer}, {"objectId", objectId}, {"expiresMs", c.now + kTransferGrantLifetimeMs}});
  return Json{{"pointer", pointer}, {"userData", OwnUserData(*user)}};
}

// Rounds down for negative numbers too, where plain division rounds towards zero; b must be
// positive. FloorDiv(-7, 3) is -((7 + 2) / 3) = -3, while -7 / 3 is -2.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

Json GetMyDailyBonus(FunctionContext& c, const Json& data) {
  RequireOwnUser(c.caller, data, "privateDataID");
  bool doTake = BoolArg(data, "doTake");
  // Moves the day boundary from midnight UTC to the configured offset; the result can be negative,
  // hence FloorDiv.
  std::int64_t shifted = c.now - c.settings.dayStartOffsetMs;
  std::int64_t today = FloorDiv(shifted, kDayMs);
  auto state = c.tx.Get(priv::DailyBonus(c.caller.objectId));
  std::int64_t runStart = state ? state->value("runStartDay", today) : today;
  std::vector<bool> taken(7, false);
  // A stored list that is not an array of exactly seven entries is read as nothing taken.
  if (state && state->value("taken", Json()).is_array() && (*state)["taken"].size() == 7)
    for (std::size_t i = 0; i < 7; ++i) taken[i] = (*state)["taken"][i].is_boolean() && (*state)["taken"][i].get<bool>();
  std::int64_t n = today - runStart;
  bool changed = !state;
  // Consecutive days: a run lasts seven days, and a missed day starts a new one today.
  if (n < 0 || n >= 7 || (n >= 1 && !taken[static_cast<std::size_t>(n - 1)])) {
    runStart = today;
    n = 0;
    std::fill(taken.begin(), taken.end(), false);
    changed = true;
  }
  // Comes after the reset, which guarantees that n lies between 0 and 6.
  if (doTake) {
    if (taken[static_cast<std::size_t>(n)]) FunctionFailed("today's bonus was already taken");
    taken[static_cast<std::size_t>(n)] = true;
    changed = true;
  }
  // A plain look at an unchanged run writes nothing.
  if (changed) c.tx.Put(priv::DailyBonus(c.caller.objectId), Json{{"runStartDay", runStart}, {"taken", taken}});
  // Time to the next day boundary. With an offset of 3 hours, 05:00 UTC is 2 hours into the day,
  // which leaves 22 hours or 79,200 seconds.
  double secondsLeft = static_cast<double>((today + 1) * kDayMs - shifted) / 1000.0;
  // DaysInARow counts from 0: on the third day of a run it is 2, the index of today in TakeStatus.
  return Json{{"TakeStatus", taken}, {"DaysInARow", n}, {"SecsRemaning", secondsLeft}};
}

}  // namespace

// Built once on the first call by a lambda run on the spot, so the map can be const afterwards.
// The returned reference stays valid while the program runs. A new account function has to be
// entered here to be found by name.
const std::unordered_map<std::string, ServerFunction>& ServerFunctions() {
  static const auto table = [] {
    std::unordered_map<std::string, ServerFunction> t;
    t["GetUserDatas"] = {true, GetUserDatas};
    t["RedirectUserData"] = {true, RedirectUserData};
    t["GetOrRegisterSyncAccountCode"] = {true, GetOrRegisterSyncAccountCode};
    t["SyncAccount"] = {true, SyncAccount};
    t["GetMyDailyBonus"] = {true, GetMyDailyBonus};
    RegisterGameFunctions(t);
    RegisterCompetitionFunctions(t);
    RegisterEmailFunctions(t);
    return t;
  }();
  return table;
}

}  // namespace servers::cloud
