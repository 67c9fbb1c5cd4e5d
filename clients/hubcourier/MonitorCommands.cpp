/*
 * Builds the monitor's vendor command messages and sends them through mTransport's Write and
 * Query. Writes use opcode 0x90 and queries 0x91, each followed by a sub-command byte.
 * CheckedQuery accepts an answer only when it has the exact expected length and starts with the
 * head AnswerHead builds. Gamma tables, uniformity data and the source EDID are larger than one
 * message, so they are split into chunks: writes go through WriteChunks and reads repeat
 * CheckedQuery at moving offsets. Input that cannot be encoded returns kNothingToSend before any
 * transfer.
 */
#include "hubcourier/MonitorCommands.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "hubcourier/GammaCodec.h"
#include "hubcourier/MatrixCodec.h"
#include "text/TextConvert.h"

namespace hubcourier {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kCommand = 0x90;
constexpr std::uint8_t kQuery = 0x91;
constexpr int kDelayMs = 100;
constexpr int kCalibrationDataDelayMs = 350;
constexpr int kLastGammaChunkDelayMs = 150;

constexpr std::uint8_t kSubColorMode = 0x01;
constexpr std::uint8_t kSubCalibrationData = 0x02;
constexpr std::uint8_t kSubGamma = 0x03;
constexpr std::uint8_t kSubUserMatrix = 0x04;
constexpr std::uint8_t kSubRgbPattern = 0x10;
constexpr std::uint8_t kSubPresetMatrix = 0x20;
constexpr std::uint8_t kSubPresetMatrixStatus = 0x21;
constexpr std::uint8_t kSubPanelMatrix = 0x22;
constexpr std::uint8_t kSubCalibrationTime = 0x40;
constexpr std::uint8_t kSubMonitorSerial = 0x41;
constexpr std::uint8_t kSubMonitorName = 0x42;
constexpr std::uint8_t kSubPanelName = 0x43;
constexpr std::uint8_t kSubFirmwareInfo = 0x44;
constexpr std::uint8_t kSubSourceEdid = 0x45;
constexpr std::uint8_t kSubClearUniformity = 0x70;
constexpr std::uint8_t kSubUniformityData = 0x72;
constexpr std::uint8_t kSubSaveUniformity = 0x73;
constexpr std::uint8_t kSubUniformityState = 0x74;

// Preset matrix status byte: 2 means on and 1 means off. An answer holding any other value is
// refused.
constexpr std::uint8_t kStatusOn = 2;
constexpr std::uint8_t kStatusOff = 1;

// Chunked reads (gamma tables and the source EDID) ask for at most 16 data bytes per query.
constexpr std::size_t kReadChunk = 16;
constexpr std::size_t kEdidSize = 128;
constexpr std::size_t kPanelMatrixBytes = 10;
constexpr std::size_t kUniformityEntryBytes = 5;
constexpr std::size_t kUniformityEntriesPerChunk = 20;
// The chunk number travels in one byte.
constexpr std::size_t kMaxUniformityChunks = 256;

// Keeps only the low 8 bits. A 16-bit value is sent as Low(v) followed by Low(v >> 8).
std::uint8_t Low(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

// [0x80 + bytes that follow] opcode sub parameters...
Bytes Message(std::uint8_t opcode, std::uint8_t sub, const Bytes& kParameters = {}) {
  // The first byte is 0x80 plus the count of the opcode, the sub-command and the parameters.
  // Message(0x90, 0x01, {3}) gives 83 90 01 03.
  Bytes message{static_cast<std::uint8_t>(0x80 + 2 + kParameters.size()), opcode, sub};
  message.insert(message.end(), kParameters.begin(), kParameters.end());
  return message;
}

bool FitsWord(int value) { return value >= 0 && value <= 0xFFFF; }

// A calendar field sent as kRaw + kOffset in one byte. The raw field is tested before
// the sum is made: the caller's record may hold any int, and the sum must not overflow.
bool CalendarByte(int raw, int offset, std::uint8_t* pByte) {
  // The range is checked on the raw field so the sum cannot overflow int. For the year the offset
  // is -100, so tm_year 124 gives byte 24, and only 100..355 is accepted.
  if (raw < -offset || raw > 0xFF - offset) return false;
  *pByte = static_cast<std::uint8_t>(raw + offset);
  return true;
}

// 13-bit two's complement: -4096 .. 4095.
bool UniformityNumber(double x, int& number) {
  // x = 1 maps to 0, x = 0 to 4095 and x = 0.5 to round(2047.5) = 2048. A NaN or any x outside
  // about -0.0002..2.0 is refused. The mask keeps 13 bits, so -1 becomes 0x1FFF.
  const double kValue = std::round((1.0 - x) * 4095.0);
  if (std::isnan(kValue) || kValue < -4096.0 || kValue > 4095.0) return false;
  number = static_cast<int>(kValue) & 0x1FFF;
  return true;
}

}  // namespace

int MonitorCommands::CheckedQuery(const Bytes& kMessage, const Bytes& kHead, std::size_t dataSize, int failed,
                                  Bytes& data) {
  // The read asks for two bytes beyond the expected head and data. The reply is still accepted
  // only when it is exactly head plus data long.
  const int kReadSize = static_cast<int>(kHead.size() + dataSize + 2);
  Bytes reply;
  const int kResult = mTransport.Query(kDelayMs, kMessage, kReadSize, reply);
  if (kResult != 0) return kResult;
  // A wrong length or a head mismatch returns the caller's chosen code (kAnswerFailed or
  // kChunkedReadFailed), and data is left untouched.
  if (reply.size() != kHead.size() + dataSize || !std::equal(kHead.begin(), kHead.end(), reply.begin())) {
    return failed;
  }
  data.assign(reply.begin() + static_cast<std::ptrdiff_t>(kHead.size()), reply.end());
  return 0;
}

namespace {

// The answer's head: [0x80 + bytes that follow] 91 00 sub, then any echoed bytes.
Bytes AnswerHead(std::uint8_t sub, std::size_t dataSize, const Bytes& kEcho = {}) {
  // The length byte counts 91, 00, the sub-command, any echo and the data. The colour mode answer
  // head is 88 91 00 01 (0x80 + 3 + 5).
  Bytes head{static_cast<std::uint8_t>(0x80 + 3 + kEcho.size() + dataSize), kQuery, 0x00, sub};
  head.insert(head.end(), kEcho.begin(), kEcho.end());
  return head;
}

}  // namespace

int MonitorCommands::WriteChunks(const std::vector<Bytes>& kChunks, int delayMs, int lastDelayMs) {
  int result = 0;
  for (std::size_t i = 0; i < kChunks.size(); ++i) {
    // Only the final chunk waits lastDelayMs; every earlier chunk waits delayMs.
    result = mTransport.Write(i + 1 == kChunks.size() ? lastDelayMs : delayMs, kChunks[i]);
    // A table with a missing piece is not what the caller asked for.
    if (result != 0) return result;
  }
  return result;
}

int MonitorCommands::SetCurrentUserColorMode(H::UserColorMode mode) {
  return mTransport.Write(kDelayMs, Message(kCommand, kSubColorMode, {Low(mode)}));
}

int MonitorCommands::GetCurrentUserColorMode(H::UserColorMode& mode) {
  constexpr std::size_t kData = 5;
  Bytes data;
  const int kResult =
      CheckedQuery(Message(kQuery, kSubColorMode), AnswerHead(kSubColorMode, kData), kData, kChunkedReadFailed, data);
  // Of the five data bytes, only the fifth holds the mode.
  if (kResult == 0) mode = static_cast<H::UserColorMode>(data[4]);
  return kResult;
}

int MonitorCommands::SetupUserCalibrationData(H::SetupCalibrationData data) {
  return mTransport.Write(kCalibrationDataDelayMs, Message(kCommand, kSubCalibrationData, {Low(data)}));
}

int MonitorCommands::SetUserCalibrationGamma(H::ScalerType scalerType, H::GammaSetColorType color,
                                             H::GammaType gammaType, const std::function<double(double)>& kCurve) {
  GammaCodingParams params;
  // A scaler and gamma pair with no coding parameters, or a curve that fails to encode, sends
  // nothing.
  if (!GetGammaCodingParams(scalerType, gammaType, params)) return kNothingToSend;
  Bytes packed;
  if (EncodeGamma(scalerType, gammaType, kCurve, packed) != 0) return kNothingToSend;
  std::vector<Bytes> chunks;
  for (std::size_t offset = 0; offset < packed.size();) {
    // Each chunk's parameters are the gamma type, the colour, the chunk length n in one byte, the
    // offset low byte then high byte, and then n packed bytes.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(params.writeChunk), packed.size() - offset);
    Bytes parameters{Low(gammaType), Low(color), static_cast<std::uint8_t>(n), Low(static_cast<int>(offset)),
                     Low(static_cast<int>(offset >> 8))};
    parameters.insert(parameters.end(), packed.begin() + static_cast<std::ptrdiff_t>(offset),
                      packed.begin() + static_cast<std::ptrdiff_t>(offset + n));
    chunks.push_back(Message(kCommand, kSubGamma, parameters));
    offset += n;
  }
  return WriteChunks(chunks, kDelayMs, kLastGammaChunkDelayMs);
}

int MonitorCommands::GetUserCalibrationGamma(H::ScalerType scalerType, H::GammaGetColorType color,
                                             H::GammaType gammaType, std::vector<double>& levels) {
  levels.clear();
  GammaCodingParams params;
  // The read mirrors the write layout but always asks for at most 16 bytes per query, whatever
  // writeChunk is. The first failed chunk ends the read with levels left empty.
  if (!GetGammaCodingParams(scalerType, gammaType, params)) return kAnswerFailed;
  const std::size_t kPacked = static_cast<std::size_t>(params.packedSize);
  Bytes collected;
  for (std::size_t offset = 0; offset < kPacked;) {
    const std::size_t n = std::min(kReadChunk, kPacked - offset);
    const Bytes kMessage = Message(kQuery, kSubGamma,
                                   {Low(gammaType), Low(color), static_cast<std::uint8_t>(n),
                                    Low(static_cast<int>(offset)), Low(static_cast<int>(offset >> 8))});
    Bytes data;
    if (CheckedQuery(kMessage, AnswerHead(kSubGamma, n), n, kChunkedReadFailed, data) != 0) {
      return kChunkedReadFailed;
    }
    collected.insert(collected.end(), data.begin(), data.end());
    offset += n;
  }
  if (collected.size() != kPacked) return kChunkedReadFailed;
  return DecodeGamma(scalerType, gammaType, collected, levels) == 0 ? 0 : kAnswerFailed;
}

int MonitorCommands::MatrixWrite(std::uint8_t sub, const Bytes& kPrefix, H::ScalerType scalerType, bool scaled,
                                 const H::Matrix& kMatrix) {
  Bytes encoded;
  // An ill-shaped matrix sends nothing. The message is the prefix, the byte count 18 and the 18
  // encoded bytes.
  if (MatrixToBytes(scalerType, scaled, kMatrix, encoded) != 0) return kNothingToSend;
  Bytes parameters = kPrefix;
  parameters.push_back(static_cast<std::uint8_t>(encoded.size()));
  parameters.insert(parameters.end(), encoded.begin(), encoded.end());
  return mTransport.Write(kDelayMs, Message(kCommand, sub, parameters));
}

int MonitorCommands::SetUserCalibrationMatrix(H::UserColorMode mode, H::ScalerType scalerType,
                                              const H::Matrix& kMatrix) {
  // User matrices travel unscaled; the preset matrix in SetPresetColorAdditionalMatrix uses the
  // scaled form.
  return MatrixWrite(kSubUserMatrix, {Low(mode)}, scalerType, false, kMatrix);
}

int MonitorCommands::GetUserCalibrationMatrix(H::UserColorMode mode, H::ScalerType scalerType, H::Matrix& matrix) {
  matrix.clear();
  Bytes data;
  // The query sends the mode and the byte count 18. The answer must be exactly 18 data bytes after
  // the head.
  const int kResult = CheckedQuery(Message(kQuery, kSubUserMatrix, {Low(mode), kMatrixBytes}),
                                   AnswerHead(kSubUserMatrix, kMatrixBytes), kMatrixBytes, kAnswerFailed, data);
  if (kResult != 0) return kResult;
  return BytesToMatrix(scalerType, false, data, matrix) == 0 ? 0 : kAnswerFailed;
}

int MonitorCommands::SetupRgbPattern(H::RgbPatternMode pattern, int r, int g, int b) {
  // Each channel must fit in 16 bits, 0..65535. It is sent low byte first.
  if (!FitsWord(r) || !FitsWord(g) || !FitsWord(b)) return kNothingToSend;
  return mTransport.Write(
      kDelayMs,
      Message(kCommand, kSubRgbPattern, {Low(pattern), Low(r), Low(r >> 8), Low(g), Low(g >> 8), Low(b), Low(b >> 8)}));
}

int MonitorCommands::SetCalibrationTime(H::UserColorMode mode, const tm& kTime) {
  // Month counts from 1 and the year from 2000, so the year ends with 2255.
  const std::pair<int, int> kFields[] = {
      {kTime.tm_mday, 0}, {kTime.tm_mon, 1}, {kTime.tm_year, -100}, {kTime.tm_hour, 0}, {kTime.tm_min, 0}};
  Bytes parameters{Low(mode)};
  for (const auto& [kRaw, kOffset] : kFields) {
    std::uint8_t byte = 0;
    // Any field out of range returns before anything is written. Bytes go in the order day, month,
    // year, hour, minute.
    if (!CalendarByte(kRaw, kOffset, &byte)) return kNothingToSend;
    parameters.push_back(byte);
  }
  return mTransport.Write(kDelayMs, Message(kCommand, kSubCalibrationTime, parameters));
}

int MonitorCommands::GetCalibrationTime(H::UserColorMode mode, tm& time) {
  constexpr std::size_t kData = 5;
  Bytes data;
  const int kResult = CheckedQuery(Message(kQuery, kSubCalibrationTime, {Low(mode)}),
                                   AnswerHead(kSubCalibrationTime, kData, {Low(mode)}), kData, kAnswerFailed, data);
  if (kResult != 0) return kResult;
  // This reverses SetCalibrationTime's offsets. Seconds and the derived fields are zeroed, not
  // computed, so tm_wday is 0 whatever the date.
  time.tm_mday = data[0];
  time.tm_mon = data[1] - 1;
  time.tm_year = data[2] + 100;
  time.tm_hour = data[3];
  time.tm_min = data[4];
  time.tm_sec = 0;
  time.tm_wday = 0;
  time.tm_yday = 0;
  time.tm_isdst = 0;
  return 0;
}

int MonitorCommands::ClearUserCalibrationUniformityData(H::UserColorMode mode) {
  return mTransport.Write(kDelayMs, Message(kCommand, kSubClearUniformity, {Low(mode)}));
}

bool MonitorCommands::UniformityEntry(double a, double b, double c, std::uint8_t* pEntry) {
  int x = 0;
  int y = 0;
  int z = 0;
  if (!UniformityNumber(a, x) || !UniformityNumber(b, y) || !UniformityNumber(c, z)) return false;
  // Five bytes per entry. Byte 0 holds bit 12 of x, y and z in bits 6, 5 and 4, with x bits 8..11
  // below them. Byte 2 holds the y and z bits 8..11 as two nibbles, and the remaining bytes hold
  // the low bytes. For x = 0x1FFF, byte 0 gets 0x4F and byte 1 0xFF.
  pEntry[0] =
      static_cast<std::uint8_t>(((x >> 12) & 1) << 6 | ((y >> 12) & 1) << 5 | ((z >> 12) & 1) << 4 | ((x >> 8) & 0x0F));
  pEntry[1] = static_cast<std::uint8_t>(x & 0xFF);
  pEntry[2] = static_cast<std::uint8_t>(((y >> 8) & 0x0F) << 4 | ((z >> 8) & 0x0F));
  pEntry[3] = static_cast<std::uint8_t>(y & 0xFF);
  pEntry[4] = static_cast<std::uint8_t>(z & 0xFF);
  return true;
}

int MonitorCommands::SetupUserCalibrationUniformityData(H::UserColorMode mode, const std::vector<double>& kA,
                                                        const std::vector<double>& kB, const std::vector<double>& kC) {
  const std::size_t kPoints = kA.size();
  // All three lists must hold the same number of points, and at least one.
  if (kPoints == 0 || kB.size() != kPoints || kC.size() != kPoints) return kNothingToSend;
  // At most 256 chunks of 20 entries fit, so the limit is 5120 points.
  if ((kPoints + kUniformityEntriesPerChunk - 1) / kUniformityEntriesPerChunk > kMaxUniformityChunks) {
    return kNothingToSend;
  }
  Bytes entries(kPoints * kUniformityEntryBytes);
  // Every entry is encoded before the first write, so one bad value sends nothing at all.
  for (std::size_t i = 0; i < kPoints; ++i) {
    if (!UniformityEntry(kA[i], kB[i], kC[i], &entries[i * kUniformityEntryBytes])) return kNothingToSend;
  }
  std::vector<Bytes> chunks;
  for (std::size_t first = 0, k = 0; first < kPoints; first += kUniformityEntriesPerChunk, ++k) {
    const std::size_t kLength = std::min(kUniformityEntriesPerChunk, kPoints - first) * kUniformityEntryBytes;
    // Chunk parameters are the mode, the byte length (up to 100) and the chunk index. With 45
    // points the lengths are 100, 100 and 25, with indexes 0, 1 and 2.
    Bytes parameters{Low(mode), static_cast<std::uint8_t>(kLength), static_cast<std::uint8_t>(k)};
    const auto kBegin = entries.begin() + static_cast<std::ptrdiff_t>(first * kUniformityEntryBytes);
    parameters.insert(parameters.end(), kBegin, kBegin + static_cast<std::ptrdiff_t>(kLength));
    chunks.push_back(Message(kCommand, kSubUniformityData, parameters));
  }
  return WriteChunks(chunks, kDelayMs, kDelayMs);
}

int MonitorCommands::SaveUserCalibrationUniformityData() {
  return mTransport.Write(kDelayMs, Message(kCommand, kSubSaveUniformity));
}

int MonitorCommands::SetUserCalibrationUniformity(H::UserColorMode mode, H::UserCalibrationUniformity state) {
  return mTransport.Write(kDelayMs, Message(kCommand, kSubUniformityState, {Low(mode), Low(state)}));
}

int MonitorCommands::GetUserCalibrationUniformity(H::UserColorMode mode, H::UserCalibrationUniformity& state) {
  Bytes data;
  const int kResult = CheckedQuery(Message(kQuery, kSubUniformityState, {Low(mode)}),
                                   AnswerHead(kSubUniformityState, 1), 1, kAnswerFailed, data);
  if (kResult == 0) state = static_cast<H::UserCalibrationUniformity>(data[0]);
  return kResult;
}

int MonitorCommands::SetPresetColorAdditionalMatrix(H::ScalerType scalerType, const H::Matrix& kMatrix) {
  return MatrixWrite(kSubPresetMatrix, {}, scalerType, true, kMatrix);
}

int MonitorCommands::GetPresetColorAdditionalMatrix(H::ScalerType scalerType, H::Matrix& matrix) {
  // One byte of the monitor's own before the matrix.
  constexpr std::size_t kData = kMatrixBytes + 1;
  Bytes data;
  const int kResult = CheckedQuery(Message(kQuery, kSubPresetMatrix, {kMatrixBytes}),
                                   AnswerHead(kSubPresetMatrix, kData), kData, kAnswerFailed, data);
  if (kResult != 0) return kResult;
  // The leading byte is dropped so that the remaining 18 bytes make the matrix.
  return BytesToMatrix(scalerType, true, Bytes(data.begin() + 1, data.end()), matrix) == 0 ? 0 : kAnswerFailed;
}

int MonitorCommands::SetPresetColorAdditionalMatrixStatus(bool enabled) {
  return mTransport.Write(kDelayMs, Message(kCommand, kSubPresetMatrixStatus, {enabled ? kStatusOn : kStatusOff}));
}

int MonitorCommands::GetPresetColorAdditionalMatrixStatus(bool& enabled) {
  Bytes data;
  const int kResult = CheckedQuery(Message(kQuery, kSubPresetMatrixStatus), AnswerHead(kSubPresetMatrixStatus, 1), 1,
                                   kAnswerFailed, data);
  if (kResult != 0) return kResult;
  // enabled is set before the status byte is checked, so when kAnswerFailed is returned it holds
  // false.
  enabled = data[0] == kStatusOn;
  return data[0] == kStatusOn || data[0] == kStatusOff ? 0 : kAnswerFailed;
}

int MonitorCommands::GetPanelDefaultMatrix(std::vector<unsigned char>& bytes) {
  bytes.clear();
  Bytes data;
  const int kResult = CheckedQuery(Message(kQuery, kSubPanelMatrix), AnswerHead(kSubPanelMatrix, kPanelMatrixBytes),
                                   kPanelMatrixBytes, kAnswerFailed, data);
  // The ten bytes are passed on as read, with no decoding.
  if (kResult == 0) bytes.assign(data.begin(), data.end());
  return kResult;
}

std::wstring MonitorCommands::PrintableText(const std::uint8_t* kBytes, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    // Only printable ASCII (0x20..0x7E) is kept; any other byte is dropped, not replaced.
    if (kBytes[i] >= 0x20 && kBytes[i] <= 0x7E) text.push_back(static_cast<char>(kBytes[i]));
  }
  return platform::Utf8ToWide(text);
}

