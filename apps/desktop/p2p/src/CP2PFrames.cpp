/*
 * Puts the stream's frame header in front of raw video or audio bytes, giving one contiguous
 * buffer. Both builders resize the caller's vector and overwrite it from the start, so one vector
 * can serve a run of frames.
 */
#include "CP2PFrames.h"

#include <cstring>

#include "MediaStreamFormat.h"

namespace Orvane {
namespace P2PFrames {

void BuildVideo(std::vector<uint8_t>& vecOut, const uint8_t* pbyData, uint32_t dwLength,
                uint8_t byFrameType, uint32_t dwSourceValue, uint32_t dwTimeStamp, uint8_t byCodec) {
  MediaStreamFormat::StreamFrameHeader stHeader;
  stHeader.byFrameType = byFrameType;
  stHeader.dwSourceValue = dwSourceValue;
  stHeader.dwTimeStamp90kHz = dwTimeStamp;
  stHeader.byCodec = byCodec;
  // The full size has to be set first, because the header encoder and memcpy write through raw
  // pointers.
  vecOut.resize(MediaStreamFormat::kFrameHeaderExSize + dwLength);
  MediaStreamFormat::EncodeFrameHeaderEx(stHeader, dwLength, vecOut.data());
  std::memcpy(vecOut.data() + MediaStreamFormat::kFrameHeaderExSize, pbyData, dwLength);
}

void BuildAudio(std::vector<uint8_t>& vecOut, const uint8_t* pbyData, uint32_t dwLength,
                uint32_t dwSourceValue, uint32_t dwTimeStamp) {
  MediaStreamFormat::StreamFrameHeader stHeader;
  stHeader.byFrameType = MediaStreamFormat::kFrameAudio;
  stHeader.dwSourceValue = dwSourceValue;
  stHeader.dwTimeStamp90kHz = dwTimeStamp;
  stHeader.byCodec = kAudioCodec;
  // The audio header carries its length in this field, while the video encoder above takes it as
  // an argument.
  stHeader.dwLength = dwLength;
  vecOut.resize(MediaStreamFormat::kFrameHeaderSize + dwLength);
  MediaStreamFormat::EncodeFrameHeader(stHeader, vecOut.data());
  std::memcpy(vecOut.data() + MediaStreamFormat::kFrameHeaderSize, pbyData, dwLength);
}

}  // namespace P2PFrames
}  // namespace Orvane
