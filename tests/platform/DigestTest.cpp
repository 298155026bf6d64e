/*
 * Checks SHA-1 and MD5, written as lowercase hex, against the well-known results for the empty
 * string and "abc", and that a zero byte does not end the input.
 */
#include "platform/Digest.h"

#include <gtest/gtest.h>
#include <string>

using platform::Digest;

TEST(Digest, PublishedTestVectors)
{
    EXPECT_EQ(Digest::ToHex(Digest::Sha1("")), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(Digest::ToHex(Digest::Sha1("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(Digest::ToHex(Digest::Md5("")), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Digest::ToHex(Digest::Md5("abc")), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Digest, BytesWithZerosAreHashedWhole)
{
    // The length is needed: built from the literal alone, the string would stop at the zero byte
    // and equal "a".
    const std::string withZero("a\0b", 3);
    EXPECT_NE(Digest::Sha1(withZero), Digest::Sha1("a"));
    EXPECT_EQ(Digest::Sha1(std::span(reinterpret_cast<const std::uint8_t*>(withZero.data()), withZero.size())),
              Digest::Sha1(withZero));
}
