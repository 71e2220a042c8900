// orvane-levels: dispatches to the subcommands.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include "tool.h"

// Turns the first argument into a call of one subcommand and makes sure that what it printed
// really got out. main calls command, which answers help and usage errors itself or hands the
// remaining arguments to the matching function. The status comes back to main, which flushes
// standard output last and may turn a success into a failure. Usage goes to standard output when
// it was asked for and to standard error when the command line was wrong.
static void usage(FILE *out)
{
  fputs("Usage: orvane-levels run|check|solve|rate|generate|show|link FILE [options]\n"
        "       orvane-levels --help\n", out);
}

static void help()
{
  // The short usage comes first, so the two texts share one copy of those lines.
  usage(stdout);
  // Written with fputs because the text holds a bare '%' (the brick character), which printf would
  // take for a conversion. A backslash has to be doubled in the literal to print once.
  fputs("\n"
        "orvane-levels run FILE [--level N] [--place X,Y,K]... [--ticks T] [--trace] [--sounds]\n"
        "  Plays one level of the level file FILE headless, on the game's own rules.\n"
        "  --level N      the level to play, 1 for the first (default 1)\n"
        "  --place X,Y,K  before the run, edit cell X,Y as a click of the editor would, with\n"
        "                 tile kind K (a level-file character, '.' being the eraser); may be\n"
        "                 given many times, applied in order. The kind must have stock left,\n"
        "                 the cell must be inside the border (1 <= X <= 18, 1 <= Y <= 13);\n"
        "                 a tile goes only on an empty cell, the eraser clears any cell but\n"
        "                 an empty one or a hole. Each placement uses one of the kind's stock.\n"
        "  --ticks T      run exactly T ticks, whatever happens\n"
        "  --trace        print the board before the first tick and after every tick:\n"
        "                   tick T phase P balls B holes H\n"
        "                   15 lines: a row of the top layer, a space, that row of the under layer\n"
        "                   flying K: x,y,air_time,direction ...   (the balls in the air, in order)\n"
        "  --sounds       print each sound of the board as 'sound T OBJECT VOLUME PAN', before\n"
        "                 the trace of tick T\n"
        "  Without --ticks the run stops at the tick that decides it (solved when no hole is\n"
        "  left, checked first; failed when no ball is left), when the board comes back to a\n"
        "  state it had at its start or at the end of an earlier cycle, or after 100000 ticks.\n"
        "  solve, rate and generate judge every board by this same run.\n"
        "  The last line is one of:\n"
        "    solved at tick T | failed at tick T | unsolved: repeats from tick T | unsolved after T ticks\n"
        "  Trace characters:\n"
        "    .  empty       #  wall        %  brick       /  deflector   \\  deflector\n"
        "    *  bomb        ^  ramp        x  pit         o  hole        O  filled hole\n"
        "    l r u d  ball moving left, right, up, down   L R U D  the same ball, held\n"
        "    0 1 2 3  explosion of that phase             4 5 6 7  detonating bomb of phase 0..3\n"
        "  A direction is printed as its code: 9 left, 10 right, 11 up, 12 down, 13..16 held.\n"
        "  Exit status: 0 when the run was played; 2 for a bad command line, a file without\n"
        "  levels, a level number out of range, a refused placement, or a board with no hole\n"
        "  and no ball.\n"
        "\n"
        "orvane-levels check FILE\n"
        "  Checks a level file and reports what is wrong where; 'orvane-levels check --help'.\n"
        "orvane-levels solve FILE [--level N] [--max-tiles M] [--time-limit S] [--jobs J]\n"
        "  Searches for solutions of the levels; 'orvane-levels solve --help'.\n"
        "orvane-levels rate FILE [--level N] [--trials T] [--seed S] [--max-tiles M] [--time-limit S]\n"
        "                   [--jobs J]\n"
        "  Rates the levels: smallest solutions, random placement, nearest other level;\n"
        "  'orvane-levels rate --help'.\n"
        "orvane-levels generate [--min-tiles N] [--max-solutions K] [--count C] [--seed S] [FILE]\n"
        "  Searches for new levels that need N tiles or more; 'orvane-levels generate --help'.\n"
        "  check, solve, rate and generate also take --max-memory M: the memory the command may\n"
        "  take, as bytes or with K, M or G (default: half of the machine's memory, or of a lower\n"
        "  limit set on the process). A search that reaches it stops as at its time limit and is\n"
        "  reported not proven (exit status 1); a level file is read up to 1/32 of it, and one\n"
        "  longer is refused (exit status 2).\n"
        "\n"
        "orvane-levels show FILE [--level N] [--place X,Y,K]... --png OUT | --gif OUT [--ticks T] [--fast]\n"
        "  Draws a level as the editor shows it, or its run as an animated GIF, with the game's\n"
        "  own renderer; 'orvane-levels show --help'.\n"
        "\n"
        "orvane-levels link FILE [--level N] [--base URL]\n"
        "  Prints the address that opens a level in the browser edition; 'orvane-levels link --help'.\n", stdout);
}

// Returns the exit status: 0 for help, 2 for a missing or unknown command, otherwise whatever the
// subcommand returns. It leaves the final flush to main.
static int command(int argc, char **argv)
{
  if (argc >= 2 && (!strcmp(argv[1], "--help") || !strcmp(argv[1], "-h"))) {
    help();
    return 0;
  }
  if (argc < 2) {
    usage(stderr);
    return 2;
  }
  // Each command gets its arguments without the program's and its own name, so its argv[0] is its
  // first real argument. 'orvane-levels link a.txt --level 3' has argc 5 and calls link_command
  // with 3 arguments: a.txt, --level and 3.
  if (!strcmp(argv[1], "run")) return run_command(argc - 2, argv + 2);
  if (!strcmp(argv[1], "check")) return check_command(argc - 2, argv + 2);
  if (!strcmp(argv[1], "solve")) return solve_command(argc - 2, argv + 2);
  if (!strcmp(argv[1], "rate")) return rate_command(argc - 2, argv + 2);
  if (!strcmp(argv[1], "generate")) return generate_command(argc - 2, argv + 2);
  if (!strcmp(argv[1], "show")) return show_command(argc - 2, argv + 2);
  if (!strcmp(argv[1], "link")) return link_command(argc - 2, argv + 2);
  fprintf(stderr, "orvane-levels: unknown command '%s'\n", argv[1]);
  usage(stderr);
  return 2;
}

// Every command's output reaches standard output here, or the command fails saying why: a
// status of success never stands for a report that was lost (a full disk, a closed pipe).
int main(int argc, char **argv)
{
  int status = command(argc, argv);
  // Cleared so that the message below gives only a reason set by this flush. If the write failed
  // earlier and the flush itself succeeds, errno stays 0 and the message names no reason rather
  // than a stale one.
  errno = 0;
  // Both tests are needed: fflush reports a failure to write what is still buffered, ferror
  // remembers one from an earlier write.
  if (fflush(stdout) != 0 || ferror(stdout)) {
    // The message names the subcommand, but not when the first argument is an option such as
    // --help.
    const char *name = argc >= 2 && argv[1][0] != '-' ? argv[1] : nullptr;
    fprintf(stderr, "orvane-levels%s%s: cannot write the output%s%s\n", name ? " " : "", name ? name : "",
            errno ? ": " : "", errno ? strerror(errno) : "");
    // A command that already failed keeps its own status, so 2 stays 2; only 0 becomes 1.
    return status ? status : 1;
  }
  return status;
}
