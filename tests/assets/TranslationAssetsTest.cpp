// Checks the shipped translation tables (assets/translations/<LanguageName>.xml): each one parses, holds
// exactly the English key set, and every text can be shown as written. A key missing from a table shows
// the player nothing, and a placeholder that the English caller does not fill shows up as "{1}", so these
// checks compare every language with English key by key.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/FileIO.h"
#include "support/TempDir.h"

namespace {

// The order of the entries matters beyond the enum: ShippedTables loads the files in it, English()
// takes the first table, and the own-name test pairs OwnName with the table at the same index.
struct LanguageFile {
  const char* Language;  // member name of TranslateUtil::LanguageName, also the file name
  const char* OwnName;   // expected text of "languagename"
};

// In the order of TranslateUtil::LanguageName (English 0 ... Turkish 10).
constexpr LanguageFile kLanguages[] = {
    {"English", "English"}, {"German", "Deutsch"},   {"French", "Français"},
    {"Dutch", "Nederlands"}, {"Korean", "한국어"},    {"Spanish", "Español"},
    {"Chinese", "中文"},     {"Hebrew", "עברית"},     {"Polish", "Polski"},
    {"Portuguese", "Português"}, {"Turkish", "Türkçe"},
};

// A table may repeat at most this share of the English texts word for word ("OK", "Pro", "Wow!").
constexpr double kMaxShareCopiedFromEnglish = 0.10;

struct Entry {
  std::string Key;
  // Escapes of the game's own text format stay as they are: a \n in the file remains a backslash
  // followed by the letter n.
  std::string Text;  // the element's text with XML escapes resolved
};

// ParseTable fills this for one language and CompareWithReference reads Texts from it. Entries
// keeps duplicates as well, so it can be longer than Texts. When the bytes are malformed or the
// XML does not parse, Entries and Texts stay empty and Problems says why.
struct Table {
  std::string Language;
  std::vector<Entry> Entries;
  std::map<std::string, std::string> Texts;  // first occurrence of each key
  std::vector<std::string> Problems;
};

std::filesystem::path TranslationsDir() { return testing_support::SourceDir() / "assets" / "translations"; }

// Code points of UTF-8 text; none for malformed input (bad lead or continuation byte, truncated sequence,
// overlong form, surrogate, or a value above U+10FFFF).
std::optional<std::u32string> DecodeUtf8(std::string_view bytes) {
  // The loop header has no increment, because i moves on by the length of the sequence just
  // decoded.
  std::u32string out;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    int length = 0;
    char32_t cp = 0;
    // The lead byte fixes the sequence length and gives the top bits of the code point. 0x80 to
    // 0xBF are continuation bytes and cannot lead, 0xC0 and 0xC1 could only start overlong forms,
    // and 0xF5 upwards would exceed U+10FFFF, so all of these end in the last branch.
    if (lead < 0x80) {
      length = 1, cp = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, cp = lead & 0x07;
    } else {
      return std::nullopt;
    }
    // This must come before the loop below, which reads up to length - 1 bytes past the lead
    // without checking again.
    if (i + length > bytes.size()) return std::nullopt;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      // Each continuation byte adds six bits: E2 80 8F starts with 0x2, becomes 0x80 and then
      // 0x200F, the right-to-left mark.
      cp = (cp << 6) | (next & 0x3F);
    }
    // Indexed by length; entry 0 is a filler, as length is at least 1 here. The ranges of lead
    // bytes still let some bad forms through, which the next line stops: E0 80 80 gives 0, below
    // 0x800; ED A0 80 gives the surrogate 0xD800; F4 90 80 80 gives 0x110000.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    out.push_back(cp);
    i += length;
  }
  return out;
}

// Covers the invisible direction marks, the embeddings and overrides (U+202A to U+202E) and the
// isolates (U+2066 to U+2069). They leave no visible trace in an editor, so ParseTable has to look
// for them by number.
bool IsBidiControl(char32_t cp) {
  return cp == 0x200E || cp == 0x200F || cp == 0x061C || (cp >= 0x202A && cp <= 0x202E) ||
         (cp >= 0x2066 && cp <= 0x2069);
}

