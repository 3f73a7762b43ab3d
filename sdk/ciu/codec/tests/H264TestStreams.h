#pragma once

// The libx264 streams of the H.264 decoder's tests and benchmark, made by the stream script in
// the build tree, and what the decoder makes of them beside FFmpeg's MD5 of each picture. No test
// framework here: the benchmark uses it too.

#include <cstdint>
#include <string>
#include <vector>

#include "H264StreamFeeder.h"

struct H264Decoder;

namespace H264Test {

// Runs a shell command; returns its standard output, and its exit code through pExitCode.
std::string RunCommand(const std::string& command, int* pExitCode = nullptr);

// Whether FFmpeg is there with its libx264 encoder.
bool HaveLibx264();

std::vector<uint8_t> ReadFile(const std::string& path);

// Makes the named streams of the stream script (those not made yet). Returns an empty text, or
// what the script wrote when it failed.
std::string MakeStreams(const std::vector<std::string>& names);

// The units of a stream the script made (none when it is missing).
std::vector<H264Stream::tagNalUnit> StreamUnits(const std::string& name);

// Writes the units as the stream of that name (Annex B, emulation prevention inserted) and
// FFmpeg's MD5s of its pictures beside it, as the script does, so that ReadReference gives them.
// Returns an empty text, or what failed.
std::string WriteStream(const std::string& name, const std::vector<H264Stream::tagNalUnit>& units);

// FFmpeg's MD5s of the stream's pictures, in order, and the size it decoded them at.
struct tagReference {
  std::vector<std::string> md5s;
  int width = 0;
  int height = 0;
};
tagReference ReadReference(const std::string& name);

// The MD5 of the current picture's visible planes, Y, U and V, rows without borders: what
// FFmpeg's framemd5 gives for a yuv420p picture.
std::string PictureMd5(const H264Decoder& decoder);

// What one slice unit gave: the decoder's result and, for a picture, its MD5.
struct tagPictureResult {
  int32_t result;
  std::string md5;
};

// Feeds every unit to the decoder; returns one entry per slice unit (types 1 and 5).
std::vector<tagPictureResult> DecodePictures(H264Decoder* pDecoder,
                                             const std::vector<H264Stream::tagNalUnit>& units);

}  // namespace H264Test
