// Levels worked on at once by the level tools.
#include "level_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

void for_each_level(int n, int jobs, const std::function<void(int, SOLVER_THREADS *)> &work,
                    const std::function<void(int)> &report)
{
  SOLVER_THREADS threads;
  int workers = std::max(1, std::min(jobs, n));
  threads.spare = jobs - workers;
  std::atomic<int> next{0};
  std::mutex lock;
  std::condition_variable finished;
  std::vector<char> done(size_t(std::max(n, 0)), 0);
  auto worker = [&]() {
    for (int i; (i = next++) < n;) {
      work(i, &threads);
      std::lock_guard<std::mutex> hold(lock);
      done[size_t(i)] = 1;
      finished.notify_all();
    }
    threads.spare++;  // no level left to start: its thread goes to the searches still running
  };
  std::vector<std::thread> pool;
  for (int w = 0; w < workers; w++) {
    try {
      pool.emplace_back(worker);
    } catch (const std::system_error &) {
      // No room for another thread (a process limit): the ones started do the work, or this
      // thread alone.
      threads.spare -= workers - w;
      break;
    }
  }
  if (pool.empty()) {
    threads.spare = 0;
    worker();
  }
  for (int i = 0; i < n; i++) {
    std::unique_lock<std::mutex> hold(lock);
    finished.wait(hold, [&] { return done[size_t(i)] != 0; });
    hold.unlock();
    report(i);
  }
  for (std::thread &t : pool) t.join();
}
