/*
 * Runs a friends list on a fixed pool of rows that are reused, not recreated. Init builds the pool
 * and wires the row events, so it has to run once before Fill. Fill then writes friends into the
 * pool, collects the used rows in _fullEntries, sorts them and either selects, clears or filters
 * them. Search, selection and counting work on _fullEntries, while _entries keeps the pool in
 * creation order.
 */
#include "ui/friends/AppInviteFriendsView.h"

#include <algorithm>

#include "core/BaseGameSettings.h"
#include "core/InvariantFormat.h"
#include "core/TranslateUtil.h"
#include "platform/toolkit/Button.h"
#include "platform/toolkit/InputField.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Node.h"
#include "platform/toolkit/Toggle.h"
#include "ui/SceneNode.h"
#include "ui/account/UserTextChecks.h"
#include "ui/friends/FriendsEntryView.h"

namespace tk = platform::toolkit;

namespace {

void Show(const tk::NodeRef& ref, bool shown) {
  if (auto* node = ref.Get()) node->SetActive(shown);
}

tk::Node* NodeOf(FriendsEntryView& entry) { return SceneNode::Of(entry.Object()); }

}  // namespace

void AppInviteFriendsView::Init() {
  _firstLoad = true;
  tk::Node* container = FriendsEntriesContainer.Get();
  if (!FriendEntryTemplate || !container) return;
  std::int32_t count = MaxFriends;
  // A negative MaxFriends defers to the settings, and without settings the pool stays empty. Zero
  // is taken literally.
  if (count < 0) count = BaseGameSettings::Instance ? BaseGameSettings::Instance->MaxFriends : 0;
  for (std::int32_t i = 0; i < count; ++i) {
    FriendsEntryView& entry = FriendEntryTemplate(*this, *container);
    if (tk::Node* node = NodeOf(entry)) node->Rect().SetLocalScale({1, 1});
    // The handlers keep this plain pointer and the list's own, so both the row and the list must
    // outlive the row's controls.
    FriendsEntryView* row = &entry;
    if (HasToggleEntries && entry.ToggleComponent)
      entry.ToggleComponent->OnValueChanged().Add([this, row](bool) { FriendSelected(*row); });
    else if (!HasToggleEntries && entry.ButtonComponent)
      entry.ButtonComponent->OnClick().Add([this, row] { FriendClicked(*row); });
    if (entry.DeleteButton) entry.DeleteButton->OnClick().Add([this, row] { RemoveFriendClicked(*row); });
    entry.SetIsOn(false);
    entry.SetIsSelected(false);
    _entries.push_back(row);
  }
}

// Friend i goes into pool row i, and friends past the end of the pool get no row: with 50 rows and
// 60 friends the last 10 are not shown. Rows left over are hidden and cleared, so nothing of an
// earlier fill stays selected in them.
void AppInviteFriendsView::Fill(const std::vector<FriendStatus>& friends, bool doSelectAll) {
  _fullEntries.clear();
  for (std::size_t i = 0; i < _entries.size(); ++i) {
    FriendsEntryView& entry = *_entries[i];
    if (i < friends.size()) {
      entry.Fill(friends[i]);
      entry.SetIsOn(true);
      _fullEntries.push_back(&entry);
    } else {
      entry.SetIsOn(false);
      entry.IsFilled = false;
      entry.SetIsSelected(false);
      if (entry.ToggleComponent) entry.ToggleComponent->SetIsOn(false, false);
    }
  }
  OrderEntries();
  LocalFill(friends, doSelectAll);
  if (doSelectAll) {
    SelectAll();
  } else if (_firstLoad) {
    if (SearchInputField) SearchInputField->SetTextWithoutNotify("");
    SelectNone();
    _firstLoad = false;
  } else {
    // The loop above turned every filled row on, so the current search has to be applied again to
    // hide the rows that don't match.
    SearchFieldUpdated(SearchInputField ? SearchInputField->Text() : std::string());
  }
}

void AppInviteFriendsView::LocalFill(const std::vector<FriendStatus>& friends, bool) { SetNoFriends(friends.empty()); }

void AppInviteFriendsView::OrderEntries() {
  // Stable: friends of one state keep the social service's order.
  std::stable_sort(_fullEntries.begin(), _fullEntries.end(), [](const FriendsEntryView* a, const FriendsEntryView* b) {
    // Higher status values come first: 1, 3, 2 becomes 3, 2, 1. The comparison must stay strict,
    // since >= would break the ordering the sort requires.
    return static_cast<int>(a->CurrentFilledFriend.Status) > static_cast<int>(b->CurrentFilledFriend.Status);
  });
  // Sorting moves only the pointers; the sibling index is what moves the rows on screen. Filled
  // rows take places 0 upwards, which leaves unused rows behind them.
  for (std::size_t i = 0; i < _fullEntries.size(); ++i)
    if (tk::Node* node = NodeOf(*_fullEntries[i])) node->SetSiblingIndex(static_cast<int>(i));
}

