#pragma once
// The player's local currency: an ISO 4217 code and the symbol for showing prices in it. Kept in local
// storage once found; without it, an IP-geolocation service is asked for the country of the device's
// internet address, and a fixed table turns the country into a currency. Only the currencies of the
// symbol table are used; every other country ends with "USD".
//
// The geolocation service is configuration (an https address, or http on this machine, and its access
// key). With none configured the lookup fails at once and "USD" is in effect for the run. The access key
// travels in the request's query, so the request's address and any text that could echo it are never
// logged with the key in them.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/http/HttpClient.h"
#include "services/ServiceAddress.h"

class BaseLocalStorage;

class CurrencyHelper : public platform::Component {
public:
  static constexpr std::string_view CURRENCY_CODE_KEY = "CurrencyCodeKey";
  static constexpr std::string_view CURRENCY_SYMBOL_KEY = "CurrencySymbolKey";
  static constexpr std::string_view DEFAULT_CURRENCY = "USD";

  // Scene values.
  BaseLocalStorage* LocalStorageRef = nullptr;
  std::string GeolocationHost;       // e.g. "https://geo.example"; empty: no service
  std::string GeolocationAccessKey;  // never logged
  HttpGetter HttpGet = DefaultHttpGetter();

  // In effect for the process; none until known. Readers accept none while the lookup runs.
  static inline std::optional<std::string> CurrencyCode;
  static inline std::optional<std::string> CurrencySymbol;

  // Restores the stored currency, or starts the lookup (at most one at a time).
  void Init();
  // The lookup, a routine that resumes when the web request completes.
  platform::Routine CurrencyCodeByMyIP();
  // Puts a currency into effect: a code without a symbol becomes "USD". Saving stores the symbol, then
  // the code.
  void SetCurrencySymbol(const std::string& currencyCode, bool saveToLocalStorage);

  bool LookupRunning() const { return _lookupRunning; }

  // The country table (ISO 3166-1 alpha-2 plus "EU" -> currency) and the symbol table; built once.
  static const std::map<std::string, std::string, std::less<>>& CountryToCurrency();
  static const std::map<std::string, std::string, std::less<>>& CurrencySymbolsByCurrencyCode();

  // What a reply's text looks like in a log line: at most 200 characters, control characters escaped.
  static std::string LoggableReply(std::string_view reply);

private:
  std::string RedactKey(std::string text) const;

  bool _lookupRunning = false;
  platform::HttpHandle _request;
};
