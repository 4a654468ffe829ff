/*
 * Hands the command line to RunSubstel and returns its exit code.
 */
#include "Substel.Startup.h"

int main(int argc, char** argv) { return veltra::RunSubstel(argc, argv); }
