/*
 * Scripted versions of the Chipgate exports: each free function records its call into the
 * installed FakeChipgate and returns what the test scripted, and FakeModule hands out their
 * addresses by name. The exports are plain functions, so they reach the fake through gFake. The
 * FakeChipgate constructor sets gFake and the destructor clears it, so only one fake is live at a
 * time, and no export may run outside its lifetime. The call log, the stored writes and the update
 * handshake share one mutex, so a test thread can wait for an update that runs on another thread.
 */
#include "FakeChipgate.h"

#include <algorithm>
#include <cstring>

namespace hubwarden::test {

namespace {

// The fake that every export writes into; it is null outside a FakeChipgate's lifetime.
FakeChipgate* gFake = nullptr;
int gHandleBase = 0x1000;

// For the small instances the tests use, a handle is 0x1000 plus the instance, so it is nonzero.
// That keeps it apart from the 0 a failed OpenHub returns.
HubHandle HandleOf(std::uint32_t instance) { return static_cast<HubHandle>(gHandleBase + instance); }

bool StartLoad() { gFake->Note("StartLoad"); return gFake->startLoad; }
void FinishLib() { gFake->Note("FinishLib"); }
bool CloseDev(HubHandle) { gFake->Note("CloseDev"); return true; }
// The instance is recorded even when `openHub` makes the open fail.
HubHandle OpenHub(std::uint32_t instance) {
  gFake->Note("OpenHub " + std::to_string(instance));
  gFake->openedInstance = instance;
  return gFake->openHub ? HandleOf(instance) : 0;
}
HubHandle OpenHid(std::uint32_t) { gFake->Note("OpenHid"); return 0; }
// The devices are copied into `listed`, so the pointer handed out stays valid until the next
// listing. It also lets FreeList tell whether it got that same pointer back.
bool ListAllDev(HubDevInfo** ppList, std::uint32_t* pCount) {
  gFake->Note("ListAllDev");
  if (!gFake->listAllDev) return false;
  gFake->listed = gFake->devices;
  *ppList = gFake->listed.data();
  *pCount = static_cast<std::uint32_t>(gFake->listed.size());
  return true;
}
// Any other pointer is noted as "FreeList foreign"; the call succeeds either way.
bool FreeList(HubDevInfo* pList) {
  gFake->Note(pList == gFake->listed.data() ? "FreeList" : "FreeList foreign");
  return true;
}
// Every scripted percent is reported before Hold, so an update held by the test has already sent
// all its progress.
bool UpdateDev(HubHandle, const char* kPath, HubProgressFn progress) {
  gFake->Note("UpdateDev");
  gFake->lastHubPath = kPath;
  for (int percent : gFake->updatePercents) progress(percent);
  gFake->Hold();
  return gFake->updateDevResult;
}
bool SetLog(std::intptr_t) { gFake->Note("SetLog"); return true; }
bool ConfigLog(std::intptr_t a, std::intptr_t b) {
  gFake->Note("ConfigLog " + std::to_string(a) + " " + std::to_string(b));
  return gFake->configLog;
}
bool InitLib() { gFake->Note("InitLib"); return gFake->initLib; }
bool UnInitLib() { gFake->Note("UnInitLib"); return true; }
bool IsDevInst(int) { gFake->Note("IsDevInst"); return true; }
int I2CConfig(HubHandle, std::uint8_t slave, std::uint8_t mode, std::uint8_t speed) {
  gFake->Note("I2CConfig " + std::to_string(slave) + " " + std::to_string(mode) + " " +
              std::to_string(speed));
  return gFake->i2cConfigResult;
}
// Note takes the mutex itself, so the copy of the written bytes is stored under a second lock
// afterwards; Writes() returns these copies.
int I2CWrite(HubHandle, std::uint16_t sub, const std::uint8_t* pData, std::uint16_t length) {
  gFake->Note("I2CWrite " + std::to_string(sub));
  {
    std::lock_guard<std::mutex> lock(gFake->mutex);
    gFake->writes.emplace_back(pData, pData + length);
  }
  return gFake->i2cWriteResult;
}
// A nonzero scripted result returns before the buffer is touched. Otherwise the reply to the last
// write is cut or zero-padded to `length`: a 2-byte reply to a 6-byte read fills 2 bytes and then
// 4 zeros.
int I2CRead(HubHandle, std::uint16_t sub, std::uint8_t* pData, std::uint16_t length) {
  gFake->Note("I2CRead " + std::to_string(sub));
  if (gFake->i2cReadResult != 0) return gFake->i2cReadResult;
  Bytes last;
  {
    std::lock_guard<std::mutex> lock(gFake->mutex);
    if (!gFake->writes.empty()) last = gFake->writes.back();
  }
  Bytes answer = gFake->reply ? gFake->reply(last, length) : Bytes();
  answer.resize(length, 0);
  std::copy(answer.begin(), answer.end(), pData);
  return 0;
}
// It always fails, whatever the path.
bool ReadBinVersion(const char*, std::uint16_t*) { gFake->Note("ReadBinVersion"); return false; }
bool ReadDevVersion(HubHandle, std::uint16_t* pVersion) {
  gFake->Note("ReadDevVersion");
  if (!gFake->readDevVersion) return false;
  *pVersion = gFake->devVersion;
  return true;
}
// The flag bytes are copied from `flagData` for `flagLen` bytes, so the test can inspect them
// after the call returns.
int UpdateUser(const char16_t* kPath, HubProgressFn progress, std::uint32_t bank, UserFlagDesc flag,
               std::uint32_t wp, std::uint8_t bit, std::uint32_t pp, HubDevInfo device) {
  gFake->Note("UpdateUser");
  gFake->lastPath = kPath;
  gFake->lastBank = bank;
  gFake->lastFlagAddr = flag.flagAddr;
  gFake->lastFlag.assign(flag.flagData, flag.flagData + flag.flagLen);
  gFake->lastWp = wp;
  gFake->lastControlBit = bit;
  gFake->lastPp = pp;
  gFake->lastDeviceInstance = device.dwInstance;
  for (int percent : gFake->updatePercents) progress(percent);
  gFake->Hold();
  return gFake->updateUserResult;
}

struct Export {
  const char* name;
  void* address;
};

// Stringizing the function name makes each entry's name equal the symbol it points to.
#define ORBIS_EXPORT(name) {#name, reinterpret_cast<void*>(&name)}
const Export kExports[] = {
    ORBIS_EXPORT(StartLoad), ORBIS_EXPORT(FinishLib),  ORBIS_EXPORT(CloseDev),
    ORBIS_EXPORT(OpenHub),   ORBIS_EXPORT(OpenHid),    ORBIS_EXPORT(ListAllDev),
    ORBIS_EXPORT(FreeList),  ORBIS_EXPORT(UpdateDev),  ORBIS_EXPORT(SetLog),
    ORBIS_EXPORT(ConfigLog), ORBIS_EXPORT(InitLib),    ORBIS_EXPORT(UnInitLib),
    ORBIS_EXPORT(IsDevInst), ORBIS_EXPORT(I2CConfig),  ORBIS_EXPORT(I2CWrite),
    ORBIS_EXPORT(I2CRead),   ORBIS_EXPORT(ReadBinVersion), ORBIS_EXPORT(ReadDevVersion),
    ORBIS_EXPORT(UpdateUser)};
#undef ORBIS_EXPORT

// Construction and destruction are logged as "load" and "unload", so a module's lifetime shows in
// the call order.
class FakeModule final : public ChipgateModule {
 public:
  FakeModule() { gFake->Note("load"); }
  ~FakeModule() override { gFake->Note("unload"); }
  // Names in `missing` yield null before the table is searched; names not in the table also yield
  // null.
  void* Symbol(const char* kName) override {
    if (gFake->missing.count(kName)) return nullptr;
    for (const Export& kExport : kExports) {
      if (std::strcmp(kExport.name, kName) == 0) return kExport.address;
    }
    return nullptr;
  }
};

}  // namespace

// All other fields stay zero-initialized.
HubDevInfo Record(std::uint32_t instance, std::uint32_t type) {
  HubDevInfo record{};
  record.dwInstance = instance;
  record.type = type;
  return record;
}

FakeChipgate::FakeChipgate() { gFake = this; }

FakeChipgate::~FakeChipgate() { gFake = nullptr; }

// The loader captures `this`, so it must not outlive the fake. With `loadable` false it returns
// null before a FakeModule exists, so not even "load" is recorded.
ChipgateLoader FakeChipgate::Loader() {
  return [this]() -> std::unique_ptr<ChipgateModule> {
    if (!loadable) return nullptr;
    return std::make_unique<FakeModule>();
  };
}

void FakeChipgate::Note(const std::string& kCall) {
  std::lock_guard<std::mutex> lock(mutex);
  calls.push_back(kCall);
}

std::vector<std::string> FakeChipgate::Calls() const {
  std::lock_guard<std::mutex> lock(mutex);
  return calls;
}

// Matching is by prefix: "OpenHub" counts "OpenHub 7", and "FreeList" also counts "FreeList
// foreign".
int FakeChipgate::CountCalls(const std::string& kPrefix) const {
  std::lock_guard<std::mutex> lock(mutex);
  return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& kCall) {
    return kCall.compare(0, kPrefix.size(), kPrefix) == 0;
  }));
}

std::vector<Bytes> FakeChipgate::Writes() const {
  std::lock_guard<std::mutex> lock(mutex);
  return writes;
}

// Hold marks an update as running and wakes waiters. With `holdUpdates` set, it blocks until
// Release. It then clears `released`, so the next held update waits again.
void FakeChipgate::Hold() {
  std::unique_lock<std::mutex> lock(mutex);
  updating = true;
  changed.notify_all();
  if (holdUpdates) changed.wait(lock, [this] { return released; });
  released = false;
}

// `updating` is never reset, so once any update has reached Hold this returns at once.
void FakeChipgate::WaitUntilUpdating() {
  std::unique_lock<std::mutex> lock(mutex);
  changed.wait(lock, [this] { return updating; });
}

// Called before Hold, this makes the next Hold pass without waiting, because the wait predicate is
// already true.
void FakeChipgate::Release() {
  std::lock_guard<std::mutex> lock(mutex);
  released = true;
  changed.notify_all();
}

}  // namespace hubwarden::test
