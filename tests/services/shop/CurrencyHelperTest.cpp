/*
 * A currency helper is wired to a scripted local HTTP server and an in-memory preference store,
 * and the tests check which currency a country reply puts into effect. Init either takes a stored
 * code and symbol or starts a lookup that finishes while the runner advances. The outcome lands in
 * two static fields and, for a known country, in local storage, so both places are cleared between
 * cases. The table tests then pin down which countries end with something other than dollars.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/GameSettingsDefaults.h"
#include "core/MavoGameSettings.h"
#include "core/MavoLocalStorage.h"
#include "platform/base/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/prefs/PreferenceStore.h"
#include "services/shop/CurrencyHelper.h"
#include "support/HttpFollower.h"
#include "support/TempDir.h"
#include "support/TinyHttpServer.h"

using testing_support::ScriptedResponse;
using testing_support::TinyHttpServer;

namespace {

// Sent as the access_key of the request; the tests search the log for this exact text to see that
// it stays out.
constexpr const char* kKey = "0123456789abcdef0123456789abcdef";

// The currency in effect is static and outlives the helper component, so it is reset before and
// after each test. The server, the storage and the helper are made anew for each test.
class CurrencyTest : public ::testing::Test {
protected:
  void SetUp() override {
    CurrencyHelper::CurrencyCode.reset();
    CurrencyHelper::CurrencySymbol.reset();
    platform::SetPreferenceStore(std::make_shared<platform::MemoryPreferenceStore>());
    // Settings and storage refer to each other, so both components are created before either
    // reference is set, and their Init calls wait until the whole object is wired.
    _runner.GetScene().Build([&] {
      platform::GameObject& object = _runner.GetScene().CreateObject("CoreSingletons");
      _settings = &object.AddComponent<MavoGameSettings>();
      _storage = &object.AddComponent<MavoLocalStorage>();
      FillDefaultGameSettings(*_settings);
      _settings->LocalStorageRef = _storage;
      _storage->BaseGameSettingsRef = _settings;
      _currency = &object.AddComponent<CurrencyHelper>();
      _currency->LocalStorageRef = _storage;
      _currency->GeolocationHost = _server.Url("");
      _currency->GeolocationAccessKey = kKey;
      _currency->HttpGet = _http.Getter();
    });
    _settings->Init();
    _storage->Init();
  }
  void TearDown() override {
    CurrencyHelper::CurrencyCode.reset();
    CurrencyHelper::CurrencySymbol.reset();
  }

  // The fallback text tells a key that was not stored from one stored with an empty value.
  std::string Stored(std::string_view key) const { return _storage->GetSetting(key, "<missing>"); }
  // Starts the helper and advances the runner until no lookup is running; it also returns when
  // Init started none. A failed ASSERT leaves only this function, so the caller still goes on to
  // its own checks.
  void Lookup() {
    _currency->Init();
    ASSERT_TRUE(_http.RunUntil([&] { return !_currency->LookupRunning(); }, 600));
  }

  testing_support::TempDir _dataDir;
  TinyHttpServer _server;
  platform::HeadlessRunner _runner;
  // Built from the runner, so it has to be declared after it; members are constructed in
  // declaration order and destroyed in reverse.
  services_test::HttpFollower _http{_runner};
  MavoGameSettings* _settings = nullptr;
  MavoLocalStorage* _storage = nullptr;
  CurrencyHelper* _currency = nullptr;
};

}  // namespace

TEST_F(CurrencyTest, TheLookupPutsACurrencyIntoEffectAndStoresOnlyAKnownCountry) {
  using Kind = ScriptedResponse::Kind;
  struct Case {
    const char* what;
    ScriptedResponse reply;
    const char* code;
    const char* symbol;
    bool stored;
    const char* logLine;  // nullptr: none expected
  };
  // A known country is stored even when its currency has no symbol: BR ends as USD and "$", and
  // both are saved. A reply that yields no known country gives the same dollars but saves nothing.
  // Country codes are matched with their case, so "il" is unknown although "IL" is not.
  const Case cases[] = {
      {"Israel", {Kind::Normal, 200, R"({"ip":"203.0.113.9","country_code":"IL","city":"Haifa"})", {}}, "ILS", "ILS", true, nullptr},
      {"Germany", {Kind::Normal, 200, R"({"ip":"203.0.113.9","country_code":"DE"})", {}}, "EUR", "\u20AC", true, nullptr},
      {"Britain", {Kind::Normal, 200, R"({"ip":"x","country_code":"GB"})", {}}, "GBP", "\u00A3", true, nullptr},
      {"Samoa gives euros", {Kind::Normal, 200, R"({"ip":"x","country_code":"WS"})", {}}, "EUR", "\u20AC", true, nullptr},
      {"Brazil has no symbol: dollars, stored", {Kind::Normal, 200, R"({"ip":"x","country_code":"BR"})", {}}, "USD", "$", true, nullptr},
      {"Estonia keeps its old code: dollars", {Kind::Normal, 200, R"({"ip":"x","country_code":"EE"})", {}}, "USD", "$", true, nullptr},
      {"unknown country", {Kind::Normal, 200, R"({"ip":"x","country_code":"XX"})", {}}, "USD", "$", false,
       "Currency - IP - Bad country code: XX"},
      {"lower-case country", {Kind::Normal, 200, R"({"ip":"x","country_code":"il"})", {}}, "USD", "$", false,
       "Currency - IP - Bad country code: il"},
      {"no country", {Kind::Normal, 200, R"({"ip":"x"})", {}}, "USD", "$", false, "Currency - IP - Bad country code: "},
      {"country not a text", {Kind::Normal, 200, R"({"ip":"x","country_code":972})", {}}, "USD", "$", false,
       "Currency - IP - Bad country code: "},
      {"empty ip", {Kind::Normal, 200, R"({"ip":"","country_code":"IL"})", {}}, "USD", "$", false,
       "Currency - IP - Bad response: {\"ip\":\"\""},
      {"no ip", {Kind::Normal, 200, R"({"country_code":"IL"})", {}}, "USD", "$", false, "Currency - IP - Bad response: "},
      {"not JSON", {Kind::Normal, 200, "<html>rate limited\n</html>", {}}, "USD", "$", false,
       "Currency - IP - Bad response: <html>rate limited\\x0a</html>"},
      {"a JSON array", {Kind::Normal, 200, R"([{"ip":"x","country_code":"IL"}])", {}}, "USD", "$", false,
       "Currency - IP - Bad response: "},
      {"server error", {Kind::Normal, 500, "oops", {}}, "USD", "$", false, "Error with getting currency code: HTTP 500"},
      {"connection closed", {Kind::Close, 200, "", {}}, "USD", "$", false, "Error with getting currency code: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CurrencyHelper::CurrencyCode.reset();
    CurrencyHelper::CurrencySymbol.reset();
    // A pair stored by the previous case would be used without a request, and this case's reply
    // would go unread.
    _storage->DeleteSetting(CurrencyHelper::CURRENCY_CODE_KEY);
    _storage->DeleteSetting(CurrencyHelper::CURRENCY_SYMBOL_KEY);
    _server.Route("/check", c.reply);
    platform::LogCapture log;
    Lookup();
    EXPECT_EQ(CurrencyHelper::CurrencyCode, c.code);
    EXPECT_EQ(CurrencyHelper::CurrencySymbol, c.symbol);
    EXPECT_EQ(Stored(CurrencyHelper::CURRENCY_CODE_KEY), c.stored ? c.code : "<missing>");
    EXPECT_EQ(Stored(CurrencyHelper::CURRENCY_SYMBOL_KEY), c.stored ? c.symbol : "<missing>");
    if (c.logLine) {
      // The expected text is only a part of the line, which lets a case name just the start of a
      // message. Control characters are logged escaped, so the line break in the HTML reply
      // appears as \x0a.
      EXPECT_TRUE(log.Contains(c.logLine)) << c.logLine;
    }
    // Runs for the successful cases too, since the request address contains the key and could
    // reach the log on either path.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(kKey), std::string::npos) << line.text;
  }
  ASSERT_FALSE(_http.Urls().empty());
  EXPECT_EQ(_http.Urls().front(), _server.Url("/check?access_key=") + kKey);
}

TEST_F(CurrencyTest, AStoredCurrencyIsUsedWithoutAskingAndHalfAStoredOneCountsAsNone) {
  _storage->SetSetting(CurrencyHelper::CURRENCY_CODE_KEY, std::string("GBP"));
  _storage->SetSetting(CurrencyHelper::CURRENCY_SYMBOL_KEY, std::string("\u00A3"));
  _currency->Init();
  EXPECT_EQ(CurrencyHelper::CurrencyCode, "GBP");
  EXPECT_EQ(CurrencyHelper::CurrencySymbol, "\u00A3");
  EXPECT_FALSE(_currency->LookupRunning());
  EXPECT_TRUE(_http.Urls().empty());

  CurrencyHelper::CurrencyCode.reset();
  CurrencyHelper::CurrencySymbol.reset();
  // The code GBP stays stored and only its symbol goes. Ending with JPY shows that the leftover
  // half was ignored and the server was asked.
  _storage->DeleteSetting(CurrencyHelper::CURRENCY_SYMBOL_KEY);
  _server.Route("/check", {ScriptedResponse::Kind::Normal, 200, R"({"ip":"x","country_code":"JP"})", {}});
  _currency->Init();
  // The reply may already be in when the lookup first waits for it, so only the outcome is checked.
  ASSERT_TRUE(_http.RunUntil([&] { return !_currency->LookupRunning(); }, 600));
  EXPECT_EQ(CurrencyHelper::CurrencyCode, "JPY");
  // This one request belongs to the second Init, as the first had made none.
  EXPECT_EQ(_http.Urls().size(), 1u);
}

TEST_F(CurrencyTest, AnInitDuringTheLookupAsksNoSecondTime) {
  _server.Route("/check", {ScriptedResponse::Kind::Normal, 200, R"({"ip":"x","country_code":"CA"})", {}});
  _currency->Init();
  // No frame runs between the two calls, so the second Init comes before the first lookup could be
  // carried on by the runner.
  _currency->Init();
  ASSERT_TRUE(_http.RunUntil([&] { return !_currency->LookupRunning(); }, 600));
  EXPECT_EQ(_http.Urls().size(), 1u);
  EXPECT_EQ(CurrencyHelper::CurrencyCode, "CAD");
}

TEST_F(CurrencyTest, WithoutAServiceOrWithAPlainRemoteAddressNothingIsAskedAndDollarsHoldForTheRun) {
  // An empty host, plain http to a remote name, a user part before the host and a scheme other
  // than http or https each end the lookup before a request. The fixture's own server address is
  // accepted, as the other tests show.
  for (const char* host : {"", "http://geo.example", "https://user@geo.example", "ftp://geo.example"}) {
    SCOPED_TRACE(host);
    CurrencyHelper::CurrencyCode.reset();
    _currency->GeolocationHost = host;
    Lookup();
    EXPECT_EQ(CurrencyHelper::CurrencyCode, "USD");
    EXPECT_EQ(CurrencyHelper::CurrencySymbol, "$");
    // The dollars apply to this run alone; with nothing stored, a later start is free to look the
    // country up.
    EXPECT_EQ(Stored(CurrencyHelper::CURRENCY_CODE_KEY), "<missing>");
  }
  EXPECT_TRUE(_http.Urls().empty());
}

TEST_F(CurrencyTest, TheKeyIsRedactedFromAnEchoedReply) {
  _server.Route("/check", {ScriptedResponse::Kind::Normal, 200, std::string("{\"error\":\"bad key ") + kKey + "\"}", {}});
  platform::LogCapture log;
  Lookup();
  EXPECT_TRUE(log.Contains("Currency - IP - Bad response: {\"error\":\"bad key <key>\"}"));
  // A long reply is shortened before it is logged: 500 characters come back as 203, so a whole
  // error page cannot fill the log.
  EXPECT_EQ(CurrencyHelper::LoggableReply(std::string(500, 'a')).size(), 203u);
}

// The tables, as the game uses them: which countries end with a currency other than dollars.
TEST(CurrencyTables, OnlyTheSymbolTableCurrenciesAreEverInEffect) {
  // A country's currency takes effect only if its code is also in the symbol table; otherwise the
  // player gets dollars. EE maps to EEK, which has no symbol, and so ends with USD, while WS maps
  // to EUR and keeps it.
  const auto& countries = CurrencyHelper::CountryToCurrency();
  const auto& symbols = CurrencyHelper::CurrencySymbolsByCurrencyCode();
  EXPECT_EQ(countries.size(), 250u);
  for (const auto& [country, code] : countries) {
    EXPECT_EQ(country.size(), 2u) << country;
    EXPECT_EQ(code.size(), 3u) << country;
  }
  EXPECT_EQ(symbols.size(), 12u);
  EXPECT_EQ(symbols.at("EUR"), "\u20AC");
  EXPECT_EQ(symbols.at("GBP"), "\u00A3");
  // The symbol alone does not identify a currency, since Australian and US dollars share "$"; the
  // shekel uses its own code as its symbol.
  EXPECT_EQ(symbols.at("AUD"), "$");
  EXPECT_EQ(symbols.at("ILS"), "ILS");

  // The rows that hold fixed values, several of them older codes of the standard.
  const std::map<std::string, std::string> exceptions = {
      {"AQ", "AQD"}, {"EE", "EEK"}, {"MR", "MRO"}, {"SV", "SVC"}, {"AS", "EUR"}, {"ER", "ETB"}, {"PS", "ILS"},
      {"SX", "ANG"}, {"BG", "BGL"}, {"GS", "GBP"}, {"SD", "SDD"}, {"TM", "TMM"}, {"BY", "BYR"}, {"HR", "HRK"},
      {"SK", "SKK"}, {"VE", "VEF"}, {"CW", "ANG"}, {"LT", "LTL"}, {"SL", "SLL"}, {"WS", "EUR"}, {"EC", "ECS"},
      {"LV", "LVL"}, {"SR", "SRG"}, {"ZM", "ZMK"}, {"EU", "EUR"}, {"MG", "MGF"}, {"ST", "STD"}, {"ZW", "ZWD"}};
  for (const auto& [country, code] : exceptions) EXPECT_EQ(countries.at(country), code) << country;

  // Turns the table round, from currency to its countries, leaving out USD and codes without a
  // symbol because both end in dollars.
  std::map<std::string, std::set<std::string>> notDollars;
  for (const auto& [country, code] : countries)
    if (code != "USD" && symbols.count(code)) notDollars[code].insert(country);
  const std::map<std::string, std::set<std::string>> expected = {
      {"EUR", {"AD", "AS", "AT", "AX", "BE", "BL", "CY", "DE", "ES", "EU", "FI", "FR", "GF", "GP", "GR", "IE", "IT",
               "LU", "MC", "ME", "MF", "MQ", "MT", "NL", "PM", "PT", "RE", "SI", "SM", "TF", "VA", "WS", "YT"}},
      {"GBP", {"GB", "GG", "GS", "IM", "JE"}},
      {"AUD", {"AU", "CC", "CX", "HM", "KI", "NF", "NR", "TV"}},
      {"CHF", {"CH", "LI"}},
      {"ILS", {"IL", "PS"}},
      {"JPY", {"JP"}},
      {"KRW", {"KR"}},
      {"PLN", {"PL"}},
      {"HKD", {"HK"}},
      {"CAD", {"CA"}},
      {"RUB", {"RU"}},
  };
  // Comparing the whole maps catches an added country as well as a lost one.
  EXPECT_EQ(notDollars, expected);
  // Only presence is checked here. SV, EC and ZW hold SVC, ECS and ZWD, and reach dollars because
  // those codes have no symbol.
  for (const char* us : {"US", "EC", "PR", "SV", "TL", "ZW"}) EXPECT_TRUE(countries.count(us)) << us;
}
