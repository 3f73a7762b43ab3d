/*
 * Carries Mirrow's image-processor record to and from XML through nested elements that each bind
 * one part of it. The root binds the common part, the template array and three further blocks in a
 * chain that stops at the first one a reply lacks, while a template binds its parts without such a
 * stop. The mode times depend on a flag that is set while the attributes are bound, so there
 * BindAttributes has to run before BindChildren.
 */
#pragma once

// Mirrow's image processor "NXP8850ISPCfg": the first build's block, where the common part
// "ISPCommon" gains the electronic PTZ switch "EPTZ" and every template's exposure part
// "ExposalCfg" gains the lens level "LensLevel" and the image-mode times "ModeTimeCfg". The
// added children are read whether or not their parent's attributes were, and make it valid.

#include "CPacketAEMode.h"
#include "CPacketAEWindowCfg.h"
#include "CPacketColorMatrixCfg.h"
#include "CPacketDeNoiseCfgEx.h"
#include "CPacketDeNosieCfg.h"
#include "CPacketGammaCfg.h"
#include "CPacketWhiteBalanceCfg.h"
#include "MirrowConfig.h"
#include "SdkLog.h"
#include "TCfgElement.h"

namespace CmdPacket {

// Every decode of the switch leaves a trace line, whether or not its value came.
class CPacketEnableEPTZ : public TCfgElement<CPacketEnableEPTZ, EnableEPTZStruct> {
 public:
  static constexpr const char* kElementName = "EPTZ";

  // The trace is written before the base class does the work, so it appears whatever that call
  // returns; encoding writes none here.
  int Serialize(SerializeObject::CSerializeXML& xml) override {
    if (xml.IsDecoding()) SDK_LOG_WORD_AS("CmdPacket::CPacketEnableEPTZ::Serialize", "Track");
    return TCfgElement::Serialize(xml);
  }
  void BindAttributes(CCfgAttributeList& attributes) { attributes.Bind("EnableEPTZ", m_record.EnableEPTZ); }
};

class CPacketISPCommonMirrow : public TCfgElement<CPacketISPCommonMirrow, MirrowISPCommonStruct> {
 public:
  static constexpr const char* kElementName = "ISPCommon";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("WorkMode", m_record.WorkMode)
        .Bind("VideoColor", m_record.VideoColor)
        .Bind("VideoOrientation", m_record.VideoOrientation)
        .Bind("InputFrequency", m_record.InputFrequency);
  }
  void BindChildren(CCfgChildList& children) { children.Element<CPacketEnableEPTZ>(m_record.EPTZ); }
  // Either side is enough: with "InputFrequency" missing but "EPTZ" found the part is still valid,
  // so validity does not prove that all four values were read.
  bool IsDecodedValid(const CCfgAttributeList& attributes, const CCfgChildList& children) const {
    return attributes.IsComplete() || children.AnyFound();
  }
};

class CPacketExposalLensLevel : public TCfgElement<CPacketExposalLensLevel, ExposalLensLevelStruct> {
 public:
  // The name is used twice: the element "LensLevel" holds its value in an attribute that is also
  // called "LensLevel".
  static constexpr const char* kElementName = "LensLevel";

  void BindAttributes(CCfgAttributeList& attributes) { attributes.Bind("LensLevel", m_record.LensLevel); }
};

class CPacketExposalModeTime : public TCfgElement<CPacketExposalModeTime, ExposalModeTimeStruct> {
 public:
  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("imageMode", m_record.imageMode)
        .Bind("startTime", m_record.startTime)
        .Bind("stopTime", m_record.stopTime);
  }
};

