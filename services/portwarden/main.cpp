// Portwarden: the video-port control service.

#include <memory>
#include <mutex>

#include "clock/SystemClock.h"
#include "common/Logger.h"
#include "common/ServiceSkeleton.h"
#include "portwarden/DeskDisplaySystem.h"
#include "portwarden/MonitorPort.h"
#include "portwarden/PortwardenIpc.h"
#include "portwarden/PortwardenWire.h"

int main() {
  services::Logger::Open("Portwarden");

  services::ServiceConfig config;
  config.serviceName = "Portwarden";
  config.mutexName = portwarden::kPortwardenMutex;
  config.endpoint = portwarden::kPortwardenEndpoint;
  config.interfaceId = portwarden::kPortwardenInterface;
  config.callMutex = true;

  portwarden::DeskDisplaySystem system;
  std::unique_ptr<portwarden::MonitorPort> port;
  portwarden::PortwardenIpc ipc(&port);
  services::ServiceSkeleton skeleton(config);
  platform::SystemClock& clock = platform::SystemClock::Instance();
  const int kResult = skeleton.Run(
      [&] {
        port.reset();
        port = std::make_unique<portwarden::MonitorPort>(system, clock, clock);
        // Nothing else runs yet; a second rebuild only happens when the first took long.
        std::lock_guard<std::mutex> lock(port->Mutex());
        port->UpdateList();
      },
      ipc.Procedures());
  // Releases every physical-monitor handle still held.
  port.reset();
  return kResult;
}
