// Boot cost, side by side, as whole processes (their CPU time, dynamic loading included): the bare SDL program
// (the baseline: SDL with video, audio and events, the image, font and mixer libraries, a 1080x1920 software
// target, one cleared frame presented) and the game headless to its first playable frame (`--frames 4`: the
// erase level built and drawn; the source tree's assets, whose SVGs the game finds rasterised at build time in the
// build's assets/rasters/). Goal: the game within 2x of the baseline.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// CPU time (user and system) of one run of the program, in milliseconds; negative when it failed.
double RunCpuMs(std::vector<std::string> pArgs) {
    std::vector<char*> argv;
    for (auto& a : pArgs)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    auto ms = [](timeval t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void Measure(benchmark::State& pState, const std::vector<std::string>& pArgs) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    double total = 0;
    for (auto _ : pState) {
        double cpu = RunCpuMs(pArgs);
        if (cpu < 0) {
            pState.SkipWithError(("cannot run " + pArgs.front()).c_str());
            return;
        }
        total += cpu;
    }
    pState.counters["cpu_ms"] = total / static_cast<double>(pState.iterations());
}

void BM_BootBareSdlProgram(benchmark::State& pState) { Measure(pState, {QB_BARE_SDL_BINARY}); }
BENCHMARK(BM_BootBareSdlProgram)->Unit(benchmark::kMillisecond)->Iterations(10);

std::vector<std::string> GameArgs(const std::filesystem::path& pData) {
    return {QB_GAME_BINARY, "--headless", "--frames", "4", "--data-dir", pData.string(), "--assets",
            QB_SOURCE_ASSETS_DIR};
}

void BM_BootGameToFirstPlayableFrame(benchmark::State& pState) {
    std::filesystem::path data = std::filesystem::temp_directory_path() / "qb-boot-bench";
    std::filesystem::remove_all(data);
    // A fresh install each run: no records yet.
    for (auto _ : pState) {
        pState.PauseTiming();
        std::filesystem::remove_all(data);
        pState.ResumeTiming();
        double cpu = RunCpuMs(GameArgs(data));
        if (cpu < 0) {
            pState.SkipWithError("cannot run the game");
            return;
        }
        pState.counters["cpu_ms"] += cpu;
    }
    pState.counters["cpu_ms"] /= static_cast<double>(pState.iterations());
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_BootGameToFirstPlayableFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// The two in turns, so that both see the same machine speed: reports each one's CPU time and their ratio.
void BM_BootGameAgainstBareSdl(benchmark::State& pState) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::filesystem::path data = std::filesystem::temp_directory_path() / "qb-boot-bench";
    double bare = 0, game = 0;
    for (auto _ : pState) {
        pState.PauseTiming();
        std::filesystem::remove_all(data);
        pState.ResumeTiming();
        const double bareMs = RunCpuMs({QB_BARE_SDL_BINARY}), gameMs = RunCpuMs(GameArgs(data));
        if (bareMs < 0 || gameMs < 0) {
            pState.SkipWithError("cannot run the bare program or the game");
            return;
        }
        bare += bareMs;
        game += gameMs;
    }
    const double runs = static_cast<double>(pState.iterations());
    pState.counters["bare_cpu_ms"] = bare / runs;
    pState.counters["game_cpu_ms"] = game / runs;
    pState.counters["game_per_bare"] = game / bare;
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_BootGameAgainstBareSdl)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
