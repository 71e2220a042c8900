// orvane-levels: the subcommands, each taking the arguments after its name.
#ifndef TOOL_H
#define TOOL_H

int run_command(int argc, char **argv);
int check_command(int argc, char **argv);
int solve_command(int argc, char **argv);
int rate_command(int argc, char **argv);
int show_command(int argc, char **argv);

#endif
