/*
 * Exercises the input checks and the size handling of CRemoteDownloadModel, with no device or
 * window. The first test runs a table of ranges, folders and sizes through a fresh model per row
 * and compares the string ids that CheckInputs returns. The second drives one model through a
 * chain of steps, so its expectations rest on the calls before them: reordering the steps changes
 * the results.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "CRemoteDownloadModel.h"

namespace {

using NvrPlayback::CRemoteDownloadModel;
using NvrPlayback::SDateTimeRecord;

constexpr const char* kBackupError = "size unknown";

// All moments lie in June 2025, so the cases differ only in day, hour and minute.
SDateTimeRecord At(uint16_t wDay, uint16_t wHour, uint16_t wMinute) {
  return {2025, 6, 0, wDay, wHour, wMinute, 0, 0};
}

TEST(RemoteDownloadChecks, RangeFolderSizeAndSpace) {
  struct SCase {
    const char* pszWhat;
    SDateTimeRecord begin, end;
    const char* pszFolder;
    std::optional<int64_t> llSizeKiB;  // none: never asked
    uint64_t qwFreeBytes;
    // pszTimes is the answer when the first argument of CheckInputs is true and only the range
    // counts, pszFull the one when folder and size count too; an empty text means there is nothing
    // to object to.
    const char* pszTimes;
    const char* pszFull;
  };
  const SCase aCases[] = {
      {"equal times", At(1, 10, 0), At(1, 10, 0), "/rec", 1024, 1ull << 30, "IDS_DOWNLOAD_ERRTIME", "IDS_DOWNLOAD_ERRTIME"},
      {"end before begin", At(1, 11, 0), At(1, 10, 0), "/rec", 1024, 1ull << 30, "IDS_DOWNLOAD_ERRTIME", "IDS_DOWNLOAD_ERRTIME"},
      {"across midnight", At(1, 23, 50), At(2, 0, 10), "/rec", 1024, 1ull << 30, "IDS_DOWNLOAD_ERRTIME1", "IDS_DOWNLOAD_ERRTIME1"},
      {"no folder", At(1, 10, 0), At(1, 11, 0), "", 1024, 1ull << 30, "", "IDS_DOWNLOAD_EMPTYPATH"},
      {"no size asked", At(1, 10, 0), At(1, 11, 0), "/rec", std::nullopt, 1ull << 30, "", "IDS_DOWNLOAD_ERRSPACE1"},
      {"size unknown", At(1, 10, 0), At(1, 11, 0), "/rec", -1, 1ull << 30, "", "IDS_DOWNLOAD_ERRSPACE2"},
      // 2,049 KiB are 2.00 MB as shown: not above 2 MB free.
      {"size equal to the free space", At(1, 10, 0), At(1, 11, 0), "/rec", 2049, 2ull << 20, "", ""},
      {"size above the free space", At(1, 10, 0), At(1, 11, 0), "/rec", 2060, 2ull << 20, "", "IDS_DOWNLOAD_ERRSPACE3"},
      {"room", At(1, 10, 0), At(1, 11, 0), "/rec", 1024, 1ull << 30, "", ""},
  };
  for (const SCase& c : aCases) {
    CRemoteDownloadModel model;
    model.SetParameters("", c.begin, c.end);
    model.SetFolder(c.pszFolder, c.qwFreeBytes);
    // Without this call the model has no size, which gives another id than a size of -1.
    if (c.llSizeKiB) model.SetDataSize(*c.llSizeKiB, kBackupError);
    EXPECT_EQ(c.pszTimes, model.CheckInputs(true, kBackupError)) << c.pszWhat;
    EXPECT_EQ(c.pszFull, model.CheckInputs(false, kBackupError)) << c.pszWhat;
  }
}

TEST(RemoteDownloadChecks, SizeTextProgressAndTypes) {
  CRemoteDownloadModel model;
  model.SetParameters("/rec", At(1, 10, 0), At(1, 11, 0));
  EXPECT_FALSE(model.ProgressPercent(100).has_value()) << "no size known";
  model.SetSizeQueryPending(true);
  model.SetDataSize(2048, kBackupError);
  EXPECT_FALSE(model.IsSizeQueryPending());
  EXPECT_EQ("2.00", model.SizeText());
  EXPECT_EQ(2097152.0, model.TotalBytes());
  // The percent comes from the sum of the received blocks against the reported size.
  EXPECT_EQ(0, model.ProgressPercent(0));
  // 1048575 * 100 / 2097152 is 49.99995, so the percent is cut off, not rounded.
  EXPECT_EQ(49, model.ProgressPercent(1048575));
  EXPECT_EQ(100, model.ProgressPercent(2097152));
  // 2200000 bytes would be 104.9 %.
  EXPECT_FALSE(model.ProgressPercent(2200000).has_value()) << "above 100 % is ignored";
  model.SetDataSize(-1, kBackupError);
  EXPECT_EQ(kBackupError, model.SizeText());

  model.SetRecordTypes(0x5);
  EXPECT_EQ(0x5u, model.GetRecordTypeMask());
  // Item 0 is not bit 0 of the mask: it stays unchecked although 0x5 has that bit set.
  EXPECT_FALSE(model.IsTypeChecked(0));
  model.SetDataSize(2048, kBackupError);
  model.ToggleRecordType(2, true);  // a download runs: ignored
  EXPECT_EQ(0x5u, model.GetRecordTypeMask());
  model.SetSizeQueryPending(true);
  model.ToggleRecordType(2, false);  // a size request is pending: ignored
  EXPECT_EQ(0x5u, model.GetRecordTypeMask());
  model.SetSizeQueryPending(false);
  // Nothing blocks the change now, and item 0 sets all four low bits: 0x5 becomes 15.
  model.ToggleRecordType(0, false);
  EXPECT_EQ(15u, model.GetRecordTypeMask());
  EXPECT_TRUE(model.SizeText().empty()) << "other types ask for the size again";
  EXPECT_EQ(0.0, model.TotalBytes());
  // A new range does too.
  model.SetDataSize(2048, kBackupError);
  model.SetRange(At(1, 9, 0), At(1, 11, 0));
  EXPECT_TRUE(model.SizeText().empty());
}

}  // namespace
