// Property lists: files written by Python's plistlib in both forms read to the same values, the reader's own
// rules, damaged binaries that fail cleanly, the configuration pairs and the tool's JSON.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include <sys/wait.h>

#include "quenbrollet-tool/ConfigDump.h"
#include "sdk/config/ORVLoadPlistConfig.h"
#include "sdk/config/ORVPlist.h"
#include "support/EngineFixture.h"
#include "support/Process.h"
#include "support/TempAssets.h"

namespace {
// Writes sample.xml, sample.bin, big.xml, big.bin and expected.json / big.json (data as Base64, dates ISO UTC).
constexpr const char* kWriter = R"PY(
import base64, datetime, json, plistlib, sys
out = sys.argv[1]
sample = {
    "string": "hello", "unicode": "Gr\u00fc\u00dfe \u6e38\u620f \U0001F600", "empty": "", "spaces": "   ",
    "escaped": "<&>\"'", "int": 42, "negative": -7, "max32": 2147483647, "min32": -2147483648, "zero": 0,
    "real": 0.1, "tiny": -2.5e-10, "whole": 3.0, "yes": True, "no": False,
    "date": datetime.datetime(2024, 5, 6, 7, 8, 9), "old": datetime.datetime(1969, 7, 20, 20, 17, 40),
    "data": bytes(range(256)), "nodata": b"",
    "array": [1, "two", 3.5, [{"deep": [True, {"deeper": b"x"}]}]], "noarray": [], "nodict": {},
    "nested": {"a": {"b": {"c": "\u00e9"}}},
}
big = {"big": ["item%d" % i for i in range(70000)], "numbers": list(range(-35000, 35000))}
def plain(v):
    if isinstance(v, dict): return {k: plain(x) for k, x in v.items()}
    if isinstance(v, list): return [plain(x) for x in v]
    if isinstance(v, bytes): return base64.b64encode(v).decode()
    if isinstance(v, datetime.datetime): return v.strftime("%Y-%m-%dT%H:%M:%SZ")
    return v
for name, value in (("sample", sample), ("big", big)):
    with open(f"{out}/{name}.xml", "wb") as f: plistlib.dump(value, f, fmt=plistlib.FMT_XML)
    with open(f"{out}/{name}.bin", "wb") as f: plistlib.dump(value, f, fmt=plistlib.FMT_BINARY)
    with open(f"{out}/{name}.json", "w", encoding="utf-8") as f: json.dump(plain(value), f, ensure_ascii=False)
)PY";

