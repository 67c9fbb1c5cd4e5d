#pragma once

// A manager over a scripted hub whose scalers answer serial numbers and VCP requests.

#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>
#include <memory>
#include <string>

#include "FakeChipgate.h"
#include "HubwardenTestSupport.h"
#include "ScalerReplies.h"
#include "clock/FakeClock.h"
#include "clock/Sleeper.h"
#include "hubwarden/CVQ_SCALAR_CVX_HUB.h"

namespace hubwarden::test {

using std::chrono::milliseconds;

// Records every sleep; once gated, each sleep waits until the test steps it on.
class SteppedSleeper final : public platform::Sleeper {
 public:
  void SleepFor(milliseconds kDuration) override {
    std::unique_lock<std::mutex> lock(mMutex);
    mSleeps.push_back(kDuration);
    if (!mGated) return;
    ++mWaiting;
    mChanged.notify_all();
    mChanged.wait(lock, [this] { return mSteps > 0 || !mGated; });
    if (mSteps > 0) --mSteps;
    --mWaiting;
  }
  void Gate(bool gated) {
    std::lock_guard<std::mutex> lock(mMutex);
    mGated = gated;
    mChanged.notify_all();
  }
  // Waits until a sleeper waits, then lets it go.
  void Step() {
    std::unique_lock<std::mutex> lock(mMutex);
    mChanged.wait(lock, [this] { return mWaiting > 0 && mSteps == 0; });
    ++mSteps;
    mChanged.notify_all();
  }
  void WaitForSleeper() {
    std::unique_lock<std::mutex> lock(mMutex);
    mChanged.wait(lock, [this] { return mWaiting > 0 && mSteps == 0; });
  }
  std::vector<milliseconds> Sleeps() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mSleeps;
  }

 private:
  mutable std::mutex mMutex;
  std::condition_variable mChanged;
  std::vector<milliseconds> mSleeps;
  bool mGated = false;
  int mWaiting = 0;
  int mSteps = 0;
};

// Scalers behind listed hubs, by hub instance: each answers the first serial-number
// request with its serial (none when empty) and Get VCP with the value of the last
// Set VCP it saw once `settle` sets have arrived.
struct Desk {
  struct Scaler {
    std::string serial;
    int value = 0x20;
    int maximum = 0x64;
    bool busy = false;
    int settle = 1;
  };

  LogCapture log;
  FakeChipgate fake;
  platform::FakeClock clock;
  SteppedSleeper sleeper;
  std::map<std::uint32_t, Scaler> scalers;
  std::unique_ptr<CVQ_SCALAR_CVX_HUB> manager;

  Desk() {
    fake.reply = [this](const Bytes& kWrite, std::size_t size) { return Answer(kWrite, size); };
    clock.SetWallNow(std::chrono::system_clock::time_point(milliseconds(1'800'000'000'000)));
  }

  void Attach(std::uint32_t instance, const std::string& kSerial) {
    fake.devices.push_back(Record(instance, U2Hub));
    scalers[instance].serial = kSerial;
  }

  CVQ_SCALAR_CVX_HUB& Manager() {
    if (!manager) manager = std::make_unique<CVQ_SCALAR_CVX_HUB>(fake.Loader(), clock, sleeper);
    return *manager;
  }

  Bytes Answer(const Bytes& kWrite, std::size_t size) {
    Scaler& scaler = scalers[fake.openedInstance];
    if (kWrite.size() >= 2 && kWrite[0] == 0x84 && kWrite[1] == 0xC0) {
      Bytes reply(size, 0);
      std::copy(scaler.serial.begin(), scaler.serial.end(), reply.begin() + 4);
      return reply;
    }
    if (kWrite.size() == 4 && kWrite[0] == 0x82 && kWrite[1] == 0x01) {
      if (scaler.busy) return Bytes{0x6E, 0x80};
      int sets = 0;
      int last = scaler.value;
      for (const Bytes& kEarlier : fake.Writes()) {
        if (kEarlier.size() == 6 && kEarlier[0] == 0x84 && kEarlier[1] == 0x03) {
          ++sets;
          last = kEarlier[3] * 256 + kEarlier[4];
        }
      }
      return VcpReply(kWrite[2], scaler.maximum, sets >= scaler.settle ? last : scaler.value);
    }
    return Bytes(size, 0);
  }

  HubDisplayRecord Key(const std::wstring& kSerial, const std::wstring& kModel = L"") {
    HubDisplayRecord key;
    key.modelName = kModel;
    key.serialNumber = kSerial;
    return key;
  }
};

}  // namespace hubwarden::test
