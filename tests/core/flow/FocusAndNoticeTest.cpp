/*
 * Checks how focus and pause callbacks are merged into one stream of focus changes, and how a JSON
 * notice is parsed, matched to a build and refused. The focus helper holds its event in static
 * state, so each case resets it before and after use. For notices, parsing yields a message or a
 * reason, the version number and name decide whether the build is targeted, and handling a
 * document returns false when there is nothing to show.
 */
#include <gtest/gtest.h>

#include "core/CoreTestScene.h"
#include "core/flow/ApplicationFocusHelper.h"
#include "core/flow/EmergencyMessageMaster.h"

namespace {

// Focus and pause callbacks in a row; only real changes of focus are raised.
TEST(FocusHelper, RaisesOnlyChangesOfFocus) {
  // The flag picks the callback, and the value has opposite senses in the two: true means in front
  // for a focus call but paused, so not in front, for a pause call.
  struct Call {
    bool isPause;
    bool value;
  };
  struct Case {
    const char* name;
    std::vector<Call> calls;
    std::vector<bool> raised;
  };
  // In the second row, focus true raises true, and pause false then says the same thing, so
  // nothing more is raised. In the last row the helper already counts as unfocused, so neither
  // focus false nor pause true is a change.
  const std::vector<Case> cases = {
      {"first focus", {{false, true}}, {true}},
      {"focus then its pause twin", {{false, true}, {true, false}}, {true}},
      {"lost and back", {{false, true}, {false, false}, {false, true}}, {true, false, true}},
      {"pause then resume", {{false, true}, {true, true}, {true, false}}, {true, false, true}},
      {"unfocused start stays silent", {{false, false}, {true, true}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ApplicationFocusHelper::ResetForTests();
    core_testing::CoreTestScene scene;
    scene.Scene().Build([&] { scene.Scene().CreateObject("Focus").AddComponent<ApplicationFocusHelper>(); });
    std::vector<bool> raised;
    ApplicationFocusHelper::EOnFocusChanged.Subscribe([&](bool focus) { raised.push_back(focus); });
    auto& app = scene.Runner.GetEngine().App();
    // No frame is stepped in this test, so the first-frame report cannot mix with the calls
    // dispatched here.
    for (const Call& call : c.calls) call.isPause ? app.DispatchPause(call.value) : app.DispatchFocus(call.value);
    EXPECT_EQ(raised, c.raised);
    // The subscriber refers to this pass's local vector, so the static helper is reset before that
    // vector goes out of scope.
    ApplicationFocusHelper::ResetForTests();
  }
}

TEST(EmergencyNotice, ReadsItsDocumentAndTargetsOnlyListedBuilds) {
  const std::string good = R"({"MessageSettings":{"CloseButtonActive":true,"CloseButtonTranslationKey":"ok",
      "IncludedVersionNumbers":["41","42"],"IncludedVersionNames":["1.0.0"]},
      "MessagesInLanguages":[{"LanguageString":"English","Title":"Down","Content":"Back soon"},
                             {"LanguageString":"English","Title":"Second","Content":"ignored"},
                             {"LanguageString":"Hebrew","Title":"T","Content":"C"}]})";
  std::string error;
  std::optional<EmergencyMessage> message = EmergencyMessageMaster::Parse(good, error);
  ASSERT_TRUE(message) << error;
  EXPECT_TRUE(message->MessageSettings.CloseButtonActive);
  // A language listed twice: the first entry wins.
  EXPECT_EQ(message->MessagesByLanguage().at(TranslateUtil::LanguageName::English).Title, "Down");
  // Three entries give two languages, as the repeated English one is not counted again.
  EXPECT_EQ(message->MessagesByLanguage().size(), 2u);

