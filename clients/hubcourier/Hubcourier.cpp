#include "hubcourier/Hubcourier.h"

#include "hubcourier/HubcourierImpl.h"

Hubcourier::Hubcourier() : mpImpl(new HubcourierImpl()) {}

Hubcourier::~Hubcourier() { delete mpImpl; }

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
  return mpImpl->UpdateScalerFirmware(display, file, param, std::move(progress));
}

int Hubcourier::UpdateHubFirmware(DisplayEDIDInfo& display, std::string& file,
                                  std::function<void(float)> progress) {
  return mpImpl->UpdateHubFirmware(display, file, std::move(progress));
}

const std::string Hubcourier::Version() { return mpImpl->Version(); }

int Hubcourier::SetCurrentUserColorMode(DisplayEDIDInfo& display, UserColorMode& mode) {
  return mpImpl->SetCurrentUserColorMode(display, mode);
}

int Hubcourier::GetCurrentUserColorMode(DisplayEDIDInfo& display, UserColorMode& mode) {
  return mpImpl->GetCurrentUserColorMode(display, mode);
}

int Hubcourier::SetupUserCalibrationData(DisplayEDIDInfo& display, SetupCalibrationData& data) {
  return mpImpl->SetupUserCalibrationData(display, data);
}

int Hubcourier::SetUserCalibrationGamma(DisplayEDIDInfo& display, ScalerType& scalerType, GammaSetColorType& color,
                                        GammaType& gammaType, std::function<double(double)> curve) {
  return mpImpl->SetUserCalibrationGamma(display, scalerType, color, gammaType, curve);
}

int Hubcourier::GetUserCalibrationGamma(DisplayEDIDInfo& display, ScalerType& scalerType, GammaGetColorType& color,
                                        GammaType& gammaType, std::vector<double>& levels) {
  return mpImpl->GetUserCalibrationGamma(display, scalerType, color, gammaType, levels);
}

int Hubcourier::SetUserCalibrationMatrix(DisplayEDIDInfo& display, UserColorMode& mode, ScalerType& scalerType,
                                         Matrix& matrix) {
  return mpImpl->SetUserCalibrationMatrix(display, mode, scalerType, matrix);
}

int Hubcourier::GetUserCalibrationMatrix(DisplayEDIDInfo& display, UserColorMode& mode, ScalerType& scalerType,
                                         Matrix& matrix) {
  return mpImpl->GetUserCalibrationMatrix(display, mode, scalerType, matrix);
}

int Hubcourier::SetupRgbPattern(DisplayEDIDInfo& display, RgbPatternMode& pattern, int r, int g, int b) {
  return mpImpl->SetupRgbPattern(display, pattern, r, g, b);
}

int Hubcourier::SetCalibrationTime(DisplayEDIDInfo& display, UserColorMode& mode, tm& time) {
  return mpImpl->SetCalibrationTime(display, mode, time);
}

int Hubcourier::GetCalibrationTime(DisplayEDIDInfo& display, UserColorMode& mode, tm& time) {
  return mpImpl->GetCalibrationTime(display, mode, time);
}

int Hubcourier::ClearUserCalibrationUniformityData(DisplayEDIDInfo& display, UserColorMode& mode) {
  return mpImpl->ClearUserCalibrationUniformityData(display, mode);
}

int Hubcourier::SetupUserCalibrationUniformityData(DisplayEDIDInfo& display, UserColorMode& mode,
                                                   std::vector<double>& a, std::vector<double>& b,
                                                   std::vector<double>& c) {
  return mpImpl->SetupUserCalibrationUniformityData(display, mode, a, b, c);
}

int Hubcourier::SaveUserCalibrationUniformityData(DisplayEDIDInfo& display) {
  return mpImpl->SaveUserCalibrationUniformityData(display);
}

int Hubcourier::SetUserCalibrationUniformity(DisplayEDIDInfo& display, UserColorMode& mode,
                                             UserCalibrationUniformity& state) {
  return mpImpl->SetUserCalibrationUniformity(display, mode, state);
}

int Hubcourier::GetUserCalibrationUniformity(DisplayEDIDInfo& display, UserColorMode& mode,
                                             UserCalibrationUniformity& state) {
  return mpImpl->GetUserCalibrationUniformity(display, mode, state);
}

int Hubcourier::SetPresetColorAdditionalMatrix(DisplayEDIDInfo& display, ScalerType& scalerType, Matrix& matrix) {
  return mpImpl->SetPresetColorAdditionalMatrix(display, scalerType, matrix);
}

int Hubcourier::GetPresetColorAdditionalMatrix(DisplayEDIDInfo& display, ScalerType& scalerType, Matrix& matrix) {
  return mpImpl->GetPresetColorAdditionalMatrix(display, scalerType, matrix);
}

int Hubcourier::SetPresetColorAdditionalMatrixStatus(DisplayEDIDInfo& display, bool& enabled) {
  return mpImpl->SetPresetColorAdditionalMatrixStatus(display, enabled);
}

int Hubcourier::GetPresetColorAdditionalMatrixStatus(DisplayEDIDInfo& display, bool& enabled) {
  return mpImpl->GetPresetColorAdditionalMatrixStatus(display, enabled);
}

int Hubcourier::GetPanelDefaultMatrix(DisplayEDIDInfo& display, std::vector<unsigned char>& bytes) {
  return mpImpl->GetPanelDefaultMatrix(display, bytes);
}

int Hubcourier::CustomizedCommandsGetMonitorSN(DisplayEDIDInfo& display, std::wstring& text) {
  return mpImpl->CustomizedCommandsGetMonitorSN(display, text);
}

int Hubcourier::CustomizedCommandsGetMonitorName(DisplayEDIDInfo& display, std::wstring& text) {
  return mpImpl->CustomizedCommandsGetMonitorName(display, text);
}

int Hubcourier::CustomizedCommandsGetMonitorPanelName(DisplayEDIDInfo& display, std::wstring& text) {
  return mpImpl->CustomizedCommandsGetMonitorPanelName(display, text);
}

int Hubcourier::CustomizedCommandsGetMonitorFwInfo(DisplayEDIDInfo& display, std::wstring& text) {
  return mpImpl->CustomizedCommandsGetMonitorFwInfo(display, text);
}

int Hubcourier::CustomizedCommandsGetCurrentSourceEDID(DisplayEDIDInfo& display, std::vector<unsigned char>& edid) {
  return mpImpl->CustomizedCommandsGetCurrentSourceEDID(display, edid);
}

int Hubcourier::GetGammaStep(ScalerType& scalerType, GammaType& gammaType, int& points) {
  return mpImpl->GetGammaStep(scalerType, gammaType, points);
}

int Hubcourier::EncodeDoubleGammaToCharGamma(ScalerType& scalerType, GammaType& gammaType, std::vector<double>& levels,
                                             std::vector<unsigned char>& bytes) {
  return mpImpl->EncodeDoubleGammaToCharGamma(scalerType, gammaType, levels, bytes);
}

int Hubcourier::DecodeCharGammaToDoubleGamma(ScalerType& scalerType, GammaType& gammaType,
                                             std::vector<unsigned char>& bytes, std::vector<double>& levels) {
  return mpImpl->DecodeCharGammaToDoubleGamma(scalerType, gammaType, bytes, levels);
}
