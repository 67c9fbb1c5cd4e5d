/*
 * Checks the endpoint's guards. The socket and runtime folder must be owner-only. A folder others
 * may write is refused by both server and client. A peer running as another user is refused. The
 * last test needs root. It opens the folder and socket to everyone and forks a child that drops to
 * another user and group and talks through raw socket calls, so only the server's own peer check
 * can refuse it.
 */
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>

#include "RawConnection.h"
#include "RuntimeFolderEnv.h"
#include "ServerThread.h"
#include "TestInterface.h"
#include "rpc/RpcBinding.h"
#include "rpc/RpcException.h"
#include "rpc/RpcServer.h"
#include "rpc/RpcStatus.h"
#include "rpc/WireReader.h"
#include "rpc/WireWriter.h"

namespace {

using platform::RpcStatus;
using platform::WireWriter;

class RpcSecurityTest : public ::testing::Test {
 protected:
  rpctest::RuntimeFolderEnv mFolder;
};

TEST_F(RpcSecurityTest, TheEndpointSocketIsPrivate) {
  platform::RpcServer server;
  ASSERT_EQ(server.UseEndpoint("RpcTest", 1), RpcStatus::kOk);
  struct stat info {};
  ASSERT_EQ(lstat(server.SocketPath().c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  // 0600 on the socket and 0700 on the folder leave only the owner any access.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(mFolder.Path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(RpcSecurityTest, AFolderOthersMayWriteIsRefusedOnBothSides) {
  // 0777 lets others write the folder; the server's UseEndpoint must then fail with an
  // explanation, and the client's Call must throw the same code.
  ASSERT_EQ(chmod(mFolder.Path().c_str(), 0777), 0);
  platform::RpcServer server;
  std::string error;
  EXPECT_EQ(server.UseEndpoint("RpcTest", 1, &error), RpcStatus::kAccessDenied);
  EXPECT_FALSE(error.empty());
  platform::RpcBinding binding("RpcTest");
  try {
    binding.Call(rpctest::kAdd, WireWriter());
    ADD_FAILURE() << "call through an unsafe folder went ahead";
  } catch (const platform::RpcException& kError) {
    EXPECT_EQ(kError.Code(), RpcStatus::kAccessDenied);
  }
}

TEST_F(RpcSecurityTest, APeerOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  rpctest::ServerThread server("RpcTest", rpctest::MakeTestInterface());
  const std::string path = server.Server().SocketPath();
  // Let the other user reach the socket at all, so that only the server's check stands.
  ASSERT_EQ(chmod(mFolder.Path().c_str(), 0711), 0);
  ASSERT_EQ(chmod(path.c_str(), 0666), 0);

  WireWriter arguments;
  arguments.WriteI32(1);
  arguments.WriteI32(2);
  const std::vector<uint8_t> request = rpctest::RawConnection::Request(rpctest::kAdd, arguments.Bytes());
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The size minus one, together with address{}, keeps sun_path terminated.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);

  // The child makes only system calls: 0 refused, 1 answered, 2 could not even connect.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group is dropped first, because after giving up root the process could no longer change
    // its group; 3 means the drop failed.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(2);
    // A send that fails is taken as a refusal and exits 0.
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) < 0) _exit(0);
    uint8_t answer[64];
    // Any bytes read mean the server answered (1); a closed connection means refused (0).
    _exit(recv(fd, answer, sizeof answer, 0) > 0 ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  // The owner is still served (the folder is made private again on the way).
  platform::RpcBinding binding("RpcTest");
  // The same arguments as the child's request, 1 and 2, so the sum is 3.
  const std::vector<uint8_t> response = binding.Call(rpctest::kAdd, arguments);
  EXPECT_EQ(platform::WireReader(response).ReadI32(), 3);
}

}  // namespace