  struct Case {
    const char* number;
    const char* name;
    bool targeted;
  };
  // Both the number and the name must be listed. The name "1.0" is not accepted as a prefix of
  // "1.0.0", and a build with empty version texts matches nothing.
  for (const Case& c : {Case{"42", "1.0.0", true}, Case{"43", "1.0.0", false}, Case{"42", "1.0", false},
                        Case{"", "", false}}) {
    SCOPED_TRACE(std::string(c.number) + " " + c.name);
    core_testing::CoreTestScene scene;
    EmergencyMessageMaster* master = nullptr;
    scene.Scene().Build([&] { master = &scene.Scene().CreateObject("Notice").AddComponent<EmergencyMessageMaster>(); });
    master->VersionNumber = c.number;
    master->VersionName = c.name;
    EXPECT_EQ(master->TargetsThisBuild(*message), c.targeted);
  }
}

TEST(EmergencyNotice, BadDocumentsAreRefusedWithAReason) {
  // The texts fail at different depths: no document at all, no JSON, a root that is not an object,
  // a section or list of the wrong type, and last a number where a title or a version number must
  // be a string.
  for (const char* text : {"", "not json", "[]", R"({"MessageSettings":5})", R"({"MessagesInLanguages":{}})",
                           R"({"MessagesInLanguages":[{"Title":7}]})", R"({"MessageSettings":{"IncludedVersionNumbers":[1]}})"}) {
    SCOPED_TRACE(text);
    // A new string on each pass makes sure that the reason checked below belongs to this text and
    // not to the one before.
    std::string error;
    EXPECT_FALSE(EmergencyMessageMaster::Parse(text, error));
    EXPECT_FALSE(error.empty());
  }
  // A notice with no languages, or only unknown ones, is never shown (and nothing breaks without a popup).
  core_testing::CoreTestScene scene;
  EmergencyMessageMaster* master = nullptr;
  scene.Scene().Build([&] { master = &scene.Scene().CreateObject("Notice").AddComponent<EmergencyMessageMaster>(); });
  master->VersionNumber = "1";
  master->VersionName = "a";
  // These settings match the version set above, so the refusals below cannot be put down to the
  // build not being targeted.
  const std::string settings = R"("MessageSettings":{"IncludedVersionNumbers":["1"],"IncludedVersionNames":["a"]})";
  EXPECT_FALSE(master->HandleDocument("{" + settings + R"(,"MessagesInLanguages":[]})"));
  EXPECT_FALSE(master->HandleDocument("{" + settings + R"(,"MessagesInLanguages":[{"LanguageString":"Klingon"}]})"));
  // A known language alone is not enough either: this entry has no title or content, and the scene
  // holds nothing but the master.
  EXPECT_FALSE(master->HandleDocument("{" + settings + R"(,"MessagesInLanguages":[{"LanguageString":"English"}]})"));
}

}  // namespace

namespace {

// The first frame reports the platform's state, as a phone does when the program comes to the front.
TEST(FocusHelper, TheFirstFrameReportsTheStartingFocus) {
  for (const bool startsInFront : {true, false}) {
    SCOPED_TRACE(startsInFront);
    ApplicationFocusHelper::ResetForTests();
    core_testing::CoreTestScene scene;
    // Sent before the helper exists, so the helper gets no callback for it and can learn of the
    // lost focus only on its first frame.
    if (!startsInFront) scene.Runner.GetEngine().App().DispatchFocus(false);
    scene.Scene().Build([&] { scene.Scene().CreateObject("Focus").AddComponent<ApplicationFocusHelper>(); });
    std::vector<bool> raised;
    ApplicationFocusHelper::EOnFocusChanged.Subscribe([&](bool focus) { raised.push_back(focus); });
    scene.Runner.Step();
    // Starting in the background raises nothing, because unfocused is already the helper's own
    // starting point.
    EXPECT_EQ(raised, startsInFront ? std::vector<bool>{true} : std::vector<bool>{});
    scene.Runner.GetEngine().App().DispatchFocus(false);
    // Losing focus is a change only if it was reported before, so the background start stays
    // silent here as well.
    EXPECT_EQ(raised, startsInFront ? (std::vector<bool>{true, false}) : std::vector<bool>{});
    ApplicationFocusHelper::ResetForTests();
  }
}

}  // namespace