int MonitorCommands::TextQuery(std::uint8_t sub, std::size_t length, std::wstring& text) {
  Bytes data;
  const int kResult = CheckedQuery(Message(kQuery, sub), AnswerHead(sub, length), length, kAnswerFailed, data);
  if (kResult == 0) text = PrintableText(data.data(), data.size());
  return kResult;
}

// Each text answer has a fixed length: 12 bytes for the serial and the name, 20 for the panel name
// and 18 for the firmware info.
int MonitorCommands::GetMonitorSN(std::wstring& text) { return TextQuery(kSubMonitorSerial, 12, text); }
int MonitorCommands::GetMonitorName(std::wstring& text) { return TextQuery(kSubMonitorName, 12, text); }
int MonitorCommands::GetMonitorPanelName(std::wstring& text) { return TextQuery(kSubPanelName, 20, text); }
int MonitorCommands::GetMonitorFwInfo(std::wstring& text) { return TextQuery(kSubFirmwareInfo, 18, text); }

int MonitorCommands::GetCurrentSourceEDID(std::vector<unsigned char>& edid) {
  edid.clear();
  Bytes collected;
  for (std::size_t offset = 0; offset < kEdidSize;) {
    // The 128 bytes are read in eight queries of 16. The first failure ends the read with edid
    // left empty.
    const std::size_t n = std::min(kReadChunk, kEdidSize - offset);
    // The offset goes high byte first here; the answer echoes the three parameter bytes.
    const Bytes kParameters{static_cast<std::uint8_t>(n), Low(static_cast<int>(offset >> 8)),
                            Low(static_cast<int>(offset))};
    Bytes data;
    if (CheckedQuery(Message(kQuery, kSubSourceEdid, kParameters), AnswerHead(kSubSourceEdid, n + 3), n + 3,
                     kChunkedReadFailed, data) != 0) {
      return kChunkedReadFailed;
    }
    // The first three data bytes echo the request's parameters and are skipped.
    collected.insert(collected.end(), data.begin() + 3, data.end());
    offset += n;
  }
  if (collected.size() != kEdidSize) return kChunkedReadFailed;
  edid.assign(collected.begin(), collected.end());
  return 0;
}

}  // namespace hubcourier
