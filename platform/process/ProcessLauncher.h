#pragma once

// Starting programs without a shell: the arguments are passed as they are, never parsed or
// expanded.

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

class ProcessLauncher {
 public:
  // Starts kProgramPath (absolute) detached from the caller: in a new session, standard
  // streams on /dev/null, no other descriptor inherited, not a child of the caller (nothing
  // to reap), with the caller's environment and working folder. kArguments follow the program path as argv[1...].
  // True once the program runs (*pPid set when given); false with *pError set when the
  // program cannot be executed.
  static bool StartDetached(const std::string& kProgramPath,
                            const std::vector<std::string>& kArguments, pid_t* pPid,
                            std::string* pError);

  // StartDetached of the program kFileName in kFolder, the calling module's folder
  // (ORBIS_THIS_MODULE_FOLDER()). kFileName must be a plain file name.
  static bool StartDetachedInFolder(const std::string& kFolder, const std::string& kFileName,
                                    const std::vector<std::string>& kArguments, pid_t* pPid,
                                    std::string* pError);

  // Runs kProgram and waits for it to end; standard streams are the caller's. kProgram is an
  // absolute path or a plain name looked up in PATH. Result: the exit code (0 to 255), -1
  // when the program was ended by a signal, -2 when it could not be started (*pError set).
  static int Run(const std::string& kProgram, const std::vector<std::string>& kArguments,
                 std::string* pError);
};

}  // namespace platform