// Alef to tav, final forms included. Vowel points and punctuation lie outside the range and do not
// count as letters.
bool IsHebrewLetter(char32_t cp) { return cp >= 0x05D0 && cp <= 0x05EA; }

// The test for an empty key is needed because all_of is true for an empty range. A digit may also
// come first.
bool IsValidKey(std::string_view key) {
  return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  });
}

// The numbered placeholders of a text ("{0}", "{1}" ...), sorted; braces outside a placeholder are
// reported, since the numbered formatting would reject or swallow them.
std::multiset<int> Placeholders(std::string_view text, std::vector<std::string>* strayBraces) {
  // A multiset keeps repeats, so "{0} and {0}" does not equal "{0}" when two languages are
  // compared.
  std::multiset<int> found;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{') {
      std::size_t end = i + 1;
      while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
      // Needs at least one digit and a closing brace. The limit of 4 allows up to three digits,
      // which keeps stoi from overflowing: in "{123}" end - i is 4, while "{1234}" gives 5 and its
      // braces are reported as stray.
      if (end > i + 1 && end < text.size() && text[end] == '}' && end - i <= 4) {
        found.insert(std::stoi(std::string(text.substr(i + 1, end - i - 1))));
        // Leaves i on the closing brace and the loop's increment steps past it, so a brace that
        // belongs to a placeholder is not taken for a stray one. In "{0}} left" the scan goes on
        // at 3 and reports the second closing brace there.
        i = end;
        continue;
      }
    }
    // With a null list the scan finds the same placeholders and reports nothing;
    // CompareWithReference uses it so, since ParseTable has already looked at the braces.
    if ((text[i] == '{' || text[i] == '}') && strayBraces)
      strayBraces->push_back("stray '" + std::string(1, text[i]) + "' at " + std::to_string(i));
  }
  return found;
}

// Rich-text tags of a text ("<color=#fff>", "<b>"), sorted.
std::multiset<std::string> MarkupTags(std::string_view text) {
  std::multiset<std::string> tags;
  // The search resumes one character after the last '<', so a '<' inside an unfinished tag starts
  // a tag of its own.
  for (std::size_t start = text.find('<'); start != std::string_view::npos; start = text.find('<', start + 1)) {
    const std::size_t end = text.find('>', start);
    // A '<' that is never closed takes the rest of the text as its tag. The npos case is handled
    // apart because end - start + 1 would wrap: with start 0 it becomes 0 and the tag would come
    // out empty.
    tags.insert(std::string(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start + 1)));
  }
  return tags;
}

// Returns the number of leading and trailing blanks: "Resets in " has 10 characters with the last
// non-blank at 8, so the result is {0, 1}. A text of blanks alone counts them all as leading, so
// that they are not counted twice.
std::pair<std::size_t, std::size_t> EdgeSpaces(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {text.size(), 0};
  return {first, text.size() - 1 - text.find_last_not_of(' ')};
}

// Writes the numbers back in placeholder form, so 0 and 1 become "{0}{1}" in a message.
std::string Join(const std::multiset<int>& values) {
  std::ostringstream out;
  for (int v : values) out << '{' << v << '}';
  return out.str();
}

std::string Join(const std::multiset<std::string>& values) {
  std::string out;
  for (const auto& v : values) out += v;
  return out;
}

// Every "entry" element under node, at any depth, in document order.
void CollectEntries(const pugi::xml_node& node, std::vector<pugi::xml_node>& out) {
  for (const pugi::xml_node child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    if (std::string_view(child.name()) == "entry") out.push_back(child);
    // Descends into an entry as well, so an entry nested in another is collected right after the
    // outer one. ParseTable then also reports it as a child element of the outer entry.
    CollectEntries(child, out);
  }
}

