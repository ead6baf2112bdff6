// Every translation key the code uses must exist in every language's table.
//
// The keys are found by reading the source: text literals passed to the translation entry points
// (Translate, TranslateByLanguageName, GetTranslationInDefaultLanguage, SetKey) and literals assigned to
// fields whose name ends in "Key" when the text has the form of a translation key (lower-case letters
// and digits run together, as "connectivityissue"). Storage keys ("SoundsOnKey") are PascalCase and
// are not taken. Comments are skipped.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "support/TempDir.h"
#include "core/EnumNames.h"
#include "core/TranslateUtil.h"
#include "core/TranslationTable.h"
#include "platform/base/FileIO.h"

namespace {

namespace fs = std::filesystem;

// The source with comments blanked out; text literals are kept as they are.
std::string WithoutComments(const std::string& source) {
  std::string out = source;
  // One state for each kind of text, because a quote inside a comment opens no literal and two
  // slashes inside a literal open no comment.
  enum { Code, Line, Block, Text, Char } state = Code;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const char c = out[i];
    const char next = i + 1 < out.size() ? out[i + 1] : '\0';
    switch (state) {
      case Code:
        // Only the first character of the opening pair is blanked here; the second is blanked on
        // the next pass by the state just entered. Blanks replace comments instead of erasing
        // them, so words on either side of a comment do not run together.
        if (c == '/' && next == '/') state = Line, out[i] = ' ';
        else if (c == '/' && next == '*') state = Block, out[i] = ' ';
        else if (c == '"') state = Text;
        else if (c == '\'') state = Char;
        break;
      case Line:
        // The newline ends the comment and is itself kept.
        if (c == '\n') state = Code;
        else out[i] = ' ';
        break;
      case Block:
        if (c == '*' && next == '/') { out[i] = out[i + 1] = ' '; ++i; state = Code; }
        else if (c != '\n') out[i] = ' ';
        break;
      case Text:
        // Steps over the escaped character, so the quote in \" does not end the literal.
        if (c == '\\') ++i;
        else if (c == '"') state = Code;
        break;
      case Char:
        if (c == '\\') ++i;
        else if (c == '\'') state = Code;
        break;
    }
  }
  return out;
}

bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool LooksLikeTranslationKey(const std::string& text) {
  // The check for empty text is needed because all_of is true for an empty range.
  // "connectivityissue" passes, while "SoundsOnKey" fails at its first letter.
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  });
}

// Reads the literal starting at source[at] == '"'; empty when it is no plain literal.
std::optional<std::string> LiteralAt(const std::string& source, std::size_t at) {
  // The position may equal the source length, since SkipSpaces stops there when nothing but spaces
  // is left, so the range is tested before the character is read.
  if (at >= source.size() || source[at] != '"') return std::nullopt;
  const std::size_t end = source.find('"', at + 1);
  if (end == std::string::npos) return std::nullopt;
  // Cuts out the text between the quotes. With "ok" opening at 4 and closing at 7, this is two
  // characters from position 5.
  return source.substr(at + 1, end - at - 1);
}

std::size_t SkipSpaces(const std::string& source, std::size_t at) {
  while (at < source.size() && std::isspace(static_cast<unsigned char>(source[at]))) ++at;
  return at;
}

// Keys used in one source text.
std::set<std::string> KeysIn(const std::string& rawSource) {
  // Comments go first, so a call that is commented out does not count as a use.
  const std::string source = WithoutComments(rawSource);
  std::set<std::string> keys;
  const std::string calls[] = {"Translate", "TranslateByLanguageName", "GetTranslationInDefaultLanguage", "SetKey"};
  for (std::size_t i = 0; i < source.size(); ++i) {
    // Goes on only at the first character of a word. MyTranslate is therefore read as one word and
    // does not match Translate in its middle.
    if (!IsIdentifierChar(source[i]) || (i > 0 && IsIdentifierChar(source[i - 1]))) continue;
    std::size_t end = i;
    while (end < source.size() && IsIdentifierChar(source[end])) ++end;
    const std::string word = source.substr(i, end - i);
    std::size_t at = SkipSpaces(source, end);
    const bool isCall = std::find(std::begin(calls), std::end(calls), word) != std::end(calls);
    // The length test leaves out the bare word Key. The ending is case-sensitive, so LANGUAGE_KEY
    // is no key field.
    const bool isKeyField = word.size() > 3 && word.ends_with("Key");
    // SetKey is in the call list and also ends in "Key", so calls are tested first. A literal
    // passed to a call is taken whatever its form, so a key misspelled with a capital is still
    // looked up in the tables.
    if (isCall && at < source.size() && source[at] == '(') {
      if (auto literal = LiteralAt(source, SkipSpaces(source, at + 1)); literal && !literal->empty())
        keys.insert(*literal);
    } else if (isKeyField && at < source.size() && (source[at] == '=' || source[at] == '{' || source[at] == '(')) {
      // In a comparison with == the character after the first = is another =, not a quote, so
      // LiteralAt returns nothing and the compared text is not taken.
      if (auto literal = LiteralAt(source, SkipSpaces(source, at + 1)); literal && LooksLikeTranslationKey(*literal))
        keys.insert(*literal);
    }
    // Goes to the last character of the word, and the loop's increment then moves past it. The
    // arguments are still scanned, which is how a Translate nested in another call's arguments is
    // found.
    i = end - 1;
  }
  return keys;
}

