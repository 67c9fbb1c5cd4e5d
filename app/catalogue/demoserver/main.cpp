// The demo catalogue server: serves the demo catalogue (or another folder of the same shape)
// on 127.0.0.1 until it is stopped.
//
//   orbis_demo_catalogue [--folder DIR] [--env-file FILE] [--latency-ms N]
//
// It prints the two addresses Orbiscope needs and, with --env-file, writes them as
// ORBIS_CATALOGUE_BASE_URL=... and ORBIS_CONTENT_API_BASE_URL=... lines for a shell to read.

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "DemoCatalogueServer.h"

namespace {
std::atomic<bool> gStop{false};
void RequestStop(int) { gStop = true; }

int Usage() {
  std::cerr << "usage: orbis_demo_catalogue [--folder DIR] [--env-file FILE] [--latency-ms N]\n";
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  std::string folder = DemoCatalogueServer::SourceFolder();
  std::string envFile;
  long latencyMs = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string kArg = argv[i];
    if (i + 1 >= argc) {
      return Usage();
    }
    if (kArg == "--folder") {
      folder = argv[++i];
    } else if (kArg == "--env-file") {
      envFile = argv[++i];
    } else if (kArg == "--latency-ms") {
      char* end = nullptr;
      latencyMs = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || latencyMs < 0 || latencyMs > 60000) {
        return Usage();
      }
    } else {
      return Usage();
    }
  }

  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  DemoCatalogueServer server(folder);
  server.Server().SetLatency(std::chrono::milliseconds(latencyMs));

  const std::string kLines = "ORBIS_CATALOGUE_BASE_URL=" + server.CatalogueBaseUrl() +
                             "\nORBIS_CONTENT_API_BASE_URL=" + server.ContentApiBaseUrl() + "\n";
  if (!envFile.empty()) {
    const std::string kPartial = envFile + ".part";
    {
      std::ofstream out(kPartial, std::ios::trunc);
      out << kLines;
      if (!out) {
        std::cerr << "cannot write " << envFile << "\n";
        return 1;
      }
    }
    if (std::rename(kPartial.c_str(), envFile.c_str()) != 0) {
      std::cerr << "cannot write " << envFile << "\n";
      return 1;
    }
  }
  std::cout << kLines << std::flush;

  while (!gStop) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  server.Server().Stop();
  return 0;
}
