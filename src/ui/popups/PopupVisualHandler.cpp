/*
 * Ties the backdrop to the popup object's active state: enabling shows it, disabling hides it.
 */
#include "ui/popups/PopupVisualHandler.h"

#include "ui/popups/BackgroundBlockerView.h"

void PopupVisualHandler::OnEnable() { BackgroundBlockerView::Show(SkipAnimation, Darker()); }

void PopupVisualHandler::OnDisable() { BackgroundBlockerView::Hide(SkipAnimation); }
