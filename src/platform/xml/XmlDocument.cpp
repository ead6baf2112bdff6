/*
 * Parses XML text into a pugixml tree and hands out light views of its elements. LoadFile reads
 * the file and passes its text to Parse; Root, ElementsByName and ForEachElement then wrap node
 * pointers of the finished tree in XmlElement. The views own nothing, so the document must outlive
 * them, while the strings they return are copies. Text collection and the document search walk the
 * tree in a loop, so nesting depth costs no stack.
 */
#include "platform/xml/XmlDocument.h"

#include <pugixml.hpp>

#include <algorithm>

#include "platform/base/FileIO.h"

namespace platform {
namespace {

// By default pugixml drops text nodes made of whitespace alone; without parse_ws_pcdata the blank
// between two inline child elements would be missing from InnerText and InnerXml.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata;

pugi::xml_node Node(pugi::xml_node_struct* node) { return pugi::xml_node(node); }

struct StringWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }
};

bool IsElement(const pugi::xml_node& node) { return node.type() == pugi::node_element; }

// Goes down first, then to the next sibling, and climbs when a level is used up. The climb stops
// at the start node, so text after the element's own end is not taken in. An element holding x, a
// child with y, then z gives xyz.
void CollectText(const pugi::xml_node& node, std::string& out) {
  // Iterative walk: assets may nest deeply and must not exhaust the stack.
  for (pugi::xml_node n = node.first_child(); n;) {
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) out += n.value();
    if (n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n && n != node && !n.next_sibling()) n = n.parent();
    if (!n || n == node) break;
    n = n.next_sibling();
  }
}

}  // namespace

struct XmlDocument::Impl {
  pugi::xml_document document;
};

// Constructor and destructor are defined in this file because unique_ptr needs the complete Impl,
// which the header only declares.
XmlDocument::XmlDocument() : _impl(std::make_unique<Impl>()) {}
XmlDocument::~XmlDocument() = default;

std::unique_ptr<XmlDocument> XmlDocument::Parse(std::string_view text, std::string* error, std::size_t maxBytes) {
  auto fail = [&](std::string why) -> std::unique_ptr<XmlDocument> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (text.size() > maxBytes)
    return fail("document of " + std::to_string(text.size()) + " bytes is larger than " + std::to_string(maxBytes));
  std::unique_ptr<XmlDocument> document(new XmlDocument());
  // load_buffer works on its own copy of the text, so the caller's buffer may go away after the
  // call.
  pugi::xml_parse_result result =
      document->_impl->document.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
  if (!result) {
    const auto offset = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, result.offset));
    const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(std::min(offset, text.size())), '\n');
    return fail("line " + std::to_string(line) + ": " + result.description());
  }
  // Root() relies on this check to return a valid element for every document handed out.
  if (!document->_impl->document.document_element()) return fail("no root element");
  return document;
}

std::unique_ptr<XmlDocument> XmlDocument::LoadFile(const std::filesystem::path& path, std::string* error,
                                                   std::size_t maxBytes) {
  std::optional<std::string> text = ReadWholeFile(path, maxBytes);
  if (!text) {
    if (error) *error = path.string() + ": missing, unreadable or larger than " + std::to_string(maxBytes) + " bytes";
    return nullptr;
  }
  // Parse reports into a local string so that the path can be put in front; on success the
  // caller's error stays untouched.
  std::string why;
  auto document = Parse(*text, &why, maxBytes);
  if (!document && error) *error = path.string() + ": " + why;
  return document;
}

XmlElement XmlDocument::Root() const { return XmlElement(_impl->document.document_element().internal_object()); }

// An element is visited before its descendants. An empty name does not stand for all elements
// here, as it does in Children and FirstChild.
void XmlDocument::ForEachElement(std::string_view name, const std::function<void(const XmlElement&)>& visit) const {
  // Document order, without recursion.
  const pugi::xml_node top = _impl->document;
  for (pugi::xml_node n = top.first_child(); n;) {
    if (IsElement(n) && name == n.name()) visit(XmlElement(n.internal_object()));
    if (n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n && n != top && !n.next_sibling()) n = n.parent();
    if (!n || n == top) break;
    n = n.next_sibling();
  }
}

std::vector<XmlElement> XmlDocument::ElementsByName(std::string_view name) const {
  std::vector<XmlElement> found;
  ForEachElement(name, [&](const XmlElement& e) { found.push_back(e); });
  return found;
}

std::string XmlElement::Name() const { return _node ? Node(_node).name() : ""; }

std::vector<XmlAttribute> XmlElement::Attributes() const {
  std::vector<XmlAttribute> attributes;
  if (!_node) return attributes;
  for (pugi::xml_attribute a : Node(_node).attributes()) attributes.push_back({a.name(), a.value()});
  return attributes;
}

std::optional<XmlAttribute> XmlElement::FirstAttribute() const {
  if (!_node) return std::nullopt;
  pugi::xml_attribute a = Node(_node).first_attribute();
  if (!a) return std::nullopt;
  return XmlAttribute{a.name(), a.value()};
}

// Names are compared exactly, case included, and the first match wins. An attribute that is
// present with an empty value gives an empty string, not nullopt.
std::optional<std::string> XmlElement::Attribute(std::string_view name) const {
  if (!_node) return std::nullopt;
  for (pugi::xml_attribute a : Node(_node).attributes())
    if (name == a.name()) return std::string(a.value());
  return std::nullopt;
}

std::string XmlElement::InnerText() const {
  std::string text;
  if (_node) CollectText(Node(_node), text);
  return text;
}

std::string XmlElement::InnerXml() const {
  StringWriter writer;
  if (!_node) return {};
  // format_raw adds no indentation or line breaks, which would otherwise become part of the
  // returned content.
  for (pugi::xml_node child : Node(_node).children()) child.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
  return writer.text;
}

std::vector<XmlElement> XmlElement::Children(std::string_view name) const {
  std::vector<XmlElement> children;
  if (!_node) return children;
  for (pugi::xml_node child : Node(_node).children())
    if (IsElement(child) && (name.empty() || name == child.name())) children.push_back(XmlElement(child.internal_object()));
  return children;
}

XmlElement XmlElement::FirstChild(std::string_view name) const {
  if (!_node) return {};
  for (pugi::xml_node child : Node(_node).children())
    if (IsElement(child) && (name.empty() || name == child.name())) return XmlElement(child.internal_object());
  return {};
}

}  // namespace platform
