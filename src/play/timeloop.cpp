// The fixed-rate loop: a timer counts real ticks, the logic catches up with them, then one frame.
#include "timeloop.h"

#include <atomic>

int logic_time;

// Written only by the timer callback, in the timer's own context (or by a shell without one,
// between passes); read afresh for every comparison.
static std::atomic<int> true_time;

static TIMER_HOOKS timer_hooks;
static bool running;  // the callback is installed only while the loop runs
static int current_speed = SPEED_NORMAL;

void set_timer_hooks(const TIMER_HOOKS *hooks)
{
  timer_hooks = hooks ? *hooks : TIMER_HOOKS{};
}

static void timeloop_handler(void)
{
  true_time.fetch_add(1, std::memory_order_relaxed);
}

static void poll_music(void)
{
  if (timer_hooks.poll_music) timer_hooks.poll_music();
}

// logic_time - true_time with 32-bit wrap-around, so that the comparison survives the counters
// overflowing.
static int time_difference(void)
{
  return int((unsigned)logic_time - (unsigned)true_time.load(std::memory_order_relaxed));
}

void init_timeloop(void)
{
}

void timeloop_begin(int speed)
{
  logic_time = 0;
  true_time.store(0, std::memory_order_relaxed);
  current_speed = speed;
  if (timer_hooks.install) timer_hooks.install(timeloop_handler, speed);
  running = true;
}

int timeloop_step(void (*draw)(void *), int (*update)(void *), void *data, bool wait)
{
  poll_music();
  draw(data);
  if (wait) {
    while (time_difference() >= 0) {
      poll_music();
      if (timer_hooks.wait) timer_hooks.wait();
    }
  }
  while (time_difference() < 0) {
    poll_music();
    int result = update(data);
    logic_time = int((unsigned)logic_time + 1u);
    if (result) {
      if (timer_hooks.remove) timer_hooks.remove(timeloop_handler);
      running = false;
      return result;
    }
  }
  return 0;
}

int timeloop(void (*draw)(void *), int (*update)(void *), void *data, int speed)
{
  timeloop_begin(speed);
  for (;;) {
    if (int result = timeloop_step(draw, update, data, true)) return result;
  }
}

// Outside the loop there is no rate to change, and installing would leave the callback running.
void timeloop_speed(int speed)
{
  if (!running) return;
  current_speed = speed;
  if (timer_hooks.install) timer_hooks.install(timeloop_handler, speed);
}

int timeloop_true_time(void)
{
  return true_time.load(std::memory_order_relaxed);
}

void timeloop_set_true_time(int ticks)
{
  true_time.store(ticks, std::memory_order_relaxed);
}

int timeloop_current_speed(void)
{
  return current_speed;
}