// The times are read only after the switch; valid when both came.
class CPacketExposalModeTimeAll : public TCfgElement<CPacketExposalModeTimeAll, ExposalModeTimeAllStruct> {
 public:
  static constexpr const char* kElementName = "ModeTimeCfg";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("timeModeEnable", m_record.timeModeEnable);
    // Taken right after the single Bind, this tells whether "timeModeEnable" was read, not what it
    // holds: a switch read as 0 still lets the times be read. The member carries the answer to
    // BindChildren, which is not given the attribute list.
    m_bSwitchRead = attributes.IsComplete();
  }
  void BindChildren(CCfgChildList& children) {
    if (m_bSwitchRead) children.Array<CPacketExposalModeTime>("modeTime", m_record.modeTime);
  }
  // Without the switch no array was bound, and the first test already fails; a switch that came
  // without times fails the second.
  bool IsDecodedValid(const CCfgAttributeList& attributes, const CCfgChildList& children) const {
    return attributes.IsComplete() && children.AnyFound();
  }

 private:
  bool m_bSwitchRead = true;
};

class CPacketExposalCfgMirrow : public TCfgElement<CPacketExposalCfgMirrow, MirrowExposalCfgStruct> {
 public:
  static constexpr const char* kElementName = "ExposalCfg";

  void BindAttributes(CCfgAttributeList& attributes) {
    attributes.Bind("LensType", m_record.LensType)
        .Bind("TargetLumiance", m_record.TargetLumiance)
        .Bind("Offset", m_record.Offset)
        .Bind("MinShutterSpeed", m_record.MinShutterSpeed)
        .Bind("MaxShutterSpeed", m_record.MaxShutterSpeed)
        .Bind("MinAutoGain", m_record.MinAutoGain)
        .Bind("MaxAutoGain", m_record.MaxAutoGain);
  }
  void BindChildren(CCfgChildList& children) {
    children.Element<CPacketExposalLensLevel>(m_record.LensLevel)
        .Element<CPacketExposalModeTimeAll>(m_record.ModeTimeCfg);
  }
  // One added child makes up for missing attributes: six of the seven values plus "LensLevel"
  // still give a valid part.
  bool IsDecodedValid(const CCfgAttributeList& attributes, const CCfgChildList& children) const {
    return attributes.IsComplete() || children.AnyFound();
  }
};

class CPacketISPTemplateMirrow : public TCfgElement<CPacketISPTemplateMirrow, MirrowISPTemplateStruct> {
 public:
  // No check stands between these children, so a missing "AEWindow" does not keep "ExposalCfg"
  // from being read.
  void BindChildren(CCfgChildList& children) {
    children.Array<CPacketAEWindowCfg>("AEWindow", m_record.AEWindow)
        .Element<CPacketExposalCfgMirrow>(m_record.ExposalCfg)
        .Element<CPacketWhiteBalanceCfg>(m_record.WhiteBalanceCfg)
        .Element<CPacketDeNosieCfg>(m_record.DeNosieCfg)
        .Element<CPacketAEMode>(m_record.AEMode);
  }
};

class CPacketNXP8850ISPCfgMirrow : public TCfgElement<CPacketNXP8850ISPCfgMirrow, MirrowNXP8850ISPCfgStruct> {
 public:
  static constexpr const char* kElementName = "NXP8850ISPCfg";

  // As the first build's block: AllFound() is true while encoding, so a set writes every child.
  void BindChildren(CCfgChildList& children) {
    // The order decides what a partial reply yields: without "Template" the last three blocks are
    // not bound at all. Moving a child changes which others depend on it.
    children.Element<CPacketISPCommonMirrow>(m_record.ISPCommon);
    if (children.AllFound()) children.Array<CPacketISPTemplateMirrow>("Template", m_record.Template);
    if (children.AllFound()) children.Element<CPacketDeNoiseCfgEx>(m_record.DeNoiseCfgEx);
    if (children.AllFound()) children.Element<CPacketColorMatrixCfg>(m_record.ColorMatrixCfg);
    if (children.AllFound()) children.Element<CPacketGammaCfg>(m_record.GammaCfg);
  }
  // A miss ends the chain with AllFound() false, and nothing bound later can change that, so a
  // decoded block is valid only when all five children were found.
  bool IsDecodedValid(const CCfgAttributeList&, const CCfgChildList& children) const {
    return children.AllFound();
  }
};

}  // namespace CmdPacket
