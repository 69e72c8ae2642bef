/*
 * Checks ButtonName against a table of ids and then against the whole list from ToolBarButtons, so
 * a button added without a name fails here.
 */
#include <gtest/gtest.h>

#include "app/ToolBarNames.h"
#include "resources/CommandIds.h"
#include "resources/MenuTables.h"

namespace tovin {
namespace {

TEST(ToolBarNamesTest, EveryButtonIsNamedAfterItsMenuCommand) {
  const struct {
    unsigned id;
    std::u16string name;
  } cases[] = {
      {command::kToolsMenu, u"Tools"},    {command::kOptionsMenu, u"Options"},
      {command::kOpen, u"Open"},          {command::kBack, u"Back"},
      {command::kContents, u"Contents"},  {command::kAddBookmark, u"Add bookmark"},
      {command::kFindNext, u"Find next"}, {0, u""},  // the popups without a button
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(ButtonName(c.id), c.name);
  }
  // The table covers a sample; this loop asks just for a non-empty name, id by id.
  for (unsigned id : ToolBarButtons()) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(ButtonName(id).empty());
  }
}

}  // namespace
}  // namespace tovin
