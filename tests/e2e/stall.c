/* The pace test's reference: a loop of the game's shape, waking every 20 ms by the clock, run beside
   the game on the same cores at the same priority. Each time it is held up longer than ever before
   it prints how long, in milliseconds: what the machine's load alone did to a process that needs
   almost no time, to be told apart from what the game did. Runs until it is killed. */
#include <stdio.h>
#include <time.h>

static long long now_ns(void)
{
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000000000 + t.tv_nsec;
}

int main(void)
{
  const long long tick = 20000000;
  long long next = now_ns(), longest = 0;
  setvbuf(stdout, NULL, _IOLBF, 0);
  printf("0\n");
  for (;;) {
    next += tick;
    struct timespec t = {(time_t)(next / 1000000000), (long)(next % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, NULL) != 0) {
    }
    long long late = now_ns() - next;
    if (late > longest) {
      longest = late;
      printf("%lld\n", longest / 1000000);
    }
    /* Ticks missed are not run late one after another: the loop takes up the clock again. */
    while (next + tick < now_ns()) next += tick;
  }
}
