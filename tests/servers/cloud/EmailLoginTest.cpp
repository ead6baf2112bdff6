// The e-mail login as a second credential of a player's record: registration, the transfer grant
// for another record, the refusals that tell a prober nothing, the rate limits, a deleted record;
// the recovery message in the outbox, the reset page and its form reader.
#include <filesystem>
#include <algorithm>
#include <map>
#include <regex>
#include <vector>

#include "ServiceFixture.h"
#include "platform/base/FileIO.h"
#include "servers/cloud/FormDecoding.h"
#include "servers/cloud/ServiceInternal.h"
#include "support/TempDir.h"

namespace cloud_test {
namespace {

namespace fs = std::filesystem;
using servers::cloud::ParseForm;
using servers::cloud::PercentDecode;

constexpr const char* kMail = "Dana@Mavo.io";

class EmailLoginTest : public ServiceFixture {
protected:
  // The base URL must match the pattern in TokenIn. Five sign-ins per address is small enough for
  // a test to use up in a few calls.
  void Adjust(servers::cloud::ServiceSettings& settings) override {
    settings.mailOutbox = (outbox / "mail").string();
    settings.publicBaseUrl = "https://cloud.mavo.test";
    settings.signInPerEmail = 5;
  }
  // The user is whoever makes the call, not necessarily the owner of the address. The reply is a
  // pointer equal to the caller's uid when the login belongs to the caller's record, a pointer
  // with userData when it belongs to another record, or an error with status and code.
  Json Login(const ServiceUser& user, const std::string& email, const std::string& password) {
    return Call(user, "EmailLogin", {{"email", email}, {"password", password}});
  }
  // Takes up the choice offered by Login: the pointer from its reply goes in as correctUserID.
  Json Redirect(const ServiceUser& user, const std::string& pointer) {
    return Call(user, "RedirectUserData",
                {{"anonymousUserID", user.uid}, {"correctUserID", pointer}, {"platformID", nullptr}, {"appleUserID", nullptr}});
  }
  // Asks which record the user's uid leads to at the moment, which shows whether a redirect has
  // really moved it.
  std::string RecordOf(const ServiceUser& user) {
    return Call(user, "GetUserDatas", {{"anonymousUserID", user.uid}})["AnonymousUserData"].value("objectId", "");
  }
  // The messages in the outbox, oldest first.
  std::vector<std::string> Mail() {
    std::vector<fs::path> files;
    // The folder may not exist before the first message is written, and that counts as an empty
    // outbox.
    if (fs::exists(outbox / "mail"))
      for (const auto& entry : fs::directory_iterator(outbox / "mail")) files.push_back(entry.path());
    // Directory iteration has no fixed order. Sorting by path gives oldest first as long as the
    // file names sort in the order of writing.
    std::sort(files.begin(), files.end());
    std::vector<std::string> messages;
    for (const fs::path& file : files) {
      EXPECT_EQ(file.extension(), ".eml") << file;
      messages.push_back(platform::ReadWholeFile(file).value_or(""));
    }
    return messages;
  }
  // Returns the 64 hex digits of the reset link, or an empty string when the message has no link
  // of exactly this form.
  static std::string TokenIn(const std::string& message) {
    std::smatch match;
    return std::regex_search(message, match, std::regex("https://cloud\\.mavo\\.test/auth/reset\\?token=([0-9a-f]{64})"))
               ? match[1].str()
               : "";
  }
  // The values are put into the form body without escaping, so pass only text that needs none; a &
  // or % in a password would change the form.
  ApiResponse ResetForm(const std::string& token, const std::string& password, const std::string& confirm) {
    return service->ResetPasswordPage(true, "/auth/reset", "token=" + token + "&password=" + password + "&confirm=" + confirm,
                                      "10.0.0.9");
  }

