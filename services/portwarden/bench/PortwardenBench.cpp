// Portwarden through Portcourier against a desk of four monitors, beside the desk's own
// cost of the same VCP read and the platform's raw small-call round trip.
//
// ratio = VCP get through Portcourier / (VCP get on the display stand-in + raw round trip)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "desk/DeskBuilder.h"
#include "osdisplay/DisplaySystem.h"
#include "portcourier/Portcourier.h"
#include "process/NamedMutex.h"
#include "rpc/RpcBinding.h"
#include "rpc/RpcServer.h"
#include "rpc/RpcStatus.h"
#include "rpc/WireReader.h"
#include "rpc/WireWriter.h"
#include "testsupport/TempDir.h"

namespace {

// The first twenty calls of each kind are timed but not kept, so first-call setup stays out of the
// figures.
constexpr int kWarmUp = 20;
constexpr int kRounds = 1000;

// The times of one kind of call.
class Sampler {
 public:
  // Reserving kRounds slots keeps vector growth out of the timed loop.
  explicit Sampler(const char* kName) : mName(kName) { mSamples.reserve(kRounds); }

  // Times one call with steady_clock. A failed call ends the program with exit code 1 rather than
  // entering the figures; warm-up calls (keep false) are measured and discarded.
  void Time(bool keep, const std::function<bool()>& kCall) {
    const auto kStart = std::chrono::steady_clock::now();
    const bool kOk = kCall();
    const auto kEnd = std::chrono::steady_clock::now();
    if (!kOk) {
      std::printf("%s: call failed\n", mName);
      std::exit(1);
    }
    if (keep) mSamples.push_back(std::chrono::duration<double, std::micro>(kEnd - kStart).count());
  }

  // Prints median and 90th percentile; returns the median in microseconds.
  double Print() {
    std::sort(mSamples.begin(), mSamples.end());
    // After sorting, the median is the element at size / 2 and p90 the one at size * 9 / 10; with
    // 1000 samples these are indexes 500 and 900.
    const double kMedian = mSamples[mSamples.size() / 2];
    std::printf("%-44s median %9.1f us   p90 %9.1f us\n", mName, kMedian,
                mSamples[mSamples.size() * 9 / 10]);
    return kMedian;
  }

 private:
  const char* mName;
  std::vector<double> mSamples;
};

}  // namespace

