/*
 * Answers clients' get and set configuration requests from the device's CDeviceConfigStore and
 * fills that store at start. Start seeds missing blocks, with the device information block as the
 * sign that the default settings are already there. Later each request body goes through Answer,
 * which hands it to the store and wraps the outcome in a reply packet. Two blocks have side work
 * around that path: block 129 gets the live bit rates written in before a get reads it, and the
 * accounts of block 121 go to the device state before and after a set.
 */
#include "CConfigService.h"

#include <ctime>
#include <map>
#include <string>

#include "CDevicePacketTable.h"
#include "DefaultCameraBlocks.h"
#include "DefaultDeviceBlocks.h"
#include "CRawRequestPacket.h"
#include "CVirtualDevice.h"
#include "CXmlTreePacket.h"
#include "CLiveStreamService.h"
#include "DiskBlockXml.h"
#include "eCommandID.h"
#include "tinyxml.h"
#include "TinyXmlText.h"

namespace DeviceSim {

namespace {

// Named arrays with static storage, because a string literal cannot itself be a template argument
// while the address of such an array can.
constexpr char kGetCfgCaption[] = "GetCfg";
constexpr char kSetCfgCaption[] = "SetCfg";
using CGetCfgRequest = CRawRequestPacket<NWCommunicationEngine::eCommandGetCfg, kGetCfgCaption>;
using CSetCfgRequest = CRawRequestPacket<NWCommunicationEngine::eCommandSetCfg, kSetCfgCaption>;

constexpr uint32_t kNetworkBlock = 101;
constexpr uint32_t kNetServicesBlock = 103;
constexpr uint32_t kTimeBlock = 111;
// The device information block: held once the channel and device blocks are seeded.
constexpr uint32_t kDeviceInfoBlock = 123;

std::string NetworkBlock(uint16_t wPort) {
  const std::string strPort = std::to_string(wPort);
  return "<NetCfg>"
         "<NetEth IPAddress=\"127.0.0.1\" SubnetMask=\"255.0.0.0\" Gateway=\"127.0.0.1\" "
         "MacAddress=\"02:00:00:00:00:01\" />"
         "<DHCPCfg DhcpEnable=\"0\" />"
         "<DHCPState DhcpState=\"0\" />"
         "<PPPoECfg PPPoEEnable=\"0\" PPPoEUser=\"\" PPPoEPassword=\"\" />"
         "<DNSCfg PrimaryDNS=\"127.0.0.53\" SecondaryDNS=\"0.0.0.0\" />"
         "<HttpCfg HttpPort=\"80\" />"
         "<ListenPortCfg LocalCmdPort=\"" + strPort + "\" LocalMediaPort=\"" + strPort +
         "\" LocalRTPPort=\"0\" />"
         "<MobileCfg><TideMobile MobilePort=\"9000\" /></MobileCfg>"
         "<AutoDetect AutoDetectPort=\"1900\" />"
         "</NetCfg>";
}

std::string NetServicesBlock() {
  return "<NetManager>"
         "<NetNMS Enable=\"0\" ManageHostAddress=\"\" ManageHostPort=\"0\" AutoRegIntervals=\"0\" />"
         "<NetNMSStatus State=\"0\" />"
         "<NetNTP Enable=\"0\" NtpHostAddress=\"pool.ntp.org\" NtpHostPort=\"123\" "
         "AutoRegIntervals=\"3600\" />"
         "</NetManager>";
}

std::string TimeBlock() {
  // Local time, taken once at the call. tm_year counts from 1900 and tm_mon from 0, so 124 and 0
  // become Year 2024, Month 1; numbers are not padded, so seven o'clock is Hour 7.
  std::time_t now = std::time(nullptr);
  std::tm stLocal{};
  localtime_r(&now, &stLocal);
  return "<SySTime Year=\"" + std::to_string(stLocal.tm_year + 1900) + "\" Month=\"" +
         std::to_string(stLocal.tm_mon + 1) + "\" Day=\"" + std::to_string(stLocal.tm_mday) +
         "\" Hour=\"" + std::to_string(stLocal.tm_hour) + "\" Minute=\"" +
         std::to_string(stLocal.tm_min) + "\" Second=\"" + std::to_string(stLocal.tm_sec) +
         "\" />";
}

constexpr uint32_t kUserBlock = 121;

// The named accounts of the stored user block with their passwords.
std::map<std::string, std::string> BlockAccounts(CDeviceState& state) {
  std::map<std::string, std::string> mapAccounts;
  std::string strXml;
  if (state.ConfigStore().GetBlock(kUserBlock, strXml) != 0) return mapAccounts;
  TiXmlDocument document;
  TinyXmlText::Parse(document, strXml, TIXML_DEFAULT_ENCODING);
  const TiXmlElement* pRoot = document.RootElement();
  // Each step passes a null on, so a text without a root or without UserArray runs the loop zero
  // times.
  const TiXmlElement* pArray = pRoot != nullptr ? pRoot->FirstChildElement("UserArray") : nullptr;
  for (const TiXmlElement* pEntry = pArray != nullptr ? pArray->FirstChildElement() : nullptr; pEntry != nullptr;
       pEntry = pEntry->NextSiblingElement()) {
    const char* pszName = pEntry->Attribute("UserName");
    if (pszName == nullptr || *pszName == '\0') continue;
    const TiXmlElement* pInfo = pEntry->FirstChildElement("UserInfo");
    const char* pszPassword = pInfo != nullptr ? pInfo->Attribute("Password") : nullptr;
    // An account without a password attribute is kept with an empty one; if a name comes twice,
    // the later entry wins. The map copies the text, as the attributes belong to the document.
    mapAccounts[pszName] = pszPassword != nullptr ? pszPassword : "";
  }
  return mapAccounts;
}

// The store's answer to a whole request body; a body it cannot read is answered as not served.
template <typename TRequest>
void Answer(CDeviceRequest& request, TRequest& packet, uint32_t dwReplyID,
            const char* pszReplyElement, const char* pszVerdict, void (*pfnBeforeReply)(CDeviceRequest&) = nullptr) {
  std::string strReplyBody;
  std::unique_ptr<CXmlTreePacket> pReply;
  // pReply stays null if the body is empty, the store's result is not 0 or FromBody gives no
  // packet; the three cases share the refusal below.
  if (!packet.m_strBody.empty() &&
      request.State().ConfigStore().HandleRequest(packet.m_strBody.data(), packet.m_strBody.size(),
                                                  strReplyBody) == 0) {
    pReply = CXmlTreePacket::FromBody(strReplyBody);
  }
  if (pReply == nullptr) {
    TiXmlElement refusal(pszReplyElement);
    refusal.SetAttribute(pszVerdict, static_cast<int>(CDeviceConfigStore::kReplyNotServed));
    pReply = std::make_unique<CXmlTreePacket>(dwReplyID, refusal);
  }
  // Runs after the store has dealt with the body, also when the answer is a refusal.
  if (pfnBeforeReply != nullptr) pfnBeforeReply(request);
  request.Reply(*pReply);
}

constexpr uint32_t kDeviceStateBlock = 129;

// The status block tells the bit rates of the channels' live streams as they deliver now.
void FollowLiveStreams(CDeviceRequest& request) {
  auto* pLive = request.Device().FindService<CLiveStreamService>();
  if (pLive == nullptr) return;
  const std::map<uint32_t, std::pair<int32_t, int32_t>> mapRates = pLive->DeliveringBitRates();
  DiskXml::ChangeBlock(request.State().ConfigStore(), kDeviceStateBlock, [&mapRates](TiXmlElement& root) {
    TiXmlElement* pArray = root.FirstChildElement("ChannelStateArray");
    // Channels are counted by the position of the entries, from 0: the third entry takes the rates
    // of channel 2. A channel missing from the map gets 0 for both, which clears the rate of a
    // stream that has ended.
    uint32_t dwChannel = 0;
    for (TiXmlElement* pEntry = pArray != nullptr ? pArray->FirstChildElement() : nullptr; pEntry != nullptr;
         pEntry = pEntry->NextSiblingElement(), ++dwChannel) {
      const auto it = mapRates.find(dwChannel);
      pEntry->SetAttribute("VideoBitrate", it != mapRates.end() ? it->second.first : 0);
      pEntry->SetAttribute("ChildVideoBitrate", it != mapRates.end() ? it->second.second : 0);
    }
    return 0;
  });
}

}  // namespace

void CConfigService::RegisterPackets(CDevicePacketTable& table) {
  table.Add<CGetCfgRequest>([](CDeviceRequest& request, CGetCfgRequest& packet) {
    // The body is checked as plain text ahead of Answer, so the new rates are in the store by the
    // time it reads block 129.
    if (packet.m_strBody.find("MainCmd=\"129\"") != std::string::npos) FollowLiveStreams(request);
    Answer(request, packet, NWCommunicationEngine::eCommandGetCfgReply, "GetCfgReply", "CmdReply");
  });
  table.Add<CSetCfgRequest>([](CDeviceRequest& request, CSetCfgRequest& packet) {
    // The logins follow the accounts that clients create, change and remove in the user block,
    // before the client hears that the set is done.
    auto follow = [](CDeviceRequest& rRequest) { rRequest.State().FollowUserBlock(BlockAccounts(rRequest.State())); };
    // This first call passes on the accounts as they stand before the set; the second, inside
    // Answer, as the set leaves them. The lambda captures nothing, which lets it turn into the
    // plain function pointer Answer takes.
    follow(request);
    Answer(request, packet, NWCommunicationEngine::eCommandSetCfgReply, "SetCfgReply", "ReplyMsg", +follow);
  });
}

int CConfigService::Start(CVirtualDevice& cDevice) {
  CDeviceConfigStore& cStore = cDevice.State().ConfigStore();
  std::string strHeld;
  // A fresh device reports every block of its default settings; a restart keeps what clients set.
  if (cStore.GetBlock(kDeviceInfoBlock, strHeld) != 0) {
    tagDeviceBlockDefaults defaults;
    const tagDeviceSettings& settings = cDevice.State().Settings();
    // The user block names the first user but never carries a login password.
    if (!settings.vecUsers.empty()) defaults.strAdminName = settings.vecUsers.front().strName;
  // With model 0 the defaults keep their own board type and input count; the channel setting
  // counts only together with a model.
  if (settings.dwModel != 0) {
    defaults.dwBoardType = settings.dwModel;
    defaults.dwVideoInputs = settings.dwChannels;
  }
    if (SeedDefaultSettings(cStore, defaults) != 0) return 1;
  }
  // Noted before the block is written: afterwards GetBlock would find it, and the camera parts
  // further down would be skipped.
  const bool bFreshNetwork = cStore.GetBlock(kNetworkBlock, strHeld) != 0;
  if (bFreshNetwork && cStore.SetBlock(kNetworkBlock, NetworkBlock(cDevice.GetPort())) != 0)
    return 1;
  if (cStore.GetBlock(kNetServicesBlock, strHeld) != 0 &&
      cStore.SetBlock(kNetServicesBlock, NetServicesBlock()) != 0)
    return 1;
  if (cStore.GetBlock(kTimeBlock, strHeld) != 0 && cStore.SetBlock(kTimeBlock, TimeBlock()) != 0)
    return 1;
  // A fresh camera also has the parts of its own edition.
  if (bFreshNetwork && cDevice.State().Settings().eType == eDeviceType::eIpc &&
      SeedDefaultCameraBlocks(cStore) != 0)
    return 1;
  return 0;
}

}  // namespace DeviceSim

DEVICESIM_DEFINE_SERVICE(CConfigService)
