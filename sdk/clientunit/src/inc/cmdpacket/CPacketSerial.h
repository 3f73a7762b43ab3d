#pragma once

// The serial line of a PTZ decoder; the record holds the values in another order.

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketSerial : public TCfgElement<CPacketSerial, SerialStruct> {
 public:
  static constexpr const char* kElementName = "Serial";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("BaudRate", m_record.BaudRate)
        .Bind("ComType", m_record.ComType)
        .Bind("DataBit", m_record.DataBit)
        .Bind("nDecoderAddress", m_record.nDecoderAddress)
        .Bind("Flowcontrol", m_record.Flowcontrol)
        .Bind("Parity", m_record.Parity)
        .Bind("StopBit", m_record.StopBit);
  }
};

}  // namespace CmdPacket
