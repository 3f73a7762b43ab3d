/*
 * Checks CTripleDES through a chain of comparisons. Reference, a plain bit-by-bit DES, is first
 * held against libcrypto with the FIPS rules, and two of the departures are then checked one by
 * one against transformed libcrypto results. With all three departures switched on, Reference
 * predicts what the cipher must give for single and triple keys. Recorded vectors pin the output
 * for particular key lengths, and the last tests cover Decrypt and null arguments. Random input
 * comes from a generator with a fixed seed, so a failing case can be repeated.
 */
#include <gtest/gtest.h>

// libcrypto's single-block DES is the standard to compare with; it is marked deprecated in
// OpenSSL 3 but stays available.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/des.h>

#include <array>
#include <cstring>
#include <random>
#include <string>

#include "CTripleDES.h"
#include "DesTables.h"

namespace {

using Block = std::array<uint8_t, 8>;
using namespace CommonKit::DesTables;

// A second DES written independently of the cipher under test, on 64-bit words, with the three
// rules in which the system's cipher departs from FIPS 46-3 as switches. With every switch off it
// must equal libcrypto's DES; with every switch on it states the system's cipher.
struct Rules {
  bool bLsbNumbering;     // bit 1 is the lowest bit of byte 0 (FIPS: the highest)
  bool bSBoxLsbFirst;     // S-box values laid lowest bit first (FIPS: highest first)
  bool bNoFinalExchange;  // halves not exchanged after round 16 (FIPS: exchanged)
};

// The initialisers are positional: numbering, S-box order, final exchange. Reordering the fields
// of Rules would silently change what these and the sets inside the tests mean.
constexpr Rules kFips = {false, false, false};
constexpr Rules kSystem = {true, true, true};

// Position p (1..n) of an n-bit word is bit n - p.
uint64_t Permute(uint64_t in, int inWidth, const uint8_t* pTable, int outWidth) {
  uint64_t out = 0;
  for (int i = 0; i < outWidth; ++i) {
    // Table entries are 1-based and count from the top of the input: entry 58 of a 64-bit word is
    // fetched by a shift of 6. Output position i + 1 is filled from the top as well. The widths
    // may differ, so the same loop drops bits (64 to 56) or repeats them (32 to 48).
    uint64_t bit = (in >> (inWidth - pTable[i])) & 1u;
    out |= bit << (outWidth - 1 - i);
  }
  return out;
}

// Packs eight bytes so that DES position p always lies at bit 64 - p, whichever numbering is used;
// the permutations then need no switch of their own. For a first byte of 0x01, lowest-bit
// numbering makes the set bit position 1 (bit 63 of the word), while FIPS numbering makes it
// position 8 (bit 56).
uint64_t ReadBlock(const uint8_t* pBytes, bool bLsbNumbering) {
  uint64_t word = 0;
  for (int p = 1; p <= 64; ++p) {
    int index = p - 1;
    int shift = bLsbNumbering ? index % 8 : 7 - index % 8;
    word |= static_cast<uint64_t>((pBytes[index / 8] >> shift) & 1) << (64 - p);
  }
  return word;
}

// The inverse of ReadBlock when given the same flag. The bytes must start at zero because bits are
// only ORed in.
Block WriteBlock(uint64_t word, bool bLsbNumbering) {
  Block bytes{};
  for (int p = 1; p <= 64; ++p) {
    int index = p - 1;
    int shift = bLsbNumbering ? index % 8 : 7 - index % 8;
    bytes[index / 8] = static_cast<uint8_t>(bytes[index / 8] |
                                            (((word >> (64 - p)) & 1u) << shift));
  }
  return bytes;
}

// Mirrors a 4-bit value: 0xD (1101) becomes 0xB (1011).
uint32_t Reverse4(uint32_t value) {
  return ((value & 1u) << 3) | ((value & 2u) << 1) | ((value & 4u) >> 1) | ((value & 8u) >> 3);
}

// Builds the round keys in enciphering order; deciphering uses the same array from the end. The
// first choice takes 56 of the 64 key bits and leaves out positions 8, 16 and so on to 64. Under
// FIPS numbering these are the lowest bits of the key bytes, under the system's numbering the
// highest.
std::array<uint64_t, 16> Subkeys(const uint8_t* pKey, const Rules& rules) {
  uint64_t halves = Permute(ReadBlock(pKey, rules.bLsbNumbering), 64, kPermutedChoice1, 56);
  uint64_t c = halves >> 28;
  uint64_t d = halves & 0xFFFFFFFu;
  std::array<uint64_t, 16> subkeys{};
  for (int round = 0; round < 16; ++round) {
    // The rotations add up from round to round, so c and d carry over and the rounds cannot be
    // computed out of order.
    for (int s = 0; s < kShifts[round]; ++s) {
      // A 28-bit rotation inside a wider word: the top bit comes back at the bottom and the mask
      // removes its old copy. For example, 0x8000001 becomes 0x0000003.
      c = ((c << 1) | (c >> 27)) & 0xFFFFFFFu;
      d = ((d << 1) | (d >> 27)) & 0xFFFFFFFu;
    }
    subkeys[round] = Permute((c << 28) | d, 56, kPermutedChoice2, 48);
  }
  return subkeys;
}

// The round function: widen the half to 48 bits, mix in the subkey, replace each 6-bit group by a
// 4-bit S-box value, then permute the resulting 32 bits.
uint32_t Feistel(uint32_t right, uint64_t subkey, const Rules& rules) {
  uint64_t mixed = Permute(right, 32, kExpansion, 48) ^ subkey;
  uint32_t substituted = 0;
  for (int s = 0; s < 8; ++s) {
    uint32_t group = static_cast<uint32_t>(mixed >> (42 - 6 * s)) & 0x3Fu;
    // The outer two bits choose the row and the middle four the column. The group 101101 gives row
    // 3 (binary 11) and column 6 (binary 0110).
    uint32_t row = ((group >> 5) & 1u) * 2 + (group & 1u);
    uint32_t column = (group >> 1) & 0xFu;
    uint32_t value = kSBoxes[s][row][column];
    // Only the S-box output is mirrored, before the permutation; the row and column are chosen in
    // the same way under both rules.
    if (rules.bSBoxLsbFirst) value = Reverse4(value);
    substituted |= value << (28 - 4 * s);
  }
  return static_cast<uint32_t>(Permute(substituted, 32, kPermutation, 32));
}

// Enciphers or deciphers one block under the given rules. The key must have eight readable bytes,
// since padding and the triple form are left to the callers.
Block Reference(const uint8_t* pInput, const uint8_t* pKey, const Rules& rules, bool bDecipher) {
  std::array<uint64_t, 16> subkeys = Subkeys(pKey, rules);
  uint64_t permuted = Permute(ReadBlock(pInput, rules.bLsbNumbering), 64, kInitialPermutation, 64);
  uint32_t left = static_cast<uint32_t>(permuted >> 32);
  uint32_t right = static_cast<uint32_t>(permuted);
  if (bDecipher && rules.bNoFinalExchange) {
    // Without the final exchange the rounds are run backwards.
    for (int round = 15; round >= 0; --round) {
      // Undoes one round: enciphering moved the old right half to the left, so it is still there
      // to feed Feistel again, and a second XOR with the same value restores the old left half.
      uint32_t newLeft = right ^ Feistel(left, subkeys[round], rules);
      right = left;
      left = newLeft;
    }
  } else {
    for (int i = 0; i < 16; ++i) {
      // With the final exchange in place, deciphering is the same loop with the subkeys taken in
      // reverse order.
      int round = bDecipher ? 15 - i : i;
      uint32_t newRight = left ^ Feistel(right, subkeys[round], rules);
      left = right;
      right = newRight;
    }
  }
  // The backward rounds end with the halves in their original places, so the unexchanged order is
  // right for both directions under that rule.
  uint64_t preOutput = rules.bNoFinalExchange
                           ? (static_cast<uint64_t>(left) << 32) | right
                           : (static_cast<uint64_t>(right) << 32) | left;
  return WriteBlock(Permute(preOutput, 64, kFinalPermutation, 64), rules.bLsbNumbering);
}

Block Libcrypto(const Block& input, const Block& key, bool bDecipher) {
  DES_cblock keyBlock;
  std::memcpy(keyBlock, key.data(), 8);
  DES_key_schedule schedule;
  // The unchecked form accepts any eight bytes. Random keys mostly lack the odd parity that the
  // checked form asks for.
  DES_set_key_unchecked(&keyBlock, &schedule);
  DES_cblock in;
  DES_cblock out;
  std::memcpy(in, input.data(), 8);
  DES_ecb_encrypt(&in, &out, &schedule, bDecipher ? DES_DECRYPT : DES_ENCRYPT);
  Block result;
  std::memcpy(result.data(), out, 8);
  return result;
}

// Maps bit i of each byte to bit 7 - i, so 0x01 becomes 0x80. This converts between the two bit
// numberings, and applying it twice gives the block back.
Block ReverseBitsOfEachByte(Block block) {
  for (uint8_t& byte : block) {
    uint8_t reversed = 0;
    for (int i = 0; i < 8; ++i) {
      reversed = static_cast<uint8_t>(reversed | (((byte >> i) & 1) << (7 - i)));
    }
    byte = reversed;
  }
  return block;
}

class TripleDESTest : public ::testing::Test {
 protected:
  Block RandomBlock() {
    Block block;
    for (uint8_t& byte : block) byte = static_cast<uint8_t>(m_random());
    return block;
  }
  // The seed is fixed and GoogleTest builds a new fixture for each test, so every test starts the
  // same sequence, whatever ran before it.
  std::mt19937 m_random{20240611u};
  static constexpr int kRandomCases = 400;
};

// --- the second DES against libcrypto ------------------------------------------------------

TEST_F(TripleDESTest, ReferenceWithFipsRulesEqualsLibcrypto) {
  for (int i = 0; i < kRandomCases; ++i) {
    Block input = RandomBlock();
    Block key = RandomBlock();
    // Both directions are compared, because Reference picks the subkeys differently for each.
    ASSERT_EQ(Libcrypto(input, key, false), Reference(input.data(), key.data(), kFips, false));
    ASSERT_EQ(Libcrypto(input, key, true), Reference(input.data(), key.data(), kFips, true));
  }
}

TEST_F(TripleDESTest, LsbNumberingIsFipsOnBitReversedBytes) {
  const Rules numberingOnly = {true, false, false};
  for (int i = 0; i < kRandomCases; ++i) {
    Block input = RandomBlock();
    Block key = RandomBlock();
    // Input and key are mirrored on the way into libcrypto and the result on the way out.
    // Numbering is thus shown to be a matter of byte layout alone, with the rounds unchanged.
    Block expected = ReverseBitsOfEachByte(
        Libcrypto(ReverseBitsOfEachByte(input), ReverseBitsOfEachByte(key), false));
    ASSERT_EQ(expected, Reference(input.data(), key.data(), numberingOnly, false));
  }
}

TEST_F(TripleDESTest, MissingFinalExchangeIsFipsWithTheHalvesSwappedBeforeTheFinalPermutation) {
  const Rules exchangeOnly = {false, false, true};
  for (int i = 0; i < kRandomCases; ++i) {
    Block input = RandomBlock();
    Block key = RandomBlock();
    uint64_t fips = ReadBlock(Libcrypto(input, key, false).data(), false);
    // The initial permutation undoes the final one and so recovers the word libcrypto had just
    // before its last step. Swapping its halves takes the exchange back, and the final permutation
    // is then applied again.
    uint64_t preOutput = Permute(fips, 64, kInitialPermutation, 64);
    uint64_t swapped = (preOutput << 32) | (preOutput >> 32);
    Block expected = WriteBlock(Permute(swapped, 64, kFinalPermutation, 64), false);
    ASSERT_EQ(expected, Reference(input.data(), key.data(), exchangeOnly, false));
    // Its own decipher undoes it.
    ASSERT_EQ(input, Reference(expected.data(), key.data(), exchangeOnly, true));
  }
}

// --- the system's cipher against the second DES --------------------------------------------

TEST_F(TripleDESTest, EightByteKeyRunsSingleDesOnBothBlocks) {
  CommonKit::CTripleDES cipher;
  for (int i = 0; i < kRandomCases; ++i) {
    Block first = RandomBlock();
    Block second = RandomBlock();
    Block key = RandomBlock();
    uint8_t abyInput[16];
    std::memcpy(abyInput, first.data(), 8);
    std::memcpy(abyInput + 8, second.data(), 8);
    uint8_t abyOutput[16];
    ASSERT_EQ(0, cipher.Encrypt(abyOutput, key.data(), 8, abyInput));
    // Each half is predicted from its own block and the key alone, so chaining between the two
    // blocks would fail the second comparison.
    Block expectedFirst = Reference(first.data(), key.data(), kSystem, false);
    Block expectedSecond = Reference(second.data(), key.data(), kSystem, false);
    ASSERT_EQ(0, std::memcmp(abyOutput, expectedFirst.data(), 8)) << "case " << i;
    ASSERT_EQ(0, std::memcmp(abyOutput + 8, expectedSecond.data(), 8)) << "case " << i;
  }
}

TEST_F(TripleDESTest, SixteenByteKeyRunsEncipherDecipherEncipher) {
  CommonKit::CTripleDES cipher;
  for (int i = 0; i < kRandomCases; ++i) {
    Block block = RandomBlock();
    Block key1 = RandomBlock();
    Block key2 = RandomBlock();
    uint8_t abyKey[16];
    std::memcpy(abyKey, key1.data(), 8);
    std::memcpy(abyKey + 8, key2.data(), 8);
    uint8_t abyInput[16];
    std::memcpy(abyInput, block.data(), 8);
    // The same block fills both halves, so one expected value serves for both.
    std::memcpy(abyInput + 8, block.data(), 8);
    uint8_t abyOutput[16];
    ASSERT_EQ(0, cipher.Encrypt(abyOutput, abyKey, 16, abyInput));
    // The middle step deciphers with the second key half, and the first half is used again for the
    // last step.
    Block step1 = Reference(block.data(), key1.data(), kSystem, false);
    Block step2 = Reference(step1.data(), key2.data(), kSystem, true);
    Block expected = Reference(step2.data(), key1.data(), kSystem, false);
    ASSERT_EQ(0, std::memcmp(abyOutput, expected.data(), 8)) << "case " << i;
    ASSERT_EQ(0, std::memcmp(abyOutput + 8, expected.data(), 8)) << "case " << i;
  }
}

TEST_F(TripleDESTest, EveryDepartureFromFipsIsInEffect) {
  // Turning any one rule back to FIPS changes the result, so none of them can be "fixed"
  // without breaking the devices' logins.
  CommonKit::CTripleDES cipher;
  // Each row puts exactly one rule back to FIPS and keeps the other two as the system has them.
  const Rules withFipsRule[] = {{false, true, true}, {true, false, true}, {true, true, false}};
  for (const Rules& rules : withFipsRule) {
    int differing = 0;
    for (int i = 0; i < 20; ++i) {
      Block block = RandomBlock();
      Block key = RandomBlock();
      uint8_t abyInput[16];
      std::memcpy(abyInput, block.data(), 8);
      std::memcpy(abyInput + 8, block.data(), 8);
      uint8_t abyOutput[16];
      ASSERT_EQ(0, cipher.Encrypt(abyOutput, key.data(), 8, abyInput));
      Block other = Reference(block.data(), key.data(), rules, false);
      if (std::memcmp(abyOutput, other.data(), 8) != 0) ++differing;
    }
    // All 20 blocks must differ for each rule, so a departure that showed only on some inputs
    // would also be noticed.
    EXPECT_EQ(20, differing);
  }
}

// --- fixed vectors -------------------------------------------------------------------------

std::string Hex(const uint8_t* pBytes, std::size_t length) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < length; ++i) {
    // High half of the byte first, so 0x5A reads "5a".
    text += kDigits[pBytes[i] >> 4];
    text += kDigits[pBytes[i] & 0xF];
  }
  return text;
}

