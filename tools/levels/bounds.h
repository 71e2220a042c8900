// What one orvane-levels command may take: a memory bound over the tables of its searches and
// runs, shared by all its threads, and level files read no further than that bound allows.
#ifndef BOUNDS_H
#define BOUNDS_H

#include <cstddef>
#include <cstdio>
#include <string>

// The bound unless --max-memory sets one: this fraction of the machine's memory, or of a lower
// limit set on the process (its address space, ulimit -v, or its control group's memory.max).
constexpr int MEMORY_BOUND_SHARE = 2;  // one half
size_t default_memory_bound();

// A number of bytes as --max-memory takes it: digits with an optional unit K, M or G (powers of
// 1024; none: bytes), from MEMORY_BOUND_LEAST to MEMORY_BOUND_MOST.
constexpr size_t MEMORY_BOUND_LEAST = size_t(1) << 20;
constexpr size_t MEMORY_BOUND_MOST = size_t(1) << (sizeof(size_t) >= 8 ? 50 : 31);  // 2 GB where size_t has 32 bits (wasm)
bool parse_memory(const char *text, size_t *bytes);
// "64 MB", "1.5 GB": a number of bytes for messages.
std::string memory_text(size_t bytes);

// The --max-memory option at argv[*i] (with its value after it), for any command: true when it
// is one, with *i moved past its value; on a bad value it says so on stderr and sets *bad.
bool memory_option(const char *command, int argc, char **argv, int *i, bool *bad);

// The account. The bound starts at default_memory_bound(); 0 means none.
void set_memory_bound(size_t bytes);
size_t memory_bound();
// Adds bytes about to be allocated; false, adding nothing, when they would pass the bound.
bool memory_take(size_t bytes);
// Adds bytes already allocated whatever the bound: the small growth of a run under way, which
// the search looks at between runs through memory_over.
void memory_add(size_t bytes);
void memory_give_back(size_t bytes);
bool memory_over();
size_t memory_in_use();
size_t memory_peak();  // the most the account held at once

// A level file opened to be read as a stream, so that a pipe reads as well as a file, and read no
// further than the bound allows: a level of 326 bytes of text or more takes at most some 30 times
// that in the checker's report, so reading stops after 1/LEVEL_TEXT_SHARE of the bound, as at
// the end of the file, and *cut tells so. NULL, with errno set, when it cannot be opened.
constexpr size_t LEVEL_TEXT_SHARE = 32;
FILE *open_level_file(const char *path, bool *cut);

struct LEVEL;
// load_levels on such a stream: NULL when no level loads; *cut when the bound stopped it.
LEVEL *load_level_file(const char *path, int *count, bool *cut);
// What a command says on stderr when the bound cut its level file short.
void say_level_file_cut(const char *command, const char *path);

#endif
