#pragma once

// Whole command messages (36-byte header and XML body) as they travel, for the exchanges the
// command protocol documents. Shared by the packet tests and the seeds of the decode fuzzers.

#include <cstdint>
#include <string>
#include <vector>

namespace GoldenMessages {

inline const std::string kDeclaration =
    "<?xml version=\"1.0\" encoding=\"GB2312\" standalone=\"yes\" ?>\n";

// The header of a message: magic, version, serial, flag, body length, count 3, three zeros.
inline std::vector<uint8_t> Header(uint32_t dwSerial, uint32_t dwFlag, uint32_t dwLength) {
  std::vector<uint8_t> bytes = {0x05, 0x01, 0x11, 0x54, 0x00, 0x00, 0x10, 0x01};
  for (uint32_t dwWord : {dwSerial, dwFlag, dwLength, 3u, 0u, 0u, 0u}) {
    bytes.push_back(static_cast<uint8_t>(dwWord >> 24));
    bytes.push_back(static_cast<uint8_t>(dwWord >> 16));
    bytes.push_back(static_cast<uint8_t>(dwWord >> 8));
    bytes.push_back(static_cast<uint8_t>(dwWord));
  }
  return bytes;
}

// Header and body with its one zero byte.
inline std::vector<uint8_t> Message(uint32_t dwSerial, const std::string& body) {
  std::vector<uint8_t> bytes = Header(dwSerial, 0, static_cast<uint32_t>(body.size() + 1));
  bytes.insert(bytes.end(), body.begin(), body.end());
  bytes.push_back(0);
  return bytes;
}

// Get request with the default fields.
inline const std::string kGetCfgDefaultBody =
    kDeclaration + "<Command ID=\"14\">\n    <GetCfg Version=\"-1\" MainCmd=\"-1\" AssistCmd=\"-1\" />\n</Command>\n";

// Get request for the wired network addresses (main id 101, assist bit 0x4).
inline const std::string kGetCfgNetEthBody =
    kDeclaration + "<Command ID=\"14\">\n    <GetCfg Version=\"-1\" MainCmd=\"101\" AssistCmd=\"4\" />\n</Command>\n";

// The device's get reply for it: the block's element beside the envelope.
inline const std::string kGetCfgReplyNetEthBody =
    kDeclaration +
    "<Command ID=\"15\">\n"
    "    <GetCfgReply CmdReply=\"0\" Version=\"3\" ConfigLen=\"72\">\n"
    "        <CfgInfo MainCommand=\"101\" AssistCommand=\"4\" />\n"
    "        <NetEth IPAddress=\"192.168.1.10\" SubnetMask=\"255.255.255.0\" Gateway=\"192.168.1.1\" "
    "MacAddress=\"00:11:22:33:44:55\" />\n"
    "    </GetCfgReply>\n"
    "</Command>\n";

// The same reply with the block's element inside the envelope, which then carries "ConfigLen".
inline const std::string kGetCfgReplyInsideBody =
    kDeclaration +
    "<Command ID=\"15\">\n"
    "    <GetCfgReply CmdReply=\"0\" Version=\"3\">\n"
    "        <CfgInfo MainCommand=\"101\" AssistCommand=\"4\" ConfigLen=\"72\">\n"
    "            <NetEth IPAddress=\"192.168.1.10\" />\n"
    "        </CfgInfo>\n"
    "    </GetCfgReply>\n"
    "</Command>\n";

// Writing the part back: the envelope, the part's element, "ConfigLen" and "Version".
inline const std::string kSetCfgNetEthBody =
    kDeclaration +
    "<Command ID=\"12\">\n"
    "    <SetCfg ConfigLen=\"72\" Version=\"-1\">\n"
    "        <CfgInfo MainCommand=\"102\" AssistCommand=\"4\" />\n"
    "        <NetEth IPAddress=\"192.168.1.10\" SubnetMask=\"255.255.255.0\" Gateway=\"192.168.1.1\" "
    "MacAddress=\"00:11:22:33:44:55\" />\n"
    "    </SetCfg>\n"
    "</Command>\n";

// The device accepts it.
inline const std::string kSetCfgReplyBody =
    kDeclaration + "<Command ID=\"13\">\n    <SetCfgReply ReplyMsg=\"0\" Version=\"3\" />\n</Command>\n";

}  // namespace GoldenMessages
