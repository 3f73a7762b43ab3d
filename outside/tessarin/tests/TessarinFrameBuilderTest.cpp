/*
 * Tests the steps that turn received media into stream frames, each on small hand-made byte
 * sequences. The video builders are checked for key frame detection and for putting parameter sets
 * or configuration in front, the ADTS writer for its header fields and refusals, and the packager
 * for joining those bodies with the stream header. The assembler tests cover the step of gathering
 * pieces into whole pictures by their time. Most builders keep state between calls, so the order
 * of the calls within a test matters.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "CAccessUnitAssembler.h"
#include "CAdtsHeaderWriter.h"
#include "CAnnexBFrameBuilder.h"
#include "CMpeg4VideoFrameBuilder.h"
#include "CTrackPackager.h"
#include "MediaStreamFormat.h"
#include "Tessarin.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}
// Short and Long put the three-byte and the four-byte start code before a unit. Inputs mix both,
// while the expected H.264 and H.265 output has the long form throughout.
Bytes Short(Bytes nal) { return Join({{0, 0, 1}, nal}); }
Bytes Long(Bytes nal) { return Join({{0, 0, 0, 1}, nal}); }

// H.264 units: SPS, PPS, AUD, IDR slice, non-IDR slice.
const Bytes kSps = {0x67, 0x42, 0xC0, 0x1F, 0xDA};
// Differs from kSps in one byte, so the output tells which of the two was kept.
const Bytes kSps2 = {0x67, 0x42, 0xC0, 0x28, 0xDA};
const Bytes kPps = {0x68, 0xCE, 0x3C, 0x80};
const Bytes kAud = {0x09, 0x10};
// The unit type is the low five bits of the first byte: 0x65 gives 5, an IDR slice, and 0x41 below
// gives 1, a slice of another picture.
const Bytes kIdr = {0x65, 0x88, 0x84, 0x00, 0x21};
const Bytes kSlice = {0x41, 0x9A, 0x02, 0x03};

TEST(TessarinAnnexB, PutsKnownParameterSetsInFrontOfKeyFramesOnly) {
  CAnnexBFrameBuilder builder(CAnnexBFrameBuilder::eNalSyntax::H264);
  Bytes extra = Join({Long(kSps), Long(kPps)});
  builder.SetExtraData(extra.data(), extra.size());

  Bytes out;
  bool bKey = false;
  Bytes key = Join({Long(kAud), Short(kIdr)});
  // The demuxer's key mark is false here, so the IDR slice alone has to make this a key frame. The
  // delimiter is dropped and the short start code becomes a long one.
  ASSERT_TRUE(builder.Build(key.data(), key.size(), false, out, bKey));
  EXPECT_TRUE(bKey);
  EXPECT_EQ(Join({Long(kSps), Long(kPps), Long(kIdr)}), out);

  Bytes predicted = Join({Long(kAud), Short(kSlice), {0x00}});  // a trailing zero byte
  ASSERT_TRUE(builder.Build(predicted.data(), predicted.size(), false, out, bKey));
  EXPECT_FALSE(bKey);
  // No parameter sets in front of a predicted frame, and both the delimiter and the trailing zero
  // are gone.
  EXPECT_EQ(Long(kSlice), out);
}

TEST(TessarinAnnexB, TakesTheStreamsOwnParameterSetsOnce) {
  CAnnexBFrameBuilder builder(CAnnexBFrameBuilder::eNalSyntax::H264);
  Bytes out;
  bool bKey = false;
  Bytes bare = Long(kIdr);
  EXPECT_FALSE(builder.Build(bare.data(), bare.size(), true, out, bKey))
      << "a key frame cannot be delivered before its parameter sets are known";

  // Parameter sets twice in one unit (packetiser and encoder both repeat them): once in front.
  Bytes first = Join({Long(kAud), Long(kSps), Long(kPps), Long({0x06, 0x05}), Long(kSps),
                      Long(kPps), Long(kIdr)});
  ASSERT_TRUE(builder.Build(first.data(), first.size(), true, out, bKey));
  // Seven units become four: the delimiter and the repeated sets go, while the SEI unit keeps its
  // place before the slice.
  EXPECT_EQ(Join({Long(kSps), Long(kPps), Long({0x06, 0x05}), Long(kIdr)}), out);

  // A new SPS in the stream replaces the one kept.
  Bytes update = Join({Long(kSps2), Long(kPps), Long(kIdr)});
  ASSERT_TRUE(builder.Build(update.data(), update.size(), false, out, bKey));
  // The bare IDR slice that was refused at first now succeeds, because the builder remembers the
  // sets from the unit before.
  ASSERT_TRUE(builder.Build(bare.data(), bare.size(), false, out, bKey));
  EXPECT_EQ(Join({Long(kSps2), Long(kPps), Long(kIdr)}), out);
}

TEST(TessarinAnnexB, DemuxerKeyMarkMakesAKeyFrame) {
  // A recovery-point frame without an IDR slice, marked key by the demuxer.
  CAnnexBFrameBuilder builder(CAnnexBFrameBuilder::eNalSyntax::H264);
  Bytes extra = Join({Long(kSps), Long(kPps)});
  builder.SetExtraData(extra.data(), extra.size());
  Bytes out;
  bool bKey = false;
  Bytes unit = Long(kSlice);
  // The same kind of slice counts as predicted without the mark; with it, the frame is key and
  // gets the parameter sets.
  ASSERT_TRUE(builder.Build(unit.data(), unit.size(), true, out, bKey));
  EXPECT_TRUE(bKey);
  EXPECT_EQ(Join({Long(kSps), Long(kPps), Long(kSlice)}), out);
}

TEST(TessarinAnnexB, RefusesUnitsWithoutAnyNalUnit) {
  CAnnexBFrameBuilder builder(CAnnexBFrameBuilder::eNalSyntax::H264);
  Bytes out;
  bool bKey = false;
  // Nothing at all, zeros without a start code, a start code with nothing behind it, and a start
  // code followed only by zeros, which count as padding and not as a unit.
  const Bytes kEmpty[] = {{}, {0, 0, 0}, {0, 0, 1}, {0, 0, 0, 1, 0, 0}};
  for (const Bytes& unit : kEmpty) {
    EXPECT_FALSE(builder.Build(unit.data(), unit.size(), false, out, bKey));
    EXPECT_TRUE(out.empty());
  }
}

// In H.265 the type is in bits 1 to 6 of the first byte: 0x26 >> 1 is 19 and 0x2A >> 1 is 21. The
// parameter sets 0x40, 0x42 and 0x44 give 32, 33 and 34.
TEST(TessarinAnnexB, H265KeyFramesGetVpsSpsAndPps) {
  const Bytes kVps = {0x40, 0x01, 0x0C};
  const Bytes kHevcSps = {0x42, 0x01, 0x01};
  const Bytes kHevcPps = {0x44, 0x01, 0xC1};
  const Bytes kHevcAud = {0x46, 0x01, 0x50};
  const Bytes kIdrWRadl = {0x26, 0x01, 0xAF};  // type 19
  const Bytes kCra = {0x2A, 0x01, 0xAF};       // type 21
  const Bytes kTrail = {0x02, 0x01, 0xD0};     // type 1
  CAnnexBFrameBuilder builder(CAnnexBFrameBuilder::eNalSyntax::H265);
  Bytes out;
  bool bKey = false;
  Bytes first = Join({Long(kVps), Long(kHevcSps), Long(kHevcPps), Short(kIdrWRadl)});
  ASSERT_TRUE(builder.Build(first.data(), first.size(), false, out, bKey));
  EXPECT_TRUE(bKey);
  EXPECT_EQ(Join({Long(kVps), Long(kHevcSps), Long(kHevcPps), Long(kIdrWRadl)}), out);

  Bytes trail = Join({Long(kHevcAud), Short(kTrail)});
  ASSERT_TRUE(builder.Build(trail.data(), trail.size(), false, out, bKey));
  EXPECT_FALSE(bKey);
  EXPECT_EQ(Long(kTrail), out);

  Bytes cra = Short(kCra);
  // A CRA picture is key without an IDR type or a demuxer mark, and it gets the three sets
  // remembered from the first unit.
  ASSERT_TRUE(builder.Build(cra.data(), cra.size(), false, out, bKey));
  EXPECT_TRUE(bKey);
  EXPECT_EQ(Join({Long(kVps), Long(kHevcSps), Long(kHevcPps), Long(kCra)}), out);
}

TEST(TessarinMpeg4Video, KeyFramesWithoutConfigurationGetIt) {
  const Bytes kConfig = {0, 0, 1, 0xB0, 0x01, 0, 0, 1, 0xB5, 0x09, 0, 0, 1, 0x00,
                         0, 0, 1, 0x20, 0x00, 0xC4};
  // The coding type is the top two bits after the 0xB6 start code: 0x10 gives 0, an intra picture,
  // and 0x50 gives 1, a predicted one.
  const Bytes kIVop = {0, 0, 1, 0xB6, 0x10, 0x11, 0x12};  // coding type 0
  const Bytes kPVop = {0, 0, 1, 0xB6, 0x50, 0x11, 0x12};  // coding type 1
  CMpeg4VideoFrameBuilder builder;
  Bytes out;
  bool bKey = false;
  EXPECT_FALSE(builder.Build(kIVop.data(), kIVop.size(), false, out, bKey))
      << "no configuration known yet";
  builder.SetExtraData(kConfig.data(), kConfig.size());
  ASSERT_TRUE(builder.Build(kIVop.data(), kIVop.size(), false, out, bKey));
  EXPECT_TRUE(bKey);
  EXPECT_EQ(Join({kConfig, kIVop}), out);
  // A predicted picture passes through unchanged, although the configuration is known by now.
  ASSERT_TRUE(builder.Build(kPVop.data(), kPVop.size(), false, out, bKey));
  EXPECT_FALSE(bKey);
  EXPECT_EQ(kPVop, out);

  Bytes withConfig = Join({kConfig, kIVop});
  ASSERT_TRUE(builder.Build(withConfig.data(), withConfig.size(), false, out, bKey));
  EXPECT_EQ(withConfig, out) << "a key frame that brings its configuration is not doubled";

  // Has a start code but no picture (0xB6), so it is refused even with the configuration known.
  const Bytes kNoVop = {0, 0, 1, 0xB3, 0x00};
  EXPECT_FALSE(builder.Build(kNoVop.data(), kNoVop.size(), false, out, bKey));
}

// The ADTS fields, read back.
struct AdtsFields {
  unsigned syncword, id, layer, protectionAbsent, profile, samplingIndex, channels, frameLength,
      fullness, blocks;
};
// Several fields cross byte borders. The frame length takes 2 bits of byte 3, all of byte 4 and 3
// bits of byte 5: 107 is stored as 0, 13 and 3, since 13 * 8 + 3 = 107.
AdtsFields ReadAdts(const uint8_t* p) {
  AdtsFields f{};
  f.syncword = (p[0] << 4) | (p[1] >> 4);
  f.id = (p[1] >> 3) & 1;
  f.layer = (p[1] >> 1) & 3;
  f.protectionAbsent = p[1] & 1;
  f.profile = p[2] >> 6;
  f.samplingIndex = (p[2] >> 2) & 0xF;
  f.channels = ((p[2] & 1) << 2) | (p[3] >> 6);
  f.frameLength = ((p[3] & 3) << 11) | (p[4] << 3) | (p[5] >> 5);
  f.fullness = ((p[5] & 0x1F) << 6) | (p[6] >> 2);
  f.blocks = p[6] & 3;
  return f;
}

struct AdtsCase {
  const char* pszName;
  Bytes config;
  // The values expected in the header. The profile is the audio object type minus one, so LC, type
  // 2, is written as 1.
  unsigned profile, samplingIndex, channels;
};

TEST(TessarinAdts, DescribesTheAudioSpecificConfig) {
  // A configuration holds 5 bits of object type, 4 of frequency index and 4 of channels: 0x11 0x90
  // reads as 2, 3 and 2. Index 15 announces a 24-bit frequency instead, and 44100 must be mapped
  // back to index 4. For explicit SBR the header describes the LC core, so index 6 is expected and
  // not the extension's rate.
  const AdtsCase kCases[] = {
      {"LC 16 kHz mono with an SBR sync extension", {0x14, 0x08, 0x56, 0xE5, 0x00}, 1, 8, 1},
      {"LC 48 kHz stereo", {0x11, 0x90}, 1, 3, 2},
      {"main 8 kHz 5.1", {0x0D, 0xB0}, 0, 11, 6},
      {"explicit 24-bit frequency 44100", {0x17, 0x80, 0x56, 0x22, 0x10}, 1, 4, 2},
      {"explicit SBR over an LC core at 24 kHz", {0x2B, 0x11, 0x88, 0x00}, 1, 6, 2},
  };
  for (const AdtsCase& c : kCases) {
    SCOPED_TRACE(c.pszName);
    CAdtsHeaderWriter writer;
    ASSERT_TRUE(writer.SetAudioSpecificConfig(c.config.data(), c.config.size()));
    uint8_t header[CAdtsHeaderWriter::kHeaderSize];
    ASSERT_TRUE(writer.Write(100, header));
    AdtsFields f = ReadAdts(header);
    EXPECT_EQ(0xFFFu, f.syncword);
    EXPECT_EQ(0u, f.id);
    EXPECT_EQ(0u, f.layer);
    EXPECT_EQ(1u, f.protectionAbsent);
    EXPECT_EQ(c.profile, f.profile);
    EXPECT_EQ(c.samplingIndex, f.samplingIndex);
    EXPECT_EQ(c.channels, f.channels);
    // The length includes the seven header bytes: 100 + 7.
    EXPECT_EQ(107u, f.frameLength);
    // All eleven bits set is the ADTS mark for a variable bit rate.
    EXPECT_EQ(0x7FFu, f.fullness);
    EXPECT_EQ(0u, f.blocks);
  }
}

TEST(TessarinAdts, RefusesWhatAdtsCannotCarry) {
  // The cut short entries end before their fields do: one byte has 8 of the 13 bits needed, and
  // the explicit frequency form needs 37 bits where four bytes hold 32.
  const Bytes kRefused[] = {
      {},
      {0x14},              // cut short
      {0x10, 0x00},        // channel configuration 0: a program config element
      {0xF8, 0x00, 0x00},  // escaped object type 32
      {0x16, 0x88},        // sampling frequency index 13, reserved
      {0x17, 0x80, 0x56, 0x22}, // explicit frequency cut short
  };
  for (const Bytes& config : kRefused) {
    SCOPED_TRACE(config.size());
    CAdtsHeaderWriter writer;
    EXPECT_FALSE(writer.SetAudioSpecificConfig(config.data(), config.size()));
    uint8_t header[CAdtsHeaderWriter::kHeaderSize];
    // After a refused configuration the writer must not produce a header either, as it has nothing
    // valid to describe.
    EXPECT_FALSE(writer.Write(100, header));
  }
}

TEST(TessarinAdts, FrameLengthIsBoundedByItsThirteenBits) {
  // The bits read as object type 3, frequency index 12 and one channel, hence profile 2 and index
  // 12 below.
  const Bytes kSsr7350Mono = {0x1E, 0x08};
  CAdtsHeaderWriter writer;
  ASSERT_TRUE(writer.SetAudioSpecificConfig(kSsr7350Mono.data(), kSsr7350Mono.size()));
  uint8_t header[CAdtsHeaderWriter::kHeaderSize];
  // The largest frame is 8191 bytes with its header, which leaves 8184 for the payload. One byte
  // more would need a fourteenth bit and is refused, as is an empty payload.
  ASSERT_TRUE(writer.Write(CAdtsHeaderWriter::kMaxFrameSize - 7, header));
  EXPECT_EQ(8191u, ReadAdts(header).frameLength);
  EXPECT_EQ(2u, ReadAdts(header).profile);
  EXPECT_EQ(12u, ReadAdts(header).samplingIndex);
  EXPECT_FALSE(writer.Write(CAdtsHeaderWriter::kMaxFrameSize - 6, header));
  EXPECT_FALSE(writer.Write(0, header));
}

// One packet and the frame it should become. headerSize and bodySize are checked apart, because
// the header form depends on the codec value.
struct PackagerCase {
  CTrackPackager::eTrackCodec codec;
  Bytes extra;
  Bytes packet;
  uint8_t byCodecValue;
  uint8_t byFrameType;
  std::size_t headerSize;
  std::size_t bodySize;
};

TEST(TessarinTrackPackager, FramesCarryTheCodecValueAndHeaderForm) {
  // Frame types are 1 for key, 2 for predicted and 8 for audio. The AAC body is 207 bytes because
  // 200 bytes of payload get a 7-byte ADTS header, while the G.711 and G.726 packets keep their
  // size.
  const PackagerCase kCases[] = {
      {CTrackPackager::eTrackCodec::H264, Join({Long(kSps), Long(kPps)}), Long(kIdr), 4, 1, 22,
       Join({Long(kSps), Long(kPps), Long(kIdr)}).size()},
      {CTrackPackager::eTrackCodec::H264, Join({Long(kSps), Long(kPps)}), Long(kSlice), 4, 2, 22,
       Long(kSlice).size()},
      {CTrackPackager::eTrackCodec::Mpeg4Video, {}, {0, 0, 1, 0xB6, 0x50, 1}, 0, 2, 18, 6},
      {CTrackPackager::eTrackCodec::Aac, {0x14, 0x08}, Bytes(200, 0x21), 110, 8, 18, 207},
      {CTrackPackager::eTrackCodec::G711ALaw, {}, Bytes(160, 0xD5), 102, 8, 18, 160},
      {CTrackPackager::eTrackCodec::G711MuLaw, {}, Bytes(160, 0xFF), 103, 8, 18, 160},
      {CTrackPackager::eTrackCodec::G726At24k, {}, Bytes(60, 0x00), 1, 8, 18, 60},
  };
  for (const PackagerCase& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.byCodecValue));
    CTrackPackager packager;
    ASSERT_TRUE(packager.Initialise(c.codec, c.extra.data(), c.extra.size()));
    uint8_t byFrameType = 0;
    ASSERT_TRUE(packager.BuildBody(c.packet.data(), c.packet.size(), false, byFrameType));
    EXPECT_EQ(c.byFrameType, byFrameType);
    Bytes frame;
    // EncodeFrame gets no body argument: it uses the one that BuildBody left in the packager, so
    // the two calls must come in this order.
    packager.EncodeFrame(byFrameType, 7, 0x12345678, frame);
    ASSERT_EQ(c.headerSize + c.bodySize, frame.size());
    MediaStreamFormat::StreamFrameHeader header;
    ASSERT_TRUE(MediaStreamFormat::DecodeFrameHeader(frame.data(), frame.size(), header));
    EXPECT_EQ(c.byFrameType, header.byFrameType);
    EXPECT_EQ(7u, header.dwSourceValue);
    EXPECT_EQ(0x12345678u, header.dwTimeStamp90kHz);
    EXPECT_EQ(c.byCodecValue, header.byCodec);
    // The 18-byte form's length counts everything after it, also the repeated time stamp.
    EXPECT_EQ(frame.size() - MediaStreamFormat::kFrameHeaderSize, header.dwLength);
    if (c.headerSize == MediaStreamFormat::kFrameHeaderExSize) {
      EXPECT_EQ(0x12345678u, MediaStreamFormat::GetLE32(frame.data() + 18));
    }
  }
}

TEST(TessarinTrackPackager, RefusesAacWithoutUsableConfigurationAndOversizedPackets) {
  CTrackPackager aac;
  // Without a configuration no ADTS header can be written, so the failure is reported at setup and
  // not with the first packet.
  EXPECT_FALSE(aac.Initialise(CTrackPackager::eTrackCodec::Aac, nullptr, 0));
  CTrackPackager pcm;
  ASSERT_TRUE(pcm.Initialise(CTrackPackager::eTrackCodec::G711ALaw, nullptr, 0));
  Bytes huge(CTrackPackager::kMaxBodyBytes + 1, 0x55);
  uint8_t byFrameType = 0;
  EXPECT_FALSE(pcm.BuildBody(huge.data(), huge.size(), false, byFrameType));
  // The limit itself is still allowed; just the one byte above it is refused.
  EXPECT_TRUE(pcm.BuildBody(huge.data(), CTrackPackager::kMaxBodyBytes, false, byFrameType));
}

TEST(TessarinAccessUnitAssembler, PicturesAreCompleteWhenTheNextTimeBegins) {
  // The limit of 16 bytes is small on purpose: one 10-byte piece fits and two do not. The second
  // argument is the clock rate in ticks per second.
  CAccessUnitAssembler assembler(16, 90000);
  Bytes finished;
  int64_t time = 0;
  const int64_t kNoTime = CAccessUnitAssembler::kNoTime;
  const Bytes a = {1, 2, 3}, b = {4, 5}, c = {6}, d = {7, 8};
  EXPECT_FALSE(assembler.Add(a.data(), a.size(), 3600, finished, time));
  EXPECT_FALSE(assembler.Add(b.data(), b.size(), 3600, finished, time));
  EXPECT_FALSE(assembler.Add(c.data(), c.size(), kNoTime, finished, time))
      << "a piece without a time belongs to the picture in progress";
  // Add returns the picture before the piece it was given: d only starts the next one. The time
  // handed out is the one at which the finished picture began.
  ASSERT_TRUE(assembler.Add(d.data(), d.size(), 7200, finished, time));
  EXPECT_EQ(Join({a, b, c}), finished);
  EXPECT_EQ(3600, time);

  // A picture that outgrows the limit is dropped whole; the next one is not affected.
  const Bytes big(10, 9);
  ASSERT_TRUE(assembler.Add(big.data(), big.size(), 10800, finished, time));
  EXPECT_EQ(d, finished);
  // The second piece would bring this picture to 20 bytes, over the limit of 16, so the first 10
  // bytes are lost with it.
  EXPECT_FALSE(assembler.Add(big.data(), big.size(), 10800, finished, time));
  EXPECT_FALSE(assembler.Add(a.data(), a.size(), 14400, finished, time))
      << "the oversized picture is not handed out";
  ASSERT_TRUE(assembler.Add(b.data(), b.size(), 18000, finished, time));
  EXPECT_EQ(a, finished);
  EXPECT_EQ(14400, time);

  // What is in progress when the session ends never comes out.
  assembler.Reset();
  // The 2 bytes of b were in progress at the reset. This piece carries a new time, yet nothing
  // comes out, and the next call returns c alone.
  EXPECT_FALSE(assembler.Add(c.data(), c.size(), 21600, finished, time));
  ASSERT_TRUE(assembler.Add(d.data(), d.size(), 25200, finished, time));
  EXPECT_EQ(c, finished);
}

// The pieces the RTSP demuxer hands over for H.264 pictures (an access unit delimiter, then a slice
// in fragments), where a sender report between two pieces moved the track onto the sender's wall
// clock and shifted the later pieces' times by a few ticks: that picture stays whole, with the
// time of its first piece. Pictures, at any frame rate, still come out one by one.
struct PieceTimesCase {
  const char* pszName;
  std::vector<int64_t> times;  // of each piece of two pictures in turn
  std::vector<int64_t> pictureTimes;  // of the pictures that come out, each whole
};

TEST(TessarinAccessUnitAssembler, AClockCorrectionWithinAPictureDoesNotCutItInTwo) {
  const Bytes aud = {0, 0, 0, 1, 0x09, 0xF0};
  // Only the first fragment has a start code. The later ones continue the same unit and are joined
  // to it byte for byte.
  const Bytes sliceStart = {0, 0, 0, 1, 0x41, 0x9A, 0x11, 0x22};
  const Bytes sliceMiddle = {0x33, 0x44, 0x55};
  const Bytes sliceEnd = {0x66, 0x77};
  const std::vector<Bytes> picture = {aud, sliceStart, sliceMiddle, sliceEnd};
  // Times are in ticks of 90 kHz. A jump of 180 ticks, 2 ms, inside a picture must not cut it,
  // while a step of 360 ticks, 4 ms, must begin a new one, so the dividing line has to lie between
  // them. A small step back is a correction as well.
  const std::vector<PieceTimesCase> cases = {
      {"shifted forward between two fragments",
       {3600, 3600, 3600, 3604, 7204, 7204, 7204, 7204}, {3600, 7204}},
      {"shifted back between two fragments",
       {3600, 3600, 3597, 3597, 7197, 7197, 7197, 7197}, {3600, 7197}},
      {"shifted after the delimiter", {3600, 3602, 3602, 3602, 7202, 7202, 7202, 7202},
       {3600, 7202}},
      {"shifted by 2 ms", {3600, 3600, 3780, 3780, 7380, 7380, 7380, 7380}, {3600, 7380}},
      {"pictures 4 ms apart", {3600, 3600, 3600, 3600, 3960, 3960, 3960, 3960},
       {3600, 3960}},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.pszName);
    CAccessUnitAssembler assembler(CTrackPackager::kMaxBodyBytes, 90000);
    std::vector<Bytes> pictures;
    std::vector<int64_t> times;
    Bytes finished;
    int64_t time = 0;
    for (std::size_t i = 0; i < testCase.times.size(); ++i) {
      // Four pieces make a picture, so entries 0 to 3 of the times belong to the first one and 4
      // to 7 to the second.
      const Bytes& piece = picture[i % picture.size()];
      if (assembler.Add(piece.data(), piece.size(), testCase.times[i], finished, time)) {
        pictures.push_back(finished);
        times.push_back(time);
      }
    }
    // The next picture, a frame step later, ends the last one.
    if (assembler.Add(aud.data(), aud.size(), testCase.times.back() + 3600, finished, time)) {
      pictures.push_back(finished);
      times.push_back(time);
    }
    // Comparing the whole list catches a picture cut in two, as an extra entry, and two merged
    // into one, as a missing entry.
    std::vector<Bytes> expected(testCase.pictureTimes.size(),
                                Join({aud, sliceStart, sliceMiddle, sliceEnd}));
    EXPECT_EQ(expected, pictures);
    EXPECT_EQ(testCase.pictureTimes, times);
  }
}

}  // namespace