// Reads one table the way the game's table reader does (every "entry" element at any depth, its first
// attribute is the key) and lists whatever would show badly.
Table ParseTable(const std::string& language, const std::string& bytes) {
  Table table{language, {}, {}, {}};
  // Puts the language in front, since the problem lists are printed without any other hint of the
  // table they come from.
  auto problem = [&](const std::string& what) { table.Problems.push_back(language + ": " + what); };

  // Decoding the whole file comes first and ends the parse on failure, so one bad byte gives one
  // clear problem instead of follow-up errors.
  const auto codePoints = DecodeUtf8(bytes);
  if (!codePoints) {
    problem("not valid UTF-8");
    return table;
  }
  // Unlike malformed bytes this does not end the parse, so the entries behind the mark are still
  // checked.
  if (!codePoints->empty() && codePoints->front() == 0xFEFF) problem("starts with a byte-order mark");

  pugi::xml_document doc;
  // The encoding is fixed so that the parser does not guess it from the bytes. parse_default
  // resolves XML escapes and drops text nodes made of white space alone, so an entry holding two
  // blanks arrives with no text at all.
  const pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) {
    problem(std::string("XML error: ") + parsed.description() + " at byte " + std::to_string(parsed.offset));
    // Returning here keeps "no entries" from being reported on top of the XML error.
    return table;
  }

  std::vector<pugi::xml_node> nodes;
  CollectEntries(doc, nodes);
  for (const pugi::xml_node& node : nodes) {
    // The attribute's name is not looked at: whatever comes first is the key.
    const pugi::xml_attribute keyAttribute = node.first_attribute();
    if (!keyAttribute) {
      problem("an entry without a key attribute");
      continue;
    }
    Entry entry{keyAttribute.value(), {}};
    const std::string where = "key '" + entry.Key + "': ";
    if (!IsValidKey(entry.Key)) problem(where + "a key must be lower-case letters and digits");
    // Text and CDATA pieces are joined, so a text split by a comment or a CDATA section stays
    // whole. The content of a child element is left out: "Press <b>OK</b>" yields "Press " and one
    // problem.
    for (const pugi::xml_node child : node.children()) {
      if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
        entry.Text += child.value();
      else if (child.type() == pugi::node_element)
        problem(where + "child element <" + std::string(child.name()) + ">; write markup escaped (&lt;b&gt;)");
    }

    // find_first_not_of returns npos for an empty string too, so this covers both empty and blank
    // texts.
    if (entry.Text.find_first_not_of(' ') == std::string::npos) problem(where + "empty text");
    // Stops at the first bad character, so a text with many line breaks adds one problem and not
    // one for each.
    for (char32_t cp : DecodeUtf8(entry.Text).value_or(std::u32string{})) {
      if (cp < 0x20 || cp == 0x7F) {
        problem(where + "raw control character " + std::to_string(static_cast<int>(cp)) + "; write a line break as \\n");
        break;
      }
      if (IsBidiControl(cp)) {
        problem(where + "bidi control character; texts are stored in logical order");
        break;
      }
    }
    // Stepping by 2 skips the letter of a good escape. The size test comes first, so a backslash
    // at the very end is reported without reading past it; a doubled backslash is reported too, as
    // its second character is neither n nor t.
    for (std::size_t at = entry.Text.find('\\'); at != std::string::npos; at = entry.Text.find('\\', at + 2)) {
      if (at + 1 >= entry.Text.size() || (entry.Text[at + 1] != 'n' && entry.Text[at + 1] != 't')) {
        problem(where + "a backslash is only for \\n and \\t");
        break;
      }
    }
    std::vector<std::string> strayBraces;
    const auto placeholders = Placeholders(entry.Text, &strayBraces);
    // One report per text is enough: "{name} left" has two stray braces, and the second usually
    // follows from the first.
    if (!strayBraces.empty()) problem(where + strayBraces.front());
    // Callers pass replacers for {0} up to the highest number, so a gap means a replacer that shows nowhere.
    const std::set<int> numbers(placeholders.begin(), placeholders.end());
    // The numbers are distinct and sorted, so starting at 0 and ending at size - 1 leaves no room
    // for a gap. {0} and {2} fail because 2 is not 2 - 1; {1} alone fails on its start. Repeating
    // a number is allowed.
    if (!numbers.empty() && (*numbers.begin() != 0 || *numbers.rbegin() != static_cast<int>(numbers.size()) - 1))
      problem(where + "placeholders must be numbered from {0} without gaps");

    // emplace leaves an existing key untouched, which is how the first text wins. It must run
    // before the entry is moved away below.
    if (!table.Texts.emplace(entry.Key, entry.Text).second) problem(where + "duplicate key (only the first counts)");
    table.Entries.push_back(std::move(entry));
  }
  if (table.Entries.empty()) problem("no entries");
  return table;
}