// Key -> files that use it, over the game's sources.
std::map<std::string, std::set<std::string>> KeysUsedByTheCode(const fs::path& root) {
  std::map<std::string, std::set<std::string>> used;
  // The tests folder is not scanned, so the sample keys in the test below are not demanded from
  // the tables.
  for (const char* folder : {"src", "apps"}) {
    const fs::path base = root / folder;
    // Iterating over a folder that does not exist would throw.
    if (!fs::exists(base)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(base)) {
      const auto extension = entry.path().extension();
      if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
      // The platform layers never show translated text.
      if (fs::relative(entry.path(), root).string().starts_with("src/platform")) continue;
      const auto source = platform::ReadWholeFile(entry.path());
      if (!source) continue;
      for (const std::string& key : KeysIn(*source)) used[key].insert(fs::relative(entry.path(), root).string());
    }
  }
  // Added by hand, so each table must have this entry whether or not the scan finds a use. The
  // text in brackets stands where a file name would in the failure message.
  used["languagename"].insert("(every table names its language)");
  return used;
}

TEST(TranslationKeysTest, TheScannerFindsCallsAndKeyFieldsButNotStorageKeys) {
  const std::string source = R"src(
    auto a = TranslateUtil::Translate("connectivityissue", Style::Regular, {TranslateUtil::Translate("practice")});
    text.SetKey( "ok" , true);
    popup.TitleKey = "watchvideosandwin";
    PopupData data{.ContentKey = "rewardedadcurrentlyunavailable"};
    const std::string SOUNDS_ON_KEY = "SoundsOnKey";
    SetSetting(LANGUAGE_KEY, "English");
    // Translate("commentedout")
    /* SetKey("alsocommented") */
    Log::Info("Translate(\"notakey\")");
    MyTranslate("othercall");
  )src";
  // The escaped Translate inside Log::Info yields nothing because a backslash, not a quote,
  // follows its bracket.
  EXPECT_EQ(KeysIn(source), (std::set<std::string>{"connectivityissue", "practice", "ok", "watchvideosandwin",
                                                   "rewardedadcurrentlyunavailable"}));
}

TEST(TranslationKeysTest, EveryKeyUsedByTheCodeIsInEveryLanguage) {
  const fs::path root = testing_support::SourceDir();
  const fs::path tables = root / "assets" / "translations";
  ASSERT_TRUE(fs::exists(tables)) << "no translation tables in " << tables;
  const auto used = KeysUsedByTheCode(root);

  // The enum's names give the file names, so a new language in the enum fails here until its table
  // exists.
  for (const auto& member : EnumNames<TranslateUtil::LanguageName>::Members) {
    const fs::path file = tables / (std::string(member.Name) + ".xml");
    const auto text = ReadTranslationFile(file);
    // Asserts rather than expects, because the text is dereferenced on the next line.
    ASSERT_TRUE(text.has_value()) << "missing table " << file;
    const TranslationTable table = ReadTranslationTable(*text);
    ASSERT_TRUE(table.Parsed) << file << ": " << (table.Problems.empty() ? "" : table.Problems.front());
    // The message is evaluated only when the check fails, and then Problems has a first entry.
    EXPECT_TRUE(table.Problems.empty()) << file << ": " << table.Problems.front();
    // Expects rather than asserts, so one run reports all the keys a table lacks. The file named
    // is the first user in sorted order.
    for (const auto& [key, users] : used)
      EXPECT_NE(table.Find(key), nullptr) << "\"" << key << "\" is missing in " << member.Name << ".xml (used in "
                                          << *users.begin() << ")";
  }
}

}  // namespace
