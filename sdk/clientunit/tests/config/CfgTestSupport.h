#pragma once

// Helpers of the configuration tests: record images built from fields at byte offsets (written
// little-endian, independent of the record declarations), the bodies the library writes and a
// device sends, and the two packet operations the configuration functions run.

#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CPacketGetCfgReply.h"
#include "CPacketRender.h"
#include "CPacketSetCfg.h"
#include "CSerializeXML.h"

namespace CfgTest {

using Bytes = std::vector<uint8_t>;

inline const std::string kDeclaration =
    "<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\" ?>\n";

// One field of a record image.
struct Field {
  enum eKind { eWord, eHalf, eText };
  uint32_t dwOffset;
  eKind eFieldKind;
  uint32_t dwValue;
  std::string strText;
};
inline Field U32(uint32_t dwOffset, uint32_t dwValue) {
  return {dwOffset, Field::eWord, dwValue, {}};
}
inline Field I32(uint32_t dwOffset, int32_t iValue) {
  return {dwOffset, Field::eWord, static_cast<uint32_t>(iValue), {}};
}
inline Field U16(uint32_t dwOffset, uint16_t wValue) {
  return {dwOffset, Field::eHalf, wValue, {}};
}
inline Field Text(uint32_t dwOffset, std::string strText) {
  return {dwOffset, Field::eText, 0, std::move(strText)};
}

// The fields moved by an offset (a part's fields at its place in the whole record).
inline std::vector<Field> Shifted(const std::vector<Field>& fields, uint32_t dwBy) {
  std::vector<Field> shifted = fields;
  for (Field& field : shifted) field.dwOffset += dwBy;
  return shifted;
}

// A zeroed record of `size` bytes with the fields written in.
inline Bytes RecordImage(std::size_t size, const std::vector<Field>& fields) {
  Bytes record(size, 0);
  for (const Field& field : fields) {
    switch (field.eFieldKind) {
      case Field::eWord:
        for (int i = 0; i < 4; ++i)
          record.at(field.dwOffset + i) = static_cast<uint8_t>(field.dwValue >> (8 * i));
        break;
      case Field::eHalf:
        for (int i = 0; i < 2; ++i)
          record.at(field.dwOffset + i) = static_cast<uint8_t>(field.dwValue >> (8 * i));
        break;
      case Field::eText:
        for (std::size_t i = 0; i < field.strText.size(); ++i) {
          record.at(field.dwOffset + i) = static_cast<uint8_t>(field.strText[i]);
        }
        break;
    }
  }
  return record;
}

inline uint32_t WordAt(const uint8_t* pRecord, uint32_t dwOffset) {
  return static_cast<uint32_t>(pRecord[dwOffset]) |
         static_cast<uint32_t>(pRecord[dwOffset + 1]) << 8 |
         static_cast<uint32_t>(pRecord[dwOffset + 2]) << 16 |
         static_cast<uint32_t>(pRecord[dwOffset + 3]) << 24;
}

// Each line of an element's text (four spaces a level, first line at level 0) moved `levels`
// levels deeper, every line ended by a line feed, as the printer writes them.
inline std::string Indented(const std::string& strElement, int levels) {
  std::istringstream lines(strElement);
  std::string strOut;
  for (std::string line; std::getline(lines, line);) {
    strOut += std::string(4 * levels, ' ') + line + "\n";
  }
  return strOut;
}

// The set request body as the library writes it, the element (if any) under "SetCfg".
inline std::string SetBody(uint32_t dwMainCommand, uint32_t dwAssistCommand, uint32_t dwConfigLen,
                           const std::string& strElement) {
  return kDeclaration + "<Command ID=\"12\">\n    <SetCfg ConfigLen=\"" +
         std::to_string(static_cast<int32_t>(dwConfigLen)) + "\" Version=\"-1\">\n" +
         "        <CfgInfo MainCommand=\"" + std::to_string(static_cast<int32_t>(dwMainCommand)) +
         "\" AssistCommand=\"" + std::to_string(static_cast<int32_t>(dwAssistCommand)) + "\" />\n" +
         Indented(strElement, 2) + "    </SetCfg>\n</Command>\n";
}

// A device's get reply body with the element (if any) beside the envelope.
inline std::string GetReplyBody(uint32_t dwMainCommand, uint32_t dwAssistCommand,
                                uint32_t dwConfigLen, const std::string& strElement,
                                uint32_t dwVersion = 3) {
  return kDeclaration + "<Command ID=\"15\">\n    <GetCfgReply CmdReply=\"0\" Version=\"" +
         std::to_string(dwVersion) + "\" ConfigLen=\"" + std::to_string(dwConfigLen) + "\">\n" +
         "        <CfgInfo MainCommand=\"" + std::to_string(static_cast<int32_t>(dwMainCommand)) +
         "\" AssistCommand=\"" + std::to_string(static_cast<int32_t>(dwAssistCommand)) + "\" />\n" +
         Indented(strElement, 2) + "    </GetCfgReply>\n</Command>\n";
}

// What a set function sends for a record: the request's body text (without its zero byte) and
// the translation's verdict.
struct EncodedSet {
  std::string strBody;
  int iTranslationResult = -1;
};
inline EncodedSet EncodeSet(uint32_t dwMainCommand, uint32_t dwAssistCommand, const Bytes& record,
                            uint32_t dwConfigLen) {
  CmdPacket::CPacketSetCfg request;
  request.m_cfgInfo.m_dwMainCommand = dwMainCommand;
  request.m_cfgInfo.m_dwAssistCommand = dwAssistCommand;
  request.m_cfgInfo.m_dwConfigLen = dwConfigLen;
  std::memcpy(request.m_cfgInfo.m_acConfig, record.data(), record.size());
  std::vector<char> buffer(1 << 20);
  SerializeObject::CSerializeXML xml;
  xml.Initialize(buffer.data(), static_cast<uint32_t>(buffer.size()),
                 SerializeObject::CSerializeXML::eModeEncode);
  NWCommunicationEngine::CPacketRender render;
  uint32_t dwLength = 0;
  EncodedSet encoded;
  if (render.Encoder(xml, dwLength, &request) != 0 || dwLength == 0) return encoded;
  encoded.strBody.assign(buffer.data(), dwLength - 1);
  encoded.iTranslationResult = request.m_iTranslationResult;
  return encoded;
}

// A get reply body decoded as the command session decodes it into the reply packet.
inline std::unique_ptr<CmdPacket::CPacketGetCfgReply> DecodeGetReply(const std::string& strBody) {
  std::vector<char> text(strBody.begin(), strBody.end());
  text.push_back('\0');
  SerializeObject::CSerializeXML xml;
  auto pReply = std::make_unique<CmdPacket::CPacketGetCfgReply>();
  if (xml.Initialize(text.data(), static_cast<uint32_t>(text.size()),
                     SerializeObject::CSerializeXML::eModeDecode) != 0) {
    return nullptr;
  }
  xml.Serialize(*pReply);
  return pReply;
}

// The first `size` bytes of a decoded record, and whether every byte after them is zero.
inline Bytes RecordOf(const CmdPacket::CPacketGetCfgReply& reply, std::size_t size) {
  const auto* pConfig = reinterpret_cast<const uint8_t*>(reply.m_cfgInfo.m_acConfig);
  return Bytes(pConfig, pConfig + size);
}
inline bool ZeroFrom(const CmdPacket::CPacketGetCfgReply& reply, std::size_t offset) {
  const auto* pConfig = reinterpret_cast<const uint8_t*>(reply.m_cfgInfo.m_acConfig);
  for (std::size_t i = offset; i < CmdPacket::CPacketCfgInfo::kConfigSize; ++i) {
    if (pConfig[i] != 0) return false;
  }
  return true;
}

}  // namespace CfgTest