// Lists the differences of a table against the reference (English) table that would show wrongly.
std::vector<std::string> CompareWithReference(const Table& reference, const Table& table) {
  std::vector<std::string> problems;
  auto problem = [&](const std::string& what) { problems.push_back(table.Language + ": " + what); };

  // The two loops look in opposite directions: the first finds keys the table lacks, the second
  // keys the reference does not know.
  for (const auto& [key, text] : reference.Texts)
    if (!table.Texts.count(key)) problem("missing key '" + key + "'");
  for (const auto& [key, text] : table.Texts)
    if (!reference.Texts.count(key)) problem("key '" + key + "' is not in " + reference.Language);

  std::size_t copies = 0;
  for (const auto& [key, text] : table.Texts) {
    const auto ref = reference.Texts.find(key);
    // Already reported by the loop above, and there is no text to compare with.
    if (ref == reference.Texts.end()) continue;
    const std::string where = "key '" + key + "': ";
    if (text == ref->second) ++copies;

    // Compared as sorted sets with repeats, so a translation may put {1} before {0} to suit its
    // word order but may not drop or repeat one. The tags below follow the same rule and must
    // match to the letter, colours included.
    const auto placeholders = Placeholders(text, nullptr);
    const auto expected = Placeholders(ref->second, nullptr);
    if (placeholders != expected)
      problem(where + "placeholders " + Join(placeholders) + " differ from " + Join(expected));
    const auto tags = MarkupTags(text);
    const auto expectedTags = MarkupTags(ref->second);
    if (tags != expectedTags) problem(where + "markup " + Join(tags) + " differs from " + Join(expectedTags));

    // Callers glue texts to numbers and names ("Resets in " + time), so the spaces at the ends matter.
    // Chinese writes no spaces between words; Hebrew may carry the space on the other end, because an
    // affix goes on the other side there.
    const auto [leading, trailing] = EdgeSpaces(text);
    const auto [expectedLeading, expectedTrailing] = EdgeSpaces(ref->second);
    bool spacesDiffer = leading != expectedLeading || trailing != expectedTrailing;
    // For Hebrew only the sum counts: "Resets in " has {0, 1} and a Hebrew text with one leading
    // blank has {1, 0}, and both add up to 1. This and the next line replace the strict result
    // from above.
    if (table.Language == "Hebrew") spacesDiffer = leading + trailing != expectedLeading + expectedTrailing;
    if (table.Language == "Chinese") spacesDiffer = false;
    if (spacesDiffer) problem(where + "spaces at the start or end differ from " + reference.Language);

    if (table.Language == "Hebrew") {
      // Applies to every Hebrew text whose key the reference has, so a text left in English is
      // caught here singly, whatever the share of copies is.
      const auto codePoints = DecodeUtf8(text).value_or(std::u32string{});
      if (std::none_of(codePoints.begin(), codePoints.end(), IsHebrewLetter)) problem(where + "no Hebrew letter");
    }
  }
  // The reference is exempt, as it would be a full copy of itself. The limit is exceeded, not
  // reached: of 100 texts 10 may be equal, and 11 are reported.
  if (table.Language != reference.Language && !table.Texts.empty() &&
      static_cast<double>(copies) > kMaxShareCopiedFromEnglish * static_cast<double>(table.Texts.size()))
    problem(std::to_string(copies) + " texts are copies of " + reference.Language);
  return problems;
}

