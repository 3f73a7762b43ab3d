#pragma once

// The base of the configuration element classes. An element object holds its API record
// (m_record: the valid flag first, then the fields and the children's sub-records in the record's
// layout), so that the translation copies a record in or out whole, and one rule serialises it:
//
//   decode: the record is cleared to the class's own defaults; the attributes are read in XML
//           order up to the first missing one; the children are decoded (each one whether or not
//           the attributes were complete; a missing one reads as its defaults); the valid flag
//           becomes 1 when every attribute was read, or, for a class without attributes, when at
//           least one child's element was found.
//   encode: only with a valid flag of exactly 1 the attributes and then the children are
//           written; otherwise the element stays empty (the serialiser still creates it).
//
// A class names its members once for both directions:
//
//   class CPacketDNSCfg : public TCfgElement<CPacketDNSCfg, DNSCfgStruct> {
//    public:
//     void BindAttributes(CCfgAttributeList& attributes) {
//       attributes.Bind("PrimaryDNS", m_record.PrimaryDNS)
//           .Bind("SecondaryDNS", m_record.SecondaryDNS);
//     }
//   };
//
// and, as needed, BindChildren(CCfgChildList&) for its children and arrays, a static
// kElementName for a fixed element name (without one the container's caption names it),
// SetDefaults() for its own fields' defaults other than zero and IsDecodedValid(...) where the
// valid rule differs. Whoever builds an element for a call (the codec, a container, an array)
// gives it its defaults with ResetRecord(); a constructed object's record is all zero until then.
// Element objects carry command id 0.

#include <cstring>
#include <type_traits>

#include "CCfgAttributeList.h"
#include "CCfgChildList.h"
#include "CSerializeXML.h"
#include "IPacketBase.h"
#include "SdkLog.h"

namespace CmdPacket {

template <typename TDerived, typename TRecord>
class TCfgElement : public NWCommunicationEngine::IPacketBase {
  static_assert(std::is_trivially_copyable_v<TRecord>, "records are plain bytes");

 public:
  using Record = TRecord;

  TCfgElement() : IPacketBase(0) {}

  int Serialize(SerializeObject::CSerializeXML& xml) override {
    TDerived& self = static_cast<TDerived&>(*this);
    if (xml.IsDecoding()) {
      // The children's defaults come with their decoding.
      ClearRecord();
      self.SetDefaults();
      CCfgAttributeList attributes(xml);
      self.BindAttributes(attributes);
      CCfgChildList children(xml);
      self.BindChildren(children);
      m_record.Valid = self.IsDecodedValid(attributes, children) ? 1 : 0;
    } else if (xml.IsEncoding()) {
      if (m_record.Valid != 1) return 0;
      CCfgAttributeList attributes(xml);
      self.BindAttributes(attributes);
      CCfgChildList children(xml);
      self.BindChildren(children);
    } else {
      SDK_LOG_FAILED();
    }
    return 0;
  }

  int GetCaption(const char*& pszCaption) const override {
    if constexpr (requires { TDerived::kElementName; }) {
      pszCaption = TDerived::kElementName;
      return 0;
    } else {
      return ISerializeXMLObject::GetCaption(pszCaption);
    }
  }

  // The valid flag and every field; the target keeps its caption.
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(static_cast<const TDerived&>(*this), pOther);
  }

  // The record a fresh object of the class holds: zero, the class's own defaults and every
  // child's defaults.
  void ResetRecord() {
    TDerived& self = static_cast<TDerived&>(*this);
    ClearRecord();
    self.SetDefaults();
    CCfgChildList defaults;
    self.BindChildren(defaults);
  }

  // The rule's steps; a class hides the ones it changes.
  void SetDefaults() {}
  void BindAttributes(CCfgAttributeList&) {}
  void BindChildren(CCfgChildList&) {}
  bool IsDecodedValid(const CCfgAttributeList& attributes, const CCfgChildList& children) const {
    return attributes.Count() > 0 ? attributes.IsComplete() : children.AnyFound();
  }

  TRecord m_record{};

 private:
  // Zeroed in place: an assigned temporary record may be built on the stack, and some records are
  // far larger than a thread's stack should carry (the per-channel PTZ lists are 491,652 bytes).
  void ClearRecord() { std::memset(static_cast<void*>(&m_record), 0, sizeof(m_record)); }
};

}  // namespace CmdPacket
