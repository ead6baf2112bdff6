// The player's e-mail and password: a second credential of their record, checked here, never a
// second session (the device stays signed in with its own account). "EmailLogin" registers the
// address on the caller's record or, with the right password for another record, grants the
// caller that record's transfer; "RecoverPassword" writes a reset link to the mail outbox; the
// reset page takes the new password. Addresses and tokens are personal or secret: never logged.
#include <sodium.h>

#include <filesystem>
#include <system_error>

#include "FormDecoding.h"
#include "ServiceInternal.h"
#include "platform/base/FileIO.h"
#include "platform/base/Log.h"
#include "platform/crypto/SecureRandom.h"
#include "platform/crypto/Sha256.h"

namespace servers::cloud {

using platform::Log;

namespace {

// 32 bytes make the 64 hex digits that IsToken expects.
constexpr std::size_t kTokenBytes = 32;

std::string HashPassword(const PasswordCost& cost, const std::string& password) {
  char hash[crypto_pwhash_STRBYTES];
  // The resulting text carries its own salt and cost figures, so PasswordMatches needs nothing
  // else, and changed cost settings leave earlier hashes verifiable.
  if (crypto_pwhash_str(hash, password.data(), password.size(), cost.opsLimit, cost.memLimit) != 0)
    Refuse(500, codes::Internal, "the password could not be hashed");
  return hash;
}

bool PasswordMatches(const Json& login, const std::string& password) {
  const std::string stored = login.value("hash", std::string());
  return !stored.empty() && crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

// Works in two steps: the login is read and the password hashed or verified first, then the
// transaction reads the login again and acts only if the first finding still holds.
Json EmailLogin(CloudService& service, CloudService::Impl& impl, const Caller& caller, const Json& data) {
  const std::string email = TextArg(data, "email", 254);
  const std::string password = TextArg(data, "password", 1024, true);
  // Every password was made with 6 to 1024 bytes, so the same check for known and unknown
  // addresses tells a caller nothing about which is which.
  CheckCredentials(email, password);
  if (caller.objectId.empty()) FunctionFailed("the account has no user document yet");
  const std::string key = EmailKey(email);
  const std::int64_t now = service.NowMs();
  // Both limits are asked before any hashing, so a refused attempt costs little. The second is
  // asked only if the first agrees.
  if (!impl.signInPerEmail.Take(key, now) || !impl.signInPerAddress.Take(caller.peer, now))
    Refuse(429, codes::RateLimited, "too many sign-in attempts; try again later");
  // The slow hash runs outside the transaction, so it holds no lock.
  const auto known = service.GetStore().Get(priv::EmailLogin(key));
  // Stays empty when a login was found; the transaction takes that as the sign that it has no hash
  // to register.
  std::string fresh;
  if (!known) fresh = HashPassword(service.Settings().passwordCost, password);
  else if (!PasswordMatches(*known, password)) Refuse(401, codes::Unauthenticated, "wrong e-mail or password");
  Json reply;
  service.GetStore().Transact(true, [&](Transaction& tx) {
    const auto login = tx.Get(priv::EmailLogin(key));
    if (!login) {
      if (fresh.empty()) FunctionFailed("the login changed meanwhile; try again");
      // One address per record: a new one replaces the record's earlier address.
      if (auto earlier = tx.Get(priv::EmailLoginOf(caller.objectId))) tx.Delete(priv::EmailLogin(earlier->value("key", "")));
      tx.Put(priv::EmailLogin(key), Json{{"objectId", caller.objectId}, {"hash", fresh}, {"createdMs", now}});
      // The login leads from address to record, this document from record to address. They are
      // written together, because the next change of address finds the login to delete only
      // through this one.
      tx.Put(priv::EmailLoginOf(caller.objectId), Json{{"key", key}});
      reply = Json{{"pointer", caller.uid}};
      return;
    }
    // The password was checked against the hash of the first read. If the login appeared since, or
    // a reset changed its hash, that check says nothing about the present one.
    if (!known || login->value("hash", "") != known->value("hash", ""))
      FunctionFailed("the login changed meanwhile; try again");
    const std::string objectId = login->value("objectId", "");
    if (objectId == caller.objectId) {
      reply = Json{{"pointer", caller.uid}};
      return;
    }
    const auto user = tx.Get(pub::User(objectId));
    if (IsDeletedUser(user)) FunctionFailed("that account no longer exists");
    // The label the caller names in "RedirectUserData": never a device account's id, which would
    // mean "keep my own record" there.
    const std::string pointer = "email:" + objectId;
    // The grant lies under the caller's uid, so a later sign-in to another record replaces it. The
    // transfer itself does not happen here.
    tx.Put(priv::Grant(caller.uid), Json{{"pointer", pointer}, {"objectId", objectId}, {"expiresMs", now + kTransferGrantLifetimeMs}});
    reply = Json{{"pointer", pointer}, {"userData", OwnUserData(*user)}};
  });
  return reply;
}

void WriteRecoveryMail(const ServiceSettings& settings, std::int64_t now, const std::string& email, const std::string& token) {
  if (settings.mailOutbox.empty()) {
    Log::Warning("cloud: a password recovery was asked for, but no mail outbox is set; no message was written");
    return;
  }
  namespace fs = std::filesystem;
  const fs::path folder = settings.mailOutbox;
  std::error_code ec;
  // Errors land in ec instead of being thrown; a folder that cannot be made shows up as the failed
  // write below.
  fs::create_directories(folder, ec);
  // Only the owner may enter the folder, since its messages hold working reset links.
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
  // The address passed CheckEmailAddress: no spaces or control characters can break the header.
  const std::string link = settings.publicBaseUrl + "/auth/reset?token=" + token;
  const std::string message = "To: " + email + "\r\n" +
                              "Subject: Your Mavo password\r\n"
                              "Content-Type: text/plain; charset=utf-8\r\n"
                              "\r\n"
                              "Someone asked to choose a new password for the Mavo account of this address.\r\n"
                              "To choose one, open this link within an hour (it works once):\r\n"
                              "\r\n" +
                              link +
                              "\r\n"
                              "\r\n"
                              "If it was not you, ignore this message: your password stays as it is.\r\n";
  // The random part keeps apart messages written in the same millisecond.
  const fs::path file = folder / (std::to_string(now) + "-" + platform::SecureRandomHex(8) + ".eml");
  if (!platform::WriteFileAtomic(file, message)) Log::Error("cloud: a recovery message could not be written to the mail outbox");
}

// Always the same answer, whether or not the address has a login.
Json RecoverPassword(CloudService& service, CloudService::Impl& impl, const Caller& caller, const Json& data) {
  const std::string email = TextArg(data, "email", 254);
  CheckEmailAddress(email);
  const std::string key = EmailKey(email);
  const std::int64_t now = service.NowMs();
  // The peer's limit is the one that EmailLogin and the reset page also draw on, so the three
  // share one budget per peer.
  if (!impl.recoveryMails.Take(key, now) || !impl.signInPerAddress.Take(caller.peer, now))
    Refuse(429, codes::RateLimited, "too many recovery requests; try again later");
  std::string token;
  service.GetStore().Transact(true, [&](Transaction& tx) {
    // Emptied first, so a run that finds no login cannot leave a token from an earlier run and
    // cause a mail.
    token.clear();
    const auto login = tx.Get(priv::EmailLogin(key));
    if (!login || IsDeletedUser(tx.Get(pub::User(login->value("objectId", ""))))) return;
    token = platform::SecureRandomHex(kTokenBytes);
    // The store gets only the token's SHA-256, so reading it does not yield a usable link;
    // LiveReset hashes the token it is given to find the document.
    tx.Put(priv::PasswordReset(platform::Sha256Hex(token)),
           Json{{"key", key}, {"expiresMs", now + service.Settings().resetLifetimeMs}});
  });
  // The mail is written after the transaction, so a link does not go out before its reset document
  // is stored.
  if (!token.empty()) WriteRecoveryMail(service.Settings(), now, email, token);
  return Json::object();
}

// ---- the reset page --------------------------------------------------------------------------

bool IsToken(const std::string& text) {
  // Upper-case digits are refused too. Form relies on this check when it puts the token into HTML.
  if (text.size() != kTokenBytes * 2) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Title and body go in unescaped, so callers must hand over finished HTML.
ApiResponse Page(int status, const std::string& title, const std::string& body) {
  return {status, "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                  "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                  "<title>Mavo</title></head>\n<body><h1>" +
                      title + "</h1>\n" + body + "\n</body></html>\n"};
}

ApiResponse Form(int status, const std::string& token, const std::string& problem) {
  // The token was checked to be lower hex, so it needs no escaping.
  return Page(status, "Choose a new password",
              (problem.empty() ? std::string() : "<p><strong>" + problem + "</strong></p>\n") +
                  "<form method=\"post\" action=\"/auth/reset\">\n"
                  "<input type=\"hidden\" name=\"token\" value=\"" + token + "\">\n"
                  "<p><label>New password <input type=\"password\" name=\"password\" minlength=\"6\" required></label></p>\n"
                  "<p><label>Again <input type=\"password\" name=\"confirm\" minlength=\"6\" required></label></p>\n"
                  "<p><button type=\"submit\">Save</button></p>\n</form>");
}

// One page serves malformed, unknown, expired and used tokens, so the answer does not tell them
// apart.
ApiResponse BadLink() {
  return Page(410, "This link no longer works",
              "<p>The link is not valid, has expired, or was already used. Ask for a new one in the game.</p>");
}

std::optional<Json> LiveReset(Transaction& tx, const std::string& token, std::int64_t now) {
  auto reset = tx.Get(priv::PasswordReset(platform::Sha256Hex(token)));
  // The lifetime ends at expiresMs itself; a document without that field reads as 0 and counts as
  // expired.
  if (!reset || reset->value("expiresMs", std::int64_t{0}) <= now) return std::nullopt;
  return reset;
}

}  // namespace

ApiResponse CloudService::ResetPasswordPage(bool post, const std::string& target, const std::string& body,
                                            const std::string& peer) {
  try {
    // A POST is read from its body alone, which is why the form carries the token in a hidden
    // field.
    const auto form = ParseForm(post ? std::string_view(body) : SplitRequestTarget(target).query);
    if (!form) return Page(400, "This request cannot be read", "<p>Open the link of the message again.</p>");
    auto field = [&](const char* name) {
      auto it = form->find(name);
      return it == form->end() ? std::string() : it->second;
    };
    const std::string token = field("token");
    if (!IsToken(token)) return BadLink();
    const std::int64_t now = NowMs();
    if (!post) {
      bool live = false;
      // Opening the link only looks, so a reload or a preview does not use it up.
      _store->Transact(false, [&](Transaction& tx) { live = LiveReset(tx, token, now).has_value(); });
      return live ? Form(200, token, "") : BadLink();
    }
    if (!_impl->signInPerAddress.Take(peer, now))
      return Page(429, "Too many attempts", "<p>Wait a few minutes, then open the link again.</p>");
    const std::string password = field("password");
    if (password != field("confirm")) return Form(400, token, "The two passwords differ.");
    // The form's minlength is applied by the browser, so the length is tested again here, in
    // bytes.
    if (password.size() < 6 || password.size() > 1024) return Form(400, token, "The password must have 6 to 1024 bytes.");
    bool live = false;
    // A first look keeps dead links from costing a slow hash. Its answer can be outdated once the
    // hash is ready, so the writing transaction below asks again.
    _store->Transact(false, [&](Transaction& tx) { live = LiveReset(tx, token, now).has_value(); });
    if (!live) return BadLink();
    const std::string hash = HashPassword(_settings.passwordCost, password);
    bool changed = false;
    _store->Transact(true, [&](Transaction& tx) {
      changed = false;
      auto reset = LiveReset(tx, token, now);
      if (!reset) return;
      // Deleting the reset in the transaction that sets the hash makes the link work once: of two
      // posts with the same token, the later finds nothing.
      tx.Delete(priv::PasswordReset(platform::Sha256Hex(token)));
      const std::string key = reset->value("key", "");
      auto login = tx.Get(priv::EmailLogin(key));
      // Without a login there is no hash to set; changed stays false and the visitor sees the
      // dead-link page.
      if (!login) return;
      (*login)["hash"] = hash;
      tx.Put(priv::EmailLogin(key), *login);
      changed = true;
    });
    if (!changed) return BadLink();
    return Page(200, "Your password was changed", "<p>Sign in with it in the game.</p>");
  } catch (const std::exception& e) {
    // The target holds the token: it is not logged.
    Log::Error("cloud: the password reset page failed: ", e.what());
    return Page(500, "Something went wrong", "<p>Try the link again later.</p>");
  }
}

// These two take the service itself instead of a ready transaction, as they open their own and
// keep slow work outside it.
void RegisterEmailFunctions(std::unordered_map<std::string, ServerFunction>& table) {
  table["EmailLogin"] = ServerFunction{true, nullptr, EmailLogin};
  table["RecoverPassword"] = ServerFunction{true, nullptr, RecoverPassword};
}

}  // namespace servers::cloud
