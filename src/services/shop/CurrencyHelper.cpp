/*
 * Settles the currency that prices are shown in, from stored settings or from a country lookup
 * over the web. Init restores a stored pair of code and symbol; without one it starts the lookup
 * routine, which sends the request, waits for it and turns the reply's country into a currency.
 * Each outcome of the lookup ends in SetCurrencySymbol, which publishes the static code and
 * symbol. A country found in the table is also saved, while the fallback after a failure is not,
 * so a later start asks again.
 */
#include "services/shop/CurrencyHelper.h"

#include "core/BaseLocalStorage.h"
#include "platform/base/Log.h"
#include "platform/engine/Awaitables.h"
#include "platform/json/Json.h"

namespace {

// The geolocation reply, read by member name; every other member is ignored.
struct CurrencyData {
  std::string ip;
  std::optional<std::string> country_code;
};

std::optional<CurrencyData> ReadCurrencyData(const std::string& text) {
  // Parsing with exceptions off gives a discarded value for malformed text, which is no object and
  // so ends as nullopt.
  const platform::Json reply = platform::Json::parse(text, nullptr, false);
  if (!reply.is_object()) return std::nullopt;
  CurrencyData data;
  // A missing or non-string ip stays empty, which the lookup treats as a bad reply.
  if (auto ip = reply.find("ip"); ip != reply.end() && ip->is_string()) data.ip = ip->get<std::string>();
  if (auto code = reply.find("country_code"); code != reply.end() && code->is_string())
    data.country_code = code->get<std::string>();
  return data;
}

}  // namespace

void CurrencyHelper::Init() {
  if (!LocalStorageRef) {
    platform::Log::Error("CurrencyHelper: no local storage set");
    return;
  }
  const std::string code = LocalStorageRef->GetSetting(CURRENCY_CODE_KEY, "");
  const std::string symbol = LocalStorageRef->GetSetting(CURRENCY_SYMBOL_KEY, "");
  if (code.empty() || symbol.empty()) {
    // The shop start-up may call Init again while a lookup runs; one request is enough.
    if (!_lookupRunning) StartRoutine(CurrencyCodeByMyIP());
    return;
  }
  CurrencyCode = code;
  CurrencySymbol = symbol;
}

platform::Routine CurrencyHelper::CurrencyCodeByMyIP() {
  // Each exit clears this flag after a currency is set; left true, it would stop Init from
  // starting another lookup.
  _lookupRunning = true;
  if (GeolocationHost.empty()) {
    platform::Log::Info("Error with getting currency code: no geolocation service is configured");
    SetCurrencySymbol(std::string(DEFAULT_CURRENCY), false);
    _lookupRunning = false;
    co_return;
  }
  std::string base = GeolocationHost;
  while (!base.empty() && base.back() == '/') base.pop_back();
  const std::string url = base + "/check?access_key=" + EncodeQueryValue(GeolocationAccessKey);
  // Checked before sending, since the key is part of the address.
  if (!IsSecureOrLoopbackAddress(url)) {
    platform::Log::Warning("Error with getting currency code: the geolocation address must be https");
    SetCurrencySymbol(std::string(DEFAULT_CURRENCY), false);
    _lookupRunning = false;
    co_return;
  }
  _request = HttpGet(url, platform::HttpOptions{});
  co_await platform::WaitUntil{[this] { return !_request || _request->Done(); }};
  platform::HttpHandle request = std::move(_request);
  if (!request || !request->Success()) {
    const std::string error = request ? request->Error() : std::string("no request");
    platform::Log::Warning("Error with getting currency code: ", RedactKey(error));
    SetCurrencySymbol(std::string(DEFAULT_CURRENCY), false);
  } else if (std::optional<CurrencyData> data = ReadCurrencyData(request->Body()); !data || data->ip.empty()) {
    // Redaction comes before shortening, because a key cut at the limit would no longer match.
    platform::Log::Warning("Currency - IP - Bad response: ", LoggableReply(RedactKey(request->Body())));
    SetCurrencySymbol(std::string(DEFAULT_CURRENCY), false);
  } else if (const auto country = CountryToCurrency().find(data->country_code.value_or(""));
             data->country_code && country != CountryToCurrency().end()) {
    // Saved even when the symbol table lacks the currency: "SE" gives "SEK", which takes effect
    // and is stored as "USD".
    SetCurrencySymbol(country->second, true);
  } else {
    platform::Log::Warning("Currency - IP - Bad country code: ", LoggableReply(data->country_code.value_or("")));
    SetCurrencySymbol(std::string(DEFAULT_CURRENCY), false);
  }
  _lookupRunning = false;
}

void CurrencyHelper::SetCurrencySymbol(const std::string& currencyCode, bool saveToLocalStorage) {
  const auto& symbols = CurrencySymbolsByCurrencyCode();
  auto found = symbols.find(currencyCode);
  if (found == symbols.end()) found = symbols.find(DEFAULT_CURRENCY);
  CurrencyCode = found->first;
  CurrencySymbol = found->second;
  if (saveToLocalStorage && LocalStorageRef) {
    LocalStorageRef->SetSetting(CURRENCY_SYMBOL_KEY, found->second);
    LocalStorageRef->SetSetting(CURRENCY_CODE_KEY, found->first);
  }
}

std::string CurrencyHelper::LoggableReply(std::string_view reply) {
  static constexpr std::size_t kLimit = 200;
  std::string out;
  // The limit counts input bytes before escaping: a newline, 0x0A, becomes the four characters
  // \x0a.
  for (std::size_t i = 0; i < reply.size() && i < kLimit; ++i) {
    const unsigned char c = static_cast<unsigned char>(reply[i]);
    if (c < 0x20 || c == 0x7F) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  if (reply.size() > kLimit) out += "...";
  return out;
}

std::string CurrencyHelper::RedactKey(std::string text) const {
  // An empty search text matches at every position, so the loop below would keep inserting and
  // never end.
  if (GeolocationAccessKey.empty()) return text;
  for (const std::string& secret : {GeolocationAccessKey, EncodeQueryValue(GeolocationAccessKey)}) {
    for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 5))
      text.replace(at, secret.size(), "<key>");
  }
  return text;
}
