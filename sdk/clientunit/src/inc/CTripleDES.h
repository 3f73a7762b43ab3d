#pragma once

// The cipher with which the login protects the password field. It is the DES structure with the
// FIPS 46-3 tables, but not FIPS DES: the devices use these exact rules, and a standard DES would
// not log in.
// - Bits of a block or key are numbered from 1 at the least significant bit of byte 0 (bit 8 is
//   the top bit of byte 0, bit 9 the lowest bit of byte 1); results are packed the same way.
// - Each S-box value is laid into the round result least significant bit first.
// - The halves are not exchanged after the last round.
// A key of up to 8 bytes gives single DES; 9 to 16 bytes give E1(D2(E1(block))) with the two
// 8-byte halves as keys 1 and 2; bytes beyond 16 are ignored.
//
// The working bits of a call live on its stack; each object is used by one thread at a time.

#include <cstdint>

namespace CommonKit {

class CTripleDES {
 public:
  // Enciphers the two 8-byte blocks (16 bytes) at pInput into pOutput with the key. 0; 1 for a
  // null output, key or input.
  int Encrypt(unsigned char* pOutput, const unsigned char* pKey, uint32_t dwKeyLength,
              const unsigned char* pInput);
  // The inverse of Encrypt with the same key (the device side of the login reads the client's
  // challenge back with it). 0; 1 for a null output, key or input.
  int Decrypt(unsigned char* pOutput, const unsigned char* pKey, uint32_t dwKeyLength,
              const unsigned char* pInput);

 private:
  using Schedule = unsigned char[16][48];

  int Crypt(bool bEncrypt, unsigned char* pOutput, const unsigned char* pKey, uint32_t dwKeyLength,
            const unsigned char* pInput);
  void SetKey(const unsigned char* pKey, uint32_t dwKeyLength);
  static void MakeSchedule(const unsigned char* pKey, Schedule& schedule);
  static void Encipher(const Schedule& schedule, const unsigned char* pInput,
                       unsigned char* pOutput);
  static void Decipher(const Schedule& schedule, const unsigned char* pInput,
                       unsigned char* pOutput);

  // One byte per bit.
  Schedule m_abyFirstSchedule = {};
  Schedule m_abySecondSchedule = {};
  unsigned char m_abyKey[16] = {};
  bool m_bTriple = false;
};

}  // namespace CommonKit
