// A scratch directory of the running test's own: made fresh (mkdtemp) on the first call in a test,
// under the build tree's scratch/ (or $TMPDIR when that cannot be made), and removed when the test
// passes; a failed test's directory is kept and named, to look at.
#ifndef SCRATCH_DIR_H
#define SCRATCH_DIR_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace scratch_detail {

inline std::string &current()
{
  static std::string dir;
  return dir;
}

inline std::string make(const std::string &base, const std::string &name)
{
  mkdir(base.c_str(), 0777);
  std::string templ = base + "/" + name + ".XXXXXX";
  return mkdtemp(&templ[0]) ? templ : std::string();
}

// Removes the directory after a test that passed, and keeps it after one that failed.
class LISTENER : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo &info) override
  {
    std::string &dir = current();
    if (dir.empty()) return;
    if (info.result()->Passed()) {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    } else {
      fprintf(stderr, "scratch directory kept: %s\n", dir.c_str());
    }
    dir.clear();
  }
};

inline bool install()
{
  testing::UnitTest::GetInstance()->listeners().Append(new LISTENER);
  return true;
}

inline const bool installed = install();

}

// The running test's scratch directory, without a trailing slash.
inline std::string scratch_dir()
{
  std::string &dir = scratch_detail::current();
  if (!dir.empty()) return dir;
  const testing::TestInfo *t = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = t ? std::string(t->test_suite_name()) + "." + t->name() : "outside-a-test";
  for (char &c : name)
    if (c == '/') c = '_';
  dir = scratch_detail::make(ORVANE_SCRATCH_BASE, name);
  if (dir.empty()) {
    const char *tmp = getenv("TMPDIR");
    dir = scratch_detail::make(tmp && *tmp ? tmp : "/tmp", "orvane-" + name);
  }
  if (dir.empty()) ADD_FAILURE() << "cannot make a scratch directory";
  return dir;
}

// A path in it.
inline std::string scratch_path(const std::string &name)
{
  return scratch_dir() + "/" + name;
}

#endif
