/*
 * Describes each configuration block twice in one pass: as the XML element that travels and as the
 * values its record must hold at fixed byte offsets. The builders that take a field list return an
 * XmlElement and append the record side to the caller's list, adding fixed distances to a base
 * offset. ArrayOf drives the nested arrays by calling a builder for complete entries and a
 * defaults function for the empty ones. The Add functions run the builders first, then push a case
 * with the name, command, part, record size, printed text and filled list. The list passed by
 * reference is the only state the builders share.
 */
#pragma once

// Golden vectors of the channel and device blocks (main commands 105 to 133): per block and part
// the element as it travels and the fields of its record at the byte offsets of the record layout
// (literal offsets, independent of the record declarations). Arrays hold a few complete entries
// with values that differ from field to field and entry to entry; the other entries travel as
// empty elements, whose records read as their classes' defaults (-1 where a class says so), and
// those defaults are listed too. Included by CfgGoldenCases.h after GoldenCase.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "CfgTestSupport.h"
#include "CfgXmlElement.h"

namespace CfgTest {

namespace DeviceGolden {

using FieldList = std::vector<Field>;

// The count-and-character constructor gives a string of length one even for the value 0, so a zero
// byte still makes a field of one byte. The cast keeps the bit pattern of values above 127.
inline Field U8(uint32_t dwOffset, uint8_t byValue) {
  return Text(dwOffset, std::string(1, static_cast<char>(byValue)));
}
// Behaves as Text does; the name tells the reader that the content is raw. The string's length
// counts and zero bytes may occur in it, so a literal with a zero inside has to be passed with its
// explicit length.
inline Field Bytes(uint32_t dwOffset, const std::string& strBytes) {
  return Text(dwOffset, strBytes);
}
// A float is stated by its bits as a 32-bit word: 1.5f becomes 0x3FC00000 and -2.25f becomes
// 0xC0100000. No tolerance is involved, so the cases use values that a binary float holds exactly.
inline Field F32(uint32_t dwOffset, float fValue) {
  return U32(dwOffset, std::bit_cast<uint32_t>(fValue));
}

// A plain search, so the list needs no order. ArrayOf asks only for indexes from 0 to n-1, which
// means an entry listed beyond the array has no effect and raises no error.
inline bool Contains(const std::vector<int>& values, int i) {
  return std::find(values.begin(), values.end(), i) != values.end();
}

// The array element "<caption>" of n entries "<caption>_<i>": the entries listed in `full` come
// from make(i), which also adds their fields; the others travel empty and defaults(i) adds the
// fields their records read as.
template <typename FMake, typename FDefaults>
XmlElement ArrayOf(const std::string& strCaption, int n, const std::vector<int>& full, FMake make,
                   FDefaults defaults) {
  // The array gets n children in index order however few of them are complete, because the empty
  // ones hold the place of their index. With n equal to 0 the element has no children.
  XmlElement array(strCaption);
  for (int i = 0; i < n; ++i) {
    std::string strName = strCaption + "_" + std::to_string(i);
    if (Contains(full, i)) {
      // The name is set here, after make(i) has built the entry. That is why the builders used as
      // entries can return an element with no name or with an empty caption.
      array.Child(make(i).Named(strName));
    } else {
      array.Child(XmlElement(strName));
      // Runs only for entries left empty, so an entry never lists both a value and a default for
      // the same offset. Its fields are the sole record-side trace of an entry that travels
      // without attributes.
      defaults(i);
    }
  }
  return array;
}
// For arrays whose empty entries have no defaults worth listing. Nothing is stated about those
// records then, not even that they are zero.
inline void NoDefaults(int) {}

// The element "<caption>" with the numbers as attributes "<caption>_<i>".
inline XmlElement NumbersOf(const std::string& strCaption, const std::vector<int64_t>& values) {
  // Values are 64 bits wide so that one list can hold negative numbers beside unsigned words with
  // the high bit set. For example, Reserve with 7, 8, -9 gives Reserve_0="7", Reserve_1="8" and
  // Reserve_2="-9".
  XmlElement element(strCaption);
  for (std::size_t i = 0; i < values.size(); ++i) {
    element.Attr(strCaption + "_" + std::to_string(i), values[i]);
  }
  return element;
}

// ---- shared elements

inline XmlElement WorkMode(int32_t iMode, uint32_t dwBase, FieldList& f,
                           const char* pszName = "WorkMode") {
  // The record is eight bytes: a valid flag of 1, then the mode. pszName changes the tag alone and
  // the attribute stays WorkMode, which lets the function switches of block 133 reuse this builder
  // under their own tags.
  f.push_back(U32(dwBase, 1));
  f.push_back(I32(dwBase + 4, iMode));
  return XmlElement(pszName).Attr("WorkMode", iMode);
}

// A week of slots: slot k holds (7k + seed) mod 3.
inline XmlElement Schedule(const char* pszCaption, int iSeed, uint32_t dwBase, FieldList& f) {
  // The same slots are built in two forms: digits for the attribute and raw byte values for the
  // record. A slot of 2 is the character '2' in the text but the byte 0x02 in the record.
  std::string strText;
  std::string strSlots;
  for (int k = 0; k < 2016; ++k) {
    // As 7 leaves 1 when divided by 3, the slots cycle through the three values and the seed
    // shifts the start: seed 1 gives 1, 2, 0, 1. Seeds that differ by a multiple of 3 give equal
    // slots, so there only the state may tell two schedules apart.
    int iSlot = (7 * k + iSeed) % 3;
    strText += static_cast<char>('0' + iSlot);
    strSlots += static_cast<char>(iSlot);
  }
  // Stays within 1 to 7, so it is never zero. The first and last entries of RecordTime use seeds 3
  // and 18, whose slots are equal, but their states are 4 and 5.
  int iState = iSeed % 7 + 1;
  f.push_back(U32(dwBase, 1));
  f.push_back(Bytes(dwBase + 4, strSlots));
  // The state is one byte directly after the 2016 slots, at 4 + 2016. Records that follow a
  // schedule start at 2024, which leaves three bytes after the state that no field lists.
  f.push_back(U8(dwBase + 2020, static_cast<uint8_t>(iState)));
  return XmlElement(pszCaption).Attr("SetType", strText).Attr("State", iState);
}

inline XmlElement HandleException(int iSeed, uint32_t dwBase, FieldList& f) {
  std::vector<int64_t> actions;
  std::vector<int64_t> indexes;
  // The linkage record takes 152 bytes: the flag, four words, two arrays of 16 words at 20 and 84,
  // and a last word at 148. Callers place what follows by that size, as VILost does with its
  // schedule at 8 + 152 = 160.
  f.push_back(U32(dwBase, 1));
  f.push_back(U32(dwBase + 4, static_cast<uint32_t>(iSeed)));
  f.push_back(I32(dwBase + 8, iSeed + 1));
  f.push_back(I32(dwBase + 12, iSeed + 2));
  f.push_back(I32(dwBase + 16, iSeed + 3));
  for (int i = 0; i < 16; ++i) {
    // Actions start at the seed plus 10, clear of the seed to seed plus 4 used by the single
    // words. Seed 100 gives actions 110 to 125, so a word read from the wrong array or offset
    // shows up as a wrong number.
    actions.push_back(iSeed + 10 + i);
    indexes.push_back(i);
    f.push_back(I32(dwBase + 20 + 4 * i, iSeed + 10 + i));
    f.push_back(I32(dwBase + 84 + 4 * i, i));
  }
  // MonitorMask travels beside the other masks but lies behind both arrays in the record, so its
  // offset does not continue the run that ends at 16.
  f.push_back(I32(dwBase + 148, iSeed + 4));
  return XmlElement("HandleException")
      .Attr("HandleType", iSeed)
      .Attr("RecordChannelMask", iSeed + 1)
      .Attr("SnapshotChannelMask", iSeed + 2)
      .Attr("AlarmOutChannelMask", iSeed + 3)
      .Attr("MonitorMask", iSeed + 4)
      .Child(NumbersOf("PtzAction", actions))
      .Child(NumbersOf("PtzIndex", indexes));
}
// A linkage the reply lacks: the type and masks read as not sent.
inline void HandleExceptionDefaults(uint32_t dwBase, FieldList& f) {
  // All bits set is -1 seen as unsigned, matching the unsigned type word that HandleException
  // lists at the same offset. The valid flag and the two arrays get no expectation here.
  f.push_back(U32(dwBase + 4, 0xFFFFFFFF));
  for (uint32_t dwOffset : {8u, 12u, 16u, 148u}) f.push_back(I32(dwBase + dwOffset, -1));
}

inline XmlElement FontInfo(int iSeed, uint32_t dwBase, FieldList& f) {
  // The font record takes 44 bytes, with 32 of them for the name between offsets 4 and 36. The
  // name records put it last, so their sizes are 760 + 44 = 804 and 780 + 44 = 824.
  f.push_back(U32(dwBase, 1));
  f.push_back(Text(dwBase + 4, "Song" + std::to_string(iSeed)));
  f.push_back(I32(dwBase + 36, 1 + iSeed));
  f.push_back(I32(dwBase + 40, 12 + iSeed));
  return XmlElement("FontInfo")
      .Attr("FontName", "Song" + std::to_string(iSeed))
      .Attr("FontStyle", 1 + iSeed)
      .Attr("FontSize", 12 + iSeed);
}

// A narrow name: Width 16 and Height 2 give a bitmap of 4 bytes, 8 hexadecimal digits.
inline XmlElement AliasName(int iSeed, uint32_t dwBase, FieldList& f) {
  std::string strName = "Cam" + std::to_string(iSeed);
  f.push_back(U32(dwBase, 1));
  f.push_back(Text(dwBase + 4, strName));
  // Runs through 0, 1 and 2 with the seed, so a complete entry can legitimately hold 0 here, while
  // an entry the reply lacks reads -1.
  f.push_back(I32(dwBase + 28, iSeed % 3));
  f.push_back(I32(dwBase + 32, 16));
  f.push_back(I32(dwBase + 36, 2));
  // The expected bytes are the Lattice digits taken in pairs, first pair first: "0a1b2cd3" becomes
  // 0A 1B 2C D3. The bitmap area runs from 40 to 760, and just its first four bytes are listed.
  f.push_back(Bytes(dwBase + 40, std::string("\x0a\x1b\x2c\xd3", 4)));
  return XmlElement()
      .Attr("Name", strName)
      .Attr("CharSet", iSeed % 3)
      .Attr("Width", 16)
      .Attr("Height", 2)
      .Attr("Lattice", "0a1b2cd3")
      .Child(FontInfo(iSeed, dwBase + 760, f));
}
inline void AliasNameDefaults(uint32_t dwBase, FieldList& f) {
  // These are CharSet, Width and Height. -1 keeps a missing name apart from one sent with
  // character set 0.
  for (uint32_t dwOffset : {28u, 32u, 36u}) f.push_back(I32(dwBase + dwOffset, -1));
}

// A name in 16-bit units: four units, then zeros; Width 8, Height 3 give 3 bitmap bytes.
inline XmlElement AliasName1(int iSeed, uint32_t dwBase, FieldList& f) {
  XmlElement element;
  f.push_back(U32(dwBase, 1));
  for (int i = 0; i < 21; ++i) {
    // Only the first four of the 21 units are filled. Seed 7 gives 0x4E07 to 0x4E0A, values above
    // 255 that a reader keeping one byte for each unit would damage.
    int iUnit = i < 4 ? 0x4E00 + iSeed + i : 0;
    element.Attr("Name" + std::to_string(i), iUnit);
    // Zero units still travel as attributes but are not listed for the record. The 21 units end at
    // 4 + 42 = 46 and CharSet starts at 48, so two bytes between them belong to no field.
    if (iUnit != 0) f.push_back(U16(dwBase + 4 + 2 * i, static_cast<uint16_t>(iUnit)));
  }
  f.push_back(I32(dwBase + 48, 2));
  f.push_back(I32(dwBase + 52, 8));
  f.push_back(I32(dwBase + 56, 3));
  // The length of 3 is essential: without it the string would stop at the zero in the middle and
  // hold just 0xFF. The zero byte also covers a bitmap that must not be handled as text.
  f.push_back(Bytes(dwBase + 60, std::string("\xff\x00\x80", 3)));
  // The font takes the next seed, so the wide name with seed 7 carries Song8. The name and its
  // font are then never built from the same number.
  return element.Attr("CharSet", 2)
      .Attr("Width", 8)
      .Attr("Height", 3)
      .Attr("Lattice", "ff0080")
      .Child(FontInfo(iSeed + 1, dwBase + 780, f));
}
inline void AliasName1Defaults(uint32_t dwBase, FieldList& f) {
  for (uint32_t dwOffset : {48u, 52u, 56u}) f.push_back(I32(dwBase + dwOffset, -1));
}

inline XmlElement AliasNameArray(const std::string& strCaption, int n, const std::vector<int>& full,
                                 uint32_t dwBase, FieldList& f) {
  // The step of 804 has to equal the size of the record AliasName describes. Both lambdas compute
  // the same base from i, so a default lands in the slot its complete entry would have used.
  return ArrayOf(
      strCaption, n, full, [&](int i) { return AliasName(i, dwBase + 804 * i, f); },
      [&](int i) { AliasNameDefaults(dwBase + 804 * i, f); });
}
inline XmlElement AliasName1Array(const std::string& strCaption, int n,
                                  const std::vector<int>& full, uint32_t dwBase, FieldList& f) {
  // The wide record is 20 bytes longer than the narrow one, hence a step of 824. Using the narrow
  // step would leave entry 0 right and shift the later ones.
  return ArrayOf(
      strCaption, n, full, [&](int i) { return AliasName1(i, dwBase + 824 * i, f); },
      [&](int i) { AliasName1Defaults(dwBase + 824 * i, f); });
}

// The four name records of a channel; the first complete, the others with their names only.
inline XmlElement AliasNames2(int iSeed, uint32_t dwBase, FieldList& f) {
  f.push_back(U32(dwBase, 1));
  XmlElement infos("ChannelInfo");
  for (int j = 0; j < 4; ++j) {
    XmlElement info("ChannelInfo_" + std::to_string(j));
    // A name record takes 152 bytes: the flag and two positions in 12, 64 units in 128, and three
    // words in 12. Four of them after the channel's flag end at 612, and the three words beside
    // them bring a channel to 624 bytes.
    uint32_t dwInfo = dwBase + 4 + 152 * j;
    for (int i = 0; i < 64; ++i) {
      // Only record 0 gets letters, and just three of them: channel 0 reads A, B, C and channel 15
      // reads P, Q, R. The remaining units travel as explicit zeros.
      int iUnit = j == 0 && i < 3 ? 'A' + iSeed + i : 0;
      info.Attr("Name" + std::to_string(i), iUnit);
      if (iUnit != 0) f.push_back(U16(dwInfo + 12 + 2 * i, static_cast<uint16_t>(iUnit)));
    }
    if (j == 0) {
      info.Attr("Start_x", 100 + iSeed).Attr("Start_y", 200 + iSeed);
      // The third word is negative while the first two are listed as unsigned, so this group also
      // covers the sign of a number on its way through the text.
      info.Child(NumbersOf("Reserve", {7, 8, -9}));
      f.push_back(U32(dwInfo, 1));
      f.push_back(I32(dwInfo + 4, 100 + iSeed));
      f.push_back(I32(dwInfo + 8, 200 + iSeed));
      f.push_back(U32(dwInfo + 140, 7));
      f.push_back(U32(dwInfo + 144, 8));
      f.push_back(I32(dwInfo + 148, -9));
    }
    infos.Child(info);
  }
  // The three words beside the records travel as the set's own zeros.
  return XmlElement().Child(NumbersOf("Reserve", {0, 0, 0})).Child(infos);
}
inline XmlElement AliasNames2Array(const std::string& strCaption, uint32_t dwBase, FieldList& f) {
  return ArrayOf(
      strCaption, 16, {0, 15}, [&](int i) { return AliasNames2(i, dwBase + 624 * i, f); },
      NoDefaults);
}

// ---- picture and channel block (105)

inline XmlElement PicCfgElement(FieldList& f) {
  // Each array starts where the one before it ends: 12 + 16 * 24 = 396, then 396 + 16 * 804 =
  // 13260, then 13260 + 16 * 772 = 25612. A change to one entry size therefore moves the later
  // bases and the block size.
  XmlElement element("PicCfg");
  element.Child(WorkMode(2, 4, f));
  element.Child(ArrayOf(
      "OSDCfg", 16, {0, 15},
      [&](int i) {
        uint32_t b = 12 + 24 * i;
        f.insert(f.end(), {U32(b, 1), I32(b + 4, 1), I32(b + 8, 10 + i), I32(b + 12, 20 + i),
                           I32(b + 16, 30 + i), I32(b + 20, 40 + i)});
        return XmlElement()
            .Attr("ShowOsd", 1)
            .Attr("TimeTopLeftX", 10 + i)
            .Attr("TimeTopLeftY", 20 + i)
            .Attr("NameTopLeftX", 30 + i)
            .Attr("NameTopLeftY", 40 + i);
      },
      NoDefaults));
  element.Child(AliasNameArray("ChName", 16, {0, 15}, 396, f));
  element.Child(ArrayOf(
      "Chroma", 16, {0},
      [&](int i) {
        // A channel takes 772 bytes, its flag and 24 sections of 32 bytes. Only channel 0 is
        // complete, and within it the first and last sections, which checks the nested step at
        // both ends.
        uint32_t b = 13260 + 772 * i;
        f.push_back(U32(b, 1));
        return XmlElement().Child(ArrayOf(
            "ChromaSec", 24, {0, 23},
            [&](int j) {
              uint32_t s = b + 4 + 32 * j;
              // The ranges of neighbouring sections do not overlap: section 0 runs from 0 to 59
              // and section 23 from 1380 to 1439. The four picture values start ten apart and grow
              // with j, so some values recur across sections but not within one.
              f.insert(f.end(), {U32(s, 1), I32(s + 4, 1), I32(s + 8, 60 * j),
                                 I32(s + 12, 60 * j + 59), I32(s + 16, 50 + j), I32(s + 20, 60 + j),
                                 I32(s + 24, 70 + j), I32(s + 28, 80 + j)});
              return XmlElement()
                  .Attr("TimeSegEnable", 1)
                  .Attr("StartTime", 60 * j)
                  .Attr("StopTime", 60 * j + 59)
                  .Attr("Brightness", 50 + j)
                  .Attr("Contrast", 60 + j)
                  .Attr("Saturation", 70 + j)
                  .Attr("Hue", 80 + j);
            },
            NoDefaults));
      },
      NoDefaults));
  element.Child(ArrayOf(
      "VILost", 16, {0},
      [&](int i) {
        // The step of 2184 is the flag and Enable in 8 bytes, the linkage in 152 and the schedule
        // in 2024. The defaults function repeats this base and must change with it.
        uint32_t b = 25612 + 2184 * i;
        f.insert(f.end(), {U32(b, 1), I32(b + 4, 1)});
        return XmlElement()
            .Attr("Enable", 1)
            .Child(HandleException(100 + i, b + 8, f))
            .Child(Schedule("VILostTime", 1 + i, b + 160, f));
      },
      [&](int i) {
        uint32_t b = 25612 + 2184 * i;
        // An empty entry reads -1 for Enable as well as for its linkage, so a setting that was not
        // sent differs from one switched off with 0.
        f.push_back(I32(b + 4, -1));
        HandleExceptionDefaults(b + 8, f);
      }));
  element.Child(ArrayOf(
      "Motion", 16, {0},
      [&](int i) {
        // One entry takes 3220 bytes: 20 for the flag and four words, 1024 cells, 152 for the
        // linkage and 2024 for the schedule.
        uint32_t b = 60556 + 3220 * i;
        // The grid's text begins with zero, one, zero, one.
        std::string strText;
        std::string strCells;
        for (int k = 0; k < 1024; ++k) {
          // Text and cells come from the same k % 2, once as the digit '0' or '1' and once as the
          // byte 0 or 1. If they were computed apart, the two sides could drift.
          strText += static_cast<char>('0' + k % 2);
          strCells += static_cast<char>(k % 2);
        }
        // The scopes of 32 by 31 make 992 cells, fewer than the 1024 that travel. The expectation
        // covers the full grid, so the cells are not cut to the scopes.
        f.insert(f.end(), {U32(b, 1), I32(b + 4, 1), I32(b + 8, 3), I32(b + 12, 32),
                           I32(b + 16, 31), Bytes(b + 20, strCells)});
        return XmlElement()
            .Attr("Enable", 1)
            .Attr("Senstive", 3)
            .Attr("XScope", 32)
            .Attr("YScope", 31)
            .Attr("MotionScope", strText)
            .Child(HandleException(200 + i, b + 1044, f))
            .Child(Schedule("MotionTime", 2 + i, b + 1196, f));
      },
      [&](int i) {
        uint32_t b = 60556 + 3220 * i;
        for (uint32_t dwOffset : {4u, 8u, 12u, 16u}) f.push_back(I32(b + dwOffset, -1));
        HandleExceptionDefaults(b + 1044, f);
      }));
  element.Child(ArrayOf(
      "Mosaic", 16, {0},
      [&](int i) {
        // A channel takes 200 bytes: the flag and EnableMosaic in 8, then eight areas of 24. Areas
        // 0 and 7 are complete, the second ending exactly at 200.
        uint32_t b = 112076 + 200 * i;
        f.insert(f.end(), {U32(b, 1), I32(b + 4, 1)});
        return XmlElement()
            .Attr("EnableMosaic", 1)
            .Child(ArrayOf(
                "MosaicInfo", 8, {0, 7},
                [&](int j) {
                  uint32_t m = b + 8 + 24 * j;
                  f.insert(f.end(), {U32(m, 1), I32(m + 4, 1), I32(m + 8, 10 * j + 1),
                                     I32(m + 12, 10 * j + 2), I32(m + 16, 10 * j + 3),
                                     I32(m + 20, 10 * j + 4)});
                  return XmlElement()
                      .Attr("Enable", 1)
                      .Attr("HideAreaTopLeftX", 10 * j + 1)
                      .Attr("HideAreaTopLeftY", 10 * j + 2)
                      .Attr("HideAreaBottomRightX", 10 * j + 3)
                      .Attr("HideAreaBottomRightY", 10 * j + 4);
                },
                NoDefaults));
      },
      [&](int i) { f.push_back(I32(112076 + 200 * i + 4, -1)); }));
  element.Child(AliasName1Array("ChName_1", 16, {0}, 115276, f));
  element.Child(ArrayOf(
      "Mode", 16, {0, 15},
      [&](int i) {
        // Modes start at 1, so channel 0 cannot be mistaken for a record left at zero, and the -1
        // of the empty channels stays distinct from both.
        f.insert(f.end(), {U32(128460 + 8 * i, 1), I32(128464 + 8 * i, i + 1)});
        return XmlElement().Attr("nMode", i + 1);
      },
      [&](int i) { f.push_back(I32(128464 + 8 * i, -1)); }));
  element.Child(AliasNames2Array("ChNames_2", 128588, f));
  return element;
}

inline void AddPicCfgCases(std::vector<GoldenCase>& cases) {
  // The builder does not write the block's own valid flag, so the list starts with it. The next
  // line has to run before the case is pushed, since that call fills the list.
  FieldList whole = {U32(0, 1)};
  std::string strWhole = PicCfgElement(whole).Print();
  cases.push_back({"PicCfg_whole", 105, 0xFFFFFFFF, 138572, strWhole, whole, true});
  // A part fills its array at its place in the whole record and the block's valid flag.
  FieldList narrow = {U32(0, 1)};
  std::string strNarrow = AliasNameArray("AliasArray", 16, {0, 15}, 396, narrow).Print();
  // The size given for this part is the end of its array in the whole record: 396 + 16 * 804 =
  // 13260. The wide part below ends in the same way at 115276 + 16 * 824 = 128460.
  cases.push_back({"PicCfg_AliasArray_narrow", 105, 0x4, 13260, strNarrow, narrow, true});
  FieldList wide = {U32(0, 1)};
  std::string strWide = AliasName1Array("AliasArray", 16, {0, 9}, 115276, wide).Print();
  cases.push_back({"PicCfg_AliasArray_wide", 105, 0x80, 128460, strWide, wide, true});
  FieldList records = {U32(0, 1)};
  std::string strRecords = AliasNames2Array("ChNamesArray_2", 128588, records).Print();
  cases.push_back({"PicCfg_ChNamesArray_2", 105, 0x100, 138572, strRecords, records, true});
}

// ---- compression block (107)

inline XmlElement CompressInfo(int iSeed, uint32_t dwBase, FieldList& f) {
  // The added numbers follow the order of the attributes, and the offsets follow the record, where
  // the two orders differ: the last attribute, VideoFrameRate, comes first at offset 4, and
  // BitrateType comes last at 32. A reader that filled the words in text order would fail.
  f.insert(f.end(),
           {U32(dwBase, 1), I32(dwBase + 4, iSeed + 7), I32(dwBase + 8, iSeed + 5),
            I32(dwBase + 12, iSeed + 6), I32(dwBase + 16, iSeed + 2), I32(dwBase + 20, iSeed + 3),
            I32(dwBase + 24, iSeed + 4), I32(dwBase + 28, iSeed + 1), I32(dwBase + 32, iSeed)});
  return XmlElement()
      .Attr("BitrateType", iSeed)
      .Attr("PicQuality", iSeed + 1)
      .Attr("Quotiety", iSeed + 2)
      .Attr("Resolution", iSeed + 3)
      .Attr("StreamType", iSeed + 4)
      .Attr("VideoBitrateH", iSeed + 5)
      .Attr("VideoBitrateL", iSeed + 6)
      .Attr("VideoFrameRate", iSeed + 7);
}

// bFullHDNet: the reply carries channel 0's "HDNet" stream, which the record has no place for.
inline XmlElement CompressCfgElement(FieldList& f, bool bFullHDNet) {
  // Collects the fields of the stream that has no place in the record. CompressInfo needs some
  // list to write to, and adding these to f would state values at offset 0 that clash with the
  // block's own flag.
  FieldList dropped;
  XmlElement element("CompressCfg");
  element.Child(WorkMode(1, 4, f));
  element.Child(ArrayOf(
      "CompressChannel", 16, {0, 15},
      [&](int i) {
        uint32_t b = 12 + 152 * i;
        // One channel is 152 bytes: 44 listed here, covering the channel's words, the capability
        // group at 12 and the auxiliary stream at 28, then three streams of 36. The auxiliary
        // frame rate at 36 precedes its bit rate at 40, the reverse of the text.
        f.insert(f.end(), {U32(b, 1), I32(b + 4, 10 + i), I32(b + 8, 5 + i), U32(b + 12, 1),
                           I32(b + 16, 3), U32(b + 20, 255), U32(b + 24, 0xFFFFFFFF),
                           U32(b + 28, 1), I32(b + 32, 1), I32(b + 36, 15), I32(b + 40, 512)});
        XmlElement channel;
        channel.Attr("DelayRecordTime", 10 + i)
            .Attr("PreRecordTime", 5 + i)
            .Child(XmlElement("CompressCapability")
                       .Attr("StreamFormatCap", 3)
                       .Child(NumbersOf("ResolutionCap", {255, -1})))
            .Child(XmlElement("AuxCompressInfo")
                       .Attr("Enalbe", 1)
                       .Attr("VideoBitrate", 512)
                       .Attr("VideoFrameRate", 15))
            .Child(ArrayOf(
                "RecordPara", 3, {0, 1, 2},
                [&](int j) { return CompressInfo(100 * i + 10 * j, b + 44 + 36 * j, f); },
                NoDefaults));
        // An HDNet child is present either way, empty when no stream is carried. The element
        // without the stream can therefore serve as the text expected back when the reply did
        // carry one.
        channel.Child(bFullHDNet && i == 0 ? CompressInfo(900, 0, dropped).Named("HDNet")
                                           : XmlElement("HDNet"));
        return channel;
      },
      NoDefaults));
  // The network streams form a group with its own flag at 12 + 16 * 152 = 2444, and their array
  // starts one word later. The group ends the block at 2448 + 16 * 36 = 3024.
  f.push_back(U32(2444, 1));
  element.Child(
      XmlElement("VGANetCfg")
          .Child(ArrayOf(
              "VGANet", 16, {0, 15},
              [&](int i) { return CompressInfo(500 + 10 * i, 2448 + 36 * i, f); }, NoDefaults)));
  return element;
}

inline void AddCompressCfgCases(std::vector<GoldenCase>& cases) {
  FieldList whole = {U32(0, 1)};
  std::string strWhole = CompressCfgElement(whole, false).Print();
  cases.push_back({"CompressCfg_whole", 107, 0xFFFFFFFF, 3024, strWhole, whole, true});
  FieldList withStream = {U32(0, 1)};
  std::string strWithStream = CompressCfgElement(withStream, true).Print();
  // The last argument is the text expected to go back, which differs from the reply here: the
  // HDNet stream is lost in the record, so the set equals the case without it.
  cases.push_back({"CompressCfg_whole_HDNet_not_carried", 107, 0xFFFFFFFF, 3024, strWithStream,
                   withStream, true, strWhole});
}

// ---- record schedule block (109)

inline XmlElement RecordCtlState(uint32_t dwBase, FieldList& f) {
  std::vector<int64_t> values;
  f.push_back(U32(dwBase, 1));
  for (int i = 0; i < 16; ++i) {
    // Values run 1, 4, 7 up to 43, and the last channel holds -1, which tests a negative number in
    // the final slot.
    int64_t llValue = i == 15 ? -1 : 3 * i + 1;
    values.push_back(llValue);
    f.push_back(I32(dwBase + 4 + 4 * i, static_cast<int32_t>(llValue)));
  }
  return XmlElement("RecordCtlState").Child(NumbersOf("CtlState", values));
}
inline XmlElement RecordStream(uint32_t dwBase, FieldList& f) {
  std::vector<int64_t> values;
  f.push_back(U32(dwBase, 1));
  for (int i = 0; i < 16; ++i) {
    // Alternates 1 and 2, so a shift by one channel changes the result and no slot is expected to
    // be zero.
    values.push_back(i % 2 + 1);
    f.push_back(I32(dwBase + 4 + 4 * i, i % 2 + 1));
  }
  return XmlElement("RecordStream").Child(NumbersOf("Stream", values));
}

inline void AddRecordScheduleCases(std::vector<GoldenCase>& cases) {
  FieldList whole = {U32(0, 1)};
  XmlElement element("RecordSchedule");
  element.Child(ArrayOf(
      "RecordTime", 16, {0, 15}, [&](int i) { return Schedule("", 3 + i, 4 + 2024 * i, whole); },
      NoDefaults));
  element.Child(RecordCtlState(32388, whole)).Child(RecordStream(32456, whole));
  cases.push_back({"RecordSchedule_whole", 109, 0xFFFFFFFF, 32524, element.Print(), whole, true});
  // This part stands alone from offset 0, unlike the array parts of block 105. The list starts
  // empty because RecordCtlState writes the flag at its base, which is also the start of the
  // record here.
  FieldList ctl;
  std::string strCtl = RecordCtlState(0, ctl).Print();
  cases.push_back({"RecordSchedule_RecordCtlState", 109, 0x1, 68, strCtl, ctl, true});
  FieldList stream;
  std::string strStream = RecordStream(0, stream).Print();
  cases.push_back({"RecordSchedule_RecordStream", 109, 0x2, 68, strStream, stream, true});
}

// ---- PTZ protocol block (113)

// A list with PtzCount `count` whose first `count` entries are complete.
inline XmlElement PtzList(const std::string& strName, int iCount, int iSeed, uint32_t dwBase,
                          FieldList& f) {
  // Complete entries are the first iCount ones, so PtzCount agrees with the content. The array
  // still travels with 512 children, and the record keeps its full 8 + 512 * 60 = 30728 bytes
  // whatever the count is.
  std::vector<int> full;
  for (int i = 0; i < iCount; ++i) full.push_back(i);
  f.insert(f.end(), {U32(dwBase, 1), I32(dwBase + 4, iCount)});
  return XmlElement(strName)
      .Attr("PtzCount", iCount)
      .Child(ArrayOf(
          "PTZProtocol", 512, full,
          [&](int i) {
            uint32_t b = dwBase + 8 + 60 * i;
            std::string strProtocol = "PELCO-" + std::to_string(iSeed + i);
            // System is one more than the number in the name, so the two cannot be confused. Name
            // and number both move with the seed, which separates the lists of different channels.
            f.insert(f.end(), {U32(b, 1), I32(b + 4, 1), I32(b + 8, iSeed + i + 1),
                               Text(b + 12, strProtocol)});
            return XmlElement()
                .Attr("System", iSeed + i + 1)
                .Attr("Useable", 1)
                .Attr("PTZName", strProtocol);
          },
          NoDefaults));
}

inline void AddPTZProCfgCases(std::vector<GoldenCase>& cases) {
  FieldList whole;
  std::string strWhole = PtzList("PTZProCfg", 3, 0, 0, whole).Print();
  cases.push_back({"PTZProCfg_whole", 113, 0xFFFFFFFF, 30728, strWhole, whole, true});
  FieldList channels = {U32(0, 1)};
  XmlElement perChannel("PTZProChCfg");
  // Channel k uses seed 10 * k with two entries, so channel 15 holds numbers 150 and 151 in its
  // names. The size follows from the step: 4 + 16 * 30728 = 491652.
  perChannel.Child(ArrayOf(
      "PTZProtocolCh", 16, {0, 15},
      [&](int k) { return PtzList("", 2, 10 * k, 4 + 30728 * k, channels); }, NoDefaults));
  cases.push_back({"PTZProCfg_PTZProChCfg", 113, 0x1, 491652, perChannel.Print(), channels, true});
}

// ---- decoder and PTZ extension block (115)

inline XmlElement PtzElc(uint32_t dwBase, FieldList& f) {
  // The order of the names is the order of the words in the record: name v belongs to offset 8 + 4
  // * v. Inserting or swapping a name shifts the offsets of those behind it.
  static const char* const kSony[] = {"DigitZoom",    "LowLum",       "BackLight", "AutoShutter",
                                      "WhiteBalance", "RedGain",      "BlueGain",  "Acutance",
                                      "ExpMode",      "ShutterSpeed", "IrisSpeed", "WideDyn",
                                      "Filter3D",     "Mirror",       "Reverse",   "InputFrequency",
                                      "LongRestrict", "NorthSet",     "FocusMode"};
  f.push_back(U32(dwBase, 1));
  XmlElement element("PtzElc");
  element.Child(ArrayOf(
      "PtzElcCh", 16, {0, 15},
      [&](int i) {
        uint32_t b = dwBase + 4 + 84 * i;
        XmlElement sony("PtzElcSony");
        f.insert(f.end(), {U32(b, 1), U32(b + 4, 1)});
        for (int v = 0; v < 19; ++v) {
          // A factor of 20 leaves room for the 19 values of a channel, so channels never share a
          // number: channel 0 holds 1 to 19 and channel 15 holds 301 to 319.
          sony.Attr(kSony[v], 20 * i + v + 1);
          f.push_back(I32(b + 8 + 4 * v, 20 * i + v + 1));
        }
        return XmlElement().Child(sony);
      },
      NoDefaults));
  // Device k of a temperature element lands in slot k.
  element.Child(ArrayOf(
      "PtzElcTemperature", 16, {0},
      [&](int i) {
        // The temperature array follows 16 channels of 84 bytes, at 4 + 1344 = 1348. Its own
        // entries take 324 bytes, the flag and 16 devices of 20.
        uint32_t b = dwBase + 1348 + 324 * i;
        f.push_back(U32(b, 1));
        std::vector<int> all;
        // Unlike the other arrays here, the one complete entry fills its whole inner array. With
        // WorkMode equal to the device's index, any device stored in another slot is seen.
        for (int j = 0; j < 16; ++j) all.push_back(j);
        return XmlElement().Child(ArrayOf(
            "TemperatureDevice", 16, all,
            [&](int j) {
              uint32_t d = b + 4 + 20 * j;
              f.insert(f.end(), {U32(d, 1), I32(d + 4, j), I32(d + 8, j % 2), I32(d + 12, 40 + j),
                                 I32(d + 16, 30 + j)});
              return XmlElement()
                  .Attr("WorkMode", j)
                  .Attr("ManualSwitch", j % 2)
                  .Attr("OpenThreshold", 40 + j)
                  .Attr("CloseThreshold", 30 + j);
            },
            NoDefaults));
      },
      NoDefaults));
  return element;
}

inline XmlElement PtzReplenish(uint32_t dwBase, FieldList& f) {
  f.push_back(U32(dwBase, 1));
  return XmlElement("PtzReplenish_1")
      .Child(ArrayOf(
          "Content1", 16, {0, 15},
          [&](int i) {
            uint32_t b = dwBase + 4 + 20 * i;
            // Neighbouring channels share numbers, but the first and last complete ones do not:
            // channel 0 holds 1 to 4 and channel 15 holds 16 to 19.
            f.insert(f.end(), {U32(b, 1), I32(b + 4, 1 + i), I32(b + 8, 2 + i), I32(b + 12, 3 + i),
                               I32(b + 16, 4 + i)});
            return XmlElement()
                .Attr("LowPowerConsumption", 1 + i)
                .Attr("ScreenWiper", 2 + i)
                .Attr("NightVision", 3 + i)
                .Attr("Demist", 4 + i);
          },
          NoDefaults));
}

// wire: the four "Reserved" words the reply carries (the record keeps none of them).
inline XmlElement PtzShield(FieldList& f, int64_t llWire) {
  // The offsets are absolute because this element is used only as a part of its own and is not
  // included in the whole block. The first 16 bytes are the flag and three words, and the areas
  // follow.
  f.insert(f.end(), {U32(0, 1), I32(4, 1), I32(8, 2), I32(12, 3)});
  return XmlElement("PtzShield")
      .Attr("Enable", 1)
      .Attr("LookUp", 2)
      .Attr("SetDellocal", 3)
      .Child(ArrayOf(
          "Content1", 32, {0, 31},
          [&](int i) {
            uint32_t b = 16 + 40 * i;
            // The listed fields end 24 bytes into an area of 40. The remaining 16 bytes are the
            // room of the four reserved words, for which nothing is expected.
            f.insert(f.end(), {U32(b, 1), I32(b + 4, 0xFF00 + i), I32(b + 8, 10 + i),
                               I32(b + 12, 20 + i), I32(b + 16, 30 + i), I32(b + 20, 40 + i)});
            return XmlElement()
                .Attr("Color", 0xFF00 + i)
                .Attr("Start_x", 10 + i)
                .Attr("Start_y", 20 + i)
                .Attr("End_x", 30 + i)
                .Attr("End_y", 40 + i)
                .Child(NumbersOf("Reserved", {llWire, llWire, llWire, llWire}));
          },
          NoDefaults));
}

inline void AddDecoderCfgCases(std::vector<GoldenCase>& cases) {
  FieldList whole = {U32(0, 1)};
  XmlElement element("DecoderCfg");
  element.Child(ArrayOf(
      "Decoder", 16, {0, 15},
      [&](int i) {
        uint32_t b = 4 + 104 * i;
        // The serial settings are a group with its own flag at 52, and their words lie in another
        // order than the attributes: ComType is second in the text but last in the record, at 80.
        // The bytes from 84 to 104 are not listed.
        whole.insert(
            whole.end(),
            {U32(b, 1), Text(b + 4, "PELCO-D"), U32(b + 52, 1), I32(b + 56, 9600), I32(b + 60, 8),
             I32(b + 64, 1), I32(b + 68, 2), I32(b + 72, 3), I32(b + 76, i + 1), I32(b + 80, 4)});
        return XmlElement()
            .Attr("PTZName", "PELCO-D")
            .Child(XmlElement("Serial")
                       .Attr("BaudRate", 9600)
                       .Attr("ComType", 4)
                       .Attr("DataBit", 8)
                       .Attr("nDecoderAddress", i + 1)
                       .Attr("Flowcontrol", 3)
                       .Attr("Parity", 2)
                       .Attr("StopBit", 1));
      },
      NoDefaults));
  // This element precedes PTZActionCfg in the text but lies behind it in the record, at 1992
  // against 1668. Fields are therefore not appended in rising order of offset, and each one
  // carries its own.
  element.Child(PtzElc(1992, whole));
  whole.push_back(U32(1668, 1));
  element.Child(XmlElement("PTZActionCfg")
                    .Child(ArrayOf(
                        "PTZAction", 16, {0, 15},
                        [&](int i) {
                          uint32_t b = 1672 + 20 * i;
                          whole.insert(whole.end(), {U32(b, 1), I32(b + 4, 1), I32(b + 8, 5 + i),
                                                     I32(b + 12, 2), I32(b + 16, i)});
                          return XmlElement()
                              .Attr("Useable", 1)
                              .Attr("Cycle", 5 + i)
                              .Attr("Action", 2)
                              .Attr("Index", i);
                        },
                        NoDefaults)));
  element.Child(PtzReplenish(8524, whole));
  cases.push_back({"DecoderCfg_whole", 115, 0xFFFFFFFF, 8848, element.Print(), whole, true});

  FieldList elc;
  std::string strElc = PtzElc(0, elc).Print();
  // The parts of this block are plain numbers, not bits to combine: 3 is the PtzShield element of
  // its own, not parts 1 and 2 together. Sizes and offsets count from the start of the part.
  cases.push_back({"DecoderCfg_PtzElc", 115, 1, 6532, strElc, elc, true});
  FieldList replenish;
  std::string strReplenish = PtzReplenish(0, replenish).Print();
  cases.push_back({"DecoderCfg_PtzReplenish_1", 115, 2, 324, strReplenish, replenish, true});
  FieldList shield;
  std::string strShield = PtzShield(shield, 0).Print();
  cases.push_back({"DecoderCfg_PtzShield", 115, 3, 1296, strShield, shield, true});
  FieldList shieldWire;
  std::string strShieldWire = PtzShield(shieldWire, 5).Print();
  // The reply carries 5 in the reserved words, but the text expected back is the one with zeros,
  // as the record has nowhere to keep them. The record fields are the same in both cases.
  cases.push_back({"DecoderCfg_PtzShield_reserved_not_carried", 115, 3, 1296, strShieldWire,
                   shieldWire, true, strShield});
  // The region ends with four reserved words, so the record is 24 + 16 = 40 bytes. They travel as
  // zeros here, which lets the same text stand for both directions.
  cases.push_back({"DecoderCfg_PtzRegion",
                   115,
                   4,
                   40,
                   XmlElement("PtzRegion")
                       .Attr("Status", 1)
                       .Attr("Start_x", 10)
                       .Attr("Start_y", 20)
                       .Attr("End_x", 30)
                       .Attr("End_y", 40)
                       .Child(NumbersOf("Reserved", {0, 0, 0, 0}))
                       .Print(),
                   {U32(0, 1), I32(4, 1), I32(8, 10), I32(12, 20), I32(16, 30), I32(20, 40)},
                   true});
  // The text is written out because it fixes how floats are printed, with six decimals. The three
  // numbers are exact in binary, so neither the digits nor the bits depend on rounding.
  cases.push_back({"DecoderCfg_CPacketPTZCoodinate",
                   115,
                   5,
                   20,
                   "<CPacketPTZCoodinate H_coordinate=\"1.500000\" V_coordinate=\"-2.250000\" "
                   "multiplecoord=\"4.000000\" Orientation=\"3\" />",
                   {U32(0, 1), F32(4, 1.5f), F32(8, -2.25f), F32(12, 4.0f), I32(16, 3)},
                   true});
}

// ---- alarm block (117)

inline void AddAlarmCfgCases(std::vector<GoldenCase>& cases) {
  FieldList f = {U32(0, 1)};
  XmlElement element("AlarmCfg");
  element.Child(WorkMode(3, 4, f));
  element.Child(ArrayOf(
      "AlarmInArray", 16, {0, 3},
      [&](int i) {
        // Each input takes 2184 bytes, as a VILost entry does, but its second word is a type. The
        // defaults below list only the linkage for an empty input and say nothing of that type.
        uint32_t b = 24 + 2184 * i;
        f.insert(f.end(), {U32(b, 1), I32(b + 4, 2 + i)});
        return XmlElement()
            .Attr("AlarmInType", 2 + i)
            .Child(HandleException(300 + i, b + 8, f))
            .Child(Schedule("AlarmInChannelTime", i, b + 160, f));
      },
      [&](int i) { HandleExceptionDefaults(24 + 2184 * i + 8, f); }));
  element.Child(ArrayOf(
      "AlarmOutArray", 8, {0, 7},
      [&](int i) {
        // An output takes 8 + 2024 = 2032 bytes. The array begins where the inputs end, 24 + 16 *
        // 2184 = 34968, and its eight entries end at 51224.
        uint32_t b = 34968 + 2032 * i;
        f.insert(f.end(), {U32(b, 1), I32(b + 4, 30 + i)});
        return XmlElement()
            .Attr("AlarmOutDelay", 30 + i)
            .Child(Schedule("AlarmOutChannelTime", 5 + i, b + 8, f));
      },
      NoDefaults));
  // The capture settings travel after both arrays but lie before them in the record, between the
  // work mode and the first input.
  f.insert(f.end(), {U32(12, 1), I32(16, 3), I32(20, 500)});
  element.Child(
      XmlElement("AlarmCapturePic").Attr("CapPicCount", 3).Attr("CapPicIntervalTime", 500));
  element.Child(ArrayOf(
      "SystemExceptionArray", 8, {0},
      [&](int i) {
        uint32_t b = 51224 + 164 * i;
        f.insert(f.end(), {U32(b, 1), I32(b + 4, 1), I32(b + 8, 60)});
        return XmlElement()
            .Attr("Enable", 1)
            .Attr("CheckTime", 60)
            .Child(HandleException(400 + i, b + 12, f));
      },
      [&](int i) { HandleExceptionDefaults(51224 + 164 * i + 12, f); }));
  // These four arrays differ in entry size and count, so their bases need care: 52536 + 16 * 804 =
  // 65400, then + 8 * 804 = 71832, then + 16 * 824 = 85016, then + 8 * 824 = 91608. The output
  // arrays complete only the last entry, so an error in the step shows at its largest.
  element.Child(AliasNameArray("AlarmInAlias", 16, {0}, 52536, f));
  element.Child(AliasNameArray("AlarmOutAlias", 8, {7}, 65400, f));
  element.Child(AliasName1Array("AlarmInAlias_1", 16, {0}, 71832, f));
  element.Child(AliasName1Array("AlarmOutAlias_1", 8, {7}, 85016, f));
  cases.push_back({"AlarmCfg_whole", 117, 0xFFFFFFFF, 91608, element.Print(), f, true});
}

// ---- video display block (119)

inline void AddVedioCfgCases(std::vector<GoldenCase>& cases) {
  // ScreenSaveTime comes second in the text and first in the record, so the two distinct numbers
  // also prove that attributes are matched by name.
  cases.push_back({"VedioCfg_whole",
                   119,
                   0xFFFFFFFF,
                   12,
                   "<VedioCfg MenuAlphaValue=\"128\" ScreenSaveTime=\"300\" />",
                   {U32(0, 1), I32(4, 300), I32(8, 128)},
                   true});
}

// ---- user block (121)

inline XmlElement User(int iSeed, uint32_t dwBase, FieldList& f) {
  std::string strName = iSeed == 0 ? "admin" : "user" + std::to_string(iSeed);
  std::vector<int64_t> channel, local, remote;
  for (int i = 0; i < 32; ++i) {
    // The three lists follow different patterns: the channel rights alternate and depend on the
    // user, the local rights are 1 for the first ten, and the remote rights cycle through 0, 1 and
    // 2. Lists swapped by mistake cannot pass.
    channel.push_back((i + iSeed) % 2);
    local.push_back(i < 10 ? 1 : 0);
    remote.push_back(i % 3);
    // In the record the local rights come first at 428, then the remote at 556 and the channel
    // rights at 684, 128 bytes each. The text puts the channel rights first.
    f.push_back(I32(dwBase + 428 + 4 * i, i < 10 ? 1 : 0));
    f.push_back(I32(dwBase + 556 + 4 * i, i % 3));
    f.push_back(I32(dwBase + 684 + 4 * i, (i + iSeed) % 2));
  }
  // A user holds flags for three groups besides its own: UserEnable at 68, UserInfo at 76 and
  // UserRight at 424. The MAC needs its explicit length because its first byte is zero and would
  // otherwise leave an empty string.
  f.insert(f.end(), {U32(dwBase, 1), Text(dwBase + 4, strName), U32(dwBase + 68, 1),
                     I32(dwBase + 72, 1), U32(dwBase + 76, 1), Text(dwBase + 80, "pw-" + strName),
                     Bytes(dwBase + 144, std::string("\x00\x1a\xff\x02\x03\x04", 6)),
                     Text(dwBase + 150, "10.0.0." + std::to_string(9 + iSeed)),
                     Text(dwBase + 166, strName + "@example.com"), U32(dwBase + 424, 1)});
  // The MAC bytes 0x00 0x1A 0xFF 0x02 0x03 0x04 travel as six decimal numbers.
  return XmlElement()
      .Attr("UserName", strName)
      .Child(XmlElement("UserRight")
                 .Child(NumbersOf("ChannelRightArray", channel))
                 .Child(NumbersOf("LocalRightArray", local))
                 .Child(NumbersOf("RemoteRightArray", remote)))
      .Child(XmlElement("UserInfo")
                 .Attr("Password", "pw-" + strName)
                 .Attr("LimitMac", "0 26 255 2 3 4")
                 .Attr("LimitIP", "10.0.0." + std::to_string(9 + iSeed))
                 .Attr("Email", strName + "@example.com"))
      .Child(XmlElement("UserEnable").Attr("Enable", 1));
}

inline XmlElement OnlineUser(uint32_t dwBase, FieldList& f) {
  // The address has its high bit set. It is listed as an unsigned word but travels as the negative
  // number with the same 32 bits, which is why the attribute below is cast to a signed type before
  // it is widened.
  f.insert(f.end(),
           {U32(dwBase, 1), I32(dwBase + 4, 1), I32(dwBase + 8, 2), U32(dwBase + 12, 3),
            U32(dwBase + 16, 4), Text(dwBase + 20, "viewer"), U32(dwBase + 84, 0xC0A8010A),
            I32(dwBase + 88, 2025), I32(dwBase + 92, 6), I32(dwBase + 96, 7), I32(dwBase + 100, 8),
            I32(dwBase + 104, 9), I32(dwBase + 108, 10), U32(dwBase + 112, 2048)});
  return XmlElement()
      .Attr("Remote", 1)
      .Attr("Connect", 2)
      .Attr("UserID", 3)
      .Attr("ProtocolID", 4)
      .Attr("UserName", "viewer")
      .Attr("IPAddress", static_cast<int64_t>(static_cast<int32_t>(0xC0A8010A)))
      .Attr("Bitrate", 2048)
      .Child(XmlElement("LoginTime")
                 .Attr("Year", 2025)
                 .Attr("Month", 6)
                 .Attr("Day", 7)
                 .Attr("Hour", 8)
                 .Attr("Minute", 9)
                 .Attr("Second", 10));
}
// An online user the reply lacks reads its numbers as not sent.
inline void OnlineUserDefaults(uint32_t dwBase, FieldList& f) {
  // Name and login time are left out, since only these numbers read as not sent. The offsets must
  // match those in OnlineUser.
  f.insert(f.end(), {I32(dwBase + 4, -1), I32(dwBase + 8, -1), U32(dwBase + 12, 0xFFFFFFFF),
                     U32(dwBase + 16, 0xFFFFFFFF), U32(dwBase + 84, 0xFFFFFFFF),
                     U32(dwBase + 112, 0xFFFFFFFF)});
}
inline XmlElement OnlineUsers(uint32_t dwBase, FieldList& f) {
  f.push_back(U32(dwBase, 1));
  return XmlElement("UserOnlineCfg")
      .Child(ArrayOf(
          "UserOnlineArrary", 16, {0}, [&](int i) { return OnlineUser(dwBase + 4 + 116 * i, f); },
          [&](int i) { OnlineUserDefaults(dwBase + 4 + 116 * i, f); }));
}
inline XmlElement WhiteList(const std::string& strCaption, FieldList& f) {
  return ArrayOf(
      strCaption, 10, {0, 9},
      [&](int i) {
        uint32_t dwAddress = 0x0A000001u + static_cast<uint32_t>(i);
        // The offsets are absolute, so the list fits the whole block and the WhiteIPArray part
        // alike, both of which keep it at 14864. The addresses have a clear high bit and travel as
        // positive numbers.
        f.insert(f.end(), {U32(14864 + 8 * i, 1), U32(14868 + 8 * i, dwAddress)});
        return XmlElement().Attr("dwWhiteIP", static_cast<int64_t>(dwAddress));
      },
      NoDefaults);
}

// bOnline: the reply lists a user logged in, which a set never sends.
inline XmlElement UserCfgElement(FieldList& f, bool bOnline) {
  XmlElement element("UserCfg");
  element.Child(WorkMode(1, 4, f));
  element.Child(ArrayOf(
      "UserArray", 16, {0, 15}, [&](int i) { return User(i, 12 + 812 * i, f); }, NoDefaults));
  // Both branches add a UserOnlineCfg child and differ in its content. In the branch without users
  // the flag of the list at 13004 is not stated.
  if (bOnline) {
    element.Child(OnlineUsers(13004, f));
  } else {
    // An empty list: its entries read as not sent.
    element.Child(XmlElement("UserOnlineCfg"));
    // The caption alone travels, so no ArrayOf call adds the defaults and the 16 entries are
    // listed by hand. The base 13008 is the one OnlineUsers reaches with 13004 plus its flag.
    for (int i = 0; i < 16; ++i) OnlineUserDefaults(13008 + 116 * i, f);
  }
  element.Child(WhiteList("WhiteIP", f));
  f.insert(f.end(), {U32(14944, 1), I32(14948, 1)});
  element.Child(XmlElement("WhiteIPEnable").Attr("Enable", 1));
  return element;
}

inline void AddUserCfgCases(std::vector<GoldenCase>& cases) {
  FieldList whole = {U32(0, 1)};
  std::string strWhole = UserCfgElement(whole, false).Print();
  cases.push_back({"UserCfg_whole", 121, 0xFFFFFFFF, 14952, strWhole, whole, true});
  FieldList online = {U32(0, 1)};
  std::string strOnline = UserCfgElement(online, true).Print();
  // The reply with a user logged in fills the record, but the text expected back is strWhole,
  // where the list is empty.
  cases.push_back({"UserCfg_whole_online_users_not_sent", 121, 0xFFFFFFFF, 14952, strOnline, online,
                   true, strWhole});
  FieldList user;
  // User returns an element without a name, which the array naming normally supplies. A user sent
  // as a part needs its own tag, and its record then starts at offset 0.
  std::string strUser = User(3, 0, user).Named("UserInfoRight").Print();
  cases.push_back({"UserCfg_UserInfoRight", 121, 0x1, 812, strUser, user, true});
  FieldList onlinePart;
  std::string strOnlinePart = OnlineUsers(0, onlinePart).Print();
  // The only case here that passes false: the users logged in are read and never sent, so this
  // part has no set to compare.
  cases.push_back({"UserCfg_UserOnlineCfg", 121, 0x8, 1860, strOnlinePart, onlinePart, false});
  cases.push_back({"UserCfg_WhiteIPEnable",
                   121,
                   0x20,
                   8,
                   "<WhiteIPEnable Enable=\"1\" />",
                   {U32(0, 1), I32(4, 1)},
                   true});
  FieldList white = {U32(0, 1)};
  std::string strWhite = WhiteList("WhiteIPArray", white).Print();
  // The caption differs from the one in the whole block, while the place in the record is the
  // same. The size 14944 is the end of the list, 14864 + 10 * 8.
  cases.push_back({"UserCfg_WhiteIPArray", 121, 0x40, 14944, strWhite, white, true});
}

// ---- device information block (123)

inline void AddDeviceInfoCases(std::vector<GoldenCase>& cases) {
  // The channel counts are single bytes from 140 to 146, with the video inputs first, in an order
  // unlike the text's. Seven different counts make a swap visible. A serial number of -1 must read
  // as 0xFFFFFFFF, and the record ends at 148, one byte after the last count.
  cases.push_back({"DeviceInfo_whole",
                   123,
                   0xFFFFFFFF,
                   148,
                   "<DeviceInfo AlarmInChannels=\"4\" AlarmOutChannels=\"2\" AudioInChannels=\"8\" "
                   "SpotOutChannles=\"1\" VGAChannels=\"3\" VideoInChannels=\"16\" "
                   "VoiceInChannels=\"5\" BoardType=\"4096\" SerialNum=\"-1\" "
                   "DspVersion=\"dsp-1.2\" HardwareVersion=\"hw-3\" SoftwareVersion=\"sw-4.5.6\" "
                   "TypeName=\"KX-16\" />",
                   {U32(0, 1), U32(4, 4096), Text(8, "KX-16"), U32(40, 0xFFFFFFFF),
                    Text(44, "hw-3"), Text(76, "sw-4.5.6"), Text(108, "dsp-1.2"), U8(140, 16),
                    U8(141, 8), U8(142, 4), U8(143, 2), U8(144, 3), U8(145, 1), U8(146, 5)},
                   true});
}

// ---- device settings block (125)

inline XmlElement TimeElement(const char* pszName, int iSeed, uint32_t dwBase, FieldList& f) {
  static const char* const kNames[] = {"Year", "Month", "Day", "Hour", "Minute", "Second"};
  XmlElement element(pszName);
  for (int i = 0; i < 6; ++i) {
    // The year is 2020 plus the seed and the other parts are the seed plus their index: seed 4
    // gives 2024, 5, 6, 7, 8, 9. The six words follow one another with no valid flag, so a time
    // takes 24 bytes.
    int iValue = i == 0 ? 2020 + iSeed : iSeed + i;
    element.Attr(kNames[i], iValue);
    f.push_back(I32(dwBase + 4 * i, iValue));
  }
  return element;
}

inline void AddDeviceCfgCases(std::vector<GoldenCase>& cases) {
  // Holds the fields of the small groups, the four flags at 4, 12, 32 and 40 among them, while the
  // builders below add the rest. DSTBias sits at 96, behind the two times at 48 and 72, although
  // it travels as an attribute before them.
  FieldList f = {U32(0, 1),   U32(4, 1),   I32(8, 7),   U32(12, 1),  I32(16, 300), I32(20, 2),
                 I32(24, 1),  I32(28, 3),  U32(32, 1),  I32(36, -8), U32(40, 1),   I32(44, 1),
                 I32(96, 60), U32(904, 1), I32(908, 1), I32(912, 2)};
  XmlElement element("DeviceCfg");
  element.Child(XmlElement("DVRID").Attr("DvrID", 7));
  element.Child(XmlElement("GUI")
                    .Attr("AutoLockScreenTime", 300)
                    .Attr("DateFormat", 1)
                    .Attr("MenuLanguage", 2)
                    .Attr("TimeFormat", 3));
  element.Child(XmlElement("TimeZone").Attr("TimeZone", -8));
  element.Child(XmlElement("DST")
                    .Attr("EnableDST", 1)
                    .Attr("DSTBias", 60)
                    .Child(TimeElement("StartTime", 4, 48, f))
                    .Child(TimeElement("EndTime", 5, 72, f)));
  // The narrow name fills 100 to 904 and the wide one 916 to 1740, the end of the block. Different
  // seeds keep the two names and their fonts apart.
  element.Child(AliasName(6, 100, f).Named("DvrAlias"));
  element.Child(XmlElement("Standard").Attr("VideoInStandard", 1).Attr("VideoOutStandard", 2));
  element.Child(AliasName1(7, 916, f).Named("DvrAlias_1"));
  cases.push_back({"DeviceCfg_whole", 125, 0xFFFFFFFF, 1740, element.Print(), f, true});
}

// ---- storage block (127)

inline XmlElement Disk(int iSeed, uint32_t dwBase, FieldList& f) {
  std::string strSerial = "SN-" + std::to_string(1000 + iSeed);
  // DiskMark and DiskType are groups with flags of their own at 8 and 640, on either side of the
  // 15 partitions of 36 bytes that start at 100. Capacity travels as -1 and is listed as an
  // unsigned word with all bits set.
  f.insert(f.end(),
           {U32(dwBase, 1), I32(dwBase + 4, 1), U32(dwBase + 8, 1), I32(dwBase + 12, 7 + iSeed),
            I32(dwBase + 16, 2), I32(dwBase + 20, 3), Text(dwBase + 24, strSerial),
            Text(dwBase + 56, "ST4000"), I32(dwBase + 88, 4 + iSeed), U32(dwBase + 92, 0xFFFFFFFF),
            I32(dwBase + 96, 2), U32(dwBase + 640, 1), I32(dwBase + 644, 9)});
  return XmlElement()
      .Attr("Enable", 1)
      .Attr("RestState", 2)
      .Attr("WriteState", 3)
      .Attr("SerialNum", strSerial)
      .Attr("TypeName", "ST4000")
      .Attr("BusNum", 4 + iSeed)
      .Attr("Capacity", -1)
      .Attr("PartitionCount", 2)
      .Child(XmlElement("DiskMark").Attr("VerifyMark", 7 + iSeed))
      .Child(ArrayOf(
          "PartitionInfoArray", 15, {0, 14},
          [&](int j) {
            uint32_t b = dwBase + 100 + 36 * j;
            // The letter depends on the disk and the number on the partition: disk 7 with
            // partition 14 gives /dev/sdh15. Complete entries therefore never share a node name.
            std::string strNode =
                "/dev/sd" + std::string(1, static_cast<char>('a' + iSeed)) + std::to_string(j + 1);
            f.insert(f.end(), {U32(b, 1), Text(b + 4, strNode), U32(b + 20, 1000 + j),
                               U32(b + 24, 500 + j), U32(b + 28, 63 + j), U32(b + 32, 99999 + j)});
            return XmlElement()
                .Attr("Capacity", 1000 + j)
                .Attr("Spare", 500 + j)
                .Attr("DevNode", strNode)
                .Attr("StartCHS", 63 + j)
                .Attr("EndtCHS", 99999 + j);
          },
          NoDefaults))
      .Child(XmlElement("DiskType").Attr("Type", 9));
}

inline XmlElement DiskGroup(int iSeed, uint32_t dwBase, FieldList& f) {
  XmlElement group;
  group.Attr("Enable", 1)
      .Attr("BindChannelMask", 0xFF + iSeed)
      .Attr("DataKeepTime", 30 + iSeed)
      .Attr("GroupType", 2)
      .Attr("PartitionCount", 32);
  // GroupType is the fourth attribute but the second word after the flag. The mask for group 7 is
  // 0xFF + 7 = 262, a number that no longer fits in a byte.
  f.insert(f.end(),
           {U32(dwBase, 1), I32(dwBase + 4, 1), I32(dwBase + 8, 2), I32(dwBase + 12, 0xFF + iSeed),
            I32(dwBase + 16, 30 + iSeed), I32(dwBase + 20, 32)});
  for (int i = 0; i < 32; ++i) {
    char acName[20];
    // These attributes use two digits and no underscore, PartitionList00 to PartitionList31, so
    // NumbersOf and its naming do not fit. The 16-byte slots from 24 on bring a group to 24 + 32 *
    // 16 = 536 bytes.
    std::snprintf(acName, sizeof(acName), "PartitionList%02d", i);
    std::string strList = "sd" + std::to_string(iSeed) + "p" + std::to_string(i);
    group.Attr(acName, strList);
    f.push_back(Text(dwBase + 24 + 16 * i, strList));
  }
  return group;
}

// The disk-type list: eight children all named "DiskType", each entry its own.
inline XmlElement DiskTypes(const std::vector<int>& types, uint32_t dwBase, FieldList& f) {
  XmlElement list("DiskType");
  f.push_back(U32(dwBase, 1));
  for (std::size_t k = 0; k < types.size(); ++k) {
    // ArrayOf cannot be used because the children carry no index in their names. Only their
    // position tells them apart, so the types must differ for the case to detect a reader that
    // takes the first child each time.
    list.Child(XmlElement("DiskType").Attr("Type", types[k]));
    f.push_back(U32(dwBase + 4 + 8 * k, 1));
    f.push_back(I32(dwBase + 8 + 8 * k, types[k]));
  }
  return XmlElement("DiskTypeCfg").Child(list);
}

inline void AddStorageCfgCases(std::vector<GoldenCase>& cases) {
  FieldList f = {U32(0, 1)};
  XmlElement element("StorageCfg");
  element.Child(WorkMode(4, 4, f));
  element.Child(ArrayOf(
      "DiskArray", 8, {0, 7}, [&](int i) { return Disk(i, 12 + 648 * i, f); }, NoDefaults));
  element.Child(ArrayOf(
      "DiskGroupArray", 8, {0, 7}, [&](int i) { return DiskGroup(i, 5196 + 536 * i, f); },
      NoDefaults));
  element.Child(DiskTypes({1, 2, 3, 4, 5, 6, 7, 8}, 9484, f));
  cases.push_back({"StorageCfg_whole", 127, 0xFFFFFFFF, 9552, element.Print(), f, true});
}

// ---- device state block (129)

inline void AddDeviceStateCases(std::vector<GoldenCase>& cases) {
  FieldList f = {U32(0, 1)};
  XmlElement element("DeviceState");
  element.Child(ArrayOf(
      "ChannelStateArray", 16, {0, 15},
      [&](int i) {
        uint32_t b = 4 + 36 * i;
        // The numbers follow the attribute order and the offsets the record order: VideoBitrate is
        // last in the text but first at offset 4, and Motion is first in the text but last at 24.
        // The eight bytes after that are not listed.
        f.insert(f.end(), {U32(b, 1), I32(b + 4, 6 + i), I32(b + 8, 4 + i), I32(b + 12, 2 + i),
                           I32(b + 16, 5 + i), I32(b + 20, 3 + i), I32(b + 24, 1 + i)});
        return XmlElement()
            .Attr("Motion", 1 + i)
            .Attr("UseAuxVideoStream", 2 + i)
            .Attr("ViLost", 3 + i)
            .Attr("ChildVideoBitrate", 4 + i)
            .Attr("RecordType", 5 + i)
            .Attr("VideoBitrate", 6 + i);
      },
      NoDefaults));
  f.push_back(U32(580, 1));
  element.Child(XmlElement("VGABitrateCfg")
                    .Child(ArrayOf(
                        "VGABitrate", 16, {0, 15},
                        [&](int i) {
                          // The group has its flag at 4 + 16 * 36 = 580, so its entries start at
                          // 584. With 8 bytes each they end at 712, the size of the block.
                          f.insert(f.end(), {U32(584 + 8 * i, 1), I32(588 + 8 * i, 2048 + i)});
                          return XmlElement().Attr("Bitrate", 2048 + i);
                        },
                        NoDefaults)));
  cases.push_back({"DeviceState_whole", 129, 0xFFFFFFFF, 712, element.Print(), f, true});
}

// ---- maintenance block (131)

inline void AddMaintenanceCases(std::vector<GoldenCase>& cases) {
  // Flag and words of the one group are listed here, and the time adds its six words from 20,
  // ending at 44. The mask 65 sets bits 0 and 6, so both ends of a seven-bit mask are covered.
  FieldList f = {U32(0, 1), U32(4, 1), I32(8, 1), I32(12, 2), I32(16, 65)};
  XmlElement element("Maintenance");
  element.Child(XmlElement("MaintenanceCommon")
                    .Attr("Enable", 1)
                    .Attr("Mode", 2)
                    .Attr("WeekDayMask", 65)
                    .Child(TimeElement("SySTime", 3, 20, f)));
  cases.push_back({"Maintenance_whole", 131, 0xFFFFFFFF, 44, element.Print(), f, true});
  // An empty element is valid; the schedule it lacks goes back as an empty child.
  cases.push_back({"Maintenance_empty_element",
                   131,
                   0xFFFFFFFF,
                   44,
                   "<Maintenance />",
                   {U32(0, 1)},
                   true,
                   "<Maintenance>\n    <MaintenanceCommon />\n</Maintenance>"});
}

// ---- device function switches block (133)

inline void AddDeviceCustomCases(std::vector<GoldenCase>& cases) {
  static const char* const kFirst[] = {"User", "Alarm", "Pic", "Email",   "Record",
                                       "CMS",  "AMS",   "NTP", "Storage", "Maintenacce"};
  FieldList f = {U32(0, 1)};
  XmlElement element("DeviceCustom");
  // The tags must stay in record order, since the index fixes the offset 4 + 8 * i. Modes 1 to 10
  // here and 11 and 12 below differ throughout, so exchanged switches are noticed.
  for (int i = 0; i < 10; ++i) element.Child(WorkMode(i + 1, 4 + 8 * i, f, kFirst[i]));
  // This group has three words instead of two, which breaks the step of 8: it runs from 84 to 96,
  // and the two switches after it start at 96 and 104.
  f.insert(f.end(), {U32(84, 1), I32(88, 2), U32(92, 0x8000FFFF)});
  // The mask has its high bit set, so it goes through a signed 32-bit type and travels as
  // -2147418113, while the record side lists the same bits as 0x8000FFFF.
  element.Child(XmlElement("VdResMode")
                    .Attr("Mode", 2)
                    .Attr("ChannelMask", static_cast<int64_t>(static_cast<int32_t>(0x8000FFFF))));
  element.Child(WorkMode(11, 96, f, "PTZ"));
  element.Child(WorkMode(12, 104, f, "Wizard"));
  cases.push_back({"DeviceCustom_whole", 133, 0xFFFFFFFF, 112, element.Print(), f, true});
}

}  // namespace DeviceGolden

using DeviceGolden::AddAlarmCfgCases;
using DeviceGolden::AddCompressCfgCases;
using DeviceGolden::AddDecoderCfgCases;
using DeviceGolden::AddDeviceCfgCases;
using DeviceGolden::AddDeviceCustomCases;
using DeviceGolden::AddDeviceInfoCases;
using DeviceGolden::AddDeviceStateCases;
using DeviceGolden::AddMaintenanceCases;
using DeviceGolden::AddPicCfgCases;
using DeviceGolden::AddPTZProCfgCases;
using DeviceGolden::AddRecordScheduleCases;
using DeviceGolden::AddStorageCfgCases;
using DeviceGolden::AddUserCfgCases;
using DeviceGolden::AddVedioCfgCases;

}  // namespace CfgTest
