/*
 * Drives the engine's export with whole UTF-16 command lines in a scratch folder. Each test checks
 * the return value, the single result line on standard output, and which calls reach the scripted
 * plug-in and signature library. Each test builds its own EngineFolder. Scripts set what those
 * libraries return, and StdoutCapture collects what the runs print.
 */
#include <gtest/gtest.h>

#include <cwchar>
#include <stdexcept>

#include "EngineFolder.h"
#include "testsupport/StdoutCapture.h"
#include "text/TextConvert.h"

namespace {

using Names = std::vector<std::string>;

// The export takes UTF-16 lines, while the tests write them in UTF-8.
std::u16string Line(const std::string& kText) { return platform::Utf8ToUtf16(kText); }

// Each token gets a leading blank, so Repeat("--comparever", 38) adds 38 tokens.
std::string Repeat(const std::string& kToken, int kCount) {
  std::string text;
  for (int i = 0; i < kCount; ++i) text += " " + kToken;
  return text;
}

TEST(EngineExportsTest, EmptyLineReturnsMinusOneSilently) {
  EngineFolder engine;
  testsupport::StdoutCapture out;
  // Both empty forms are refused before the plug-in is touched, and nothing is printed.
  EXPECT_EQ(engine.Run(u""), -1);
  EXPECT_EQ(engine.Run(std::u16string()), -1);
  EXPECT_EQ(out.Text(), "");
  EXPECT_TRUE(engine.PlugInCalls().empty());
}

TEST(EngineExportsTest, LinesThatDoNotSplitReturnMinusOne) {
  EngineFolder engine;
  testsupport::StdoutCapture out;
  // An empty quoted argument and an unbalanced quote both make the split fail.
  EXPECT_EQ(engine.Run(u"Flashwright --ispuser --fw \"\" --bank 1"), -1);
  EXPECT_EQ(engine.Run(u"Flashwright --srstatus --fw \"a\" \""), -1);
  EXPECT_EQ(out.Text(), "");
  EXPECT_TRUE(engine.PlugInCalls().empty());
}

// Forty tokens, the program name included, are parsed; one more is refused before any
// option is looked at.
TEST(EngineExportsTest, FortyTokenLimit) {
  EngineFolder engine;
  testsupport::StdoutCapture out;
  testsupport::StdoutCapture err(stderr);
  // The program name, --srstatus and 38 repeats make 40 tokens.
  EXPECT_EQ(engine.Run(Line("Flashwright --srstatus" + Repeat("--comparever", 38))), 0);
  EXPECT_EQ(out.Text(), "Success!\n");
  // 37 repeats plus --bogus and x make 41 tokens. Nothing reaches standard error, so --bogus was
  // never parsed, and the plug-in calls are those of the first run alone.
  EXPECT_EQ(engine.Run(Line("Flashwright --srstatus" + Repeat("--comparever", 37) + " --bogus x")), -1);
  EXPECT_EQ(out.Text(), "Success!\n");
  EXPECT_EQ(err.Text(), "");
  EXPECT_EQ(engine.PlugInCallNames(), (Names{"SetIDev", "SetUIFunction", "Unloaded"}));
}

TEST(EngineExportsTest, ValuesOfTheCallReachThePlugIn) {
  EngineFolder engine;
  testsupport::StdoutCapture out;
  // Extra blanks between tokens are ignored. Each run makes three plug-in calls, so calls[3] opens
  // the second run. RunPlain passes zero UI arguments and no re-acquire callback.
  EXPECT_EQ(engine.Run(u"Flashwright   --srstatus", 3, 0x1234, 0x99, [] { return 1; }), 0);
  EXPECT_EQ(engine.RunPlain(u"Flashwright --srstatus", 8), 0);
  EXPECT_EQ(out.Text(), "Success!\nSuccess!\n");
  const auto calls = engine.PlugInCalls();
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[0].Arg("id"), "3");
  EXPECT_EQ(calls[1].Arg("uiArg1"), "0x1234");
  EXPECT_EQ(calls[1].Arg("uiArg2"), "0x99");
  EXPECT_NE(calls[1].Arg("reacquire"), "0x0");
  EXPECT_EQ(calls[3].Arg("id"), "8");
  EXPECT_EQ(calls[4].Arg("uiArg1"), "0x0");
  EXPECT_EQ(calls[4].Arg("reacquire"), "0x0");
}

TEST(EngineExportsTest, FailureLineCarriesTheCodeInHex) {
  EngineFolder::Layout layout;
  layout.plugIn.clear();
  EngineFolder engine(layout);
  testsupport::StdoutCapture out;
  // With the plug-in left out of the folder, the run fails with 3431, printed as 0xD67.
  EXPECT_EQ(engine.Run(u"Flashwright --getstatus"), 3431);
  EXPECT_EQ(out.Text(), "Fail, Error code:0xD67!!\n");
}

TEST(EngineExportsTest, PlugInCodesPassThroughTheExport) {
  EngineFolder engine;
  engine.ScriptPlugIn("GetScalerType=0xBEEF\n");
  testsupport::StdoutCapture out;
  // A code returned by the plug-in becomes the export's result and is printed in hex.
  EXPECT_EQ(engine.Run(u"Flashwright --getscalertype"), 0xBEEF);
  EXPECT_EQ(out.Text(), "Fail, Error code:0xBEEF!!\n");
}

