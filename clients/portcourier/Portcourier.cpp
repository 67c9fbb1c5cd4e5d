/*
 * Forwards each call unchanged to the PortcourierImpl held in mpImpl, so the exported class holds
 * only one pointer. Return codes pass through exactly as the implementation gives them.
 */
#include "portcourier/Portcourier.h"

#include "portcourier/PortcourierImpl.h"

Portcourier::Portcourier() : mpImpl(new PortcourierImpl()) {}

// Deleting the implementation runs its destructor, which releases the client under the same lock
// the calls use.
Portcourier::~Portcourier() { delete mpImpl; }

Portcourier& Portcourier::operator=(const Portcourier&) { return *this; }

int Portcourier::GetAllDisplayEDID(std::vector<DisplayEDIDInfo>& displays) {
  return mpImpl->GetAllDisplayEDID(displays);
}

int Portcourier::GetCapabilityString(DisplayEDIDInfo& display, std::string& text) {
  return mpImpl->GetCapabilityString(display, text);
}

int Portcourier::GetMonitorRotationByOSApi(DisplayEDIDInfo& display, RotationAngle& angle) {
  return mpImpl->GetMonitorRotationByOSApi(display, angle);
}

int Portcourier::ProcessVCP(DisplayEDIDInfo& display, JobData& job) {
  return mpImpl->ProcessVCP(display, job);
}

int Portcourier::SetMonitorRotationByOSApi(DisplayEDIDInfo& display, RotationAngle angle) {
  return mpImpl->SetMonitorRotationByOSApi(display, angle);
}

void Portcourier::UpdateDisplay() { mpImpl->UpdateDisplay(); }

const std::string Portcourier::Version() { return mpImpl->Version(); }
