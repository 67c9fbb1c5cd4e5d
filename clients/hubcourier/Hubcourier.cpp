/*
 * Forwards every public call to one HubcourierImpl held through a raw pointer. It is created in
 * the constructor, deleted in the destructor and never shared between objects.
 */
#include "hubcourier/Hubcourier.h"

#include "hubcourier/HubcourierImpl.h"

Hubcourier::Hubcourier() : mpImpl(new HubcourierImpl()) {}

Hubcourier::~Hubcourier() { delete mpImpl; }

// Leaves mpImpl alone, so neither object ends up owning the other's HubcourierImpl or deleting it
// twice.
Hubcourier& Hubcourier::operator=(const Hubcourier&) { return *this; }

void Hubcourier::UpdateDisplay() { mpImpl->UpdateDisplay(); }

int Hubcourier::GetAllDisplayEDID(std::vector<DisplayEDIDInfo>& displays) {
  return mpImpl->GetAllDisplayEDID(displays);
}

int Hubcourier::GetCapabilityString(DisplayEDIDInfo& display, std::string& text) {
  return mpImpl->GetCapabilityString(display, text);
}

int Hubcourier::ProcessVCP(DisplayEDIDInfo& display, JobData& job) { return mpImpl->ProcessVCP(display, job); }

int Hubcourier::GetScalerVersion(DisplayEDIDInfo& display, std::string& version) {
  return mpImpl->GetScalerVersion(display, version);
}

int Hubcourier::GetHubVersion(DisplayEDIDInfo& display, std::string& version) {
  return mpImpl->GetHubVersion(display, version);
}

int Hubcourier::UpdateScalerFirmware(DisplayEDIDInfo& display, std::string& file, ScalerUpdateParam& param,
                                     std::function<void(float)> progress) {
  // The progress callable is moved on to the implementation, which places it in the process-wide
  // scaler slot for the call.
  return mpImpl->UpdateScalerFirmware(display, file, param, std::move(progress));
}

int Hubcourier::UpdateHubFirmware(DisplayEDIDInfo& display, std::string& file,
                                  std::function<void(float)> progress) {
  return mpImpl->UpdateHubFirmware(display, file, std::move(progress));
}

const std::string Hubcourier::Version() { return mpImpl->Version(); }
