// A 512 KiB scaler firmware write through Hubcourier and Hubwarden into the desk, whose hub
// bus runs at 400 kHz: every transfer lasts as long as its bytes need on the bus. Printed
// beside the write time is the bus time those bytes need on their own.
//
// ratio = write time / bus time of the firmware's transfers

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "desk/DeskBuilder.h"
#include "desk/HubBus.h"
#include "hubcourier/Hubcourier.h"
#include "process/NamedMutex.h"
#include "testsupport/TempDir.h"

namespace {

constexpr std::size_t kBank = 65536;
constexpr std::size_t kFirmwareBytes = 512 * 1024;
constexpr std::size_t kPageBytes = 64;  // what the ISP plug-in sends in one transfer
constexpr std::uint32_t kBusKHz = 400;
constexpr int kRounds = 3;

// Bus time of one write transfer as the desk gives it: 9 clocks a byte, address and
// sub-address bytes included.
double TransferSeconds(std::size_t subAddressBytes, std::size_t dataBytes) {
  return std::chrono::duration<double>(simdesk::HubBus::BusTime(kBusKHz, false, subAddressBytes, dataBytes))
      .count();
}

}  // namespace

int main() {
  testsupport::TempDir folder;
  setenv("ORBIS_RUNTIME_DIR", folder.File("run").c_str(), 1);
  setenv("ORBIS_SIM_DESK", folder.File("desk.json").c_str(), 1);
  setenv("TMPDIR", folder.Path().c_str(), 1);

  simdesk::DeskBuilder builder;
  builder.AddHub("hub1", 1, "2817", "2109", 1, 3);
  builder.GetDesk().hubBusKHz = kBusKHz;
  builder.AddHubMonitor("bench", "hub1", "ZD5017", "s1", "s1.bin", "BENCH0000001");
  std::string error;
  if (!builder.Write(folder.File("desk.json"), &error)) {
    std::printf("desk not written: %s\n", error.c_str());
    return 1;
  }
  folder.Write("s1.bin", std::string(16 * kBank, '\0'));
  std::string firmware(kFirmwareBytes, '\0');
  for (std::size_t i = 0; i < firmware.size(); ++i) firmware[i] = static_cast<char>((i * 7 + i / 251) & 0x7F);
  std::string file = folder.Write("scaler.bin", firmware);

  // Only the firmware's pages and each bank's erase and select count as bus time.
  const std::size_t kBanks = kFirmwareBytes / kBank;
  const double kBusSeconds = static_cast<double>(kFirmwareBytes / kPageBytes) * TransferSeconds(2, kPageBytes) +
                             static_cast<double>(2 * kBanks) * TransferSeconds(1, 1);

  double best = 0;
  {
    Hubcourier client;
    Hubcourier::DisplayEDIDInfo display;
    display.serialNumber = L"BENCH0000001";
    Hubcourier::ScalerUpdateParam param;
    param.userFlagAddr = 0x1F000;
    param.startBank = 1;
    param.userFlagData = {0xAA, 0x55};
    for (int round = 0; round < kRounds; ++round) {
      int reports = 0;
      const auto kStart = std::chrono::steady_clock::now();
      const int kResult = client.UpdateScalerFirmware(display, file, param, [&](float) { ++reports; });
      const double kSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - kStart).count();
      if (kResult != 0) {
        std::printf("firmware write failed: %d\n", kResult);
        return 1;
      }
      std::printf("round %d: write %.3f s, %d progress reports\n", round + 1, kSeconds, reports);
      if (round == 0 || kSeconds < best) best = kSeconds;
    }
  }
  std::ifstream image(folder.File("s1.bin"), std::ios::binary);
  std::string flash((std::istreambuf_iterator<char>(image)), {});
  if (flash.compare(kBank, firmware.size(), firmware) != 0) {
    std::printf("the flash does not hold the firmware\n");
    return 1;
  }
  for (int i = 0; i < 1000 && platform::NamedMutex::IsHeld("HubwardenMutex"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  std::printf("firmware bytes:              %zu (%zu transfers of %zu bytes)\n", kFirmwareBytes,
              kFirmwareBytes / kPageBytes, kPageBytes);
  std::printf("write time (best of %d):      %.3f s\n", kRounds, best);
  std::printf("bus time at 400 kHz:         %.3f s\n", kBusSeconds);
  std::printf("ratio: %.3f\n", best / kBusSeconds);
  return 0;
}
