/*
 * Loads one translation table per supported language and turns keys into finished display texts.
 * Init fills the tables, marks them ready and then sets the language; before that, Translate hands
 * back the key. A lookup tries the requested language, then the default one. Translate then fills
 * placeholders, resolves escapes, shapes Hebrew, applies the letter case and adds the surrounding
 * texts, in that order. Two developer reports compare the loaded tables.
 */
#include "core/TranslateUtil.h"

#include <unicode/uchar.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <charconv>
#include <set>

#include "core/BaseGameSettings.h"
#include "core/InvariantFormat.h"
#include "platform/base/AppPaths.h"
#include "platform/base/FileIO.h"
#include "platform/base/Log.h"
#include "platform/bidi/Bidi.h"

bool TranslateUtil::BoldizeHebrewFont = false;
Event<> TranslateUtil::ELanguageChanged;
// Kept in enum order, which fixes the order of languages in both reports. Init lets in only
// languages the settings support.
std::map<TranslateUtil::LanguageName, TranslationTable> TranslateUtil::_languages;
bool TranslateUtil::_inited = false;

namespace {

using LanguageName = TranslateUtil::LanguageName;

LanguageName DefaultLanguage() {
  return BaseGameSettings::Instance ? BaseGameSettings::Instance->LanguageDefault : LanguageName::English;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // The pattern must not be empty: the search would then match at the same place for ever.
  // Inserted text is not searched again, so a replacement that contains the pattern does not loop.
  if (text.find(from) == std::string::npos) return;
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(from, start)) != std::string::npos; start = at + from.size())
    out.append(text, start, at - start).append(to);
  out.append(text, start, std::string::npos);
  text = std::move(out);
}

// Whether the text holds a Hebrew letter (U+05D0-U+05EA) or an Arabic letter (U+0627-U+064A).
bool HasHebrewOrArabicLetter(std::string_view text) {
  const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  for (int32_t i = 0; i < unicode.length();) {
    const UChar32 c = unicode.char32At(i);
    if ((c >= 0x05D0 && c <= 0x05EA) || (c >= 0x0627 && c <= 0x064A)) return true;
    i += U16_LENGTH(c);
  }
  return false;
}

std::string RightToLeft(std::string_view text) {
  // Texts without such letters, for example plain numbers or Latin words, skip shaping and come
  // back unchanged.
  if (text.empty() || !HasHebrewOrArabicLetter(text)) return std::string(text);
  return platform::RTL::GetText(text, false, false, 0, false);
}

bool ParsesAsInt32(std::string_view text) {
  // from_chars accepts neither leading spaces nor a plus sign, so both are removed first. " +42 "
  // passes; "1,234", "12a" and "2147483648" do not, the last being one above the 32-bit maximum.
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

std::string CaseMapped(std::string_view text, bool upper) {
  // The root locale keeps the mapping independent of the machine; Turkish rules would turn "i"
  // into a dotted capital.
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  if (upper) unicode.toUpper(icu::Locale::getRoot());
  else unicode.toLower(icu::Locale::getRoot());
  std::string out;
  unicode.toUTF8String(out);
  return out;
}

// First code point upper-cased, the rest lower-cased.
std::string CapitaliseWord(std::string_view word) {
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(word.data(), static_cast<int32_t>(word.size())));
  unicode.toLower(icu::Locale::getRoot());
  if (unicode.isEmpty()) return {};
  const UChar32 first = unicode.char32At(0);
  icu::UnicodeString result(u_toupper(first));
  result.append(unicode, U16_LENGTH(first), unicode.length());
  std::string out;
  result.toUTF8String(out);
  return out;
}

