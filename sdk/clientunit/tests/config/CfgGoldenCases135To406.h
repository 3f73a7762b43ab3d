/*
 * Builds matching pairs of XML text and expected record contents and appends them to a vector of
 * golden cases. For the larger blocks one function builds an XmlNode tree and a sibling function
 * lists Field values at byte offsets. Both compute their values from the same index formulas, so a
 * change to one needs the same change in the other. Some blocks are split into GoldenPart lists
 * for AddBlock, others are pushed as finished cases, and AddBlocks135To406 at the end adds the
 * rows in id order. As this header and CfgGoldenCases.h include each other, the latter must
 * declare GoldenPart, GoldenCase and AddBlock before it includes this one.
 */
#pragma once

// Golden vectors of the blocks with get ids 135 to 406: per row the block's get id and assist
// value, the element a device replies with, the record fields a get yields (at offsets named
// after the record's members where a sub-record sits inside a larger one) and, where it differs
// from the reply, the element a set of that record writes. Elements are built with XmlNode, which
// prints them as the library's printer does; every entry of an array is present in the reply, so
// that a get logs no "Failed" line. CfgGoldenCases.h includes it and
// adds these rows to its own.

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "CSerializeXMLBinaryBuffer.h"
#include "CfgGoldenCases.h"
#include "CfgTestSupport.h"

namespace CfgTest {

// One element in the printer's form: attributes in the order given, four spaces a level.
struct XmlNode {
  std::string strName;
  // A vector and not a map, because the order of the Attr calls is the order in the printed text.
  // A name given twice is printed twice.
  std::vector<std::pair<std::string, std::string>> attributes;
  // Held by value: a node owns its whole subtree, and copying the node copies everything below it.
  std::vector<XmlNode> children;

  explicit XmlNode(std::string name) : strName(std::move(name)) {}
  // Returns the node itself so that calls chain. On a temporary, as in XmlNode("A").Attr(...), the
  // reference is good only until the end of the full expression; the callers here pass or return
  // it by value within that expression, which copies the node in time.
  XmlNode& Attr(const std::string& name, const std::string& value) {
    attributes.emplace_back(name, value);
    return *this;
  }
  // Prints in decimal whatever base the caller wrote: 0x3F becomes "63". Signed 64 bits hold both
  // the negative values and the disk capacities above 32 bits used below.
  XmlNode& Attr(const std::string& name, int64_t value) {
    return Attr(name, std::to_string(value));
  }
  // Takes its own copy of a named node, so the child has to be filled before it is added;
  // attributes given to the caller's variable afterwards do not reach the tree.
  XmlNode& Child(XmlNode child) {
    children.push_back(std::move(child));
    return *this;
  }
  // The text without the last line feed, as the golden elements are written.
  std::string Text() const {
    std::string out;
    PrintTo(out, 0);
    // PrintTo ends every element with a line feed, so the string is never empty here and exactly
    // that one character goes.
    out.pop_back();
    return out;
  }

 private:
  // Escapes attribute values only; element and attribute names are printed as given. Each source
  // character is looked at once, so the ampersand of an entity just written is not escaped again:
  // a<b gives a&lt;b.
  static std::string Escaped(const std::string& value) {
    std::string out;
    for (char c : value) {
      switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        // Line breaks are written as character references because an XML parser turns a literal
        // one inside an attribute value into a space.
        case '\r': out += "&#x0D;"; break;
        case '\n': out += "&#x0A;"; break;
        default: out += c;
      }
    }
    return out;
  }
  // Appends this node and, one level deeper, its children in the order they were added. The indent
  // depends on the level passed in, so the same subtree can be printed at any depth.
  void PrintTo(std::string& out, int level) const {
    std::string indent(4 * level, ' ');
    out += indent + "<" + strName;
    for (const auto& [name, value] : attributes) out += " " + name + "=\"" + Escaped(value) + "\"";
    // A node without children closes itself even when it has no attributes, which is how the empty
    // array entries below come out, for example <DiskArray_1 />.
    if (children.empty()) {
      out += " />\n";
      return;
    }
    out += ">\n";
    for (const XmlNode& child : children) child.PrintTo(out, level + 1);
    out += indent + "</" + strName + ">\n";
  }
};

// Field kinds the shared helpers lack: a float by its bits, a 64-bit value as two words, raw bytes.
inline Field F32(uint32_t dwOffset, float fValue) {
  // The expectation is on the exact bit pattern, with no tolerance: 1.5f is expected as the word
  // 0x3FC00000. Float values used in rows must therefore survive the trip through their text
  // unchanged.
  return U32(dwOffset, std::bit_cast<uint32_t>(fValue));
}
// Low word first, as a little-endian machine lays the value out. For example 0x1D1A94A2000 gives
// 0xA94A2000 at dwOffset and 0x1D1 at dwOffset + 4.
inline void AddU64(std::vector<Field>& fields, uint32_t dwOffset, uint64_t qwValue) {
  fields.push_back(U32(dwOffset, static_cast<uint32_t>(qwValue)));
  fields.push_back(U32(dwOffset + 4, static_cast<uint32_t>(qwValue >> 32)));
}
// Copies a sub-record's fields into the enclosing record's list with dwBy added to their offsets.
// Calls nest: a partition is appended to its disk by its offset within the disk, then the disk to
// the block by its offset there, and the two shifts add up.
inline void Append(std::vector<Field>& fields, const std::vector<Field>& more, uint32_t dwBy = 0) {
  for (const Field& field : Shifted(more, dwBy)) fields.push_back(field);
}
// The printer's text of a float, six decimals, and the shortest text that reads back as it (as a
// device may write it); both in the C locale whatever the process's.
inline std::string FloatText(float fValue) {
  // Large enough for every finite float: the longest has a sign, 39 digits, the point and six
  // decimals, 47 characters.
  char acText[64];
  auto result = std::to_chars(acText, acText + sizeof(acText), static_cast<double>(fValue),
                              std::chars_format::fixed, 6);
  // to_chars writes no terminating zero, so the end has to come from result.ptr.
  return std::string(acText, result.ptr);
}
// Here 1.5f gives "1.5", -0.25f gives "-0.25" and 0.0f gives "0", where FloatText gives
// "1.500000", "-0.250000" and "0.000000".
inline std::string ShortFloatText(float fValue) {
  char acText[64];
  auto result = std::to_chars(acText, acText + sizeof(acText), fValue);
  return std::string(acText, result.ptr);
}

