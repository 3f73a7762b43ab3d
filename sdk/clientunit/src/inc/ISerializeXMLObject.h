#pragma once

// Everything that becomes one XML element of a command body. A class lists its members once, in
// its own Serialize; the serialiser's mode decides whether they are written or read.

namespace SerializeObject {

class CSerializeXML;

class ISerializeXMLObject {
 public:
  ISerializeXMLObject() = default;
  // A copy carries the same caption; an assignment keeps the target's own caption, so that
  // copying the values of an array element never renames it.
  ISerializeXMLObject(const ISerializeXMLObject&) = default;
  ISerializeXMLObject& operator=(const ISerializeXMLObject&) { return *this; }
  virtual ~ISerializeXMLObject() = default;

  // The entry callers use; forwards to the class's own Serialize.
  int SerializeEntry(CSerializeXML& xml) { return Serialize(xml); }
  // The class's description of its members: 0 success, 1 failure.
  virtual int Serialize(CSerializeXML& xml) = 0;
  // Stores the pointer (not copied; it must outlive every serialisation of the object).
  virtual int SetCaption(const char* pszCaption) {
    m_pszCaption = pszCaption;
    return 0;
  }
  // The element name: 1 when none was set.
  virtual int GetCaption(const char*& pszCaption) const {
    if (m_pszCaption == nullptr) return 1;
    pszCaption = m_pszCaption;
    return 0;
  }

 protected:
  const char* m_pszCaption = nullptr;
};

}  // namespace SerializeObject
