/*
 * Turns one table's XML text into a key-to-text map, noting entries it had to skip; the file
 * reader only hands back raw text, under the same size limit.
 */
#include "core/TranslationTable.h"

#include "platform/base/FileIO.h"
#include "platform/xml/XmlDocument.h"

TranslationTable ReadTranslationTable(std::string_view xmlText) {
  TranslationTable table;
  std::string error;
  const auto document = platform::XmlDocument::Parse(xmlText, &error, MaxTranslationTableBytes);
  if (!document) {
    table.Problems.push_back("not readable as XML: " + error);
    return table;
  }
  table.Parsed = true;
  document->ForEachElement("entry", [&](const platform::XmlElement& entry) {
    const auto key = entry.FirstAttribute();
    if (!key) {
      table.Problems.push_back("an entry without a key attribute was skipped");
      return;
    }
    // A repeated key is dropped without a line in Problems, unlike an entry that has no key.
    if (table.Entries.find(std::string_view(key->value)) == table.Entries.end())
      table.Entries.emplace(key->value, entry.InnerXml());
  });
  return table;
}

std::optional<std::string> ReadTranslationFile(const std::filesystem::path& path) {
  return platform::ReadWholeFile(path, MaxTranslationTableBytes);
}
