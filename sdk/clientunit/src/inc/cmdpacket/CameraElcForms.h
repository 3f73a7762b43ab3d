#pragma once

// The camera forms of parts 1 and 5 of the decoder and PTZ extension block (115/116). Part 1's
// camera form is the library's element "PtzElc" without the focus mode per channel; part 5's is
// the camera's image-processing settings, an array "PtzElcImageCh" of 16 channel elements in the
// part's element. A request whose length is the camera record's takes the camera form; any other
// length the library's own (CPacketPtzElc, CPacketPTZCoodinate).

#include "CCfgBlockCodecs.h"
#include "CameraElcRecords.h"
#include "CPacketPtzElcSony.h"
#include "CPacketPtzElcTemperature.h"
#include "TCfgElement.h"

namespace CmdPacket {

class CPacketCameraElcSony : public TCfgElement<CPacketCameraElcSony, CameraElcSonyRecord> {
 public:
  static constexpr const char* kElementName = "PtzElcSony";
  void BindAttributes(CCfgAttributeList& attributes) { BindCameraModuleValues(attributes, m_record); }
};

class CPacketCameraElcChannel : public TCfgElement<CPacketCameraElcChannel, CameraElcChannelRecord> {
 public:
  void BindChildren(CCfgChildList& children) { children.Element<CPacketCameraElcSony>(m_record.Sony); }
};

class CPacketCameraElc : public TCfgElement<CPacketCameraElc, CameraElcMainRecord> {
 public:
  static constexpr const char* kElementName = "PtzElc";
  void BindChildren(CCfgChildList& children) {
    children.Array<CPacketCameraElcChannel>("PtzElcCh", m_record.Channel)
        .Array<CPacketPtzElcTemperature>("PtzElcTemperature", m_record.Temperature);
  }
};

class CPacketCameraElcImageChannel
    : public TCfgElement<CPacketCameraElcImageChannel, CameraElcImageChannelRecord> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("WdrMode", m_record.WdrMode)
        .Bind("WdrProbeLevel", m_record.WdrProbeLevel)
        .Bind("WdrShadowLevel", m_record.WdrShadowLevel)
        .Bind("WdrHighlightLevel", m_record.WdrHighlightLevel)
        .Bind("WdrExposureRatio", m_record.WdrExposureRatio)
        .Bind("LensFocusMode", m_record.LensFocusMode)
        .Bind("FocusLowLimit", m_record.FocusLowLimit)
        .Bind("HighSensitivity", m_record.HighSensitivity)
        .Bind("GainStep", m_record.GainStep)
        .Bind("BrightnessStep", m_record.BrightnessStep)
        .Bind("ExposureCompensation", m_record.ExposureCompensation)
        .Bind("BeidouSwitch", m_record.BeidouSwitch)
        .Bind("DenoiseMode", m_record.DenoiseMode)
        .Bind("DenoiseStrength", m_record.DenoiseStrength)
        .Bind("Denoise2DLevel", m_record.Denoise2DLevel)
        .Bind("MotionAdaptive", m_record.MotionAdaptive)
        .Bind("CurrentFrameWeight", m_record.CurrentFrameWeight)
        .Bind("ReferenceFrameWeight", m_record.ReferenceFrameWeight)
        .Bind("DefogMode", m_record.DefogMode)
        .Bind("DefogLevel", m_record.DefogLevel);
  }
};

// Named by the part's caption (the id table's name of part 5), as the library's part 5 is.
class CPacketCameraElcImage : public TCfgElement<CPacketCameraElcImage, CameraElcImageRecord> {
 public:
  void BindChildren(CCfgChildList& children) {
    children.Array<CPacketCameraElcImageChannel>("PtzElcImageCh", m_record.Channel);
  }
};

// Where a get of part 5 leaves the camera form's record in the envelope's buffer, behind the
// library's; AdaptCameraElcRecord moves it to the front for a caller of the camera's length.
constexpr uint32_t kCameraImageOffset = 0x40000;

// The set functions of parts 1 and 5: the camera form for the camera record's length, else the
// library's form.
int ElcMainBytesToPacket(SerializeObject::CSerializeXML& xml, const char* pszElement, const uint8_t* pData,
                         uint32_t dwLength);
int ElcPart5BytesToPacket(SerializeObject::CSerializeXML& xml, const char* pszElement, const uint8_t* pData,
                          uint32_t dwLength);
// The get function of part 5: the library's position at the front, and the camera's image
// settings at kCameraImageOffset when the answer carries them.
int ElcPart5PacketToBytes(SerializeObject::CSerializeXML& xml, const char* pszElement, uint8_t* pData,
                          uint32_t dwCapacity, uint32_t& dwLength);

// After a get: for a caller whose length is a camera form's (115 part 1: 6,468 bytes; part 5:
// 1,348), puts that form's record at the front of the decoded buffer (kConfigSize bytes); any other
// request is left as decoded.
void AdaptCameraElcRecord(uint32_t dwMainCommand, uint32_t dwAssistCommand, uint32_t dwCallerLength,
                          uint8_t* pConfig);

}  // namespace CmdPacket
