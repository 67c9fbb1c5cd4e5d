#include "screenkeep/ScreenkeepLog.h"

void ScreenkeepLog::SetStream(std::shared_ptr<std::wofstream> pStream) {
  std::lock_guard<std::mutex> lock(mMutex);
  mpStream = std::move(pStream);
}

void ScreenkeepLog::Enable(bool enable) {
  std::lock_guard<std::mutex> lock(mMutex);
  mEnabled = enable;
}

void ScreenkeepLog::Write(const std::string& kText) {
  std::lock_guard<std::mutex> lock(mMutex);
  if (!mEnabled || !mpStream) return;
  // ASCII only: the stream's locale belongs to its owner and may be the "C" locale.
  std::wstring line = L"[Screenkeep] ";
  for (unsigned char c : kText) line.push_back(c < 0x80 ? wchar_t(c) : L'?');
  *mpStream << line << L'\n';
  mpStream->flush();
}
