// The fixed-rate loop: logic in fixed steps, one frame after each batch of them.
#ifndef TIMELOOP_H
#define TIMELOOP_H

constexpr int SPEED_NORMAL = 23863;  // timer ticks per logic step: 50 steps a second
constexpr int SPEED_FAST = 7954;     // 150 steps a second
constexpr int TIMER_UNITS_PER_SECOND = 1193181;  // the unit of the speeds above

extern int logic_time;

// What the loop needs of the platform; the game plugs in Allegro's timer, tests a fake clock, the
// browser its animation frames' clock.
struct TIMER_HOOKS {
  void (*install)(void (*handler)(void), int speed);  // also changes the rate of an installed handler
  void (*remove)(void (*handler)(void));
  // Gives up the processor until the next tick is due, or a little after; returning early is
  // harmless, as the loop looks at the counters again.
  void (*wait)(void);
  void (*poll_music)(void);
};
void set_timer_hooks(const TIMER_HOOKS *hooks);

void init_timeloop(void);
// The blocking loop of the desktop game: timeloop_begin, then timeloop_step with waiting until
// a step returns non-zero; returns that value.
int timeloop(void (*draw)(void *), int (*update)(void *), void *data, int speed);
// Changes the rate of the running loop (installing the handler again); the counters stay.
void timeloop_speed(int speed);

// The loop one pass at a time, for a shell that cannot block (the browser calls a pass from each
// animation frame). timeloop_begin sets logic_time and the real tick count to 0 and installs the
// timer handler at speed.
void timeloop_begin(int speed);
// One pass: the music polled and a frame drawn; then, if wait is set, the music polled and the
// hooks' wait called until a step is due; then every logic step that is due, the music polled
// before each, until logic_time has caught up with the real tick count (read afresh after each
// step, so ticks that pass meanwhile join the batch). Returns 0, or the non-zero result of the
// step that ended the loop: logic_time counts that step and the handler has been removed.
int timeloop_step(void (*draw)(void *), int (*update)(void *), void *data, bool wait);
// The real tick count since timeloop_begin. The handler that the timer hooks' install is given
// adds one to it; a shell with a clock of its own and no timer thread sets it before each pass
// instead.
int timeloop_true_time(void);
void timeloop_set_true_time(int ticks);
// The timer units per step that the loop runs at now (the last speed given), for a shell's clock.
int timeloop_current_speed(void);

#endif
