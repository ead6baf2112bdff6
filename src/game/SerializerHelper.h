#pragma once
// Writer and typed reader of the short-key dictionary form.
//
// Keys of nested records carry group prefixes: the first player's name is "c.[0]n", the key "l" of the
// card at index 37 is "r.[37]l". One buffer holds the prefixes of the open groups (a stack of their
// lengths lets a group be cut off without searching); every keyed operation writes its key after them and
// looks it up as a view of the buffer, so no key text is built apart. The state is per thread: a whole
// write or read runs to completion before the next starts. Open groups with GroupPrefix so that a failed
// read closes them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/DictionaryText.h"
#include "game/SerializedDictionary.h"

class SerializerHelper {
public:
  static constexpr std::string_view _openBrackets = ".[";
  static constexpr std::string_view _closeBrackets = "]";

  static void Reset();  // closes every open group
  static void AddGroupPrefix(std::string_view groupPrefixName, int groupPrefixIndex);
  static void RemoveGroupPrefix();  // closes the most recently opened group

  // Opens a group for its lifetime.
  class GroupPrefix {
  public:
    GroupPrefix(std::string_view name, int index) { AddGroupPrefix(name, index); }
    ~GroupPrefix() { RemoveGroupPrefix(); }
    GroupPrefix(const GroupPrefix&) = delete;
    GroupPrefix& operator=(const GroupPrefix&) = delete;
  };

  // Stores the value's text form under prefix + key (an entry without value for none), replacing any entry.
  static void SerializeProperty(SerializedDictionary& dictionary, std::string_view key, std::optional<std::string> value);
  static void SerializeProperty(SerializedDictionary& dictionary, std::string_view key, std::nullopt_t) {
    SerializeProperty(dictionary, key, std::optional<std::string>());
  }
  template <typename T> static void SerializeProperty(SerializedDictionary& dictionary, std::string_view key, const T& value) {
    dictionary_text::Append(ValueText(dictionary, key), value);
  }
  // The text stored under prefix + key, made empty (the entry inserted when missing), for the caller to
  // fill in place: a value written this way needs no text of its own.
  static std::string& ValueText(SerializedDictionary& dictionary, std::string_view key);

  // The text under prefix + key; none when there is no entry or it has no value.
  static std::optional<std::string_view> DeserializeProperty(const SerializedDictionary& dictionary, std::string_view key);
  static bool CheckProperty(const SerializedDictionary& dictionary, std::string_view key);

  // The typed value under prefix + key. No entry, or no value: the default, silently. A text that does not
  // parse: the default, and the line "GetValueByKey - error: <reason>, key: <key>" (key without prefix) in
  // red on the debug console and in the program log.
  template <typename T> static T GetValueByKey(const SerializedDictionary& dictionary, std::string_view key, T defaultValue) {
    std::optional<std::string_view> text = DeserializeProperty(dictionary, key);
    if (!text) return defaultValue;
    T value{};
    std::string error;
    if (dictionary_text::Parse(*text, value, error)) return value;
    ReportReadError(error, key);
    return defaultValue;
  }

  static std::string CurrentPrefix();  // the open groups' prefixes, for error texts

private:
  static void ReportReadError(const std::string& error, std::string_view key);
  static std::string_view KeyFor(std::string_view key);  // the open prefixes followed by key

  static thread_local std::vector<int> _prefixes;
  static thread_local std::vector<char> builder;  // the open prefixes, then room for a key
};
