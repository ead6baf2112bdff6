// The object tree: paths, lookup, sibling order, reparenting rules.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"

namespace {

using engine_test::EngineFixture;

// Builds Menu with the children List and Title, in that order, and Row0 to Row2 below List. The
// sibling tests depend on this creation order.
struct TreeFixture : EngineFixture {
  TreeFixture() {
    auto& menu = Scene().CreateObject("Menu");
    auto& list = menu.CreateChild("List");
    for (const char* name : {"Row0", "Row1", "Row2"}) list.CreateChild(name);
    menu.CreateChild("Title");
  }
  std::string ChildNames(const platform::GameObject& object) {
    std::string names;
    for (const auto* child : object.Children()) names += (names.empty() ? "" : " ") + child->Name();
    return names;
  }
};

TEST(EngineSceneTree, FindByPathAndTheQuietVariant) {
  TreeFixture f;
  platform::LogCapture log;
  auto* row = f.Scene().Find("Menu/List/Row1");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->Path(), "Menu/List/Row1");
  // Find on an object resolves the path relative to that object, so "List/Row2" starts below Menu.
  EXPECT_EQ(f.Scene().Find("Menu")->Find("List/Row2")->Name(), "Row2");
  EXPECT_TRUE(log.Lines().empty());

  EXPECT_EQ(f.Scene().FindOrNull("Menu/Nope"), nullptr);
  EXPECT_EQ(f.Scene().FindOrNull(""), nullptr);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(f.Scene().Find("Menu/List/Row9"), nullptr);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "Menu/List/Row9"));
}

TEST(EngineSceneTree, SiblingIndexMoves) {
  TreeFixture f;
  auto& list = *f.Scene().Find("Menu/List");
  auto& row0 = *list.Find("Row0");
  // Starting from Row0 Row1 Row2, each move takes the object out and shifts the others without
  // changing their relative order.
  row0.SetAsLastSibling();
  EXPECT_EQ(f.ChildNames(list), "Row1 Row2 Row0");
  list.Find("Row2")->SetAsFirstSibling();
  EXPECT_EQ(f.ChildNames(list), "Row2 Row1 Row0");
  row0.SetSiblingIndex(1);
  EXPECT_EQ(f.ChildNames(list), "Row2 Row0 Row1");
  // An index past the end is clamped: with three rows, 99 becomes 2.
  row0.SetSiblingIndex(99);
  EXPECT_EQ(row0.SiblingIndex(), 2);
}

TEST(EngineSceneTree, ReparentingRefusesCyclesAndDestroyedObjects) {
  TreeFixture f;
  platform::LogCapture log;
  auto& menu = *f.Scene().Find("Menu");
  auto& row = *f.Scene().Find("Menu/List/Row0");
  // Row0 is a grandchild of Menu, so this would close a loop. The refusal covers descendants at
  // any depth shown here, not just direct children.
  EXPECT_FALSE(menu.SetParent(&row));
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "cannot go below itself"));
  EXPECT_TRUE(row.SetParent(&menu));
  // A reparented object is appended behind the existing children, hence Row0 after Title.
  EXPECT_EQ(f.ChildNames(menu), "List Title Row0");
  EXPECT_TRUE(row.SetParent(nullptr));
  // A null parent makes Row0 a root next to Menu.
  EXPECT_EQ(f.Scene().Roots().size(), 2u);

  auto& title = *menu.Find("Title");
  f.Scene().Destroy(title);
  // A destroyed child has left its parent's list by the time Destroy returns here, outside a
  // frame.
  EXPECT_EQ(f.ChildNames(menu), "List");
  auto& probeObject = f.Scene().CreateObject("Mover");
  auto& probe = probeObject.AddComponent<engine_test::Probe>(f.journal, "P", false);
  // Running inside an update matters: the destroyed List still exists in memory there, so the
  // reference can be passed to SetParent and the refusal observed.
  probe.onUpdate = [&] {
    auto& doomed = *f.Scene().Find("Menu/List");
    f.Scene().Destroy(doomed);
    EXPECT_FALSE(probeObject.SetParent(&doomed));  // destroyed but not yet freed
  };
  f.runner.Step();
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "a destroyed object cannot be moved or receive children"));
}

TEST(EngineSceneTree, KeptOnLoadIsAPropertyOfTheRoot) {
  TreeFixture f;
  platform::LogCapture log;
  auto& menu = *f.Scene().Find("Menu");
  auto& row = *f.Scene().Find("Menu/List/Row0");
  row.DontDestroyOnLoad();
  EXPECT_FALSE(row.IsKeptOnLoad());
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "is not a root object"));
  menu.DontDestroyOnLoad();
  // Row0 was refused the mark itself, but reports the one set on its root Menu.
  EXPECT_TRUE(row.IsKeptOnLoad());
}

TEST(EngineSceneTree, GetComponentSkipsDestroyedOnes) {
  EngineFixture f;
  auto& object = f.Scene().CreateObject("O");
  auto& first = object.AddComponent<engine_test::Probe>(f.journal, "1", false);
  auto& second = object.AddComponent<engine_test::Probe>(f.journal, "2", false);
  EXPECT_EQ(object.GetComponent<engine_test::Probe>(), &first);
  // The lookup happens in the same callback as the Destroy, so it must pass over a component that
  // is marked destroyed but may still be held by the object. After the frame one component is
  // left.
  f.AddProbe("A", nullptr, false).onUpdate = [&] {
    f.Scene().Destroy(first);
    EXPECT_EQ(object.GetComponent<engine_test::Probe>(), &second);
  };
  f.runner.Step();
  EXPECT_EQ(object.Components().size(), 1u);
}

}  // namespace
