// Boot of the game program: options, platform set-up, scene registration and the frame loop.
#pragma once

int RunGameApp(int argc, char** argv);