std::size_t CodePointCount(std::string_view text) {
  // Counts the bytes that do not continue a UTF-8 sequence: a four-letter Hebrew word has eight
  // bytes and counts as 4.
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Loading and the current language

void TranslateUtil::Init() {
  // Starting empty lets Init run again with other tables. Without settings no language counts as
  // supported, so no table is loaded and lookups give empty texts.
  _languages.clear();
  for (const LanguageNameObject& entry : TranslationXMLs) {
    if (!CheckIfLanguageSupported(entry.Language)) continue;
    const std::string name = EnumToText(entry.Language);
    if (_languages.count(entry.Language) != 0) {
      platform::Log::Error("TranslateUtil: a second table for ", name, " was ignored");
      continue;
    }
    TranslationTable table = ReadTranslationTable(entry.File);
    // Keeps a badly damaged table from flooding the log: eight problems give five lines and one "3
    // more problems".
    constexpr std::size_t MaxReported = 5;
    for (std::size_t i = 0; i < std::min(table.Problems.size(), MaxReported); ++i)
      platform::Log::Warning("TranslateUtil: table ", name, ": ", table.Problems[i]);
    if (table.Problems.size() > MaxReported)
      platform::Log::Warning("TranslateUtil: table ", name, ": ", table.Problems.size() - MaxReported, " more problems");
    _languages.emplace(entry.Language, std::move(table));
  }
  if (BaseGameSettings::Instance) {
    for (LanguageName language : BaseGameSettings::Instance->SupportedLanguages)
      if (_languages.count(language) == 0)
        platform::Log::Error("TranslateUtil: the supported language ", EnumToText(language), " has no table");
    if (!CheckIfLanguageSupported(DefaultLanguage()))
      platform::Log::Error("TranslateUtil: the default language ", EnumToText(DefaultLanguage()), " is not supported");
  }
  BoldizeHebrewFont = BoldizeHebrewFontRef;
  // Must come before SetCurrentLanguage below, whose listeners may translate at once; with the
  // flag still false they would get bare keys.
  _inited = true;

  // A current language that the settings do not support gives way to the default. The call is made
  // even when nothing changed, so views and listeners are refreshed once the tables are loaded.
  LanguageName language = CurrentLanguage();
  if (!CheckIfLanguageSupported(language)) language = DefaultLanguage();
  SetCurrentLanguage(language);
}

void TranslateUtil::SetCurrentLanguage(LanguageName language) {
  // The settings change first, because CurrentLanguage reads them when a view or listener
  // translates.
  if (BaseGameSettings::Instance) BaseGameSettings::Instance->SetLanguage(language);
  // Loops over a copy because a view may register another while it updates, which could move the
  // vector's elements. One added meanwhile waits for the next change.
  const std::vector<IRTLSensitive*> views = RTLSensitiveViews;
  for (IRTLSensitive* view : views)
    if (view != nullptr) view->UpdateRTLObjects();
  ELanguageChanged();
}

void TranslateUtil::AddRTLSensitiveView(IRTLSensitive* view) {
  // The list holds plain pointers and does not filter duplicates: a view added twice is updated
  // twice, and it must stay alive while listed.
  if (view != nullptr) RTLSensitiveViews.push_back(view);
}

TranslateUtil::LanguageName TranslateUtil::CurrentLanguage() {
  return BaseGameSettings::Instance ? BaseGameSettings::Instance->Language() : LanguageName::English;
}

bool TranslateUtil::CheckIfLanguageSupported(LanguageName language) {
  if (!BaseGameSettings::Instance) return false;
  const auto& supported = BaseGameSettings::Instance->SupportedLanguages;
  return std::find(supported.begin(), supported.end(), language) != supported.end();
}

// ---------------------------------------------------------------------------------------------------
// Developer reports

namespace {

std::optional<std::filesystem::path> WriteReport(const char* fileName, const std::string& text) {
  const std::filesystem::path path = platform::AppPaths::DataDir() / fileName;
  if (!platform::WriteFileAtomic(path, text)) {
    platform::Log::Error("TranslateUtil: the report ", path.string(), " could not be written");
    return std::nullopt;
  }
  platform::Log::Info("TranslateUtil: wrote ", path.string());
  return path;
}

// One cell of a tab-separated line: what would end the cell or the line is escaped.
std::string Cell(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      // The backslash is escaped too, so a cell that holds a real tab differs from one that holds
      // a backslash followed by "t".
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::optional<std::filesystem::path> TranslateUtil::CheckMissingTranslations() {
  // Keys are gathered from all tables first, so a key absent from the default language shows up as
  // well.
  std::set<std::string> keys;
  for (const auto& [language, table] : _languages)
    for (const auto& [key, text] : table.Entries) keys.insert(key);
  std::string report;
  for (const auto& [language, table] : _languages) {
    std::vector<const std::string*> missing;
    for (const std::string& key : keys)
      if (!table.Find(key)) missing.push_back(&key);
    report += EnumToText(language) + ": " + std::to_string(missing.size()) + " missing\n";
    for (const std::string* key : missing) report += "  " + *key + "\n";
  }
  return WriteReport(MISSING_TRANSLATIONS_FILE, report);
}

std::optional<std::filesystem::path> TranslateUtil::CreateAllTranslationsText() {
  std::set<std::string> keys;
  std::string report = "key";
  for (const auto& [language, table] : _languages) {
    report += "\t" + EnumToText(language);
    for (const auto& [key, text] : table.Entries) keys.insert(key);
  }
  report += "\n";
  for (const std::string& key : keys) {
    report += Cell(key);
    // Same map order as the heading line, so texts stand under their language; a missing one
    // leaves an empty cell and keeps the columns aligned.
    for (const auto& [language, table] : _languages) {
      const std::string* text = table.Find(key);
      report += "\t" + (text ? Cell(*text) : std::string());
    }
    report += "\n";
  }
  return WriteReport(ALL_TRANSLATIONS_FILE, report);
}

void TranslateUtil::ResetForTesting() {
  _languages.clear();
  _inited = false;
  BoldizeHebrewFont = false;
  ELanguageChanged.Clear();
}

// ---------------------------------------------------------------------------------------------------
// Lookup

std::string TranslateUtil::GetTranslationInDefaultLanguage(std::string_view key) {
  // There is no support check here: this is the last resort, so a missing table or key ends as
  // empty text.
  const auto table = _languages.find(DefaultLanguage());
  if (table == _languages.end()) return {};
  const std::string* text = table->second.Find(key);
  return text ? *text : std::string();
}

std::string TranslateUtil::TranslateByLanguageName(std::string_view key, LanguageName language) {
  if (!CheckIfLanguageSupported(language)) {
    platform::Log::Info("The language \"", EnumToText(language), "\" was not found.");
    return GetTranslationInDefaultLanguage(key);
  }
  // A supported language may still lack its table or this key; both cases fall through to the
  // default language.
  const auto table = _languages.find(language);
  if (table != _languages.end())
    if (const std::string* text = table->second.Find(key)) return *text;
  return GetTranslationInDefaultLanguage(key);
}

// ---------------------------------------------------------------------------------------------------
// Formatting

bool TranslateUtil::FormatPlaceholders(std::string_view text, const std::vector<std::string>& replacers, std::string& out) {
  // The output must not be the storage behind the text or a replacer, because it is cleared before
  // they are read. It is complete even when false comes back; false only says that something was
  // kept as written.
  out.clear();
  out.reserve(text.size() + 16);
  bool clean = true;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '}') {
      if (i + 1 < text.size() && text[i + 1] == '}') i += 2;
      else { clean = false; ++i; }
      out.push_back('}');
      continue;
    }
    if (c != '{') {
      out.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '{') {
      out.push_back('{');
      i += 2;
      continue;
    }
    // {index[,alignment][:format]}; a format string means nothing for text replacers.
    const std::size_t close = text.find('}', i);
    std::size_t index = 0;
    long alignment = 0;
    bool valid = close != std::string_view::npos;
    if (valid) {
      std::string_view item = text.substr(i + 1, close - i - 1);
      // The format is cut first, so the comma in "{0:#,##0}" is not taken for an alignment.
      // "{1,-6:x}" leaves index 1 and alignment -6.
      if (const auto colon = item.find(':'); colon != std::string_view::npos) item = item.substr(0, colon);
      std::string_view alignText;
      if (const auto comma = item.find(','); comma != std::string_view::npos) {
        alignText = item.substr(comma + 1);
        item = item.substr(0, comma);
      }
      const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), index);
      // The whole item must be a number: "{0x}", "{ 0}" and "{}" fail, and with two replacers so
      // does "{2}".
      valid = !item.empty() && error == std::errc() && end == item.data() + item.size() && index < replacers.size();
      if (valid && !alignText.empty()) {
        while (!alignText.empty() && alignText.front() == ' ') alignText.remove_prefix(1);
        const auto [alignEnd, alignError] = std::from_chars(alignText.data(), alignText.data() + alignText.size(), alignment);
        // The limits cap padding at 999 characters, so a typing mistake in a table cannot produce
        // a huge text.
        valid = alignError == std::errc() && alignEnd == alignText.data() + alignText.size() && alignment > -1000 && alignment < 1000;
      }
    }
    if (!valid) {
      // Kept as written, so the player sees a marker instead of a broken sentence or a crash.
      clean = false;
      const std::size_t end = close == std::string_view::npos ? text.size() : close + 1;
      out.append(text.substr(i, end - i));
      i = end;
      continue;
    }
    const std::string& value = replacers[index];
    const std::size_t width = static_cast<std::size_t>(alignment < 0 ? -alignment : alignment);
    // Width counts code points, not bytes. With "42", "{0,6}" puts four spaces before it and
    // "{0,-6}" four after; a value longer than the width is not cut.
    const std::size_t length = CodePointCount(value);
    const std::size_t padding = width > length ? width - length : 0;
    if (alignment > 0) out.append(padding, ' ');
    out += value;
    if (alignment < 0) out.append(padding, ' ');
    i = close + 1;
  }
  return clean;
}

