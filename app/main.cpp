/*
 * Passes the command line to RunVeltray and returns its result as the exit code.
 */
#include "Veltray.Startup.h"

int main(int argc, char** argv) { return veltra::RunVeltray(argc, argv); }