// The stream iterators copy the raw bytes, whitespace included, and binary mode leaves line
// endings alone. A file that cannot be opened yields an empty string and no error, so a missing
// file shows up later, as a failed parse or comparison.
std::string ReadFile(const std::filesystem::path& pPath) {
    std::ifstream in(pPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Python's plist files, written once for the suite.
class PythonPlists : public ::testing::Test {
protected:
    // The process id in the folder name keeps two runs on one machine apart. The temporary
    // ofstream closes at the end of its statement, so writer.py is complete on disk before Python
    // starts.
    static void SetUpTestSuite() {
        sDir = std::filesystem::temp_directory_path() / ("qb_plist_" + std::to_string(::getpid()));
        std::filesystem::create_directories(sDir);
        std::ofstream(sDir / "writer.py") << kWriter;
        ProcessResult result = RunProcess("/usr/bin/python3", {(sDir / "writer.py").string(), sDir.string()});
        ASSERT_EQ(result.exitCode, 0) << result.output;
    }
    // The error_code overload does not throw when the removal fails, so a leftover folder cannot
    // break a suite that passed.
    static void TearDownTestSuite() {
        std::error_code error;
        std::filesystem::remove_all(sDir, error);
    }
    static nlohmann::json Expected(const std::string& pName) {
        return nlohmann::json::parse(ReadFile(sDir / (pName + ".json")));
    }
    // Dumping and parsing again gives the reader's value the same json type as Expected. Numbers
    // then compare by value, so 3 would equal 3.0 here; ValuesKeepTheirTypes is what checks the
    // types.
    static nlohmann::json AsJson(const PlistValue& pValue) { return nlohmann::json::parse(PlistToJson(pValue).dump()); }
    static inline std::filesystem::path sDir;
};

// A binary plist of the given objects (object 0 the root), 4-byte offsets and references of pRefSize bytes.
std::string Bplist(const std::vector<std::string>& pObjects, int pRefSize = 4) {
    // Offsets count from the start of the file, header included: the first object lies at 8, and
    // if it is five bytes long the next lies at 13.
    std::string data = "bplist00";
    std::vector<std::uint32_t> offsets;
    for (const std::string& object : pObjects) {
        offsets.push_back(static_cast<std::uint32_t>(data.size()));
        data += object;
    }
    std::uint64_t tablePosition = data.size();
    for (std::uint32_t offset : offsets)
        for (int shift = 24; shift >= 0; shift -= 8)
            data += static_cast<char>((offset >> shift) & 0xFF);
    // Bytes 6 and 7 hold the width of an offset and of a reference, 8 to 15 the object count and
    // 24 to 31 the table position, both high byte first. Bytes 16 to 23 are the root index and
    // stay zero, which makes object 0 the root.
    std::string trailer(32, '\0');
    trailer[6] = 4;
    trailer[7] = static_cast<char>(pRefSize);
    for (int i = 0; i < 8; ++i) {
        trailer[8 + i] = static_cast<char>((static_cast<std::uint64_t>(pObjects.size()) >> (56 - 8 * i)) & 0xFF);
        trailer[24 + i] = static_cast<char>((tablePosition >> (56 - 8 * i)) & 0xFF);
    }
    return data + trailer;
}

// Writes the high byte first: Ref(5) gives 00 00 00 05 and Ref(5, 1) gives 05. A number too large
// for pSize loses its high bytes.
std::string Ref(std::uint32_t pRef, int pSize = 4) {
    std::string bytes;
    for (int shift = 8 * (pSize - 1); shift >= 0; shift -= 8)
        bytes += static_cast<char>((pRef >> shift) & 0xFF);
    return bytes;
}

// The low half of the marker holds a count up to 14; 15 there means that an integer object with
// the count follows. One reference gives A1 00 00 00 01, five bytes. The references are four bytes
// wide, so the result fits a Bplist call that keeps the default pRefSize.
std::string Array(const std::vector<std::uint32_t>& pRefs) {
    std::string object;
    if (pRefs.size() < 15)
        object += static_cast<char>(0xA0 | pRefs.size());
    else
        object += std::string("\xAF\x12", 2) + Ref(static_cast<std::uint32_t>(pRefs.size()));
    for (std::uint32_t ref : pRefs)
        object += Ref(ref);
    return object;
}

// The body goes in as it stands, neither escaped nor checked, which lets the cases pass empty or
// broken markup.
std::string Xml(const std::string& pBody) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST "
           "1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">" +
           pBody + "</plist>";
}

} // namespace

TEST_F(PythonPlists, BothFormsReadToPythonsValues) {
    // The two samples need different widths in the binary form. The objects of "sample" can be
    // numbered in one byte, while "big" has more than 65,536 of them and array counts that do not
    // fit in two bytes.
    for (const char* name : {"sample", "big"}) {
        nlohmann::json expected = Expected(name);
        for (const char* form : {".xml", ".bin"}) {
            SCOPED_TRACE(std::string(name) + form);
            PlistValue value = ORVPlist::readPlist(sDir / (std::string(name) + form));
            EXPECT_EQ(AsJson(value), expected);
        }
    }
}

TEST_F(PythonPlists, ValuesKeepTheirTypes) {
    for (const char* form : {"sample.xml", "sample.bin"}) {
        SCOPED_TRACE(form);
        std::ifstream stream(sDir / form, std::ios::binary);
        // A stream carries no file name, so Auto has to tell XML from binary by the content.
        PlistValue root = ORVPlist::readPlist(stream, plistType::Auto);
        ASSERT_NE(root.Find("whole"), nullptr);
        EXPECT_EQ(*root.Find("whole")->Get<double>(), 3.0);
        EXPECT_EQ(*root.Find("min32")->Get<std::int32_t>(), -2147483648);
        EXPECT_EQ(*root.Find("no")->Get<bool>(), false);
        // The date lies before 1970, so its time is negative: -14182940 seconds, times 1000.
        EXPECT_EQ(root.Find("old")->Get<PlistDate>()->unixMilliseconds, -14182940000);
        EXPECT_EQ(root.Find("data")->Get<PlistData>()->size(), 256u);
        // form + 6 skips the letters of "sample" and leaves ".xml" or ".bin". The root needs a
        // name of its own because the reference below points into it.
        PlistValue bigRoot = ORVPlist::readPlist(sDir / (std::string("big") + (form + 6)));
        const PlistArray& big = *bigRoot.Find("big")->Get<PlistArray>();
        ASSERT_EQ(big.size(), 70000u);
        EXPECT_EQ(*big[69999].Get<std::string>(), "item69999");
    }
    std::string bytes = ReadFile(sDir / "sample.bin");
    // One comparison joins two entry points and both forms: the binary file as a byte vector and
    // the XML file as source text.
    EXPECT_EQ(ORVPlist::readPlist(std::vector<std::uint8_t>(bytes.begin(), bytes.end())),
              ORVPlist::readPlistSource(ReadFile(sDir / "sample.xml")));
}

