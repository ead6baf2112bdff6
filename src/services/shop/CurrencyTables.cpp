// The two fixed tables of the local currency.
#include "services/shop/CurrencyHelper.h"

// Every ISO 3166-1 alpha-2 country plus "EU", each with the ISO 4217 code of its national currency; some
// rows hold older codes of the standard on purpose (EE, LV, LT, SK, HR and BG keep their pre-euro codes,
// AS and WS give euros), and only the currencies of the symbol table are ever put into effect.
const std::map<std::string, std::string, std::less<>>& CurrencyHelper::CountryToCurrency() {
  // The lookup searches this map with the country code exactly as the reply gives it. Keys are
  // upper case and compared byte for byte, so "us" would count as a bad country code. A row
  // decides only half of the result, because its currency must also have a symbol: "CH" gives
  // "CHF", which is kept, while "EE" gives "EEK", which has no symbol and ends as "USD". A changed
  // row does not reach a device that already has a stored currency, since Init then skips the
  // lookup. Row order has no effect, as the map sorts by key, but a repeated key would silently
  // keep a single row.
  static const std::map<std::string, std::string, std::less<>> table = {
    {"AD", "EUR"}, {"AE", "AED"}, {"AF", "AFN"}, {"AG", "XCD"}, {"AI", "XCD"}, {"AL", "ALL"}, {"AM", "AMD"},
    {"AO", "AOA"}, {"AQ", "AQD"}, {"AR", "ARS"}, {"AS", "EUR"}, {"AT", "EUR"}, {"AU", "AUD"}, {"AW", "AWG"},
    {"AX", "EUR"}, {"AZ", "AZN"}, {"BA", "BAM"}, {"BB", "BBD"}, {"BD", "BDT"}, {"BE", "EUR"}, {"BF", "XOF"},
    {"BG", "BGL"}, {"BH", "BHD"}, {"BI", "BIF"}, {"BJ", "XOF"}, {"BL", "EUR"}, {"BM", "BMD"}, {"BN", "BND"},
    {"BO", "BOB"}, {"BQ", "USD"}, {"BR", "BRL"}, {"BS", "BSD"}, {"BT", "BTN"}, {"BV", "NOK"}, {"BW", "BWP"},
    {"BY", "BYR"}, {"BZ", "BZD"}, {"CA", "CAD"}, {"CC", "AUD"}, {"CD", "CDF"}, {"CF", "XAF"}, {"CG", "XAF"},
    {"CH", "CHF"}, {"CI", "XOF"}, {"CK", "NZD"}, {"CL", "CLP"}, {"CM", "XAF"}, {"CN", "CNY"}, {"CO", "COP"},
    {"CR", "CRC"}, {"CU", "CUP"}, {"CV", "CVE"}, {"CW", "ANG"}, {"CX", "AUD"}, {"CY", "EUR"}, {"CZ", "CZK"},
    {"DE", "EUR"}, {"DJ", "DJF"}, {"DK", "DKK"}, {"DM", "XCD"}, {"DO", "DOP"}, {"DZ", "DZD"}, {"EC", "ECS"},
    {"EE", "EEK"}, {"EG", "EGP"}, {"EH", "MAD"}, {"ER", "ETB"}, {"ES", "EUR"}, {"ET", "ETB"}, {"EU", "EUR"},
    {"FI", "EUR"}, {"FJ", "FJD"}, {"FK", "FKP"}, {"FM", "USD"}, {"FO", "DKK"}, {"FR", "EUR"}, {"GA", "XAF"},
    {"GB", "GBP"}, {"GD", "XCD"}, {"GE", "GEL"}, {"GF", "EUR"}, {"GG", "GBP"}, {"GH", "GHS"}, {"GI", "GIP"},
    {"GL", "DKK"}, {"GM", "GMD"}, {"GN", "GNF"}, {"GP", "EUR"}, {"GQ", "XAF"}, {"GR", "EUR"}, {"GS", "GBP"},
    {"GT", "GTQ"}, {"GU", "USD"}, {"GW", "XOF"}, {"GY", "GYD"}, {"HK", "HKD"}, {"HM", "AUD"}, {"HN", "HNL"},
    {"HR", "HRK"}, {"HT", "HTG"}, {"HU", "HUF"}, {"ID", "IDR"}, {"IE", "EUR"}, {"IL", "ILS"}, {"IM", "GBP"},
    {"IN", "INR"}, {"IO", "USD"}, {"IQ", "IQD"}, {"IR", "IRR"}, {"IS", "ISK"}, {"IT", "EUR"}, {"JE", "GBP"},
    {"JM", "JMD"}, {"JO", "JOD"}, {"JP", "JPY"}, {"KE", "KES"}, {"KG", "KGS"}, {"KH", "KHR"}, {"KI", "AUD"},
    {"KM", "KMF"}, {"KN", "XCD"}, {"KP", "KPW"}, {"KR", "KRW"}, {"KW", "KWD"}, {"KY", "KYD"}, {"KZ", "KZT"},
    {"LA", "LAK"}, {"LB", "LBP"}, {"LC", "XCD"}, {"LI", "CHF"}, {"LK", "LKR"}, {"LR", "LRD"}, {"LS", "LSL"},
    {"LT", "LTL"}, {"LU", "EUR"}, {"LV", "LVL"}, {"LY", "LYD"}, {"MA", "MAD"}, {"MC", "EUR"}, {"MD", "MDL"},
    {"ME", "EUR"}, {"MF", "EUR"}, {"MG", "MGF"}, {"MH", "USD"}, {"MK", "MKD"}, {"ML", "XOF"}, {"MM", "MMK"},
    {"MN", "MNT"}, {"MO", "MOP"}, {"MP", "USD"}, {"MQ", "EUR"}, {"MR", "MRO"}, {"MS", "XCD"}, {"MT", "EUR"},
    {"MU", "MUR"}, {"MV", "MVR"}, {"MW", "MWK"}, {"MX", "MXN"}, {"MY", "MYR"}, {"MZ", "MZN"}, {"NA", "NAD"},
    {"NC", "XPF"}, {"NE", "XOF"}, {"NF", "AUD"}, {"NG", "NGN"}, {"NI", "NIO"}, {"NL", "EUR"}, {"NO", "NOK"},
    {"NP", "NPR"}, {"NR", "AUD"}, {"NU", "NZD"}, {"NZ", "NZD"}, {"OM", "OMR"}, {"PA", "PAB"}, {"PE", "PEN"},
    {"PF", "XPF"}, {"PG", "PGK"}, {"PH", "PHP"}, {"PK", "PKR"}, {"PL", "PLN"}, {"PM", "EUR"}, {"PN", "NZD"},
    {"PR", "USD"}, {"PS", "ILS"}, {"PT", "EUR"}, {"PW", "USD"}, {"PY", "PYG"}, {"QA", "QAR"}, {"RE", "EUR"},
    {"RO", "RON"}, {"RS", "RSD"}, {"RU", "RUB"}, {"RW", "RWF"}, {"SA", "SAR"}, {"SB", "SBD"}, {"SC", "SCR"},
    {"SD", "SDD"}, {"SE", "SEK"}, {"SG", "SGD"}, {"SH", "SHP"}, {"SI", "EUR"}, {"SJ", "NOK"}, {"SK", "SKK"},
    {"SL", "SLL"}, {"SM", "EUR"}, {"SN", "XOF"}, {"SO", "SOS"}, {"SR", "SRG"}, {"SS", "SSP"}, {"ST", "STD"},
    {"SV", "SVC"}, {"SX", "ANG"}, {"SY", "SYP"}, {"SZ", "SZL"}, {"TC", "USD"}, {"TD", "XAF"}, {"TF", "EUR"},
    {"TG", "XOF"}, {"TH", "THB"}, {"TJ", "TJS"}, {"TK", "NZD"}, {"TL", "USD"}, {"TM", "TMM"}, {"TN", "TND"},
    {"TO", "TOP"}, {"TR", "TRY"}, {"TT", "TTD"}, {"TV", "AUD"}, {"TW", "TWD"}, {"TZ", "TZS"}, {"UA", "UAH"},
    {"UG", "UGX"}, {"UM", "USD"}, {"US", "USD"}, {"UY", "UYU"}, {"UZ", "UZS"}, {"VA", "EUR"}, {"VC", "XCD"},
    {"VE", "VEF"}, {"VG", "USD"}, {"VI", "USD"}, {"VN", "VND"}, {"VU", "VUV"}, {"WF", "XPF"}, {"WS", "EUR"},
    {"YE", "YER"}, {"YT", "EUR"}, {"ZA", "ZAR"}, {"ZM", "ZMK"}, {"ZW", "ZWD"},
  };
  // The same object comes back on each call. The lookup depends on this: it takes its iterator
  // from one call and compares it with end() from another, which would be invalid if the table
  // were returned by value.
  return table;
}

// This table is the gate for what can take effect through SetCurrencySymbol, which replaces a code
// not found here with the "USD" row and reads that row without a further check. The "USD" row must
// therefore stay. Adding a currency here is enough to enable it for the countries that already map
// to it: a "SEK" row would make "SE" end as "SEK" instead of "USD".
const std::map<std::string, std::string, std::less<>>& CurrencyHelper::CurrencySymbolsByCurrencyCode() {
  // The escapes are the euro and pound signs; the codes without a sign of their own here are shown
  // as the code itself. "AUD" and "USD" share "$", so a symbol does not identify a currency and
  // the code has to be kept beside it.
  static const std::map<std::string, std::string, std::less<>> table = {
      {"JPY", "JPY"}, {"CAD", "CAD"}, {"KRW", "KRW"}, {"CHF", "CHF"}, {"PLN", "PLN"}, {"EUR", "\u20AC"},
      {"HKD", "HKD"}, {"ILS", "ILS"}, {"GBP", "\u00A3"}, {"RUB", "RUB"}, {"AUD", "$"},   {"USD", "$"},
  };
  // SetCurrencySymbol holds this reference and an iterator into the map while it publishes and
  // saves, which works because the table is const and lives until the program ends.
  return table;
}
