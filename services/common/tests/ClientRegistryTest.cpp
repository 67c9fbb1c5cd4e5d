/*
 * Checks that ClientRegistry hands out ids, counts the registered processes that are still
 * running, and gives each id only once when several threads register at the same time.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "common/ClientRegistry.h"

namespace {

using services::ClientRegistry;

// Ids count up from 0 in the order of first registration. Registering a known pid again returns
// its old id and adds nothing, so the count stays 2.
TEST(ClientRegistryTest, IdsFollowFirstRegistrationAndAreKept) {
  ClientRegistry registry;
  EXPECT_EQ(registry.Register(100), 0);
  EXPECT_EQ(registry.Register(200), 1);
  EXPECT_EQ(registry.Register(100), 0);
  EXPECT_EQ(registry.Count(), 2);
  EXPECT_EQ(registry.Processes(), (std::vector<uint32_t>{100, 200}));
}

TEST(ClientRegistryTest, CountsRegisteredProcessesStillRunning) {
  ClientRegistry registry;
  registry.Register(100);
  registry.Register(200);
  registry.Register(300);
  EXPECT_EQ(registry.CountRunning({0, 1, 100, 300, 555}), 2u);
  EXPECT_EQ(registry.CountRunning({1, 300}), 1u);
  EXPECT_EQ(registry.CountRunning({}), 0u);  // list unreadable
  ClientRegistry empty;
  EXPECT_EQ(empty.CountRunning({0, 1, 2}), 0u);
}

// Thread t registers pid*4+t for pid 1 to 250, so no two threads share a pid. The 1000 distinct
// pids must therefore get exactly the ids 0 to 999.
TEST(ClientRegistryTest, ConcurrentRegistrationsHandOutEachIdOnce) {
  ClientRegistry registry;
  std::vector<std::thread> threads;
  std::vector<std::vector<int32_t>> ids(4);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&registry, &ids, t] {
      for (uint32_t pid = 1; pid <= 250; ++pid) ids[t].push_back(registry.Register(pid * 4 + t));
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<int32_t> all;
  for (const auto& kList : ids) all.insert(kList.begin(), kList.end());
  EXPECT_EQ(all.size(), 1000u);
  EXPECT_EQ(*all.rbegin(), 999);
  EXPECT_EQ(registry.Count(), 1000);
}

}  // namespace