// ---- Vedo platform access (135/136) ------------------------------------------------------------

namespace VedoAt {
// The parts lie end to end after the block's leading word: 4 + 264 = 268, 268 + 36 = 304, 304 + 8
// = 312, and 312 + 48 = 360, the length passed to AddBlock. Resizing one part moves those behind
// it.
constexpr uint32_t kCMSStorage = 4;
constexpr uint32_t kDeviceID = 268;
constexpr uint32_t kNATStatus = 304;
constexpr uint32_t kVoiceParam = 312;
}  // namespace VedoAt

// The rows follow the assist bits 0x1 to 0x8, not the order in the record, where CMSStorage comes
// first. Each row gives its name, bit, length and offset in the whole record; the field offsets
// inside a row start again at 0.
inline std::vector<GoldenPart> VedoParts() {
  return {
      {"NATStatus", 0x1, 8, VedoAt::kNATStatus, false, "<NATStatus NAT=\"2\" />",
       {U32(0, 1), U32(4, 2)}},
      {"VoiceParam",
       0x2,
       48,
       VedoAt::kVoiceParam,
       false,
       "<VoiceParam AudioEncoder=\"G711A\" Channel=\"1\" BitsPerSample=\"16\" "
       "SamplesPerSec=\"8000\" />",
       {U32(0, 1), Text(4, "G711A"), U32(36, 1), U32(40, 16), U32(44, 8000)}},
      {"CMSStorage",
       0x4,
       264,
       VedoAt::kCMSStorage,
       true,
       "<CMSStorage ManageHostAddress=\"cms.vedo.example\" ManageHostPort=\"9090\" />",
       {U32(0, 1), Text(4, "cms.vedo.example"), U16(260, 9090)}},
      {"DeviceID", 0x8, 36, VedoAt::kDeviceID, false, "<DeviceID DeviceID=\"VD-000123\" />",
       {U32(0, 1), Text(4, "VD-000123")}},
  };
}

// ---- Source devices (139/140) ------------------------------------------------------------------

namespace SourceDevAt {
constexpr uint32_t kDevice = 4;  // 16 records of kSize
// Entry i starts at 4 + 368 * i, so entry 15 starts at 5524 and ends at 5892, the length of the
// whole record in the row.
constexpr uint32_t kSize = 368;
constexpr uint32_t kEnable = 4;
constexpr uint32_t kLogin = 8;  // within it: ServerIP 4, CommandPort 260, UName 264, UPass 296,
                                // ProtocolType 328
constexpr uint32_t kVideoInNumber = 352;
}  // namespace SourceDevAt

// Device 0 and 15 complete, device 1 without its login's values, the others empty.
inline XmlNode SourceDevInfoCfgElement() {
  XmlNode list("SourceDevInfo");
  for (int i = 0; i < 16; ++i) {
    XmlNode device("SourceDevInfo_" + std::to_string(i));
    // The first and the last entry carry data, so a wrong stride or a loop that stops one short
    // shows. Adding i to the values keeps the two apart: VideoInNumber is 4 in the first and 19 in
    // the last.
    if (i == 0 || i == 15) {
      device.Attr("Enable", 1).Attr("VideoInNumber", 4 + i);
      device.Child(XmlNode("UserLoginInfo")
                       .Attr("ServerIP", "192.168.1." + std::to_string(64 + i))
                       .Attr("CommandPort", 5050 + i)
                       .Attr("UName", "admin" + std::to_string(i))
                       .Attr("UPass", "pw-source-" + std::to_string(i))
                       .Attr("ProtocolType", 2 + i));
    } else if (i == 1) {
      // The login element is present but has no attributes. SourceDevInfoCfgFields lists the
      // device's own values for this entry and no word at kLogin.
      device.Attr("Enable", 0).Attr("VideoInNumber", 1).Child(XmlNode("UserLoginInfo"));
    }
    list.Child(device);
  }
  return XmlNode("SourceDevInfoCfg").Child(list);
}

// The word 1 at offset 0 of the block, of each filled device and of its login is expected wherever
// the matching element carries values. Entries 2 to 14 are empty in the reply and have no fields
// here.
inline std::vector<Field> SourceDevInfoCfgFields() {
  using namespace SourceDevAt;
  std::vector<Field> fields = {U32(0, 1)};
  for (uint32_t i : {0u, 15u}) {
    Append(fields,
           {U32(0, 1), I32(kEnable, 1), U32(kVideoInNumber, 4 + i), U32(kLogin, 1),
            Text(kLogin + 4, "192.168.1." + std::to_string(64 + i)), U32(kLogin + 260, 5050 + i),
            Text(kLogin + 264, "admin" + std::to_string(i)),
            Text(kLogin + 296, "pw-source-" + std::to_string(i)), I32(kLogin + 328, 2 + i)},
           kDevice + i * kSize);
  }
  Append(fields, {U32(0, 1), I32(kEnable, 0), U32(kVideoInNumber, 1)}, kDevice + kSize);
  return fields;
}

// ---- Display devices (143/144) -----------------------------------------------------------------

inline XmlNode VGAParaCfgElement() {
  // Eight entries of 32 bytes after the leading word and the count: 8 + 8 * 32 = 264, the length
  // given in DispDevCfgParts. VGACount is a number of its own and does not match the count of
  // filled entries by rule, nor does it limit the entries printed.
  XmlNode list("VGAPara");
  for (int i = 0; i < 8; ++i) {
    XmlNode output("VGAPara_" + std::to_string(i));
    if (i == 0 || i == 7) {
      output.Attr("Resolution", 3 + i).Attr("ResolutionCap", 0x3F + i).Attr("DeviceIndex", 10 + i);
    }
    list.Child(output);
  }
  return XmlNode("VGAParaCfg").Attr("VGACount", 2).Child(list);
}

inline std::vector<Field> VGAParaCfgFields() {
  std::vector<Field> fields = {U32(0, 1), I32(4, 2)};
  for (uint32_t i : {0u, 7u}) {
    // For entry 7 the shift is 8 + 32 * 7 = 232, so its Resolution, 10, is expected at offset 236.
    Append(fields, {U32(0, 1), I32(4, 3 + i), I32(8, 0x3F + i), U32(12, 10 + i)}, 8 + 32 * i);
  }
  return fields;
}

