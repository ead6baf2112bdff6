/*
 * Builds dictionary keys in one per-thread buffer and stores or reads values under them. Opening a
 * group appends its text after the prefixes already there, closing one only shortens the counted
 * prefix, and KeyFor writes a key behind it for the next access. Groups therefore close in reverse
 * order of opening, and a key view is good only until the buffer is next written.
 */
#include "game/SerializerHelper.h"

#include <charconv>

#include "core/DebugAndTest.h"
#include "game/ShortText.h"
#include "platform/base/Log.h"

thread_local std::vector<int> SerializerHelper::_prefixes;
thread_local std::vector<char> SerializerHelper::builder;

namespace {

// Characters of builder taken by the open groups, equal to the sum of _prefixes; builder.size() is
// room, not content.
thread_local std::size_t prefixLength = 0;

// Out of line: the buffer grows a few times per thread, and keeping the growth apart keeps KeyFor small.
[[gnu::noinline]] void GrowBuilder(std::vector<char>& builder, std::size_t length) { builder.resize(2 * length + 32); }

}  // namespace

void SerializerHelper::Reset() {
  _prefixes.clear();
  prefixLength = 0;
}

void SerializerHelper::AddGroupPrefix(std::string_view groupPrefixName, int groupPrefixIndex) {
  constexpr std::size_t kMostDigits = 11;  // "-2147483648"
  const std::size_t most = groupPrefixName.size() + _openBrackets.size() + kMostDigits + _closeBrackets.size();
  if (builder.size() < prefixLength + most) GrowBuilder(builder, prefixLength + most);
  // Taken after the growth, which may move the buffer. For "r" and 37 the text is "r.[37]", so 6
  // goes on the stack.
  char* const start = builder.data() + prefixLength;
  char* out = start;
  CopyShortText(out, groupPrefixName);
  out += groupPrefixName.size();
  CopyShortText(out, _openBrackets);
  out += _openBrackets.size();
  out = std::to_chars(out, out + kMostDigits, groupPrefixIndex).ptr;
  CopyShortText(out, _closeBrackets);
  out += _closeBrackets.size();
  const auto length = static_cast<std::size_t>(out - start);
  _prefixes.push_back(static_cast<int>(length));
  prefixLength += length;
}

void SerializerHelper::RemoveGroupPrefix() {
  // Nothing is open after Reset, even if a GroupPrefix is still alive and closes later.
  if (_prefixes.empty()) return;
  prefixLength -= static_cast<std::size_t>(_prefixes.back());
  _prefixes.pop_back();
}

std::string SerializerHelper::CurrentPrefix() { return std::string(builder.data(), prefixLength); }

std::string_view SerializerHelper::KeyFor(std::string_view key) {
  std::vector<char>& buffer = builder;
  const std::size_t length = prefixLength + key.size();
  if (buffer.size() < length) GrowBuilder(buffer, length);
  CopyShortText(buffer.data() + prefixLength, key);
  return std::string_view(buffer.data(), length);
}

void SerializerHelper::SerializeProperty(SerializedDictionary& dictionary, std::string_view key,
                                         std::optional<std::string> value) {
  dictionary.Emplace(KeyFor(key)).first->second = std::move(value);
}

std::string& SerializerHelper::ValueText(SerializedDictionary& dictionary, std::string_view key) {
  std::optional<std::string>& value = dictionary.Emplace(KeyFor(key)).first->second;
  // Clearing usually keeps the string's storage for the new text.
  if (value) value->clear();
  else value.emplace();
  return *value;
}

std::optional<std::string_view> SerializerHelper::DeserializeProperty(const SerializedDictionary& dictionary,
                                                                      std::string_view key) {
  const std::optional<std::string>* value = dictionary.Lookup(KeyFor(key));
  // A missing entry and one without a value both read as none, while an empty text counts as
  // present. The returned view points into the dictionary's own string, so it ends when that entry
  // is changed or erased.
  if (!value || !*value) return std::nullopt;
  return std::string_view(**value);
}

bool SerializerHelper::CheckProperty(const SerializedDictionary& dictionary, std::string_view key) {
  return DeserializeProperty(dictionary, key).has_value();
}

void SerializerHelper::ReportReadError(const std::string& error, std::string_view key) {
  std::string line = "GetValueByKey - error: " + error + ", key: " + std::string(key);
  platform::Log::Warning(line);
  DebugAndTest::AddMessage(line, DebugAndTest::MessageType::Red);
}