std::string TranslateUtil::Translate(std::string_view key, TextStyleName style, const std::vector<std::string>& replacers,
                                     std::string_view before, std::string_view after, bool ignoreRTL) {
  if (!_inited) return std::string(key);
  const bool hebrew = CurrentLanguage() == LanguageName::Hebrew;
  std::string text = TranslateByLanguageName(key, CurrentLanguage());

  if (!replacers.empty()) {
    // Numbers are shaped in a copy: the caller's array is re-used on every refresh of a bound label.
    std::vector<std::string> shaped = replacers;
    // Only replacers that read as whole numbers are shaped here, even with ignoreRTL set: "42" is,
    // "1,234" is not.
    if (hebrew)
      for (std::string& replacer : shaped)
        if (ParsesAsInt32(replacer)) replacer = platform::RTL::GetText(replacer, false, false, 0, false);
    std::string formatted;
    if (!FormatPlaceholders(text, shaped, formatted)) {
      // A bound label may refresh often, so a key is reported once; after 1000 keys new ones go
      // unreported, which bounds the set.
      static std::set<std::string, std::less<>> reported;
      if (reported.size() < 1000 && reported.emplace(key).second)
        platform::Log::Warning("Translate: \"", key, "\" has a placeholder without a replacer (", shaped.size(),
                               " given) or a stray brace");
    }
    text = std::move(formatted);
  }

  // Order matters: "&amp;" comes after the other entities, so "&amp;lt;" ends as "&lt;" and not as
  // "<", and "&amp;quot;" is matched before its "&amp;" is used up.
  ReplaceAll(text, "\\n", "\n");
  ReplaceAll(text, "&amp;quot;", "\"");
  ReplaceAll(text, "&lt;", "<");
  ReplaceAll(text, "&gt;", ">");
  ReplaceAll(text, "&amp;", "&");
  ReplaceAll(text, "\\t", "\t");

  if (hebrew && !ignoreRTL) text = RightToLeft(text);

  switch (style) {
    case TextStyleName::Title: text = Titlize(text); break;
    case TextStyleName::AllCaps: text = CaseMapped(text, true); break;
    case TextStyleName::SmallCaps: text = CaseMapped(text, false); break;
    case TextStyleName::Regular: break;
  }

  std::string result;
  result.reserve(before.size() + text.size() + after.size());
  // In Hebrew the part read first stands last in the string. The surrounding texts are neither
  // shaped nor cased.
  if (hebrew) result.append(after).append(text).append(before);
  else result.append(before).append(text).append(after);
  return result;
}