// Every problem starts with a line break, so the list begins below the text that precedes it, and
// an empty list adds nothing.
std::string ProblemList(const std::vector<std::string>& problems) {
  std::string out;
  for (const auto& p : problems) out += "\n  " + p;
  return out;
}

const std::vector<Table>& ShippedTables() {
  // Loaded at the first call and shared by the tests from then on, so the files are read and
  // parsed once per run.
  static const std::vector<Table> tables = [] {
    std::vector<Table> loaded;
    for (const LanguageFile& file : kLanguages) {
      const auto path = TranslationsDir() / (std::string(file.Language) + ".xml");
      const auto bytes = platform::ReadWholeFile(path, 4u << 20);
      // An unreadable file still gets a table, empty but for its problem, so the indexes stay in
      // step with kLanguages.
      Table table = bytes ? ParseTable(file.Language, *bytes) : Table{file.Language, {}, {}, {}};
      if (!bytes) table.Problems.push_back(path.string() + ": cannot be read");
      loaded.push_back(std::move(table));
    }
    return loaded;
  }();
  return tables;
}

// Relies on English being the first entry of kLanguages.
const Table& English() { return ShippedTables().front(); }

// ---------------------------------------------------------------------------------------------------------
// The shipped files.

TEST(TranslationAssets, EveryLanguageFileParsesAndEveryTextCanBeShown) {
  for (const Table& table : ShippedTables()) {
    // EXPECT rather than ASSERT, so one run lists the problems of all languages.
    EXPECT_TRUE(table.Problems.empty()) << ProblemList(table.Problems);
    EXPECT_FALSE(table.Entries.empty()) << table.Language;
  }
}

TEST(TranslationAssets, EveryLanguageHasTheEnglishKeysPlaceholdersAndMarkup) {
  for (const Table& table : ShippedTables()) {
    // English passes through here as well, compared with itself.
    const auto problems = CompareWithReference(English(), table);
    EXPECT_TRUE(problems.empty()) << ProblemList(problems);
  }
}

TEST(TranslationAssets, LanguageNameIsEachLanguagesOwnName) {
  const auto& tables = ShippedTables();
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const auto found = tables[i].Texts.find("languagename");
    // Must be an ASSERT: the next line dereferences the iterator.
    ASSERT_NE(found, tables[i].Texts.end()) << tables[i].Language;
    EXPECT_EQ(found->second, kLanguages[i].OwnName) << tables[i].Language;
  }
}

TEST(TranslationAssets, KeyListNamesEveryKeyOnce) {
  const auto listed = platform::ReadWholeFile(TranslationsDir() / "keys.txt");
  ASSERT_TRUE(listed.has_value());
  std::istringstream lines(*listed);
  std::set<std::string> keys;
  std::vector<std::string> problems;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    // The key ends at the first blank and the rest of the line is ignored. Without a blank, find
    // returns npos and substr takes the whole line.
    std::string key = line.substr(0, line.find(' '));
    if (!keys.insert(key).second) problems.push_back("listed twice: " + key);
    if (!English().Texts.count(key)) problems.push_back("listed but not in English.xml: " + key);
  }
  // The reverse of the check in the loop, so a key added to English.xml must also be added to
  // keys.txt.
  for (const auto& [key, text] : English().Texts)
    if (!keys.count(key)) problems.push_back("in English.xml but not listed: " + key);
  EXPECT_TRUE(problems.empty()) << ProblemList(problems);
}

// ---------------------------------------------------------------------------------------------------------
// The checks themselves, on small broken tables: each must be caught.

std::string Xml(const std::string& entries) {
  // Wraps entries in a complete document, so that a case holds just the part it is about.
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<translations>" + entries + "</translations>";
}