TEST_F(PythonPlists, DamagedBinariesFailCleanly) {
    // Lengths 39 and 40 stand on either side of the smallest possible size, an 8-byte header plus
    // a 32-byte trailer. At 39 there is no room for a trailer; at 40 there is, but ordinary plist
    // bytes are read as one.
    std::string bytes = ReadFile(sDir / "sample.bin");
    // Every truncation fails: the trailer moves, so offsets or the table fall outside the data.
    for (size_t length : {size_t{8}, size_t{39}, size_t{40}, bytes.size() / 2, bytes.size() - 1})
        EXPECT_THROW(ORVPlist::ParseBinary(std::string_view(bytes).substr(0, length)), PlistError) << length;
    // Offset table position beyond the data.
    std::string farTable = bytes;
    // The table position fills the last eight bytes, so this is its fourth byte, worth 2^32 a
    // unit. 0x7F there moves the table about 545 billion bytes into the file.
    farTable[farTable.size() - 5] = '\x7F';
    EXPECT_THROW(ORVPlist::ParseBinary(farTable), PlistRangeError);
    // Object count larger than the offset table holds.
    std::string manyObjects = bytes;
    // Counted from the end, 22 is byte 10 of the trailer, the third byte of the object count, so
    // the count grows by 0x7F times 2^40.
    manyObjects[manyObjects.size() - 22] = '\x7F';
    EXPECT_THROW(ORVPlist::ParseBinary(manyObjects), PlistRangeError);
}

