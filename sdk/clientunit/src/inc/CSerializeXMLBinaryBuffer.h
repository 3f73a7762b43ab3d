#pragma once

// A binary block carried as Base64 text in one attribute: through the serialiser it becomes the
// child element named by the caption with one attribute of the same name. The owner calls Write
// before encoding and Read after decoding. The text is the standard alphabet with CR LF after
// every 76 characters.

#include <cstdint>
#include <string>

#include "ISerializeXMLObject.h"

namespace SerializeObject {

class CSerializeXMLBinaryBuffer : public ISerializeXMLObject {
 public:
  // The largest block, and the largest text buffer, which holds its Base64 form with the line
  // breaks. The text buffer starts at kFirstTextBufferSize and grows on demand up to
  // kTextBufferSize: most blocks are small, and a megabyte for each of them costs more than the
  // decoding.
  static constexpr uint32_t kMaxBlockSize = 0x80000;
  static constexpr uint32_t kTextBufferSize = 0x100000;
  static constexpr uint32_t kFirstTextBufferSize = 0x1000;

  CSerializeXMLBinaryBuffer() = default;
  ~CSerializeXMLBinaryBuffer() override;
  CSerializeXMLBinaryBuffer(const CSerializeXMLBinaryBuffer&) = delete;
  CSerializeXMLBinaryBuffer& operator=(const CSerializeXMLBinaryBuffer&) = delete;

  int Serialize(CSerializeXML& xml) override;
  // 1 (logged) for a null name.
  int SetCaption(const char* pszCaption) override;
  // Gives the caption, possibly null; 0.
  int GetCaption(const char*& pszCaption) const override;

  // Encodes dwCount bytes (1 to kMaxBlockSize) into the text buffer.
  int Write(const void* pSource, uint32_t dwCount);
  // Decodes the text buffer into pDestination. Text that decodes to no bytes, or to more than
  // dwCapacity bytes, is refused (logged) and the destination is not written.
  int Read(void* pDestination, uint32_t dwCapacity, uint32_t& dwCount) const;
  // A fresh text buffer (of kFirstTextBufferSize bytes) holding an empty string.
  int ReallocBuffer();
  // Grows the text buffer to hold at least dwBytes bytes (at most kTextBufferSize), keeping its
  // contents; 1 (logged) when the allocation fails or dwBytes is beyond the limit.
  int ReserveText(uint32_t dwBytes);

  const char* GetText() const { return m_pszText; }
  // The size of the text buffer in bytes; 0 before the first allocation.
  uint32_t GetTextCapacity() const { return m_dwTextCapacity; }
  // Copies the other buffer's text into this one when both have a text buffer; 1 otherwise.
  int CopyText(const CSerializeXMLBinaryBuffer& other);

  // The Base64 form of a block; the decoder's byte count for a text (pDestination may be null to
  // count only). Used by Write and Read and by tests.
  static void EncodeBase64(const unsigned char* pSource, uint32_t dwCount, std::string& strOut);
  static uint64_t DecodeBase64(const char* pszText, uint64_t length, unsigned char* pDestination);

 private:
  class CTextBinding;

  // Copies the attribute's text into the text buffer, grown to its length (cut at
  // kTextBufferSize - 1 characters).
  int ReadAttribute(const char* pszText);

  const char* m_pszBlockCaption = nullptr;
  char* m_pszText = nullptr;
  uint32_t m_dwTextCapacity = 0;
};

}  // namespace SerializeObject