std::string TranslateUtil::Titlize(std::string_view text) {
  if (text.empty()) return {};
  std::string result;
  std::size_t start = 0;
  while (true) {
    // Only a space separates words; two in a row give an empty word between them, which keeps both
    // spaces.
    const std::size_t space = text.find(' ', start);
    result += CapitaliseWord(text.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start));
    if (space == std::string_view::npos) break;
    result.push_back(' ');
    start = space + 1;
  }
  return result;
}

std::string TranslateUtil::GetCoinString(std::int32_t coinAmount, bool withCoinIcon) {
  std::string text = InvariantFormat::GroupedNumber(coinAmount);
  const bool hebrew = CurrentLanguage() == LanguageName::Hebrew;
  if (hebrew) {
    // Right-to-left display shows the groups in reading order once they are reversed here.
    std::vector<std::string_view> groups;
    // The groups are views into the text, so it is replaced only after the reversed copy is built.
    // 1234567 goes from "1,234,567" to "567,234,1".
    std::string_view rest = text;
    for (std::size_t comma; (comma = rest.find(',')) != std::string_view::npos; rest.remove_prefix(comma + 1))
      groups.push_back(rest.substr(0, comma));
    groups.push_back(rest);
    std::string reversed;
    for (auto group = groups.rbegin(); group != groups.rend(); ++group) {
      if (!reversed.empty()) reversed.push_back(',');
      reversed.append(*group);
    }
    text = std::move(reversed);
  }
  if (!withCoinIcon) return text;
  // The Hebrew form puts the sprite tag in front with its pieces in reverse order, to match the
  // reversed number.
  return hebrew ? " >0=sprite< " + text : text + " <sprite=0>";
}