// The result line and the parser's messages share one narrow stream, so neither makes the
// other disappear, whichever comes first.
TEST(EngineExportsTest, ResultLineAndMessagesBothReachTheConsole) {
  EngineFolder engine;
  testsupport::StdoutCapture out;
  EXPECT_EQ(engine.Run(u"Flashwright --isp"), -1);
  EXPECT_EQ(engine.Run(u"Flashwright --srstatus"), 0);
  EXPECT_EQ(engine.Run(u"Flashwright --isp"), -1);
  EXPECT_EQ(out.Text(),
            "Program fw bin path should not be empty!\nSuccess!\n"
            "Program fw bin path should not be empty!\n");
  // Standard output must not have become wide-oriented, since narrow writes such as the result
  // line fail on a wide stream.
  EXPECT_LE(std::fwide(stdout, 0), 0);
}

TEST(EngineExportsTest, SignatureActionsWithoutATypeAreRefused) {
  EngineFolder engine;
  engine.Write("a.bin", "x");
  engine.Write("a.sig", "x");
  testsupport::StdoutCapture out;
  // Neither run names --sw or --hw, so both stop before either library is called.
  EXPECT_EQ(engine.Run(u"Flashwright --verify --fw a.bin --signfile a.sig"), -1);
  EXPECT_EQ(engine.Run(u"Flashwright --sign --fw a.bin"), -1);
  EXPECT_TRUE(engine.SignCalls().empty());
  EXPECT_TRUE(engine.PlugInCalls().empty());
}

// A verify run resolves its paths against the engine's folder and goes to the signature
// library beside it.
TEST(EngineExportsTest, VerifyRunReachesTheSignLibrary) {
  EngineFolder engine;
  engine.Write("a.bin", "x");
  engine.Write("a.sig", "x");
  engine.Write("vk.key", "x");
  testsupport::StdoutCapture out;
  EXPECT_EQ(engine.Run(u"Flashwright --verify --sw --dsmode 3 --fw a.bin --signfile a.sig --vkfile vk.key"), 0);
  engine.ScriptSignLibrary("VerifySignatureExport=0\n");
  // Once the signature library is scripted to return 0, the same line returns 0x4003.
  EXPECT_EQ(engine.Run(u"Flashwright --verify --sw --dsmode 3 --fw a.bin --signfile a.sig --vkfile vk.key"),
            0x4003);
  EXPECT_EQ(out.Text(), "Success!\nFail, Error code:0x4003!!\n");
  const auto calls = engine.SignCalls();
  ASSERT_EQ(calls.size(), 2u);
  const auto& request = calls[0].blocks.at("sign");
  // The request block is 1840 bytes; from byte 20 it holds the firmware path joined to the
  // engine's folder.
  ASSERT_EQ(request.size(), 1840u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(request.data()) + 20), engine.Dir() + "a.bin");
  EXPECT_TRUE(engine.PlugInCalls().empty());
}

// A factory write with a new boot firmware: the boot file, found in the engine's folder, is
// written first as an isp action from bank 0, then the real firmware.
TEST(EngineExportsTest, NewBootFactoryWriteFlashesTheBootFirst) {
  EngineFolder engine;
  engine.Write("boot.bin", std::string(70000, 'b'));
  engine.Write("a.bin", std::string(10, 'a'));
  engine.ScriptPlugIn("IspFlash=0\n");
  testsupport::StdoutCapture out;
  EXPECT_EQ(engine.Run(u"Flashwright --isp --sw --factory --newboot --boot boot.bin --fw a.bin --bank 4"), 0);
  EXPECT_EQ(out.Text(), "Success!\n");
  EXPECT_TRUE(engine.SignCalls().empty());
  const auto calls = engine.PlugInCalls();
  ASSERT_EQ(engine.PlugInCallNames(),
            (Names{"SetIDev", "SetUIFunction", "IspFlash", "IspFlash", "Unloaded"}));
  // The 70000-byte boot file spans two banks and the 10-byte firmware one.
  EXPECT_EQ(calls[2].Arg("banks"), "2");
  EXPECT_EQ(calls[3].Arg("banks"), "1");
}

// A caller's re-acquire callback that throws ends the run with the worker's failure code;
// nothing is thrown across the export.
TEST(EngineExportsTest, ExceptionFromACallbackBecomesMinusOne) {
  EngineFolder engine;
  engine.Write("boot.bin", std::string(70000, 'b'));
  engine.Write("a.bin", std::string(10, 'a'));
  engine.ScriptPlugIn("IspFlash=0\n");
  testsupport::StdoutCapture out;
  const std::u16string kLine =
      u"Flashwright --isp --sw --factory --newboot --boot boot.bin --fw a.bin --bank 4 --comm 6";
  // A callback returning 7 still lets the run succeed. The throwing one yields -1 and prints no
  // second result line.
  EXPECT_EQ(engine.Run(kLine, 5, 0, 0, [] { return 7; }), 0);
  int result = 0;
  EXPECT_NO_THROW(result = engine.Run(kLine, 5, 0, 0, []() -> int {
                    throw std::runtime_error("device gone");
                  }));
  EXPECT_EQ(result, -1);
  EXPECT_EQ(out.Text(), "Success!\n");
}

}  // namespace
