// The binary property-list form: trailer, offset table and objects, every position checked against the data.
#include <bit>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "sdk/config/ORVPlist.h"

namespace {
// Neither an object nor the offset table may start before this position.
constexpr size_t kHeaderSize = 8;
constexpr size_t kTrailerSize = 32;
// A file of few objects can reference one container many times, and every reference is read as a copy: a file of
// 200 bytes could otherwise expand to a gigabyte. Far above any configuration file's values and bytes.
constexpr size_t kMaxValues = size_t{1} << 20;
// 64 MiB, counted over the strings and data blocks of one parse.
constexpr size_t kMaxPayloadBytes = size_t{1} << 26;
// Seconds from 1970-01-01 to 2001-01-01.
constexpr std::int64_t kAppleEpochUnixSeconds = 978307200;

// Reads one document. Parse sets the sizes, the offsets and the path marks that ReadObject and its
// helpers rely on, so nothing else may run first. The reader holds only a view: the bytes must
// stay alive while it works. Bad input ends in an exception, never in a partial value.
class BinaryReader {
public:
    explicit BinaryReader(std::string_view pData) : mData(pData) {}

    PlistValue Parse() {
        if (mData.size() < kHeaderSize + kTrailerSize)
            throw PlistRangeError("Binary plist is truncated: " + std::to_string(mData.size()) +
                                  " bytes, shorter than its header and trailer");
        // The trailer is the last 32 bytes. The fields used here are the offset size at byte 6,
        // the reference size at 7, the object count at 8 and the table's position at 24.
        size_t trailer = mData.size() - kTrailerSize;
        mOffsetSize = Byte(trailer + 6);
        mRefSize = Byte(trailer + 7);
        if (mOffsetSize < 1 || mOffsetSize > 8 || mRefSize < 1 || mRefSize > 8)
            throw PlistError("Binary plist trailer has an invalid offset size " + std::to_string(mOffsetSize) +
                             " or reference size " + std::to_string(mRefSize));
        std::uint64_t objectCount = Unsigned(trailer + 8, 8);
        std::uint64_t tablePosition = Unsigned(trailer + 24, 8);
        if (objectCount == 0) throw PlistRangeError("Binary plist holds no objects");
        // The position is tested before it is subtracted, so the difference cannot wrap, and
        // dividing avoids a product that could overflow. With the trailer at 68, the table at 40
        // and 2-byte offsets, (68 - 40) / 2 allows 14 entries at most.
        if (tablePosition < kHeaderSize || tablePosition > trailer ||
            objectCount > (trailer - tablePosition) / mOffsetSize)
            throw PlistRangeError("Binary plist offset table (at " + std::to_string(tablePosition) + ", " +
                                  std::to_string(objectCount) + " entries) lies outside the data");
        // Objects lie between the header and the offset table, so the table's start is the limit
        // that NeedObjectBytes enforces.
        mObjectTableEnd = tablePosition;
        // The count has been held against the data's size by now, so a huge number in the trailer
        // cannot cause a huge allocation.
        mOffsets.resize(objectCount);
        for (size_t i = 0; i < objectCount; ++i) {
            std::uint64_t offset = Unsigned(tablePosition + i * mOffsetSize, mOffsetSize);
            // Checked once here for every object, which lets ReadObject fetch the marker byte at
            // any stored offset.
            if (offset < kHeaderSize || offset >= mObjectTableEnd)
                throw PlistRangeError("Binary plist object " + std::to_string(i) + " has offset " +
                                      std::to_string(offset) + " outside the object table");
            mOffsets[i] = offset;
        }
        mOnPath.assign(objectCount, false);
        // Object 0 is read as the root; the other objects are reached from it through references.
        return ReadObject(0, 0);
    }

private:
    std::uint8_t Byte(size_t pPosition) const {
        if (pPosition >= mData.size()) throw PlistRangeError("Binary plist read past the end of the data");
        return static_cast<std::uint8_t>(mData[pPosition]);
    }

