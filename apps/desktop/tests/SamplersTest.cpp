// The split bar's CPU and network samplers over fake /proc and /sys trees.

#include <gtest/gtest.h>

#include <cstdlib>

#include "CCpuUsageSampler.h"
#include "DesktopTestSupport.h"
#include "MFNetTraffic.h"

using namespace Orvane;
using DesktopTest::CTempFolder;
using DesktopTest::WriteFile;

namespace {

// user nice system idle iowait irq softirq steal
void WriteStat(const CTempFolder& folder, const std::string& strCpuLine) {
  WriteFile(folder.Sub("proc/stat"), "cpu  " + strCpuLine + " 0 0\ncpu0 1 2 3 4 5 6 7 8 0 0\nintr 5\n");
}

void WriteCounters(const CTempFolder& folder, const std::string& strInterface, uint64_t qwReceived,
                   uint64_t qwSent) {
  const std::string strBase = folder.Sub("sys/class/net/" + strInterface + "/statistics");
  std::system(("mkdir -p " + strBase).c_str());
  WriteFile(strBase + "/rx_bytes", std::to_string(qwReceived) + "\n");
  WriteFile(strBase + "/tx_bytes", std::to_string(qwSent) + "\n");
}

}  // namespace

TEST(CpuSamplerTest, LoadIsTheBusyShareSinceTheSample) {
  const CTempFolder folder;
  std::system(("mkdir -p " + folder.Sub("proc")).c_str());
  CCpuUsageSampler sampler(folder.Sub("proc"));
  CpuSample stSample;
  // kernel (system + idle ...) 600, user 400.
  WriteStat(folder, "300 100 100 400 100 0 0 0");
  ASSERT_TRUE(sampler.SampleSystemTimes(stSample));
  EXPECT_EQ(500, stSample.dIdle);
  EXPECT_EQ(600, stSample.dKernel);
  EXPECT_EQ(400, stSample.dUser);
  // 1000 more units of kernel and user time, 250 of them idle: 75.
  WriteStat(folder, "550 150 500 600 150 50 0 0");
  EXPECT_EQ(75, sampler.GetCpuUsage(stSample));
  // No time passed: 0, not a division by zero.
  EXPECT_EQ(0, sampler.GetCpuUsage(stSample));
  // Values beyond 32 bits.
  WriteStat(folder, "5000000000 0 5000000000 10000000000 0 0 0 0");
  CpuSample stBig;
  ASSERT_TRUE(sampler.SampleSystemTimes(stBig));
  WriteStat(folder, "5000000100 0 5000000100 10000000200 0 0 0 0");
  EXPECT_EQ(50, sampler.GetCpuUsage(stBig));
  // Unreadable times: -1 and the sample unchanged.
  std::remove(folder.Sub("proc/stat").c_str());
  const CpuSample stBefore = stBig;
  EXPECT_EQ(-1, sampler.GetCpuUsage(stBig));
  EXPECT_EQ(stBefore.dIdle, stBig.dIdle);
}

TEST(NetTrafficTest, FirstInterfaceCountersAndTheirEdges) {
  const CTempFolder folder;
  WriteCounters(folder, "lo", 1, 1);
  WriteCounters(folder, "eth1", 500, 500);
  WriteCounters(folder, "eth0", 1000, 4000);
  WriteFile(folder.Sub("sys/class/net/eth0/speed"), "1000\n");
  MFNetTraffic received(folder.Sub("sys"), folder.Sub("proc"));
  received.SetCounter(MFNetTraffic::kBytesReceived);
  MFNetTraffic sent(folder.Sub("sys"), folder.Sub("proc"));
  sent.SetCounter(MFNetTraffic::kBytesSent);
  MFNetTraffic total(folder.Sub("sys"), folder.Sub("proc"));
  ASSERT_EQ((std::vector<std::string>{"eth0", "eth1"}), received.InterfaceNames());
  EXPECT_EQ(1000000000u, received.Bandwidths()[0]);
  EXPECT_EQ(0u, received.Bandwidths()[1]);
  // The first sample is 0 even while traffic flows.
  EXPECT_EQ(0, received.SampleBytes());
  EXPECT_EQ(0, sent.SampleBytes());
  EXPECT_EQ(0, total.SampleBytes());
  // Past 2^32 the 64-bit counters still give the true difference.
  WriteCounters(folder, "eth0", 1000 + (1ull << 32) + 7, 4100);
  EXPECT_EQ(static_cast<double>((1ull << 32) + 7), received.SampleBytes());
  EXPECT_EQ(100, sent.SampleBytes());
  EXPECT_EQ(static_cast<double>((1ull << 32) + 107), total.SampleBytes());
  // A counter reset gives 0 once, then differences again.
  WriteCounters(folder, "eth0", 10, 4100);
  EXPECT_EQ(0, received.SampleBytes());
  WriteCounters(folder, "eth0", 30, 4100);
  EXPECT_EQ(20, received.SampleBytes());
  // Interfaces that appear later are not sampled; an unknown counter index reads nothing.
  MFNetTraffic other(folder.Sub("sys"), folder.Sub("proc"));
  other.SetCounter(520);
  other.SampleBytes();
  EXPECT_EQ(0, other.SampleBytes());
}

