#pragma once

// Where the main view's tool bar and channel tree find their pictures, and how the strips are
// cut. NvrToolBarGen draws them at build time into the BMP folder beside the NVR control module.
//
// - the tool strip: 44 pictures of 32 x 30 side by side; button group k holds pictures 4k to
//   4k + 3 as pressed, normal, mouse over and disabled (group 1, the talk button, shows its
//   pressed picture at rest while a talk runs); white is the mask colour;
// - the file management strip: one group of 4 pictures of the same size and order;
// - the channel tree's pictures: 4 of 13 x 15 (the device, a channel not shown, a channel shown,
//   a fourth never shown) on the skin's window colour, no mask.

namespace NvrShell {

inline constexpr const char* kToolStripFile = "BMP/toolbar.bmp";
inline constexpr const char* kFileManagementStripFile = "BMP/toolbar_files.bmp";
inline constexpr const char* kChannelTreeFile = "BMP/channeltree.bmp";

inline constexpr int kToolPictureWidth = 32;
inline constexpr int kToolPictureHeight = 30;
inline constexpr int kToolStripPictures = 44;
inline constexpr int kFileManagementStripPictures = 4;

inline constexpr int kTreePictureWidth = 13;
inline constexpr int kTreePictureHeight = 15;
inline constexpr int kTreePictures = 4;

}  // namespace NvrShell
