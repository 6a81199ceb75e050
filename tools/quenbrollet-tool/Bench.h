// Whole-game performance figures measured headless, each beside its baseline: `quenbrollet-tool bench`.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

struct BenchOptions {
    std::filesystem::path assets;
    std::string game;  // "erase", "draw" or empty for both
    int levels = 50;   // levels played by the memory run
    int breakdown = 0; // frames run: how many of the longest frames to break down by stage
};

// Resident memory of this process in kB: the current and the peak (high-water mark); 0 when unknown.
struct ResidentMemory {
    long currentKb = 0;
    long peakKb = 0;
};
ResidentMemory ReadResidentMemory();

// Plays pOptions.levels levels of each game through the whole flow (build, stroke, win, a second of the
// result screen, continue) and prints the main thread's CPU time per frame: the longest, the 99th percentile,
// the frames over 8 ms and over 16.7 ms, and the longest frames with what they held; with pOptions.breakdown,
// the stages (engine steps, component callbacks, timed blocks) of that many longest frames.
int BenchFrames(const BenchOptions& pOptions, std::ostream& pOut);

// Plays pOptions.levels levels of each game and prints the peak resident memory after 2 levels beside the
// peak after the last, with their ratio. Returns 0.
int BenchMemory(const BenchOptions& pOptions, std::ostream& pOut);
