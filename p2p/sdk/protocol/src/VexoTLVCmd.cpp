#include "VexoTLVCmd.h"

#include <cstring>
#include <new>

#include "VexoLog.h"
#include "VexoTLVRecords.h"
#include "VexoWire.h"

int VexoOWSPPacketHeader::marshal(uint8_t* pBuffer, std::size_t capacity) const {
  if (pBuffer == nullptr || capacity < size()) {
    VEXO_LOG("VexoOWSPPacketHeader::marshal", "buf size is too small");
    return -1;
  }
  VexoWire::PutU32BigEndian(pBuffer, m_dwLength);
  VexoWire::PutU32(pBuffer + 4, m_dwSequence);
  return static_cast<int>(size());
}

int VexoOWSPPacketHeader::unmarshal(const uint8_t* pBuffer, std::size_t available) {
  if (pBuffer == nullptr || available < size()) {
    VEXO_LOG("VexoOWSPPacketHeader::unmarshal", "buf size is too small");
    return -1;
  }
  m_dwLength = VexoWire::GetU32BigEndian(pBuffer);
  m_dwSequence = VexoWire::GetU32(pBuffer + 4);
  return static_cast<int>(size());
}

int VexoTLVHeader::marshal(uint8_t* pBuffer, std::size_t capacity) const {
  if (pBuffer == nullptr || capacity < size()) {
    VEXO_LOG("VexoTLVHeader::marshal", "buf size is too small");
    return -1;
  }
  VexoWire::PutU16(pBuffer, m_wType);
  VexoWire::PutU16(pBuffer + 2, m_wLength);
  return static_cast<int>(size());
}

int VexoTLVHeader::unmarshal(const uint8_t* pBuffer, std::size_t available) {
  if (pBuffer == nullptr || available < size()) {
    VEXO_LOG("VexoTLVHeader::unmarshal", "buf size is too small");
    return -1;
  }
  m_wType = VexoWire::GetU16(pBuffer);
  m_wLength = VexoWire::GetU16(pBuffer + 2);
  return static_cast<int>(size());
}

VexoTLVCmd::VexoTLVCmd(uint16_t wType) {
  m_header.m_wType = wType;
  m_header.m_wLength = 0;
}

int VexoTLVCmd::marshal(uint8_t* pBuffer, std::size_t capacity) const {
  if (pBuffer == nullptr || capacity < size()) {
    VEXO_LOG("VexoTLVCmd::marshal", "given buf is too small");
    return -1;
  }
  if (m_header.marshal(pBuffer, capacity) < 0) {
    VEXO_LOG("VexoTLVCmd::marshal", "marshal tlv header failed");
    return -1;
  }
  const int payload = marshalPayload(pBuffer + VexoTLV::kTLVHeaderSize,
                                     capacity - VexoTLV::kTLVHeaderSize);
  if (payload < 0) {
    VEXO_LOG("VexoTLVCmd::marshal", "marshal tlv payload failed");
    return -1;
  }
  return static_cast<int>(VexoTLV::kTLVHeaderSize) + payload;
}

int VexoTLVCmd::unmarshal(const uint8_t* pBuffer, std::size_t available) {
  if (m_header.unmarshal(pBuffer, available) < 0) {
    VEXO_LOG("VexoTLVCmd::unmarshal", "unmarshal tlv header failed");
    return -1;
  }
  const int payload = unmarshalPayload(pBuffer + VexoTLV::kTLVHeaderSize,
                                       available - VexoTLV::kTLVHeaderSize);
  if (payload < 0) {
    VEXO_LOG("VexoTLVCmd::unmarshal", "unmarshal tlv payload failed");
    return -1;
  }
  return static_cast<int>(VexoTLV::kTLVHeaderSize) + payload;
}

int VexoTLVCmd::marshalPayload(uint8_t*, std::size_t) const { return 0; }
int VexoTLVCmd::unmarshalPayload(const uint8_t*, std::size_t) { return 0; }
void VexoTLVCmd::dumpFields(const std::string&) const {}

void VexoDumpLine(const std::string& strLine) { VexoLog::Text("%s", strLine.c_str()); }

void VexoTLVCmd::dump(const std::string& strPrefix) const {
  if (!VexoLog::RecordDumps()) return;
  VexoDumpLine(strPrefix + className() + " {");
  VexoDumpLine(strPrefix + "  VexoTLVHeader {");
  VexoDumpLine(strPrefix + "    \"tlv_type\" = " + std::to_string(m_header.m_wType));
  VexoDumpLine(strPrefix + "    \"tlv_len\" = " + std::to_string(m_header.m_wLength));
  VexoDumpLine(strPrefix + "  }");
  dumpFields(strPrefix + "  ");
  VexoDumpLine(strPrefix + "}");
}

