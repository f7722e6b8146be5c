/*
 * Starts the program by handing the command line to RunTessaly.
 */
#include "uStartup.h"

int main(int argc, char **argv) { return RunTessaly(argc, argv); }