  testing_support::TempDir outbox{false};
};

TEST_F(EmailLoginTest, TheRightPasswordGrantsTheRecordAndAWrongOneNothing) {
  ServiceUser first = NewUser("first");
  ServiceUser second = NewUser("second");
  // The first login with a free address registers it on the caller's own record, and the reply
  // names the caller's own uid.
  EXPECT_EQ(Login(first, kMail, "Blue-Card-7"), Json({{"pointer", first.uid}})) << "registered on the caller's record";
  EXPECT_EQ(Login(first, "dana@mavo.io", "Blue-Card-7"), Json({{"pointer", first.uid}})) << "case does not matter";

  // Only the case of the password differs here, so unlike the address it is compared exactly.
  Json wrong = Login(second, kMail, "blue-card-7");
  EXPECT_EQ(wrong.value("status", 0), 401);
  EXPECT_EQ(wrong.value("code", ""), "unauthenticated");
  // The label is put together by hand from a known object id. Without a grant from a successful
  // login it must not work.
  EXPECT_EQ(Redirect(second, "email:" + first.objectId).value("status", 0), 403) << "a wrong password grants nothing";

  Json right = Login(second, kMail, "Blue-Card-7");
  ASSERT_TRUE(right.contains("userData")) << right.dump();
  EXPECT_EQ(right["userData"]["objectId"], first.objectId);
  const std::string pointer = right.value("pointer", "");
  EXPECT_NE(pointer, second.uid) << "the label must not read as 'keep my own record'";
  EXPECT_EQ(RecordOf(second), second.objectId) << "nothing moves before the choice";
  // The order of these steps is the point: login makes the grant, the redirect uses it up and
  // moves second to first's record, and a repeat of the same pointer is refused. The next login
  // then finds the address on the caller's own record and answers with second.uid.
  EXPECT_TRUE(Redirect(second, pointer).is_object());
  EXPECT_EQ(RecordOf(second), first.objectId);
  EXPECT_EQ(Redirect(second, pointer).value("status", 0), 403) << "the grant is used once";
  EXPECT_EQ(Login(second, kMail, "Blue-Card-7"), Json({{"pointer", second.uid}})) << "now its own record";

  // Neither the address nor the password is stored in the clear.
  const std::string key = servers::cloud::EmailKey(kMail);
  // The document must exist before the searches mean anything, since a missing one would contain
  // neither text.
  Json stored = Stored("_emailLogins/" + key);
  ASSERT_TRUE(stored.is_object());
  EXPECT_EQ(stored.dump().find("Blue-Card-7"), std::string::npos);
  EXPECT_EQ(stored.dump().find("mavo.io"), std::string::npos);
}

TEST_F(EmailLoginTest, BadArgumentsAreRefusedAlikeForKnownAndUnknownAddresses) {
  ServiceUser user = NewUser();
  ASSERT_EQ(Login(user, kMail, "Blue-Card-7").value("pointer", ""), user.uid);
  // Each row breaks one rule. The long address has 250 + 5 = 255 characters and the long password
  // 1025. The two short-password rows differ only in whether the address is registered and must
  // get the same code, so the reply does not reveal which addresses exist.
  const struct {
    Json data;
    const char* why;
  } cases[] = {
      {Json{{"password", "Blue-Card-7"}}, "no e-mail"},
      {Json{{"email", 7}, {"password", "Blue-Card-7"}}, "e-mail not a text"},
      {Json{{"email", "dana"}, {"password", "Blue-Card-7"}}, "no at sign"},
      {Json{{"email", "da na@mavo.io"}, {"password", "Blue-Card-7"}}, "a space"},
      {Json{{"email", "dana@mavo.io\r\nBcc: x@y.z"}, {"password", "Blue-Card-7"}}, "a line break"},
      {Json{{"email", std::string(250, 'a') + "@b.io"}, {"password", "Blue-Card-7"}}, "too long"},
      {Json{{"email", kMail}}, "no password"},
      {Json{{"email", kMail}, {"password", "short"}}, "a known address, a short password"},
      {Json{{"email", "nobody@mavo.io"}, {"password", "short"}}, "an unknown address, a short password"},
      {Json{{"email", kMail}, {"password", std::string(1025, 'p')}}, "too long a password"},
  };
  for (const auto& c : cases) {
    Json reply = Call(user, "EmailLogin", c.data);
    EXPECT_EQ(reply.value("code", ""), "invalid-argument") << c.why << ": " << reply.dump();
  }
  // The refused attempt with a short password must not have registered the address on the way.
  EXPECT_TRUE(Stored("_emailLogins/" + servers::cloud::EmailKey("nobody@mavo.io")).is_null());
  // A caller without a session gets nothing.
  EXPECT_EQ(Post("/fn/EmailLogin", Json{{"data", {{"email", kMail}, {"password", "Blue-Card-7"}}}}).status, 401);
}

TEST_F(EmailLoginTest, WrongPasswordsAreLimitedPerAddressEvenForTheRightOne) {
  ServiceUser owner = NewUser("owner");
  ServiceUser prober = NewUser("prober");
  ASSERT_EQ(Login(owner, kMail, "Blue-Card-7").value("pointer", ""), owner.uid);  // one attempt of five
  int refused = 0;
  // The owner's login was attempt one, so guesses 0 to 3 are attempts two to five and get 401.
  // Guesses 4 and 5 hit the limit and return another status, which leaves 4 refusals out of 6.
  for (int i = 0; i < 6; ++i) refused += Login(prober, kMail, "guess-" + std::to_string(i)).value("status", 0) == 401;
  EXPECT_EQ(refused, 4);
  // Over the limit the right password is turned away too; otherwise a prober could go on guessing
  // and watch for the one that works.
  EXPECT_EQ(Login(prober, kMail, "Blue-Card-7").value("code", ""), "rate-limited");
  EXPECT_EQ(Login(owner, kMail, "Blue-Card-7").value("code", ""), "rate-limited") << "per e-mail, whoever asks";
  // Eleven minutes on, the attempts no longer count and the right password works again.
  now += 11 * 60 * 1000;
  EXPECT_TRUE(Login(prober, kMail, "Blue-Card-7").contains("userData"));
}

TEST_F(EmailLoginTest, ADeletedRecordIsNeverGranted) {
  ServiceUser gone = NewUser("gone");
  ServiceUser other = NewUser("other");
  ASSERT_EQ(Login(gone, kMail, "Blue-Card-7").value("pointer", ""), gone.uid);
  // Setting the flag only asks for deletion; the record and its login remain until Sweep runs.
  // Between the two, even the right password must not hand the record over.
  ASSERT_EQ(Post("/doc/update", Json{{"path", "UserData/" + gone.objectId}, {"fields", {{"IsFlaggedForDeletion", true}}}}, gone.token).status, 200);
  EXPECT_EQ(Login(other, kMail, "Blue-Card-7").value("code", ""), "failed") << "flagged, not yet deleted";
  service->Sweep();
  EXPECT_TRUE(Stored("_emailLogins/" + servers::cloud::EmailKey(kMail)).is_null()) << "deleted with the record";
  // A different password succeeds here, so this is a new registration and nothing of the old login
  // is left.
  EXPECT_EQ(Login(other, kMail, "New-Card-8"), Json({{"pointer", other.uid}})) << "the address is free again";
  // A record keeps one address: a new one replaces it.
  EXPECT_EQ(Login(other, "dana.new@mavo.io", "New-Card-8").value("pointer", ""), other.uid);
  EXPECT_TRUE(Stored("_emailLogins/" + servers::cloud::EmailKey(kMail)).is_null());
}

TEST_F(EmailLoginTest, RecoveryMailsALinkThatSetsANewPasswordOnce) {
  ServiceUser owner = NewUser("owner");
  ServiceUser other = NewUser("other");
  ASSERT_EQ(Login(owner, kMail, "Blue-Card-7").value("pointer", ""), owner.uid);

  // Known and unknown addresses both answer with an empty object; only the outbox shows the
  // difference.
  EXPECT_EQ(Call(other, "RecoverPassword", {{"email", "nobody@mavo.io"}}), Json::object()) << "the same answer";
  EXPECT_TRUE(Mail().empty());
  EXPECT_EQ(Call(other, "RecoverPassword", {{"email", "dana@mavo.io"}}), Json::object());
  std::vector<std::string> mail = Mail();
  ASSERT_EQ(mail.size(), 1u);
  EXPECT_EQ(mail[0].rfind("To: dana@mavo.io\r\n", 0), 0u) << mail[0];
  EXPECT_NE(mail[0].find("\r\nSubject: "), std::string::npos);
  const std::string token = TokenIn(mail[0]);
  ASSERT_FALSE(token.empty()) << mail[0];
  // Looking up the mailed token itself as a key must find nothing.
  EXPECT_TRUE(Stored("_passwordResets/" + token).is_null()) << "only a digest of the token is kept";

  // Opening the page only shows the form. Neither this nor the two 400 answers below use up the
  // token, since the valid submission after them still succeeds.
  ApiResponse form = service->ResetPasswordPage(false, "/auth/reset?token=" + token, "", "10.0.0.9");
  EXPECT_EQ(form.status, 200);
  EXPECT_NE(form.body.find("<form method=\"post\""), std::string::npos);
  EXPECT_EQ(ResetForm(token, "New-Card-8", "New-Card-9").status, 400) << "the two differ";
  EXPECT_EQ(ResetForm(token, "short", "short").status, 400);
  EXPECT_EQ(ResetForm(token, "New-Card-8", "New-Card-8").status, 200);
  // 410 is the answer for a link that no longer works, for a second submission as well as for
  // opening the page again.
  EXPECT_EQ(ResetForm(token, "Other-Card-9", "Other-Card-9").status, 410) << "used once";
  EXPECT_EQ(service->ResetPasswordPage(false, "/auth/reset?token=" + token, "", "10.0.0.9").status, 410);

  EXPECT_EQ(Login(other, kMail, "Blue-Card-7").value("status", 0), 401) << "the old password is refused";
  EXPECT_TRUE(Login(other, kMail, "New-Card-8").contains("userData"));

  // A link expires after an hour, and the sweep forgets it.
  Call(other, "RecoverPassword", {{"email", kMail}});
  // Mail sorts oldest first, so back() is the message just requested.
  const std::string late = TokenIn(Mail().back());
  // 3601 seconds is one second past the hour. The form refuses the link at this point, before
  // Sweep has removed the entry.
  now += 3601 * 1000;
  EXPECT_EQ(ResetForm(late, "Late-Card-1", "Late-Card-1").status, 410);
  service->Sweep();
  // Starts at 1 so that the check fails if the transaction body does not run.
  std::size_t kept = 1;
  service->GetStore().Transact(false, [&](servers::cloud::Transaction& tx) { kept = tx.List("_passwordResets").size(); });
  EXPECT_EQ(kept, 0u);
}

TEST_F(EmailLoginTest, RecoveryRequestsAreLimitedPerAddress) {
  ServiceUser user = NewUser();
  ASSERT_EQ(Login(user, kMail, "Blue-Card-7").value("pointer", ""), user.uid);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Call(user, "RecoverPassword", {{"email", kMail}}), Json::object());
  // The fourth request for the same address is limited and sends nothing, so the outbox below
  // still holds three messages.
  EXPECT_EQ(Call(user, "RecoverPassword", {{"email", kMail}}).value("code", ""), "rate-limited");
  EXPECT_EQ(Call(user, "RecoverPassword", {{"email", "not an address"}}).value("code", ""), "invalid-argument");
  EXPECT_EQ(Mail().size(), 3u);
}

TEST_F(EmailLoginTest, TheResetPageAnswersBadLinksWithAPage) {
  const std::string unknown(64, 'a');
  // 400 is for input that cannot be read as a form: a broken escape, a repeated name or an encoded
  // zero byte. 410 is for readable input whose token is absent, empty, too short or unknown. The
  // GET rows carry the form in the query, the POST rows in the body.
  const struct {
    bool post;
    std::string target, body;
    int status;
  } cases[] = {
      {false, "/auth/reset", "", 410},
      {false, "/auth/reset?token=", "", 410},
      {false, "/auth/reset?token=" + unknown, "", 410},
      {false, "/auth/reset?token=" + unknown.substr(1), "", 410},
      {false, "/auth/reset?token=%zz", "", 400},
      {false, "/auth/reset?token=a&token=b", "", 400},
      {false, "/auth/reset?token=<script>", "", 410},
      {true, "/auth/reset", "token=" + unknown + "&password=New-Card-8&confirm=New-Card-8", 410},
      {true, "/auth/reset", "password=New-Card-8&confirm=New-Card-8", 410},
      {true, "/auth/reset", std::string("token=%00"), 400},
  };
  for (const auto& c : cases) {
    ApiResponse page = service->ResetPasswordPage(c.post, c.target, c.body, "10.0.0.9");
    EXPECT_EQ(page.status, c.status) << c.target << " " << c.body;
    // Errors must also be complete pages, because a person sees them in a browser.
    EXPECT_EQ(page.body.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_EQ(page.body.find("<script>"), std::string::npos) << "nothing typed is echoed";
  }
}

TEST(FormDecoding, ReadsFormsAndRefusesBrokenOnes) {
  // The flag decides whether + means a space. A real plus is written %2B and survives either way.
  EXPECT_EQ(PercentDecode("a%20b+c%2Bd", true), "a b c+d");
  EXPECT_EQ(PercentDecode("a+b", false), "a+b");
  // Fields are split before they are decoded, so p%26q%3D becomes p&q= and is not cut at the
  // decoded &. The empty piece between && is skipped, and a name without = gets an empty value.
  EXPECT_EQ(ParseForm("token=ab&password=p%26q%3D&&empty"),
            (std::map<std::string, std::string>{{"token", "ab"}, {"password", "p&q="}, {"empty", ""}}));
  // An empty form is valid and gives an empty map, unlike the broken inputs below, which give no
  // value.
  EXPECT_EQ(ParseForm(""), (std::map<std::string, std::string>{}));
  // The last input is refused for its number of fields: nine distinct names, each of which would
  // be fine alone.
  for (const char* bad : {"%", "a=%4", "a=%g0", "a=%00", "=value", "a=1&a=2", "a&b&c&d&e&f&g&h&i"})
    EXPECT_FALSE(ParseForm(bad).has_value()) << bad;
}

}  // namespace
}  // namespace cloud_test
