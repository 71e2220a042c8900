// Writing a file so that it is never lost: a regular file (or a new one) is written under a
// temporary name in its directory and renamed into place once complete, so that a failed or
// interrupted write leaves what was there before; anything else that can be opened for writing
// (a device, a pipe) is written directly, as a stream, and never replaced or removed.
#ifndef OUTPUT_H
#define OUTPUT_H

#include <cstddef>
#include <string>
#include <vector>

struct OUTPUT_FILE {
  std::string path;    // as given, for messages
  std::string target;  // where the file goes: path, or what its symbolic link names
  std::string temp;    // the temporary file beside target; empty for a stream
  int fd = -1;
  int error = 0;       // errno of the first write that failed, 0 while all went well
  int slot = -1;       // the temporary file's place in the table the signal handler clears
};

// Opens path for writing; false with why (nothing made) when it cannot be.
bool output_open(OUTPUT_FILE *out, const char *path, std::string *why);
// Writes all the bytes, or remembers why not: output_commit reports it.
void output_write(OUTPUT_FILE *out, const void *data, size_t size);
// Puts the file in place (flushed to the disk first); false with why, having left what was there
// before and removed the temporary file. Closes the file in any case.
bool output_commit(OUTPUT_FILE *out, std::string *why);
// Closes the file after a failure elsewhere, removing the temporary file: what was there stays.
void output_abandon(OUTPUT_FILE *out);

// True, with why, when path names the same file (device and inode) as one of inputs, so that
// writing it would destroy what is being read.
bool output_is_input(const char *path, const std::vector<std::string> &inputs, std::string *why);
// True when path names the file that standard output is, so that a report must go elsewhere.
bool output_is_stdout(const char *path);

#endif
