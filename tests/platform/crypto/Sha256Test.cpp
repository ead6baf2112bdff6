/*
 * Compares SHA-256 hex digests with fixed expected values, from empty input to a million bytes.
 * Random hex has no expected value, so it is checked by length, alphabet and the absence of
 * repeats.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/crypto/SecureRandom.h"
#include "platform/crypto/Sha256.h"

using namespace platform;

TEST(Sha256, MatchesKnownDigests) {
  struct Case {
    std::string input;
    std::string hex;
  };
  // The lengths matter. The 56-byte text leaves too little room in its 64-byte block for the
  // padding byte and the 8-byte length, so a second block is needed. A million bytes is exactly
  // 15625 full blocks.
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
          // The UTF-8 bytes of a Hebrew word.
      {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "b7ac0398ef74193ab738b21df0912329303df10d868c2bac37a84a59d12c0e2f"},
  };
  for (const Case& c : cases) {
    std::string hex = Sha256Hex(c.input);
    EXPECT_EQ(hex.size(), 64u);
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos) << hex;
    EXPECT_EQ(hex, c.hex) << c.input.substr(0, 20);
  }
  // The explicit length 3 keeps the zero byte and the "b"; hashing that stopped at the zero would
  // make both digests equal.
  EXPECT_NE(Sha256Hex(std::string("a\0b", 3)), Sha256Hex("a"));
}

TEST(SecureRandom, FillsBuffersAndHexHasTheRightShape) {
  EXPECT_EQ(SecureRandomHex(0), "");
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    std::string hex = SecureRandomHex(16);
    ASSERT_EQ(hex.size(), 32u);
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos);
    seen.insert(hex);
  }
  EXPECT_EQ(seen.size(), 50u);  // 128-bit values never repeat in practice
}
