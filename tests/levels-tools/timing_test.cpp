// The whole shipped level set solved in one go, within a minute.
#include <gtest/gtest.h>

#include <cstdlib>

#include "levels.h"
#include "tool_run.h"

TEST(Timing, SolvesEveryShippedLevelWithinAMinute)
{
  int count = 0;
  unload_levels(load_levels(SHIPPED_LEVELS, &count));
  ASSERT_GT(count, 0);
  TOOL_OUTPUT r = run_tool({"solve", SHIPPED_LEVELS});
  EXPECT_EQ(r.status, 0) << r.out;
  std::string head = "solved " + std::to_string(count) + " of " + std::to_string(count) + " levels in ";
  ASSERT_EQ(r.last.rfind(head, 0), 0u) << r.last;
  double seconds = atof(r.last.c_str() + head.size());
  printf("%s\n", r.last.c_str());
  EXPECT_LT(seconds, 60.0);
}
