// The other process of the two-process RPC tests.
//   rpc_test_peer serve <endpoint>               serves the test interface; prints "ready"
//   rpc_test_peer whoami <endpoint>              prints the pid the server saw for it
//   rpc_test_peer progress-and-die <endpoint> <steps> <report>
//                                                calls the progress procedure and kills
//                                                itself inside callback number <report>

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "TestInterface.h"
#include "rpc/RpcBinding.h"
#include "rpc/RpcException.h"
#include "rpc/RpcServer.h"
#include "rpc/WireReader.h"
#include "rpc/WireWriter.h"

namespace {

int Serve(const std::string& kEndpoint) {
  platform::RpcServer server;
  std::string error;
  int status = server.UseEndpoint(kEndpoint, 10, &error);
  if (status == 0) status = server.RegisterInterface(rpctest::MakeTestInterface());
  if (status != 0) {
    std::fprintf(stderr, "cannot serve %s: %d %s\n", kEndpoint.c_str(), status, error.c_str());
    return 2;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  return server.Listen(1234, &error);
}

int WhoAmI(const std::string& kEndpoint) {
  platform::RpcBinding binding(kEndpoint);
  const std::vector<uint8_t> response = binding.Call(rpctest::kWhoAmI, platform::WireWriter());
  platform::WireReader reader(response);
  const int32_t pid = reader.ReadI32();
  reader.ReadU32();
  reader.FinishOrThrow();
  std::printf("%d\n", pid);
  return 0;
}

int ProgressAndDie(const std::string& kEndpoint, int steps, int report) {
  platform::RpcBinding binding(kEndpoint);
  int reports = 0;
  platform::RpcCallbacks callbacks(1);
  callbacks[0] = [&](platform::WireReader& arguments) {
    arguments.ReadFloat();
    if (++reports == report) raise(SIGKILL);
  };
  platform::WireWriter request;
  request.WriteI32(steps);
  binding.Call(rpctest::kProgress, request, &callbacks);
  return 3;  // not reached when the kill came
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 64;
  const std::string mode = argv[1];
  try {
    if (mode == "serve") return Serve(argv[2]);
    if (mode == "whoami") return WhoAmI(argv[2]);
    if (mode == "progress-and-die" && argc == 5) {
      return ProgressAndDie(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    }
  } catch (const platform::RpcException& kError) {
    std::fprintf(stderr, "%s\n", kError.what());
    return 4;
  }
  return 64;
}