TEST(TranslationAssetChecks, ParseTableReportsBrokenFiles) {
  struct Case {
    const char* Name;
    std::string Bytes;
    const char* Expected;  // part of the one problem reported
  };
  // Each input breaks one rule alone, since the loop demands exactly one problem. That is why the
  // entry without an attribute has a good neighbour: without it, "no entries" would be reported
  // too.
  const Case cases[] = {
      {"malformed XML", "<translations><entry key=\"ok\">OK</translations>", "XML error"},
      {"truncated UTF-8", Xml("<entry key=\"ok\">O\xE2\x82</entry>"), "not valid UTF-8"},
      {"overlong UTF-8", Xml("<entry key=\"ok\">\xC0\xAF</entry>"), "not valid UTF-8"},
      {"UTF-8 surrogate", Xml("<entry key=\"ok\">\xED\xA0\x80</entry>"), "not valid UTF-8"},
      {"beyond U+10FFFF", Xml("<entry key=\"ok\">\xF4\x90\x80\x80</entry>"), "not valid UTF-8"},
      {"byte-order mark", "\xEF\xBB\xBF" + Xml("<entry key=\"ok\">OK</entry>"), "byte-order mark"},
      {"no entries", Xml(""), "no entries"},
      {"entry without attribute", Xml("<entry>OK</entry><entry key=\"no\">No</entry>"), "without a key"},
      {"upper-case key", Xml("<entry key=\"Ok\">OK</entry>"), "lower-case"},
      {"duplicate key", Xml("<entry key=\"ok\">OK</entry><entry key=\"ok\">Fine</entry>"), "duplicate key"},
      {"empty text", Xml("<entry key=\"ok\"></entry>"), "empty text"},
      {"blank text", Xml("<entry key=\"ok\">  </entry>"), "empty text"},
      {"unescaped markup", Xml("<entry key=\"ok\">Press <b>OK</b></entry>"), "child element <b>"},
      {"raw line break", Xml("<entry key=\"ok\">O\nK</entry>"), "raw control character"},
      {"bidi mark", Xml("<entry key=\"ok\">\xE2\x80\x8FOK</entry>"), "bidi control"},
      {"stray backslash", Xml("<entry key=\"ok\">C:\\games</entry>"), "backslash"},
      {"open brace", Xml("<entry key=\"ok\">{0 left</entry>"), "stray '{'"},
      {"named placeholder", Xml("<entry key=\"ok\">{name} left</entry>"), "stray '{'"},
      {"closing brace", Xml("<entry key=\"ok\">{0}} left</entry>"), "stray '}'"},
      {"placeholder gap", Xml("<entry key=\"ok\">{0} and {2}</entry>"), "without gaps"},
      {"placeholder from one", Xml("<entry key=\"ok\">{1} won</entry>"), "without gaps"},
  };
  for (const Case& c : cases) {
    const Table table = ParseTable("Test", c.Bytes);
    // Has to stop the test on a mismatch, as the next line reads Problems[0].
    ASSERT_EQ(table.Problems.size(), 1u) << c.Name << ProblemList(table.Problems);
    EXPECT_NE(table.Problems[0].find(c.Expected), std::string::npos) << c.Name << ": " << table.Problems[0];
  }

  // Escaped markup, \n, a placeholder and entries nested at any depth are all fine.
  const Table good = ParseTable(
      "Test", Xml("<group><entry key=\"a1\">&lt;color=#fff&gt;{0}&lt;/color&gt;\\n&amp; more</entry></group>"));
  EXPECT_TRUE(good.Problems.empty()) << ProblemList(good.Problems);
  // The XML escapes are resolved, but \n is still two characters.
  EXPECT_EQ(good.Texts.at("a1"), "<color=#fff>{0}</color>\\n& more");
}

