// The command bodies of the transfers: element and attribute names as the devices read them, in
// the order written, and the nested elements of the logo upload and the stream transfer.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "../serialize/XmlTestSupport.h"
#include "CPacketFileDownloadCreate.h"
#include "CPacketFileDownloadCreateReply.h"
#include "CPacketFileDownloadRelease.h"
#include "CPacketFileDownloadSetLinkIDRequest.h"
#include "CPacketFileUploadCreate.h"
#include "CPacketFileUploadCreateReply.h"
#include "CPacketFileUploadRelease.h"
#include "CPacketStreamTransferConnectReply.h"
#include "CPacketStreamTransferConnectRequest.h"
#include "CPacketStreamTransferDisconnectRequest.h"
#include "CPacketTransparentChannelCreate.h"
#include "CPacketTransparentChannelCreateReply.h"
#include "CPacketTransparentChannelRelease.h"
#include "CPacketTransparentChannelSetLinkIDRequest.h"
#include "CPacketUploadLogoCreate.h"
#include "CPacketUploadLogoCreateReply.h"
#include "CPacketUploadLogoRelease.h"
#include "CPacketVoiceStreamCreateReply.h"
#include "CPacketVoiceStreamCreateRequest.h"
#include "CPacketVoiceStreamDestroyRequest.h"
#include "CPacketVoiceStreamStartRequest.h"
#include "CPacketVoiceStreamStopReply.h"

