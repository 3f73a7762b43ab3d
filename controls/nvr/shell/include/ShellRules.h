#pragma once

// The rules of the NVR control's windows that need no window: the login checks and its error
// texts, the grid layout for a channel count, the cell arrangement of each layout, the mouse PTZ
// zones of a playing cell and the unique snapshot names. The widgets only apply them.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace NvrShell {

// The command port the login form offers when the device's web server does not tell one.
constexpr int32_t kDefaultCommandPort = 5050;

// The language key of the text that follows "IDS_LOGINFAILED" for a login result.
const char* LoginErrorKey(int32_t nCode);

// What the login form checks before it asks the device. A port outside 1..65535 is refused
// with its own message instead of being sent cut to 16 bits.
struct tagLoginInputCheck {
  const char* pszMessageKey = nullptr;  // null: the input is complete
  int32_t nPort = 0;                    // the port text's value when it is valid
  bool IsValid() const { return pszMessageKey == nullptr; }
};
tagLoginInputCheck CheckLoginInput(std::string_view strUser, std::string_view strPortText);

// Whether a configuration address may be asked for the command port: http:// only, so that a
// page cannot make the control read files or other schemes.
bool IsHttpAddress(std::string_view strAddress);

// The grid layout the main view chooses for a device: 1 for one channel, 2 up to four (and for
// none), 3 up to nine, 4 above.
int32_t LayoutCodeForChannelCount(int32_t nCount);

constexpr int32_t kCellCount = 16;

struct tagCellRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t nWidth = 0;
  int32_t nHeight = 0;
  bool bShown = false;
  bool operator==(const tagCellRect&) const = default;
};

struct tagGridArrangement {
  bool bValid = false;      // false for a layout code outside 1..5: the grid keeps its arrangement
  int32_t nSelected = 0;    // the selected cell afterwards
  std::array<tagCellRect, kCellCount> aCells{};
};

// The cells' places in a grid of W x H pixels for layout 1 to 5 (n x n for 2..4, one large cell
// with seven around it for 5) or, maximised, the selected cell alone.
tagGridArrangement ArrangeCells(int32_t nCode, bool bMaximized, int32_t nSelected, int32_t nWidth,
                                int32_t nHeight);

// A mouse PTZ edge of a playing cell: the grid message (1141 left, 1142 top, 1143 right, 1144
// bottom) and the drag state (1 left, 2 top, 3 right, 4 bottom); 0 and 0 outside every zone and
// in cells of 50 pixels or less either way.
struct tagPtzZone {
  int32_t nMessage = 0;
  int32_t nState = 0;
};
tagPtzZone PtzZoneAt(int32_t nWidth, int32_t nHeight, int32_t x, int32_t y);

// The mouse PTZ of one player window: presses and releases the zone under the mouse. Each call
// answers the edge message to send and whether it starts (true) or stops the move; message 0 when
// nothing is to be sent.
class CMousePtz {
 public:
  struct tagSend {
    int32_t nMessage = 0;
    bool bStart = false;
  };
  tagSend Press(int32_t nWidth, int32_t nHeight, int32_t x, int32_t y);
  tagSend Release(int32_t nWidth, int32_t nHeight, int32_t x, int32_t y);
  tagSend Move(int32_t nWidth, int32_t nHeight, int32_t x, int32_t y);
  int32_t DragState() const { return m_nDragState; }

 private:
  int32_t m_nDragState = 0;
};

// The tool bar's layout buttons 1004..1009: the layout code each sends (0 full width, 1, 2, 5,
// 3, 4; -1 for another id) and whether it shows at the main view's level (the layout code the
// channel count chose).
int32_t ToolLayoutCode(int32_t nButton);
bool IsToolLayoutButtonShown(int32_t nButton, int32_t nLevel);

// The first free name of a snapshot: the path itself, else "(2)", "(3)", ... before the last dot
// of its file name (name.bmp, name(2).bmp); the camera edition counts from 1 (name(1).bmp).
std::string UniqueSnapshotPath(const std::string& strPath,
                               const std::function<bool(const std::string&)>& fnExists,
                               int32_t nFirstNumber = 2);

// The size of a BMP picture from its first 54 bytes: the 14-byte file header must start with
// "BM"; the width and height are the signed 32-bit little-endian fields at bytes 4 and 8 of the
// 40-byte information header that follows. false for a short header or another signature.
struct tagBmpSize {
  int32_t nWidth = 0;
  int32_t nHeight = 0;
  bool operator==(const tagBmpSize&) const = default;
};
bool ParseBmpSize(std::span<const uint8_t> header, tagBmpSize& stSize);
// The same read from a file: 0 and the size, 1 for a missing file, a short read or another
// signature.
int32_t ReadBmpSize(const std::string& strPath, tagBmpSize& stSize);

// How the snapshot preview draws a file: by the last three characters of its path, compared
// exactly ("bmp", "jpg"); any other file is not drawn.
enum class PreviewPicture { None, Bmp, Jpeg };
PreviewPicture PreviewPictureOf(std::string_view strPath);
// The folder the preview's link opens: the path up to its last '/', the path itself without one.
std::string PictureFolderOf(const std::string& strPath);

// The language switch of the login form. Language 0 (the control's own) has a login form of its
// own; 1 (English) and 2 (traditional Chinese) share a second one, which keeps the texts it was
// made with. -1 for an index outside 0..2, which switches nothing.
constexpr int32_t kLanguageCount = 3;
int32_t LoginSlotOf(int32_t iLanguage);

// The texts the old form hands to the new one on a language switch, each at most 127
// characters. The password is wiped as soon as it is back in a form.
constexpr std::size_t kSavedFieldLength = 127;
struct tagSavedLoginFields {
  std::string strUser;
  std::string strPassword;
  std::string strPort;
  // Cuts each text to kSavedFieldLength characters (UTF-8, never inside a character).
  void Limit();
  void WipePassword();
};

}  // namespace NvrShell