struct VectorCase {
  const char* pszName;
  const char* pszKey;
  // Given separately because some keys hold zero bytes or go on past the length passed to the
  // cipher; strlen would not give the right value for them.
  uint32_t dwKeyLength;
  const char* pszExpected;  // hex of the 16 output bytes
};

// Test names and failure messages show the case by its name.
void PrintTo(const VectorCase& param, std::ostream* pStream) { *pStream << param.pszName; }

class TripleDESVectorTest : public ::testing::TestWithParam<VectorCase> {};

// Recorded from this cipher after it matched the second DES above; a change here breaks every
// login.
TEST_P(TripleDESVectorTest, MatchesTheRecordedOutput) {
  const uint8_t abyInput[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
  uint8_t abyOutput[16] = {};
  CommonKit::CTripleDES cipher;
  ASSERT_EQ(0, cipher.Encrypt(abyOutput, reinterpret_cast<const uint8_t*>(GetParam().pszKey),
                              GetParam().dwKeyLength, abyInput));
  // Hex returns a std::string, so this compares the text and not two pointers.
  EXPECT_EQ(GetParam().pszExpected, Hex(abyOutput, 16));
}

const char kSingle[] = "edc7424c94cc6cbf99dd623d45cc718e";
const char kTriple[] = "45b6b8aaf0fdf3041685459bca1b94e4";
const char kNine[] = "9fa5f12f1188a532eda0b137e922191a";
const char kShort[] = "00c529b141863c9cb17877f6d768e936";

// Rows that share an expected value state that their keys are equivalent. The length alone selects
// the form: up to 8 bytes is single DES, from 9 on triple. A short key is filled up with zeros to
// 8 or 16 bytes, and bytes after the sixteenth do not count.
const VectorCase kVectorCases[] = {
    {"SingleKey", "12345678", 8, kSingle},
    {"KeyLengthEightIgnoresWhatFollows", "12345678ABCDEFGH", 8, kSingle},
    {"TripleKey", "0123456789abcdef", 16, kTriple},
    {"BytesBeyondSixteenIgnored", "0123456789abcdefXYZ", 19, kTriple},
    // The same first eight bytes as SingleKey, but a ninth byte: the triple form.
    {"NineByteKeyIsTriple", "123456789\0\0\0\0\0\0\0", 9, kNine},
    {"NineByteKeyEqualsItsZeroPaddedForm", "123456789\0\0\0\0\0\0\0", 16, kNine},
    {"EqualHalvesReduceToSingle", "1234567812345678", 16, kSingle},
    {"ShortKeyIsZeroPadded", "1234", 4, kShort},
    {"ShortKeyPaddedForm", "1234\0\0\0\0", 8, kShort},
};

INSTANTIATE_TEST_SUITE_P(Kit, TripleDESVectorTest, ::testing::ValuesIn(kVectorCases),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST_F(TripleDESTest, EqualHalvesGiveSingleDesForAnyKey) {
  CommonKit::CTripleDES cipher;
  for (int i = 0; i < 50; ++i) {
    Block key = RandomBlock();
    uint8_t abyDoubled[16];
    std::memcpy(abyDoubled, key.data(), 8);
    // With equal halves the middle decipher step undoes the first encipher step, which leaves one
    // single DES.
    std::memcpy(abyDoubled + 8, key.data(), 8);
    uint8_t abyInput[16];
    for (uint8_t& byte : abyInput) byte = static_cast<uint8_t>(m_random());
    uint8_t abySingle[16];
    uint8_t abyTriple[16];
    ASSERT_EQ(0, cipher.Encrypt(abySingle, key.data(), 8, abyInput));
    ASSERT_EQ(0, cipher.Encrypt(abyTriple, abyDoubled, 16, abyInput));
    ASSERT_EQ(0, std::memcmp(abySingle, abyTriple, 16));
  }
}

// The device side reads a login challenge back: every key length, single and triple.
TEST_F(TripleDESTest, DecryptUndoesEncryptForEveryKeyLength) {
  CommonKit::CTripleDES cipher;
  // The range crosses the change from the single to the triple form between 8 and 9. The buffer
  // stays random beyond the length in use, so reading too far in only one direction would break
  // the round trip.
  for (uint32_t dwKeyLength = 0; dwKeyLength <= 16; ++dwKeyLength) {
    uint8_t abyKey[16];
    for (uint8_t& byte : abyKey) byte = static_cast<uint8_t>(m_random());
    uint8_t abyInput[16];
    for (uint8_t& byte : abyInput) byte = static_cast<uint8_t>(m_random());
    uint8_t abyCipher[16];
    uint8_t abyBack[16];
    ASSERT_EQ(0, cipher.Encrypt(abyCipher, abyKey, dwKeyLength, abyInput));
    ASSERT_EQ(0, cipher.Decrypt(abyBack, abyKey, dwKeyLength, abyCipher));
    EXPECT_EQ(0, std::memcmp(abyInput, abyBack, 16)) << dwKeyLength;
    // Without this check, a pair of calls that merely copied the block would pass.
    EXPECT_NE(0, std::memcmp(abyInput, abyCipher, 16)) << dwKeyLength;
  }
  uint8_t abyBlock[16] = {};
  EXPECT_EQ(1, cipher.Decrypt(nullptr, abyBlock, 8, abyBlock));
}

TEST_F(TripleDESTest, NullArgumentsAnswerOneAndWriteNothing) {
  CommonKit::CTripleDES cipher;
  uint8_t abyKey[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  uint8_t abyInput[16] = {};
  uint8_t abyOutput[16];
  // A marker pattern, so that a write by either of the two calls that do get an output buffer
  // would show.
  std::memset(abyOutput, 0x5A, sizeof abyOutput);
  EXPECT_EQ(1, cipher.Encrypt(nullptr, abyKey, 8, abyInput));
  EXPECT_EQ(1, cipher.Encrypt(abyOutput, nullptr, 8, abyInput));
  EXPECT_EQ(1, cipher.Encrypt(abyOutput, abyKey, 8, nullptr));
  for (uint8_t byte : abyOutput) EXPECT_EQ(0x5A, byte);
}

}  // namespace
