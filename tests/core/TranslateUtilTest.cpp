/*
 * Exercises translation lookup, text formatting, language switching and the developer reports
 * against small XML tables held as string literals. The fixture writes three tables to files,
 * reads them back and hands them to a TranslateUtil component, but leaves Init to the tests,
 * because some check what happens before it or change the settings first. Simple labels and views
 * record what is written to them and in which order. Much of the state of TranslateUtil is static,
 * so it is reset before and after each test.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "CoreTestScene.h"
#include "core/FormattableText.h"
#include "core/TranslateText.h"
#include "core/TranslateUtil.h"
#include "platform/base/AppPaths.h"
#include "platform/bidi/Bidi.h"

namespace {

using core_testing::CoreTestScene;
using Language = TranslateUtil::LanguageName;
using Style = TranslateUtil::TextStyleName;
using platform::toolkit::TextAnchor;

// A raw string keeps backslashes as they stand, so "lines" holds a backslash and an n, not a line
// break. "twice" appears a second time inside a group, and "markup" is escaped twice, to show how
// far the loader goes in each case.
constexpr const char* EnglishXml = R"(<?xml version="1.0" encoding="utf-8"?>
<translations>
  <entry key="languagename">English</entry>
  <entry key="ok">OK</entry>
  <entry key="welcome">Welcome, {0}! You have {1} coins.</entry>
  <entry key="onlyenglish">Only in English</entry>
  <entry key="twice">first</entry>
  <group><entry key="twice">second</entry><entry key="nested">deep</entry></group>
  <entry key="lines">one\ntwo\tend</entry>
  <entry key="markup">a &amp;amp; b, &amp;lt;i&amp;gt; and &lt; &amp;quot;q&amp;quot;</entry>
  <entry key="bold">press <b>here</b></entry>
  <entry key="braces">{{literal}} {0}</entry>
  <entry key="two">{0} and {1}</entry>
  <entry key="aligned">[{0,4}|{0,-4}|{0:N0}]</entry>
</translations>)";

// Has no "onlyenglish", so that key must come from the default language, and "score" holds two
// numbers whose order on screen can be compared.
constexpr const char* HebrewXml = R"(<translations>
  <entry key="languagename">עברית</entry>
  <entry key="ok">אישור</entry>
  <entry key="welcome">שלום {0}, יש לך {1} מטבעות</entry>
  <entry key="score">ניקוד 120 מתוך 500</entry>
</translations>)";

constexpr const char* GermanXml = R"(<translations>
  <entry key="ok">OK</entry>
  <entry key="welcome">Willkommen, {0}! Du hast {1} Münzen.</entry>
</translations>)";

// A label as the binding sees it.
class FakeLabel : public IFormattableText {
public:
  std::string Text;
  // Starts as italic, which is neither of the styles the language rules force, so any change by
  // the binding shows.
  FontStyles Style = FontStyles::Italic;
  TextAnchor Alignment = TextAnchor::UpperLeft;
  // Goes up on every write, even of the same text, so a needless refresh is noticed.
  int TextWrites = 0;

  platform::GameObject* gameObjectRef() const override { return nullptr; }
  std::string text() const override { return Text; }
  void setText(const std::string& value) override { Text = value; ++TextWrites; }
  std::string font() const override { return "DejaVuSans"; }
  void setFont(const std::string&) override {}
  FontStyles fontStyle() const override { return Style; }
  void setFontStyle(FontStyles value) override { Style = value; }
  TextAnchor alignment() const override { return Alignment; }
  void setAlignment(TextAnchor value) override { Alignment = value; }
  platform::toolkit::Color color() const override { return {}; }
  void setColor(const platform::toolkit::Color&) override {}
};

// Adds its name to a list shared with other recorders, which gives the order of the calls. The
// list is held by reference and must outlive the view.
class RecordingView : public IRTLSensitive {
public:
  RecordingView(std::vector<std::string>& log, std::string name) : _log(log), _name(std::move(name)) {}
  void UpdateRTLObjects() override { _log.push_back(_name); }

private:
  std::vector<std::string>& _log;
  std::string _name;
};

class TranslateUtilTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Static state survives from one test to the next, so the reset comes before the component is
    // set up.
    TranslateUtil::ResetForTesting();
    scene.Settings->SupportedLanguages = {Language::English, Language::Hebrew, Language::German};
    scene.Settings->LanguageDefault = Language::English;
    translate = &scene.Scene().CreateObject("Localisation").AddComponent<TranslateUtil>();
    // Fixture tables as files, read the way the app reads its assets.
    for (auto [language, xml] : {std::pair{Language::English, EnglishXml}, std::pair{Language::Hebrew, HebrewXml},
                                 std::pair{Language::German, GermanXml}}) {
      const auto path = scene.DataDir / (EnumToText(language) + ".xml");
      // The temporary stream closes at the end of this statement, so the file is complete before
      // the next line reads it.
      std::ofstream(path) << xml;
      translate->TranslationXMLs.push_back({ReadTranslationFile(path).value_or(""), language});
    }
  }
  void TearDown() override { TranslateUtil::ResetForTesting(); }

  void UseLanguage(Language language) {
    // Init runs at most once per test here; later calls only switch the language.
    if (!TranslateUtil::IsInited()) translate->Init();
    translate->SetCurrentLanguage(language);
  }

  CoreTestScene scene;
  TranslateUtil* translate = nullptr;
};

TEST_F(TranslateUtilTest, BeforeInitKeysComeBackUnchanged) {
  // Style, replacers, prefix and suffix are all ignored as long as there are no tables.
  EXPECT_EQ(TranslateUtil::Translate("welcome", Style::AllCaps, {"a"}, "<", ">"), "welcome");
  FakeLabel label;
  TranslatableText text;
  text.TranslationKey = "ok";
  // The label lives on the stack, so the shared pointer gets a deleter that does nothing. The
  // label is declared first and so outlives the binding.
  text.Init(std::shared_ptr<IFormattableText>(&label, [](IFormattableText*) {}));
  EXPECT_EQ(label.TextWrites, 0) << "bindings do nothing before Init";
  translate->Init();
  EXPECT_EQ(label.Text, "OK") << "the language change of Init refreshes them";
}

TEST_F(TranslateUtilTest, FallsBackToTheDefaultLanguageThenToEmptyText) {
  UseLanguage(Language::German);
  EXPECT_EQ(TranslateUtil::Translate("ok"), "OK");
  EXPECT_EQ(TranslateUtil::Translate("onlyenglish"), "Only in English");
  EXPECT_EQ(TranslateUtil::Translate("nowhere"), "");
  // An unknown key gives empty text, but the prefix and suffix are still put round it.
  EXPECT_EQ(TranslateUtil::Translate("nowhere", Style::Regular, {}, "[", "]"), "[]");
  UseLanguage(Language::Hebrew);
  // In Hebrew the prefix and suffix change places, since the text runs the other way.
  EXPECT_EQ(TranslateUtil::Translate("nowhere", Style::Regular, {}, "[", "]"), "][");
  EXPECT_EQ(TranslateUtil::Translate("onlyenglish", Style::Regular, {}, {}, {}, true), "Only in English");

  // A language that is not supported is logged and served from the default language.
  platform::LogCapture log;
  EXPECT_EQ(TranslateUtil::TranslateByLanguageName("ok", Language::Korean), "OK");
  EXPECT_TRUE(log.Contains("The language \"Korean\" was not found."));
  // "nested" sits inside a group element, so entries are found below the top level too.
  EXPECT_EQ(TranslateUtil::GetTranslationInDefaultLanguage("nested"), "deep");
}

TEST_F(TranslateUtilTest, TablesKeepTheFirstEntryAndUnescapeOneLevel) {
  UseLanguage(Language::English);
  EXPECT_EQ(TranslateUtil::Translate("twice"), "first");
  EXPECT_EQ(TranslateUtil::Translate("lines"), "one\ntwo\tend");
  // Reading the XML removes one level of escaping, leaving &amp;, &lt; and &quot;. Of these only
  // &quot; is then turned into its character; the others stay as text.
  EXPECT_EQ(TranslateUtil::Translate("markup"), "a &amp; b, &lt;i&gt; and < \"q\"");
  EXPECT_EQ(TranslateUtil::Translate("bold"), "press <b>here</b>");
}

TEST_F(TranslateUtilTest, PlaceholdersFillAndNeverBreak) {
  UseLanguage(Language::English);
  EXPECT_EQ(TranslateUtil::Translate("welcome", Style::Regular, {"Dana", "1,500"}), "Welcome, Dana! You have 1,500 coins.");
  EXPECT_EQ(TranslateUtil::Translate("braces"), "{{literal}} {0}") << "without replacers the text is not formatted";
  EXPECT_EQ(TranslateUtil::Translate("braces", Style::Regular, {"x"}), "{literal} x");
  // A width of 4 pads "ab" on the left, -4 pads it on the right, and the number format N0 has no
  // effect on text.
  EXPECT_EQ(TranslateUtil::Translate("aligned", Style::Regular, {"ab"}), "[  ab|ab  |ab]");

  platform::LogCapture log;
  // A placeholder without a replacer stays visible as written, and the log names the key.
  EXPECT_EQ(TranslateUtil::Translate("two", Style::Regular, {"one"}), "one and {1}");
  EXPECT_TRUE(log.Contains("\"two\" has a placeholder without a replacer"));

  struct Case {
    const char* text;
    std::vector<std::string> replacers;
    const char* expected;
    bool clean;
  };
  // The flag is false whenever a brace or placeholder cannot be resolved, and the doubtful part is
  // then copied unchanged. The index with twenty nines is too large for 64 bits, and the width
  // 999999 is refused instead of padding the text that far. Doubled braces stand for single ones,
  // so {{0}} becomes {0} and counts as resolved.
  const Case cases[] = {
      {"{0}{0}", {"a"}, "aa", true},
      {"{1}", {"a"}, "{1}", false},
      {"{-1}", {"a"}, "{-1}", false},
      {"{x}", {"a"}, "{x}", false},
      {"{0", {"a"}, "{0", false},
      {"0}", {"a"}, "0}", false},
      {"{}", {"a"}, "{}", false},
      {"{99999999999999999999}", {"a"}, "{99999999999999999999}", false},
      {"{0,999999}", {"a"}, "{0,999999}", false},
      {"{{0}}", {"a"}, "{0}", true},
      {"", {"a"}, "", true},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(TranslateUtil::FormatPlaceholders(c.text, c.replacers, out), c.clean) << c.text;
    EXPECT_EQ(out, c.expected) << c.text;
  }
}

TEST_F(TranslateUtilTest, HebrewShapesACopyOfNumericReplacersAndTheText) {
  UseLanguage(Language::Hebrew);
  const std::vector<std::string> replacers = {"12", "abc"};
  const std::string first = TranslateUtil::Translate("welcome", Style::Regular, replacers);
  // Numeric replacers are reshaped for Hebrew, so working on the caller's own list would change
  // it, and each further translation would start from altered text.
  EXPECT_EQ(replacers, (std::vector<std::string>{"12", "abc"})) << "the caller's array is left alone";
  EXPECT_EQ(TranslateUtil::Translate("welcome", Style::Regular, replacers), first) << "translating twice is stable";

  // Rebuilds the expected text in the same two steps: the numeric replacer is shaped by itself,
  // "abc" goes in as it is, and then the whole line is shaped.
  const std::string logical = "שלום " + platform::RTL::GetText("12") + ", יש לך abc מטבעות";
  EXPECT_EQ(first, platform::RTL::GetText(logical));
  // Display order: the Hebrew reads right to left, the number keeps its digit order.
  const std::string score = TranslateUtil::Translate("score");
  EXPECT_EQ(score, platform::RTL::GetText("ניקוד 120 מתוך 500"));
  EXPECT_NE(score.find("120"), std::string::npos);
  EXPECT_NE(score.find("500"), std::string::npos);
  // The string is in display order, so a smaller position means further left.
  EXPECT_LT(score.find("500"), score.find("120")) << "the later number is shown further left";
  // The last argument turns the reordering off and gives the text in reading order.
  EXPECT_EQ(TranslateUtil::Translate("score", Style::Regular, {}, {}, {}, true), "ניקוד 120 מתוך 500");
  EXPECT_EQ(TranslateUtil::Translate("onlyenglish"), "Only in English") << "text without Hebrew letters is not reordered";
}

TEST_F(TranslateUtilTest, StylesAndTitlize) {
  UseLanguage(Language::English);
  EXPECT_EQ(TranslateUtil::Translate("onlyenglish", Style::AllCaps), "ONLY IN ENGLISH");
  EXPECT_EQ(TranslateUtil::Translate("onlyenglish", Style::SmallCaps), "only in english");
  EXPECT_EQ(TranslateUtil::Translate("onlyenglish", Style::Title), "Only In English");
  EXPECT_EQ(TranslateUtil::Translate("ok", Style::Regular, {}, "> ", " <"), "> OK <");

  // Every letter after a space or at the start is raised and the rest are lowered, with spaces
  // kept as they are. The accented letters take two bytes in UTF-8, so changing case byte by byte
  // would not do.
  const std::pair<const char*, const char*> cases[] = {
      {"hELLO wORLD", "Hello World"}, {"x", "X"}, {"", ""}, {"a  b", "A  B"}, {"élan über", "Élan Über"}, {" lead", " Lead"}};
  for (auto [input, expected] : cases) EXPECT_EQ(TranslateUtil::Titlize(input), expected) << input;
}

TEST_F(TranslateUtilTest, CoinStrings) {
  UseLanguage(Language::English);
  EXPECT_EQ(TranslateUtil::GetCoinString(1234567, false), "1,234,567");
  EXPECT_EQ(TranslateUtil::GetCoinString(0, true), "0 <sprite=0>");
  UseLanguage(Language::Hebrew);
  // The groups come out in reverse order while the digits within each group keep theirs. With the
  // coin sprite, the sprite part moves in front of the amount.
  EXPECT_EQ(TranslateUtil::GetCoinString(1234567, false), "567,234,1");
  EXPECT_EQ(TranslateUtil::GetCoinString(0, true), " >0=sprite< 0");
}

TEST_F(TranslateUtilTest, InitFallsBackToTheDefaultForAnUnsupportedStoredLanguage) {
  // Imitates a choice saved when Korean was still offered. Init has to replace it in the settings
  // and in the store, or the same fallback would be needed on every start.
  scene.Settings->SetLanguage(Language::Korean);
  translate->Init();
  EXPECT_EQ(scene.Settings->Language(), Language::English);
  EXPECT_EQ(scene.Store->GetString("test1_LanguageKey"), "English");
  EXPECT_TRUE(TranslateUtil::CheckIfLanguageSupported(Language::German));
  EXPECT_FALSE(TranslateUtil::CheckIfLanguageSupported(Language::Korean));
}

TEST_F(TranslateUtilTest, SwitchingLanguageRefreshesViewsFirstThenEveryLabelOnce) {
  std::vector<std::string> order;
  RecordingView first(order, "view A"), second(order, "view B");
  translate->AddRTLSensitiveView(&first);
  translate->AddRTLSensitiveView(&second);
  translate->Init();

  FakeLabel label;
  label.Alignment = TextAnchor::UpperLeft;
  FakeLabel centred;
  centred.Alignment = TextAnchor::MiddleCenter;
  auto keep = [](IFormattableText*) {};
  TranslatableText text, other;
  text.TranslationKey = "welcome";
  text.Replacers = {"Noa", "7"};
  text.Init(std::shared_ptr<IFormattableText>(&label, keep));
  other.TranslationKey = "ok";
  other.Init(std::shared_ptr<IFormattableText>(&centred, keep));
  // Subscribed after both labels, and it notes the label's text at the moment of the event. A
  // match with the final text below shows that the label had been refreshed by then.
  TranslateUtil::ELanguageChanged.Subscribe([&] { order.push_back("labels " + label.Text.substr(0, 4)); });
  // Drops what was recorded during Init, so that only the switch below is compared.
  order.clear();
  const int writes = label.TextWrites;

  translate->SetCurrentLanguage(Language::Hebrew);
  EXPECT_EQ(order, (std::vector<std::string>{"view A", "view B", "labels " + label.Text.substr(0, 4)}));
  // One switch may cost only one write per label.
  EXPECT_EQ(label.TextWrites, writes + 1);
  EXPECT_EQ(scene.Store->GetString("test1_LanguageKey"), "Hebrew");
  // A left-aligned label moves to the right for Hebrew, while the centred one has no side to
  // change.
  EXPECT_EQ(label.Alignment, TextAnchor::UpperRight);
  EXPECT_EQ(centred.Alignment, TextAnchor::MiddleCenter);
  EXPECT_EQ(label.Style, FontStyles::Italic) << "no forced bold unless asked";
  translate->SetCurrentLanguage(Language::Hebrew);
  // Mirroring must start from the label's original alignment; flipping the current one would send
  // it back to the left on this second call.
  EXPECT_EQ(label.Alignment, TextAnchor::UpperRight) << "a mirrored label is not mirrored back";
  EXPECT_NE(label.Text.find("7"), std::string::npos);

  translate->SetCurrentLanguage(Language::English);
  EXPECT_EQ(label.Alignment, TextAnchor::UpperLeft);
  EXPECT_EQ(label.Text, "Welcome, Noa! You have 7 coins.");
  // Hebrew shaping worked on a copy, so the replacers still fit the English text.
  EXPECT_EQ(text.Replacers, (std::vector<std::string>{"Noa", "7"}));
  EXPECT_EQ(label.Style, FontStyles::Italic);

  // SetKey with reset, ClearText, and a record that stops following the event.
  text.SetKey("ok", true);
  EXPECT_EQ(label.Text, "OK");
  // Passing true to SetKey throws the old replacers away, as they belonged to the previous key.
  EXPECT_TRUE(text.Replacers.empty());
  text.ClearText();
  EXPECT_EQ(label.Text, "");
  text.UnsubscribeFromLanguageChangedEvent();
  const int before = label.TextWrites;
  translate->SetCurrentLanguage(Language::German);
  // After leaving the event, the label keeps its empty text whatever language is chosen.
  EXPECT_EQ(label.TextWrites, before);
}

TEST_F(TranslateUtilTest, BoldRules) {
  TranslateUtil::ResetForTesting();
  translate->BoldizeHebrewFontRef = true;
  scene.Settings->SupportedLanguages.push_back(Language::Chinese);
  translate->Init();
  FakeLabel label;
  TranslatableText text;
  text.TranslationKey = "ok";
  text.Init(std::shared_ptr<IFormattableText>(&label, [](IFormattableText*) {}));
  // The order matters. German comes after bold and normal were forced, so getting italic back
  // shows that the label's own first style was remembered. Chinese has no table here, but only the
  // style is compared.
  const std::pair<Language, FontStyles> cases[] = {{Language::Hebrew, FontStyles::Bold},
                                                   {Language::Chinese, FontStyles::Normal},
                                                   {Language::German, FontStyles::Italic}};
  for (auto [language, style] : cases) {
    translate->SetCurrentLanguage(language);
    EXPECT_EQ(label.Style, style) << EnumToText(language);
  }
}

TEST_F(TranslateUtilTest, TranslateTextComponentBindsThroughTheAdapter) {
  auto label = std::make_shared<FakeLabel>();
  // The factory is static and takes the place of the real label lookup, so the component writes to
  // the fake one.
  TranslateText::LabelAdapterFactory = [label](platform::GameObject&) { return label; };
  translate->Init();
  platform::GameObject& object = scene.Scene().CreateObject("Title");
  TranslateText& component = object.AddComponent<TranslateText>();
  component.TranslatableTextProp().SetKey("ok", false);
  EXPECT_EQ(label->Text, "OK");
  translate->SetCurrentLanguage(Language::Hebrew);
  const std::string hebrewOk = platform::RTL::GetText("אישור");
  EXPECT_EQ(label->Text, hebrewOk);
  scene.Scene().Destroy(object);
  translate->SetCurrentLanguage(Language::English);
  // The test holds its own reference to the label, so it can still be read after the component is
  // gone.
  EXPECT_EQ(label->Text, hebrewOk) << "a destroyed component no longer follows the language";
  // Being static, the factory would otherwise keep this label alive and hand it to later tests.
  TranslateText::LabelAdapterFactory = nullptr;
}

// Translation tables are outside input: every one of these loads without a crash and leaves the rest usable.
TEST_F(TranslateUtilTest, BadTablesNeverCrash) {
  struct Case {
    const char* name;
    std::string xml;
    // An upper limit, not an exact count, as the loop below compares with "at most".
    std::size_t entries;
  };
  // 20,000 nested tags would exhaust the stack of a reader that calls itself without a limit on
  // depth.
  std::string deep;
  for (int i = 0; i < 20000; ++i) deep += "<a>";
  // The string with zero bytes is built with an explicit length, because a plain literal would end
  // at the first zero. "huge" is one byte over the accepted size.
  const Case cases[] = {
      {"empty", "", 0},
      {"not xml", "hello there", 0},
      {"truncated", "<translations><entry key=\"ok\">O", 0},
      {"unclosed tag", "<translations><entry key=\"ok\">OK</translations>", 0},
      {"entry without attribute", "<t><entry>lost</entry><entry key=\"ok\">OK</entry></t>", 1},
      {"empty key", "<t><entry key=\"\">blank</entry></t>", 1},
      {"other attribute name", "<t><entry id=\"ok\" key=\"x\">by first attribute</entry></t>", 1},
      {"undefined entity", "<t><entry key=\"ok\">&nope;</entry></t>", 1},
      {"doctype entity", "<!DOCTYPE t [<!ENTITY x \"boom\">]><t><entry key=\"ok\">&x;</entry></t>", 1},
      {"invalid utf-8", "<t><entry key=\"ok\">\xff\xfe</entry></t>", 1},
      {"binary zeros", std::string("<t>") + std::string(2, '\0') + "<entry key=\"a\">b</entry></t>", 1},
      {"deep nesting", deep, 0},
      {"huge", std::string(MaxTranslationTableBytes + 1, ' '), 0},
  };
  for (const Case& c : cases) {
    const TranslationTable table = ReadTranslationTable(c.xml);
    EXPECT_LE(table.Entries.size(), c.entries) << c.name;
    // A table that was refused must say why; one that was read may still have few entries or none.
    if (!table.Parsed) {
      EXPECT_FALSE(table.Problems.empty()) << c.name;
    }
  }
  // Index 6 is the case "other attribute name", so a case added above it would shift this line.
  // The key is the value of the first attribute, whatever its name.
  EXPECT_EQ(*ReadTranslationTable(cases[6].xml).Find("ok"), "by first attribute");

  // A broken table for one language: the language falls back to the default, nothing crashes.
  TranslateUtil::ResetForTesting();
  // Index 2 is German, the third table added by SetUp.
  translate->TranslationXMLs[2].File = "<translations><entry key=\"ok\">kaputt";
  platform::LogCapture log;
  translate->Init();
  translate->SetCurrentLanguage(Language::German);
  EXPECT_EQ(TranslateUtil::Translate("ok"), "OK");
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "table German: not readable as XML"));
}

TEST_F(TranslateUtilTest, ConfigurationErrorsAreReported) {
  scene.Settings->SupportedLanguages = {Language::English, Language::Polish};
  // English now has two tables and Polish, supported, has none; Init must report both and go on.
  translate->TranslationXMLs.push_back({EnglishXml, Language::English});
  platform::LogCapture log;
  translate->Init();
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "a second table for English was ignored"));
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "the supported language Polish has no table"));
  // Polish without a table still gives text, taken from the default language.
  scene.Settings->SetLanguage(Language::Polish);
  EXPECT_EQ(TranslateUtil::Translate("ok"), "OK");
}

}  // namespace

namespace {

std::string ReadAll(const std::filesystem::path& path) {
  // Binary mode keeps line ends as they are in the file, so the comparison is exact on every
  // platform.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(TranslateUtilTest, TheDeveloperReportsListMissingKeysAndEveryTextByKey) {
  // "lines" holds a backslash with an n and also a real tab, the two things the second report has
  // to write differently.
  constexpr const char* SmallEnglish = R"(<translations>
    <entry key="ok">OK</entry><entry key="bye">Bye</entry><entry key="lines">one\ntwo	end</entry>
  </translations>)";
  constexpr const char* SmallGerman = R"(<translations><entry key="ok">OK</entry><entry key="extra">Nur hier</entry></translations>)";
  translate->TranslationXMLs = {{SmallEnglish, Language::English}, {SmallGerman, Language::German}, {"<t/>", Language::Hebrew}};
  translate->Init();

  const auto missing = TranslateUtil::CheckMissingTranslations();
  ASSERT_TRUE(missing);
  EXPECT_EQ(*missing, scene.DataDir / "MissingTranslations.txt");
  // The keys of all tables together form the yardstick, so even English, the default language,
  // lacks "extra". Keys are sorted under each language.
  EXPECT_EQ(ReadAll(*missing),
            "English: 1 missing\n  extra\n"
            "German: 2 missing\n  bye\n  lines\n"
            "Hebrew: 4 missing\n  bye\n  extra\n  lines\n  ok\n");

  const auto all = TranslateUtil::CreateAllTranslationsText();
  ASSERT_TRUE(all);
  EXPECT_EQ(*all, scene.DataDir / "AllTranslations.txt");
  // An absent text leaves its column empty but keeps the tab, so each row has the same number of
  // columns. A backslash is doubled and a real tab is written as \t, which keeps any text within
  // its own cell.
  EXPECT_EQ(ReadAll(*all),
            "key\tEnglish\tGerman\tHebrew\n"
            "bye\tBye\t\t\n"
            "extra\t\tNur hier\t\n"
            "lines\tone\\\\ntwo\\tend\t\t\n"
            "ok\tOK\tOK\t\n");

  // A data folder that cannot be written: no report, and the caller is told.
  const auto blocked = scene.DataDir / "blocked";
  // A regular file now has the name the data folder would need, so nothing can be created beneath
  // it.
  std::ofstream(blocked) << "a file where the folder would be";
  platform::AppPaths::SetDataDir(blocked);
  platform::LogCapture log;
  EXPECT_FALSE(TranslateUtil::CheckMissingTranslations());
  EXPECT_FALSE(TranslateUtil::CreateAllTranslationsText());
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "could not be written"));
  // The data folder is a setting for the whole process, so it is put back before the scene is torn
  // down.
  platform::AppPaths::SetDataDir(scene.DataDir.Path());
}

}  // namespace
