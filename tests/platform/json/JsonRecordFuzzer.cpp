// Any bytes as JSON: the reader never crashes and agrees with nlohmann-json on what is JSON; whatever the
// record binder reads writes back to a text that reads to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "TestRecords.h"
#include "platform/json/JsonReader.h"
#include "platform/json/JsonRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  bool ours = platform::IsValidJson(text);
  bool theirs = nlohmann::json::accept(text);
  // Nesting deeper than the reader allows needs more bytes than this bound; nlohmann-json takes a NUL
  // byte for the end of the text.
  if (ours != theirs && (ours || size < 2 * platform::JsonReader::MaxDepth) && text.find('\0') == text.npos)
    std::abort();

  json_test::Record record;
  try {
    platform::OverwriteFromJsonText(text, record);
  } catch (const platform::JsonReadError&) {
    return 0;
  }
  std::string written = platform::ToJsonText(record);
  json_test::Record again;
  platform::OverwriteFromJsonText(written, again);  // must not throw
  if (platform::ToJsonText(again) != written) std::abort();
  return 0;
}
