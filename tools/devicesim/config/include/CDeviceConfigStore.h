#pragma once

// The virtual device's configuration: one XML element tree per configuration block, kept with
// UTF-8 texts, that answers the client's get requests (command 14) and applies its set requests
// (command 12). It knows the blocks and parts by the client's configuration id table, so a part's
// element is found by the name the table gives it, and it reports the record sizes of the
// client's codecs as "ConfigLen".
//
//   DeviceSim::CDeviceConfigStore store(3);   // the device's "Version"
//   store.SetBlock(101, "<NetCfg><NetEth IPAddress=\"192.168.1.10\" .../></NetCfg>");
//   std::string strReply;
//   if (store.HandleRequest(pBody, dwBodyLength, strReply) == 0) {
//     // send strReply and one zero byte as the reply body (command 15 or 13)
//   }
//
// A get of the whole block answers the stored tree; a get of a part answers the part's element:
// the first element of that name in the tree, nearest the root first, or, for a part that the
// whole block keeps under another name, that element of the tree renamed as the part (the channel
// names, the white list and the GB28181 parts: "AliasArray" with its entries "AliasArray_<n>" is
// the block's "ChName" or "ChName_1", "Register" its "GB28181DVRRegister", and so on). A set
// merges what the request carries into the stored tree, at the same places: every attribute it
// carries replaces or adds the stored attribute of the same element, child elements are matched
// by name (and by their order among siblings of one name), and an empty element (one the client
// sent without values because its valid flag was 0) changes nothing. The user parts act on the
// user list: one user's information is read as the first named account and written to the
// account of its name, a created user takes the first entry without a name, a removed one leaves
// its entry without a name, an announced online user takes the entry of its user id or the first
// free one. A part the table lists as carrying nothing in a direction is answered with success
// and changes nothing. Requests the store cannot serve are answered with kReplyNotServed: an id
// that is no block, an assist value the block does not list for that direction, a part the table
// names no element for, a block or part the store does not hold, a set without the element, a
// user part that names no account (or a new one that exists or finds no free entry).
//
// Any thread; calls are serialised by one lock.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class TiXmlElement;

namespace DeviceSim {

class CDeviceConfigStore {
 public:
  // "CmdReply" / "ReplyMsg" of a request that is not served.
  static constexpr uint32_t kReplyNotServed = 1;

  explicit CDeviceConfigStore(uint32_t dwVersion = 1);
  ~CDeviceConfigStore();
  CDeviceConfigStore(const CDeviceConfigStore&) = delete;
  CDeviceConfigStore& operator=(const CDeviceConfigStore&) = delete;

  // Stores (replaces) the tree of a block by its get id, from UTF-8 XML text whose root element is
  // the block's element. 0, or 1 when the id is no block's get id or the text is not that element.
  int SetBlock(uint32_t dwGetCommand, const std::string& strXml);
  // The stored tree as UTF-8 text; 1 when the block is not held.
  int GetBlock(uint32_t dwGetCommand, std::string& strXml) const;
  // Forgets a block, as a device without it would answer; 1 when it was not held.
  int RemoveBlock(uint32_t dwGetCommand);
  // True while the store holds no block at all.
  bool IsEmpty() const;
  // Takes a copy of every block the other store holds, replacing its own of the same ids.
  void CopyBlocksFrom(const CDeviceConfigStore& other);
  uint32_t Version() const { return m_dwVersion; }

  // One received body (XML text; it ends at its first zero byte or after length bytes). For a get
  // or set request: 0 and the reply body (declared GB2312, texts in GBK, without the zero byte).
  // 1 for any other body; nothing is answered then.
  int HandleRequest(const char* pBody, std::size_t length, std::string& strReplyBody);

 private:
  using BlockMap = std::map<uint32_t, std::unique_ptr<TiXmlElement>>;

  int AnswerGet(uint32_t dwMainCommand, uint32_t dwAssistCommand, std::string& strReplyBody) const;
  // The reply's "ReplyMsg". pSetCfg: the request's "SetCfg" element, texts in the wire's code
  // page (UTF-8 when the body declared it).
  uint32_t ApplySet(uint32_t dwMainCommand, uint32_t dwAssistCommand,
                    const TiXmlElement* pSetCfg, bool bWireIsUtf8);

  const uint32_t m_dwVersion;
  mutable std::mutex m_lock;
  BlockMap m_blocks;
};

}  // namespace DeviceSim
