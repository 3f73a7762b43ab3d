#pragma once

// Where the PTZ panel finds its button pictures, and how each strip is cut. NvrToolBarGen draws
// them at build time into the BMP folder beside the NVR control module.
//
// Each strip holds its pictures side by side, picture i at x = i * width; every group of four is
// normal, pushed, mouse over (or focus), disabled. A strip with a mask colour shows the panel
// through that colour; the others are drawn whole.

namespace NvrShell {

struct tagPtzStrip {
  const char* pszFile;  // under the folder of the control module
  int nWidth;           // of one picture
  int nHeight;
  int nPictures;
  bool bMasked;
  unsigned int uMask;  // 0xRRGGBB, when bMasked
};

// The direction pad's left (0-3) and right (4-7) arrows (resource 212).
inline constexpr tagPtzStrip kPtzPadSides{"BMP/ptz_pad_sides.bmp", 37, 71, 8, true, 0x000000};
// Its up (0-3) and down (4-7) arrows (resource 214).
inline constexpr tagPtzStrip kPtzPadEnds{"BMP/ptz_pad_ends.bmp", 70, 29, 8, true, 0x000000};
// Its centre, the joystick (0-3) (resource 209).
inline constexpr tagPtzStrip kPtzPadCentre{"BMP/ptz_pad_centre.bmp", 34, 34, 4, true, 0x000000};
// The slowest speed's running figure (0-3) (resource 213).
inline constexpr tagPtzStrip kPtzSpeedIcon{"BMP/ptz_speed_icon.bmp", 22, 22, 4, true, 0x000000};
// A speed bar: 0 dark blue, 1 green, 2 red, 3 grey (resource 211).
inline constexpr tagPtzStrip kPtzSpeedBar{"BMP/ptz_speed_bar.bmp", 10, 5, 4, false, 0};
// The lens rows: 0-3 magnifier plus, 4-7 magnifier minus, 8-11 bladed iris, 12-15 hexagonal
// iris, 16-19 focus on a small figure, 20-23 focus on a large figure (resource 207).
inline constexpr tagPtzStrip kPtzLens{"BMP/ptz_lens.bmp", 28, 27, 24, true, 0xD4EAF4};
// The small buttons: 0-3 red light, 4-7 green light, 8-11 pencil, 12-15 eye, 16-19 red cross
// (resource 208).
inline constexpr tagPtzStrip kPtzSmall{"BMP/ptz_small.bmp", 20, 20, 20, false, 0};

inline constexpr const tagPtzStrip* kPtzStrips[] = {&kPtzPadSides, &kPtzPadEnds, &kPtzPadCentre, &kPtzSpeedIcon,
                                                    &kPtzSpeedBar, &kPtzLens, &kPtzSmall};

// The first picture of each group.
inline constexpr int kPtzArrowLeft = 0, kPtzArrowRight = 4;
inline constexpr int kPtzArrowUp = 0, kPtzArrowDown = 4;
inline constexpr int kPtzMagnifierPlus = 0, kPtzMagnifierMinus = 4, kPtzIrisBladed = 8, kPtzIrisHexagonal = 12,
                     kPtzFocusSmall = 16, kPtzFocusLarge = 20;
inline constexpr int kPtzRedLight = 0, kPtzGreenLight = 4, kPtzPencil = 8, kPtzEye = 12, kPtzRedCross = 16;

}  // namespace NvrShell
