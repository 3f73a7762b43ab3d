#pragma once

// The camera edition's forms of configuration blocks that the library also knows in its own
// records. The camera asks for and sends its own sizes in the length word; a request whose main
// id, assist bits and length name a camera form is translated with the library's record, and its
// record is then laid out in the camera's form (get) or built from it (set). Each form lists the
// byte ranges that the two layouts share: what a range does not cover is 0 in the camera's record
// after a get and is not sent by a set (the library record's valid flags of those parts stay 0).
// A form whose block codec also knows the camera's record (bCodecForm) carries the camera's own
// fields too: a set goes out as the camera's record with its length, and a get takes the camera's
// record from kCfgCameraRecordOffset of the envelope when the codec left one there (its valid
// word set; TCfgCameraFormCodec.h), and otherwise lays out the library's record by the ranges.
//
//   const tagCfgCameraForm* pForm = CCfgCameraForms::Find(125, 0xFFFFFFFF, 1828);
//   if (pForm != nullptr) CCfgCameraForms::ToCamera(*pForm, pLibraryRecord, pCameraRecord);

#include <cstdint>
#include <span>

namespace CmdPacket {

// dwCount ranges of dwBytes, the k-th at dwCamera + k * dwCameraStride in the camera's record and
// at dwLibrary + k * dwLibraryStride in the library's.
struct tagCfgFormRange {
  uint32_t dwCamera;
  uint32_t dwLibrary;
  uint32_t dwBytes;
  uint32_t dwCount = 1;
  uint32_t dwCameraStride = 0;
  uint32_t dwLibraryStride = 0;
};

struct tagCfgCameraForm {
  uint32_t dwGetCommand;
  uint32_t dwAssistCommand;
  uint32_t dwCameraSize;
  uint32_t dwLibrarySize;
  const char* pszName;
  std::span<const tagCfgFormRange> ranges;
  bool bCodecForm = false;
};

class CCfgCameraForms {
 public:
  static std::span<const tagCfgCameraForm> All();
  // The form of a get or set id with these assist bits and this length; null when none.
  static const tagCfgCameraForm* Find(uint32_t dwMainCommand, uint32_t dwAssistCommand,
                                      uint32_t dwLength);
  // pCamera: dwCameraSize bytes, zeroed first. pLibrary: dwLibrarySize bytes.
  static void ToCamera(const tagCfgCameraForm& form, const uint8_t* pLibrary, uint8_t* pCamera);
  // pLibrary: dwLibrarySize bytes, zeroed first. pCamera: dwCameraSize bytes.
  static void ToLibrary(const tagCfgCameraForm& form, const uint8_t* pCamera, uint8_t* pLibrary);
};

}  // namespace CmdPacket