// The right and bottom values are negative so that losing the sign on either path shows. The
// spelling of names such as Leftffset is part of the golden text and must stay as it is.
inline XmlNode VOOutCfgElement() {
  XmlNode list("VOOut");
  for (int i = 0; i < 8; ++i) {
    XmlNode output("VOOut_" + std::to_string(i));
    if (i == 0 || i == 7) {
      output.Attr("VideoFormat", 1 + i)
          .Attr("Leftffset", 8 + i)
          .Attr("Rightffset", -(8 + i))
          .Attr("Topffset", 16 + i)
          .Attr("Bottomffset", -(16 + i))
          .Attr("ResolutionCap", 0x0F + i)
          .Attr("DeviceIndex", 20 + i);
    }
    list.Child(output);
  }
  return XmlNode("VOOutCfg").Attr("TVCount", 2).Child(list);
}

inline std::vector<Field> VOOutCfgFields() {
  std::vector<Field> fields = {U32(0, 1), I32(4, 2)};
  for (uint32_t i : {0u, 7u}) {
    // A signed copy of the index keeps expressions such as -(8 + n) in signed arithmetic; with n =
    // 7 the value is -15.
    int32_t n = static_cast<int32_t>(i);
    Append(fields,
           {U32(0, 1), I32(4, 1 + n), I32(8, 8 + n), I32(12, -(8 + n)), I32(16, 16 + n),
            I32(20, -(16 + n)), I32(24, 0x0F + n), U32(28, 20 + i)},
           8 + 48 * i);
  }
  return fields;
}

// The first part ends where the second begins, 4 + 264 = 268, and 268 + 392 = 660 is the block's
// length in AddBlocks135To406.
inline std::vector<GoldenPart> DispDevCfgParts() {
  return {
      {"VGAParaCfg", 0x1, 264, 4, true, VGAParaCfgElement().Text(), VGAParaCfgFields()},
      {"VOOutCfg", 0x2, 392, 268, true, VOOutCfgElement().Text(), VOOutCfgFields()},
  };
}

// ---- Image signal processing (145/146) ---------------------------------------------------------

namespace IspAt {
// The regions touch one another: six templates end at 24 + 6 * 288 = 1752, then come 32 bytes,
// then a word and twelve floats up to 1836, then a word and 768 table bytes up to 2608, the length
// in the row.
constexpr uint32_t kTemplate = 24;  // 6 entries of kTemplateSize
constexpr uint32_t kTemplateSize = 288;
// Offsets from here to kDeNosieCfg count from the start of a template, those after it from the
// start of the block. Within a template the windows end at 12 + 6 * 28 = 180 and the last part at
// 268 + 20 = 288.
constexpr uint32_t kAEMode = 4;
constexpr uint32_t kAEWindow = 12;  // 6 of 28
constexpr uint32_t kExposalCfg = 180;
constexpr uint32_t kWhiteBalanceCfg = 212;
constexpr uint32_t kDeNosieCfg = 268;
constexpr uint32_t kDeNoiseCfgEx = 1752;
constexpr uint32_t kColorMatrixCfg = 1784;
constexpr uint32_t kGammaCfg = 1836;
}  // namespace IspAt

// The colour matrix's values, exact in binary so that their six-decimal text reads back alike.
inline const std::vector<float>& ColorMatrixValues() {
  // The order is that of kColorMatrixNames and of the floats in the record, since both builders
  // index by position. Adding a value needs a name at the same index and moves every offset behind
  // the matrix.
  static const std::vector<float> values = {1.5f,  -0.25f, 0.0f,   -0.125f, 1.75f, -0.5f,
                                            0.25f, -0.75f, 1.375f, 16.0f,   -8.5f, 0.0625f};
  return values;
}
inline const char* const kColorMatrixNames[] = {
    "Coeff_RR", "Coeff_GR", "Coeff_BR", "Coeff_RG", "Coeff_GG", "Coeff_BG",
    "Coeff_RB", "Coeff_GB", "Coeff_BB", "Offset_R", "Offset_G", "Offset_B"};

// As 7 is odd, each run of 256 entries takes every byte value once: the table starts 3, 10, 17,
// and wraps from 255 at index 36 to 6 at index 37. It holds zero bytes too, the first at index
// 219.
inline uint8_t GammaByte(int i) { return static_cast<uint8_t>((i * 7 + 3) & 0xFF); }

// Two lower-case hex digits per byte with one space between and none at the ends, starting "03 0a
// 11"; 768 bytes make 2303 characters.
inline std::string GammaText() {
  std::string text;
  char acPair[4];
  for (int i = 0; i < 768; ++i) {
    std::snprintf(acPair, sizeof(acPair), "%02x", GammaByte(i));
    if (i > 0) text += ' ';
    text += acPair;
  }
  return text;
}

