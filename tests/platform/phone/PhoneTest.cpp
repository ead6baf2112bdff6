/*
 * Drives the static phone services through the records they keep of what was asked of them and,
 * where the outer side matters, through lambda backends, listeners or a substitute launcher
 * program. Their state outlives a single test, so the fixture resets it before and after. Sharing
 * also writes to the clipboard, and answering an alert queues the button's action on
 * MainThreadActions, which runs it at the next Drain(). Crash keys go to a JSON file that the
 * tests plant beforehand or read back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <stdexcept>

#include "platform/base/FileIO.h"
#include "platform/base/Log.h"
#include "platform/phone/Clipboard.h"
#include "platform/phone/CrashKeys.h"
#include "platform/phone/NativeAlert.h"
#include "platform/phone/ShareSheet.h"
#include "platform/phone/UrlOpener.h"
#include "platform/phone/Vibration.h"
#include "support/TempDir.h"

using namespace platform;

namespace {

class Phone : public ::testing::Test {
protected:
  // The reset is needed on both sides: listeners and backends installed by a test capture locals
  // of its body by reference, so none may still be installed when another test starts.
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    Clipboard::ResetForTests();
    ShareSheet::ResetForTests();
    UrlOpener::ResetForTests();
    NativeAlert::ResetForTests();
    Vibration::ResetForTests();
    CrashKeys::ResetForTests();
  }
};

}  // namespace

TEST_F(Phone, ClipboardInMemoryAndThroughABackend) {
  EXPECT_EQ(Clipboard::GetText(), "");
  Clipboard::SetText("abc");
  EXPECT_EQ(Clipboard::GetText(), "abc");

  std::string system;
  // With a backend set, SetText writes through to it and GetText asks it, so a text changed behind
  // the clipboard's back is what the next read returns.
  Clipboard::SetBackend({[&](const std::string& t) { system = t; }, [&] { return std::optional<std::string>(system); }});
  Clipboard::SetText("via backend");
  EXPECT_EQ(system, "via backend");
  system = "typed elsewhere";
  EXPECT_EQ(Clipboard::GetText(), "typed elsewhere");
  Clipboard::SetBackend({[&](const std::string&) {}, [] { return std::optional<std::string>(); }});
  EXPECT_EQ(Clipboard::GetText(), "");  // the system clipboard holds no text
  // Removing the backend falls back to the clipboard's own memory, which kept the last SetText
  // even while the backend was answering reads.
  Clipboard::SetBackend({});
  EXPECT_EQ(Clipboard::GetText(), "via backend");
  // The history holds what went through SetText; "typed elsewhere" was read but not set, so it is
  // absent.
  EXPECT_EQ(Clipboard::CopiedTexts(), (std::vector<std::string>{"abc", "via backend"}));
}

TEST_F(Phone, ShareRecordsTheRequestAndCopiesTheText) {
  int heard = 0;
  ShareSheet::SetListener([&](const ShareRequest& r) {
    ++heard;
    EXPECT_EQ(r.chooserTitle, "Select sharing app");
  });
  ShareSheet::Share({"Play with me", std::nullopt, std::nullopt, "", "text/html", false, "Select sharing app"});
  EXPECT_EQ(Clipboard::GetText(), "Play with me");
  ShareSheet::Share({"Code 1234", std::nullopt, std::string("https://example.com/x"), "s", "text/plain", true,
                     "Select sharing app"});
  // A separate URL is appended on its own line, unless the text already contains it, as in the
  // next request; otherwise the address would be pasted twice.
  EXPECT_EQ(Clipboard::GetText(), "Code 1234\nhttps://example.com/x");
  ShareSheet::Share({"see https://example.com/x", std::nullopt, std::string("https://example.com/x"), "", "", false,
                     "Select sharing app"});
  EXPECT_EQ(Clipboard::GetText(), "see https://example.com/x");
  ASSERT_EQ(ShareSheet::Requests().size(), 3u);
  EXPECT_EQ(ShareSheet::Requests()[0].mimeType, "text/html");
  EXPECT_TRUE(ShareSheet::Requests()[1].chooser);
  EXPECT_EQ(heard, 3);
}

TEST_F(Phone, OpenUrlAcceptsOnlyWebAddresses) {
  struct Case {
    std::string url;
    bool allowed;
  };
  // The scheme is compared without regard to case and a host must follow it. Shell characters such
  // as ; and $( are allowed, but a space or line break refuses the address, and so does a leading
  // dash, which a program could take for an option. The last entry is 20 characters over
  // MaxLength.
  const Case cases[] = {
      {"https://example.com/terms.html", true},
      {"http://example.com/?a=1&b=2;c=$(x)", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:a@b.c", false},
      {"ftp://example.com", false},
      {"https://", false},
      {"https:///path", false},
      {"example.com", false},
      {"", false},
      {"https://example.com/a b", false},
      {"https://example.com/\nfile:///x", false},
      {"-https://example.com", false},
      {"https://example.com/" + std::string(UrlOpener::MaxLength, 'a'), false},
  };
  // The "true" command ignores its arguments and exits with success, so the accepted addresses
  // start a real process without opening anything.
  UrlOpener::SetLauncher("true");
  UrlOpener::SetWaitForLauncher(true);
  std::vector<std::string> opened, refused;
  for (const Case& c : cases) {
    // A fresh capture per case keeps the warning of an earlier refusal from satisfying the check
    // of a later one.
    LogCapture log;
    EXPECT_EQ(UrlOpener::OpenURL(c.url), c.allowed) << c.url;
    (c.allowed ? opened : refused).push_back(c.url);
    if (!c.allowed) {
      EXPECT_TRUE(log.Contains(LogLevel::Warning, "refusing")) << c.url;
    }
  }
  EXPECT_EQ(UrlOpener::Opened(), opened);
  EXPECT_EQ(UrlOpener::Refused(), refused);
}

// The real launch path: the address arrives as exactly one argument, untouched by any shell.
TEST_F(Phone, OpenUrlPassesTheAddressAsOneArgument) {
  testing_support::TempDir dir;
  const auto script = dir / "fake-open";
  // The script writes its argument count and then one argument per line to args.txt beside itself,
  // so an address split in two would show up as a count of 2.
  ASSERT_TRUE(WriteFileAtomic(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$(dirname \"$0\")/args.txt\"\n"));
  ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
  UrlOpener::SetLauncher(script.string());
  // args.txt is read right after OpenURL returns, so the launcher must have finished by then.
  UrlOpener::SetWaitForLauncher(true);
  // A shell would expand the quotes, $(...), backticks and pipe. ${IFS} takes the place of the
  // space in the command, because an address with a real space would be refused before launch.
  const std::string url = "https://example.com/?q='x'&r=\"$(touch${IFS}pwned)\";`id`|y";
  ASSERT_TRUE(UrlOpener::OpenURL(url));
  EXPECT_EQ(ReadWholeFile(dir / "args.txt"), "1\n" + url + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));

  LogCapture log;
  // The address passes the check here and the start of the program fails, so the log entry is an
  // error and not a "refusing" warning.
  UrlOpener::SetLauncher((dir / "no-such-program").string());
  EXPECT_FALSE(UrlOpener::OpenURL("https://example.com"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot start"));
}

TEST_F(Phone, EscapeUrl) {
  // Escaping works on UTF-8 bytes, so é becomes the two escapes %C3%A9, while the unreserved ~
  // stays as it is.
  EXPECT_EQ(EscapeURL("a b&c=d/é~"), "a%20b%26c%3Dd%2F%C3%A9~");
  EXPECT_EQ(EscapeURL(""), "");
}

TEST_F(Phone, AlertActionsRunOnlyWhenTheMainThreadDrains) {
  std::vector<std::string> ran;
  std::vector<int> listened;
  NativeAlert::SetListener([&](const AlertRequest& r) { listened.push_back(r.id); });
  const int one = NativeAlert::Show("Connection Error", "msg", {"OK", [&] { ran.push_back("ok"); }}, std::nullopt, true);
  const int two = NativeAlert::Show("Update", "msg", {"Update", [&] { ran.push_back("update"); }},
                                    AlertButton{"Quit", [&] { ran.push_back("quit"); }}, false);
  EXPECT_EQ(listened, (std::vector<int>{one, two}));
  ASSERT_EQ(NativeAlert::Open().size(), 2u);
  EXPECT_EQ(NativeAlert::Open()[1].negative->text, "Quit");

  struct Case {
    int id;
    AlertChoice choice;
    bool accepted;
  };
  // The order matters, as the presses share two alerts: the refused cancel must leave the second
  // one open for its Negative press, which then closes it to the Positive press.
  const Case cases[] = {
      {two, AlertChoice::Cancel, false},     // not cancelable
      {one, AlertChoice::Negative, false},   // no negative button
      {999, AlertChoice::Positive, false},   // unknown
      {two, AlertChoice::Negative, true},
      {two, AlertChoice::Positive, false},   // already answered
      {one, AlertChoice::Cancel, true},      // a cancel runs nothing
  };
  for (const Case& c : cases) EXPECT_EQ(NativeAlert::Press(c.id, c.choice), c.accepted) << c.id;
  EXPECT_TRUE(ran.empty());
  EXPECT_TRUE(NativeAlert::Open().empty());
  // Two presses were accepted but one action was queued, because a cancel posts nothing.
  EXPECT_EQ(MainThreadActions::Drain(), 1u);
  EXPECT_EQ(ran, (std::vector<std::string>{"quit"}));
  EXPECT_EQ(NativeAlert::Answers().size(), 2u);
  EXPECT_EQ(NativeAlert::Shown().size(), 2u);
}

TEST_F(Phone, MainThreadActionsSurviveThrowingActions) {
  std::vector<int> ran;
  MainThreadActions::Post([&] { ran.push_back(1); });
  MainThreadActions::Post([] { throw std::runtime_error("boom"); });
  MainThreadActions::Post([&] {
    ran.push_back(3);
    MainThreadActions::Post([&] { ran.push_back(4); });  // runs on the next drain
  });
  MainThreadActions::Post(nullptr);
  LogCapture log;
  // Three actions are counted: the two that push numbers and the one that throws. The null action
  // is not queued, and the action posted during the drain waits for the next one, so a drain
  // cannot run on forever.
  EXPECT_EQ(MainThreadActions::Drain(), 3u);
  EXPECT_EQ(ran, (std::vector<int>{1, 3}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
  EXPECT_EQ(MainThreadActions::Pending(), 1u);
  MainThreadActions::Drain();
  EXPECT_EQ(ran, (std::vector<int>{1, 3, 4}));
}

TEST_F(Phone, VibrationIsCounted) {
  Vibration::Vibrate();
  Vibration::Vibrate();
  EXPECT_EQ(Vibration::Count(), 2);
}

TEST_F(Phone, CrashKeysAreMirroredToTheDataFolder) {
  testing_support::TempDir dir;
  // Planted before the first CrashKeys call of the body, so that it is taken for the file of an
  // earlier run.
  ASSERT_TRUE(WriteFileAtomic(dir / "crash_keys.json", R"({"InitAll": "last run step 7"})"));
  EXPECT_EQ(CrashKeys::PreviousRun().at("InitAll"), "last run step 7");

  CrashKeys::SetCustomKey("InitAll", "step 1");
  CrashKeys::SetCustomKey("LoginState", "Connecting \"quoted\" שלום");
  CrashKeys::SetCustomKey("InitAll", "step 2");
  EXPECT_EQ(CrashKeys::Get("InitAll"), "step 2");
  EXPECT_FALSE(CrashKeys::Get("Missing"));
  // What a crash right now would leave on disk: the latest values.
  auto onDisk = CrashKeys::ReadFile(dir / "crash_keys.json");
  // No save is requested anywhere: the file already matches memory after the last SetCustomKey.
  EXPECT_EQ(onDisk, CrashKeys::All());
  EXPECT_EQ(onDisk.at("LoginState"), "Connecting \"quoted\" שלום");
  // The previous run's breadcrumbs were kept aside on the first write.
  EXPECT_EQ(CrashKeys::PreviousRun().at("InitAll"), "last run step 7");

  // Bounded: long texts are clipped, and a flood of keys stops at the limit.
  CrashKeys::SetCustomKey("Long", std::string(100000, 'x'));
  EXPECT_EQ(CrashKeys::Get("Long")->size(), CrashKeys::MaxTextBytes);
  for (int i = 0; i < 400; ++i) CrashKeys::SetCustomKey("k" + std::to_string(i), "v");
  // With InitAll, LoginState and Long already present, 403 different keys were offered, and those
  // past the limit were turned away.
  EXPECT_EQ(CrashKeys::All().size(), CrashKeys::MaxKeys);
}

TEST_F(Phone, BadCrashKeyFilesReadAsEmpty) {
  testing_support::TempDir dir;
  const std::string cases[] = {"", "not json", "[1,2]", R"({"a": 1, "b": "ok"})", std::string("\xff\xfe", 2),
                               R"({"a": )"};
  for (const std::string& c : cases) {
    ASSERT_TRUE(WriteFileAtomic(dir / "k.json", c));
    auto keys = CrashKeys::ReadFile(dir / "k.json");
    // Only the fourth text may yield anything: its numeric "a" is dropped and "b" is kept. The
    // other texts have no "b", so a stray key would make at() throw and fail the test.
    EXPECT_LE(keys.size(), 1u) << c;
    if (!keys.empty()) {
      EXPECT_EQ(keys.at("b"), "ok");
    }
  }
  EXPECT_TRUE(CrashKeys::ReadFile(dir / "missing.json").empty());
}
