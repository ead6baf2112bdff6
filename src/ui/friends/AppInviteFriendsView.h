#pragma once
// The friends list: a fixed pool of rows made once, filled by the social service, ordered by online
// state, searched by name, with a selection (toggle rows) or a direct pick (button rows), a selection
// counter and a slide-to-delete gesture per row.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Event.h"
#include "platform/toolkit/NodeRef.h"
#include "session/ports/IAppInviteFriendsView.h"
#include "ui/account/LoginerBase.h"

class FriendsEntryView;
namespace platform::toolkit {
class InputField;
class Label;
}  // namespace platform::toolkit

class AppInviteFriendsView : public LoginerBase, public IAppInviteFriendsView {
public:
  // Scene data. The template makes one row (its object a child of this view's object, its node a
  // child of the rows container) and returns it.
  std::function<FriendsEntryView&(AppInviteFriendsView& list, platform::toolkit::Node& container)> FriendEntryTemplate;
  platform::toolkit::NodeRef FriendsEntriesContainer;
  platform::toolkit::NodeRef SelectAllButton;   // optional
  platform::toolkit::NodeRef SelectNoneButton;  // optional
  platform::toolkit::InputField* SearchInputField = nullptr;  // optional
  platform::toolkit::NodeRef FriendsToInviteContainer;
  platform::toolkit::NodeRef NoFriendsToInviteContainer;
  platform::toolkit::NodeRef LoadingFriendsContainer;
  platform::toolkit::Label* SelectedCounterText = nullptr;  // optional
  bool HasToggleEntries = true;
  std::int32_t MaxFriends = -1;  // -1: the settings' MaxFriends

  virtual void Init();
  void Fill(const std::vector<FriendStatus>& friends, bool doSelectAll) override;
  virtual void LocalFill(const std::vector<FriendStatus>& friends, bool doSelectAll);
  virtual void SelectAll();
  void SelectNone() override;
  virtual std::int32_t FriendSelected(FriendsEntryView& entry);
  virtual void SetSelectedCounterText(std::int32_t entriesSelected);
  virtual void ResetAllSliders() {}

  void UpdateOneFriend(const FriendStatus& friendStatus) override;
  void SearchFieldUpdated(const std::string& input);
  void FriendClicked(FriendsEntryView& entry);
  void RemoveFriendClicked(FriendsEntryView& entry);
  void SetLoading() override;
  void SetNoFriends(bool enabled);
  std::vector<FriendStatus> GetSelectedFriends() const override;

  const std::vector<FriendsEntryView*>& Entries() const { return _entries; }
  const std::vector<FriendsEntryView*>& FullEntries() const { return _fullEntries; }

protected:
  void OrderEntries();
  std::int32_t CountSelectedFilled() const;
  static std::string CountText(std::int32_t n);

  std::vector<FriendsEntryView*> _entries;
  std::vector<FriendsEntryView*> _fullEntries;
  bool _firstLoad = true;
};