// The interface sampled is the one that carries the default route (/proc/net/route), not the
// first by name: a bridge or a container interface sorts before the real card.
TEST(NetTrafficTest, TheDefaultRouteNamesTheInterface) {
  const std::string strHeader = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
  const std::string strDocker = "docker0\t000011AC\t00000000\t0001\t0\t0\t0\t0000FFFF\t0\t0\t0\n";
  const std::string strCard = "enp3s0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
  const std::string strWifi = "wlp2s0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n";
  const std::string strDownDefault = "br-1a2b\t00000000\t0103A8C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n";
  const struct {
    const char* pszCase;
    bool bRouteFile;
    std::string strRoutes;
    const char* pszFirst;
  } aCases[] = {
      {"default via the card", true, strHeader + strDocker + strCard, "enp3s0"},
      {"the lowest metric of two defaults", true, strHeader + strWifi + strCard + strDocker, "enp3s0"},
      {"a default route that is not up", true, strHeader + strDownDefault + strWifi, "wlp2s0"},
      {"no default route: name order", true, strHeader + strDocker, "br-1a2b"},
      {"a default on an interface not listed", true, strHeader + "wg0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n", "br-1a2b"},
      {"no route file: name order", false, "", "br-1a2b"},
  };
  for (const auto& stCase : aCases) {
    const CTempFolder folder;
    for (const char* pszName : {"br-1a2b", "docker0", "enp3s0", "wlp2s0"}) WriteCounters(folder, pszName, 0, 0);
    WriteCounters(folder, "lo", 0, 0);
    std::system(("mkdir -p " + folder.Sub("proc/net")).c_str());
    if (stCase.bRouteFile) WriteFile(folder.Sub("proc/net/route"), stCase.strRoutes);
    MFNetTraffic traffic(folder.Sub("sys"), folder.Sub("proc"));
    traffic.SetCounter(MFNetTraffic::kBytesReceived);
    ASSERT_EQ(4u, traffic.InterfaceNames().size()) << stCase.pszCase;
    EXPECT_EQ(stCase.pszFirst, traffic.InterfaceNames().front()) << stCase.pszCase;
    // The samples follow that interface's counters.
    EXPECT_EQ(0, traffic.SampleBytes());
    WriteCounters(folder, stCase.pszFirst, 3000, 0);
    for (const char* pszName : {"br-1a2b", "docker0", "enp3s0", "wlp2s0"}) {
      if (std::string(pszName) != stCase.pszFirst) WriteCounters(folder, pszName, 999999, 0);
    }
    EXPECT_EQ(3000, traffic.SampleBytes()) << stCase.pszCase;
  }
}

// Link speeds above 4.29 Gbit/s keep their value: 10 and 25 Gbit/s cards.
TEST(NetTrafficTest, LinkSpeedsAbove32BitsKeepTheirValue) {
  const struct {
    const char* pszSpeed;
    uint64_t qwBits;
  } aCases[] = {{"100\n", 100000000ull}, {"10000\n", 10000000000ull}, {"25000\n", 25000000000ull}, {"-1\n", 0}};
  for (const auto& stCase : aCases) {
    const CTempFolder folder;
    WriteCounters(folder, "eth0", 0, 0);
    WriteFile(folder.Sub("sys/class/net/eth0/speed"), stCase.pszSpeed);
    const MFNetTraffic traffic(folder.Sub("sys"), folder.Sub("proc"));
    ASSERT_EQ(1u, traffic.Bandwidths().size());
    EXPECT_EQ(stCase.qwBits, traffic.Bandwidths()[0]) << stCase.pszSpeed;
  }
}

TEST(NetTrafficTest, WithoutInterfacesEveryCallIsZero) {
  const CTempFolder folder;
  MFNetTraffic traffic(folder.Sub("sys"), folder.Sub("proc"));
  EXPECT_TRUE(traffic.InterfaceNames().empty());
  EXPECT_EQ(0, traffic.SampleBytes());
  EXPECT_EQ(0, traffic.SampleBytes());
}
