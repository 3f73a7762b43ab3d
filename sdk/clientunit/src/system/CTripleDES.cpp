/*
 * Encrypts or decrypts 16 bytes as two independent 8-byte DES blocks, single or triple according
 * to the key length. Crypt has SetKey build the round keys in the object, then runs Encipher and
 * Decipher over each block. Bits are held one per byte, so the tables work as plain index lists.
 * The schedules are rewritten on every call, so one object must not serve two threads at once.
 */
#include "CTripleDES.h"

#include <algorithm>
#include <cstring>

#include "DesTables.h"

namespace CommonKit {

namespace {

using namespace DesTables;

// Bit n (from 0) is bit n % 8 of byte n / 8: the least significant bit of byte 0 comes first.
void BytesToBits(const unsigned char* pBytes, unsigned char* pBits, int count) {
  for (int i = 0; i < count; ++i) pBits[i] = (pBytes[i / 8] >> (i % 8)) & 1;
}

void BitsToBytes(const unsigned char* pBits, unsigned char* pBytes, int count) {
  // Cleared first because the loop only ORs bits in.
  std::memset(pBytes, 0, static_cast<std::size_t>(count / 8));
  for (int i = 0; i < count; ++i) {
    pBytes[i / 8] = static_cast<unsigned char>(pBytes[i / 8] | (pBits[i] << (i % 8)));
  }
}

// out[i] = in[table[i] - 1]; in and out may be the same array.
void Permute(unsigned char* pOut, const unsigned char* pIn, const uint8_t* pTable, int count) {
  // The scratch array is what allows input and output to be the same; it limits count to 64.
  unsigned char abyBits[64];
  for (int i = 0; i < count; ++i) abyBits[i] = pIn[pTable[i] - 1];
  std::memcpy(pOut, abyBits, static_cast<std::size_t>(count));
}

void Xor(unsigned char* pInOut, const unsigned char* pOther, int count) {
  for (int i = 0; i < count; ++i) pInOut[i] ^= pOther[i];
}

void RotateLeft(unsigned char* pHalf, int shift) {
  // A half is 28 bits: with shift 1, entry 0 moves to place 27 and the others move down by one.
  std::rotate(pHalf, pHalf + shift, pHalf + 28);
}

// f(R, K): expansion, key mixing, the S-boxes, permutation P.
void RoundFunction(const unsigned char* pRight, const unsigned char* pSubkey, unsigned char* pOut) {
  unsigned char abyExpanded[48];
  Permute(abyExpanded, pRight, kExpansion, 48);
  Xor(abyExpanded, pSubkey, 48);
  unsigned char abySubstituted[32];
  for (int s = 0; s < 8; ++s) {
    const unsigned char* pGroup = abyExpanded + 6 * s;
    // The outer two bits choose the row and the inner four the column: the group 1,0,1,1,0,1 gives
    // row 3 and column 6.
    int row = pGroup[0] * 2 + pGroup[5];
    int column = pGroup[1] * 8 + pGroup[2] * 4 + pGroup[3] * 2 + pGroup[4];
    int value = kSBoxes[s][row][column];
    // Least significant bit first: value bit 0 at the first of the four places. The devices rely
    // on this order; FIPS 46-3 lays the value the other way round.
    for (int b = 0; b < 4; ++b) abySubstituted[4 * s + b] = (value >> b) & 1;
  }
  Permute(pOut, abySubstituted, kPermutation, 32);
}

}  // namespace

int CTripleDES::Encrypt(unsigned char* pOutput, const unsigned char* pKey, uint32_t dwKeyLength,
                        const unsigned char* pInput) {
  return Crypt(true, pOutput, pKey, dwKeyLength, pInput);
}

int CTripleDES::Decrypt(unsigned char* pOutput, const unsigned char* pKey, uint32_t dwKeyLength,
                        const unsigned char* pInput) {
  return Crypt(false, pOutput, pKey, dwKeyLength, pInput);
}

int CTripleDES::Crypt(bool bEncrypt, unsigned char* pOutput, const unsigned char* pKey,
                      uint32_t dwKeyLength, const unsigned char* pInput) {
  if (pOutput == nullptr || pKey == nullptr || pInput == nullptr) return 1;
  SetKey(pKey, dwKeyLength);
  // Triple: E1(D2(E1(block))) one way, D1(E2(D1(block))) the other.
  auto first = bEncrypt ? &CTripleDES::Encipher : &CTripleDES::Decipher;
  auto second = bEncrypt ? &CTripleDES::Decipher : &CTripleDES::Encipher;
  // Both buffers must hold 16 bytes. They may be the same buffer, as each block is read in full
  // before its output is written.
  for (int block = 0; block < 2; ++block) {
    const unsigned char* pIn = pInput + 8 * block;
    unsigned char* pOut = pOutput + 8 * block;
    if (m_bTriple) {
      unsigned char abyFirst[8];
      unsigned char abySecond[8];
      first(m_abyFirstSchedule, pIn, abyFirst);
      second(m_abySecondSchedule, abyFirst, abySecond);
      first(m_abyFirstSchedule, abySecond, pOut);
    } else {
      first(m_abyFirstSchedule, pIn, pOut);
    }
  }
  return 0;
}

void CTripleDES::SetKey(const unsigned char* pKey, uint32_t dwKeyLength) {
  // Short keys are padded with zeros: a 5-byte key leaves bytes 5 to 7 zero, and a 12-byte key
  // selects triple mode with bytes 12 to 15 zero. Bytes beyond the array are ignored.
  std::memset(m_abyKey, 0, sizeof m_abyKey);
  std::memcpy(m_abyKey, pKey, std::min<uint32_t>(dwKeyLength, sizeof m_abyKey));
  MakeSchedule(m_abyKey, m_abyFirstSchedule);
  m_bTriple = dwKeyLength > 8;
  if (m_bTriple) MakeSchedule(m_abyKey + 8, m_abySecondSchedule);
}

void CTripleDES::MakeSchedule(const unsigned char* pKey, Schedule& schedule) {
  unsigned char abyKeyBits[64];
  BytesToBits(pKey, abyKeyBits, 64);
  unsigned char abyHalves[56];
  Permute(abyHalves, abyKeyBits, kPermutedChoice1, 56);
  // The rotations add up from round to round, so the round keys have to be built in ascending
  // order.
  for (int i = 0; i < 16; ++i) {
    RotateLeft(abyHalves, kShifts[i]);
    RotateLeft(abyHalves + 28, kShifts[i]);
    Permute(schedule[i], abyHalves, kPermutedChoice2, 48);
  }
}

void CTripleDES::Encipher(const Schedule& schedule, const unsigned char* pInput,
                          unsigned char* pOutput) {
  unsigned char abyBlock[64];
  BytesToBits(pInput, abyBlock, 64);
  Permute(abyBlock, abyBlock, kInitialPermutation, 64);
  unsigned char* pLeft = abyBlock;
  unsigned char* pRight = abyBlock + 32;
  for (int i = 0; i < 16; ++i) {
    // Holds the new right half until the old one has been copied to the left.
    unsigned char abyMixed[32];
    RoundFunction(pRight, schedule[i], abyMixed);
    Xor(abyMixed, pLeft, 32);
    std::memcpy(pLeft, pRight, 32);
    std::memcpy(pRight, abyMixed, 32);
  }
  // Left then right as they stand: no exchange after the last round.
  Permute(abyBlock, abyBlock, kFinalPermutation, 64);
  BitsToBytes(abyBlock, pOutput, 64);
}

void CTripleDES::Decipher(const Schedule& schedule, const unsigned char* pInput,
                          unsigned char* pOutput) {
  unsigned char abyBlock[64];
  BytesToBits(pInput, abyBlock, 64);
  Permute(abyBlock, abyBlock, kInitialPermutation, 64);
  unsigned char* pLeft = abyBlock;
  unsigned char* pRight = abyBlock + 32;
  // Undoes the rounds of Encipher from the last to the first. A round there turns (L, R) into (R,
  // L xor f(R)), so f of the present left half, XORed with the right, gives back L, while the left
  // half is the old R. The halves trade roles here because Encipher leaves them unexchanged at its
  // end.
  for (int i = 15; i >= 0; --i) {
    unsigned char abyMixed[32];
    RoundFunction(pLeft, schedule[i], abyMixed);
    Xor(abyMixed, pRight, 32);
    std::memcpy(pRight, pLeft, 32);
    std::memcpy(pLeft, abyMixed, 32);
  }
  Permute(abyBlock, abyBlock, kFinalPermutation, 64);
  BitsToBytes(abyBlock, pOutput, 64);
}

}  // namespace CommonKit
