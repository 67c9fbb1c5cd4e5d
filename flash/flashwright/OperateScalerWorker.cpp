/*
 * Runs one engine call from start to finish. It allocates the option set, publishes it in the run
 * context, and attaches the console and a signature checker held on the stack. It then splits the
 * UTF-16 command line into a null-terminated argv, parses it into the set, copies the filled
 * blocks to separate heap blocks and passes them to RunAndReport. Any failure before the run
 * returns kResultCommandLine.
 */
#include "flashwright/OperateScalerWorker.h"

#include <memory>
#include <new>
#include <vector>

#include "flashwright/EngineCodes.h"
#include "flashwright/IspOptionSet.h"
#include "flashwright/ParseOptions.h"
#include "flashwright/RunAndReport.h"
#include "flashwright/RunContext.h"
#include "flashwright/SignRequestChecker.h"
#include "flashwright/SplitCommandLine.h"
#include "text/TextConvert.h"

namespace flashwright {
namespace {

// Makes the option set the current one for its lifetime.
class CurrentOptionSet {
 public:
  // The destructor clears the pointer on every return or exception. Because current is declared
  // after set, it is destroyed first, so the context never points at a freed set.
  explicit CurrentOptionSet(IspOptionSet* pSet) { TheRunContext().currentOptionSet = pSet; }
  ~CurrentOptionSet() { TheRunContext().currentOptionSet = nullptr; }
  CurrentOptionSet(const CurrentOptionSet&) = delete;
  CurrentOptionSet& operator=(const CurrentOptionSet&) = delete;
};

}  // namespace

int OperateScalerWorker(const WorkerSetup& kSetup, const char16_t* pCommandLine, int deviceId,
                        intptr_t uiArg1, intptr_t uiArg2, int (*reacquire)()) {
  if (pCommandLine == nullptr || pCommandLine[0] == u'\0') return kResultCommandLine;
  try {
    std::unique_ptr<IspOptionSet> set = IspOptionSet::Create(kSetup.moduleDir);
    if (!set) return kResultCommandLine;
    CurrentOptionSet current(set.get());
    set->console = kSetup.console;
    SignRequestChecker checker(kSetup.moduleDir, kSetup.console);
    set->signatureChecker = &checker;

    const auto tokens = SplitCommandLine(platform::Utf16ToUtf8(pCommandLine));
    if (!tokens || tokens->size() > static_cast<size_t>(kMaxTokens)) return kResultCommandLine;
    // The copies are needed because argv holds mutable char pointers taken from each copy's
    // data(); copies must not be resized after that.
    std::vector<std::string> copies(*tokens);
    std::vector<char*> argv;
    argv.reserve(copies.size() + 1);
    for (auto& token : copies) argv.push_back(token.data());
    argv.push_back(nullptr);

    RunContext& context = TheRunContext();
    context.uiArg1 = uiArg1;
    context.uiArg2 = uiArg2;
    context.reacquire = reacquire;

    if (ParseOptions(*set, static_cast<int>(copies.size()), argv.data()) == 0) {
      return kResultCommandLine;
    }
    // The blocks are copied out of the set, so the run stage works on its own heap blocks.
    std::unique_ptr<IspParamBlock> block(new (std::nothrow) IspParamBlock());
    std::unique_ptr<SignRequestBlock> sign(new (std::nothrow) SignRequestBlock{});
    if (!block || !sign) return kResultCommandLine;
    *block = set->param;
    *sign = set->sign;

    RunIspSetup run;
    run.moduleDir = kSetup.moduleDir;
    run.uiArg1 = context.uiArg1;
    run.uiArg2 = context.uiArg2;
    run.reacquire = context.reacquire;
    run.console = kSetup.console;
    return RunAndReport(run, block.get(), sign.get(), deviceId);
  } catch (...) {
    // An allocation failure, or anything thrown by a caller's callback during the run.
    return kResultCommandLine;
  }
}

}  // namespace flashwright
