#pragma once
// A small read-only XML reader (over pugixml) for the translation tables and other assets.
// Parsing never throws: a document that cannot be read gives an error text instead.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
struct xml_node_struct;
struct xml_attribute_struct;
}  // namespace pugi

namespace platform {

struct XmlAttribute {
  std::string name;
  std::string value;
};

// A view of one element; valid while its XmlDocument lives. A default one is empty (Valid() false) and
// answers every question with nothing.
class XmlElement {
public:
  XmlElement() = default;

  bool Valid() const { return _node != nullptr; }
  explicit operator bool() const { return Valid(); }

  std::string Name() const;
  // The attributes in document order.
  std::vector<XmlAttribute> Attributes() const;
  std::optional<XmlAttribute> FirstAttribute() const;
  std::optional<std::string> Attribute(std::string_view name) const;

  // The text of the element and its descendants, markup removed and entities resolved.
  std::string InnerText() const;
  // The content written out as markup: child elements as tags, and &, < and > of the text escaped as
  // &amp;, &lt; and &gt;. Whitespace is kept as written.
  std::string InnerXml() const;

  // Child elements, all or those of one name, in document order.
  std::vector<XmlElement> Children(std::string_view name = {}) const;
  XmlElement FirstChild(std::string_view name = {}) const;

private:
  friend class XmlDocument;
  explicit XmlElement(pugi::xml_node_struct* node) : _node(node) {}
  pugi::xml_node_struct* _node = nullptr;
};

class XmlDocument {
public:
  static constexpr std::size_t DefaultMaxBytes = 8u << 20;

  // Parses the text; none with *error set ("line 3: ...") when it is not well-formed XML, has no root
  // element or is larger than maxBytes.
  static std::unique_ptr<XmlDocument> Parse(std::string_view text, std::string* error = nullptr,
                                            std::size_t maxBytes = DefaultMaxBytes);
  static std::unique_ptr<XmlDocument> LoadFile(const std::filesystem::path& path, std::string* error = nullptr,
                                               std::size_t maxBytes = DefaultMaxBytes);

  ~XmlDocument();
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  XmlElement Root() const;
  // Every element of the name, at any depth, in document order.
  std::vector<XmlElement> ElementsByName(std::string_view name) const;
  void ForEachElement(std::string_view name, const std::function<void(const XmlElement&)>& visit) const;

private:
  XmlDocument();
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace platform
