/*
 * Checks digests against known values, with each text added whole and then byte by byte, so that
 * the buffering of partial blocks is tested too.
 */
#include "platform/sha256.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string hex(const platform::sha256_digest& d) {
  std::string text;
  for (const std::uint8_t b : d) {
    // Two digits and the terminator; the padding to two keeps a byte such as 0x0a from losing its
    // zero.
    char two[3];
    std::snprintf(two, sizeof two, "%02x", b);
    text += two;
  }
  return text;
}

std::span<const std::uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The examples of FIPS 180-4, fed whole and a byte at a time, and a text
// across the length's own block.
TEST(Sha256, TheStandardsExamplesInAnyPieces) {
  // After 56 bytes the 0x80 byte and the 8-byte length no longer fit (65 over 64), so padding
  // needs a second block; 1000 bytes make 15 blocks and 40 bytes.
  const std::pair<std::string, std::string> cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc",
       "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000, 'a'),
       "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
  };
  for (const auto& [text, expected] : cases) {
    platform::sha256 whole;
    whole.add(bytes_of(text));
    EXPECT_EQ(hex(whole.finish()), expected) << text.size();
    platform::sha256 pieces;
    for (const std::uint8_t b : bytes_of(text)) pieces.add(std::span(&b, 1));
    EXPECT_EQ(hex(pieces.finish()), expected) << text.size();
  }
}

}  // namespace
