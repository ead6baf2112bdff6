/*
 * Replaces the element-placing step with a routine that ends at once.
 */
#include "ui/screens/MavoGameRulesView.h"

platform::Routine MavoGameRulesView::PositionElements() { co_return; }
