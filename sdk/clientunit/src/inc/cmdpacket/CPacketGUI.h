#pragma once

// The local menu: screen lock time, date format, language and time format (the record holds the
// language before the date format).

#include "ClientConfigTypes.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketGUI : public TCfgElement<CPacketGUI, GUIStruct> {
 public:
  static constexpr const char* kElementName = "GUI";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("AutoLockScreenTime", m_record.AutoLockScreenTime)
        .Bind("DateFormat", m_record.DateFormat)
        .Bind("MenuLanguage", m_record.MenuLanguage)
        .Bind("TimeFormat", m_record.TimeFormat);
  }
};

}  // namespace CmdPacket
