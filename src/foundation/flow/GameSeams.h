// Binds the lower libraries' upward seams (the records' SDK port, the ad breaks' host, the
// panels' and puzzles' flow port) to the game.
#pragma once

// Idempotent; InitLogic calls it at boot, tests that run game code without a boot call it themselves.
void BindGameSeams();
