// Any bytes as an XML asset: parsing and every query of the reader never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/xml/XmlDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  auto document = platform::XmlDocument::Parse(std::string_view(reinterpret_cast<const char*>(data), size), &error);
  if (!document) return 0;
  platform::XmlElement root = document->Root();
  (void)root.InnerXml();
  (void)root.InnerText();
  for (const auto& child : root.Children()) (void)child.Attributes();
  document->ForEachElement("entry", [](const platform::XmlElement& e) {
    (void)e.FirstAttribute();
    (void)e.InnerXml();
  });
  return 0;
}
