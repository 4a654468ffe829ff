/*
 * Runs the viewer program; RunScenara's result becomes the exit code.
 */
#include "Scenara.Startup.h"

int main(int argc, char** argv) { return veltra::RunScenara(argc, argv); }
