/*
 * Runs each hub-bus call as one locked update of the desk file. Transfer finds the hub, applies
 * the fault countdown, runs the operation and journals the result. BusTransfer narrows this to the
 * scaler and monitor behind the hub, then waits out the bus time after the transaction. Write and
 * Read route by slave to the DDC/CI responder or to the flash image, whose bank a prior control
 * write stores in the scaler.
 */
#include "desk/HubBus.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "desk/HexBytes.h"
#include "desk/ScalerResponder.h"

namespace simdesk {
namespace {

std::string Hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof(text), "%0*X", digits, value);
  return text;
}

// The scaler behind hub and its monitor; null when either is missing.
Desk::Scaler* ScalerBehind(Desk& desk, const Desk::Hub& kHub, DeskMonitor** ppMonitor) {
  // *ppMonitor is set only when a monitor is found.
  DeskMonitor* monitor = desk.MonitorBehindHub(kHub.id);
  if (monitor == nullptr) return nullptr;
  *ppMonitor = monitor;
  return desk.ScalerOfMonitor(monitor->id);
}

// Flash bytes in place, under the desk lock the caller holds; unwritten bytes read 0xFF.
uint64_t FlashOffset(const Desk::Scaler& kScaler, uint16_t offsetInBank) {
  // Each bank is a 64 KiB slice of one image file: bank 2, offset 0x10 lands at 131088.
  return uint64_t(kScaler.ispBank) * HubBus::kBankBytes + offsetInBank;
}