// bShortFloats: the colour matrix written as a device may (1.5, -0.25, 0), else as the library
// writes it (1.500000 ...).
inline XmlNode IspElement(bool bShortFloats) {
  XmlNode block("NXP8850ISPCfg");
  block.Child(XmlNode("ISPCommon")
                  .Attr("WorkMode", 1)
                  .Attr("VideoColor", 2)
                  .Attr("VideoOrientation", 3)
                  .Attr("InputFrequency", 50));
  XmlNode templates("Template");
  for (int t = 0; t < 6; ++t) {
    // Each template gets its own hundred, and the offsets added to b stay below 100, so a value
    // read from the wrong template stands out. In template 2, b is 300 and window 3 has X = 330.
    int b = 100 * (t + 1);
    XmlNode entry("Template_" + std::to_string(t));
    XmlNode windows("AEWindow");
    for (int w = 0; w < 6; ++w) {
      windows.Child(XmlNode("AEWindow_" + std::to_string(w))
                        .Attr("Open", w % 2)
                        .Attr("X", b + 10 * w)
                        .Attr("Y", b + 10 * w + 1)
                        .Attr("Width", b + 10 * w + 2)
                        .Attr("Height", b + 10 * w + 3)
                        .Attr("Weighting", b + 10 * w + 4));
    }
    entry.Child(windows);
    entry.Child(XmlNode("ExposalCfg")
                    .Attr("LensType", b + 70)
                    .Attr("TargetLumiance", b + 71)
                    .Attr("Offset", -(b + 72))
                    .Attr("MinShutterSpeed", b + 73)
                    .Attr("MaxShutterSpeed", b + 74)
                    .Attr("MinAutoGain", b + 75)
                    .Attr("MaxAutoGain", b + 76));
    // The gains are attributes of two child elements, while in the record they are two runs of six
    // words directly behind WorkMode.
    XmlNode red("RedGain");
    XmlNode blue("BlueGain");
    for (int g = 0; g < 6; ++g) {
      red.Attr("RedGain_" + std::to_string(g), b + 80 + g);
      blue.Attr("BlueGain_" + std::to_string(g), b + 90 + g);
    }
    entry.Child(XmlNode("WhiteBalanceCfg").Attr("WorkMode", b + 77).Child(red).Child(blue));
    entry.Child(XmlNode("DeNosieCfg")
                    .Attr("WorkMode", b + 60)
                    .Attr("YStrength", b + 61)
                    .Attr("CbStrength", b + 62)
                    .Attr("CrStrength", b + 63));
    // Written last here although the record has it first, at offset 4 of the template. The text
    // follows the printed order and IspFields the memory order.
    entry.Child(XmlNode("AEMode").Attr("Mode", b + 50));
    templates.Child(entry);
  }
  block.Child(templates);
  block.Child(XmlNode("DeNoiseCfgEx")
                  .Attr("EdgeSensitivity", 7)
                  .Attr("EdgeStrength", 8)
                  .Child(XmlNode("DeNosieCfg")
                             .Attr("WorkMode", 9)
                             .Attr("YStrength", 10)
                             .Attr("CbStrength", 11)
                             .Attr("CrStrength", 12)));
  XmlNode matrix("ColorMatrixCfg");
  for (std::size_t k = 0; k < ColorMatrixValues().size(); ++k) {
    float fValue = ColorMatrixValues()[k];
    // The flag changes only these twelve texts. Both forms read back to the same bits, which lets
    // the reply and the written element share one list of fields.
    matrix.Attr(kColorMatrixNames[k], bShortFloats ? ShortFloatText(fValue) : FloatText(fValue));
  }
  block.Child(matrix);
  block.Child(XmlNode("GammaCfg").Attr("GammaTbl", GammaText()));
  return block;
}

inline std::vector<Field> IspFields() {
  using namespace IspAt;
  // After the block's own word come the word of ISPCommon at 4 and its four values at 8 to 20,
  // which fill the 24 bytes ahead of the templates.
  std::vector<Field> fields = {U32(0, 1), U32(4, 1), I32(8, 1), I32(12, 2), I32(16, 3), I32(20, 50)};
  for (uint32_t t = 0; t < 6; ++t) {
    int32_t b = 100 * static_cast<int32_t>(t + 1);
    std::vector<Field> entry = {U32(0, 1), U32(kAEMode, 1), I32(kAEMode + 4, b + 50)};
    for (int32_t w = 0; w < 6; ++w) {
      // Example: window 3 of template 2 has X = 330 at 8 within the window, 12 + 28 * 3 = 96
      // within the template and 24 + 288 * 2 = 600 within the block, together offset 704.
      Append(entry,
             {U32(0, 1), I32(4, w % 2), I32(8, b + 10 * w), I32(12, b + 10 * w + 1),
              I32(16, b + 10 * w + 2), I32(20, b + 10 * w + 3), I32(24, b + 10 * w + 4)},
             kAEWindow + 28 * static_cast<uint32_t>(w));
    }
    Append(entry,
           {U32(0, 1), I32(4, b + 70), I32(8, b + 71), I32(12, -(b + 72)), I32(16, b + 73),
            I32(20, b + 74), I32(24, b + 75), I32(28, b + 76)},
           kExposalCfg);
    std::vector<Field> balance = {U32(0, 1), I32(4, b + 77)};
    for (int32_t g = 0; g < 6; ++g) {
      // Red gains take offsets 8 to 28 and blue ones 32 to 52, so the two runs can be filled in
      // one loop without meeting.
      balance.push_back(I32(8 + 4 * g, b + 80 + g));
      balance.push_back(I32(32 + 4 * g, b + 90 + g));
    }
    Append(entry, balance, kWhiteBalanceCfg);
    Append(entry, {U32(0, 1), I32(4, b + 60), I32(8, b + 61), I32(12, b + 62), I32(16, b + 63)},
           kDeNosieCfg);
    Append(fields, entry, kTemplate + kTemplateSize * t);
  }
  Append(fields,
         {U32(0, 1), I32(4, 7), I32(8, 8), U32(12, 1), I32(16, 9), I32(20, 10), I32(24, 11),
          I32(28, 12)},
         kDeNoiseCfgEx);
  fields.push_back(U32(kColorMatrixCfg, 1));
  for (std::size_t k = 0; k < ColorMatrixValues().size(); ++k) {
    fields.push_back(F32(kColorMatrixCfg + 4 + 4 * static_cast<uint32_t>(k), ColorMatrixValues()[k]));
  }
  fields.push_back(U32(kGammaCfg, 1));
  std::string table;
  // Built byte by byte, because the table contains zeros and a construction from a C string would
  // end at the first one.
  for (int i = 0; i < 768; ++i) table.push_back(static_cast<char>(GammaByte(i)));
  fields.push_back(Text(kGammaCfg + 4, table));
  return fields;
}

// ---- Application features (200/201) ------------------------------------------------------------

// 57 bytes: 76 Base64 characters and the line break after them.
inline std::string FeatureBytes() {
  std::string bytes;
  // The bytes start 11, 48, 85 and wrap past 255 (index 7 gives 14), so values above 127 occur. As
  // 57 is a multiple of 3, the Base64 text needs no padding.
  for (int i = 0; i < 57; ++i) bytes.push_back(static_cast<char>((i * 37 + 11) & 0xFF));
  return bytes;
}

inline XmlNode AppFeatureElement() {
  const std::string bytes = FeatureBytes();
  std::string text;
  // The text comes from the library's own encoder, line break included. The break ends up inside
  // an attribute and is therefore printed as a character reference by XmlNode.
  SerializeObject::CSerializeXMLBinaryBuffer::EncodeBase64(
      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
      text);
  return XmlNode("AppFeatureConfig").Child(XmlNode("AppFeature").Attr("AppFeature", text));
}

// ---- GB28181 platform information (203/204) ----------------------------------------------------

