#pragma once

// A device's full remote configuration dialog through the browser controls' export
// int ShowDialog(const char* ip, const char* user, const char* password, int port): the NVR
// control (hvr/libTarsel.so) for a device of more than one channel, else the camera control
// (ipc/libQuillon.so), both in sub-folders of the program folder.
//
// The library is loaded by its absolute path, never relative to the current folder, and the
// current folder is never changed: the controls find their own libraries through their RPATH
// ($ORIGIN), so no chdir is needed while the program's other threads run. The library is
// unloaded when the dialog has returned. Address, user name and password go in 64-byte fields,
// cut to at most 63 bytes on a UTF-8 character boundary.

#include <cstdint>
#include <string>

namespace OrvaneUi {

class CBrowserControlLoader {
 public:
  static constexpr std::size_t kFieldBytes = 64;

  enum class eResult { eShown, eNoLibrary, eNoExport };

  // The library of the control for a device with that channel count.
  static std::string LibraryPath(const std::string& strProgramFolder, int32_t nDevChannelNum);
  // A text cut to at most 63 bytes on a character boundary.
  static std::string FieldText(const std::string& strText);
  // Loads the library, calls ShowDialog (it runs modally until the user closes it) with the
  // device's own command port, unloads it.
  static eResult ShowDialog(const std::string& strLibraryPath, const std::string& strIp,
                            const std::string& strUser, const std::string& strPassword,
                            int32_t nPort);
};

}  // namespace OrvaneUi
