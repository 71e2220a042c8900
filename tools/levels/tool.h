// orvane-levels: the subcommands, each taking the arguments after its name.
#ifndef TOOL_H
#define TOOL_H

#include <string>

int run_command(int argc, char **argv);
int check_command(int argc, char **argv);
int solve_command(int argc, char **argv);
int rate_command(int argc, char **argv);
int generate_command(int argc, char **argv);

// How many things check would say about a level file's text; -1 when no level loads from it.
int check_text(const std::string &text);
int show_command(int argc, char **argv);
int link_command(int argc, char **argv);

#endif