TEST(ORVPlist, HandMadeBinariesFailWithClearErrors) {
    std::string nested;
    std::vector<std::string> chain;
    // Object i refers to object i + 1, so 10,000 arrays open before the integer at index 10000. No
    // object comes up twice, so a cycle check cannot stop this; the depth limit has to.
    for (std::uint32_t i = 0; i < 10000; ++i)
        chain.push_back(Array({i + 1}));
    chain.push_back(std::string("\x10\x01", 2));
    // Six arrays of twelve references to the next: under 400 bytes that read as three million values.
    std::vector<std::string> expanding(6, "");
    // Each level multiplies by twelve, and 12^6 is 2,985,984. The nesting is shallow, the file
    // small and free of cycles, so it takes a limit on the values produced to stop it.
    for (std::uint32_t i = 0; i < 6; ++i)
        expanding[i] = Array(std::vector<std::uint32_t>(12, i + 1));
    expanding.push_back("\x51x");
    // In "offset outside" the table starts at byte 14, so byte 8 + 5 + 7 = 20 is the third byte of
    // the second entry, and its offset changes from 13 to 0x7F0D, 32525. The string past the table
    // claims 0x40, 64 characters, and brings three. Its "abc" is a literal of its own because
    // those letters are hex digits and would extend the escape before them. The bad date is a NaN.
    struct Case {
        const char* name;
        std::string data;
        const char* message;
    } cases[] = {
        {"short", "bplist00", "truncated"},
        {"self cycle", Bplist({Array({0})}), "cycle"},
        {"long cycle", Bplist({Array({1}), Array({2}), Array({0})}), "cycle"},
        {"reference beyond the objects", Bplist({Array({5})}), "reference 5"},
        {"offset outside", Bplist({Array({1}), "\x51"}).replace(8 + 5 + 7, 1, "\x7F"), "outside the object table"},
        {"string past the table",
         Bplist({"\x5F\x10\x40"
                 "abc"}),
         "beyond the object table"},
        {"array count past the table", Bplist({std::string("\xAF\x13\x00\x00\x00\x00\x7F\xFF\xFF\xFF", 10)}),
         "longer than the data"},
        {"10,000 levels", Bplist(chain), "deeper than"},
        {"references expanding to millions of values", Bplist(expanding), "expands beyond"},
        {"unsupported marker", Bplist({"\x80"}), "This type is not supported"},
        {"non-string key", Bplist({std::string("\xD1") + Ref(1) + Ref(1), std::string("\x10\x01", 2)}), "not a string"},
        {"repeated key", Bplist({std::string("\xD2") + Ref(1) + Ref(1) + Ref(1) + Ref(1), "\x51k"}), "repeats"},
        {"bad date", Bplist({std::string("\x33\x7F\xF8\x00\x00\x00\x00\x00\x00", 9)}), "date"},
    };
    // Matching the message proves that an input fails for its own reason and not at some earlier
    // check. An exception of another type is not caught here and fails the test.
    for (const Case& c : cases) {
        try {
            ORVPlist::readPlistSource(c.data);
            ADD_FAILURE() << c.name << " was read";
        } catch (const PlistError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

// A dictionary lists its key references first and then its value references: D3 with 1 to 6 pairs
// keys 1, 2, 3 with values 4, 5, 6. The key letters are separate literals because a, b and c would
// otherwise be read as part of the hex escape.
TEST(ORVPlist, BinaryRulesOfTheReader) {
    // Null values stay in binary dictionaries; an 8-byte 2^32 + 5 keeps its low 32 bits; 4-byte 0xFFFFFFFF is -1.
    PlistValue root =
        ORVPlist::ParseBinary(Bplist({std::string("\xD3") + Ref(1) + Ref(2) + Ref(3) + Ref(4) + Ref(5) + Ref(6),
                                      "\x51"
                                      "a",
                                      "\x51"
                                      "b",
                                      "\x51"
                                      "c",
                                      std::string("\x00", 1), std::string("\x13\x00\x00\x00\x01\x00\x00\x00\x05", 9),
                                      std::string("\x12\xFF\xFF\xFF\xFF", 5)}));
    PlistDict expected{{"a", PlistValue{}}, {"b", std::int32_t{5}}, {"c", std::int32_t{-1}}};
    EXPECT_EQ(root, PlistValue(expected));
    // 20 elements: the count is a one-byte integer after 0xAF; absent elements stay in arrays.
    std::vector<std::string> objects{std::string("\xAF\x10\x14", 3)};
    // Even places refer to the integer 7 and odd ones to the null, so index 18 must read 7 and
    // index 19 must be absent.
    for (int i = 0; i < 20; ++i)
        objects[0] += Ref(i % 2 == 0 ? 1 : 2);
    objects.push_back(std::string("\x10\x07", 2));
    objects.push_back(std::string("\x00", 1));
    PlistValue array = ORVPlist::ParseBinary(Bplist(objects));
    ASSERT_EQ(array.Get<PlistArray>()->size(), 20u);
    EXPECT_EQ(*(*array.Get<PlistArray>())[18].Get<std::int32_t>(), 7);
    EXPECT_TRUE((*array.Get<PlistArray>())[19].IsAbsent());
    // Single-precision reals, UTF-16 with a surrogate pair, one-byte references.
    PlistValue mixed = ORVPlist::ParseBinary(Bplist(
        {"\xA2\x01\x02", std::string("\x22\x3F\xC0\x00\x00", 5), std::string("\x63\x00\x41\xD8\x3D\xDE\x00", 7)}, 1));
    EXPECT_EQ(*(*mixed.Get<PlistArray>())[0].Get<double>(), 1.5);
    // The 3 in marker 0x63 counts UTF-16 units, not characters: 0041 is "A", and D83D DE00 join
    // into one code point that takes four bytes in UTF-8.
    EXPECT_EQ(*(*mixed.Get<PlistArray>())[1].Get<std::string>(), "A\xF0\x9F\x98\x80");
    // One object referenced from many places is not a cycle.
    PlistValue shared = ORVPlist::ParseBinary(Bplist({Array({1, 1}), Array({2, 2}), "\x51x"}));
    // Objects 1 and 2 are each reached more than once, so the cycle check has to follow the path
    // from the root and not the set of objects already seen.
    EXPECT_EQ(PlistToJson(shared).dump(), R"([["x","x"],["x","x"]])");
}

TEST(ORVPlist, XmlRulesOfTheReader) {
    // In XML a null value drops out together with its key, unlike in the binary form.
    EXPECT_EQ(ORVPlist::readPlistSource(Xml("<dict><key>a</key><null/><key>b</key><integer>1</integer></dict>")),
              PlistValue(PlistDict{{"b", std::int32_t{1}}}));
    // The null leaves no gap in the array, so three values remain. Spaces around the integer are
    // skipped, but a string that is just a newline is kept. CDATA, a named entity and a character
    // reference join into one text.
    EXPECT_EQ(ORVPlist::readPlistSource(Xml("<array><null/><integer> -2147483648 </integer><string>\n</string>"
                                            "<string><![CDATA[<a>]]> &amp; &#x6E38;</string></array>")),
              PlistValue(PlistArray{std::int32_t{-2147483648}, std::string("\n"), std::string("<a> & \xE6\xB8\xB8")}));
    // The +01:00 offset is subtracted, giving 23:00:00.250 UTC on 31 December 2000, and the
    // fraction survives as 250 milliseconds.
    EXPECT_EQ(*ORVPlist::readPlistSource(Xml("<date>2001-01-01T00:00:00.250+01:00</date>")).Get<PlistDate>(),
              PlistDate{978303600250});
    EXPECT_TRUE(ORVPlist::readPlistSource(Xml("")).IsAbsent());
    // 4294967301 is 2^32 + 5: XML refuses the number that the binary form cuts down to 5. Element
    // names must match in case as well.
    struct Case {
        const char* body;
        const char* message;
    } cases[] = {
        {"<integer>4294967301</integer>", "outside the 32-bit range"},
        {"<integer>12abc</integer>", "Invalid integer"},
        {"<Integer>1</Integer>", "Plist Node `Integer' is not supported"},
        {"<STRING>x</STRING>", "Plist Node `STRING' is not supported"},
        {"<dict><key>a</key></dict>", "Dictionary elements must have an even number of child nodes"},
        {"<dict><string>a</string><true/></dict>", "expected a key node"},
        {"<dict><key>a</key><true/><key>a</key><false/></dict>", "repeats"},
        {"<real>one</real>", "Invalid real"},
        {"<date>yesterday</date>", "Invalid date"},
        {"<data>!!</data>", "Base64"},
        {"<string>unclosed", "does not parse"},
    };
    for (const Case& c : cases) {
        try {
            ORVPlist::readPlistSource(Xml(c.body));
            ADD_FAILURE() << c.body << " was read";
        } catch (const PlistError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.body << ": " << e.what();
        }
    }
    // The tags are balanced, so depth is what makes this fail.
    std::string deep;
    for (int i = 0; i < 10000; ++i)
        deep += "<array>";
    for (int i = 0; i < 10000; ++i)
        deep += "</array>";
    EXPECT_THROW(ORVPlist::readPlistSource(Xml(deep)), PlistError);
}

TEST(ORVPlist, XmlElementsInsideAValueGiveTheirTextAtAnyDepth) {
    // Text is gathered in document order through nested elements, and the empty c element adds
    // nothing.
    EXPECT_EQ(ORVPlist::readPlistSource(Xml("<string>a<b>b<c>c</c><c/>d</b>e</string>")),
              PlistValue(std::string("abcde")));
    // Far deeper than the stack would hold if the text were gathered by recursion.
    const int levels = 1000000;
    std::string nested;
    // A level takes seven characters, three to open and four to close, so one allocation holds the
    // whole text.
    nested.reserve(levels * 7 + 16);
    for (int i = 0; i < levels; ++i)
        nested += "<a>";
    nested += "x";
    for (int i = 0; i < levels; ++i)
        nested += "</a>";
    EXPECT_EQ(ORVPlist::readPlistSource(Xml("<string>" + nested + "</string>")), PlistValue(std::string("x")));
    EXPECT_EQ(ORVPlist::readPlistSource(Xml("<dict><key>" + nested + "</key><true/></dict>")),
              PlistValue(PlistDict{{"x", true}}));
}

TEST(ORVPlist, XmlEntitiesAreNotExpanded) {
    // An internal entity stays as written; an external one is never fetched.
    std::string text = "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY big \"lol\"><!ENTITY ext SYSTEM "
                       "\"file:///etc/passwd\">]><plist><array><string>&big;</string><string>&ext;</string>"
                       "</array></plist>";
    // The predefined &amp; and character references are still resolved, as XmlRulesOfTheReader
    // shows; entities the document declares for itself are not.
    EXPECT_EQ(ORVPlist::readPlistSource(text), PlistValue(PlistArray{std::string("&big;"), std::string("&ext;")}));
}

TEST(ORVLoadPlistConfig, RootDictionaryBecomesPairs) {
    TempAssets assets;
    assets.Write("Configs/CN/orv_config.plist",
                 Xml("<dict><key>ad_appid</key><string>id</string><key>ratio</key><real>0.1</real>"
                     "<key>count</key><integer>3</integer></dict>"));
    // File name and region form the path Configs/CN/orv_config.plist. The pairs keep the order of
    // the file, with "ratio" ahead of "count", so callers may read them by position.
    std::vector<PlayerPrefPair> pairs = ORVLoadPlistConfig::GetOrvikConfig("orv_config", "CN");
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[0].Key(), "ad_appid");
    EXPECT_EQ(std::any_cast<std::string>(pairs[0].Value()), "id");
    // The plist value holds a double, but the pair carries a float. any_cast throws unless the
    // stored type matches exactly, so changing the type would break code that reads these pairs.
    EXPECT_EQ(std::any_cast<float>(pairs[1].Value()), 0.1f);
    EXPECT_EQ(std::any_cast<std::int32_t>(pairs[2].Value()), 3);

    assets.Write("Configs/x.xml", Xml("<dict><key>k</key><true/></dict>"));
    // The name is passed without its extension, and .xml is added to it.
    ASSERT_EQ(ORVLoadPlistConfig::GetAllFromXML("Configs/x").size(), 1u);

    assets.Write("Configs/GB/orv_config.plist", Xml("<array/>"));
    // The region is checked as strictly as the file name. Each failure gives an empty list and a
    // logged error, not an exception.
    struct Case {
        std::string file, region, message;
    } cases[] = {{"orv_config", "GB", "not a dictionary"},
                 {"missing", "CN", "missing.plist Not Exist!"},
                 {"orv_config", "..", "refused"},
                 {"../../orv_config", "CN", "refused"}};
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_TRUE(ORVLoadPlistConfig::GetOrvikConfig(c.file, c.region).empty()) << c.message;
        EXPECT_TRUE(log.ContainsError(c.message)) << c.message;
    }
}

TEST_F(PythonPlists, ToolPrintsJsonAndFailsCleanly) {
    std::string tool = QB_TOOL_BINARY;
    int code = 0;
    for (const char* form : {"sample.xml", "sample.bin"}) {
        // Dropping stderr leaves the JSON alone on stdout, so a stray log line cannot upset the
        // parse.
        std::string output = RunShell(tool + " plist " + (sDir / form).string() + " 2>/dev/null", code);
        EXPECT_EQ(code, 0) << form;
        EXPECT_EQ(nlohmann::json::parse(output), Expected("sample")) << form;
    }
    std::ofstream(sDir / "config.properties") << "a = 1\nb=x=y\n";
    // A line with two equals signs is dropped whole, so b=x=y leaves no entry.
    EXPECT_EQ(nlohmann::json::parse(RunShell(tool + " properties " + (sDir / "config.properties").string(), code)),
              nlohmann::json({{"a", "1"}}));
    EXPECT_EQ(code, 0);
    std::ofstream(sDir / "broken.bin") << "bplist00";
    for (const std::string& args : {"plist " + (sDir / "broken.bin").string(), "plist " + (sDir / "none").string(),
                                    "properties " + (sDir / "none").string()}) {
        // The order of the redirections matters: stderr first takes over the captured stdout, and
        // then stdout is discarded. Swapped, both would be lost.
        std::string errors = RunShell(tool + " " + args + " 2>&1 >/dev/null", code);
        EXPECT_EQ(code, 1) << args;
        EXPECT_NE(errors.find("quenbrollet-tool:"), std::string::npos) << args;
    }
}
