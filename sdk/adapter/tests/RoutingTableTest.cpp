// The routing table of the adapter's exports, one case per export: which library function each
// reaches, with which translated handle and arguments, and which result comes back. Every case
// runs for the private protocol and for ONVIF.

#include <functional>
#include <vector>

#include "CBrevanFakeTest.h"

namespace {

// Arguments that the adapter must pass on unchanged: a number and the address of a buffer large
// enough for any record (the fakes never read through it).
constexpr uint32_t kNumber = 0x5A5A;
// Static storage keeps this address fixed for the whole run, so the word recorded for a call can
// be compared with the address afterwards. The 16-byte alignment lets the same address serve as a
// pointer to record types that need more than byte alignment.
alignas(16) uint8_t g_abyArgument[1 << 20];

// Converts to whatever pointer type a parameter asks for: the compiler deduces T from the
// parameter, so one constant fits exports with different record types. It does not convert to
// integers, so a case that puts kPointer where the export takes a number fails to compile.
struct AnyPointer {
  template <typename T>
  operator T*() const {
    return reinterpret_cast<T*>(g_abyArgument);
  }
};
constexpr AnyPointer kPointer;

// The buffer address in the 64-bit form the recorder stores. Going through the unsigned uintptr_t
// means that widening a shorter address adds zero bits and no sign bits.
uint64_t PointerWord() { return reinterpret_cast<uintptr_t>(g_abyArgument); }

// What the argument after the handle is.
enum eNext { NONE, NUMBER, POINTER };

// Gives 0x5A5A (23130) for NUMBER and the buffer address for everything else, NONE included.
// Callers must therefore rule out NONE before they compare.
uint64_t ExpectedWord(eNext eKind) { return eKind == NUMBER ? kNumber : PointerWord(); }

// The adapter's handles, as a caller of the exports would hold them. They are passed to the case
// functions by reference because an open writes hOut and its close reads it back. -1 marks a
// handle that has not been opened.
struct Handles {
  int32_t hUser = -1;
  int32_t hStream = -1;
  int32_t hSecondStream = -1;
  int32_t hOut = -1;
};

// Decides how the recorded words are read. USER and STREAM expect the library handle in word 0,
// TWO_STREAMS expects two stream handles and nothing more, and OPEN expects the user handle in
// word 1, because the address for the new handle comes first.
enum eFamily { USER, STREAM, TWO_STREAMS, OPEN };

// One row of the table. The calls are lambdas without captures, so they convert to plain function
// pointers and must get their handles through the parameter. The last two fields have defaults,
// which lets rows that open nothing leave them out.
struct RoutingCase {
  const char* pszExport;
  eFamily eFamilyOf;
  const char* pszOperation;  // the library function without its prefix
  // Covers just the argument directly after the handle. Further arguments are passed in the calls,
  // but the test does not compare them.
  eNext eNextArgument;
  int32_t (*pfnCall)(Handles&);
  // An OPEN row must fill in both this and pfnClose. The test appends this name to the prefix and
  // calls the function without a null check.
  const char* pszCloseOperation = nullptr;  // opens: the close that ends them
  int32_t (*pfnClose)(Handles&) = nullptr;
};

// Builds the table on the first call and returns the same one from then on, so both protocol runs
// walk identical rows. A new export needs one row here, with the family that matches where its
// handle stands among the arguments.
const std::vector<RoutingCase>& RoutingCases() {
  static const std::vector<RoutingCase> cases = {
      {"Brevan_UnSubscribeEvent", USER, "UnSubscribeEvent", NUMBER,
       [](Handles& h) { return Brevan_UnSubscribeEvent(h.hUser, kNumber); }},
      {"Brevan_SetConfig", USER, "SetConfig", POINTER,
       [](Handles& h) { return Brevan_SetConfig(h.hUser, kPointer); }},
      {"Brevan_SetConfigV2", USER, "SetConfigV2", POINTER,
       [](Handles& h) { return Brevan_SetConfigV2(h.hUser, kPointer); }},
      {"Brevan_GetConfig", USER, "GetConfig", POINTER,
       [](Handles& h) { return Brevan_GetConfig(h.hUser, kPointer); }},
      {"Brevan_GetConfigV2", USER, "GetConfigV2", POINTER,
       [](Handles& h) { return Brevan_GetConfigV2(h.hUser, kPointer); }},
      {"Brevan_DeviceControl", USER, "DeviceControl", NUMBER,
       [](Handles& h) { return Brevan_DeviceControl(h.hUser, kNumber); }},
      {"Brevan_ForceIFrame", USER, "ForceIFrame", NUMBER,
       [](Handles& h) { return Brevan_ForceIFrame(h.hUser, kNumber); }},
      {"Brevan_AlarmClear", USER, "AlarmClear", NUMBER,
       [](Handles& h) { return Brevan_AlarmClear(h.hUser, kNumber, kNumber); }},
      {"Brevan_ImageCapture", USER, "ImageCapture", NUMBER,
       [](Handles& h) { return Brevan_ImageCapture(h.hUser, kNumber, kNumber, kPointer); }},
      {"Brevan_FileLock", USER, "FileLock", POINTER,
       [](Handles& h) { return Brevan_FileLock(h.hUser, kPointer, kNumber); }},
      {"Brevan_RecordControl", USER, "RecordControl", NUMBER,
       [](Handles& h) { return Brevan_RecordControl(h.hUser, kNumber, kNumber); }},
      {"Brevan_AlarmoutControl", USER, "AlarmoutControl", NUMBER,
       [](Handles& h) { return Brevan_AlarmoutControl(h.hUser, kNumber, kNumber); }},
      {"Brevan_AlarminStateGet", USER, "AlarminStateGet", POINTER,
       [](Handles& h) { return Brevan_AlarminStateGet(h.hUser, kPointer, kPointer); }},
      {"Brevan_AlarmoutStateGet", USER, "AlarmoutStateGet", POINTER,
       [](Handles& h) { return Brevan_AlarmoutStateGet(h.hUser, kPointer, kPointer); }},
      {"Brevan_RealStreamConnect", OPEN, "RealStreamConnect", POINTER,
       [](Handles& h) { return Brevan_RealStreamConnect(&h.hOut, h.hUser, kPointer); },
       "RealStreamDisconnect", [](Handles& h) { return Brevan_RealStreamDisconnect(h.hOut); }},
      {"Brevan_HistoryStreamCreate", OPEN, "HistoryStreamCreate", POINTER,
       [](Handles& h) { return Brevan_HistoryStreamCreate(&h.hOut, h.hUser, kPointer, kNumber); },
       "HistoryStreamDestroy", [](Handles& h) { return Brevan_HistoryStreamDestroy(h.hOut); }},
      {"Brevan_HistoryStreamMultiTypeCreate", OPEN, "HistoryStreamMultiTypeCreate", POINTER,
       [](Handles& h) {
         // Ends with the same HistoryStreamDestroy as the plain create, so two rows of the table
         // name that close.
         return Brevan_HistoryStreamMultiTypeCreate(&h.hOut, h.hUser, kPointer, kNumber);
       },
       "HistoryStreamDestroy", [](Handles& h) { return Brevan_HistoryStreamDestroy(h.hOut); }},
      {"Brevan_HistoryStreamPosition", STREAM, "HistoryStreamPosition", NUMBER,
       [](Handles& h) { return Brevan_HistoryStreamPosition(h.hStream, kNumber, kPointer); }},
      {"Brevan_HistoryStreamSync", TWO_STREAMS, "HistoryStreamSync", NONE,
       [](Handles& h) { return Brevan_HistoryStreamSync(h.hStream, h.hSecondStream); }},
      {"Brevan_HistoryStreamUnSync", TWO_STREAMS, "HistoryStreamUnSync", NONE,
       [](Handles& h) { return Brevan_HistoryStreamUnSync(h.hStream, h.hSecondStream); }},
      {"Brevan_HistoryStreamSetSpeed", STREAM, "HistoryStreamSetSpeed", NUMBER,
       [](Handles& h) { return Brevan_HistoryStreamSetSpeed(h.hStream, kNumber); }},
      {"Brevan_VoiceStreamConnect", OPEN, "VoiceStreamConnect", POINTER,
       [](Handles& h) { return Brevan_VoiceStreamConnect(&h.hOut, h.hUser, kPointer); },
       "VoiceStreamDisconnect", [](Handles& h) { return Brevan_VoiceStreamDisconnect(h.hOut); }},
      {"Brevan_VoiceStreamSend", STREAM, "VoiceStreamSend", POINTER,
       [](Handles& h) { return Brevan_VoiceStreamSend(h.hStream, kPointer); }},
      {"Brevan_StreamMediaControl", STREAM, "StreamMediaControl", NUMBER,
       [](Handles& h) { return Brevan_StreamMediaControl(h.hStream, kNumber); }},
      {"Brevan_SetStreamMediaLinkID", STREAM, "SetStreamMediaLinkID", NUMBER,
       [](Handles& h) { return Brevan_SetStreamMediaLinkID(h.hStream, kNumber); }},
      {"Brevan_QueryStreamMediaLinkID", USER, "QueryStreamMediaLinkID", NUMBER,
       [](Handles& h) { return Brevan_QueryStreamMediaLinkID(h.hUser, kNumber, kPointer); }},
      {"Brevan_HistoryStreamQueryConnect", OPEN, "HistoryStreamQueryConnect", POINTER,
       [](Handles& h) { return Brevan_HistoryStreamQueryConnect(&h.hOut, h.hUser, kPointer); },
       "HistoryStreamQueryDisconnect",
       [](Handles& h) { return Brevan_HistoryStreamQueryDisconnect(h.hOut); }},
      {"Brevan_HistoryStreamMultiTypeQueryConnect", OPEN, "HistoryStreamMultiTypeQueryConnect",
       POINTER,
       [](Handles& h) {
         // Shares HistoryStreamQueryDisconnect with the plain history query, although the matching
         // Next calls are two separate exports.
         return Brevan_HistoryStreamMultiTypeQueryConnect(&h.hOut, h.hUser, kPointer);
       },
       "HistoryStreamQueryDisconnect",
       [](Handles& h) { return Brevan_HistoryStreamQueryDisconnect(h.hOut); }},
      {"Brevan_HistoryStreamQueryNext", STREAM, "HistoryStreamQueryNext", POINTER,
       [](Handles& h) { return Brevan_HistoryStreamQueryNext(h.hStream, kPointer); }},
      {"Brevan_HistoryStreamMultiTypeQueryNext", STREAM, "HistoryStreamMultiTypeQueryNext", POINTER,
       [](Handles& h) { return Brevan_HistoryStreamMultiTypeQueryNext(h.hStream, kPointer); }},
      {"Brevan_FileQueryConnect", OPEN, "FileQueryConnect", POINTER,
       [](Handles& h) { return Brevan_FileQueryConnect(&h.hOut, h.hUser, kPointer); },
       "FileQueryDisconnect", [](Handles& h) { return Brevan_FileQueryDisconnect(h.hOut); }},
      {"Brevan_FileQueryNext", STREAM, "FileQueryNext", POINTER,
       [](Handles& h) { return Brevan_FileQueryNext(h.hStream, kPointer); }},
      {"Brevan_HistoryLogQueryConnect", OPEN, "HistoryLogQueryConnect", POINTER,
       [](Handles& h) { return Brevan_HistoryLogQueryConnect(&h.hOut, h.hUser, kPointer); },
       "HistoryLogQueryDisconnect",
       [](Handles& h) { return Brevan_HistoryLogQueryDisconnect(h.hOut); }},
      {"Brevan_HistoryLogQueryNext", STREAM, "HistoryLogQueryNext", POINTER,
       [](Handles& h) { return Brevan_HistoryLogQueryNext(h.hStream, kPointer); }},
      {"Brevan_TransparentChannelConnect", OPEN, "TransparentChannelConnect", POINTER,
       [](Handles& h) { return Brevan_TransparentChannelConnect(&h.hOut, h.hUser, kPointer); },
       "TransparentChannelDisconnect",
       [](Handles& h) { return Brevan_TransparentChannelDisconnect(h.hOut); }},
      {"Brevan_TransparentChannelWrite", STREAM, "TransparentChannelWrite", POINTER,
       [](Handles& h) { return Brevan_TransparentChannelWrite(h.hStream, kPointer); }},
      {"Brevan_FileUploadConnect", OPEN, "FileUploadConnect", POINTER,
       [](Handles& h) { return Brevan_FileUploadConnect(&h.hOut, h.hUser, kPointer); },
       "FileUploadDisconnect", [](Handles& h) { return Brevan_FileUploadDisconnect(h.hOut); }},
      {"Brevan_FileUploadControl", STREAM, "FileUploadControl", NUMBER,
       [](Handles& h) { return Brevan_FileUploadControl(h.hStream, kNumber); }},
      {"Brevan_FileDownloadConnect", OPEN, "FileDownloadConnect", POINTER,
       [](Handles& h) { return Brevan_FileDownloadConnect(&h.hOut, h.hUser, kPointer); },
       "FileDownloadDisconnect", [](Handles& h) { return Brevan_FileDownloadDisconnect(h.hOut); }},
      {"Brevan_FileDownloadControl", STREAM, "FileDownloadControl", NUMBER,
       [](Handles& h) { return Brevan_FileDownloadControl(h.hStream, kNumber); }},
      {"Brevan_PTZControl", USER, "PTZControl", NUMBER,
       [](Handles& h) {
         // The first of the six numbers is the one compared with word 1. The others are there to
         // complete the call.
         return Brevan_PTZControl(h.hUser, kNumber, kNumber, kNumber, kNumber, kNumber, kNumber);
       }},
      {"Brevan_DataExistCheck", USER, "DataExistCheck", NUMBER,
       [](Handles& h) {
         // The mix of kNumber and kPointer also checks the signature at compile time, since
         // neither constant converts to the other kind of parameter.
         return Brevan_DataExistCheck(h.hUser, kNumber, kNumber, kNumber, kPointer, kPointer);
       }},
      {"Brevan_DiskGroupManage", USER, "DiskGroupManage", NUMBER,
       [](Handles& h) {
         return Brevan_DiskGroupManage(h.hUser, kNumber, kNumber, kNumber, kNumber);
       }},
      {"Brevan_GetMultiTypeDataSize", USER, "GetMultiTypeDataSize", NUMBER,
       [](Handles& h) {
         // Takes the same kinds of argument as Brevan_GetDataSize below. Only the recorded
         // function name tells the two routes apart, so the operation strings must not be swapped.
         return Brevan_GetMultiTypeDataSize(h.hUser, kNumber, kNumber, kNumber, kPointer, kPointer,
                                            kNumber, kPointer);
       }},
      {"Brevan_GetDataSize", USER, "GetDataSize", NUMBER,
       [](Handles& h) {
         return Brevan_GetDataSize(h.hUser, kNumber, kNumber, kNumber, kPointer, kPointer, kNumber,
                                   kPointer);
       }},
      {"Brevan_SetScreenSplitMode", USER, "SetScreenSplitMode", NUMBER,
       [](Handles& h) { return Brevan_SetScreenSplitMode(h.hUser, kNumber, kNumber, kPointer); }},
      {"Brevan_PanelGetStatus", USER, "PanelGetStatus", POINTER,
       [](Handles& h) { return Brevan_PanelGetStatus(h.hUser, kPointer); }},
      {"Brevan_PanelSetStatus", USER, "PanelSetStatus", POINTER,
       [](Handles& h) { return Brevan_PanelSetStatus(h.hUser, kPointer); }},
      {"Brevan_PanelControl", USER, "PanelControl", POINTER,
       [](Handles& h) { return Brevan_PanelControl(h.hUser, kPointer); }},
      {"Brevan_SetChromaDefault", USER, "SetChromaDefault", NUMBER,
       [](Handles& h) { return Brevan_SetChromaDefault(h.hUser, kNumber, kNumber); }},
      {"Brevan_StreamTransferConnect", OPEN, "StreamTransferConnect", NUMBER,
       [](Handles& h) { return Brevan_StreamTransferConnect(&h.hOut, h.hUser, kNumber, kPointer); },
       "StreamTransferDisconnect",
       [](Handles& h) { return Brevan_StreamTransferDisconnect(h.hOut); }},
      {"Brevan_StreamTransferSend", STREAM, "StreamTransferSend", POINTER,
       [](Handles& h) { return Brevan_StreamTransferSend(h.hStream, kPointer); }},
      {"Brevan_DecoderDynamicConnect", USER, "DecoderDynamicConnect", NUMBER,
       [](Handles& h) { return Brevan_DecoderDynamicConnect(h.hUser, kNumber, kPointer); }},
      {"Brevan_DecoderDynamicDisconnect", USER, "DecoderDynamicDisconnect", NUMBER,
       [](Handles& h) { return Brevan_DecoderDynamicDisconnect(h.hUser, kNumber, kNumber); }},
      {"Brevan_DecoderSetConfig", USER, "DecoderSetConfig", POINTER,
       [](Handles& h) { return Brevan_DecoderSetConfig(h.hUser, kPointer); }},
      {"Brevan_DecoderGetConfig", USER, "DecoderGetConfig", POINTER,
       [](Handles& h) { return Brevan_DecoderGetConfig(h.hUser, kPointer); }},
      {"Brevan_DecoderSetChannelConfig", USER, "DecoderSetChannelConfig", NUMBER,
       [](Handles& h) { return Brevan_DecoderSetChannelConfig(h.hUser, kNumber, kPointer); }},
      {"Brevan_DecoderGetChannelConfig", USER, "DecoderGetChannelConfig", NUMBER,
       [](Handles& h) { return Brevan_DecoderGetChannelConfig(h.hUser, kNumber, kPointer); }},
      {"Brevan_DecoderSetVideoStandard", USER, "DecoderSetVideoStandard", NUMBER,
       [](Handles& h) { return Brevan_DecoderSetVideoStandard(h.hUser, kNumber, kPointer); }},
      {"Brevan_DecoderGetVideoStandard", USER, "DecoderGetVideoStandard", NUMBER,
       [](Handles& h) { return Brevan_DecoderGetVideoStandard(h.hUser, kNumber, kPointer); }},
      {"Brevan_DecoderSetChannelLoopConfig", USER, "DecoderSetChannelLoopConfig", NUMBER,
       [](Handles& h) { return Brevan_DecoderSetChannelLoopConfig(h.hUser, kNumber, kPointer); }},
      {"Brevan_DecoderGetChannelLoopConfig", USER, "DecoderGetChannelLoopConfig", NUMBER,
       [](Handles& h) { return Brevan_DecoderGetChannelLoopConfig(h.hUser, kNumber, kPointer); }},
      {"Brevan_DecoderChannelSetLoopEnable", USER, "DecoderChannelSetLoopEnable", NUMBER,
       [](Handles& h) { return Brevan_DecoderChannelSetLoopEnable(h.hUser, kNumber, kNumber); }},
      {"Brevan_DecoderChannelGetLoopEnable", USER, "DecoderChannelGetLoopEnable", NUMBER,
       [](Handles& h) { return Brevan_DecoderChannelGetLoopEnable(h.hUser, kNumber, kPointer); }},
      {"Brevan_DecoderGetLoopEnable", USER, "DecoderGetLoopEnable", POINTER,
       [](Handles& h) { return Brevan_DecoderGetLoopEnable(h.hUser, kPointer); }},
      {"Brevan_DecoderGetChannelInformation", USER, "DecoderGetChannelInformation", NUMBER,
       [](Handles& h) { return Brevan_DecoderGetChannelInformation(h.hUser, kNumber, kPointer); }},
      {"Brevan_DecoderChannelGetStatus", USER, "DecoderChannelGetStatus", POINTER,
       [](Handles& h) { return Brevan_DecoderChannelGetStatus(h.hUser, kPointer); }},
      {"Brevan_DecoderChannelSetPlayStatus", USER, "DecoderChannelSetPlayStatus", NUMBER,
       [](Handles& h) { return Brevan_DecoderChannelSetPlayStatus(h.hUser, kNumber, kPointer); }},
      {"Brevan_DecoderChannelGetPlayStatus", USER, "DecoderChannelGetPlayStatus", POINTER,
       [](Handles& h) { return Brevan_DecoderChannelGetPlayStatus(h.hUser, kPointer); }},
      {"Brevan_UploadLogo", USER, "UploadLogo", NUMBER,
       [](Handles& h) { return Brevan_UploadLogo(h.hUser, kNumber, kPointer); }},
      {"Brevan_DecoderChannelLogoSwitch", USER, "DecoderChannelLogoSwitch", NUMBER,
       [](Handles& h) { return Brevan_DecoderChannelLogoSwitch(h.hUser, kNumber, kNumber); }},
      {"Brevan_DecoderChannelDisplayControl", USER, "DecoderChannelDisplayControl", NUMBER,
       [](Handles& h) { return Brevan_DecoderChannelDisplayControl(h.hUser, kNumber, kPointer); }},
      {"Brevan_DecoderSetDisplayConfig", USER, "DecoderSetDisplayConfig", NUMBER,
       [](Handles& h) { return Brevan_DecoderSetDisplayConfig(h.hUser, kNumber, kPointer); }},
      {"Brevan_DecoderGetDisplayConfig", USER, "DecoderGetDisplayConfig", NUMBER,
       [](Handles& h) { return Brevan_DecoderGetDisplayConfig(h.hUser, kNumber, kPointer); }},
      {"Brevan_TransmitHistoryStreamQueryConnect", OPEN, "TransmitHistoryStreamQueryConnect",
       POINTER,
       [](Handles& h) {
         // Unlike the multi-type query, this one has a close of its own,
         // TransmitHistoryStreamQueryDisconnect.
         return Brevan_TransmitHistoryStreamQueryConnect(&h.hOut, h.hUser, kPointer);
       },
       "TransmitHistoryStreamQueryDisconnect",
       [](Handles& h) { return Brevan_TransmitHistoryStreamQueryDisconnect(h.hOut); }},
      {"Brevan_TransmitHistoryStreamQueryNext", STREAM, "TransmitHistoryStreamQueryNext", POINTER,
       [](Handles& h) { return Brevan_TransmitHistoryStreamQueryNext(h.hStream, kPointer); }},
      {"Brevan_GetSDKVersionByHandle", USER, "GetSDKVersionByHandle", POINTER,
       [](Handles& h) { return Brevan_GetSDKVersionByHandle(h.hUser, kPointer); }},
      {"Brevan_DecoderChannelGetOSDTime", USER, "DecoderChannelGetOSDTime", NUMBER,
       [](Handles&
              h) { return Brevan_DecoderChannelGetOSDTime(h.hUser, kNumber, kPointer, kNumber); }},
  };
  return cases;
}

// The three library handles differ from one another, so a mixed-up handle shows up as a wrong
// number: two swapped streams would record 600789 in word 0 instead of 600456. They also lie below
// 700000, where the recorder starts numbering handles that no test has chosen.
constexpr int32_t kLibraryUser = 600123;
constexpr int32_t kLibraryStream = 600456;
constexpr int32_t kLibrarySecondStream = 600789;
// Must not be 0, which is the recorder's answer for a function with no programmed result. Getting
// 57 back shows that the export passed on the library's own answer.
constexpr int32_t kPassedResult = 57;

// Logs in one user and opens two streams for the protocol given as the test parameter. GoogleTest
// builds a new fixture object for each test, so every test starts with freshly opened handles.
class BrevanRoutingTableTest : public CBrevanFakeTest,
                               public ::testing::WithParamInterface<int32_t> {
 protected:
  void SetUp() override {
    CBrevanFakeTest::SetUp();
    StartAdapter();
    // The login must come before the two opens, which need the user handle it returns. Each helper
    // is given the library handle that is expected in the recorded words later on.
    m_stHandles.hUser = Login(GetParam(), kLibraryUser);
    m_stHandles.hStream = OpenStream(m_stHandles.hUser, kLibraryStream);
    m_stHandles.hSecondStream = OpenStream(m_stHandles.hUser, kLibrarySecondStream);
    // Drops the calls made by the login and the opens, since OnlyCall accepts exactly one.
    // Programmed results and out handles are not touched by this.
    CFakeRecorder::ClearCalls();
  }

  // The one call the export made, which must be the library function of the operation.
  FakeCall OnlyCall(const std::string& strFunction) {
    const auto calls = CFakeRecorder::Calls();
    // ASSERT macros work only in functions that return void, so the failure is noted with EXPECT
    // and an empty call is returned. Its word list is empty, so the size check in the calling test
    // stops that test before it reads a missing word.
    EXPECT_EQ(1u, calls.size());
    if (calls.size() != 1) return {};
    // A wrong name is reported, but the call is still returned, so the checks on its words run as
    // well and show what was passed.
    EXPECT_EQ(strFunction, calls[0].strFunction);
    return calls[0];
  }

  // The handles opened by SetUp, plus hOut, which each OPEN row uses again for its own handle.
  Handles m_stHandles;
};

// Walks the whole table in one test. Each row programs an answer under the prefixed library name,
// calls the export, and checks the returned value and the recorded words by family. A failed
// ASSERT leaves the test and skips the remaining rows, while a failed EXPECT lets them run.
TEST_P(BrevanRoutingTableTest, EveryExportReachesItsLibraryFunctionWithTheLibraryHandle) {
  const std::string strPrefix = Prefix(GetParam());
  for (const RoutingCase& stCase : RoutingCases()) {
    // Adds the export name to each failure message in this pass. Without it the line number alone
    // would not say which row failed.
    SCOPED_TRACE(stCase.pszExport);
    // The calls of the previous row would otherwise be counted by OnlyCall.
    CFakeRecorder::ClearCalls();
    const std::string strFunction = strPrefix + stCase.pszOperation;
    switch (stCase.eFamilyOf) {
      case USER:
      case STREAM: {
        // Results are looked up by the full name, so the protocol prefix has to be part of it. A
        // call routed to the other protocol would not find this 57.
        CFakeRecorder::SetResult(strFunction, kPassedResult);
        EXPECT_EQ(kPassedResult, stCase.pfnCall(m_stHandles));
        FakeCall stCall = OnlyCall(strFunction);
        // Guards the read of words[0] below, including the case where OnlyCall returned an empty
        // call.
        ASSERT_FALSE(stCall.words.empty());
        // The recorder keeps every word in 64 bits. Casting back to int32_t allows a direct
        // comparison with the library handle, whichever way the handle was widened.
        EXPECT_EQ(stCase.eFamilyOf == USER ? kLibraryUser : kLibraryStream,
                  static_cast<int32_t>(stCall.words[0]));
        // Word 0 is the handle, so the next argument is word 1. For Brevan_SetConfig that is the
        // buffer address, for Brevan_ForceIFrame it is 0x5A5A.
        if (stCase.eNextArgument != NONE) {
          ASSERT_GE(stCall.words.size(), 2u);
          EXPECT_EQ(ExpectedWord(stCase.eNextArgument), stCall.words[1]);
        }
        break;
      }
      case TWO_STREAMS: {
        CFakeRecorder::SetResult(strFunction, kPassedResult);
        EXPECT_EQ(kPassedResult, stCase.pfnCall(m_stHandles));
        FakeCall stCall = OnlyCall(strFunction);
        // Exactly two words, because these exports take two handles and no other argument.
        ASSERT_EQ(2u, stCall.words.size());
        // The order counts here. The first stream given by the caller must be the first one the
        // library sees, so 600456 comes before 600789.
        EXPECT_EQ(kLibraryStream, static_cast<int32_t>(stCall.words[0]));
        EXPECT_EQ(kLibrarySecondStream, static_cast<int32_t>(stCall.words[1]));
        break;
      }
      case OPEN: {
        // The recorder writes an out handle only when the call answers 0. That is why no result is
        // programmed for the open itself, and why earlier passes must put their results back to 0.
        CFakeRecorder::SetOutHandle(strFunction, 612345);
        // Clears the slot left by the previous open. Otherwise an export that wrote nothing would
        // pass the range check below with the old index.
        m_stHandles.hOut = -1;
        EXPECT_EQ(0, stCase.pfnCall(m_stHandles));
        FakeCall stCall = OnlyCall(strFunction);
        ASSERT_GE(stCall.words.size(), 2u);
        // One place later than in the other families, because word 0 belongs to the out parameter.
        // The argument that follows moves to word 2 for the same reason.
        EXPECT_EQ(kLibraryUser, static_cast<int32_t>(stCall.words[1]));
        if (stCase.eNextArgument != NONE) {
          ASSERT_GE(stCall.words.size(), 3u);
          EXPECT_EQ(ExpectedWord(stCase.eNextArgument), stCall.words[2]);
        }
        // The caller holds a slot index; the library's handle stays inside.
        EXPECT_TRUE(m_stHandles.hOut >= 0 && m_stHandles.hOut < BREVAN_HANDLE_COUNT)
            << m_stHandles.hOut;

        // Removes the recorded open, so that the next OnlyCall finds just the close.
        CFakeRecorder::ClearCalls();
        const std::string strClose = strPrefix + stCase.pszCloseOperation;
        // A non-zero answer tests two things at once: the close export returns the library's
        // value, and the adapter still gives up the handle, as the second close below shows.
        CFakeRecorder::SetResult(strClose, kPassedResult);
        EXPECT_EQ(kPassedResult, stCase.pfnClose(m_stHandles));
        FakeCall stClose = OnlyCall(strClose);
        ASSERT_EQ(1u, stClose.words.size());
        // The caller passed its slot index, yet the library must receive the 612345 it handed out
        // for the open. This shows that the adapter translates the handle back.
        EXPECT_EQ(612345, static_cast<int32_t>(stClose.words[0]));
        // Closed whatever the library answered.
        EXPECT_EQ(BREVAN_RESULT_HANDLE_NOT_OPEN, stCase.pfnClose(m_stHandles));
        // Results stay programmed until they are overwritten, and some closes are shared by two
        // rows. Setting 0 brings back the default answer for later calls of the same close.
        CFakeRecorder::SetResult(strClose, 0);
        break;
      }
    }
    // Puts the answer back to the default for the same reason. For an OPEN row it was never
    // changed, so this has no effect there.
    CFakeRecorder::SetResult(strFunction, 0);
  }
}

// One callback for each signature the registration exports accept. The test needs their addresses,
// to tell the caller's function from the one the library is given.
int32_t DummyMediaCallBack(int32_t, const MediaFrameInformation*, void*) { return 0; }
int32_t DummyVoiceCallBack(int32_t, uint32_t, const VoiceStreamData*, void*) { return 0; }
int32_t DummyChannelCallBack(int32_t, const MediaDataBlock*, void*) { return 0; }
int32_t DummyUploadCallBack(int32_t, FileUploadStatus, void*) { return 0; }
int32_t DummyDownloadCallBack(int32_t, const uint8_t*, int32_t, void*) { return 0; }
int32_t DummyEventCallBack(int32_t, uint32_t, uint32_t, uint32_t, uint32_t, void*) { return 0; }

// One registration export with the callback its caller passes in. The calls use a null user
// pointer, so the adapter handle expected in the last word cannot have come from the caller.
struct RegistrationCase {
  const char* pszExport;
  const char* pszOperation;
  // Selects two expectations together: which library handle stands in word 0, and which adapter
  // handle stands in the last word.
  bool bUserHandle;
  uint64_t qwCallersCallBack;
  int32_t (*pfnCall)(Handles&);
};

// A macro because each callback has a different type. The argument must be the name of a function,
// since its address is taken here; the value is then widened just like the recorded words.
#define CALLBACK_WORD(function) static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&function))

// The library must not get the caller's callback. It is expected to receive its own handle first,
// then some other function near the end, and last the adapter handle in the place of the user
// pointer.
TEST_P(BrevanRoutingTableTest, RegistrationsGiveTheLibraryTheRelayAndTheAdapterHandle) {
  const RegistrationCase kCases[] = {
      {"Brevan_SubscribeEvent", "SubscribeEvent", true, CALLBACK_WORD(DummyEventCallBack),
       [](Handles& h) { return Brevan_SubscribeEvent(h.hUser, 6, &DummyEventCallBack, nullptr); }},
      {"Brevan_HistoryStreamCB", "HistoryStreamCB", false, CALLBACK_WORD(DummyMediaCallBack),
       [](Handles& h) { return Brevan_HistoryStreamCB(h.hStream, &DummyMediaCallBack, nullptr); }},
      {"Brevan_StreamMediaCB", "StreamMediaCB", false, CALLBACK_WORD(DummyMediaCallBack),
       [](Handles& h) { return Brevan_StreamMediaCB(h.hStream, &DummyMediaCallBack, nullptr); }},
      {"Brevan_StreamMediaRawCB", "StreamMediaRawCB", false, CALLBACK_WORD(DummyMediaCallBack),
       [](Handles& h) { return Brevan_StreamMediaRawCB(h.hStream, &DummyMediaCallBack, nullptr); }},
      {"Brevan_VoiceStreamCB", "VoiceStreamCB", false, CALLBACK_WORD(DummyVoiceCallBack),
       [](Handles& h) { return Brevan_VoiceStreamCB(h.hStream, &DummyVoiceCallBack, nullptr); }},
      {"Brevan_TransparentChannelCB", "TransparentChannelCB", false,
       CALLBACK_WORD(DummyChannelCallBack),
       [](Handles& h) {
         return Brevan_TransparentChannelCB(h.hStream, &DummyChannelCallBack, nullptr);
       }},
      {"Brevan_FileUploadCB", "FileUploadCB", false, CALLBACK_WORD(DummyUploadCallBack),
       [](Handles& h) { return Brevan_FileUploadCB(h.hStream, &DummyUploadCallBack, nullptr); }},
      {"Brevan_FileDownloadCB", "FileDownloadCB", false, CALLBACK_WORD(DummyDownloadCallBack),
       [](Handles& h) {
         return Brevan_FileDownloadCB(h.hStream, &DummyDownloadCallBack, nullptr);
       }},
  };
  const std::string strPrefix = Prefix(GetParam());
  for (const RegistrationCase& stCase : kCases) {
    SCOPED_TRACE(stCase.pszExport);
    CFakeRecorder::ClearCalls();
    const std::string strFunction = strPrefix + stCase.pszOperation;
    CFakeRecorder::SetResult(strFunction, kPassedResult);
    EXPECT_EQ(kPassedResult, stCase.pfnCall(m_stHandles));
    FakeCall stCall = OnlyCall(strFunction);
    // Handle, callback and user data are the least a registration can have. Brevan_SubscribeEvent
    // passes one more argument between the handle and the callback.
    ASSERT_GE(stCall.words.size(), 3u);
    EXPECT_EQ(stCase.bUserHandle ? kLibraryUser : kLibraryStream,
              static_cast<int32_t>(stCall.words[0]));
    // Counted from the end, because the number of words before the callback differs. With three
    // words this is index 1, with four words it is index 2.
    const uint64_t qwRelay = stCall.words[stCall.words.size() - 2];
    EXPECT_NE(0u, qwRelay);
    // Together with the check against 0 this proves that a function was registered and that it is
    // not the caller's own.
    EXPECT_NE(stCase.qwCallersCallBack, qwRelay);
    // The adapter handle is not negative once it is open, so widening it to 64 bits keeps its
    // value.
    EXPECT_EQ(static_cast<uint64_t>(stCase.bUserHandle ? m_stHandles.hUser : m_stHandles.hStream),
              stCall.words.back());
    CFakeRecorder::SetResult(strFunction, 0);
  }
}

// Makes a login of its own, next to the one from SetUp, so that it can inspect the recorded words.
// It relies on SetUp having cleared the calls at its end.
TEST_P(BrevanRoutingTableTest, LoginAndLogoutPassTheRecordAndTheLibraryHandle) {
  UserLoginPara stPara{};
  CFakeRecorder::SetOutHandle(Prefix(GetParam()) + "UserLogin", 777);
  int32_t hUser = -1;
  // ASSERT, because the logout below needs a valid hUser.
  ASSERT_EQ(0, Brevan_UserLogin(&hUser, GetParam(), &stPara));
  FakeCall stLogin = OnlyCall(Prefix(GetParam()) + "UserLogin");
  // The export takes three arguments and the library function two. The protocol index is used up
  // in choosing the function and is not passed on.
  ASSERT_EQ(2u, stLogin.words.size());
  // The library gets the address of the caller's own record and not that of a copy.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(&stPara), stLogin.words[1]);
  // 777 is the library's handle, so the caller must see a different number.
  EXPECT_NE(777, hUser);
  CFakeRecorder::ClearCalls();
  CFakeRecorder::SetResult(Prefix(GetParam()) + "UserLogout", 0);
  ASSERT_EQ(0, Brevan_UserLogout(hUser));
  FakeCall stLogout = OnlyCall(Prefix(GetParam()) + "UserLogout");
  ASSERT_EQ(1u, stLogout.words.size());
  // The logout has to turn the adapter handle back into the 777 that the login produced.
  EXPECT_EQ(777, static_cast<int32_t>(stLogout.words[0]));
}

// Runs the three parameterized tests once for each protocol, six runs in all. A further protocol
// needs a value here and a name in the function below.
INSTANTIATE_TEST_SUITE_P(Protocols, BrevanRoutingTableTest,
                         ::testing::Values(PROTOCOL_INDEX_PRIVATE, PROTOCOL_INDEX_ONVIF),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                           // The text becomes the suffix of the test name. GoogleTest requires
                           // these suffixes to be unique and made of letters, digits and
                           // underscores.
                           return info.param == PROTOCOL_INDEX_PRIVATE ? std::string("Private")
                                                                       : std::string("Onvif");
                         });