    // Checks that [pPosition, pPosition + pLength) lies in the object table.
    void NeedObjectBytes(std::uint64_t pPosition, std::uint64_t pLength) const {
        // Written as a subtraction because pPosition + pLength could wrap for a very large length
        // and then pass.
        if (pPosition > mObjectTableEnd || pLength > mObjectTableEnd - pPosition)
            throw PlistRangeError("Binary plist object at " + std::to_string(pPosition) + " needs " +
                                  std::to_string(pLength) + " bytes beyond the object table");
    }

    // Reads a big-endian number: the bytes 01 2C give 1 * 256 + 44 = 300. Callers ask for at most
    // 8 bytes, which is what the result can hold.
    std::uint64_t Unsigned(size_t pPosition, size_t pSize) const {
        if (pPosition > mData.size() || pSize > mData.size() - pPosition)
            throw PlistRangeError("Binary plist read past the end of the data");
        std::uint64_t value = 0;
        for (size_t i = 0; i < pSize; ++i)
            value = (value << 8) | static_cast<std::uint8_t>(mData[pPosition + i]);
        return value;
    }

    // The two totals run over the whole parse, so an object referenced a hundred times is charged
    // a hundred times. Payloads are charged before they are copied, so the limit stops the
    // expansion before the memory is taken.
    void Spend(size_t pValues, size_t pBytes) {
        mValues += pValues;
        mPayloadBytes += pBytes;
        if (mValues > kMaxValues || mPayloadBytes > kMaxPayloadBytes)
            throw PlistError("Binary plist expands beyond " + std::to_string(kMaxValues) + " values or " +
                             std::to_string(kMaxPayloadBytes) + " bytes");
    }

    // The count of a marker's low four bits, or of the integer that follows when they are 15; moves pPosition
    // to the payload.
    std::uint64_t ReadCount(std::uint8_t pMarker, std::uint64_t& pPosition) const {
        // Marker 0x53 gives 3 and leaves pPosition alone. Marker 0x5F followed by 10 14 has its
        // count in a one-byte integer: the result is 20 and pPosition moves on by 2.
        std::uint64_t count = pMarker & 0x0F;
        if (count < 15) return count;
        NeedObjectBytes(pPosition, 1);
        std::uint8_t intMarker = Byte(pPosition);
        // The low four bits are the exponent of the size, so up to 3 admits integers of 1, 2, 4
        // and 8 bytes, the widths that Unsigned can return.
        if ((intMarker & 0xF0) != 0x10 || (intMarker & 0x0F) > 3)
            throw PlistError("Binary plist count at " + std::to_string(pPosition) + " is not an integer");
        size_t size = size_t{1} << (intMarker & 0x0F);
        NeedObjectBytes(pPosition + 1, size);
        count = Unsigned(pPosition + 1, size);
        pPosition += 1 + size;
        return count;
    }

    // Callers have checked the whole block of references beforehand. The returned index is valid
    // for both mOffsets and mOnPath.
    std::uint64_t ReadRef(std::uint64_t pPosition) const {
        std::uint64_t ref = Unsigned(pPosition, mRefSize);
        if (ref >= mOffsets.size())
            throw PlistRangeError("Binary plist reference " + std::to_string(ref) + " beyond the " +
                                  std::to_string(mOffsets.size()) + " objects");
        return ref;
    }

