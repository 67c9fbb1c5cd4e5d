// Hubwarden: the hub control service.

#include <memory>

#include "clock/SystemClock.h"
#include "common/Logger.h"
#include "common/ServiceSkeleton.h"
#include "hubwarden/CVQ_SCALAR_CVX_HUB.h"
#include "hubwarden/ChipgateModule.h"
#include "hubwarden/HubwardenIpc.h"
#include "hubwarden/HubwardenWire.h"
#include "module/ModuleFolder.h"

int main() {
  services::Logger::Open("Hubwarden");

  services::ServiceConfig config;
  config.serviceName = "Hubwarden";
  config.mutexName = hubwarden::kHubwardenMutex;
  config.endpoint = hubwarden::kHubwardenEndpoint;
  config.interfaceId = hubwarden::kHubwardenInterface;
  // The manager's mutex serialises the display procedures; registration goes on meanwhile.
  config.callMutex = false;

  // ipc keeps the address of this holder rather than a manager, so its procedures reach whatever
  // the start callback later stores here.
  std::unique_ptr<hubwarden::CVQ_SCALAR_CVX_HUB> manager;
  hubwarden::HubwardenIpc ipc(&manager);
  services::ServiceSkeleton skeleton(config);
  platform::SystemClock& clock = platform::SystemClock::Instance();
  const int kResult = skeleton.Run(
      [&] {
        // The start callback builds the manager around the Chipgate loader for the program's own
        // folder, and passes the one system clock for both clock parameters.
        manager = std::make_unique<hubwarden::CVQ_SCALAR_CVX_HUB>(
            hubwarden::ChipgateBesideProgram(ORBIS_THIS_MODULE_FOLDER()), clock, clock);
      },
      ipc.Procedures());
  // Unloads Chipgate.
  manager.reset();
  // The skeleton's result is returned only after the manager is gone.
  return kResult;
}
