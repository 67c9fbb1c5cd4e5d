#pragma once

// The desk file shared by every process of a run. Readers take a shared lock, writers an
// exclusive one (flock on "<desk>.lock" beside the file); a rewrite goes to a temporary
// file in the same folder that is then renamed over the desk, so no reader ever sees half
// a file. A change that only consumes a fault count is a rewrite too, which is how a
// "fails N times" switch counts across processes.

#include "desk/Desk.h"

#include <functional>
#include <string>
#include <vector>

namespace simdesk {

class DeskFile {
 public:
  static constexpr const char* kEnvironmentVariable = "ORBIS_SIM_DESK";

  explicit DeskFile(std::string path);

  // The desk named by ORBIS_SIM_DESK; empty when unset.
  static std::string PathFromEnvironment();

  const std::string& Path() const { return mPath; }

  // Reads the desk under a shared lock.
  bool Load(Desk& desk, std::string* pError) const;

  // Replaces the desk under an exclusive lock.
  bool Save(const Desk& kDesk, std::string* pError) const;

  // One transaction: loads under the exclusive lock and runs change, which may append
  // journal lines; rewrites the file when change returns true, then appends the lines to
  // the desk's journal (if it has one). false with *pError when the desk cannot be read or
  // written; change's own outcome travels in its captures.
  using Change = std::function<bool(Desk& desk, std::vector<std::string>& journalLines)>;
  bool Update(const Change& kChange, std::string* pError) const;

  // A path of the desk file taken relative to the desk's folder (absolute ones unchanged).
  std::string Resolve(const std::string& kPath) const;

  // The journal file of desk; empty when it keeps none.
  std::string JournalPath(const Desk& kDesk) const;

  // The journal's lines without their process-id prefix; empty when there is none.
  static std::vector<std::string> ReadJournal(const std::string& kJournalPath);

 private:
  std::string mPath;
};

}  // namespace simdesk
