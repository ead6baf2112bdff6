#pragma once
// Localisation: translation keys to display text in the user's language, with fallback to the
// default language and then to empty text, numbered placeholders, the tables' escape sequences,
// right-to-left shaping for Hebrew, letter-case styles and affixes on the side the language reads
// from. The tables (one XML text per language) are loaded once by Init.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/EnumNames.h"
#include "core/Event.h"
#include "core/TranslationTable.h"
#include "platform/engine/Component.h"

// A view whose layout depends on the reading direction.
class IRTLSensitive {
public:
  virtual ~IRTLSensitive() = default;
  virtual void UpdateRTLObjects() = 0;
};

class TranslateUtil : public platform::Component {
public:
  enum class LanguageName {
    English = 0, German = 1, French = 2, Dutch = 3, Korean = 4, Spanish = 5,
    Chinese = 6, Hebrew = 7, Polish = 8, Portuguese = 9, Turkish = 10
  };
  enum class TextStyleName { Regular = 0, Title = 1, AllCaps = 2, SmallCaps = 3 };

  struct LanguageNameObject {
    std::string File;  // the XML text of one language's table
    LanguageName Language = LanguageName::English;
  };

  // Scene data.
  std::vector<LanguageNameObject> TranslationXMLs;
  std::vector<IRTLSensitive*> RTLSensitiveViews;
  bool BoldizeHebrewFontRef = false;

  static bool BoldizeHebrewFont;
  static Event<> ELanguageChanged;  // after every SetCurrentLanguage

  // Loads the tables of the supported languages and selects the stored language (or the default
  // when the stored one is not supported). Reports languages without exactly one table.
  void Init();
  // Stores the language, refreshes the registered right-to-left-sensitive views, raises ELanguageChanged.
  void SetCurrentLanguage(LanguageName language);
  void AddRTLSensitiveView(IRTLSensitive* view);

  // Before Init: the key unchanged. Replacers fill "{0}", "{1}", ...; a placeholder without a replacer
  // stays as written and is logged. An empty affix is left out.
  static std::string Translate(std::string_view key, TextStyleName style = TextStyleName::Regular,
                               const std::vector<std::string>& replacers = {}, std::string_view before = {},
                               std::string_view after = {}, bool ignoreRTL = false);
  // The lookup alone: the language's table, then the default language's, then empty text.
  static std::string TranslateByLanguageName(std::string_view key, LanguageName language);
  static std::string GetTranslationInDefaultLanguage(std::string_view key);
  static bool CheckIfLanguageSupported(LanguageName language);
  static std::string Titlize(std::string_view text);
  // "#,##0" (groups reversed in Hebrew), with the inline coin icon after (before, mirrored, in Hebrew).
  static std::string GetCoinString(std::int32_t coinAmount, bool withCoinIcon);

  static bool IsInited() { return _inited; }
  static LanguageName CurrentLanguage();

  // Standard numbered-placeholder formatting ("{{" and "}}" stand for one brace). A placeholder whose
  // index has no replacer, or a lone brace, is kept as written; the return says whether all was well.
  static bool FormatPlaceholders(std::string_view text, const std::vector<std::string>& replacers, std::string& out);

  // Developer reports over the loaded tables, each written to a file in the data folder; nothing in the
  // game calls them. The missing-keys report lists, per language, the keys some other table has and its
  // own lacks; the all-texts report has one line per key with its text in every language, tab-separated
  // (backslash, tab and line breaks inside a text written as \\, \t, \n, \r). Keys and languages in
  // their sorted and enumeration order. The file's path, or none when it could not be written (logged).
  static std::optional<std::filesystem::path> CheckMissingTranslations();
  static std::optional<std::filesystem::path> CreateAllTranslationsText();
  static constexpr const char* MISSING_TRANSLATIONS_FILE = "MissingTranslations.txt";
  static constexpr const char* ALL_TRANSLATIONS_FILE = "AllTranslations.txt";

  // Back to the state before Init (tables dropped, not inited); for tests and tools.
  static void ResetForTesting();

private:
  static std::map<LanguageName, TranslationTable> _languages;
  static bool _inited;
};

template <> struct EnumNames<TranslateUtil::LanguageName> {
  using T = TranslateUtil::LanguageName;
  static constexpr EnumMember<T> Members[] = {
      {T::English, "English"}, {T::German, "German"},   {T::French, "French"},         {T::Dutch, "Dutch"},
      {T::Korean, "Korean"},   {T::Spanish, "Spanish"}, {T::Chinese, "Chinese"},       {T::Hebrew, "Hebrew"},
      {T::Polish, "Polish"},   {T::Portuguese, "Portuguese"}, {T::Turkish, "Turkish"},
  };
};

template <> struct EnumNames<TranslateUtil::TextStyleName> {
  using T = TranslateUtil::TextStyleName;
  static constexpr EnumMember<T> Members[] = {
      {T::Regular, "Regular"}, {T::Title, "Title"}, {T::AllCaps, "AllCaps"}, {T::SmallCaps, "SmallCaps"}};
};