// Device-wide exports take no handle: the sets are asked in a fixed order with the arguments
// unchanged. The fakes answer 55 (ONVIF), 57 (private) and 59 (RTSP), so the result shows which
// answer an export passes on, or that it answers 0 whatever they said.
struct DeviceCase {
  const char* pszExport;
  // Checked against word 0 of every call the export makes, since no handle comes before it.
  eNext eFirstArgument;
  int32_t (*pfnCall)();
  // The full library names in the order expected. A function that is called several times is
  // listed once for each call.
  std::vector<std::string> calls;
  int32_t nResult;
};

// Not parameterized and without a login: these exports take neither a protocol index nor a handle.
class BrevanDeviceRoutingTest : public CBrevanFakeTest {};

TEST_F(BrevanDeviceRoutingTest, DeviceWideExportsAskTheSetsInTheirOrder) {
  const std::string O = "OnvifClient_";
  const std::string P = "KestoClient_";
  // The order can differ between related exports. Brevan_DeviceProbeStart asks the private set
  // three times and then ONVIF, while Brevan_DeviceProbeStop begins with ONVIF and then stops the
  // private set three times. Brevan_DeviceProbeExStart and Brevan_DeviceProbeExStart2 each cover
  // one of these halves.
  const DeviceCase kCases[] = {
      {"Brevan_GetAttribute",
       NUMBER,
       [] { return Brevan_GetAttribute(kNumber, kPointer); },
       {"RTSP_GetAttribute"},
       59},
      {"Brevan_SetAttribute",
       NUMBER,
       [] { return Brevan_SetAttribute(kNumber, kNumber); },
       {P + "SetAttribute"},
       57},
      {"Brevan_DeviceRegisterListenStart",
       NUMBER,
       [] { return Brevan_DeviceRegisterListenStart(kNumber, kNumber); },
       {O + "DeviceRegisterListenStart", P + "DeviceRegisterListenStart"},
       0},
      {"Brevan_DeviceRegisterListenStop",
       NONE,
       [] { return Brevan_DeviceRegisterListenStop(); },
       {O + "DeviceRegisterListenStop", P + "DeviceRegisterListenStop"},
       0},
      {"Brevan_DeviceRegisterCB",
       POINTER,
       [] { return Brevan_DeviceRegisterCB(kPointer); },
       {O + "DeviceRegisterCB", P + "DeviceRegisterCB"},
       0},
      {"Brevan_DeleteUserForceCB",
       POINTER,
       [] { return Brevan_DeleteUserForceCB(kPointer, kPointer); },
       {O + "DeleteUserForceCB", P + "DeleteUserForceCB"},
       0},
      {"Brevan_StringToLattice",
       POINTER,
       [] {
         // Both sets are asked and answer 55 and 57, yet the export returns 0. The same holds for
         // the other rows that list both sets, except Brevan_DeviceIsOnline, which returns the 57
         // of the last one asked.
         return Brevan_StringToLattice(kPointer, kPointer, kPointer, kPointer, kPointer, kPointer);
       },
       {O + "StringToLattice", P + "StringToLattice"},
       0},
      {"Brevan_GetDeviceConfigFromHttp",
       POINTER,
       [] { return Brevan_GetDeviceConfigFromHttp(kPointer, kPointer); },
       {O + "GetDeviceConfigFromHttp", P + "GetDeviceConfigFromHttp"},
       0},
      {"Brevan_DeviceProbeStart",
       POINTER,
       [] { return Brevan_DeviceProbeStart(kPointer, kPointer); },
       {P + "DeviceProbeStart", P + "DeviceProbeStart", P + "DeviceProbeStart",
        O + "DeviceProbeStart"},
       0},
      {"Brevan_DeviceProbeExStart",
       POINTER,
       [] { return Brevan_DeviceProbeExStart(kPointer, kPointer); },
       {O + "DeviceProbeStart"},
       0},
      {"Brevan_DeviceProbeExStart2",
       POINTER,
       [] { return Brevan_DeviceProbeExStart2(kPointer, kPointer); },
       {P + "DeviceProbeStart", P + "DeviceProbeStart", P + "DeviceProbeStart"},
       0},
      {"Brevan_RegisterDetectOver",
       POINTER,
       [] { return Brevan_RegisterDetectOver(kPointer); },
       {"RegisterDetectOver"},
       55},
      {"Brevan_DeviceProbeStop",
       NONE,
       [] { return Brevan_DeviceProbeStop(); },
       {O + "DeviceProbeStop", P + "DeviceProbeStop", P + "DeviceProbeStop", P + "DeviceProbeStop"},
       0},
      {"Brevan_DeviceProbeResearch",
       POINTER,
       [] { return Brevan_DeviceProbeResearch(kPointer); },
       {O + "DeviceProbeResearch", P + "DeviceProbeResearch"},
       0},
      {"Brevan_DeviceProbeSetDeviceConfig",
       POINTER,
       [] { return Brevan_DeviceProbeSetDeviceConfig(kPointer, kNumber, kPointer); },
       {P + "DeviceProbeSetDeviceConfig"},
       57},
      {"Brevan_DeviceProbeSetAllDeviceConfig",
       POINTER,
       [] { return Brevan_DeviceProbeSetAllDeviceConfig(kPointer, kPointer); },
       {P + "DeviceProbeSetAllDeviceConfig"},
       57},
      {"Brevan_DeviceProbeSetConfig",
       POINTER,
       [] { return Brevan_DeviceProbeSetConfig(kPointer, kNumber, kPointer, kPointer); },
       {P + "DeviceProbeSetConfig"},
       57},
      {"Brevan_DeviceProbeGetConfig",
       POINTER,
       [] { return Brevan_DeviceProbeGetConfig(kPointer, kNumber, kPointer, kPointer); },
       {P + "DeviceProbeGetConfig"},
       57},
      {"Brevan_GetFileHeader",
       NUMBER,
       [] { return Brevan_GetFileHeader(kNumber, kPointer, kPointer); },
       {O + "GetFileHeader", P + "GetFileHeader"},
       0},
      {"Brevan_DeviceIsOnline",
       POINTER,
       [] { return Brevan_DeviceIsOnline(kPointer, kNumber, kNumber); },
       {O + "DeviceIsOnline", P + "DeviceIsOnline"},
       57},
      {"Brevan_GetSDKVersion",
       POINTER,
       [] { return Brevan_GetSDKVersion(kPointer, kNumber, kNumber, kPointer); },
       {O + "GetSDKVersion", P + "GetSDKVersion"},
       0},
  };
  // The fixture has no SetUp of its own, so the adapter is started here, before the first export
  // is called.
  StartAdapter();
  for (const DeviceCase& stCase : kCases) {
    SCOPED_TRACE(stCase.pszExport);
    for (const std::string& strFunction : stCase.calls) {
      // rfind with position 0 can match only at the start, which makes it a prefix test.
      // RegisterDetectOver carries no prefix and has to be named here to count as ONVIF.
      const bool bOnvif = strFunction.rfind(O, 0) == 0 || strFunction == "RegisterDetectOver";
      const bool bRtsp = strFunction.rfind("RTSP_", 0) == 0;
      // For example KestoClient_SetAttribute matches neither test and answers 57. Names that occur
      // several times in a row are simply given the same answer again.
      CFakeRecorder::SetResult(strFunction, bOnvif ? 55 : bRtsp ? 59 : 57);
    }
    // Comes after the answers are set and right before the call, so the list holds nothing from
    // the start of the adapter or from the previous row.
    CFakeRecorder::ClearCalls();
    EXPECT_EQ(stCase.nResult, stCase.pfnCall());
    // Compares the whole list, so a missing, extra, repeated or reordered call fails. As the first
    // set answers a non-zero 55, this also shows that such an answer does not keep the second set
    // from being asked.
    EXPECT_EQ(stCase.calls, CFakeRecorder::Names());
    for (const FakeCall& stCall : CFakeRecorder::Calls()) {
      // NONE has to be handled first, because ExpectedWord would return the buffer address for it.
      if (stCase.eFirstArgument == NONE) {
        EXPECT_TRUE(stCall.words.empty());
      } else {
        ASSERT_FALSE(stCall.words.empty());
        // Applies to repeated calls as well: all four calls of Brevan_DeviceProbeStart must begin
        // with the same buffer address.
        EXPECT_EQ(ExpectedWord(stCase.eFirstArgument), stCall.words[0]) << stCall.strFunction;
      }
    }
  }
}

}  // namespace
