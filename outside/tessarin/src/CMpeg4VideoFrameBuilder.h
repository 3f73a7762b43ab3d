#pragma once

// Prepares MPEG-4 part 2 video frames: a key frame (an I-VOP) that does not carry the stream's
// configuration (VOS, VO and VOL headers) gets it in front, so that a decoder can start there. The
// configuration comes from the session description or from an earlier key frame. One thread.

#include <cstddef>
#include <cstdint>
#include <vector>

class CMpeg4VideoFrameBuilder {
 public:
  void SetExtraData(const uint8_t* pData, std::size_t size);

  // Builds the body of one frame into `out`. Returns false, with nothing to deliver, for a frame
  // without a VOP start code and for a key frame while the configuration is still unknown.
  bool Build(const uint8_t* pData, std::size_t size, bool bKeyFlag, std::vector<uint8_t>& out,
             bool& bIsKeyFrame);

 private:
  std::vector<uint8_t> m_configuration;
};
