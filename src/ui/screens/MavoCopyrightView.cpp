/*
 * Writes the notice once, in Awake, so the year shown does not change while the screen stays
 * loaded.
 */
#include "ui/screens/MavoCopyrightView.h"

#include "core/TranslateUtil.h"
#include "platform/engine/Engine.h"
#include "platform/toolkit/Label.h"

void MavoCopyrightView::Awake() {
  if (!CopyrightText) return;
  std::string text;
  TranslateUtil::FormatPlaceholders(CopyrightNotice, {std::to_string(GetEngine().GetClock().UtcNow().year)}, text);
  CopyrightText->SetText(text);
}
