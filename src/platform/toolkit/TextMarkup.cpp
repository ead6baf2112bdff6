/*
 * Turns a string with inline tags into a flat list of styled spans. Parser::Run collects literal
 * text in _pending and hands each candidate tag to Handle, which updates the bold and italic
 * counters or the colour and size stacks, appends a sprite span, or rejects the tag so that it
 * stays text. A span takes its style from that state when Flush runs, so pending text must be
 * flushed before the state changes. PlainSpans bypasses the parser, and EscapeMarkup wraps text so
 * that the parser gives it back literally.
 */
#include "platform/toolkit/TextMarkup.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace platform::toolkit {

namespace {

constexpr std::size_t kMaxTagLength = 128;

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string_view Unquote(std::string_view s) {
  s = Trim(s);
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) return s.substr(1, s.size() - 2);
  return s;
}

// The whole trimmed string must be a number, so "12px" gives nullopt rather than 12. strtof needs
// a terminated string, hence the copy.
std::optional<float> ParseNumber(std::string_view s) {
  s = Trim(s);
  if (s.empty() || s.size() > 32) return std::nullopt;
  std::string copy(s);
  char* end = nullptr;
  float v = std::strtof(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Accepts whole numbers from 0 to 1e6, a range in which float is exact: "3" gives 3, while "3.5"
// and "-1" give nullopt.
std::optional<int> ParseIndex(std::string_view s) {
  auto v = ParseNumber(s);
  if (!v || *v < 0 || *v > 1e6f || *v != std::floor(*v)) return std::nullopt;
  return static_cast<int>(*v);
}

// Splits `key=value key2="value 2"` into pairs (the first key is the tag name itself).
struct Attribute {
  std::string key;
  std::string value;
  bool hasValue = false;
};

// Keys are lowercased and values keep their case: `Sprite="ui" name=Star` gives (sprite, ui) and
// (name, Star). An empty key, an unclosed quote or a tag with no attributes gives nullopt, which
// makes Handle reject the tag.
std::optional<std::vector<Attribute>> Attributes(std::string_view tag) {
  std::vector<Attribute> out;
  std::size_t i = 0;
  while (i < tag.size()) {
    while (i < tag.size() && tag[i] == ' ') ++i;
    if (i >= tag.size()) break;
    std::size_t k = i;
    while (i < tag.size() && tag[i] != '=' && tag[i] != ' ') ++i;
    Attribute a;
    a.key = Lower(tag.substr(k, i - k));
    if (a.key.empty()) return std::nullopt;
    if (i < tag.size() && tag[i] == '=') {
      ++i;
      a.hasValue = true;
      if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
        char q = tag[i++];
        std::size_t e = tag.find(q, i);
        if (e == std::string_view::npos) return std::nullopt;
        a.value = std::string(tag.substr(i, e - i));
        i = e + 1;
      } else {
        std::size_t e = i;
        while (e < tag.size() && tag[e] != ' ') ++e;
        a.value = std::string(tag.substr(i, e - i));
        i = e;
      }
    }
    out.push_back(std::move(a));
  }
  if (out.empty()) return std::nullopt;
  return out;
}

class Parser {
public:
  Parser(const TextStyle& base) : _base(base) {}

  std::vector<TextSpan> Run(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
      char c = text[i];
      if (c == '<') {
        std::size_t close = text.find('>', i + 1);
        std::size_t nextOpen = text.find('<', i + 1);
        // The tag has to close before the next '<'. In "1 < 2 <b>x" the first '<' therefore stays
        // text and the <b> after it is still recognised.
        if (close != std::string_view::npos && close - i - 1 <= kMaxTagLength &&
            (nextOpen == std::string_view::npos || nextOpen > close)) {
          std::string_view tag = text.substr(i + 1, close - i - 1);
          if (Lower(tag) == "noparse") {
            // The content goes straight to _pending without reaching Handle, so tags inside it
            // show literally. With no closing tag it runs to the end of the text; 10 is the length
            // of "</noparse>".
            std::size_t end = FindNoCase(text, "</noparse>", close + 1);
            std::size_t stop = end == std::string_view::npos ? text.size() : end;
            _pending.append(text.substr(close + 1, stop - close - 1));
            i = end == std::string_view::npos ? text.size() : end + 10;
            continue;
          }
          if (Handle(tag)) {
            i = close + 1;
            continue;
          }
        }
      }
      // For a rejected tag only its '<' is consumed here; the rest is then read as ordinary
      // characters.
      _pending.push_back(c);
      ++i;
    }
    Flush();
    return std::move(_spans);
  }

private:
  // Only the text is lowercased, so `what` must already be in lower case.
  static std::size_t FindNoCase(std::string_view text, std::string_view what, std::size_t from) {
    for (std::size_t p = from; p + what.size() <= text.size(); ++p) {
      bool match = true;
      for (std::size_t k = 0; k < what.size() && match; ++k)
        match = std::tolower(static_cast<unsigned char>(text[p + k])) == what[k];
      if (match) return p;
    }
    return std::string_view::npos;
  }

  // The innermost open colour and size win. Bold or italic set in the base style stays on whatever
  // the counters say, so </b> cannot switch it off.
  TextStyle Current() const {
    TextStyle s = _base;
    s.Bold = _base.Bold || _bold > 0;
    s.Italic = _base.Italic || _italic > 0;
    if (!_sizes.empty()) s.Size = _sizes.back();
    if (!_colors.empty()) {
      s.HasColor = true;
      s.TextColor = _colors.back();
    }
    return s;
  }

  // Text whose style equals that of the preceding text span is joined to it, so "a<i></i>b" yields
  // one span "ab". A sprite in between prevents the join.
  void Flush() {
    if (_pending.empty()) return;
    TextStyle style = Current();
    if (!_spans.empty() && !_spans.back().IsSprite && _spans.back().Style == style) {
      _spans.back().Text += _pending;
    } else {
      TextSpan span;
      span.Text = std::move(_pending);
      span.Style = style;
      _spans.push_back(std::move(span));
    }
    _pending.clear();
  }

  // Applies a tag; false leaves it as literal text.
  bool Handle(std::string_view raw) {
    if (raw.empty() || raw.front() == ' ' || raw.back() == ' ') return false;  // "a < b > c" is text
    std::string tag = Lower(raw);
    if (tag == "b" || tag == "i") {
      Flush();
      ++(tag == "b" ? _bold : _italic);
      return true;
    }
    if (tag == "/b" || tag == "/i") {
      Flush();
      int& depth = tag == "/b" ? _bold : _italic;
      // Without this guard a stray </b> would take the counter to -1 and the next <b> would have
      // no effect.
      if (depth > 0) --depth;
      return true;
    }
    if (tag == "/color" || tag == "/size" || tag == "/noparse") {
      Flush();
      if (tag == "/color" && !_colors.empty()) _colors.pop_back();
      if (tag == "/size" && !_sizes.empty()) _sizes.pop_back();
      return true;
    }
    // Parsed from raw, not from the lowercased tag, so that sprite and set names keep their case.
    auto attrs = Attributes(raw);
    if (!attrs) return false;
    const Attribute& head = attrs->front();
    if (head.key == "color" && head.hasValue && attrs->size() == 1) {
      auto color = Color::Parse(Trim(head.value));
      if (!color) return false;
      Flush();
      _colors.push_back(*color);
      return true;
    }
    if (head.key == "size" && head.hasValue && attrs->size() == 1) {
      std::string_view v = Unquote(head.value);
      // Percentages and signed values are relative to the size in effect here, so they compound
      // when nested: from 36, "150%" gives 54 and "50%" inside that gives 27, while "+10" from 36
      // gives 46.
      float current = Current().Size;
      float size = 0;
      if (!v.empty() && v.back() == '%') {
        auto n = ParseNumber(v.substr(0, v.size() - 1));
        if (!n) return false;
        size = current * *n / 100.0f;
      } else {
        if (v.size() > 2 && Lower(v.substr(v.size() - 2)) == "px") v.remove_suffix(2);
        auto n = ParseNumber(v);
        if (!n) return false;
        size = (!v.empty() && (v.front() == '+' || v.front() == '-')) ? current + *n : *n;
      }
      Flush();
      _sizes.push_back(std::clamp(size, 1.0f, kMaxTextSize));
      return true;
    }
    if (head.key == "sprite") {
      TextSpan span;
      span.IsSprite = true;
      span.Style = Current();
      bool any = false;
      if (head.hasValue) {
        // A number is an index only when it stands alone, as in <sprite=3>; with further
        // attributes the same value is taken as a set name.
        if (auto index = ParseIndex(head.value); index && attrs->size() == 1) {
          span.SpriteIndex = *index;
          any = true;
        } else {
          span.SpriteSetName = head.value;
        }
      }
      for (std::size_t k = 1; k < attrs->size(); ++k) {
        const Attribute& a = (*attrs)[k];
        if (a.key == "name" && a.hasValue && !a.value.empty()) {
          span.SpriteName = a.value;
          any = true;
        } else if (a.key == "index" && a.hasValue) {
          auto index = ParseIndex(a.value);
          if (!index) return false;
          span.SpriteIndex = *index;
          any = true;
        } else if (a.key != "tint" && a.key != "color") {
          return false;
        }
      }
      // A set name alone does not pick a sprite, so an index or a name is required. The span is
      // stored only after this check, so a rejected tag leaves the parser's state untouched. The
      // tint and color attributes are accepted but have no effect.
      if (!any) return false;
      Flush();
      _spans.push_back(std::move(span));
      return true;
    }
    return false;
  }

  TextStyle _base;
  std::vector<TextSpan> _spans;
  std::string _pending;
  int _bold = 0, _italic = 0;
  std::vector<Color> _colors;
  std::vector<float> _sizes;
};

}  // namespace

std::vector<TextSpan> ParseMarkup(std::string_view text, const TextStyle& base) {
  TextStyle clamped = base;
  // std::clamp would let NaN through, so a size that is not finite becomes 1 first.
  clamped.Size = std::clamp(std::isfinite(base.Size) ? base.Size : 1.0f, 1.0f, kMaxTextSize);
  return Parser(clamped).Run(text);
}

std::vector<TextSpan> PlainSpans(std::string_view text, const TextStyle& base) {
  if (text.empty()) return {};
  TextSpan span;
  span.Text = std::string(text);
  span.Style = base;
  span.Style.Size = std::clamp(std::isfinite(base.Size) ? base.Size : 1.0f, 1.0f, kMaxTextSize);
  return {std::move(span)};
}

std::string EscapeMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Each '<' is wrapped on its own. One wrapper around the whole text would end early if the
    // text itself contained "</noparse>".
    if (c == '<') out += "<noparse><</noparse>";
    else out.push_back(c);
  }
  return out;
}

}  // namespace platform::toolkit