namespace GbInfoAt {
// Identifiers take 48 bytes each, a word and the text: 164 + 16 * 48 = 932, 932 + 16 * 48 = 1700,
// and 1700 + 8 * 48 = 2084. Four texts of 128 bytes then lead to 2596, the length in the row.
constexpr uint32_t kDeviceID = 68;
constexpr uint32_t kServerID = 116;
constexpr uint32_t kChannelID = 164;
constexpr uint32_t kAlarminID = 932;
constexpr uint32_t kAlarmoutID = 1700;
constexpr uint32_t kIdSize = 48;
constexpr uint32_t kOwner = 2084;
constexpr uint32_t kCivilCode = 2212;
constexpr uint32_t kAddress = 2340;
constexpr uint32_t kBlock = 2468;
}  // namespace GbInfoAt

// A 20-digit identifier: the region, the kind and a serial.
inline std::string GbId(int iKind, int iSerial) {
  char acId[32];
  // The fixed ten digits, three for the kind and seven for the serial make 20, so GbId(131, 16) is
  // "34020000001310000016". The widths are minimums: a kind above 999 or a serial above 9999999
  // would give a longer text.
  std::snprintf(acId, sizeof(acId), "3402000000%03d%07d", iKind, iSerial);
  return acId;
}

inline XmlNode GB28181InfoElement() {
  XmlNode block("GB28181InfoCfg");
  // Attributes are printed ahead of the child elements, so these texts come first although Owner
  // to Block lie at the end of the record.
  block.Attr("ServerPassword", "sip-secret-42")
      .Attr("Owner", "Owner-A")
      .Attr("CivilCode", "340200")
      .Attr("Address", "Gate 3")
      .Attr("Block", "B-7");
  block.Child(XmlNode("DeviceID").Attr("ID", GbId(111, 1)));
  block.Child(XmlNode("ServerID").Attr("ID", GbId(200, 1)));
  struct {
    const char* pszName;
    int iCount;
    int iKind;
  } const kLists[] = {{"ChannelID", 16, 131}, {"AlarminID", 16, 134}, {"AlarmoutID", 8, 135}};
  for (const auto& list : kLists) {
    XmlNode node(list.pszName);
    for (int i = 0; i < list.iCount; ++i) {
      node.Child(XmlNode(std::string(list.pszName) + "_" + std::to_string(i))
                     .Attr("ID", GbId(list.iKind, i + 1)));
    }
    block.Child(node);
  }
  return block;
}

inline std::vector<Field> GB28181InfoFields() {
  using namespace GbInfoAt;
  std::vector<Field> fields = {U32(0, 1),
                               Text(4, "sip-secret-42"),
                               U32(kDeviceID, 1),
                               Text(kDeviceID + 4, GbId(111, 1)),
                               U32(kServerID, 1),
                               Text(kServerID + 4, GbId(200, 1)),
                               Text(kOwner, "Owner-A"),
                               Text(kCivilCode, "340200"),
                               Text(kAddress, "Gate 3"),
                               Text(kBlock, "B-7")};
  struct {
    uint32_t dwOffset;
    uint32_t dwCount;
    int iKind;
  } const kLists[] = {{kChannelID, 16, 131}, {kAlarminID, 16, 134}, {kAlarmoutID, 8, 135}};
  for (const auto& list : kLists) {
    for (uint32_t i = 0; i < list.dwCount; ++i) {
      fields.push_back(U32(list.dwOffset + kIdSize * i, 1));
      // Serials count from 1 while entries count from 0: ChannelID_15 carries serial 16 and its
      // text is expected at 164 + 48 * 15 + 4 = 888.
      fields.push_back(
          Text(list.dwOffset + kIdSize * i + 4, GbId(list.iKind, static_cast<int>(i) + 1)));
    }
  }
  return fields;
}

// ---- Image modes (207/208) ---------------------------------------------------------------------

inline XmlNode ImageModeElement() {
  XmlNode list("ImageModeInfo");
  for (int i = 0; i < 16; ++i) {
    XmlNode mode("ImageModeInfo_" + std::to_string(i));
    if (i == 0 || i == 15) {
      mode.Attr("Enable", 1)
          .Attr("Brightness", 50 + i)
          .Attr("Contrast", 40 + i)
          .Attr("Saturation", 30 + i)
          .Attr("Hue", 20 + i);
      // The index is added to the hour and taken from the minute so that both stay in range: entry
      // 15 begins at 21:30:05 and ends at 18:30:59.
      mode.Child(XmlNode("BeginTime").Attr("Hour", 6 + i).Attr("Minute", 30).Attr("Second", 5));
      mode.Child(XmlNode("EndTime").Attr("Hour", 18).Attr("Minute", 45 - i).Attr("Second", 59));
    }
    list.Child(mode);
  }
  return XmlNode("ImageMode").Child(list);
}

inline std::vector<Field> ImageModeFields() {
  std::vector<Field> fields = {U32(0, 1)};
  for (int32_t i : {0, 15}) {
    // The two times sit between Enable and Brightness in the record, at 8 to 16 and 20 to 28,
    // although the element prints them after the attributes. The stride is 60, and 4 + 16 * 60 =
    // 964 is the record's length.
    Append(fields,
           {U32(0, 1), I32(4, 1), I32(8, 6 + i), I32(12, 30), I32(16, 5), I32(20, 18),
            I32(24, 45 - i), I32(28, 59), I32(32, 50 + i), I32(36, 40 + i), I32(40, 30 + i),
            I32(44, 20 + i)},
           4 + 60 * static_cast<uint32_t>(i));
  }
  return fields;
}

// ---- Extended storage (221/222) ----------------------------------------------------------------

namespace StorageAt {
// The layout closes without gaps: 4 + 4 + 32 * 8 = 264, 264 + 8 = 272, 272 + 32 * 1008 = 32528,
// and 32528 + 32 * 536 = 49680, the length in the row. In a disk, 104 + 16 * 56 = 1000.
constexpr uint32_t kDiskTypeCfg = 4;
constexpr uint32_t kWorkMode = 264;
constexpr uint32_t kDiskArray = 272;  // 32 of kDiskSize
constexpr uint32_t kDiskSize = 1008;
constexpr uint32_t kDiskMark = 8;
constexpr uint32_t kDiskCapacity = 96;
constexpr uint32_t kPartitions = 104;  // 16 of 56
constexpr uint32_t kDiskType = 1000;
constexpr uint32_t kDiskGroupArray = 32528;  // 32 of 536
}  // namespace StorageAt

constexpr uint64_t kBigCapacity = 0x1D1A94A2000ull;  // 2 TB, above 32 bits

