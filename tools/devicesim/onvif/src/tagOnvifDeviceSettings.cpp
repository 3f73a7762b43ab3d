#include "tagOnvifDeviceSettings.h"

namespace DeviceSim {

std::vector<tagOnvifProfile> tagOnvifDeviceSettings::DefaultProfiles() {
  tagOnvifProfile stMain;
  stMain.strToken = "profile-0_0";
  stMain.strName = "main";
  stMain.videoEncoderToken = "vec-0";
  stMain.audioSourceToken = "audio-source-0";
  stMain.audioEncoderToken = "aec-0";
  stMain.ptzConfigurationToken = "ptz-0";
  tagOnvifProfile stSub = stMain;
  stSub.strToken = "profile-0_1";
  stSub.strName = "sub";
  stSub.videoEncoderToken = "vec-1";
  stSub.nWidth = 640;
  stSub.nHeight = 480;
  tagOnvifProfile stThird = stMain;
  stThird.strToken = "profile-0_2";
  stThird.strName = "third";
  stThird.videoEncoderToken = "vec-2";
  stThird.nWidth = 352;
  stThird.nHeight = 288;
  return {stMain, stSub, stThird};
}

tagOnvifNetwork tagOnvifDeviceSettings::DefaultNetwork() {
  tagOnvifNetwork stNetwork;
  tagOnvifInterface stWired;
  stWired.strToken = "eth0";
  stWired.hwAddress = "00:11:22:33:44:55";
  stWired.vecManual = {{"192.168.1.20", 24}};
  tagOnvifInterface stWireless;
  stWireless.strToken = "ra0";
  stWireless.hwAddress = "00:11:22:33:44:66";
  stWireless.vecManual = {{"10.0.0.20", 16}};
  stNetwork.vecInterfaces = {stWired, stWireless};
  stNetwork.vecGateways = {"192.168.1.1"};
  stNetwork.vecDnsManual = {"192.168.1.2", "8.8.8.8"};
  stNetwork.vecDnsFromDhcp = {"10.0.0.1"};
  stNetwork.dynamicDns->name = "cam.ddns.example.net";
  stNetwork.dynamicDns->ttl = "PT1H";
  stNetwork.vecNtpManual = {"192.168.1.3"};
  stNetwork.vecNtpFromDhcp = {"10.0.0.3"};
  stNetwork.vecProtocols = {{"HTTP", true, {80}}, {"RTSP", true, {554}}};
  return stNetwork;
}

tagOnvifClock tagOnvifDeviceSettings::DefaultClock() {
  tagOnvifClock stClock;
  stClock.utc = tagOnvifDateTime{2024, 3, 1, 5, 6, 7};
  stClock.local = tagOnvifDateTime{2024, 3, 1, 13, 6, 7};
  return stClock;
}

std::map<std::string, tagOnvifEncoder> tagOnvifDeviceSettings::DefaultEncoders() {
  const std::vector<std::pair<int, int>> vecSizes = {
      {1920, 1080}, {1280, 720}, {1280, 800}, {704, 576}, {640, 480}, {352, 288}};
  tagOnvifEncoder stMain;
  stMain.strName = "vec-0";
  stMain.vecResolutionsAvailable = vecSizes;
  tagOnvifEncoder stSub = stMain;
  stSub.strName = "vec-1";
  stSub.resolution = std::pair<int, int>{640, 480};
  stSub.nFrameRateLimit = 15;
  stSub.nBitrateLimit = 1024;
  tagOnvifEncoder stThird = stMain;
  stThird.strName = "vec-2";
  stThird.resolution = std::pair<int, int>{352, 288};
  stThird.nFrameRateLimit = 10;
  stThird.nBitrateLimit = 256;
  return {{"vec-0", stMain}, {"vec-1", stSub}, {"vec-2", stThird}};
}

std::vector<tagOnvifVideoSourceConfiguration> tagOnvifDeviceSettings::DefaultVideoSources() {
  tagOnvifVideoSourceConfiguration stSource;
  stSource.strToken = "vsc-0";
  stSource.strName = "vsc-0";
  stSource.strSourceToken = "video-source-0";
  return {stSource};
}

}  // namespace DeviceSim