int main() {
  testsupport::TempDir folder;
  // These variables point into the temporary folder before anything reads them; the desk file
  // named here is the one written just below.
  setenv("ORBIS_RUNTIME_DIR", folder.File("run").c_str(), 1);
  setenv("ORBIS_SIM_DESK", folder.File("desk.json").c_str(), 1);
  setenv("TMPDIR", folder.Path().c_str(), 1);

  simdesk::DeskBuilder builder;
  const char* kModels[] = {"ZD5017", "ZE5391", "Office 24", "Studio 32"};
  for (int i = 0; i < 4; ++i) {
    // Monitors 0 and 1 get LMR and monitors 2 and 3 get ABC. The last argument is 0x5000 + i, for
    // example 0x5002 for the third monitor.
    auto& monitor = builder.AddMonitor("m" + std::to_string(i), i < 2 ? "LMR" : "ABC", kModels[i],
                                       "SN000" + std::to_string(i), static_cast<uint16_t>(0x5000 + i));
    // Every monitor gets the same capabilities and the same VCP 0x10 value, 50; the timed reads
    // below check for 50 on the third monitor.
    monitor.capabilities = "(prot(monitor)type(lcd)vcp(10 12 60 C9))";
    monitor.vcp[0x10] = {50, 100, false};
    monitor.vcp[0x12] = {70, 100, false};
  }
  std::string error;
  if (!builder.Write(folder.File("desk.json"), &error)) {
    std::printf("desk not written: %s\n", error.c_str());
    return 1;
  }
  std::printf("desk: 4 monitors; %d rounds per figure\n", kRounds);

  // The operating-system stand-in, straight.
  osdisplay::DisplaySystem system;
  std::vector<osdisplay::DisplayMonitorInfo> monitors;
  uint32_t count = 0;
  // Exactly four display monitors are required, with one physical monitor behind the third; that
  // monitor's handle is used for the direct VCP reads.
  if (!system.EnumDisplayMonitors(monitors) || monitors.size() != 4 ||
      !system.GetNumberOfPhysicalMonitors(monitors[2].handle, count) || count != 1) {
    std::printf("display stand-in: no monitors\n");
    return 1;
  }
  osdisplay::PhysicalMonitor physical;
  system.GetPhysicalMonitors(monitors[2].handle, 1, &physical);

  // The platform's raw small call: one int there and back.
  platform::RpcServer server;
  // The baseline runs its own server on a separate endpoint. Its single procedure, number 0,
  // returns its argument plus one.
  if (server.UseEndpoint("BenchRaw", 10) != platform::RpcStatus::kOk) return 1;
  platform::RpcInterface interface;
  interface.name = "raw";
  interface.procedures.push_back(
      [](platform::RpcCallContext&, platform::WireReader& request, platform::WireWriter& response) {
        const int32_t kValue = request.ReadI32();
        if (!request.Finish()) return platform::RpcStatus::kBadStubData;
        response.WriteI32(kValue + 1);
        return platform::RpcStatus::kOk;
      });
  server.RegisterInterface(std::move(interface));
  // Listen blocks, so it runs on its own thread until StopListening below.
  std::thread listener([&server] { server.Listen(1234); });
  platform::RpcBinding binding("BenchRaw");

  Sampler list("IpcGetAllDisplayEDID through Portcourier");
  Sampler client("VCP get through Portcourier");
  Sampler desk("VCP get on the display stand-in");
  Sampler raw("raw small-call round trip");
  {
    Portcourier portcourier;
    std::vector<Portcourier::DisplayEDIDInfo> displays;
    if (portcourier.GetAllDisplayEDID(displays) != 0 || displays.size() != 4) {
      std::printf("service: no displays\n");
      return 1;
    }
    // This copy keeps the target fixed while later GetAllDisplayEDID calls refill displays.
    const Portcourier::DisplayEDIDInfo kThird = displays[2];
    // Interleaved, so that a change of load on the machine weighs on every figure alike.
    for (int i = 0; i < kWarmUp + kRounds; ++i) {
      const bool kKeep = i >= kWarmUp;
      list.Time(kKeep, [&] { return portcourier.GetAllDisplayEDID(displays) == 0 && displays.size() == 4; });
      client.Time(kKeep, [&] {
        Portcourier::JobData job;
        job.vcpCode = 0x10;
        return portcourier.ProcessVCP(const_cast<Portcourier::DisplayEDIDInfo&>(kThird), job) == 0 &&
               job.value == 50;
      });
      desk.Time(kKeep, [&] {
        osdisplay::VcpCodeType type;
        uint32_t current = 0;
        uint32_t maximum = 0;
        return system.GetVCPFeatureAndVCPFeatureReply(physical.handle, 0x10, &type, current,
                                                      maximum) &&
               current == 50;
      });
      raw.Time(kKeep, [&] {
        try {
          platform::WireWriter request;
          request.WriteI32(41);
          // Call reports failure by throwing; the catch turns that into a failed call, which
          // Sampler answers with exit 1.
          const std::vector<uint8_t> kResponse = binding.Call(0, request);
          platform::WireReader reader(kResponse);
          return reader.ReadI32() == 42;
        } catch (...) {
          return false;
        }
      });
    }
  }
  // The physical monitor is released first, then the raw server is stopped, and only then is its
  // listener thread joined.
  system.DestroyPhysicalMonitor(physical.handle);
  server.StopListening();
  listener.join();

  list.Print();
  // Only the three medians below enter the ratio; the list figure is printed for reference.
  const double kClient = client.Print();
  const double kDesk = desk.Print();
  const double kRaw = raw.Print();

  // Let the service end before the folder goes.
  for (int i = 0; i < 1000 && platform::NamedMutex::IsHeld("PortwardenMutex"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::printf("baseline (desk + raw round trip)             %9.1f us\n", kDesk + kRaw);
  // For example, a 300 us client median against a 100 us desk plus 50 us raw baseline prints
  // 2.000.
  std::printf("ratio: %.3f\n", kClient / (kDesk + kRaw));
  return 0;
}
