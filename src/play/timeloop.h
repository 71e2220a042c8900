// The fixed-rate loop: logic in fixed steps, one frame after each batch of them.
#ifndef TIMELOOP_H
#define TIMELOOP_H

constexpr int SPEED_NORMAL = 23863;  // timer ticks per logic step: 50 steps a second
constexpr int SPEED_FAST = 7954;     // 150 steps a second

extern int logic_time;

// What the loop needs of the platform; the game plugs in Allegro's timer, tests a fake clock.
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
int timeloop(void (*draw)(void *), int (*update)(void *), void *data, int speed);
void timeloop_speed(int speed);

#endif
