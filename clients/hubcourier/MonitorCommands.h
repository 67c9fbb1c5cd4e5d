#pragma once

// The maker's monitor commands over the service's two raw transfers: builds each message,
// picks its delay and read size, chunks the long transfers, checks and parses the answers.
// The transfers are a CommandTransport, so the logic is tested without a service; a
// transfer that breaks throws and ends the command at once.
//
// Message: [0x80 + bytes that follow] [0x90 command | 0x91 query] [sub-command] [parameters].
// Answer as the transport hands it back (read size - 2 bytes): [0x80 + bytes that follow]
// 91 00 [sub-command] [data].

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "hubcourier/Hubcourier.h"

namespace hubcourier {

class CommandTransport {
 public:
  virtual ~CommandTransport() = default;
  // A message without an answer; the service's code.
  virtual int Write(int delayMs, const std::vector<std::uint8_t>& kMessage) = 0;
  // A message and its answer, read delayMs later; on 0 reply holds the answer.
  virtual int Query(int delayMs, const std::vector<std::uint8_t>& kMessage, int readSize,
                    std::vector<std::uint8_t>& reply) = 0;
};

class MonitorCommands {
 public:
  using H = Hubcourier;

  static constexpr int kNothingToSend = -1;
  static constexpr int kChunkedReadFailed = -6;
  static constexpr int kAnswerFailed = -7;

  explicit MonitorCommands(CommandTransport& transport) : mTransport(transport) {}

  int SetCurrentUserColorMode(H::UserColorMode mode);
  int GetCurrentUserColorMode(H::UserColorMode& mode);
  int SetupUserCalibrationData(H::SetupCalibrationData data);
  int SetUserCalibrationGamma(H::ScalerType scalerType, H::GammaSetColorType color, H::GammaType gammaType,
                              const std::function<double(double)>& kCurve);
  int GetUserCalibrationGamma(H::ScalerType scalerType, H::GammaGetColorType color, H::GammaType gammaType,
                              std::vector<double>& levels);
  int SetUserCalibrationMatrix(H::UserColorMode mode, H::ScalerType scalerType, const H::Matrix& kMatrix);
  int GetUserCalibrationMatrix(H::UserColorMode mode, H::ScalerType scalerType, H::Matrix& matrix);
  int SetupRgbPattern(H::RgbPatternMode pattern, int r, int g, int b);
  int SetCalibrationTime(H::UserColorMode mode, const tm& kTime);
  int GetCalibrationTime(H::UserColorMode mode, tm& time);
  int ClearUserCalibrationUniformityData(H::UserColorMode mode);
  int SetupUserCalibrationUniformityData(H::UserColorMode mode, const std::vector<double>& kA,
                                         const std::vector<double>& kB, const std::vector<double>& kC);
  int SaveUserCalibrationUniformityData();
  int SetUserCalibrationUniformity(H::UserColorMode mode, H::UserCalibrationUniformity state);
  int GetUserCalibrationUniformity(H::UserColorMode mode, H::UserCalibrationUniformity& state);
  int SetPresetColorAdditionalMatrix(H::ScalerType scalerType, const H::Matrix& kMatrix);
  int GetPresetColorAdditionalMatrix(H::ScalerType scalerType, H::Matrix& matrix);
  int SetPresetColorAdditionalMatrixStatus(bool enabled);
  int GetPresetColorAdditionalMatrixStatus(bool& enabled);
  int GetPanelDefaultMatrix(std::vector<unsigned char>& bytes);
  int GetMonitorSN(std::wstring& text);
  int GetMonitorName(std::wstring& text);
  int GetMonitorPanelName(std::wstring& text);
  int GetMonitorFwInfo(std::wstring& text);
  int GetCurrentSourceEDID(std::vector<unsigned char>& edid);

  // One uniformity point: round((1 - x) * 4095) of each channel as 13-bit numbers packed in
  // five bytes. false when a value is NaN or its number does not fit 13 bits.
  static bool UniformityEntry(double a, double b, double c, std::uint8_t* pEntry);
  // The printable ASCII bytes of kBytes, as wide text.
  static std::wstring PrintableText(const std::uint8_t* kBytes, std::size_t count);

 private:
  // A query whose answer must be exactly kHead followed by dataSize bytes: 0 with the data,
  // the service's code when the transfer fails, kFailed when the answer does not match.
  int CheckedQuery(const std::vector<std::uint8_t>& kMessage, const std::vector<std::uint8_t>& kHead,
                   std::size_t dataSize, int failed, std::vector<std::uint8_t>& data);
  int TextQuery(std::uint8_t sub, std::size_t length, std::wstring& text);
  int MatrixWrite(std::uint8_t sub, const std::vector<std::uint8_t>& kPrefix, H::ScalerType scalerType, bool scaled,
                  const H::Matrix& kMatrix);
  // Writes the chunks in order, stopping at the first that fails.
  int WriteChunks(const std::vector<std::vector<std::uint8_t>>& kChunks, int delayMs, int lastDelayMs);

  CommandTransport& mTransport;
};

}  // namespace hubcourier
