/*
 * Makes H.264 test streams through shell commands and gives back their units, the reference MD5s
 * beside them, and MD5s of what the decoder produces. A stream name stands for two files in the
 * stream folder, the .264 stream and its .framemd5 list. MakeStreams or WriteStream puts them
 * there, so one of them has to have run before StreamUnits and ReadReference find anything.
 * DecodePictures then feeds the units to a decoder, and its results can be set against the
 * reference in order.
 */
#include "H264TestStreams.h"

#include <openssl/evp.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iterator>

#include "H264BitWriter.h"
#include "H264Decoder.h"

namespace H264Test {

namespace {

// Paths and commands are put together by appending, piece by piece.
std::string Joined(std::initializer_list<std::string> pieces) {
  std::string text;
  for (const std::string& piece : pieces) {
    text.append(piece);
  }
  return text;
}

std::string StreamFile(const std::string& name, const char* pszExtension) {
  return Joined({KESTO_H264_STREAM_FOLDER, "/", name, pszExtension});
}

// The high four bits come first, so the byte 0x3a gives "3a". The digits are lower case to compare
// equal to the text ffmpeg writes.
std::string Hex(const unsigned char* pBytes, unsigned int count) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < count; ++i) {
    text.push_back(kDigits[pBytes[i] >> 4]);
    text.push_back(kDigits[pBytes[i] & 15]);
  }
  return text;
}

}  // namespace

// An exit code of -1 stands for a pipe that could not be opened or a shell that did not exit
// normally. Error output is not captured unless the command itself redirects it.
std::string RunCommand(const std::string& command, int* pExitCode) {
  std::string output;
  FILE* pPipe = popen(command.c_str(), "r");
  if (pPipe == nullptr) {
    if (pExitCode != nullptr) {
      *pExitCode = -1;
    }
    return output;
  }
  char buffer[4096];
  std::size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, pPipe)) > 0) {
    output.append(buffer, count);
  }
  // pclose waits for the command and gives a wait status, not an exit code, so the status has to
  // be taken apart with the wait macros.
  int status = pclose(pPipe);
  if (pExitCode != nullptr) {
    *pExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return output;
}

bool HaveLibx264() {
  // Without ffmpeg the output is empty and the search fails, so a missing program and a build
  // without the encoder both give false.
  return RunCommand("ffmpeg -hide_banner -encoders 2>/dev/null").find("libx264") !=
         std::string::npos;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // A file that cannot be opened reads as an empty one, so the result is an empty vector and no
  // error.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

std::string MakeStreams(const std::vector<std::string>& names) {
  std::string command = Joined({"'", KESTO_H264_STREAM_SCRIPT, "' '", KESTO_H264_STREAM_FOLDER, "'"});
  for (const std::string& name : names) {
    command.append(Joined({" '", name, "'"}));
  }
  command.append(" 2>&1");
  int exitCode = -1;
  std::string output = RunCommand(command, &exitCode);
  return exitCode == 0 ? std::string() : Joined({command, ":\n", output});
}

std::vector<H264Stream::tagNalUnit> StreamUnits(const std::string& name) {
  std::vector<uint8_t> stream = ReadFile(StreamFile(name, ".264"));
  return H264Stream::SplitAnnexB(stream.data(), stream.size());
}

std::string WriteStream(const std::string& name, const std::vector<H264Stream::tagNalUnit>& units) {
  const std::string stream = StreamFile(name, ".264");
  const std::string md5 = StreamFile(name, ".framemd5");
  {
    // The inner scope closes the file before ffmpeg opens it; otherwise bytes still in the buffer
    // could be missing from what it reads.
    std::ofstream file(stream + ".part", std::ios::binary | std::ios::trunc);
    for (const H264Stream::tagNalUnit& unit : units) {
      const std::vector<uint8_t> bytes = AnnexBUnit(unit.nalRefIdc, unit.nalUnitType, unit.payload);
      file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    if (!file) {
      return Joined({"cannot write ", stream});
    }
  }
  // Both results are written under .part names and moved after ffmpeg succeeds, so a failed run
  // leaves files already under the final names as they were. The ignorecrop flag keeps the full
  // coded size, because PictureMd5 hashes planes of whole macroblocks.
  const std::string command =
      Joined({"ffmpeg -v error -y -threads 1 -flags2 +ignorecrop -f h264 -i '", stream,
              ".part' -f framemd5 -pix_fmt yuv420p '", md5, ".part' 2>&1 && mv '", stream,
              ".part' '", stream, "' && mv '", md5, ".part' '", md5, "'"});
  int exitCode = -1;
  std::string output = RunCommand(command, &exitCode);
  return exitCode == 0 ? std::string() : Joined({command, ":\n", output});
}

tagReference ReadReference(const std::string& name) {
  tagReference reference;
  std::ifstream file(StreamFile(name, ".framemd5"));
  std::string line;
  while (std::getline(file, line)) {
    if (line.rfind("#dimensions 0:", 0) == 0) {
      std::sscanf(line.c_str(), "#dimensions 0: %dx%d", &reference.width, &reference.height);
    }
    if (line.empty() || line[0] == '#') {
      continue;
    }
    // The hash is the last column: from "0, 0, 0, 1, 38016, 9e10" the text after the last comma is
    // " 9e10", and the erase drops its leading space.
    std::size_t comma = line.rfind(',');
    std::string md5 = line.substr(comma + 1);
    md5.erase(0, md5.find_first_not_of(' '));
    reference.md5s.push_back(md5);
  }
  return reference;
}

// The decoder must hold a current picture, since the pointer is followed unchecked. One digest
// runs over the three planes, row by row, because the stride is larger than the visible width: at
// 176 pixels the luma stride is 208, and 32 bytes between rows must stay out of the hash.
std::string PictureMd5(const H264Decoder& decoder) {
  EVP_MD_CTX* pContext = EVP_MD_CTX_new();
  EVP_DigestInit_ex(pContext, EVP_md5(), nullptr);
  const H264Picture& picture = *decoder.currentPicture;
  auto addPlane = [&](const uint8_t* pPlane, int32_t stride, int32_t width, int32_t height) {
    for (int32_t y = 0; y < height; ++y) {
      EVP_DigestUpdate(pContext, pPlane + static_cast<std::ptrdiff_t>(y) * stride,
                       static_cast<std::size_t>(width));
    }
  };
  addPlane(picture.luma, decoder.lumaStride, decoder.width, decoder.height);
  addPlane(picture.cb, decoder.chromaStride, decoder.chromaWidth, decoder.chromaHeight);
  addPlane(picture.cr, decoder.chromaStride, decoder.chromaWidth, decoder.chromaHeight);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(pContext, digest, &length);
  EVP_MD_CTX_free(pContext);
  return Hex(digest, length);
}

std::vector<tagPictureResult> DecodePictures(H264Decoder* pDecoder,
                                             const std::vector<H264Stream::tagNalUnit>& units) {
  std::vector<tagPictureResult> results;
  for (const H264Stream::tagNalUnit& unit : units) {
    int32_t result = H264Stream::DecodeUnit(pDecoder, unit);
    if (unit.nalUnitType == 1 || unit.nalUnitType == 5) {
      // The MD5 is taken before the next unit is fed, as that unit may change the current picture.
      // An empty text marks a slice that gave no picture.
      results.push_back({result, result == kH264DecodedPicture ? PictureMd5(*pDecoder) : ""});
    }
  }
  return results;
}

}  // namespace H264Test
