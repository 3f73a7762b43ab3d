// libVexoSDK.so exports the 23 vexo_ functions and the three statics of IVexoDevice, nothing else.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "KestoExportedSymbols.h"
#include "KestoTestEnvironment.h"

namespace {

TEST(ExportSymbols, AreExactlyTheApi) {
  const std::set<std::string> kExpected = {
      "vexo_init", "vexo_destroy", "vexo_connect", "vexo_close", "vexo_start_preview",
      "vexo_stop_preview", "vexo_switch_channel", "vexo_switch_channel_group", "vexo_add_channel",
      "vexo_start_talk", "vexo_stop_talk", "vexo_send_audio", "vexo_send_ptz",
      "vexo_query_ptz_preset_info", "vexo_query_ptz_tour_info", "vexo_search_file",
      "vexo_play_record", "vexo_download_record", "vexo_stop_download_record", "vexo_get_config",
      "vexo_set_config", "vexo_get_channel_config", "vexo_lan_search",
      "IVexoDevice::createDevice(_VexoConnInfo const*, unsigned char)",
      "IVexoDevice::destroyDevice(IVexoDevice**)", "IVexoDevice::getCodeText(int)"};
  EXPECT_EQ(KestoTest::ExportedSymbols(KestoTest::ProgramFolder() + "/libVexoSDK.so", true, true), kExpected);
  EXPECT_EQ(kExpected.size(), 26u);
}

}  // namespace
