// Feeds arbitrary bytes to the RTSP library's readers of outside input. The first byte picks one:
// the stream address of a request (the url, port, user and password fields as a caller fills
// them); the track packager of a codec the second byte picks, with the session description's
// extra data and the demuxer's packets cut from the rest by one-byte lengths; or the assembler
// of a video track's pieces with their times. Whatever is accepted stays within its bounds: an
// address is an RTSP address whose logged form carries no user part and no control character, a
// body is never larger than the players take, a frame is its header and its body, an H.264 or
// H.265 body is made of four-byte start codes, and a finished picture is never empty nor larger than the
// assembler's limit.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CAccessUnitAssembler.h"
#include "CRtspUrl.h"
#include "CTrackPackager.h"
#include "MediaStreamFormat.h"
#include "Tessarin.h"
#include "TessarinLog.h"

namespace {

void Check(bool bCondition) {
  if (!bCondition) std::abort();
}

void Quiet(const char*, std::size_t, void*) {}

void FuzzUrl(const uint8_t* pData, std::size_t size) {
  RTSPConnectPara para;
  std::memset(&para, 0, sizeof para);
  // The fields in their order; whatever the input leaves is zero, so a field may lack its end.
  std::memcpy(&para, pData, size < sizeof para ? size : sizeof para);
  CRtspUrl url;
  if (!url.Build(para)) {
    Check(url.FullUrl().empty() && url.LoggedUrl().empty());
    return;
  }
  const std::string& strLogged = url.LoggedUrl();
  const std::string& strFull = url.FullUrl();
  Check(strLogged.rfind("rtsp://", 0) == 0 && strFull.rfind("rtsp://", 0) == 0);
  for (unsigned char c : strLogged) Check(c > 0x20 && c != 0x7F);
  // The logged address is the full one without its user part.
  const std::string strHostOn = strLogged.substr(7);
  Check(strFull.size() >= strLogged.size());
  Check(strFull.compare(strFull.size() - strHostOn.size(), strHostOn.size(), strHostOn) == 0);
  const std::size_t nAuthorityEnd = strHostOn.find_first_of("/?#");
  Check(strHostOn.substr(0, nAuthorityEnd).find('@') == std::string::npos);
  Check(!strHostOn.empty() && strHostOn[0] != ':' && strHostOn[0] != '/');
}

void FuzzPackager(uint8_t byCodec, const uint8_t* pData, std::size_t size) {
  using Codec = CTrackPackager::eTrackCodec;
  static constexpr Codec kCodecs[] = {Codec::H264, Codec::H265, Codec::Mpeg4Video, Codec::Aac,
                                      Codec::G711ALaw, Codec::G711MuLaw, Codec::G726At24k};
  const Codec eCodec = kCodecs[byCodec % std::size(kCodecs)];
  if (size < 1) return;
  const std::size_t nExtra = pData[0] < size - 1 ? pData[0] : size - 1;
  CTrackPackager packager;
  if (!packager.Initialise(eCodec, pData + 1, nExtra)) return;
  std::size_t nAt = 1 + nExtra;
  std::vector<uint8_t> frame;
  while (nAt < size) {
    const bool bKey = (pData[nAt] & 0x80) != 0;
    const std::size_t nWanted = (pData[nAt] & 0x7F) * 8u;
    ++nAt;
    const std::size_t n = nWanted < size - nAt ? nWanted : size - nAt;
    uint8_t byType = 0;
    if (packager.BuildBody(pData + nAt, n, bKey, byType)) {
      Check(byType == 1 || byType == 2 || byType == 8);
      Check((byType == 8) == !packager.IsVideo());
      packager.EncodeFrame(byType, 7, 90000, frame);
      const bool bExtended = eCodec == Codec::H264 || eCodec == Codec::H265;
      const std::size_t nHeader =
          bExtended ? MediaStreamFormat::kFrameHeaderExSize : MediaStreamFormat::kFrameHeaderSize;
      Check(frame.size() >= nHeader);
      Check(frame.size() - nHeader <= CTrackPackager::kMaxBodyBytes);
      MediaStreamFormat::StreamFrameHeader header;
      Check(MediaStreamFormat::DecodeFrameHeader(frame.data(), frame.size(), header));
      Check(header.byCodec == packager.Codec() && header.byFrameType == byType);
      Check(MediaStreamFormat::kFrameHeaderSize + static_cast<uint64_t>(header.dwLength) == frame.size());
      if (bExtended) {
        static constexpr uint8_t kStart[4] = {0, 0, 0, 1};
        Check(frame.size() >= nHeader + 5 && std::memcmp(frame.data() + nHeader, kStart, 4) == 0);
      }
    }
    nAt += n;
  }
}

void FuzzAssembler(uint8_t byLimit, const uint8_t* pData, std::size_t size) {
  const std::size_t nLimit = 16 + static_cast<std::size_t>(byLimit) * 16;
  CAccessUnitAssembler assembler(nLimit, 90000);
  std::vector<uint8_t> finished;
  int64_t i64Time = 0;
  int64_t i64Last = CAccessUnitAssembler::kNoTime;
  std::size_t nAt = 0;
  while (nAt + 2 <= size) {
    const uint8_t byHead = pData[nAt];
    const std::size_t nWanted = pData[nAt + 1];
    nAt += 2;
    const std::size_t n = nWanted < size - nAt ? nWanted : size - nAt;
    // The low bits step the time on, keep it, or give none.
    const int64_t i64PieceTime =
        (byHead & 3) == 3 ? CAccessUnitAssembler::kNoTime : i64Time + (byHead & 3) * 3600;
    i64Time = i64PieceTime == CAccessUnitAssembler::kNoTime ? i64Time : i64PieceTime;
    int64_t i64Finished = 0;
    if (assembler.Add(pData + nAt, n, i64PieceTime, finished, i64Finished)) {
      Check(!finished.empty() && finished.size() <= nLimit);
      i64Last = i64Finished;
    }
    if ((byHead & 0x40) != 0) assembler.Reset();
    nAt += n;
  }
  (void)i64Last;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t size) {
  static const bool s_bQuiet = [] {
    TessarinLogging::SetOutputSink(&Quiet, nullptr);
    return true;
  }();
  (void)s_bQuiet;
  if (size < 2) return 0;
  const uint8_t bySelector = pData[0];
  const uint8_t byChoice = pData[1];
  pData += 2;
  size -= 2;
  switch (bySelector % 3) {
    case 0:
      FuzzUrl(pData, size);
      break;
    case 1:
      FuzzPackager(byChoice, pData, size);
      break;
    case 2:
      FuzzAssembler(byChoice, pData, size);
      break;
  }
  return 0;
}
