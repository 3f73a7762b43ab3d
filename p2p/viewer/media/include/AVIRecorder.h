#pragma once

// Records frames as AVI files through the suite's RIFF AVI writer. A file begins with a video key
// frame; a change of the video format (size, codec, rate) or of the audio codec continues the
// recording in a split file (x.avi, then x-0.avi, x-1.avi, ...).

#include <memory>
#include <string>

#include "QueuedRecorder.h"

namespace SDA {
class CAviOutput;
}

namespace LumiraView {

class AVIRecorder : public QueuedRecorder {
 public:
  AVIRecorder();
  ~AVIRecorder() override;

  int32_t push(const AVData& frame) override { return enqueue(frame); }

  // "x.avi" with counter n gives "x-n.avi" (".AVI" likewise); empty without either.
  static std::string splitFileName(const std::string& strName, uint32_t dwCounter);

 protected:
  int32_t openFile(const std::string& strName) override;
  int32_t writeFrame(const AVData& frame) override;
  void closeFile() override;
  // Writes each pass's frames through to the file, so that a full disk ends the recording within
  // a pass instead of when the file closes; -155 then.
  int32_t endBatch() override;
  void onStart() override;

 private:
  struct VideoFormat {
    int32_t codecId = -1;
    int32_t width = 0;
    int32_t height = 0;
    int32_t frameRate = 0;
    bool operator==(const VideoFormat&) const = default;
  };
  int32_t openSplit();
  int32_t write(const AVData& frame);
  void closeOutput();

  std::string m_strBaseName;
  std::string m_strCurrentName;
  uint32_t m_dwSplitCounter = 0;
  bool m_bHaveVideoFormat = false;
  VideoFormat m_videoFormat;
  bool m_bHaveAudioCodec = false;
  int32_t m_iAudioCodec = -1;
  bool m_bWaitingForKeyFrame = true;
  bool m_bAudioFormatSet = false;
  std::unique_ptr<SDA::CAviOutput> m_pOutput;
};

}  // namespace LumiraView