// Disks 0 and 31 complete (disk 0 with partitions 0 and 15), disk group 0 complete, the 32 disk
// types all different.
inline XmlNode StorageEXElement() {
  XmlNode block("StorageCfg");
  block.Child(XmlNode("WorkMode").Attr("WorkMode", 3));
  XmlNode disks("DiskArray");
  for (int i = 0; i < 32; ++i) {
    XmlNode disk("DiskArray_" + std::to_string(i));
    if (i == 0 || i == 31) {
      disk.Attr("Enable", 1)
          .Attr("RestState", 2 + i)
          .Attr("WriteState", 3 + i)
          .Attr("SerialNum", "SN-" + std::to_string(i))
          .Attr("TypeName", "SATA")
          .Attr("BusNum", 4 + i)
          .Attr("Capacity", static_cast<int64_t>(kBigCapacity + i))
          .Attr("PartitionCount", i == 0 ? 2 : 0);
      disk.Child(XmlNode("DiskMark").Attr("VerifyMark", 0x55AA + i));
      // A filled disk prints all sixteen partition entries, empty or not; for disk 31 each of them
      // is empty and PartitionCount is 0.
      XmlNode partitions("PartitionInfoArray");
      for (int p = 0; p < 16; ++p) {
        XmlNode partition("PartitionInfoArray_" + std::to_string(p));
        if (i == 0 && (p == 0 || p == 15)) {
          partition.Attr("iReserved", -1 - p)
              .Attr("Capacity", static_cast<int64_t>(kBigCapacity / 2 + p))
              .Attr("Spare", static_cast<int64_t>(0x100000000ull + p))
              .Attr("DevNode", "/dev/sda" + std::to_string(p + 1))
              .Attr("StartCHS", 2048 + p)
              .Attr("EndtCHS", static_cast<int64_t>(0x3A3812AB0ull + p));
        }
        partitions.Child(partition);
      }
      disk.Child(partitions);
      disk.Child(XmlNode("DiskType").Attr("Type", 7 + i));
    }
    disks.Child(disk);
  }
  block.Child(disks);
  XmlNode groups("DiskGroupArray");
  for (int g = 0; g < 32; ++g) {
    XmlNode group("DiskGroupArray_" + std::to_string(g));
    if (g == 0) {
      group.Attr("Enable", 1)
          .Attr("BindChannelMask", 0x0F)
          .Attr("DataKeepTime", 30)
          .Attr("GroupType", 2)
          .Attr("PartitionCount", 2);
      // Each of the 32 names is its own attribute with a two-digit number, PartitionList00 to
      // PartitionList31. From the third on the value is an empty string, yet the attribute is
      // still printed.
      for (int k = 0; k < 32; ++k) {
        char acName[24];
        std::snprintf(acName, sizeof(acName), "PartitionList%02d", k);
        group.Attr(acName, k < 2 ? "sda" + std::to_string(k + 1) : "");
      }
    }
    groups.Child(group);
  }
  block.Child(groups);
  XmlNode types("DiskType");
  // These entries share one name without an index, unlike the other arrays, so only their order
  // tells them apart. The rising values 100 to 131 make a swapped or skipped entry show.
  for (int t = 0; t < 32; ++t) types.Child(XmlNode("DiskType").Attr("Type", 100 + t));
  block.Child(XmlNode("DiskTypeCfg").Child(types));
  return block;
}

inline std::vector<Field> StorageEXFields() {
  using namespace StorageAt;
  std::vector<Field> fields = {U32(0, 1), U32(kDiskTypeCfg, 1), U32(kWorkMode, 1),
                               I32(kWorkMode + 4, 3)};
  for (uint32_t t = 0; t < 32; ++t) {
    // Type t has its word at 8 + 8 * t and its value four bytes later; for t = 31 that is 256 and
    // 260, ending where WorkMode starts.
    fields.push_back(U32(kDiskTypeCfg + 4 + 8 * t, 1));
    fields.push_back(I32(kDiskTypeCfg + 8 + 8 * t, 100 + static_cast<int32_t>(t)));
  }
  for (uint32_t i : {0u, 31u}) {
    int32_t n = static_cast<int32_t>(i);
    std::vector<Field> disk = {U32(0, 1),         I32(4, 1),
                               U32(kDiskMark, 1), I32(kDiskMark + 4, 0x55AA + n),
                               I32(16, 2 + n),    I32(20, 3 + n),
                               Text(24, "SN-" + std::to_string(i)),
                               Text(56, "SATA"),  I32(88, 4 + n),
                               I32(92, i == 0 ? 2 : 0),
                               U32(kDiskType, 1), I32(kDiskType + 4, 7 + n)};
    AddU64(disk, kDiskCapacity, kBigCapacity + i);
    if (i == 0) {
      for (uint32_t p : {0u, 15u}) {
        std::vector<Field> partition = {U32(0, 1), I32(4, -1 - static_cast<int32_t>(p)),
                                        Text(8, "/dev/sda" + std::to_string(p + 1))};
        // The 64-bit members follow the 16 bytes of the device name; AddU64 turns each into two
        // fields, so a partition ends at 48 + 8 = 56.
        AddU64(partition, 24, kBigCapacity / 2 + p);
        AddU64(partition, 32, 0x100000000ull + p);
        AddU64(partition, 40, 2048 + p);
        AddU64(partition, 48, 0x3A3812AB0ull + p);
        Append(disk, partition, kPartitions + 56 * p);
      }
    }
    Append(fields, disk, kDiskArray + kDiskSize * i);
  }
  Append(fields,
         {U32(0, 1), I32(4, 1), I32(8, 2), I32(12, 0x0F), I32(16, 30), I32(20, 2), Text(24, "sda1"),
          Text(40, "sda2")},
         kDiskGroupArray);
  return fields;
}

// ---- Alarm server (231/232) --------------------------------------------------------------------

inline XmlNode DefenceAreasElement() {
  XmlNode list("DefenceAreaState");
  for (int i = 0; i < 16; ++i) {
    // The states run 0, 3, 1, 4, 2 and then repeat, so neighbouring areas always differ.
    // DefenceAreasFields uses the same formula.
    list.Child(XmlNode("DefenceAreaState_" + std::to_string(i)).Attr("State", (i * 3) % 5));
  }
  return XmlNode("DefenceAreasState").Child(list);
}

