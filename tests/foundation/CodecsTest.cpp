#include "foundation/Base64.h"
#include "foundation/MD5.h"

#include <gtest/gtest.h>

using lib::utils::Base64;
using lib::utils::MD5;

namespace
{

using Bytes = std::vector<std::uint8_t>;

TEST(Base64Codec, ReferenceVectorsInTheStandardAlphabet)
{
    // The test vectors of RFC 4648, section 10.
    const std::pair<const char*, const char*> vectors[] = {{"", ""},
                                                           {"f", "Zg=="},
                                                           {"fo", "Zm8="},
                                                           {"foo", "Zm9v"},
                                                           {"foob", "Zm9vYg=="},
                                                           {"fooba", "Zm9vYmE="},
                                                           {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, encoded] : vectors)
    {
        EXPECT_EQ(Base64::encode(plain, false), encoded);
        EXPECT_EQ(Base64::decode(encoded, false), plain);
    }
}

TEST(Base64Codec, OwnExamplesAndTheUrlSafeAlphabet)
{
    EXPECT_EQ(Base64::encode("abc", true), "YWJj");
    EXPECT_EQ(Base64::encode("ab", true), "YWI=");
    EXPECT_EQ(Base64::encode("a", true), "YQ==");
    EXPECT_EQ(Base64::encodeByteArray({0xFB, 0xFF}, true), "-.8=");
    EXPECT_EQ(Base64::encodeByteArray({0xFB, 0xFF}, false), "+/8=");
    EXPECT_EQ(Base64::encodeByteArray({1, 2, 3, 4}, true), "AQIDBA==");
    EXPECT_EQ(Base64::decodeToByteArray("-.8=", true), (Bytes{0xFB, 0xFF}));
    EXPECT_EQ(Base64::decodeToByteArray("+/8=", false), (Bytes{0xFB, 0xFF}));

    Bytes all(256);
    for (int i = 0; i < 256; ++i)
        all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    for (const bool urlSafe : {false, true})
        EXPECT_EQ(Base64::decodeToByteArray(Base64::encodeByteArray(all, urlSafe), urlSafe), all);

    const std::string name = "Koi \u00e9t\u00e9 \u65e5\u672c";
    EXPECT_EQ(Base64::decode(Base64::encode(name, true), true), name);
}

TEST(Base64Codec, TheOtherAlphabetDecodesDifferently)
{
    EXPECT_NE(Base64::decodeToByteArray("-.8=", false), (Bytes{0xFB, 0xFF}));
    EXPECT_NE(Base64::decodeToByteArray("+/8=", true), (Bytes{0xFB, 0xFF}));
    // Where the alphabets agree, so do the bytes.
    EXPECT_EQ(Base64::decodeToByteArray("YWJj", true), Base64::decodeToByteArray("YWJj", false));
}

TEST(Base64Codec, DecodesTextOfAnyLengthWithoutReadingPastItsEnd)
{
    struct Case
    {
        const char* text;
        Bytes expected;
    };
    const Case cases[] = {
        {"", {}},
        {"=", {}},
        {"==", {}},
        {"Z", {}},
        {"Zg", {'f'}},
        {"Zm8", {'f', 'o'}},
        {"Zm9vYg", {'f', 'o', 'o', 'b'}},
        {"Zm9vY", {'f', 'o', 'o'}},
        {"====", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Base64::decodeToByteArray(c.text, false), c.expected) << c.text;
    // Characters outside the alphabet give wrong bytes, not an error.
    EXPECT_EQ(Base64::decodeToByteArray("@@@@", false).size(), 3u);
}

// Malformed texts: the length comes from the text and its last three characters alone, and a pad ends
// its group, so the bytes after the last one written read as zero.
TEST(Base64Codec, PadsInsideTheTextEndTheirGroupAndTheLengthStays)
{
    struct Case
    {
        const char* text;
        Bytes expected;
    };
    const Case cases[] = {
        {"YQ==YQ==", {'a', 'a', 0, 0}},
        {"Zg==Zm8=", {'f', 'f', 'o', 0, 0}},
        {"Z=mA", {0, 0}},               // the pad in second place ends the group before its first byte
        {"Zm=v", {'f', 0}},             // after the first byte
        {"=Zm9", {0x01, 0x99, 0xBD}},   // a leading pad only counts as the value 64
        {"Zm9v====", {'f', 'o', 'o'}},  // only the last three characters shorten the output
    };
    for (const auto& c : cases)
        EXPECT_EQ(Base64::decodeToByteArray(c.text, false), c.expected) << c.text;
}

TEST(Base64Codec, InvalidUtf8DecodesToReplacementCharacters)
{
    EXPECT_EQ(Base64::decode("/w==", false), "\uFFFD");   // the lone byte FF
    EXPECT_EQ(Base64::decode("YcOo", false), "a\u00e8");  // well-formed text unchanged
    EXPECT_EQ(Base64::decode(Base64::encodeByteArray({'a', 0xC3}, false), false), "a\uFFFD");  // cut sequence
}

TEST(Base64Codec, IsAStaticContainer)
{
    EXPECT_THROW(Base64{}, std::runtime_error);
}

TEST(MD5Digest, ReferenceSuiteAndUtf8Texts)
{
    // The test suite of RFC 1321, appendix A.5.
    const std::pair<const char*, const char*> suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {"\u00e9", "66ddcd97cfdeabb2f6fb8a999b4bc76f"},
        {"\u65e5\u672c\u8a9e", "00110af8b4393ef3f72c50be5b332bec"},  // leading zeros kept
    };
    for (const auto& [text, digest] : suite)
        EXPECT_EQ(MD5::encrypt(text), digest) << text;
}

}  // namespace