    // Reads one object and, for containers, everything below it. The marker's high four bits
    // choose the type, the low four carry a size or a count. The depth limit keeps the recursion
    // from using up the stack.
    PlistValue ReadObject(std::uint64_t pIndex, int pDepth) {
        if (pDepth > ORVPlist::kMaxDepth)
            throw PlistError("Binary plist nests deeper than " + std::to_string(ORVPlist::kMaxDepth) + " levels");
        // Only containers still being read are marked, so the same object may appear twice side by
        // side; it is refused only inside itself.
        if (mOnPath[pIndex])
            throw PlistError("Binary plist object " + std::to_string(pIndex) + " contains itself (reference cycle)");
        Spend(1, 0);
        std::uint64_t position = mOffsets[pIndex];
        std::uint8_t marker = Byte(position);
        ++position;
        switch (marker & 0xF0) {
        case 0x00:
            // 0x00 gives a default-constructed value; in the rest of this group 0x09 is true and
            // the others read as false.
            if (marker == 0x00) return {};
            return marker == 0x09;
        case 0x10: {
            // The size is a power of two: marker 0x12 means 1 << 2 = 4 bytes.
            size_t size = size_t{1} << (marker & 0x0F);
            if (size > 16) throw PlistError("Binary plist integer of " + std::to_string(size) + " bytes");
            NeedObjectBytes(position, size);
            // The low 32 bits, as a signed 32-bit integer.
            std::uint64_t low = Unsigned(position + size - std::min<size_t>(size, 4), std::min<size_t>(size, 4));
            // Only a full four bytes can set the sign: a single byte FF gives 255, while FF FF FF
            // FF gives -1.
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(low));
        }
        case 0x20: {
            size_t size = size_t{1} << (marker & 0x0F);
            NeedObjectBytes(position, size);
            // Unsigned has already put the bytes into a host number, so the bits can be taken over
            // as a float; it is then widened to double.
            if (size == 4)
                return static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(Unsigned(position, 4))));
            if (size == 8) return std::bit_cast<double>(Unsigned(position, 8));
            throw PlistError("Binary plist real of " + std::to_string(size) + " bytes");
        }
        case 0x30: {
            NeedObjectBytes(position, 8);
            // The file counts seconds from 2001, the result milliseconds from 1970: a stored 0.5
            // becomes 978307200000 + 500. The range check has to come before llround, whose result
            // is unspecified for values that do not fit.
            double seconds = std::bit_cast<double>(Unsigned(position, 8));
            // About ±3 million years: far inside the 64-bit millisecond range.
            if (!std::isfinite(seconds) || std::fabs(seconds) > 1e14)
                throw PlistError("Binary plist date out of range");
            return PlistDate{kAppleEpochUnixSeconds * 1000 + std::llround(seconds * 1000.0)};
        }
        case 0x40: {
            std::uint64_t count = ReadCount(marker, position);
            // Must precede the pointer arithmetic below, which checks nothing itself.
            NeedObjectBytes(position, count);
            Spend(0, count);
            const auto* begin = reinterpret_cast<const std::uint8_t*>(mData.data() + position);
            return PlistData(begin, begin + count);
        }
        case 0x50: {
            std::uint64_t count = ReadCount(marker, position);
            NeedObjectBytes(position, count);
            Spend(0, count);
            std::string text(mData.substr(position, count));
            // This form is meant for ASCII. A byte above 0x7F on its own would make the string
            // invalid UTF-8, so it is replaced.
            for (char& c : text)
                if (static_cast<unsigned char>(c) > 0x7F) c = '?';
            return text;
        }
        case 0x60: {
            std::uint64_t count = ReadCount(marker, position);
            // Keeps count * 2 from wrapping: a count of 2^63 would become 0 and pass the next
            // check.
            if (count > mObjectTableEnd / 2) throw PlistRangeError("Binary plist string longer than the data");
            NeedObjectBytes(position, count * 2);
            // Three bytes is the most one UTF-16 unit can need in UTF-8; a surrogate pair takes
            // four for its two units.
            Spend(0, count * 3);
            return Utf16ToUtf8(position, count);
        }
        case 0xA0: {
            std::uint64_t count = ReadCount(marker, position);
            // Bounds the product below against overflow, as for strings, and the next check then
            // limits what reserve may ask for.
            if (count > mObjectTableEnd / mRefSize) throw PlistRangeError("Binary plist array longer than the data");
            NeedObjectBytes(position, count * mRefSize);
            PlistArray array;
            array.reserve(count);
            // Marked just while the children are read. An exception leaves the mark set, which
            // does no harm as the reader is given up with it.
            mOnPath[pIndex] = true;
            for (std::uint64_t i = 0; i < count; ++i)
                array.push_back(ReadObject(ReadRef(position + i * mRefSize), pDepth + 1));
            mOnPath[pIndex] = false;
            return array;
        }
        // All key references come first, then all value references in the same order. With 3 pairs
        // and 1-byte references, the key of pair 1 is at position + 1 and its value at position +
        // 4.
        case 0xD0: {
            std::uint64_t count = ReadCount(marker, position);
            if (count > mObjectTableEnd / mRefSize / 2)
                throw PlistRangeError("Binary plist dictionary longer than the data");
            NeedObjectBytes(position, count * 2 * mRefSize);
            PlistDict dict;
            dict.reserve(count);
            std::unordered_set<std::string> keys;
            mOnPath[pIndex] = true;
            for (std::uint64_t i = 0; i < count; ++i) {
                // Keys are ordinary objects, so they count towards the value limit and the depth
                // too.
                PlistValue key = ReadObject(ReadRef(position + i * mRefSize), pDepth + 1);
                const std::string* name = key.Get<std::string>();
                if (!name) throw PlistError("Binary plist dictionary key is not a string");
                // Pairs are appended to the dictionary in file order, so a repeat has to be caught
                // by this separate set.
                if (!keys.insert(*name).second)
                    throw PlistError("Binary plist dictionary repeats key \"" + *name + "\"");
                PlistValue value = ReadObject(ReadRef(position + (count + i) * mRefSize), pDepth + 1);
                dict.emplace_back(*name, std::move(value));
            }
            mOnPath[pIndex] = false;
            return dict;
        }
        default:
            throw PlistError("This type is not supported");
        }
    }

    // The caller has checked that all pUnits two-byte units lie in the object table.
    std::string Utf16ToUtf8(std::uint64_t pPosition, std::uint64_t pUnits) const {
        std::string out;
        out.reserve(pUnits);
        auto unit = [&](std::uint64_t i) { return static_cast<std::uint32_t>(Unsigned(pPosition + i * 2, 2)); };
        for (std::uint64_t i = 0; i < pUnits; ++i) {
            std::uint32_t code = unit(i);
            // A high surrogate counts only with a low one right after it. D83D DE00 gives 0x10000
            // + (0x3D << 10) + 0x200 = 0x1F600, and the extra ++i skips the second unit.
            if (code >= 0xD800 && code <= 0xDBFF && i + 1 < pUnits && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
                code = 0x10000 + ((code - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
                ++i;
            } else if (code >= 0xD800 && code <= 0xDFFF) {
                code = 0xFFFD; // an unpaired surrogate
            }
            // The length follows from the code's size, six bits to each continuation byte: 0xE9
            // becomes C3 A9, and 0x1F600 becomes F0 9F 98 80.
            if (code < 0x80) {
                out += static_cast<char>(code);
            } else if (code < 0x800) {
                out += static_cast<char>(0xC0 | (code >> 6));
                out += static_cast<char>(0x80 | (code & 0x3F));
            } else if (code < 0x10000) {
                out += static_cast<char>(0xE0 | (code >> 12));
                out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (code & 0x3F));
            } else {
                out += static_cast<char>(0xF0 | (code >> 18));
                out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
                out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (code & 0x3F));
            }
        }
        return out;
    }

    std::string_view mData;
    size_t mOffsetSize = 0;
    size_t mRefSize = 0;
    std::uint64_t mObjectTableEnd = 0;
    std::vector<std::uint64_t> mOffsets;
    // One mark per object, set while that container is being read; this is how cycles are found.
    std::vector<bool> mOnPath;
    size_t mValues = 0;
    size_t mPayloadBytes = 0;
};
} // namespace

// Each call gets a new reader, so the totals and marks start from nothing.
PlistValue ORVPlist::ParseBinary(std::string_view pBytes) { return BinaryReader(pBytes).Parse(); }
