#include "backend/layer/BackendJson.h"

#include "platform/json/JsonReader.h"

namespace BackendJson {

platform::Json ParseObject(std::string_view text) {
  // The strict reader checks nesting and UTF-8 first, so the tree is only built from sane text.
  if (!platform::IsValidJson(text)) throw ReplyFormatError("the reply is not valid JSON");
  platform::Json value = platform::Json::parse(text.begin(), text.end(), nullptr, false);
  if (value.is_discarded()) throw ReplyFormatError("the reply is not valid JSON");
  if (!value.is_object()) throw ReplyFormatError("the reply is not a JSON object");
  return value;
}

namespace detail {
void Fail(std::string_view key, std::string_view what) {
  std::string text(key.empty() ? "reply" : key);
  text += ": ";
  text += what;
  throw ReplyFormatError(text);
}
}  // namespace detail

}  // namespace BackendJson