inline std::vector<Field> DefenceAreasFields() {
  std::vector<Field> fields = {U32(0, 1)};
  for (uint32_t i = 0; i < 16; ++i) {
    fields.push_back(U32(4 + 8 * i, 1));
    fields.push_back(I32(8 + 8 * i, static_cast<int32_t>((i * 3) % 5)));
  }
  return fields;
}

// The offsets follow from the lengths: 4 + 8 = 12, 12 + 132 = 144, 144 + 8 = 152, and 152 + 8 =
// 160 for the whole block. The negative Control in the last part covers the sign.
inline std::vector<GoldenPart> AlarmServerParts() {
  return {
      {"DefenceState", 0x1, 8, 4, true, "<DefenceState State=\"2\" />", {U32(0, 1), I32(4, 2)}},
      {"DefenceAreasState", 0x2, 132, 12, true, DefenceAreasElement().Text(),
       DefenceAreasFields()},
      {"AlarmSignalControl", 0x4, 8, 144, true, "<AlarmSignalControl Control=\"5\" />",
       {U32(0, 1), I32(4, 5)}},
      {"RelayControl", 0x8, 8, 152, true, "<RelayControl Control=\"-3\" />",
       {U32(0, 1), I32(4, -3)}},
  };
}

// ---- GB28181 recorder (308/309) ----------------------------------------------------------------

namespace GbDvrAt {
// 4 + 428 = 432, 432 + 564 = 996, then 16, 16 and 8 catalog records of 564 bytes lead to 10020,
// 19044 and 23556.
constexpr uint32_t kRegister = 4;
constexpr uint32_t kCatalog = 432;
constexpr uint32_t kChannel = 996;
constexpr uint32_t kAlarmin = 10020;
constexpr uint32_t kAlarmout = 19044;
constexpr uint32_t kCatalogSize = 564;
constexpr uint32_t kWholeSize = 23556;
}  // namespace GbDvrAt

// The name is a parameter because the same record is called Register when fetched as a part and
// GB28181DVRRegister inside the whole block.
inline XmlNode GbRegisterElement(const std::string& name) {
  return XmlNode(name)
      .Attr("ServerID", GbId(200, 9))
      .Attr("Username", "dvr-user")
      .Attr("Password", "pw-register")
      .Attr("Domain", "3402000000")
      .Attr("HeartBeats", 60)
      .Attr("RTPPort", 30000)
      .Attr("SIPPort", 5060);
}
inline std::vector<Field> GbRegisterFields() {
  // The two ports are 16-bit values side by side at 424 and 426, which completes the 428 bytes of
  // the part.
  return {U32(0, 1),        Text(4, GbId(200, 9)), Text(36, "dvr-user"), Text(100, "pw-register"),
          Text(164, "3402000000"), U32(420, 60),   U16(424, 30000),      U16(426, 5060)};
}

// Catalog entry n: values that differ between entries; the coordinates exact in binary.
inline float GbLongitude(int n) { return 116.25f + 0.5f * static_cast<float>(n); }
inline float GbLatitude(int n) { return -39.875f + 0.25f * static_cast<float>(n); }
inline XmlNode GbCatalogElement(const std::string& name, int n) {
  return XmlNode(name)
      .Attr("Enable", n % 2)
      .Attr("ID", GbId(132, n))
      .Attr("Owner", "Owner" + std::to_string(n))
      .Attr("CivilCode", "34020" + std::to_string(n % 10))
      .Attr("Address", "Hall " + std::to_string(n))
      .Attr("Block", "Blk" + std::to_string(n))
      .Attr("Secrecy", n % 3)
      .Attr("Longitude", FloatText(GbLongitude(n)))
      .Attr("Latitude", FloatText(GbLatitude(n)));
}
inline std::vector<Field> GbCatalogFields(int n) {
  return {U32(0, 1),
          I32(4, n % 2),
          Text(8, GbId(132, n)),
          Text(40, "Owner" + std::to_string(n)),
          Text(168, "34020" + std::to_string(n % 10)),
          Text(296, "Hall " + std::to_string(n)),
          Text(424, "Blk" + std::to_string(n)),
          I32(552, n % 3),
          F32(556, GbLongitude(n)),
          F32(560, GbLatitude(n))};
}

// A list of catalog entries; entry i carries entry number iFirst + i, except the empty one.
inline XmlNode GbListElement(const std::string& name, int iCount, int iFirst, int iEmpty) {
  XmlNode list(name);
  for (int i = 0; i < iCount; ++i) {
    std::string entryName = name + "_" + std::to_string(i);
    // The empty entry keeps its place as an element without attributes, so the names of those
    // behind it still match their index.
    list.Child(i == iEmpty ? XmlNode(entryName) : GbCatalogElement(entryName, iFirst + i));
  }
  return list;
}
inline std::vector<Field> GbListFields(uint32_t dwOffset, int iCount, int iFirst, int iEmpty) {
  std::vector<Field> fields;
  for (int i = 0; i < iCount; ++i) {
    // Skipping adds no fields but i still advances, so later entries keep their offsets. In
    // VideoInArray entry 6 is number 16 and starts at 996 + 564 * 6 = 4380.
    if (i == iEmpty) continue;
    Append(fields, GbCatalogFields(iFirst + i),
           dwOffset + GbDvrAt::kCatalogSize * static_cast<uint32_t>(i));
  }
  return fields;
}

