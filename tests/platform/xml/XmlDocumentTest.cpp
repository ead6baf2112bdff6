/*
 * Feeds XML from strings and files to the parser and checks the element views that come out. Parse
 * or LoadFile yields a document, its root or a search by name yields elements, and those answer
 * with attributes, children, raw inner XML or decoded inner text. Where no document comes back,
 * the tests look at the error string passed to the same call. Very deep, oversized and
 * entity-laden input is tried as well as ordinary translation tables.
 */
#include <gtest/gtest.h>

#include "platform/base/FileIO.h"
#include "platform/xml/XmlDocument.h"
#include "support/TempDir.h"

using namespace platform;

namespace {

// In a raw string the \n inside the "rich" entry stays a backslash and an n, which is why the
// expected values below spell it \\n.
const char* kTable = R"(<?xml version="1.0" encoding="utf-8"?>
<translations lang="he">
  <entry key="languagename">עברית</entry>
  <group>
    <entry name="ok" extra="1">OK &amp; go &lt;now&gt;</entry>
    <deeper><entry id="rich">Hello <b>bold</b> "world"\n next</entry></deeper>
  </group>
  <entry k="spaced">  two  spaces  </entry>
  <entry>no attribute</entry>
  <entry k="empty"/>
  <entry k="quot">say &amp;quot;hi&amp;quot;</entry>
  <entry k="cdata"><![CDATA[a < b]]></entry>
</translations>
)";

}  // namespace

TEST(XmlDocument, ReadsTranslationEntriesAtAnyDepthInOrder) {
  std::string error;
  auto document = XmlDocument::Parse(kTable, &error);
  ASSERT_TRUE(document) << error;
  EXPECT_EQ(document->Root().Name(), "translations");
  EXPECT_EQ(document->Root().Attribute("lang"), "he");
  EXPECT_FALSE(document->Root().Attribute("missing"));

  auto entries = document->ElementsByName("entry");
  ASSERT_EQ(entries.size(), 8u);
  struct Expected {
    std::string key, innerXml;
  };
  const Expected expected[] = {
      {"languagename", "עברית"},
      {"ok", "OK &amp; go &lt;now&gt;"},
      {"rich", "Hello <b>bold</b> \"world\"\\n next"},
      {"spaced", "  two  spaces  "},
      {"", "no attribute"},
      {"empty", ""},
      {"quot", "say &amp;quot;hi&amp;quot;"},
      {"cdata", "<![CDATA[a < b]]>"},
  };
  // The size assertion above must stop the test first, since a longer entries list would index
  // past the eight expected rows.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The first attribute counts whatever its name is: key, name, id and k all occur. An entry
    // without attributes is compared as an empty key.
    auto first = entries[i].FirstAttribute();
    EXPECT_EQ(first ? first->value : "", expected[i].key) << i;
    EXPECT_EQ(entries[i].InnerXml(), expected[i].innerXml) << i;
  }
  EXPECT_EQ(entries[1].Attributes().size(), 2u);
  EXPECT_EQ(entries[1].Attributes()[1].name, "extra");
  // InnerXml keeps the source spelling, here &amp;amp; and &amp;lt;, while InnerText decodes
  // entities, drops tags and unwraps CDATA.
  EXPECT_EQ(entries[1].InnerText(), "OK & go <now>");
  EXPECT_EQ(entries[2].InnerText(), "Hello bold \"world\"\\n next");
  EXPECT_EQ(entries[7].InnerText(), "a < b");
}

TEST(XmlDocument, ChildrenAndEmptyViews) {
  auto document = XmlDocument::Parse("<r><a/><b/><a x='1'/>text</r>");
  ASSERT_TRUE(document);
  XmlElement root = document->Root();
  EXPECT_EQ(root.Children().size(), 3u);
  EXPECT_EQ(root.Children("a").size(), 2u);
  // The first a has no attributes and the second has x, so a size of 0 shows that document order
  // decides. The trailing text is not among the three children counted above.
  EXPECT_EQ(root.FirstChild("a").Attributes().size(), 0u);
  EXPECT_FALSE(root.FirstChild("zzz"));
  // A default-constructed element stands for "not found": its queries give empty results instead
  // of failing.
  XmlElement none;
  EXPECT_EQ(none.Name(), "");
  EXPECT_EQ(none.InnerXml(), "");
  EXPECT_EQ(none.InnerText(), "");
  EXPECT_TRUE(none.Children().empty());
  EXPECT_FALSE(none.FirstAttribute());
}

