#pragma once
// One row of a friends list: name, picture, online colour, a toggle (selection) or a button (direct
// pick), and a delete button revealed by sliding the row open.
#include <string>

#include "platform/engine/Component.h"
#include "platform/toolkit/NodeRef.h"
#include "session/ports/FriendStatus.h"

namespace platform::toolkit {
class Button;
class CanvasGroup;
class Image;
class Label;
class ScrollView;
class Toggle;
struct Vec2;
}  // namespace platform::toolkit

class FriendsEntryView : public platform::Component {
public:
  // Scene data (the row template's parts).
  platform::toolkit::Label* FriendNameText = nullptr;
  platform::toolkit::Image* FriendImage = nullptr;
  platform::toolkit::CanvasGroup* CanvasGroupRef = nullptr;
  platform::toolkit::Toggle* ToggleComponent = nullptr;
  platform::toolkit::Button* ButtonComponent = nullptr;
  platform::toolkit::Button* DeleteButton = nullptr;
  platform::toolkit::Image* EntryBackground = nullptr;
  platform::toolkit::Image* OnlineStatus = nullptr;  // optional
  platform::toolkit::ScrollView* Slider = nullptr;
  platform::toolkit::NodeRef SlideContainer;

  FriendStatus CurrentFilledFriend;
  std::string UserID;
  bool IsFilled = false;

  void Fill(const FriendStatus& friendStatus);
  virtual void FillLocal(const FriendStatus& friendStatus);
  virtual void SetIncompatibleVersion(bool isIncompatible);
  bool IsOn() const { return _isOn; }
  virtual void SetIsOn(bool value);
  bool IsSelected() const { return _isSelected; }
  virtual void SetIsSelected(bool value) { _isSelected = value; }
  virtual void SlideOnValueChanged(platform::toolkit::Vec2 value);
  virtual void ResetSlidePosition();

private:
  bool _isSelected = false;
  bool _isOn = false;
};