// Creates the image when absent; an empty path or a failed close fails the write.
bool WriteFlash(const std::string& kPath, uint64_t offset, const uint8_t* pData, size_t length) {
  if (kPath.empty()) return false;
  const int fd = ::open(kPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const off_t size = ::lseek(fd, 0, SEEK_END);
  bool ok = size >= 0;
  // A gap before the write is unprogrammed flash.
  for (uint64_t at = static_cast<uint64_t>(size); ok && at < offset;) {
    const std::vector<uint8_t> blank(std::min<uint64_t>(offset - at, 65536), 0xFF);
    ok = ::pwrite(fd, blank.data(), blank.size(), static_cast<off_t>(at)) == static_cast<ssize_t>(blank.size());
    at += blank.size();
  }
  ok = ok && ::pwrite(fd, pData, length, static_cast<off_t>(offset)) == static_cast<ssize_t>(length);
  return ::close(fd) == 0 && ok;
}

// The 0xFF prefill makes a missing file, a read past the end or a short read come back blank; only
// a read error returns false.
bool ReadFlash(const std::string& kPath, uint64_t offset, uint8_t* pData, size_t length) {
  std::fill(pData, pData + length, 0xFF);
  const int fd = ::open(kPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;  // an image never written is blank
  const ssize_t got = ::pread(fd, pData, length, static_cast<off_t>(offset));
  ::close(fd);
  if (got > 0 && static_cast<size_t>(got) < length) std::fill(pData + got, pData + length, 0xFF);
  return got >= 0;
}

}  // namespace

HubBus::HubBus(DeskFile file, std::string hubId) : mFile(std::move(file)), mHubId(std::move(hubId)) {}

// Rounds up to whole microseconds. A 4-byte write with one sub-address byte at 100 kHz is 6 bytes,
// 6 x 9 x 1000 / 100 = 540 µs; a read adds a byte, 630 µs. A zero clock means no wait.
std::chrono::microseconds HubBus::BusTime(uint32_t kHz, bool read, size_t subAddressBytes, size_t length) {
  if (kHz == 0) return std::chrono::microseconds(0);
  const uint64_t bytes = 1 + subAddressBytes + (read ? 1 : 0) + length;
  return std::chrono::microseconds((bytes * 9 * 1000 + kHz - 1) / kHz);
}

void HubBus::Wait(uint32_t kHz, bool read, size_t subAddressBytes, size_t length) const {
  const auto time = BusTime(kHz, read, subAddressBytes, length);
  if (time.count() == 0) return;
  if (mWaiter) {
    mWaiter(time);
    return;
  }
  // A sleep overruns its time on a busy machine; the overrun is taken off the next waits
  // of this thread, so that a run of transfers lasts the bus time of its bytes.
  thread_local std::chrono::nanoseconds tOverrun{0};
  // Wanting 540 µs with 100 µs of overrun left sleeps 440 µs; an overrun larger than the wait
  // skips the sleep and carries the rest forward.
  const std::chrono::nanoseconds kWanted = std::chrono::nanoseconds(time) - tOverrun;
  if (kWanted.count() <= 0) {
    tOverrun = -kWanted;
    return;
  }
  const auto kStart = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(kWanted);
  // Bounded, so that one long stall is not paid back by many transfers without any wait.
  tOverrun = std::min(std::chrono::steady_clock::now() - kStart - kWanted,
                      std::chrono::nanoseconds(std::chrono::milliseconds(50)));
}

DeskStatus HubBus::Transfer(const std::string& kLine, bool counted, const Operation& kOperation,
                            uint32_t* pBusKHz) const {
  DeskStatus status = DeskStatus::NoDesk;
  const bool done = mFile.Update(
      [&](Desk& desk, std::vector<std::string>& journal) {
        if (pBusKHz != nullptr) *pBusKHz = desk.hubBusKHz;
        bool changed = false;
        std::string note;
        Desk::Hub* hub = desk.FindHub(mHubId);
        if (hub == nullptr) {
          status = DeskStatus::NoMonitor;
        } else if (counted && desk.hubFaults.failTransfer > 0 && --desk.hubFaults.failTransfer == 0) {
          changed = true;
          status = DeskStatus::Failed;
        } else {
          if (counted && desk.hubFaults.failTransfer > 0) changed = true;
          status = kOperation(desk, *hub, changed, note);
        }
        std::string line = kLine;
        // Puts the hub id after the first word: "hub-write 6E 51 820110" becomes "hub-write hub1
        // 6E 51 820110". The line is journaled whatever the status.
        line.replace(line.find(' '), 0, " " + mHubId);
        line += std::string(" -> ") + DeskChannel::StatusName(status);
        if (!note.empty()) line += " " + note;
        journal.push_back(line);
        return changed;
      },
      nullptr);
  return done ? status : DeskStatus::NoDesk;
}

DeskStatus HubBus::BusTransfer(const std::string& kLine, bool read, size_t subAddressBytes, size_t length,
                               const ScalerOperation& kOperation) const {
  uint32_t kHz = 0;
  const DeskStatus status = Transfer(
      kLine, true,
      [&](Desk& desk, Desk::Hub& hub, bool& changed, std::string& note) {
        DeskMonitor* monitor = nullptr;
        Desk::Scaler* scaler = ScalerBehind(desk, hub, &monitor);
        if (scaler == nullptr) return DeskStatus::NoMonitor;
        return kOperation(*scaler, *monitor, changed, note);
      },
      &kHz);
  // This runs after Update returns, so the lock is free while waiting. It runs even after a
  // failure; kHz stays 0 if the lambda never ran.
  Wait(kHz, read, subAddressBytes, length);
  return status;
}

DeskStatus HubBus::Write(uint8_t slave, uint16_t subAddress, const uint8_t* pData, size_t length,
                         size_t subAddressBytes) const {
  const std::vector<uint8_t> data(pData, pData + length);
  // The data slave's line records only the byte count.
  const std::string line = "hub-write " + Hex(slave, 2) + " " + Hex(subAddress, 2) + " " +
                           (slave == kIspDataSlave ? std::to_string(length) : HexBytes::Format(data));
  return BusTransfer(line, false, subAddressBytes, length,
                     [&](Desk::Scaler& scaler, DeskMonitor& monitor, bool& changed, std::string& note) {
    if (slave == ScalerResponder::kDdcSlave && subAddress == ScalerResponder::kDdcSubAddress) {
      // Changed even when refused, because Write clears any waiting reply.
      changed = true;
      if (!monitor.active || monitor.faults.noDdcAnswer) return DeskStatus::NoAnswer;
      return ScalerResponder::Write(scaler, monitor, data, note) ? DeskStatus::Ok : DeskStatus::NoAnswer;
    }
    if (slave == kIspControlSlave && (subAddress == kIspSelectBank || subAddress == kIspEraseBank) &&
        length == 1) {
      changed = true;
      // Select and erase both store the bank, so an erase also selects it.
      scaler.ispBank = data[0];
      note = "bank " + std::to_string(data[0]);
      if (subAddress == kIspSelectBank) return DeskStatus::Ok;
      note += " erased";
      const std::vector<uint8_t> blank(kBankBytes, 0xFF);
      return WriteFlash(mFile.Resolve(scaler.flashImage), FlashOffset(scaler, 0), blank.data(), blank.size())
                 ? DeskStatus::Ok
                 : DeskStatus::Failed;
    }
    // The write must stay inside the bank; one crossing its end, like an unknown slave or
    // sub-address, gets NoMonitor.
    if (slave == kIspDataSlave && subAddress + length <= kBankBytes) {
      return WriteFlash(mFile.Resolve(scaler.flashImage), FlashOffset(scaler, subAddress), pData, length)
                 ? DeskStatus::Ok
                 : DeskStatus::Failed;
    }
    return DeskStatus::NoMonitor;
  });
}

DeskStatus HubBus::Read(uint8_t slave, uint16_t subAddress, uint8_t* pData, size_t length,
                        size_t subAddressBytes) const {
  const std::string line = "hub-read " + Hex(slave, 2) + " " + Hex(subAddress, 2) + " " + std::to_string(length);
  return BusTransfer(line, true, subAddressBytes, length,
                     [&](Desk::Scaler& scaler, DeskMonitor&, bool& changed, std::string& note) {
    if (slave == ScalerResponder::kDdcSlave && subAddress == ScalerResponder::kDdcSubAddress) {
      std::vector<uint8_t> buffer(length);
      // Changed because a read consumes the reply and may count down busyReads.
      changed = true;
      if (!ScalerResponder::Read(scaler, buffer, note)) return DeskStatus::NoAnswer;
      std::copy(buffer.begin(), buffer.end(), pData);
      return DeskStatus::Ok;
    }
    if (slave == kIspDataSlave && subAddress + length <= kBankBytes) {
      return ReadFlash(mFile.Resolve(scaler.flashImage), FlashOffset(scaler, subAddress), pData, length)
                 ? DeskStatus::Ok
                 : DeskStatus::Failed;
    }
    return DeskStatus::NoMonitor;
  });
}

DeskStatus HubBus::ReadVersion(uint16_t& version) const {
  // Not counted and not timed: ignores failTransfer and hubBusKHz.
  return Transfer("hub-version read", false, [&](Desk&, Desk::Hub& hub, bool&, std::string& note) {
    version = hub.firmwareVersion;
    note = "0x" + Hex(version, 4);
    return DeskStatus::Ok;
  });
}

DeskStatus HubBus::WriteVersion(uint16_t version) const {
  return Transfer("hub-version write", false, [&](Desk&, Desk::Hub& hub, bool& changed, std::string& note) {
    hub.firmwareVersion = version;
    changed = true;
    note = "0x" + Hex(version, 4);
    return DeskStatus::Ok;
  });
}

}  // namespace simdesk
