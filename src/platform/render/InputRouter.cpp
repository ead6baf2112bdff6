/*
 * Hands one input event to the toolkit stage and, for presses and releases, to the 3D table as
 * well. The table takes part when both it and its camera are given.
 */
#include "platform/render/InputRouter.h"

#include "platform/scene3d/Scene3D.h"
#include "platform/toolkit/Stage.h"

namespace platform::render {

bool RouteInput(const InputEvent& e, toolkit::Stage& stage, scene3d::Scene3D* table, const scene3d::OrthoCamera* camera) {
  toolkit::PointerInput& input = stage.Input();
  bool withTable = table && camera;
  switch (e.Kind) {
    case InputKind::PointerDown:
      // The toolkit's result decides who owns the press: the table is tried when PointerDown
      // returns false.
      if (!input.PointerDown({e.X, e.Y}) && withTable) table->PointerDown({e.X, e.Y}, *camera);
      break;
    case InputKind::PointerMove: input.PointerMove({e.X, e.Y}); break;
    case InputKind::PointerUp:
      input.PointerUp({e.X, e.Y});
      // The toolkit hears each release, the table just those that end its own press.
      if (withTable && table->IsPressed()) table->PointerUp({e.X, e.Y}, *camera);
      break;
    case InputKind::Back: input.PressBack(); break;
    case InputKind::Text: input.TypeText(e.Text); break;
    case InputKind::Backspace: input.Backspace(); break;
    case InputKind::Submit: input.Submit(); break;
    case InputKind::Quit: return false;
  }
  return true;
}

}  // namespace platform::render
