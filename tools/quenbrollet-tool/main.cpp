// quenbrollet-tool: authoring and operations commands.
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "app/SdkBridges.h"
#include "common/MMOEncrypt.h"
#include "engine/core/AllocatorPolicy.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "quenbrollet-tool/Bench.h"
#include "quenbrollet-tool/ConfigDump.h"
#include "quenbrollet-tool/MakeDrawLevels.h"
#include "quenbrollet-tool/Validate.h"

namespace {
// Returns its own exit code, apart from the 1 of a command that ran and failed, so callers can
// return Usage() directly.
int Usage() {
    std::cerr << "Usage: quenbrollet-tool <command> [options]\n"
                 "  validate-levels [--assets DIR] [--game erase|draw]\n"
                 "      plays every shipped level headless through the puzzle code; non-zero when any is broken\n"
                 "  make-draw-levels [--assets DIR] [--level ID]...\n"
                 "      writes Games/draw/LevelDraw/LevelDraw_<id>.json from Image/LevelDraw/: pictures, riddle,\n"
                 "      and the hint path recorded by drawing win.svg's answer line in the draw-level editor\n"
                 "  bench memory [--assets DIR] [--game erase|draw] [--levels N]\n"
                 "      plays N levels (50) headless and prints the peak resident memory after 2 levels and after N\n"
                 "  bench frames [--assets DIR] [--game erase|draw] [--levels N] [--breakdown K]\n"
                 "      plays N levels through win, result and continue; prints the CPU time per frame\n"
                 "      (--breakdown K: where the K longest frames spent it, stage by stage)\n"
                 "  encrypt|decrypt --cipher aes|des [--keys FILE]\n"
                 "      standard input to standard output: aes is the server message cipher (Base64), des the\n"
                 "      save-data cipher (hex pairs); keys from the keys file (JSON aes_key, aes_iv, des_key,\n"
                 "      owner-only) or the built-in defaults\n"
                 "  plist FILE | properties FILE\n"
                 "      prints the property list (XML or binary) or properties file as JSON: data as Base64,\n"
                 "      dates as ISO 8601 UTC; non-zero with the error on standard error when it cannot be read\n";
    return 64;
}

// Reads all of standard input, runs one cipher over it and writes the result; errors name no key or text.
int RunCipher(bool pEncrypt, const std::vector<std::string>& pArgs) {
    std::string cipher, keysFile;
    // Starts at 1 because the first argument is the command itself. An option without its value
    // fails both tests and ends in the usage text.
    for (size_t i = 1; i < pArgs.size(); ++i) {
        if (pArgs[i] == "--cipher" && i + 1 < pArgs.size())
            cipher = pArgs[++i];
        else if (pArgs[i] == "--keys" && i + 1 < pArgs.size())
            keysFile = pArgs[++i];
        else
            return Usage();
    }
    // Also catches an absent --cipher, which leaves the name empty, before any input is read.
    if (cipher != "aes" && cipher != "des") return Usage();
    try {
        MMO::MMOCipherKeys keys = keysFile.empty() ? MMO::MMOCipherKeys{} : MMO::LoadCipherKeysFile(keysFile);
        // Reads through the stream buffer, which skips no white space. Text to encrypt therefore
        // keeps its line break: "hi" sent by echo is three characters.
        std::string input(std::istreambuf_iterator<char>(std::cin), {});
        // Cipher texts are single lines; a trailing line break from a terminal or a file is not part of them.
        if (!pEncrypt)
            while (!input.empty() && (input.back() == '\n' || input.back() == '\r'))
                input.pop_back();
        std::string output;
        // Only the two checked names get here, so the else branch is des, which goes through the
        // MD5Encrypt and MD5Decrypt pair.
        if (cipher == "aes")
            output = pEncrypt ? MMO::MMOEncrypt::AESEncrypt(input, keys) : MMO::MMOEncrypt::AESDecrypt(input, keys);
        else
            output = pEncrypt ? MMO::MMOEncrypt::MD5Encrypt(input, keys) : MMO::MMOEncrypt::MD5Decrypt(input, keys);
        std::cout << output;
        // Only cipher text gets a line break, which decrypt strips again. Decrypted text is
        // written exactly as it came out, so a round trip adds nothing.
        if (pEncrypt) std::cout << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "quenbrollet-tool: " << (pEncrypt ? "encrypt" : "decrypt") << " failed: " << e.what() << "\n";
        return 1;
    }
}

// A whole decimal level id that fits an int.
bool ParseLevelId(const std::string& pText, int& pId) {
    // from_chars stops at the first character that does not fit, so the end has to be checked too:
    // "12x" reads 12 but is refused, as are an empty text, a leading space and a number beyond
    // int. A minus sign is accepted. pId may be changed even when the result is false.
    auto [end, ec] = std::from_chars(pText.data(), pText.data() + pText.size(), pId);
    return ec == std::errc() && end == pText.data() + pText.size();
}

// Picks the command by its first argument and returns the process exit code. A known command with
// the wrong number of arguments falls through to the usage text at the end.
int RunCommand(const std::vector<std::string>& args) {
    if (args.empty()) return Usage();
    if (args[0] == "validate-levels") {
        // Levels are played without a native side: no ads cover the picture, no store dialog opens.
        std::string bridgeError;
        ChooseSdkBridge("default", bridgeError);
        ValidateOptions options;
        // The default is fixed when the tool is built; --assets replaces it, and the last one
        // given counts.
        options.assets = QB_SOURCE_ASSETS_DIR;
        std::string game;
        for (size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "--assets" && i + 1 < args.size())
                options.assets = args[++i];
            else if (args[i] == "--game" && i + 1 < args.size())
                game = args[++i];
            else
                return Usage();
        }
        engine::Log::SetQuiet(true);
        // Without --game both validators run, and their counts add up to one verdict.
        int broken = 0;
        if (game.empty() || game == "erase") broken += ValidateEraseLevels(options, std::cout);
        if (game.empty() || game == "draw") broken += ValidateDrawLevels(options, std::cout);
        std::cout << (broken == 0 ? "All levels are sound\n" : std::to_string(broken) + " broken level(s)\n");
        // The count is reduced to 0 or 1, because an exit status keeps only its low eight bits on
        // POSIX systems and 256 broken levels would read as success.
        return broken == 0 ? 0 : 1;
    }
    if (args[0] == "make-draw-levels") {
        MakeDrawOptions options;
        // Receives each parsed --level. The id is parsed inside the condition, before the index
        // moves on, so a bad one leads to the usage text and nothing is made.
        int id = 0;
        options.assets = QB_SOURCE_ASSETS_DIR;
        for (size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "--assets" && i + 1 < args.size())
                options.assets = args[++i];
            else if (args[i] == "--level" && i + 1 < args.size() && ParseLevelId(args[i + 1], id))
                options.ids.push_back(id), ++i;
            else
                return Usage();
        }
        engine::Log::SetQuiet(true);
        int failed = MakeDrawLevels(options, std::cout);
        return failed == 0 ? 0 : 1;
    }
    // Takes exactly one file, and the exit code is whatever the dump returns.
    if ((args[0] == "plist" || args[0] == "properties") && args.size() == 2) {
        engine::Log::SetQuiet(true);
        return args[0] == "plist" ? DumpPlist(args[1], std::cout, std::cerr)
                                  : DumpProperties(args[1], std::cout, std::cerr);
    }
    if (args[0] == "bench" && args.size() >= 2) {
        BenchOptions options;
        options.assets = QB_SOURCE_ASSETS_DIR;
        // Options start at 2, after the name of the benchmark, which is itself checked only once
        // they are all read.
        for (size_t i = 2; i < args.size(); ++i) {
            // Numbers are read with atoi, which gives 0 for text that is no number, and then
            // raised to the lowest useful value: "--levels x" plays 2 levels, the point of the
            // memory benchmark's first reading, and a negative --breakdown counts as 0.
            if (args[i] == "--assets" && i + 1 < args.size())
                options.assets = args[++i];
            else if (args[i] == "--game" && i + 1 < args.size())
                options.game = args[++i];
            else if (args[i] == "--levels" && i + 1 < args.size())
                options.levels = std::max(2, std::atoi(args[++i].c_str()));
            else if (args[i] == "--breakdown" && i + 1 < args.size())
                options.breakdown = std::max(0, std::atoi(args[++i].c_str()));
            else
                return Usage();
        }
        engine::Log::SetQuiet(true);
        if (args[1] == "memory") return BenchMemory(options, std::cout);
        if (args[1] == "frames") return BenchFrames(options, std::cout);
        return Usage();
    }
    if (args[0] == "encrypt" || args[0] == "decrypt") return RunCipher(args[0] == "encrypt", args);
    return Usage();
}
} // namespace

// Every error a command does not handle itself ends the program here with a message and exit code 1, never an
// abort.
int main(int argc, char** argv) {
    // Comes first so that the allocator policy is in place before the argument list below makes
    // its allocations.
    engine::UseFixedMappingThreshold();
    // Declared outside the try block, because the handlers name the command in their messages.
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return RunCommand(args);
    } catch (const std::exception& e) {
        // With no arguments there is no args[0] to name, hence the test.
        std::cerr << "quenbrollet-tool: " << (args.empty() ? "" : args[0] + " ") << "failed: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "quenbrollet-tool: " << (args.empty() ? "" : args[0] + " ") << "failed: an unknown error\n";
    }
    return 1;
}