VexoTLVPTZControlREQ::VexoTLVPTZControlREQ() : VexoTLVCmd(kType) {
  m_header.m_wLength = static_cast<uint16_t>(kHeadSize);
}

bool VexoTLVPTZControlREQ::setParameters(const uint8_t* pBytes, std::size_t count) {
  if (count > 0xFFFF - kHeadSize || (pBytes == nullptr && count != 0)) return false;
  m_vecParameters.assign(pBytes, pBytes + count);
  m_head.size = static_cast<uint16_t>(count);
  m_header.m_wLength = static_cast<uint16_t>(kHeadSize + count);
  return true;
}

int VexoTLVPTZControlREQ::marshalPayload(uint8_t* pBuffer, std::size_t capacity) const {
  if (capacity < payloadSize()) return -1;
  VexoFieldCodec::Encode(m_head, pBuffer);
  if (!m_vecParameters.empty()) {
    std::memcpy(pBuffer + kHeadSize, m_vecParameters.data(), m_vecParameters.size());
  }
  return static_cast<int>(payloadSize());
}

int VexoTLVPTZControlREQ::unmarshalPayload(const uint8_t* pBuffer, std::size_t available) {
  if (available < kHeadSize) return -1;
  _TLV_V_PTZControlHead head{};
  VexoFieldCodec::Decode(head, pBuffer);
  if (available < kHeadSize + head.size) return -1;
  m_head = head;
  m_vecParameters.assign(pBuffer + kHeadSize, pBuffer + kHeadSize + head.size);
  return static_cast<int>(kHeadSize + head.size);
}

void VexoTLVPTZControlREQ::dumpFields(const std::string& strPrefix) const {
  VexoFieldCodec::Dump(m_head, strPrefix, &VexoDumpLine);
}

bool VexoTLVMediaFrame::setData(const uint8_t* pBytes, std::size_t count) {
  std::unique_ptr<uint8_t[]> pData(new (std::nothrow) uint8_t[count == 0 ? 1 : count]);
  if (!pData) {
    VEXO_LOG("VexoTLVMediaFrame::setData", "alloc video frame buf failed");
    return false;
  }
  if (count != 0) std::memcpy(pData.get(), pBytes, count);
  m_pData = std::move(pData);
  m_dataLength = count;
  m_header.m_wLength = static_cast<uint16_t>(count);
  return true;
}

int VexoTLVMediaFrame::marshalPayload(uint8_t* pBuffer, std::size_t capacity) const {
  if (capacity < m_dataLength) {
    VEXO_LOG("VexoTLVMediaFrame::_marshal", "given buf is too small");
    return -1;
  }
  if (m_dataLength != 0) std::memcpy(pBuffer, m_pData.get(), m_dataLength);
  return static_cast<int>(m_dataLength);
}

int VexoTLVMediaFrame::unmarshalPayload(const uint8_t* pBuffer, std::size_t available) {
  // A media record takes every byte that follows its header to the end of the packet body.
  return setData(pBuffer, available) ? static_cast<int>(available) : -1;
}

int VexoMarshalRecords(const VexoTLVCmd* const* ppRecords, std::size_t count, uint8_t* pBuffer,
                       std::size_t capacity) {
  std::size_t used = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (ppRecords[i] == nullptr) return -1;
    const int written = ppRecords[i]->marshal(pBuffer + used, capacity - used);
    if (written < 0) return -1;
    used += static_cast<std::size_t>(written);
  }
  return static_cast<int>(used);
}

std::vector<uint8_t> VexoBuildPacket(const VexoTLVCmd* const* ppRecords, std::size_t count,
                                     uint32_t dwSequence) {
  std::size_t bodySize = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (ppRecords[i] == nullptr) return {};
    bodySize += ppRecords[i]->size();
  }
  if (bodySize + 4 > VexoTLV::kMaxPacketLength) return {};
  std::vector<uint8_t> vecPacket(VexoTLV::kPacketHeaderSize + bodySize);
  VexoOWSPPacketHeader header;
  header.m_dwLength = static_cast<uint32_t>(bodySize + 4);
  header.m_dwSequence = dwSequence;
  header.marshal(vecPacket.data(), vecPacket.size());
  if (VexoMarshalRecords(ppRecords, count, vecPacket.data() + VexoTLV::kPacketHeaderSize,
                         bodySize) < 0) {
    return {};
  }
  return vecPacket;
}