void AppInviteFriendsView::UpdateOneFriend(const FriendStatus& friendStatus) {
  for (FriendsEntryView* entry : _fullEntries) {
    if (entry->IsFilled && entry->UserID == friendStatus.ID) {
      entry->Fill(friendStatus);
      // A new status can change the row's place. This sorts the very vector being looped over, so
      // the loop must end here.
      OrderEntries();
      return;
    }
  }
}

// Matches the lower-cased input anywhere in the name, so "AN" finds "Joanna". Filtering only hides
// rows: a selected row that is hidden stays selected, and is still counted and returned by
// GetSelectedFriends.
void AppInviteFriendsView::SearchFieldUpdated(const std::string& input) {
  const std::string needle = UserTextChecks::LowerInvariant(input);
  for (FriendsEntryView* entry : _fullEntries) {
    if (!entry->IsFilled) continue;
    const bool shown =
        needle.empty() || UserTextChecks::LowerInvariant(entry->CurrentFilledFriend.Name).find(needle) != std::string::npos;
    entry->SetIsOn(shown);
  }
}

void AppInviteFriendsView::SelectAll() {
  for (FriendsEntryView* entry : _fullEntries) {
    if (!entry->IsFilled) continue;
    if (entry->ToggleComponent) entry->ToggleComponent->SetIsOn(true, false);
    // The counter reads this mark and not the toggle, so it must be set before CountSelectedFilled
    // runs below.
    entry->SetIsSelected(true);
  }
  Show(SelectAllButton, false);
  Show(SelectNoneButton, true);
  SetSelectedCounterText(CountSelectedFilled());
}

void AppInviteFriendsView::SelectNone() {
  for (FriendsEntryView* entry : _fullEntries) {
    if (!entry->IsFilled) continue;
    if (entry->ToggleComponent) entry->ToggleComponent->SetIsOn(false, false);
    entry->SetIsSelected(false);
  }
  Show(SelectAllButton, true);
  Show(SelectNoneButton, false);
  SetSelectedCounterText(0);
}

std::int32_t AppInviteFriendsView::CountSelectedFilled() const {
  std::int32_t n = 0;
  for (const FriendsEntryView* entry : _fullEntries)
    if (entry->IsFilled && entry->IsSelected()) ++n;
  return n;
}

std::int32_t AppInviteFriendsView::FriendSelected(FriendsEntryView& entry) {
  // The mark follows the toggle, so a toggle set from code can never leave the two apart.
  entry.SetIsSelected(entry.ToggleComponent ? entry.ToggleComponent->IsOn() : !entry.IsSelected());
  const std::int32_t n = CountSelectedFilled();
  std::int32_t filled = 0;
  for (const FriendsEntryView* row : _fullEntries)
    if (row->IsFilled) ++filled;
  // Select-none is offered only when the whole list is marked: 5 of 5 shows it, 3 of 5 shows
  // select-all.
  const bool all = n == filled;
  Show(SelectNoneButton, all);
  Show(SelectAllButton, !all);
  SetSelectedCounterText(n);
  return n;
}

std::string AppInviteFriendsView::CountText(std::int32_t n) {
  // Zero is written out here, so the counter's text for it does not depend on the number
  // formatter.
  return n == 0 ? std::string("0") : InvariantFormat::GroupedNumberOrEmpty(n);
}

void AppInviteFriendsView::SetSelectedCounterText(std::int32_t entriesSelected) {
  if (!SelectedCounterText) return;
  SelectedCounterText->SetPlainText(CountText(entriesSelected) + " " + TranslateUtil::Translate("selected"));
}

void AppInviteFriendsView::FriendClicked(FriendsEntryView& entry) { EFriendClicked.Raise(entry.CurrentFilledFriend.ID); }

void AppInviteFriendsView::RemoveFriendClicked(FriendsEntryView& entry) {
  // Copied because a handler may refill this row, which would change the record while the event is
  // still being handled.
  const FriendStatus removed = entry.CurrentFilledFriend;
  ERemoveFriendClicked.Raise(removed);
  ResetAllSliders();
}

void AppInviteFriendsView::SetLoading() {
  Show(LoadingFriendsContainer, true);
  Show(NoFriendsToInviteContainer, false);
  Show(FriendsToInviteContainer, false);
}

// Also ends the loading state. LocalFill calls it on each Fill, so SetLoading holds only until
// friends arrive.
void AppInviteFriendsView::SetNoFriends(bool enabled) {
  Show(LoadingFriendsContainer, false);
  Show(NoFriendsToInviteContainer, enabled);
  Show(FriendsToInviteContainer, !enabled);
}

// Reads the toggles rather than the marks, so rows without a toggle are never returned. The result
// follows the sorted order of the list.
std::vector<FriendStatus> AppInviteFriendsView::GetSelectedFriends() const {
  std::vector<FriendStatus> selected;
  for (const FriendsEntryView* entry : _fullEntries)
    if (entry->IsFilled && entry->ToggleComponent && entry->ToggleComponent->IsOn())
      selected.push_back(entry->CurrentFilledFriend);
  return selected;
}
