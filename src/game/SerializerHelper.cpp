#include "game/SerializerHelper.h"

#include <numeric>

#include "platform/base/Log.h"

thread_local std::vector<int> SerializerHelper::_prefixes;
thread_local std::string SerializerHelper::builder;

namespace {
thread_local std::size_t prefixLength = 0;
}

void SerializerHelper::Reset() {
  _prefixes.clear();
  builder.clear();
  prefixLength = 0;
}

void SerializerHelper::AddGroupPrefix(std::string_view groupPrefixName, int groupPrefixIndex) {
  std::size_t before = builder.size();
  builder += groupPrefixName;
  builder += _openBrackets;
  dictionary_text::Append(builder, groupPrefixIndex);
  builder += _closeBrackets;
  _prefixes.push_back(static_cast<int>(builder.size() - before));
  prefixLength = builder.size();
}

void SerializerHelper::RemoveGroupPrefix() {
  if (_prefixes.empty()) return;
  prefixLength -= static_cast<std::size_t>(_prefixes.back());
  _prefixes.pop_back();
  builder.resize(prefixLength);
}

std::string SerializerHelper::CurrentPrefix() { return builder.substr(0, prefixLength); }

std::string& SerializerHelper::KeyFor(std::string_view key) {
  builder.resize(prefixLength);
  builder += key;
  return builder;
}

void SerializerHelper::CutBack() { builder.resize(prefixLength); }

void SerializerHelper::SerializeProperty(SerializedDictionary& dictionary, std::string_view key,
                                         std::optional<std::string> value) {
  dictionary.insert_or_assign(KeyFor(key), std::move(value));
  CutBack();
}

std::optional<std::string_view> SerializerHelper::DeserializeProperty(const SerializedDictionary& dictionary,
                                                                      std::string_view key) {
  auto entry = dictionary.find(KeyFor(key));
  CutBack();
  if (entry == dictionary.end() || !entry->second) return std::nullopt;
  return std::string_view(*entry->second);
}

bool SerializerHelper::CheckProperty(const SerializedDictionary& dictionary, std::string_view key) {
  return DeserializeProperty(dictionary, key).has_value();
}

void SerializerHelper::ReportReadError(const std::string& error, std::string_view key) {
  platform::Log::Warning("GetValueByKey - error: ", error, ", key: ", key);
}
