/*
 * Checks that a byte stream is split back into exactly the frames it was built from, whether it
 * arrives whole, in small chunks, damaged or behind noise. The helpers build repeatable frames
 * with stamps from 1000 up, ParseAll passes the joined bytes through a source buffer to the
 * parser, and the tests compare the result with the frames expected. The parser is shown the front
 * of the buffer, and a unit must be consumed before the next one is asked for. The last test takes
 * the buffer alone and checks its capacity and byte order.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "CFrameParser.h"
#include "CSourceBuffer.h"
#include "CTestMedia.h"

namespace {

using MP4Play::CFrameParser;
using MP4Play::CSourceBuffer;
using MP4Play::eParsedKind;

struct ParsedFrame {
  uint32_t stamp;
  std::vector<uint8_t> bytes;
  bool operator==(const ParsedFrame&) const = default;
};

// Bodies without any 00 00 01 in them, so that the only magics are the ones the test puts there.
std::vector<uint8_t> Body(std::size_t size, uint32_t seed) {
  std::vector<uint8_t> body(size);
  std::mt19937 random(seed);
  // The values run from 2 to 251, so neither 0 nor 1 occurs and no magic can form inside a body.
  for (uint8_t& b : body) b = static_cast<uint8_t>(2 + random() % 250);
  return body;
}

// The body of frame i has 100 + 37 * i bytes, so no two frames are equally long: with the 18 byte
// header, frame 0 takes 118 bytes and frame 1 takes 155. The index also seeds the body, which
// makes the bytes the same on every run.
std::vector<std::vector<uint8_t>> Frames(int count) {
  std::vector<std::vector<uint8_t>> frames;
  for (int i = 0; i < count; ++i) {
    frames.push_back(
        TestMedia::BuildFrame(i % 5 == 0 ? 1 : 2, 4, 1000u + i, Body(100 + 37 * i, i), true));
  }
  return frames;
}

// Feeds the bytes in chunks through a source buffer as a stream port does and collects frames.
std::vector<ParsedFrame> ParseAll(const std::vector<uint8_t>& stream, std::size_t chunk,
                                  bool endOfInput = false) {
  CSourceBuffer buffer(1 << 20);
  CFrameParser parser(1 << 19);
  std::vector<ParsedFrame> found;
  std::size_t fed = 0;
  for (;;) {
    // After the last bytes are fed, one more pass drains the buffer, and only that pass can tell
    // the parser that the input has ended.
    const bool isLast = fed >= stream.size();
    for (;;) {
      const auto unit = parser.Next(buffer.Data(), buffer.Size(), isLast && endOfInput);
      if (unit.eKind == eParsedKind::NeedMore) break;
      if (unit.eKind == eParsedKind::Frame) {
        // The frame lies at the front of the buffer and is copied with its header before Consume
        // drops it.
        found.push_back({unit.frameHeader.dwTimeStamp90kHz,
                         std::vector<uint8_t>(buffer.Data(), buffer.Data() + unit.nBytes)});
      }
      // A unit has to cover at least one byte, or consuming it would leave the same bytes in front
      // of the parser.
      EXPECT_GT(unit.nBytes, 0u);
      buffer.Consume(unit.nBytes);
    }
    if (isLast) break;
    const std::size_t size = std::min(chunk, stream.size() - fed);
    EXPECT_TRUE(buffer.Append(stream.data() + fed, size));
    fed += size;
  }
  return found;
}

std::vector<uint8_t> Join(const std::vector<std::vector<uint8_t>>& parts) {
  std::vector<uint8_t> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

std::vector<ParsedFrame> Expected(const std::vector<std::vector<uint8_t>>& frames,
                                  std::initializer_list<int> indexes) {
  std::vector<ParsedFrame> expected;
  for (int i : indexes) expected.push_back({1000u + i, frames[i]});
  return expected;
}

// Input may be cut anywhere, and a stream may begin inside a frame: the same frames come out.
TEST(FrameParser, ChunksCutAnywhereGiveTheSameFrames) {
  const auto frames = Frames(12);
  std::vector<uint8_t> stream = Join(frames);
  stream.erase(stream.begin(), stream.begin() + 30);  // begins inside frame 0
  const auto expected = Expected(frames, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  // 17 is one byte less than a header and 18 exactly a header, while 20480 hands over the whole
  // stream at once.
  for (std::size_t chunk : {1u, 3u, 17u, 18u, 22u, 100u, 20480u}) {
    SCOPED_TRACE(chunk);
    EXPECT_EQ(expected, ParseAll(stream, chunk));
  }
}

TEST(FrameParser, DamagedInputIsSkippedToTheNextMagic) {
  const auto frames = Frames(4);
  // The frame is taken by value, so the originals stay intact for the comparison. The length sits
  // at byte 14 of the header and counts the body without the header.
  auto withLength = [](std::vector<uint8_t> frame, uint32_t length) {
    MediaStreamFormat::PutLE32(frame.data() + 14, length);
    return frame;
  };
  // Ten bytes end before the length field begins.
  const std::vector<uint8_t> truncatedHeader(frames[0].begin(), frames[0].begin() + 10);
  std::vector<uint8_t> shortFrame = withLength(frames[1], 50);
  shortFrame.resize(18 + 50);
  const std::vector<uint8_t> fileHeader(MediaStreamFormat::kFileHeaderTemplate,
                                        MediaStreamFormat::kFileHeaderTemplate + 19);
  // The cases turn on where a wrong length ends. A length of 300 makes frame 1 claim 318 bytes
  // instead of 155, which ends 163 bytes into frame 2 where no magic stands, so frame 1 is dropped
  // and frame 2 must still come out whole.
  struct Case {
    const char* pszName;
    std::vector<std::vector<uint8_t>> parts;
    std::vector<ParsedFrame> expected;
  } cases[] = {
      {"random bytes between frames",
       {frames[0], Body(5000, 99), frames[1], frames[2]},
       Expected(frames, {0, 1, 2})},
      {"a false header whose length swallows real frames",
       {frames[0],
        withLength(std::vector<uint8_t>(frames[3].begin(), frames[3].begin() + 30), 400000),
        frames[1], frames[2]},
       Expected(frames, {0, 1, 2})},
      {"a header cut short",
       {frames[0], truncatedHeader, frames[1], frames[2]},
       Expected(frames, {0, 1, 2})},
      {"a huge length",
       {frames[0], withLength(frames[1], 0xFFFFFFF0u), frames[2], frames[3]},
       Expected(frames, {0, 2, 3})},
      // Junk behind a frame cannot be told from a length that is too short: the first 50 body
      // bytes pass as the frame and the rest is skipped.
      {"a length too short",
       {frames[0], withLength(frames[1], 50), frames[2], frames[3]},
       {Expected(frames, {0})[0],
        {1001u, shortFrame},
        Expected(frames, {2})[0],
        Expected(frames, {3})[0]}},
      {"a length too long",
       {frames[0], withLength(frames[1], 300), frames[2], frames[3]},
       Expected(frames, {0, 2, 3})},
      {"a frame cut short by a lost packet",
       {frames[0], std::vector<uint8_t>(frames[1].begin(), frames[1].begin() + 60), frames[2],
        frames[3]},
       Expected(frames, {0, 2, 3})},
      {"file headers in between",
       {fileHeader, frames[0], fileHeader, frames[1], frames[2]},
       Expected(frames, {0, 1, 2})},
      {"nothing but garbage", {Body(70000, 5)}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    const auto stream = Join(c.parts);
    // A chunk of 7 bytes splits each header over several appends.
    for (std::size_t chunk : {7u, 20480u}) {
      SCOPED_TRACE(chunk);
      EXPECT_EQ(c.expected, ParseAll(stream, chunk));
    }
  }
}

TEST(FrameParser, AtTheEndOfInputACutFrameIsGarbage) {
  const auto frames = Frames(3);
  std::vector<uint8_t> stream = Join(frames);
  // Frame 2 loses its last 10 bytes. With the end of input passed on, the parser cannot go on
  // waiting for them.
  stream.resize(stream.size() - 10);
  EXPECT_EQ(Expected(frames, {0, 1}), ParseAll(stream, 20480, true));
}

TEST(FrameParser, RandomBytesNeverMakeItLoseItsWay) {
  std::mt19937 random(1234);
  const auto frames = Frames(3);
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> noise(random() % 3000);
    // Three quarters of the bytes are 0, 1 or 2, which makes near misses of the magic frequent.
    for (uint8_t& b : noise) b = static_cast<uint8_t>(random() % 4 == 0 ? random() : random() % 3);
    // Sprinkle magics with random lengths into the noise.
    for (std::size_t at = 0; at + 18 <= noise.size(); at += 1 + random() % 200) {
      noise[at] = 0;
      noise[at + 1] = 0;
      noise[at + 2] = 1;
      noise[at + 3] = random() % 2 ? 0xC7 : 0xC6;
    }
    std::vector<uint8_t> stream = noise;
    // Frame 2 goes in before frame 1, so the stamps run backwards here.
    stream.insert(stream.end(), frames[2].begin(), frames[2].end());
    stream.insert(stream.end(), frames[1].begin(), frames[1].end());
    const auto found = ParseAll(stream, 1 + random() % 5000);
    // The two real frames at the end are always found, whatever came before them.
    ASSERT_GE(found.size(), 2u);
    // Noise may itself pass for a frame, so the real ones are counted from the end.
    EXPECT_EQ(frames[2], found[found.size() - 2].bytes);
    EXPECT_EQ(frames[1], found.back().bytes);
  }
}

TEST(SourceBuffer, TakesWholeBlocksUpToItsCapacity) {
  CSourceBuffer buffer(100);
  const auto block = Body(60, 1);
  EXPECT_TRUE(buffer.Append(block.data(), 60));
  EXPECT_FALSE(buffer.Append(block.data(), 41)) << "a block that does not fit is refused whole";
  EXPECT_EQ(60u, buffer.Size());
  EXPECT_TRUE(buffer.Append(block.data(), 40));
  // This drops the first block and 10 bytes of the second, leaving bytes 10 to 39 of the block;
  // the next append follows them at index 30.
  buffer.Consume(70);
  EXPECT_EQ(30u, buffer.Size());
  EXPECT_TRUE(buffer.Append(block.data(), 60));
  EXPECT_EQ(90u, buffer.Size());
  EXPECT_EQ(block[10], buffer.Data()[0]) << "consumed bytes are gone, the rest is in order";
  EXPECT_EQ(block[0], buffer.Data()[30]);
}

}  // namespace
