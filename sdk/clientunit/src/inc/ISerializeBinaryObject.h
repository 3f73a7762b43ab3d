#pragma once

// Everything that goes on the wire as binary fields: an object lists its fields once, in wire
// order, with CSerializeBinary's operator&.

namespace SerializeObject {

class CSerializeBinary;

class ISerializeBinaryObject {
 public:
  virtual ~ISerializeBinaryObject() = default;
  // The entry callers use; forwards to the class's own Serialize.
  int SerializeEntry(CSerializeBinary& binary) { return Serialize(binary); }
  virtual int Serialize(CSerializeBinary& binary) = 0;
};

}  // namespace SerializeObject
