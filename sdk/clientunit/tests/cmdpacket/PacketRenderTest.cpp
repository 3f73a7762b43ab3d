/*
 * Checks both directions of the XML command packets against golden messages: a 36-byte binary
 * header followed by an XML body. On the way out, BuildMessage lets the render write the body
 * first, because the header needs its length. On the way in, the fixture reads the header, then
 * passes the body to a render whose factory comes from the proxy and turns the command id into a
 * packet object. The decode tests therefore need the proxy's registrations, while the encode tests
 * run on a bare render. The last tests cover the configuration block that some packets carry: how
 * it is copied and what happens when it is gone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../api/LogCapture.h"
#include "CPacketGetCfg.h"
#include "CPacketGetCfgReply.h"
#include "CPacketHeader.h"
#include "CPacketProxy.h"
#include "CPacketRender.h"
#include "CPacketSetCfg.h"
#include "CPacketSetCfgReply.h"
#include "CSerializeBinary.h"
#include "CSerializeXML.h"
#include "ClientConfigTypes.h"
#include "GoldenMessages.h"

namespace {

using NWCommunicationEngine::CPacketHeader;
using NWCommunicationEngine::CPacketRender;
using NWCommunicationEngine::IPacketBase;
using SerializeObject::CSerializeBinary;
using SerializeObject::CSerializeXML;
using Bytes = std::vector<uint8_t>;

// Builds one message as a sender does: body at offset 36, then the header in front of it.
Bytes BuildMessage(IPacketBase& packet, uint32_t dwSerial) {
  // Header and body share this one buffer, so the body is written straight into its final place. A
  // failure returns an empty vector, which then fails the comparison in the calling test.
  Bytes buffer(4096);
  CSerializeXML xml;
  if (xml.Initialize(reinterpret_cast<char*>(buffer.data()) + 36, 4096 - 36,
                     CSerializeXML::eModeEncode) != 0) {
    return {};
  }
  CPacketRender render;
  uint32_t dwLength = 0;
  // This has to run before the header is written, since it supplies dwLength.
  if (render.Encoder(xml, dwLength, &packet) != 0) return {};
  CPacketHeader header;
  header.SetSerial(dwSerial);
  header.SetLength(dwLength);
  CSerializeBinary binary;
  binary.Initialize(CSerializeBinary::eModeEncode, buffer.data(), 36);
  header.SerializeEntry(binary);
  // Cutting off the unused tail lets the tests compare whole vectors: a body of 100 bytes gives a
  // message of 136.
  buffer.resize(36 + dwLength);
  return buffer;
}

// The receiving side of one message: the header, then the body through the command id table.
class PacketDecodeTest : public ::testing::Test {
 protected:
  // The render can only create packets once it has the factory, so this runs before each decode
  // test.
  void SetUp() override {
    m_proxy.RegisterProcesses();
    m_proxy.RegisterFactories();
    m_render.SetFactory(m_proxy.GetFactory());
  }
  void TearDown() override {
    m_proxy.UnRegisterFactories();
    m_proxy.UnRegisterProcesses();
  }
  // 0 and the packet, or the decoder's failure.
  int DecodeMessage(Bytes message, std::unique_ptr<IPacketBase>& pPacket) {
    // The message arrives by value, so decoding works on a private copy and the golden data stays
    // as it was.
    CPacketHeader header;
    CSerializeBinary binary;
    binary.Initialize(CSerializeBinary::eModeDecode, message.data(), 36);
    header.SerializeEntry(binary);
    // These are EXPECT checks because the ASSERT macros return without a value and so cannot stand
    // in a function that returns int.
    EXPECT_EQ(0, header.CheckMagic());
    uint32_t dwLength = 0;
    header.GetLength(dwLength);
    // The length in the header counts the body alone, without the 36 header bytes.
    EXPECT_EQ(message.size() - 36, dwLength);
    return DecodeBody(reinterpret_cast<char*>(message.data()) + 36, dwLength, pPacket);
  }
  int DecodeBody(char* pBody, uint32_t dwLength, std::unique_ptr<IPacketBase>& pPacket) {
    CSerializeXML xml;
    // A reader that cannot start gives -1, which keeps it apart from the decoder's own failure
    // value 1. In that case pPacket is left as it was.
    if (xml.Initialize(pBody, dwLength, CSerializeXML::eModeDecode) != 0) return -1;
    IPacketBase* pDecoded = nullptr;
    int iResult = m_render.Decoder(xml, pDecoded);
    // The caller owns whatever the decoder produced, even on failure, so nothing leaks. A packet
    // held from an earlier call is deleted here, and raw pointers to it become invalid.
    pPacket.reset(pDecoded);
    xml.Reset();
    return iResult;
  }
  int DecodeText(std::string text, std::unique_ptr<IPacketBase>& pPacket) {
    // The terminator is counted in the length, so even an empty text reaches the reader as one
    // byte rather than none.
    text.push_back('\0');
    return DecodeBody(text.data(), static_cast<uint32_t>(text.size()), pPacket);
  }

  NWCommunicationEngine::CPacketProxy m_proxy;
  CPacketRender m_render;
};

TEST(PacketEncodeTest, GetRequestsAreTheDocumentedBytes) {
  CmdPacket::CPacketGetCfg defaults;
  EXPECT_EQ(GoldenMessages::Message(2, GoldenMessages::kGetCfgDefaultBody),
            BuildMessage(defaults, 2));
  CmdPacket::CPacketGetCfg netEth;
  netEth.m_dwMainCmd = 101;
  netEth.m_dwAssistCmd = 4;
  EXPECT_EQ(GoldenMessages::Message(32768, GoldenMessages::kGetCfgNetEthBody),
            BuildMessage(netEth, 32768));
}

TEST(PacketEncodeTest, SetRequestCarriesEnvelopeBlockLengthAndVersion) {
  CmdPacket::CPacketSetCfg request;
  request.m_cfgInfo.m_dwMainCommand = 102;
  request.m_cfgInfo.m_dwAssistCommand = 4;
  request.m_cfgInfo.m_dwConfigLen = 72;
  // The braces zero the whole struct, so the bytes behind each copied string are zero and no
  // indeterminate byte gets into the message.
  NetEthStruct netEth{};
  netEth.Valid = 1;
  std::strcpy(netEth.IPAddress, "192.168.1.10");
  std::strcpy(netEth.SubnetMask, "255.255.255.0");
  std::strcpy(netEth.Gateway, "192.168.1.1");
  std::strcpy(netEth.MacAddress, "00:11:22:33:44:55");
  // Copying the struct does not set the block's length; m_dwConfigLen has to be filled in
  // separately, as above.
  std::memcpy(request.m_cfgInfo.m_acConfig, &netEth, sizeof(netEth));
  EXPECT_EQ(GoldenMessages::Message(6, GoldenMessages::kSetCfgNetEthBody),
            BuildMessage(request, 6));
}

// The device's side of the same exchanges reads the requests with the packet classes directly.
template <typename TPacket>
int DecodeRequest(const std::string& body, TPacket& packet) {
  // The reader takes a writable pointer, so it works on a copy of the golden text. The extra one
  // in the length covers the terminator.
  std::string text = body;
  CSerializeXML xml;
  if (xml.Initialize(text.data(), static_cast<uint32_t>(text.size()) + 1,
                     CSerializeXML::eModeDecode) != 0) {
    return -1;
  }
  char acId[CSerializeXML::kIdTextSize] = {};
  // The id is compared as text, so it must be spelled exactly as to_string writes it.
  if (xml.GetAttributeValue(acId) != 0 || std::string(acId) != std::to_string(TPacket::kCommandID)) {
    return -2;
  }
  return xml.Serialize(packet);
}

TEST(PacketEncodeTest, RequestsDecodeToTheirFields) {
  CmdPacket::CPacketGetCfg getCfg;
  // Zero differs from the expected 0xFFFFFFFF, so the check below passes only if decoding really
  // stored the version.
  getCfg.m_dwVersion = 0;
  ASSERT_EQ(0, DecodeRequest(GoldenMessages::kGetCfgNetEthBody, getCfg));
  EXPECT_EQ(101u, getCfg.m_dwMainCmd);
  EXPECT_EQ(4u, getCfg.m_dwAssistCmd);
  EXPECT_EQ(0xFFFFFFFFu, getCfg.m_dwVersion);
  CmdPacket::CPacketGetCfg defaults;
  // The constructor's value would hide a field that was never read, so it is replaced by 1 first.
  defaults.m_dwMainCmd = 1;
  ASSERT_EQ(0, DecodeRequest(GoldenMessages::kGetCfgDefaultBody, defaults));
  EXPECT_EQ(0xFFFFFFFFu, defaults.m_dwMainCmd);
  CmdPacket::CPacketSetCfg setCfg;
  setCfg.m_dwVersion = 0;
  ASSERT_EQ(0, DecodeRequest(GoldenMessages::kSetCfgNetEthBody, setCfg));
  EXPECT_EQ(102u, setCfg.m_cfgInfo.m_dwMainCommand);
  EXPECT_EQ(4u, setCfg.m_cfgInfo.m_dwAssistCommand);
  EXPECT_EQ(72u, setCfg.m_cfgInfo.m_dwConfigLen);
  EXPECT_EQ(0xFFFFFFFFu, setCfg.m_dwVersion);
}

// All three values live in m_cfgInfo but go to different elements: the length onto GetCfgReply
// itself, the two command ids onto its CfgInfo child. Without translated settings nothing follows
// CfgInfo, even though the length says 72.
TEST(PacketEncodeTest, GetReplyAsTheDeviceWritesItWithoutABlock) {
  CmdPacket::CPacketGetCfgReply reply;
  reply.m_dwCmdReply = 0;
  reply.m_dwVersion = 3;
  reply.m_cfgInfo.m_dwMainCommand = 101;
  reply.m_cfgInfo.m_dwAssistCommand = 4;
  reply.m_cfgInfo.m_dwConfigLen = 72;
  const std::string body = GoldenMessages::kDeclaration +
                           "<Command ID=\"15\">\n"
                           "    <GetCfgReply CmdReply=\"0\" Version=\"3\" ConfigLen=\"72\">\n"
                           "        <CfgInfo MainCommand=\"101\" AssistCommand=\"4\" />\n"
                           "    </GetCfgReply>\n"
                           "</Command>\n";
  EXPECT_EQ(GoldenMessages::Message(2, body), BuildMessage(reply, 2));
}

// The decode test for the set reply reads this same golden body, so the two together pin both
// directions.
TEST(PacketEncodeTest, SetReplyAsTheDeviceWritesIt) {
  CmdPacket::CPacketSetCfgReply reply;
  reply.m_dwReplyMsg = 0;
  reply.m_dwVersion = 3;
  EXPECT_EQ(GoldenMessages::Message(6, GoldenMessages::kSetCfgReplyBody), BuildMessage(reply, 6));
}

TEST(PacketEncodeTest, PacketWithoutElementNameLeavesTheEnvelopeAlone) {
  // Serialises nothing, so the expected body shows what the render adds by itself: the declaration
  // and a Command element with the id.
  class CNameless : public IPacketBase {
   public:
    CNameless() : IPacketBase(77) {}
    int Serialize(CSerializeXML&) override { return 0; }
    int CopyTo(IPacketBase* pOther) const override { return CopyByAssignment(*this, pOther); }
  } nameless;
  EXPECT_EQ(GoldenMessages::Message(4, GoldenMessages::kDeclaration + "<Command ID=\"77\" />\n"),
            BuildMessage(nameless, 4));
}

TEST(PacketEncodeTest, BodyTooLargeForTheBufferFails) {
  CmdPacket::CPacketGetCfg request;
  std::vector<char> buffer(64);
  CSerializeXML xml;
  ASSERT_EQ(0, xml.Initialize(buffer.data(), 64, CSerializeXML::eModeEncode));
  CPacketRender render;
  // 99 is a marker: a failed encode must leave the caller's length untouched.
  uint32_t dwLength = 99;
  CLogCapture log;
  EXPECT_EQ(1, render.Encoder(xml, dwLength, &request));
  EXPECT_EQ(99u, dwLength);
  EXPECT_EQ(1u, log.Count("NWCommunicationEngine::CPacketRender::Encoder"));
}

TEST_F(PacketDecodeTest, SetReplyGivesTheVerdict) {
  std::unique_ptr<IPacketBase> pPacket;
  ASSERT_EQ(0, DecodeMessage(GoldenMessages::Message(6, GoldenMessages::kSetCfgReplyBody), pPacket));
  auto* pReply = dynamic_cast<CmdPacket::CPacketSetCfgReply*>(pPacket.get());
  ASSERT_NE(nullptr, pReply);
  EXPECT_EQ(0u, pReply->m_dwReplyMsg);
  EXPECT_EQ(3u, pReply->m_dwVersion);
  // Copied into the caller's reply packet as the session does.
  CmdPacket::CPacketSetCfgReply callers;
  // The type is checked before copying because CopyTo refuses a packet of another class.
  ASSERT_EQ(0, callers.CheckTypeID(pReply));
  ASSERT_EQ(0, pReply->CopyTo(&callers));
  EXPECT_EQ(0u, callers.m_dwReplyMsg);
  EXPECT_EQ(3u, callers.m_dwVersion);
}

TEST_F(PacketDecodeTest, GetReplyGivesIdsLengthAndVerdictWhereverTheBlockSits) {
  // The two bodies place the block's element differently, yet ids, version and verdict must come
  // out the same. The length is checked apart, since where it is read from depends on that place.
  for (const std::string* pBody :
       {&GoldenMessages::kGetCfgReplyNetEthBody, &GoldenMessages::kGetCfgReplyInsideBody}) {
    std::unique_ptr<IPacketBase> pPacket;
    ASSERT_EQ(0, DecodeMessage(GoldenMessages::Message(2, *pBody), pPacket));
    auto* pReply = dynamic_cast<CmdPacket::CPacketGetCfgReply*>(pPacket.get());
    ASSERT_NE(nullptr, pReply);
    EXPECT_EQ(0u, pReply->m_dwCmdReply);
    EXPECT_EQ(3u, pReply->m_dwVersion);
    EXPECT_EQ(101u, pReply->m_cfgInfo.m_dwMainCommand);
    EXPECT_EQ(4u, pReply->m_cfgInfo.m_dwAssistCommand);
  }
  // "ConfigLen" is read from the element that holds the block's element.
  std::unique_ptr<IPacketBase> pPacket;
  ASSERT_EQ(0, DecodeMessage(GoldenMessages::Message(2, GoldenMessages::kGetCfgReplyNetEthBody),
                             pPacket));
  // The static cast is sound because the loop has already proved the type for this same body.
  EXPECT_EQ(72u, static_cast<CmdPacket::CPacketGetCfgReply*>(pPacket.get())->m_cfgInfo.m_dwConfigLen);
}

// A reply that lacks its verdict must not look like one that carries 0, so the constructor's
// nonzero value has to survive decoding.
TEST_F(PacketDecodeTest, GetReplyWithoutVerdictKeepsTheNoReplyValue) {
  std::unique_ptr<IPacketBase> pPacket;
  ASSERT_EQ(0, DecodeText("<Command ID=\"15\"><GetCfgReply Version=\"1\"/></Command>", pPacket));
  auto* pReply = dynamic_cast<CmdPacket::CPacketGetCfgReply*>(pPacket.get());
  ASSERT_NE(nullptr, pReply);
  EXPECT_EQ(32u, pReply->m_dwCmdReply);
  // Decoding into the same pPacket deletes the first reply, so pReply must not be used from here
  // on.
  ASSERT_EQ(0, DecodeText("<Command ID=\"13\"><SetCfgReply Version=\"1\"/></Command>", pPacket));
  auto* pSetReply = dynamic_cast<CmdPacket::CPacketSetCfgReply*>(pPacket.get());
  ASSERT_NE(nullptr, pSetReply);
  EXPECT_NE(0u, pSetReply->m_dwReplyMsg);
}

// The id alone decides whether decoding succeeds. The ReplyMsg of 0 sits on a foreign element and
// must not be picked up, so a result of 0 does not prove that the reply's element was there.
TEST_F(PacketDecodeTest, KnownIdWithoutItsElementGivesConstructorValues) {
  std::unique_ptr<IPacketBase> pPacket;
  ASSERT_EQ(0, DecodeText("<Command ID=\"13\"><Other ReplyMsg=\"0\"/></Command>", pPacket));
  auto* pReply = dynamic_cast<CmdPacket::CPacketSetCfgReply*>(pPacket.get());
  ASSERT_NE(nullptr, pReply);
  EXPECT_EQ(CmdPacket::CPacketSetCfgReply::kNoVerdict, pReply->m_dwReplyMsg);
}

struct FailureCase {
  const char* pszName;
  std::string text;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FailureCase. It prints the name instead of the raw text, which may hold control characters.
void PrintTo(const FailureCase& param, std::ostream* pStream) { *pStream << param.pszName; }

// Combines the registered proxy and render of the base fixture with GetParam.
class PacketDecodeFailureTest : public PacketDecodeTest,
                                public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PacketDecodeFailureTest, FailsWithoutAPacket) {
  std::unique_ptr<IPacketBase> pPacket;
  CLogCapture log;
  // Exactly 1 is expected: the reader must accept each text, even the empty one, and the refusal
  // must come from the decoder, which logs it once.
  EXPECT_EQ(1, DecodeText(GetParam().text, pPacket));
  EXPECT_EQ(nullptr, pPacket.get());
  EXPECT_EQ(1u, log.Count("NWCommunicationEngine::CPacketRender::Decoder"));
}

// Neither "-13" nor 13 followed by seventy zeros may pass for id 13. In the "not_xml" text the
// space after \x02 ends the escape; without it the b would be taken as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, PacketDecodeFailureTest,
    ::testing::Values(
        FailureCase{"letters_give_id_0", "<Command ID=\"abc\"><SetCfgReply/></Command>"},
        FailureCase{"unknown_id", "<Command ID=\"91\"><X/></Command>"},
        FailureCase{"sent_only_id", "<Command ID=\"14\"><GetCfg/></Command>"},
        FailureCase{"held_not_registered_id", "<Command ID=\"74\"/>"},
        FailureCase{"negative_id", "<Command ID=\"-13\"/>"},
        FailureCase{"long_id_cut_before_conversion",
                    "<Command ID=\"13" + std::string(70, '0') + "\"/>"},
        FailureCase{"no_envelope", "<SetCfgReply ReplyMsg=\"0\"/>"},
        FailureCase{"not_xml", "\x01\x02 binary junk"},
        FailureCase{"empty", ""}));

TEST_F(PacketDecodeTest, DigitsAfterTheIdNumberAreWhatCounts) {
  std::unique_ptr<IPacketBase> pPacket;
  // Leading digits decide: "13 trailing" is id 13.
  ASSERT_EQ(0, DecodeText("<Command ID=\"13 trailing\"><SetCfgReply ReplyMsg=\"5\"/></Command>",
                          pPacket));
  auto* pReply = dynamic_cast<CmdPacket::CPacketSetCfgReply*>(pPacket.get());
  ASSERT_NE(nullptr, pReply);
  // The 5 shows that the element is still read after an id with trailing text.
  EXPECT_EQ(5u, pReply->m_dwReplyMsg);
}

TEST_F(PacketDecodeTest, RenderWithoutFactoryFails) {
  CPacketRender bare;
  std::string text = "<Command ID=\"13\"/>";
  CSerializeXML xml;
  ASSERT_EQ(0, xml.Initialize(text.data(), static_cast<uint32_t>(text.size()),
                              CSerializeXML::eModeDecode));
  // A non-null pointer that is never dereferenced: the decoder must overwrite it with null when it
  // fails.
  IPacketBase* pPacket = reinterpret_cast<IPacketBase*>(this);
  EXPECT_EQ(1, bare.Decoder(xml, pPacket));
  EXPECT_EQ(nullptr, pPacket);
}

TEST(ConfigPacketTest, EnvelopeCopiesItsWholeBlock) {
  CmdPacket::CPacketGetCfgReply source;
  ASSERT_NE(nullptr, source.m_cfgInfo.m_acConfig);
  source.m_cfgInfo.m_acConfig[0] = 1;
  // Marking the first and last byte shows that the copy spans the full block.
  source.m_cfgInfo.m_acConfig[CmdPacket::CPacketCfgInfo::kConfigSize - 1] = 2;
  source.m_cfgInfo.m_dwMainCommand = 101;
  source.m_cfgInfo.m_adwReserved[2] = 9;
  source.m_dwCmdReply = 0;
  CmdPacket::CPacketGetCfgReply target;
  ASSERT_EQ(0, source.CopyTo(&target));
  // Each packet must keep a block of its own; a copied pointer would let a change in one show up
  // in the other.
  EXPECT_NE(source.m_cfgInfo.m_acConfig, target.m_cfgInfo.m_acConfig);
  EXPECT_EQ(1, target.m_cfgInfo.m_acConfig[0]);
  EXPECT_EQ(2, target.m_cfgInfo.m_acConfig[CmdPacket::CPacketCfgInfo::kConfigSize - 1]);
  EXPECT_EQ(101u, target.m_cfgInfo.m_dwMainCommand);
  EXPECT_EQ(9u, target.m_cfgInfo.m_adwReserved[2]);
  EXPECT_EQ(0u, target.m_dwCmdReply);
  CmdPacket::CPacketSetCfgReply other;
  // A target of another class is refused.
  EXPECT_EQ(1, source.CopyTo(&other));
}

TEST(ConfigPacketTest, MissingBlockFailsTheSerialisation) {
  CmdPacket::CPacketSetCfg request;
  // Takes the block away, so serialising has to notice the null pointer instead of reading through
  // it.
  request.m_cfgInfo.ReleaseConfig();
  std::vector<char> buffer(1024);
  CSerializeXML xml;
  ASSERT_EQ(0, xml.Initialize(buffer.data(), 1024, CSerializeXML::eModeEncode));
  CLogCapture log;
  EXPECT_EQ(1, xml.Serialize(request));
  EXPECT_EQ(1u, log.Count("CPacketSetCfg::Serialize m_acConfig is NULL\n"));
  CmdPacket::CPacketGetCfgReply reply;
  reply.m_cfgInfo.ReleaseConfig();
  // Called on the packet directly rather than through the serialiser; the result is the same 1,
  // with a line naming this class.
  EXPECT_EQ(1, reply.Serialize(xml));
  EXPECT_EQ(1u, log.Count("CPacketGetCfgReply::Serialize m_acConfig is NULL\n"));
}

}  // namespace
