/*
 * Recognises encoded audio by its leading tag and reads only the headers and page structure needed
 * for rate, channels and length; the samples stay encoded in the clip. Load turns a resource path
 * into a file, reads it whole and hands the bytes to FromMemory, which picks the WAV or Ogg
 * parser. Clips that succeed go into a cache tied to the resource generation. MakeWav works the
 * other way and produces bytes that the WAV parser accepts.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/io/Resources.h"

namespace engine {

namespace {

// A frame is one sample for each channel, so frames divided by sampleRate gives seconds whatever
// the channel count.
struct StreamInfo {
    int sampleRate = 0;
    int channels = 0;
    std::int64_t frames = 0;
};

// Lowest byte first, whatever the machine's own order: 44 AC 00 00 in hex reads as 44100. Each
// byte is widened before its shift so that the top one cannot overflow an int. The caller must
// have checked that four bytes are there.
std::uint32_t ReadLE32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t ReadLE16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
// The length test comes first, so a tag that would run past the end is simply absent and nothing
// beyond the buffer is read.
bool HasTag(const std::vector<std::uint8_t>& pBytes, size_t pAt, const char* pTag) {
    size_t n = std::strlen(pTag);
    return pAt + n <= pBytes.size() && std::memcmp(pBytes.data() + pAt, pTag, n) == 0;
}

// RIFF/WAVE: the "fmt " chunk gives rate, channels and frame size; the "data" chunk the length.
std::optional<StreamInfo> ParseWav(const std::vector<std::uint8_t>& pBytes, std::string& pError) {
    if (!HasTag(pBytes, 0, "RIFF") || !HasTag(pBytes, 8, "WAVE")) {
        pError = "not a RIFF/WAVE file";
        return std::nullopt;
    }
    StreamInfo info;
    int blockAlign = 0;
    bool haveFormat = false;
    // Chunks start after the 12 bytes of RIFF tag, size and WAVE tag.
    size_t at = 12;
    while (at + 8 <= pBytes.size()) {
        std::uint32_t size = ReadLE32(pBytes.data() + at + 4);
        size_t body = at + 8;
        // Cannot wrap below zero, because the loop condition guarantees the 8-byte chunk header.
        size_t available = pBytes.size() - body;
        if (HasTag(pBytes, at, "fmt ")) {
            if (size < 16 || available < 16) {
                pError = "format chunk too short";
                return std::nullopt;
            }
            info.channels = ReadLE16(pBytes.data() + body + 2);
            info.sampleRate = static_cast<int>(ReadLE32(pBytes.data() + body + 4));
            // Bytes for one frame over all channels, such as 4 for 16-bit stereo; the data length
            // is divided by it.
            blockAlign = ReadLE16(pBytes.data() + body + 12);
            haveFormat = true;
        } else if (HasTag(pBytes, at, "data")) {
            if (!haveFormat) {
                pError = "data before format";
                return std::nullopt;
            }
            // Checked before the division below, which a zero frame size would break.
            if (info.channels <= 0 || info.sampleRate <= 0 || blockAlign <= 0) {
                pError = "invalid format";
                return std::nullopt;
            }
            // A truncated file plays what it holds.
            info.frames = static_cast<std::int64_t>(std::min<size_t>(size, available) / blockAlign);
            // The first data chunk settles the length and later chunks are not looked at. If it
            // claims 400000 bytes but 1000 remain, with 4 bytes a frame, the result is 250 frames.
            return info;
        }
        // Chunks are padded to an even length and the stored size leaves the pad out: a body of 5
        // bytes moves on by 8 + 5 + 1.
        at = body + size + (size & 1);
    }
    pError = haveFormat ? "no data chunk" : "no format chunk";
    return std::nullopt;
}

// Ogg Vorbis: the identification header of the first page gives rate and channels; the granule
// position of the last page is the stream's length in frames.
std::optional<StreamInfo> ParseOggVorbis(const std::vector<std::uint8_t>& pBytes, std::string& pError) {
    constexpr size_t kPageHeader = 27;
    if (pBytes.size() < kPageHeader || !HasTag(pBytes, 0, "OggS")) {
        pError = "not an Ogg file";
        return std::nullopt;
    }
    // Byte 26 counts the entries of the segment table, one byte each, and the packet follows that
    // table. With one entry it starts at byte 28.
    size_t packet = kPageHeader + pBytes[26];
    // The 16 bytes reach to the end of the sample rate, so the reads at offsets 11 and 12 below
    // stay inside the buffer.
    if (packet + 16 > pBytes.size() || pBytes[packet] != 1 || !HasTag(pBytes, packet + 1, "vorbis")) {
        pError = "not an Ogg Vorbis stream";
        return std::nullopt;
    }
    StreamInfo info;
    info.channels = pBytes[packet + 11];
    info.sampleRate = static_cast<int>(ReadLE32(pBytes.data() + packet + 12));
    if (info.channels <= 0 || info.sampleRate <= 0) {
        pError = "invalid Vorbis header";
        return std::nullopt;
    }
    // Walk the pages; a damaged tail ends the walk at the last whole page.
    std::int64_t granule = -1;
    size_t at = 0;
    while (at + kPageHeader <= pBytes.size() && HasTag(pBytes, at, "OggS")) {
        size_t segments = pBytes[at + 26];
        if (at + kPageHeader + segments > pBytes.size()) break;
        size_t body = 0;
        // The table entries add up to the page's body size: 255, 255 and 10 make 520 bytes.
        for (size_t i = 0; i < segments; ++i)
            body += pBytes[at + kPageHeader + i];
        size_t next = at + kPageHeader + segments + body;
        // Tested before the position is read, so a cut-off last page does not count towards the
        // length.
        if (next > pBytes.size()) break;
        std::uint64_t g =
            std::uint64_t(ReadLE32(pBytes.data() + at + 6)) | std::uint64_t(ReadLE32(pBytes.data() + at + 10)) << 32;
        // All bits set means that no packet ends on this page, so the previous position stands.
        if (g != ~std::uint64_t(0)) granule = static_cast<std::int64_t>(g);
        at = next;
    }
    // Still -1 when no whole page gave a position, and 0 when only header pages were found.
    if (granule <= 0) {
        pError = "no audio pages";
        return std::nullopt;
    }
    info.frames = granule;
    return info;
}

bool EndsWithAudioExtension(std::string_view pPath) {
    auto dot = pPath.rfind('.');
    // A slash after the last dot puts the dot in a folder name: "v1.2/BGM" has no extension.
    if (dot == std::string_view::npos || pPath.find('/', dot) != std::string_view::npos) return false;
    std::string ext(pPath.substr(dot));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".ogg" || ext == ".wav";
}

struct ClipCache {
    int generation = -1;
    std::unordered_map<std::string, AudioClipPtr> clips;
};

// Go through this function rather than keep the cache between calls, since the generation check
// happens here. Clearing drops only the cache's references; a clip still held elsewhere lives on.
ClipCache& Cache() {
    static ClipCache sCache;
    if (sCache.generation != Resources::Generation()) {
        sCache.clips.clear();
        sCache.generation = Resources::Generation();
    }
    return sCache;
}

} // namespace

AudioClipPtr AudioClip::FromMemory(std::string pName, std::vector<std::uint8_t> pBytes) {
    std::string error;
    std::optional<StreamInfo> info;
    if (HasTag(pBytes, 0, "RIFF"))
        info = ParseWav(pBytes, error);
    else if (HasTag(pBytes, 0, "OggS"))
        info = ParseOggVorbis(pBytes, error);
    else
        error = "neither WAV nor Ogg";
    if (!info) {
        Log::Error("Audio clip " + pName + " cannot be read: " + error);
        return nullptr;
    }
    // The constructor is private, so std::make_shared cannot be used here.
    AudioClipPtr clip(new AudioClip());
    clip->mName = std::move(pName);
    clip->mBytes = std::move(pBytes);
    clip->mSampleRate = info->sampleRate;
    clip->mChannels = info->channels;
    clip->mFrames = info->frames;
    return clip;
}

// The cache key is the path as requested, so "Audio/BGM" and "Audio/BGM.ogg" become two separate
// clips even when they name the same file. Failures are not cached, so a later call tries again.
AudioClipPtr AudioClip::Load(std::string_view pPath) {
    ClipCache& cache = Cache();
    std::string key(pPath);
    if (auto it = cache.clips.find(key); it != cache.clips.end()) return it->second;

    std::optional<std::filesystem::path> file;
    if (EndsWithAudioExtension(pPath)) {
        file = Resources::Resolve(pPath);
    } else {
        for (const char* ext : {".ogg", ".wav"})
            if ((file = Resources::Resolve(key + ext))) break;
    }
    if (!file) {
        Log::Error("Audio clip missing: " + key);
        return nullptr;
    }
    // Read in one piece into a buffer of the file's size.
    std::ifstream in(*file, std::ios::binary | std::ios::ate);
    // The file was opened at its end, so tellg gives its size. A stream that failed to open gives
    // an empty buffer and is caught by the check after the read.
    std::vector<std::uint8_t> bytes(in ? static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)) : 0);
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in || in.gcount() != static_cast<std::streamsize>(bytes.size())) {
        Log::Error("Audio clip cannot be read: " + file->string());
        return nullptr;
    }
    AudioClipPtr clip = FromMemory(key, std::move(bytes));
    if (clip) cache.clips.emplace(key, clip);
    return clip;
}

// Samples of several channels must be interleaved frame by frame.
std::vector<std::uint8_t> MakeWav(const std::vector<std::int16_t>& pSamples, int pSampleRate, int pChannels) {
    std::vector<std::uint8_t> out;
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(std::uint8_t(v >> (8 * i)));
    };
    auto put16 = [&](std::uint16_t v) {
        out.push_back(std::uint8_t(v));
        out.push_back(std::uint8_t(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            out.push_back(std::uint8_t(t[i]));
    };
    std::uint32_t dataSize = static_cast<std::uint32_t>(pSamples.size() * 2);
    out.reserve(44 + dataSize);
    tag("RIFF");
    // The size field leaves out itself and the tag before it: 44 header bytes minus 8, plus the
    // data.
    put32(36 + dataSize);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1); // PCM
    put16(std::uint16_t(pChannels));
    put32(std::uint32_t(pSampleRate));
    // Bytes per second: 44100 Hz in stereo gives 44100 * 2 * 2 = 176400.
    put32(std::uint32_t(pSampleRate * pChannels * 2));
    put16(std::uint16_t(pChannels * 2));
    put16(16);
    tag("data");
    put32(dataSize);
    for (std::int16_t s : pSamples)
        put16(static_cast<std::uint16_t>(s));
    return out;
}

} // namespace engine
