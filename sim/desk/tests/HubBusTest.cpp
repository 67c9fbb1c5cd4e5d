/*
 * Tests HubBus, which carries reads and writes, addressed by slave and sub-address, to whatever
 * the desk file places behind a named hub: a monitor's DDC responder or its scaler's flash image.
 * Results are kept in the desk file and the flash image rather than in the HubBus object, so a new
 * bus object sees what an earlier one did, and so does Load. The fixture builds two hubs, only the
 * first with a monitor, plus a journal. Further tests cover hub parsing and the bus-time model
 * handed to a waiter.
 */
#include <gtest/gtest.h>

#include "desk/DeskBuilder.h"
#include "desk/DeskFile.h"
#include "desk/HubBus.h"
#include "testsupport/TempDir.h"

namespace {

using simdesk::DeskStatus;
using simdesk::HubBus;
using Bytes = std::vector<uint8_t>;

class HubBusTest : public ::testing::Test {
 protected:
  HubBusTest() {
    // Arguments as the round-trip test reads them back: id, instance 7, pid, vid, level 1 and port
    // 3.
    mBuilder.AddHub("hub1", 7, "2817", "2109", 1, 3);
    // Puts monitor "right" behind hub1 with scaler s1, flash image s1.bin and a scaler serial; its
    // VCP 0x10 starts at 30 of 100.
    mBuilder.AddHubMonitor("right", "hub1", "ZD6180", "s1", "s1.bin", "ZD6180A00042").vcp[0x10] = {30, 100, false};
    mBuilder.AddHub("hub2", 8, "2817", "2109", 1, 4);  // nothing behind it
    mBuilder.Journal("desk.journal");
  }

  simdesk::DeskFile Write() {
    // Throws rather than asserting, since gtest ASSERT macros only work in functions that return
    // void.
    if (!mBuilder.Write(mTemp.File("desk.json"))) throw std::runtime_error("desk not written");
    return simdesk::DeskFile(mTemp.File("desk.json"));
  }
  std::vector<std::string> Journal() const {
    return simdesk::DeskFile::ReadJournal(mTemp.File("desk.journal"));
  }

