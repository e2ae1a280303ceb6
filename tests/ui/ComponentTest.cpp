/*
 * Checks who destroys a component and in what order. Each Named adds its name to the shared list
 * as it is destroyed, so a test clears the list before it starts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/Component.h"

namespace {

std::vector<std::string> destroyed;

struct Named : ui::TComponent {
  Named(ui::TComponent* owner, std::string name) : ui::TComponent(owner), name(std::move(name)) {}
  ~Named() override { destroyed.push_back(name); }
  std::string name;
};

TEST(Component, TheOwnerDestroysWhatItOwnsLastFirst) {
  destroyed.clear();
  {
    Named form(nullptr, "form");
    new Named(&form, "panel");
    auto* label = new Named(&form, "label");
    new Named(label, "inner");
    EXPECT_EQ(form.ComponentCount(), 2);
  }
  // The form's own destructor body runs before its base part destroys the children; label, added
  // last, goes before panel and takes inner with it.
  EXPECT_EQ(destroyed, (std::vector<std::string>{"form", "label", "inner", "panel"}));
}

TEST(Component, AComponentDestroyedFirstLeavesItsOwner) {
  destroyed.clear();
  Named form(nullptr, "form");
  auto* button = new Named(&form, "button");
  delete button;
  EXPECT_EQ(form.ComponentCount(), 0);
}

}  // namespace