namespace {

using NWCommunicationEngine::IPacketBase;

// Checks that the transfer packets encode to the exact command text expected and decode back from
// it. Each table row supplies factories for a filled and an empty packet behind IPacketBase, so
// one parameterized test serves every packet type: it checks the command ID, compares the encoded
// text, decodes that text into the empty packet and encodes it again. Two further tests decode
// hand-written text, replies without a verdict and a file name that is too long. Everything
// happens in memory, without a device or a login.
struct tagBodyCase {
  const char* pszName;
  std::function<std::unique_ptr<IPacketBase>()> fnFilled;  // a packet with distinct values
  std::function<std::unique_ptr<IPacketBase>()> fnEmpty;   // a fresh one to decode into
  uint32_t dwCommandID;
  const char* pszElement;  // the packet's element as printed
};

// Builds a row for packet type T, which the caller names, while F is deduced from the filler. The
// concrete type survives only inside the two factories, which is what lets rows of different
// packets share one array. The filler is captured by copy, so the row does not depend on the
// lambda passed in.
template <typename T, typename F>
tagBodyCase Case(const char* pszName, uint32_t dwID, F fnFill, const char* pszElement) {
  return {pszName,
          [fnFill] {
            // Held as T until it is filled, because the fillers set members that IPacketBase does
            // not offer; only then is it handed over as the base.
            auto p = std::make_unique<T>();
            fnFill(*p);
            return std::unique_ptr<IPacketBase>(std::move(p));
          },
          [] { return std::unique_ptr<IPacketBase>(std::make_unique<T>()); }, dwID, pszElement};
}

// The envelope's ID is 1 for every packet, so this text says nothing about the packet's command
// number; that is checked separately through GetTypeID. Encoded text is compared byte for byte, so
// the table's elements must bring their own four-space indentation and closing newline.
std::string Wrapped(const std::string& strElement) {
  return XmlTest::kDeclaration + "<Command ID=\"1\">\n" + strElement + "</Command>\n";
}

// A new packet needs only a row here. The expected elements are written out as literals, so a
// renamed, reordered or dropped attribute fails the comparison. Packets are created when a test
// calls the factories, not while the table is initialized.
const tagBodyCase kBodyCases[] = {
    Case<NWTransparentChannel::CPacketTransparentChannelCreate>(
        "TransparentCreate", 61,
        [](auto& p) {
          // Only two fields are set. The expected text still shows Param1 to Param4 as 0, which
          // fixes both their defaults and that unset attributes are written.
          p.m_dwMajorType = 3;
          p.m_dwMinorType = 9;
        },
        "    <TransparentChannelCreate MajorType=\"3\" MinorType=\"9\" Param1=\"0\" Param2=\"0\" "
        "Param3=\"0\" Param4=\"0\" />\n"),
    Case<NWTransparentChannel::CPacketTransparentChannelCreateReply>(
        "TransparentCreateReply", 62,
        [](auto& p) {
          // This reply writes MediaFlag before CmdReply; the other create replies in the table put
          // CmdReply first.
          p.m_dwMediaFlag = 77;
          p.m_dwCmdReply = 0;
        },
        "    <TransparentChannelCreateReply MediaFlag=\"77\" CmdReply=\"0\" />\n"),
    Case<NWTransparentChannel::CPacketTransparentChannelRelease>(
        "TransparentRelease", 64, [](auto& p) { p.m_dwMediaFlag = 5; },
        "    <TransparentChannelRelease MediaFlag=\"5\" />\n"),
    Case<NWTransparentChannel::CPacketTransparentChannelSetLinkIDRequest>(
        "TransparentLinkID", 183,
        [](auto& p) {
          p.m_dwMediaSession = 5;
          p.m_dwLinkID = 6;
        },
        "    <TransparentChannelSetLinkIDRequest MediaSession=\"5\" LinkID=\"6\" />\n"),
    Case<NWRemoteCommand::CPacketUploadLogoCreate>(
        "LogoCreate", 243,
        [](auto& p) {
          p.m_dwChannel = 2;
          p.m_cParameter.m_dwLogoPictureValue = 1;
          // Gives 10 to 14, so Parameter_0 must print 10 and Parameter_4 must print 14. An element
          // written under the wrong index shows up at once.
          for (int i = 0; i < 5; ++i) p.m_cParameter.m_arrParameter[i] = 10 + i;
          p.m_cParameter.m_dwBufLen = 4097;
        },
        "    <UploadLogoCreate Channel=\"2\">\n"
        "        <UploadLogoParameter eLogoPictureValue=\"1\" BufLen=\"4097\">\n"
        "            <Parameter Parameter_0=\"10\" Parameter_1=\"11\" Parameter_2=\"12\" "
        "Parameter_3=\"13\" Parameter_4=\"14\" />\n"
        "        </UploadLogoParameter>\n"
        "    </UploadLogoCreate>\n"),
    Case<NWRemoteCommand::CPacketUploadLogoCreateReply>(
        "LogoCreateReply", 244,
        [](auto& p) {
          p.m_dwCmdReply = 0;
          p.m_dwMediaFlag = 12;
        },
        "    <UploadLogoCreateReply CmdReply=\"0\" MediaFlag=\"12\" />\n"),
    Case<NWRemoteCommand::CPacketUploadLogoRelease>(
        "LogoRelease", 245, [](auto& p) { p.m_dwMediaFlag = 12; },
        "    <UploadLogoRelease MediaFlag=\"12\" />\n"),
    Case<NWFileUpload::CPacketFileUploadCreate>(
        "UploadCreate", 51,
        [](auto& p) {
          // Version is left unset and must appear as an empty attribute rather than be left out.
          std::strcpy(p.m_acFileName, "fw.bin");
          p.m_dwFileSize = 3145728;
          p.m_dwFileUse = 1;
        },
        "    <FileUploadCreate FileName=\"fw.bin\" FileSize=\"3145728\" FileUse=\"1\" "
        "Version=\"\" />\n"),
    Case<NWFileUpload::CPacketFileUploadCreateReply>(
        "UploadCreateReply", 52,
        [](auto& p) {
          p.m_dwCmdReply = 0;
          p.m_dwMediaFlag = 40;
        },
        "    <FileUploadCreateReply CmdReply=\"0\" MediaFlag=\"40\" />\n"),
    Case<NWFileUpload::CPacketFileUploadRelease>(
        "UploadRelease", 54, [](auto& p) { p.m_dwMediaFlag = 40; },
        "    <FileUploadRelease MediaFlag=\"40\" />\n"),
    Case<NWFileDownload::CPacketFileDownloadCreate>(
        "DownloadCreate", 56,
        [](auto& p) {
          std::strcpy(p.m_acFileName, "ch01_0001.mp4");
          p.m_dwFileType = 4;
        },
        "    <FileDownloadCreate FileName=\"ch01_0001.mp4\" FileType=\"4\" />\n"),
    Case<NWFileDownload::CPacketFileDownloadCreateReply>(
        "DownloadCreateReply", 57,
        [](auto& p) {
          // A fresh reply does not count as accepted, so the 0 must really be decoded for the
          // second encoding to match.
          p.m_dwCmdReply = 0;
          p.m_dwMediaFlag = 41;
        },
        "    <FileDownloadCreateReply CmdReply=\"0\" MediaFlag=\"41\" />\n"),
    Case<NWFileDownload::CPacketFileDownloadRelease>(
        "DownloadRelease", 59, [](auto& p) { p.m_dwMediaFlag = 41; },
        "    <FileDownloadRelease MediaFlag=\"41\" />\n"),
    Case<NWFileDownload::CPacketFileDownloadSetLinkIDRequest>(
        "DownloadLinkID", 181,
        [](auto& p) {
          p.m_dwMediaSession = 41;
          p.m_dwLinkID = 42;
        },
        "    <FileDownloadSetLinkIDRequest MediaSession=\"41\" LinkID=\"42\" />\n"),
    Case<StreamPacket::CPacketVoiceStreamCreateRequest>(
        "VoiceCreate", 148,
        [](auto& p) {
          // TransferMode is written before VoiceMode, the reverse of VoiceStreamConnectPara, whose
          // initializers give the voice mode first.
          p.m_dwChannel = 1;
          p.m_dwTransferMode = 1;
          p.m_dwVoiceMode = 3;
        },
        "    <VoiceStreamCreateRequest Channel=\"1\" TransferMode=\"1\" VoiceMode=\"3\" />\n"),
    Case<StreamPacket::CPacketVoiceStreamCreateReply>(
        "VoiceCreateReply", 149,
        [](auto& p) {
          p.m_dwCmdReply = 0;
          p.m_dwMediaFlag = 8;
        },
        "    <VoiceStreamCreateReply CmdReply=\"0\" MediaFlag=\"8\" />\n"),
    Case<StreamPacket::CPacketVoiceStreamStartRequest>(
        "VoiceStart", 150, [](auto& p) { p.m_dwMediaSession = 8; },
        "    <VoiceStreamStartRequest MediaSession=\"8\" />\n"),
    Case<StreamPacket::CPacketVoiceStreamStopReply>(
        "VoiceStopReply", 153, [](auto& p) { p.m_dwResult = 0; },
        "    <VoiceStreamStopReply Result=\"0\" />\n"),
    Case<StreamPacket::CPacketVoiceStreamDestroyRequest>(
        "VoiceDestroy", 154, [](auto& p) { p.m_dwMediaFlag = 8; },
        "    <VoiceStreamDestroyRequest MediaFlag=\"8\" />\n"),
    Case<StreamPacket::CPacketStreamTransferConnectRequest>(
        "TransferConnect", 205,
        [](auto& p) {
          p.m_nChannel = 3;
          // Must be a reference: values set on a copy would never reach the packet. The fields
          // spread over three nested elements, with the channel on the outermost and the overlay
          // text on the innermost.
          auto& para = p.m_cStreamTransferPara;
          para.m_dwTransferMode = 1;
          para.m_dwStreamSourceValue = 2;
          // The codecs 4 and 5 and the resolution 12 are each one below a value that the connect
          // export refuses.
          para.m_dwVideoCodecValue = 4;
          para.m_dwVoiceCodecValue = 5;
          para.m_dwResolutionValue = 12;
          para.m_cOSDInformation.m_dwEnable = 1;
          // The space in the text has to survive inside the attribute in both directions.
          std::strcpy(para.m_cOSDInformation.m_szOSDText, "Gate 3");
        },
        "    <StreamTransferConnectRequest Channel=\"3\">\n"
        "        <StreamTransferPara TransferMode=\"1\" StreamSourceValue=\"2\" "
        "VideoCodecValue=\"4\" VoiceCodecValue=\"5\" ResolutionValue=\"12\">\n"
        "            <OSDInformation Enable=\"1\" OSDText=\"Gate 3\" />\n"
        "        </StreamTransferPara>\n"
        "    </StreamTransferConnectRequest>\n"),
    Case<StreamPacket::CPacketStreamTransferConnectReply>(
        "TransferConnectReply", 206,
        [](auto& p) {
          // The stream transfer reply calls its session MediaSessionID, where the other create
          // replies say MediaFlag.
          p.m_dwCmdReply = 0;
          p.m_dwMediaSessionID = 99;
        },
        "    <StreamTransferConnectReply CmdReply=\"0\" MediaSessionID=\"99\" />\n"),
    Case<StreamPacket::CPacketStreamTransferDisconnectRequest>(
        "TransferDisconnect", 207, [](auto& p) { p.m_dwMediaSessionID = 99; },
        "    <StreamTransferDisconnectRequest MediaSessionID=\"99\" />\n"),
};

class TransferBodyTest : public ::testing::TestWithParam<tagBodyCase> {};

// Comparing text rather than fields lets the test run without knowing the concrete packet type.
// The first comparison ties the text to the literal, and the second shows that decoding lost
// nothing the encoder writes.
TEST_P(TransferBodyTest, EncodesTheDocumentedElementAndDecodesItBack) {
  const tagBodyCase& c = GetParam();
  std::unique_ptr<IPacketBase> pFilled = c.fnFilled();
  // No row expects 0, so an ID that GetTypeID left untouched would fail the comparison.
  uint32_t dwID = 0;
  pFilled->GetTypeID(dwID);
  EXPECT_EQ(c.dwCommandID, dwID);
  const std::string strText = XmlTest::Encode(*pFilled);
  EXPECT_EQ(Wrapped(c.pszElement), strText);
  // What a peer writes decodes into every field: encoding the decoded copy gives the same text.
  std::unique_ptr<IPacketBase> pDecoded = c.fnEmpty();
  // Asserted, because encoding a packet that failed to decode would only add a misleading second
  // failure.
  ASSERT_EQ(0, XmlTest::Decode(strText, *pDecoded));
  EXPECT_EQ(strText, XmlTest::Encode(*pDecoded));
}

// Names each test after its row, so a failure points at the packet concerned.
INSTANTIATE_TEST_SUITE_P(Transfers, TransferBodyTest, ::testing::ValuesIn(kBodyCases),
                         [](const auto& info) { return std::string(info.param.pszName); });

// A reply that lacks its verdict must not read as accepted.
TEST(TransferReplyTest, ReplyWithoutVerdictIsNotAccepted) {
  // Zero is the verdict of an accepted request, so a missing attribute must leave something else
  // in the field. The MediaFlag of 4 is checked as well, to show that the element was read and the
  // nonzero verdict does not come from a skipped reply.
  NWFileDownload::CPacketFileDownloadCreateReply download;
  ASSERT_EQ(0, XmlTest::Decode(Wrapped("<FileDownloadCreateReply MediaFlag=\"4\" />"), download));
  EXPECT_EQ(4u, download.m_dwMediaFlag);
  EXPECT_NE(0u, download.m_dwCmdReply);
  // The same rule for a reply without a single attribute, whose verdict is called Result.
  StreamPacket::CPacketVoiceStreamStopReply stop;
  ASSERT_EQ(0, XmlTest::Decode(Wrapped("<VoiceStreamStopReply />"), stop));
  EXPECT_NE(0u, stop.m_dwResult);
}

// A file name longer than the field is cut inside it, never written past it.
TEST(TransferReplyTest, LongFileNameIsCutToItsField) {
  NWFileDownload::CPacketFileDownloadCreate create;
  // Of the 400 characters 255 must remain, followed by a terminator, since the comparison reads
  // the field as a C string. The decode still returns 0: an overlong name is shortened, not
  // reported as an error.
  const std::string strLong(400, 'a');
  ASSERT_EQ(
      0, XmlTest::Decode(Wrapped("<FileDownloadCreate FileName=\"" + strLong + "\" />"), create));
  EXPECT_EQ(std::string(255, 'a'), std::string(create.m_acFileName));
}

}  // namespace
