// Linkpost's AdjustOption in a host that runs no Qt application: a window only when a display
// is named and its platform can come up, in an application made for the dialog and gone
// again afterwards; otherwise the headless answer, with the reason in the log.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "ChipgateHarness.h"
#include "HidlaneHarness.h"
#include "ModalAnswer.h"
#include "module/SharedLibrary.h"
#include "testsupport/InstallFolder.h"

namespace {

// Every Qt application made in this process, and what to do when one starts.
int gApplications = 0;
std::function<void()> gOnApplication;

void ApplicationStarted() {
  ++gApplications;
  if (gOnApplication) gOnApplication();
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(ApplicationStarted)

namespace {

const char* const kDisplayVariables[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};

// Sets the display variables for one test and puts the caller's back afterwards.
class DisplayEnvironment {
 public:
  explicit DisplayEnvironment(const std::map<std::string, std::string>& kValues) {
    for (const char* pName : kDisplayVariables) {
      const char* pOld = std::getenv(pName);
      mSaved[pName] = pOld != nullptr ? std::optional<std::string>(pOld) : std::nullopt;
      const auto kFound = kValues.find(pName);
      if (kFound != kValues.end()) {
        ::setenv(pName, kFound->second.c_str(), 1);
      } else {
        ::unsetenv(pName);
      }
    }
  }
  ~DisplayEnvironment() {
    for (const auto& [kName, kValue] : mSaved) {
      if (kValue) {
        ::setenv(kName.c_str(), kValue->c_str(), 1);
      } else {
        ::unsetenv(kName.c_str());
      }
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> mSaved;
};

// libLinkpost.so with its dialog library and Nodewire in PlugIn/ of a private install folder.
class LinkpostInstall {
 public:
  LinkpostInstall() : mFolder(BuildBinDir()) {
    mFolder.Copy("PlugIn/libLinkpost.so");
    mFolder.Copy("PlugIn/libLinkpostDialogs.so");
    mFolder.Copy(HidlaneHarness::kNodewire);
    if (!HidlaneHarness::DefaultDesk().Write(mFolder.Dir() + "desk.json")) throw std::runtime_error("no desk");
    ::setenv("ORBIS_SIM_DESK", (mFolder.Dir() + "desk.json").c_str(), 1);
    std::string error;
    mLibrary = platform::SharedLibrary::Open(mFolder.Dir() + "PlugIn/libLinkpost.so", &error);
    if (!mLibrary) throw std::runtime_error(error);
    const std::string kPath = mFolder.Write("Setting.ini", "[Linkpost]\nbStopIsp=0\n");
    const std::u16string kWide(kPath.begin(), kPath.end());
    mLibrary->Bind<int (*)(const char16_t*)>("SetSettingFilePath", nullptr)(kWide.c_str());
  }
  ~LinkpostInstall() {
    mLibrary.reset();
    ::unsetenv("ORBIS_SIM_DESK");
  }

  int AdjustOption() const { return mLibrary->Bind<int (*)()>("AdjustOption", nullptr)(); }
  std::string Settings() const { return mFolder.Read("Setting.ini"); }
  std::string Log() const { return mFolder.Read("IspLog.txt"); }

 private:
  testsupport::InstallFolder mFolder;
  std::unique_ptr<platform::SharedLibrary> mLibrary;
};

class DialogHostTest : public ::testing::Test {
 protected:
  void SetUp() override { gApplications = 0; }
  void TearDown() override { gOnApplication = nullptr; }
};

// Each time: an application of its own for the dialog, which clicks the box 3024 and Cancel;
// none is left behind, so the second time makes a new one.
TEST_F(DialogHostTest, MakesAnApplicationForTheDialogAndRemovesIt) {
  const DisplayEnvironment kDisplay({{"WAYLAND_DISPLAY", "orbis-test"}, {"QT_QPA_PLATFORM", "offscreen"}});
  LinkpostInstall linkpost;
  QStringList titles;
  gOnApplication = [&] {
    linkposttest::AnswerNextModal([&](QWidget* pWindow) {
      if (pWindow == nullptr) return;
      titles << pWindow->windowTitle();
      pWindow->findChild<QAbstractButton*>(QStringLiteral("3024"))->click();
      pWindow->findChild<QAbstractButton*>(QStringLiteral("3006"))->click();
    });
  };
  EXPECT_EQ(linkpost.AdjustOption(), 0);
  EXPECT_EQ(QCoreApplication::instance(), nullptr);
  EXPECT_EQ(linkpost.Settings(), "[Linkpost]\nbStopIsp=1\n");
  EXPECT_EQ(linkpost.AdjustOption(), 0);
  EXPECT_EQ(QCoreApplication::instance(), nullptr);
  EXPECT_EQ(linkpost.Settings(), "[Linkpost]\nbStopIsp=0\n");
  EXPECT_EQ(gApplications, 2);
  EXPECT_EQ(titles, (QStringList{"Hidlane Option", "Hidlane Option"}));
}

struct NoWindowCase {
  const char* name;
  std::map<std::string, std::string> display;
  std::string reason;
};

class NoWindowTest : public DialogHostTest, public ::testing::WithParamInterface<NoWindowCase> {};

TEST_P(NoWindowTest, AnswersHeadlessWithoutStartingQt) {
  const NoWindowCase& c = GetParam();
  const DisplayEnvironment kDisplay(c.display);
  LinkpostInstall linkpost;
  EXPECT_EQ(linkpost.AdjustOption(), 0);
  EXPECT_EQ(gApplications, 0);
  EXPECT_EQ(QCoreApplication::instance(), nullptr);
  EXPECT_EQ(linkpost.Settings(), "[Linkpost]\nbStopIsp=0\n");
  EXPECT_NE(linkpost.Log().find("Dialog shown without a window: " + c.reason + "\r\n"), std::string::npos)
      << linkpost.Log();
}

const NoWindowCase kNoWindowCases[] = {
    {"NoDisplay", {{"QT_QPA_PLATFORM", "offscreen"}}, "no display"},
    // Starting Qt on it would end the process.
    {"UnreachableX", {{"DISPLAY", ":9876"}}, "the X display cannot be reached"},
    {"MinimalPlatform", {{"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "minimal"}}, "platform minimal shows no windows"},
    {"UncheckedPlatform", {{"WAYLAND_DISPLAY", "orbis-test"}, {"QT_QPA_PLATFORM", "wayland"}},
     "platform wayland cannot be checked before it starts"},
};

INSTANTIATE_TEST_SUITE_P(Linkpost, NoWindowTest, ::testing::ValuesIn(kNoWindowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A host's own Qt application that cannot carry the dialog is kept as it is, and the dialog
// answers headless.
template <typename Application>
void HostApplicationKept(const char* pPlatform, const std::string& kReason) {
  const DisplayEnvironment kDisplay({{"WAYLAND_DISPLAY", "orbis-test"}, {"QT_QPA_PLATFORM", pPlatform}});
  LinkpostInstall linkpost;
  int argc = 1;
  char name[] = "host";
  char* argv[] = {name, nullptr};
  {
    Application host(argc, argv);
    EXPECT_EQ(linkpost.AdjustOption(), 0);
    EXPECT_EQ(QCoreApplication::instance(), &host);
  }
  EXPECT_EQ(gApplications, 1);
  EXPECT_EQ(linkpost.Settings(), "[Linkpost]\nbStopIsp=0\n");
  EXPECT_NE(linkpost.Log().find("Dialog shown without a window: " + kReason + "\r\n"), std::string::npos)
      << linkpost.Log();
}

TEST_F(DialogHostTest, HostApplicationWithoutWidgets) {
  HostApplicationKept<QCoreApplication>("offscreen", "the host's Qt application has no widgets");
}

TEST_F(DialogHostTest, HostApplicationOnAPlatformWithoutWindows) {
  HostApplicationKept<QApplication>("minimal", "platform minimal shows no windows");
}

}  // namespace