inline void AddGB28181DVRCases(std::vector<GoldenCase>& cases) {
  using namespace GbDvrAt;
  // The assist values 1 to 5 are plain numbers here, not bits to be combined as in the Vedo parts.
  // Offsets of the first two parts count from 0, as their records stand alone.
  cases.push_back({"GB28181DVR_Register", 308, 1, 428, GbRegisterElement("Register").Text(),
                   GbRegisterFields(), true});
  cases.push_back({"GB28181DVR_Catalog", 308, 2, 564, GbCatalogElement("Catalog", 1).Text(),
                   GbCatalogFields(1), true});
  // The lists' parts take a whole record and touch only their own range of it.
  cases.push_back({"GB28181DVR_VideoInArray", 308, 3, kWholeSize,
                   GbListElement("VideoInArray", 16, 10, 5).Text(),
                   GbListFields(kChannel, 16, 10, 5), true});
  cases.push_back({"GB28181DVR_AlamInArray", 308, 4, kWholeSize,
                   GbListElement("AlamInArray", 16, 30, 15).Text(),
                   GbListFields(kAlarmin, 16, 30, 15), true});
  cases.push_back({"GB28181DVR_AlamOutArray", 308, 5, kWholeSize,
                   GbListElement("AlamOutArray", 8, 50, 0).Text(),
                   GbListFields(kAlarmout, 8, 50, 0), true});

  XmlNode whole("GB28181DVR");
  whole.Child(GbRegisterElement("GB28181DVRRegister"))
      .Child(GbCatalogElement("GB28181DVRCatalog", 1))
      .Child(GbListElement("Channel", 16, 10, 5))
      .Child(GbListElement("Alarmin", 16, 30, 15))
      .Child(GbListElement("Alarmout", 8, 50, 0));
  std::vector<Field> fields = {U32(0, 1)};
  Append(fields, GbRegisterFields(), kRegister);
  Append(fields, GbCatalogFields(1), kCatalog);
  Append(fields, GbListFields(kChannel, 16, 10, 5));
  Append(fields, GbListFields(kAlarmin, 16, 30, 15));
  Append(fields, GbListFields(kAlarmout, 8, 50, 0));
  cases.push_back({"GB28181DVR_whole", 308, 0xFFFFFFFF, kWholeSize, whole.Text(), fields, true});
}

// ---- Quorra platform (402 to 407) --------------------------------------------------------------

inline XmlNode QuorraGuardElement() {
  XmlNode block("QuorraGuard");
  block.Child(XmlNode("Device").Attr("status", 9));
  struct {
    const char* pszName;
    int iCount;
  } const kLists[] = {{"Channel", 16}, {"Alarmin", 16}, {"Alarmout", 8}};
  // The counter runs on across the three lists, so Alarmin_0 has status 16 and Alarmout_7 has 39.
  // QuorraGuardFields can then treat them as a single array of 40.
  int n = 0;
  for (const auto& list : kLists) {
    XmlNode node(list.pszName);
    for (int i = 0; i < list.iCount; ++i) {
      node.Child(XmlNode(std::string(list.pszName) + "_" + std::to_string(i)).Attr("status", n++));
    }
    block.Child(node);
  }
  return block;
}
inline std::vector<Field> QuorraGuardFields() {
  std::vector<Field> fields = {U32(0, 1), U32(4, 1), I32(8, 9)};
  for (uint32_t n = 0; n < 40; ++n) {
    // Eight bytes per entry from offset 12, so Alarmout_0, number 32, has its word at 268 and its
    // value at 272; the last ends at 332, the record's length.
    fields.push_back(U32(12 + 8 * n, 1));
    fields.push_back(I32(16 + 8 * n, static_cast<int32_t>(n)));
  }
  return fields;
}

inline XmlNode QuorraFTPElement() {
  XmlNode list("ftp");
  for (int i = 0; i < 16; ++i) {
    XmlNode server("ftp_" + std::to_string(i));
    if (i == 0 || i == 15) {
      server.Attr("sAddress", "ftp" + std::to_string(i) + ".example.org")
          .Attr("nPort", i == 0 ? 21 : 65535)
          .Attr("sUsername", "up" + std::to_string(i))
          .Attr("sPassword", "pw-ftp-" + std::to_string(i))
          .Attr("sPath", "/upload/" + std::to_string(i));
    }
    list.Child(server);
  }
  return XmlNode("QuorraFTP").Child(list);
}
inline std::vector<Field> QuorraFTPFields() {
  std::vector<Field> fields = {U32(0, 1)};
  for (uint32_t i : {0u, 15u}) {
    // The port at 260 takes two bytes and the user name follows at 262, not on a four-byte
    // boundary. Sixteen entries of 648 after the leading word give 10372.
    Append(fields,
           {U32(0, 1), Text(4, "ftp" + std::to_string(i) + ".example.org"),
            U16(260, static_cast<uint16_t>(i == 0 ? 21 : 65535)),
            Text(262, "up" + std::to_string(i)), Text(326, "pw-ftp-" + std::to_string(i)),
            Text(390, "/upload/" + std::to_string(i))},
           4 + 648 * i);
  }
  return fields;
}

// ---- All rows ----------------------------------------------------------------------------------

inline void AddBlocks135To406(std::vector<GoldenCase>& cases) {
  AddBlock(cases, "Vedo", 135, 360, VedoParts());
  cases.push_back({"Protocol_whole", 137, 0xFFFFFFFF, 8, "<Protocol ProtocolName=\"3\" />",
                   {U32(0, 1), U32(4, 3)}, true});
  cases.push_back({"SourceDevInfoCfg_whole", 139, 0xFFFFFFFF, 5892,
                   SourceDevInfoCfgElement().Text(), SourceDevInfoCfgFields(), true});
  AddBlock(cases, "DispDevCfg", 143, 660, DispDevCfgParts());
  // A device may write the colour matrix's floats short; the library writes six decimals.
  cases.push_back({"NXP8850ISPCfg_whole", 145, 0xFFFFFFFF, 2608, IspElement(true).Text(),
                   IspFields(), true, IspElement(false).Text()});
  // Every assist value means the whole block; the length is the byte count.
  cases.push_back({"AppFeatureConfig_whole", 200, 0x5, 57, AppFeatureElement().Text(),
                   {Text(0, FeatureBytes())}, true});
  cases.push_back({"GB28181InfoCfg_whole", 203, 0xFFFFFFFF, 2596, GB28181InfoElement().Text(),
                   GB28181InfoFields(), true});
  cases.push_back({"ImageMode_whole", 207, 0xFFFFFFFF, 964, ImageModeElement().Text(),
                   ImageModeFields(), true});
  cases.push_back({"StorageCfgEX_whole", 221, 0xFFFFFFFF, 49680, StorageEXElement().Text(),
                   StorageEXFields(), true});
  AddBlock(cases, "AlarmServerCfg", 231, 160, AlarmServerParts());
  AddGB28181DVRCases(cases);
  cases.push_back({"QuorraGuard_whole", 402, 0xFFFFFFFF, 332, QuorraGuardElement().Text(),
                   QuorraGuardFields(), true});
  cases.push_back({"QuorraFTP_whole", 404, 0xFFFFFFFF, 10372, QuorraFTPElement().Text(),
                   QuorraFTPFields(), true});
  cases.push_back({"QuorraTime_whole", 406, 0xFFFFFFFF, 8, "<QuorraTime nMode=\"2\" />",
                   {U32(0, 1), U32(4, 2)}, true});
}

}  // namespace CfgTest
