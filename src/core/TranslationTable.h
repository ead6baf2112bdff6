#pragma once
// Reader of one language's translation table: every element named "entry", at any depth, is one
// translation; its first attribute (whatever its name) is the key and its inner XML the text.
// The first occurrence of a key wins. Tables are outside input: a broken one gives what could be
// read (nothing for XML that does not parse) and an error text, never a crash.
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TranslationTable {
  std::map<std::string, std::string, std::less<>> Entries;
  std::vector<std::string> Problems;  // one line per skipped entry or parse failure
  bool Parsed = false;                // false when the document was not XML at all

  const std::string* Find(std::string_view key) const {
    auto it = Entries.find(key);
    return it == Entries.end() ? nullptr : &it->second;
  }
};

// Largest table accepted; real tables are a few hundred kilobytes.
constexpr std::size_t MaxTranslationTableBytes = 8u << 20;

TranslationTable ReadTranslationTable(std::string_view xmlText);

// Reads a table file; none when the file is missing, unreadable or too large.
std::optional<std::string> ReadTranslationFile(const std::filesystem::path& path);
