/*
 * Enabling the view scrolls it to the top and, if _finishedPositioning is false, starts a routine
 * that sets the text, waits a frame and places each picture by its placeholder. A language change
 * only clears that flag, so the new layout waits for the next enable. Init has to run first for
 * language changes to be heard.
 */
#include "ui/screens/BaseGameRulesView.h"

#include "core/BaseGameSettings.h"
#include "core/TranslateUtil.h"
#include "platform/engine/Awaitables.h"
#include "platform/engine/GameObject.h"
#include "platform/toolkit/Canvas.h"
#include "platform/toolkit/Image.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/ScrollView.h"

namespace tk = platform::toolkit;

namespace {

bool LanguageIsHebrew() {
  return BaseGameSettings::Instance && BaseGameSettings::Instance->Language() == TranslateUtil::LanguageName::Hebrew;
}

}  // namespace

void BaseGameRulesView::Init() {
  _languageChanged = TranslateUtil::ELanguageChanged.Attach([this] { LanguageChanged(); });
}

void BaseGameRulesView::LanguageChanged() { _finishedPositioning = false; }

void BaseGameRulesView::OnEnable() {
  ScrollableContent::OnEnable();
  ScrollToTop();
  if (!_finishedPositioning) StartRoutine(PositionElements());
}

void BaseGameRulesView::ScrollToTop() {
  tk::Node* node = ScrollRectRef.Get();
  tk::ScrollView* scroll = node ? node->Get<tk::ScrollView>() : nullptr;
  if (!scroll) return;
  // The text's height is known only once the screen just shown is laid out.
  node->EnsureLayout();
  scroll->SetVerticalNormalizedPosition(1);
}

// The finished flag is set only at the very end, so a run that does not get there leaves the next
// enable to start over.
platform::Routine BaseGameRulesView::PositionElements() {
  const bool hebrew = LanguageIsHebrew();
  if (RTLTopButton) RTLTopButton->SetActive(hebrew);
  if (LTRTopButton) LTRTopButton->SetActive(!hebrew);
  if (GameRulesText) {
    GameRulesText->SetText(TranslateUtil::Translate("fullrules"));
    GameRulesText->SetAlignment(hebrew ? tk::TextAnchor::MiddleRight : tk::TextAnchor::MiddleLeft);
  }
  co_await platform::NextFrame{};  // the label lays its characters out
  for (tk::Image* image : Images)
    if (image) SetImagePosition(*image, hebrew);
  // The new text can change the content's height after OnEnable has scrolled, so the position is
  // set again.
  ScrollToTop();
  _finishedPositioning = true;
}

void BaseGameRulesView::SetImagePosition(tk::Image& image, bool isHebrew) {
  tk::Node& picture = image.GetNode();
  const std::string shown = GameRulesText ? GameRulesText->DisplayedText() : std::string();
  // A node named "dice" looks for "{dice}"; only the first occurrence counts.
  const std::size_t at = shown.find("{" + picture.Name() + "}");
  // A picture whose placeholder is not in the text has no line to stand beside.
  if (at == std::string::npos) {
    picture.SetActive(false);
    return;
  }
  picture.SetActive(true);
  int index = 0;  // characters before the placeholder
  // The search gives a byte offset, while the laid-out characters are counted one by one, so UTF-8
  // continuation bytes are left out. In "é{a}" the placeholder starts at byte 2 but has index 1.
  for (std::size_t i = 0; i < at; ++i) index += (static_cast<unsigned char>(shown[i]) & 0xC0) != 0x80;
  // The label cannot be null here: without one the searched text is empty and the method has
  // already returned.
  const tk::LaidOutText& layout = GameRulesText->Layout();
  // Stays 0 when the character or its line is not in the layout, which puts the picture at the top
  // of the text.
  float top = 0;
  if (index < static_cast<int>(layout.Characters.size())) {
    const tk::TextCharacter& character = layout.Characters[index];
    if (character.Line < static_cast<int>(layout.Lines.size())) top = layout.Lines[character.Line].Top;
  }
  // Anchors and pivot share the same top corner, so the position is the distance from that corner,
  // with y growing upward: a line whose Top is 120 gives y = -120.
  const tk::Vec2 corner = isHebrew ? tk::Vec2{1, 1} : tk::Vec2{0, 1};
  picture.Rect().SetAnchors(corner, corner);
  picture.Rect().SetPivot(corner);
  // Layout positions are in canvas units already (no division by the canvas's scale).
  picture.Rect().SetAnchoredPosition({0, -top});
}