TEST(TranslationAssetChecks, CompareWithReferenceReportsWhatWouldShowWrongly) {
  // Four entries for four rules: a plain text, a placeholder, a trailing blank and markup. With so
  // few texts the copy limit is 0.4, so a single text equal to the English one is already too
  // many.
  const Table reference = ParseTable(
      "English", Xml("<entry key=\"ok\">OK</entry><entry key=\"left\">{0} has left.</entry>"
                     "<entry key=\"resetin\">Resets in </entry><entry key=\"tag\">&lt;b&gt;Bold&lt;/b&gt;</entry>"));
  ASSERT_TRUE(reference.Problems.empty()) << ProblemList(reference.Problems);
  struct Case {
    const char* Name;
    const char* Language;
    std::string Entries;
    const char* Expected;  // part of the one problem reported
  };
  // Correct German entries; a case leaves out or replaces one of them to bring about its own
  // difference.
  const std::string ok = "<entry key=\"ok\">Gut</entry>";
  const std::string left = "<entry key=\"left\">{0} ist weg.</entry>";
  const std::string resetin = "<entry key=\"resetin\">Neu in </entry>";
  const std::string tag = "<entry key=\"tag\">&lt;b&gt;Fett&lt;/b&gt;</entry>";
  // The Hebrew case says "Bold!" and not "Bold", as an exact copy would add the report about
  // copies to the one about letters.
  const Case cases[] = {
      {"missing key", "German", ok + left + resetin, "missing key 'tag'"},
      {"extra key", "German", ok + left + resetin + tag + "<entry key=\"more\">Mehr</entry>", "not in English"},
      {"placeholder lost", "German", ok + "<entry key=\"left\">Weg.</entry>" + resetin + tag, "placeholders"},
      {"placeholder added", "German", ok + "<entry key=\"left\">{0} und {1} sind weg.</entry>" + resetin + tag,
       "placeholders {0}{1} differ from {0}"},
      {"markup dropped", "German", ok + left + resetin + "<entry key=\"tag\">Fett</entry>", "markup"},
      {"trailing space dropped", "German", ok + left + "<entry key=\"resetin\">Neu in</entry>" + tag, "spaces"},
      {"Hebrew without Hebrew", "Hebrew",
       "<entry key=\"ok\">אישור</entry><entry key=\"left\">{0} עזב.</entry>"
       "<entry key=\"resetin\"> איפוס</entry><entry key=\"tag\">&lt;b&gt;Bold!&lt;/b&gt;</entry>",
       "key 'tag': no Hebrew letter"},
      {"English copy", "German",
       "<entry key=\"ok\">OK</entry><entry key=\"left\">{0} has left.</entry>" + resetin + tag, "copies of English"},
  };
  for (const Case& c : cases) {
    const Table table = ParseTable(c.Language, Xml(c.Entries));
    // Makes sure the table is sound by itself, so that what follows comes from the comparison.
    ASSERT_TRUE(table.Problems.empty()) << c.Name << ProblemList(table.Problems);
    const auto problems = CompareWithReference(reference, table);
    ASSERT_EQ(problems.size(), 1u) << c.Name << ProblemList(problems);
    EXPECT_NE(problems[0].find(c.Expected), std::string::npos) << c.Name << ": " << problems[0];
  }

  // Chinese needs no spaces at the ends; Hebrew may move the space to the other end.
  EXPECT_TRUE(CompareWithReference(reference, ParseTable("Chinese", Xml("<entry key=\"ok\">确定</entry>"
                                                                        "<entry key=\"left\">{0} 已离开。</entry>"
                                                                        "<entry key=\"resetin\">重置：</entry>" + tag)))
                  .empty());
  // The entry "resetin" carries its blank in front here, where the reference has it at the end.
  EXPECT_TRUE(CompareWithReference(reference, ParseTable("Hebrew", Xml("<entry key=\"ok\">אישור</entry>"
                                                                       "<entry key=\"left\">{0} עזב.</entry>"
                                                                       "<entry key=\"resetin\"> איפוס</entry>"
                                                                       "<entry key=\"tag\">&lt;b&gt;מודגש&lt;/b&gt;</entry>")))
                  .empty());
}

}  // namespace
