/*
 * Hands the command line to RunGameApp, whose result becomes the exit status.
 */
#include "app/GameApp.h"

int main(int argc, char** argv) { return RunGameApp(argc, argv); }
