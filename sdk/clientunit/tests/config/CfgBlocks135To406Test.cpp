#include <gtest/gtest.h>

#include "../api/LogCapture.h"
#include "CCfgIdTable.h"
#include "CCfgInfoTranslation.h"
#include "CfgTestSupport.h"

namespace {

using CmdPacket::CCfgInfoTranslation;
using CmdPacket::kCfgWholeBlock;

// The record a caller passes for each block and part, by get id and assist value.
TEST(CfgBlocks135To406Test, RecordSizes) {
  struct {
    uint32_t dwGetCommand;
    uint32_t dwAssistCommand;
    uint32_t dwSize;
  } const kSizes[] = {
      {135, kCfgWholeBlock, 360}, {135, 0x1, 8},    {135, 0x2, 48},   {135, 0x4, 264},
      {135, 0x8, 36},             {137, kCfgWholeBlock, 8},           {139, kCfgWholeBlock, 5892},
      {143, kCfgWholeBlock, 660}, {143, 0x1, 264},  {143, 0x2, 392},  {145, kCfgWholeBlock, 2608},
      {200, kCfgWholeBlock, 0},   {200, 0x1, 0},    {203, kCfgWholeBlock, 2596},
      {207, kCfgWholeBlock, 964}, {221, kCfgWholeBlock, 49680},       {231, kCfgWholeBlock, 160},
      {231, 0x1, 8},              {231, 0x2, 132},  {231, 0x4, 8},    {231, 0x8, 8},
      {308, kCfgWholeBlock, 23556},                 {308, 1, 428},    {308, 2, 564},
      {308, 3, 23556},            {308, 4, 23556},  {308, 5, 23556},  {402, kCfgWholeBlock, 332},
      {404, kCfgWholeBlock, 10372},                 {406, kCfgWholeBlock, 8},
      {308, 6, 0},                {143, 0x3, 0}};
  for (const auto& size : kSizes) {
    EXPECT_EQ(size.dwSize, CCfgInfoTranslation::GetRecordSize(size.dwGetCommand, size.dwAssistCommand))
        << size.dwGetCommand << "/" << size.dwAssistCommand;
  }
}

// What each block does with a value it does not list, before anything is sent: refused, with a
// "Failed" line only for the blocks that log them.
TEST(CfgBlocks135To406Test, UnlistedValuesAreRefusedBeforeSending) {
  struct {
    uint32_t dwMainCommand;
    uint32_t dwAssistCommand;
    std::size_t failedLines;
  } const kCases[] = {{135, 0x10, 0}, {136, 0x1, 0},  {137, 0x1, 0},  {140, 0x2, 0},
                      {143, 0x4, 0},  {146, 0x1, 0},  {203, 0x1, 0},  {208, 0x1, 0},
                      {221, 0x1, 1},  {232, 0x10, 1}, {231, 0xF, 1},  {308, 0, 0},
                      {309, 6, 0},    {402, 0x1, 0},  {405, 0x2, 0},  {406, 0x4, 0}};
  for (const auto& request : kCases) {
    SCOPED_TRACE(std::to_string(request.dwMainCommand) + "/" +
                 std::to_string(request.dwAssistCommand));
    CLogCapture log;
    EXPECT_EQ(1, CCfgInfoTranslation::CheckCommand(request.dwMainCommand, request.dwAssistCommand));
    EXPECT_EQ(request.failedLines, log.Count("Failed"));
  }
  // The application features take every value as the whole block.
  for (uint32_t dwAssist : {0u, 0x1u, 0x80u, kCfgWholeBlock}) {
    EXPECT_EQ(0, CCfgInfoTranslation::CheckCommand(200, dwAssist));
    EXPECT_EQ(0, CCfgInfoTranslation::CheckCommand(201, dwAssist));
  }
}

// The display devices' parts are named by their own elements, which the virtual device finds.
TEST(CfgBlocks135To406Test, DisplayPartsNameTheirElements) {
  const CmdPacket::tagCfgIdEntry* pEntry = CmdPacket::CCfgIdTable::Find(143, CmdPacket::eCfgGet);
  ASSERT_NE(nullptr, pEntry);
  EXPECT_STREQ("VGAParaCfg", CmdPacket::CCfgIdTable::FindPart(*pEntry, 0x1)->pszElement);
  EXPECT_STREQ("VOOutCfg", CmdPacket::CCfgIdTable::FindPart(*pEntry, 0x2)->pszElement);
}

}  // namespace
