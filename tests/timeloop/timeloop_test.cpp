// Tests of the fixed-rate loop on a fake clock whose every yield lets one timer tick pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "timeloop.h"

namespace {

// The fake platform: the installed handler is the clock, a yield is one tick of it.
struct FAKE {
  void (*handler)(void) = nullptr;
  std::vector<std::string> log;
  int polls = 0;
  bool removed_right_handler = false;
};
FAKE fake;

void tick(int n)
{
  for (int i = 0; i < n; i++) fake.handler();
}

void fake_install(void (*handler)(void), int speed)
{
  if (fake.handler) {
    EXPECT_EQ(handler, fake.handler) << "a rate change installs the same callback";
  }
  fake.handler = handler;
  fake.log.push_back("I" + std::to_string(speed));
}

void fake_remove(void (*handler)(void))
{
  fake.removed_right_handler = handler == fake.handler;
  fake.log.push_back("R");
}

void fake_yield(void)
{
  fake.log.push_back("Y");
  tick(1);
}

void fake_poll(void) { fake.polls++; }

// What the callbacks do at each call: extra ticks that pass while drawing a frame (a slow frame),
// the step that ends the loop, a speed change at a step.
struct SCRIPT {
  std::vector<int> frame_ticks;  // by frame number
  int end_at_step = 3;
  int end_value = 1;
  int speed_change_step = -1;
  int speed_change_ticks = 0;     // ticks that pass inside that step
  int draws = 0;
  int updates = 0;
};

void draw(void *data)
{
  SCRIPT *s = (SCRIPT *)data;
  fake.log.push_back("D" + std::to_string(logic_time));
  if (size_t(s->draws) < s->frame_ticks.size()) tick(s->frame_ticks[s->draws]);
  s->draws++;
}

int update(void *data)
{
  SCRIPT *s = (SCRIPT *)data;
  fake.log.push_back("U" + std::to_string(logic_time));
  int step = s->updates++;
  if (step == s->speed_change_step) {
    tick(s->speed_change_ticks);
    timeloop_speed(SPEED_FAST);
  }
  return step == s->end_at_step ? s->end_value : 0;
}

std::string run(SCRIPT *s, const TIMER_HOOKS &hooks, int *result = nullptr)
{
  fake = FAKE{};
  set_timer_hooks(&hooks);
  int r = timeloop(draw, update, s, SPEED_NORMAL);
  set_timer_hooks(nullptr);
  if (result) *result = r;
  std::string joined;
  for (const std::string &e : fake.log) joined += (joined.empty() ? "" : " ") + e;
  return joined;
}

const TIMER_HOOKS HOOKS = {fake_install, fake_remove, fake_yield, fake_poll};

TEST(TimeLoop, RunsFramesAndStepsInTheirOrder)
{
  struct {
    const char *name;
    SCRIPT script;
    const char *expected;
  } table[] = {
      {"one step per tick, first frame before any step",
       {{}, 3}, "I23863 D0 Y U0 D1 Y U1 D2 Y U2 D3 Y U3 R"},
      {"a frame of five ticks is followed by five steps back to back",
       {{0, 5}, 4}, "I23863 D0 Y U0 D1 U1 U2 U3 U4 R"},
      {"a slow frame, then the pace again",
       {{0, 5}, 6}, "I23863 D0 Y U0 D1 U1 U2 U3 U4 U5 D6 Y U6 R"},
      {"ending at the first step draws nothing more",
       {{}, 0}, "I23863 D0 Y U0 R"},
      {"ending inside a batch leaves the rest of the batch",
       {{3}, 1}, "I23863 D0 U0 U1 R"},
      {"a speed change keeps the counters and catches up at once",
       {{}, 5, 1, 1, 2}, "I23863 D0 Y U0 D1 Y U1 I7954 U2 U3 D4 Y U4 D5 Y U5 R"},
  };
  for (auto &t : table) {
    int result = 0;
    EXPECT_EQ(run(&t.script, HOOKS, &result), t.expected) << t.name;
    EXPECT_EQ(result, 1) << t.name;
    EXPECT_TRUE(fake.removed_right_handler) << t.name;
  }
}

TEST(TimeLoop, EndsWithTheValueOfTheStepAndCountsThatStep)
{
  SCRIPT s;
  s.end_at_step = 2;
  s.end_value = -7;
  int result = 0;
  run(&s, HOOKS, &result);
  EXPECT_EQ(result, -7);
  EXPECT_EQ(logic_time, 3);
  EXPECT_EQ(s.updates, 3);
}

TEST(TimeLoop, PollsTheMusicBeforeEveryFrameStepAndWait)
{
  SCRIPT s;
  s.frame_ticks = {0, 4};
  s.end_at_step = 9;
  std::string log = run(&s, HOOKS);
  int yields = 0;
  for (const std::string &e : fake.log) yields += e == "Y";
  EXPECT_EQ(fake.polls, s.draws + s.updates + yields) << log;
}

TEST(TimeLoop, RunsWithoutMusicPlayer)
{
  // With sound off the game installs no poll; the loop must not care.
  SCRIPT s;
  s.end_at_step = 4;
  TIMER_HOOKS no_music = HOOKS;
  no_music.poll_music = nullptr;
  EXPECT_EQ(run(&s, no_music), "I23863 D0 Y U0 D1 Y U1 D2 Y U2 D3 Y U3 D4 Y U4 R");
}

TEST(TimeLoop, StartsFromZeroEachTime)
{
  SCRIPT first;
  first.frame_ticks = {7};
  first.end_at_step = 2;
  run(&first, HOOKS);
  SCRIPT second;
  second.end_at_step = 1;
  EXPECT_EQ(run(&second, HOOKS), "I23863 D0 Y U0 D1 Y U1 R");
}

TEST(TimeLoop, SpeedChangeOutsideTheLoopInstallsNothing)
{
  fake = FAKE{};
  set_timer_hooks(&HOOKS);
  timeloop_speed(SPEED_FAST);
  SCRIPT s;
  s.end_at_step = 0;
  timeloop(draw, update, &s, SPEED_NORMAL);
  timeloop_speed(SPEED_NORMAL);
  set_timer_hooks(nullptr);
  std::string joined;
  for (const std::string &e : fake.log) joined += (joined.empty() ? "" : " ") + e;
  EXPECT_EQ(joined, "I23863 D0 Y U0 R");
}

// A shell without a timer thread sets the real tick count from its own clock and runs one pass
// per animation frame: the frame first, then exactly the steps due by that count, never a wait.
TEST(TimeLoop, PassesDrivenByAClockOfTheShell)
{
  struct {
    const char *name;
    std::vector<int> clock;  // the real tick count set before each pass
    int end_at_step;
    const char *expected;
    int last_result;
  } table[] = {
      {"no tick due: a frame alone", {0, 0, 1}, 9, "I23863 D0 D0 D0 U0", 0},
      {"a burst of due ticks runs before the next frame", {2, 2, 5}, 9, "I23863 D0 U0 U1 D2 D2 U2 U3 U4", 0},
      {"the ending step removes the handler, the rest of the due ticks are left", {6}, 2, "I23863 D0 U0 U1 U2 R", 1},
  };
  for (auto &t : table) {
    fake = FAKE{};
    set_timer_hooks(&HOOKS);
    SCRIPT s;
    s.end_at_step = t.end_at_step;
    timeloop_begin(SPEED_NORMAL);
    EXPECT_EQ(timeloop_true_time(), 0) << t.name;
    int result = 0;
    for (int ticks : t.clock) {
      timeloop_set_true_time(ticks);
      result = timeloop_step(draw, update, &s, false);
      if (result) break;
    }
    set_timer_hooks(nullptr);
    std::string joined;
    for (const std::string &e : fake.log) joined += (joined.empty() ? "" : " ") + e;
    EXPECT_EQ(joined, t.expected) << t.name;
    EXPECT_EQ(result, t.last_result) << t.name;
    if (!result) {
      EXPECT_EQ(logic_time, t.clock.back()) << t.name;
    }
  }
}

TEST(TimeLoop, ReportsItsRateForAShellsClock)
{
  fake = FAKE{};
  set_timer_hooks(&HOOKS);
  SCRIPT s;
  s.end_at_step = 1;
  s.speed_change_step = 0;
  timeloop_begin(SPEED_NORMAL);
  EXPECT_EQ(timeloop_current_speed(), SPEED_NORMAL);
  timeloop_set_true_time(1);
  timeloop_step(draw, update, &s, false);
  EXPECT_EQ(timeloop_current_speed(), SPEED_FAST);
  set_timer_hooks(nullptr);
}

}  // namespace
