// Levels worked on at once by the level tools, their reports in file order.
#ifndef LEVEL_POOL_H
#define LEVEL_POOL_H

#include <functional>

#include "solver.h"

// Runs work(i, threads) for i in 0..n-1 on up to jobs threads in all, and report(i) on the calling
// thread, in order, as soon as i and every one before it are done. A level's search may take the
// threads that finished levels leave spare.
void for_each_level(int n, int jobs, const std::function<void(int, SOLVER_THREADS *)> &work,
                    const std::function<void(int)> &report);

#endif
