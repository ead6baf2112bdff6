#pragma once
// The desktop's stand-in for the phone's alert dialog: a modal over everything that shows the oldest
// dialog the platform has open, with its one or two buttons. A button answers the dialog (its action
// then runs on the main thread); the back key cancels a cancelable dialog and does nothing otherwise.
#include "platform/engine/Component.h"
#include "platform/toolkit/NodeRef.h"

namespace platform::toolkit {
class Stage;
}

class NativeDialogView : public platform::Component {
public:
  // Scene data: Dialog is shown while a dialog is open; the labels and buttons are inside it.
  platform::toolkit::Stage* StageRef = nullptr;
  platform::toolkit::NodeRef Dialog;
  platform::toolkit::NodeRef Title;           // Label
  platform::toolkit::NodeRef Message;         // Label
  platform::toolkit::NodeRef PositiveButton;  // Button, with a Label below it
  platform::toolkit::NodeRef NegativeButton;

  int ShownDialogId() const { return _shownId; }

protected:
  void Awake() override;
  void Update() override;

private:
  void Answer(int choice);

  int _shownId = 0;
  bool _cancelable = false;
};