  testsupport::TempDir mTemp;
  simdesk::DeskBuilder mBuilder;
};

TEST_F(HubBusTest, DeskRoundTripKeepsHubsAndScalerSide) {
  // Scaler and hub fault settings made on the builder must survive the write and the load.
  mBuilder.GetDesk().scalers[0].busyReads = 2;
  mBuilder.GetDesk().scalers[0].commands[0x22] = Bytes{1, 2};
  mBuilder.GetDesk().hubFaults.failTransfer = 4;
  simdesk::Desk desk;
  ASSERT_TRUE(Write().Load(desk, nullptr));
  ASSERT_EQ(desk.hubs.size(), 2u);
  const auto& hub = desk.hubs[0];
  EXPECT_EQ(hub.instance, 7u);
  EXPECT_EQ(hub.pid, "2817");
  EXPECT_EQ(hub.vid, "2109");
  // The hardware id is composed from vid and pid, while type 2 and firmware 0x0100 come out
  // without being passed to AddHub.
  EXPECT_EQ(hub.hwId, "USB\\VID_2109&PID_2817");
  EXPECT_EQ(hub.level, 1u);
  EXPECT_EQ(hub.port, 3u);
  EXPECT_EQ(hub.type, 2u);
  EXPECT_EQ(hub.firmwareVersion, 0x0100);
  EXPECT_EQ(desk.hubFaults.failTransfer, 4);
  EXPECT_EQ(desk.MonitorBehindHub("hub1")->id, "right");
  EXPECT_EQ(desk.MonitorBehindHub("hub2"), nullptr);
  const auto* scaler = desk.ScalerOfMonitor("right");
  ASSERT_NE(scaler, nullptr);
  EXPECT_EQ(scaler->serial, "ZD6180A00042");
  EXPECT_EQ(scaler->busyReads, 2);
  EXPECT_EQ(scaler->commands.at(0x22), (Bytes{1, 2}));
}

TEST_F(HubBusTest, MalformedHubsAreRefused) {
  for (const char* kText : {R"({"hubs": [{"id": "a"}, {"id": "a"}]})", R"({"hubs": [{"pid": "12345"}]})",
                            R"({"hubs": [{"level": -1}]})", R"({"scalers": [{"serialVariant": 5}]})",
                            R"({"scalers": [{"commands": {"0x41": "zz"}}]})"}) {
    simdesk::Desk desk;
    std::string error;
    EXPECT_FALSE(simdesk::Desk::Parse(kText, desk, &error)) << kText;
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(HubBusTest, DdcExchangeIsJournaledAndSetVcpSticks) {
  const HubBus bus(Write(), "hub1");
  // A request frame: length byte 0x82, payload 01 10, and checksum 0x92 as RequestChecksum
  // computes it.
  const Bytes get = {0x82, 0x01, 0x10, 0x92};
  ASSERT_EQ(bus.Write(0x6E, 0x51, get.data(), get.size()), DeskStatus::Ok);
  Bytes reply(11);
  ASSERT_EQ(bus.Read(0x6E, 0x51, reply.data(), reply.size()), DeskStatus::Ok);
  // Byte 9 of the reply is the low byte of the current value, 30.
  EXPECT_EQ(reply[9], 30);
  // 0x84 announces four payload bytes: 03, code 10 and value 00 45. The XOR chain seeded with 0x01
  // gives checksum 0xD3, which appears in the journal.
  const Bytes set = {0x84, 0x03, 0x10, 0x00, 0x45, 0x01 ^ 0x84 ^ 0x03 ^ 0x10 ^ 0x00 ^ 0x45};
  ASSERT_EQ(bus.Write(0x6E, 0x51, set.data(), set.size()), DeskStatus::Ok);
  simdesk::Desk desk;
  ASSERT_TRUE(simdesk::DeskFile(mTemp.File("desk.json")).Load(desk, nullptr));
  // The set persists in desk.json as 0x45, which the journal shows as decimal 69.
  EXPECT_EQ(desk.FindMonitor("right")->vcp.at(0x10).current, 0x45u);
  const auto journal = Journal();
  ASSERT_EQ(journal.size(), 3u);
  EXPECT_EQ(journal[0], "hub-write hub1 6E 51 82011092 -> ok get-vcp 10");
  // Compared as a prefix via rfind at position 0; in the reply hex, 64 is the maximum, 100.
  EXPECT_EQ(journal[1].rfind("hub-read hub1 6E 51 11 -> ok 6e880200100000640", 0), 0u) << journal[1];
  EXPECT_EQ(journal[2], "hub-write hub1 6E 51 8403100045d3 -> ok set-vcp 10 69");
}

TEST_F(HubBusTest, TransfersFailWhereNothingAnswers) {
  const simdesk::DeskFile file = Write();
  const Bytes get = {0x82, 0x01, 0x10, 0x92};
  Bytes reply(11);
  // hub2 has no monitor, nohub does not exist and slave 0x50 has no responder, so all three give
  // NoMonitor. A read with no write before it gets NoAnswer, and a missing desk file gives NoDesk.
  EXPECT_EQ(HubBus(file, "hub2").Write(0x6E, 0x51, get.data(), get.size()), DeskStatus::NoMonitor);
  EXPECT_EQ(HubBus(file, "nohub").Write(0x6E, 0x51, get.data(), get.size()), DeskStatus::NoMonitor);
  EXPECT_EQ(HubBus(file, "hub1").Write(0x50, 0x51, get.data(), get.size()), DeskStatus::NoMonitor);
  EXPECT_EQ(HubBus(file, "hub1").Read(0x6E, 0x51, reply.data(), reply.size()), DeskStatus::NoAnswer);
  EXPECT_EQ(HubBus(simdesk::DeskFile(mTemp.File("none.json")), "hub1").Read(0x6E, 0x51, reply.data(), 1),
            DeskStatus::NoDesk);
}

TEST_F(HubBusTest, TheNthTransferFailsOnceAcrossBusObjects) {
  // The third transfer counted in the desk file fails, whichever HubBus object makes it.
  mBuilder.GetDesk().hubFaults.failTransfer = 3;
  const simdesk::DeskFile file = Write();
  const Bytes get = {0x82, 0x01, 0x10, 0x92};
  Bytes reply(11);
  std::vector<DeskStatus> seen;
  for (int i = 0; i < 3; ++i) {
    seen.push_back(HubBus(file, "hub1").Write(0x6E, 0x51, get.data(), get.size()));
    seen.push_back(HubBus(file, "hub1").Read(0x6E, 0x51, reply.data(), reply.size()));
  }
  // Transfer 3, a write, fails, so the read after it finds nothing and gets NoAnswer. The fault
  // fires only once, so the last pair succeeds.
  EXPECT_EQ(seen, (std::vector<DeskStatus>{DeskStatus::Ok, DeskStatus::Ok, DeskStatus::Failed,
                                           DeskStatus::NoAnswer, DeskStatus::Ok, DeskStatus::Ok}));
  uint16_t version = 0;
  // The hub firmware reads 0x0100 until a version is written, and a written version persists in
  // the file.
  EXPECT_EQ(HubBus(file, "hub1").ReadVersion(version), DeskStatus::Ok);
  EXPECT_EQ(version, 0x0100);
  EXPECT_EQ(HubBus(file, "hub1").WriteVersion(0x0203), DeskStatus::Ok);
  EXPECT_EQ(HubBus(file, "hub1").ReadVersion(version), DeskStatus::Ok);
  EXPECT_EQ(version, 0x0203);
}

TEST_F(HubBusTest, IspPortsEraseSelectAndProgramTheFlashImage) {
  // The flash image starts as one 64 KiB bank of 'x'.
  mTemp.Write("s1.bin", std::string(65536, 'x'));
  const HubBus bus(Write(), "hub1");
  const uint8_t bank = 2;
  ASSERT_EQ(bus.Write(HubBus::kIspControlSlave, HubBus::kIspEraseBank, &bank, 1), DeskStatus::Ok);
  ASSERT_EQ(bus.Write(HubBus::kIspControlSlave, HubBus::kIspSelectBank, &bank, 1), DeskStatus::Ok);
  const Bytes page(64, 0xA5);
  ASSERT_EQ(bus.Write(HubBus::kIspDataSlave, 0x0100, page.data(), page.size()), DeskStatus::Ok);
  // 0xFFF0 plus 64 bytes runs past the 64 KiB bank, so the write is refused.
  EXPECT_EQ(bus.Write(HubBus::kIspDataSlave, 0xFFF0, page.data(), page.size()), DeskStatus::NoMonitor);
  Bytes back(66);
  // Reading 66 bytes from 0x00FF brackets the page, with one erased byte before it and one after.
  ASSERT_EQ(bus.Read(HubBus::kIspDataSlave, 0x00FF, back.data(), back.size()), DeskStatus::Ok);
  EXPECT_EQ(back.front(), 0xFF);
  EXPECT_EQ(Bytes(back.begin() + 1, back.end() - 1), page);
  EXPECT_EQ(back.back(), 0xFF);

  const std::string image = mTemp.Read("s1.bin");
  // Programming bank 2 grows the image to three banks of 65536 bytes. Bank 0 keeps its 'x' bytes,
  // and the page lands at offset 2 * 65536 + 0x100 = 131328.
  ASSERT_EQ(image.size(), 3u * 65536);
  EXPECT_EQ(image.substr(0, 65536), std::string(65536, 'x'));
  EXPECT_EQ(image.substr(65536, 65536), std::string(65536, '\xFF'));  // the gap is blank flash
  EXPECT_EQ(image.substr(2 * 65536 + 0x100, 64), std::string(64, '\xA5'));
}

TEST_F(HubBusTest, BusTimeCountsNineClocksForEveryByteOnTheWire) {
  using std::chrono::microseconds;
  struct Case {
    uint32_t kHz;
    bool read;
    size_t subBytes;
    size_t length;
    long long micros;
  };
  // 400 kHz: 22.5 us a byte, rounded up to whole microseconds.
  for (const Case& c : {Case{0, false, 1, 64, 0}, Case{400, false, 1, 2, 90}, Case{400, true, 1, 11, 315},
                        Case{400, false, 2, 64, 1508}, Case{100, false, 0, 0, 90}}) {
    EXPECT_EQ(HubBus::BusTime(c.kHz, c.read, c.subBytes, c.length), microseconds(c.micros)) << c.kHz << " " << c.length;
  }

  // With hubBusKHz at 400, each transfer hands its bus time to the waiter installed below, which
  // here only records it.
  mBuilder.GetDesk().hubBusKHz = 400;
  mTemp.Write("s1.bin", "");
  HubBus bus(Write(), "hub1");
  std::vector<microseconds> waits;
  bus.SetWaiter([&](microseconds kTime) { waits.push_back(kTime); });
  const Bytes get = {0x82, 0x01, 0x10, 0x92};
  Bytes reply(11);
  const Bytes page(64, 1);
  ASSERT_EQ(bus.Write(0x6E, 0x51, get.data(), get.size()), DeskStatus::Ok);
  ASSERT_EQ(bus.Read(0x6E, 0x51, reply.data(), reply.size()), DeskStatus::Ok);
  ASSERT_EQ(bus.Write(HubBus::kIspDataSlave, 0, page.data(), page.size(), 2), DeskStatus::Ok);
  // 135 us is the 6-byte write (1 + 1 + 4), 315 us is the 11-byte read, and 1508 us is the ISP
  // write given two sub-address bytes.
  EXPECT_EQ(waits, (std::vector<microseconds>{microseconds(135), microseconds(315), microseconds(1508)}));
}

}  // namespace
