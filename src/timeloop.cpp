// The fixed-rate loop (placeholder).
#include "timeloop.h"

int logic_time;
void set_timer_hooks(const TIMER_HOOKS *) {}
void init_timeloop(void) {}
int timeloop(void (*draw)(void *), int (*update)(void *), void *data, int)
{
  draw(data);
  // The update that returns nonzero is not counted: ending on the third call adds 2.
  int r;
  while (!(r = update(data))) logic_time++;
  return r;
}
void timeloop_speed(int) {}