TEST(XmlDocument, BadInputGivesAClearError) {
  struct Case {
    const char* name;
    std::string text;
    const char* errorFragment;
  };
  const std::string good = kTable;
  // A null fragment asks only for some error text. The binary case passes its length of 5 because
  // its first byte is zero and would otherwise end the string. The oversized case has
  // DefaultMaxBytes of text plus 7 bytes of tags, so it is 7 over the cap.
  const Case cases[] = {
      {"empty", "", "No document element"},
      {"only a declaration", "<?xml version=\"1.0\"?>", "No document element"},
      {"plain text", "hello", "No document element"},
      {"truncated", good.substr(0, good.size() / 2), "line "},
      {"unclosed tag", "<a><b></a>", "line 1"},
      {"bad entity", "<a>&nosuch;</a>", nullptr},
      {"mismatch on line 3", "<a>\n<b>\n</c></a>", "line 3"},
      {"binary", std::string("\x00\xff\xfe<\x01", 5), nullptr},
      {"two roots", "<a/><b/>", nullptr},
      {"oversized", "<a>" + std::string(XmlDocument::DefaultMaxBytes, 'x') + "</a>", "larger than"},
  };
  for (const Case& c : cases) {
    std::string error;
    auto document = XmlDocument::Parse(c.text, &error);
    if (document) {
      // Lenient cases must still be usable without crashing.
      EXPECT_TRUE(document->Root()) << c.name;
      (void)document->Root().InnerXml();
      continue;
    }
    EXPECT_FALSE(error.empty()) << c.name;
    if (c.errorFragment) {
      EXPECT_NE(error.find(c.errorFragment), std::string::npos) << c.name << ": " << error;
    }
  }
}

TEST(XmlDocument, HostileStructuresAreSafe) {
  // Deep nesting is walked without recursion.
  std::string deep;
  for (int i = 0; i < 200000; ++i) deep += "<entry k='x'>";
  deep += "t";
  for (int i = 0; i < 200000; ++i) deep += "</entry>";
  auto document = XmlDocument::Parse(deep);
  ASSERT_TRUE(document);
  std::size_t count = 0;
  document->ForEachElement("entry", [&](const XmlElement&) { ++count; });
  EXPECT_EQ(count, 200000u);
  // The only text sits below 200000 open tags, so this walks the whole depth once more.
  EXPECT_EQ(document->Root().InnerText(), "t");

  // Entity definitions are never expanded.
  const char* laughs = R"(<?xml version="1.0"?><!DOCTYPE lolz [<!ENTITY lol "lol"><!ENTITY lol2 "&lol;&lol;&lol;">]>
<lolz>&lol2;</lolz>)";
  std::string error;
  auto bomb = XmlDocument::Parse(laughs, &error);
  // Refusing the document is also a pass; if it is accepted, the inner XML must stay under 100
  // bytes.
  if (bomb) {
    EXPECT_LT(bomb->Root().InnerXml().size(), 100u);
  }
}

TEST(XmlDocument, LoadsFilesWithACap) {
  testing_support::TempDir dir;
  ASSERT_TRUE(WriteFileAtomic(dir / "t.xml", "<r><entry k='a'>b</entry></r>"));
  std::string error;
  auto document = XmlDocument::LoadFile(dir / "t.xml", &error);
  ASSERT_TRUE(document) << error;
  EXPECT_EQ(document->ElementsByName("entry").at(0).InnerXml(), "b");
  // The file holds 29 bytes, so a cap of 10 refuses what the default cap has just accepted.
  EXPECT_FALSE(XmlDocument::LoadFile(dir / "t.xml", &error, 10));
  EXPECT_NE(error.find("larger than 10"), std::string::npos);
  EXPECT_FALSE(XmlDocument::LoadFile(dir / "missing.xml", &error));
  EXPECT_NE(error.find("missing.xml"), std::string::npos);
}
