#pragma once

// Result codes of the services' procedures.

#include <cstdint>

namespace services {

struct ServiceResult {
  static constexpr std::int32_t kOk = 0;
  static constexpr std::int32_t kSystemCallFailed = -1;      // also: a failed remote call
  static constexpr std::int32_t kTargetDisplayNotExist = -2; // m_n_err_target_display_not_exist
  static constexpr std::int32_t kCommandFail = -6;           // m_n_err_command_fail
  static constexpr std::int32_t kFirmwareUpdateFailed = -9;
  static constexpr std::int32_t kScalerBusy = -10;
};

}  // namespace services
