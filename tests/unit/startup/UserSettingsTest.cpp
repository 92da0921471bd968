// Per-user folders, config.data and the random identifiers.
#include "cli/UserSettings.h"

#include "llvm/ADT/SmallString.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/MemoryBuffer.h"
#include "llvm/Support/Path.h"
#include "llvm/Support/Regex.h"

#include "gtest/gtest.h"

#include <cstdlib>
#include <set>

using namespace llvm;
using namespace talvo;

namespace {

/// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
public:
  // The old value is copied into a string, as the pointer from getenv may not survive the change
  // made below. A null Value removes the variable, which differs from setting it to an empty text.
  // Name is kept as a pointer and must outlive the object.
  ScopedEnv(const char *Name, const char *Value) : Name(Name) {
    if (const char *Old = std::getenv(Name))
      Saved = Old;
    if (Value)
      ::setenv(Name, Value, 1);
    else
      ::unsetenv(Name);
  }
  // Guards for the same variable may be nested if they end in reverse order. A guard local to a
  // test ends before TearDown resets the one in the fixture, so the value from before the test
  // comes back last.
  ~ScopedEnv() {
    if (Saved)
      ::setenv(Name, Saved->c_str(), 1);
    else
      ::unsetenv(Name);
  }

private:
  const char *Name;
  // Empty when the variable was not set at all, so that the destructor removes it instead of
  // leaving an empty value.
  std::optional<std::string> Saved;
};

class UserSettingsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(sys::fs::createUniqueDirectory("settings", Dir));
    // Points the configuration folder at the temporary directory, so it can only follow the
    // creation of that directory. The user's own settings are not touched.
    Config.emplace("XDG_CONFIG_HOME", Dir.c_str());
  }
  void TearDown() override {
    Config.reset();
    sys::fs::remove_directories(Dir);
  }
  // Builds the expected path by hand, without asking the code under test, and creates nothing.
  std::string settingsPath() const {
    SmallString<128> P(Dir);
    sys::path::append(P, "Velmora", "talvo", "config.data");
    return std::string(P);
  }
  // The marker text keeps a missing file apart from an empty one in the comparisons.
  std::string readSettings() const {
    auto Buffer = MemoryBuffer::getFile(settingsPath());
    return Buffer ? (*Buffer)->getBuffer().str() : "<missing>";
  }
  void writeSettings(StringRef Text) {
    // This call comes first because it also makes the folder, which opening the stream would not
    // do.
    ASSERT_TRUE(getUserConfigFilePath());
    std::error_code EC;
    raw_fd_ostream OS(settingsPath(), EC);
    OS << Text;
  }

  SmallString<128> Dir;
  std::optional<ScopedEnv> Config;
};

TEST(GenerateUuidTest, VersionFourUpperCaseAndDistinct) {
  // In a random UUID the third group starts with the version, 4, and the fourth with the variant,
  // one of 8, 9, A or B.
  Regex Form("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-"
             "[0-9A-F]{12}$");
  std::set<std::string> Seen;
  for (int I = 0; I < 200; ++I) {
    SmallString<32> Id = generateUuid();
    EXPECT_TRUE(Form.match(Id)) << Id.str().str();
    Seen.insert(std::string(Id));
  }
  // The set drops duplicates, so a size of 200 means that no identifier came twice.
  EXPECT_EQ(200u, Seen.size());
}

TEST_F(UserSettingsTest, FreshAccountGetsIdentifierThenVersion) {
  std::string Errors;
  raw_string_ostream Err(Errors);
  ensureInstallationId("talvo", Err);
  EXPECT_EQ("", Errors);
  std::string First = readSettings();
  Regex OnlyId("^\\{\n  \"InstallationUUID\": \"[0-9A-F-]{36}\"\n\\}$");
  EXPECT_TRUE(OnlyId.match(First)) << First;

  // The return value is the version found before the update: 0 when the file has none, then 2 on
  // the next call, since the first one stored it.
  EXPECT_EQ(0, updateSettingsVersion());
  std::string Second = readSettings();
  // Cuts the closing line break and brace, two characters, and adds the new key before closing
  // again. The rest of the file must therefore be unchanged.
  EXPECT_EQ(First.substr(0, First.size() - 2) + ",\n  \"version\": 2\n}",
            Second);
  EXPECT_EQ(2, updateSettingsVersion());

  // The identifier is kept by later runs.
  ensureInstallationId("talvo", Err);
  EXPECT_EQ(Second, readSettings());

  sys::fs::file_status Status;
  ASSERT_FALSE(sys::fs::status(sys::path::parent_path(settingsPath()), Status));
  EXPECT_EQ(sys::fs::perms::owner_all, Status.permissions());
}

TEST_F(UserSettingsTest, IdentifierOfWrongTypeIsReplacedOtherKeysKept) {
  writeSettings("{\"zeta\": [1, 2], \"InstallationUUID\": 7, \"alpha\": true}");
  ensureInstallationId("talvo", nulls());
  std::string Text = readSettings();
  Regex Form("^\\{\n  \"InstallationUUID\": \"[0-9A-F-]{36}\",\n"
             "  \"alpha\": true,\n  \"zeta\": \\[\n    1,\n    2\n  \\]\n\\}$");
  EXPECT_TRUE(Form.match(Text)) << Text;
}

TEST_F(UserSettingsTest, EarlierVersionIsReadFromIntegralNumbersOnly) {
  // 1.0 counts as the integer 1, while 1.5 and the string "1" count as no version. Text that is
  // not JSON or not an object also gives 0, and a negative number is returned as it is.
  const std::pair<const char *, int64_t> Cases[] = {
      {"{}", 0},           {"{\"version\": 1}", 1}, {"{\"version\": 1.0}", 1},
      {"{\"version\": \"1\"}", 0}, {"{\"version\": 1.5}", 0},
      {"not json", 0},     {"[1, 2]", 0},           {"{\"version\": -3}", -3},
  };
  for (const auto &[Text, Expected] : Cases) {
    SCOPED_TRACE(Text);
    writeSettings(Text);
    EXPECT_EQ(Expected, updateSettingsVersion());
    // Whatever was there before, the file is afterwards a readable object with version 2.
    EXPECT_EQ(2, readJsonObjectFile(settingsPath()).getInteger("version"));
  }
}

TEST_F(UserSettingsTest, EmptyXdgVariableFallsBackToHome) {
  ScopedEnv EmptyConfig("XDG_CONFIG_HOME", "");
  // With HOME inside the temporary directory, the fallback folders are removed along with it.
  ScopedEnv Home("HOME", Dir.c_str());
  SmallString<128> Expected(Dir);
  sys::path::append(Expected, ".config", "Velmora", "talvo", "config.data");
  EXPECT_EQ(std::string(Expected), getUserConfigFilePath());

  ScopedEnv EmptyData("XDG_DATA_HOME", "");
  SmallString<128> Data(Dir);
  sys::path::append(Data, ".local", "share", "Velmora", "talvo");
  EXPECT_EQ(std::string(Data), getUserDataDirectory("talvo"));
}

TEST_F(UserSettingsTest, NoFolderGivesWarningAndStoresNothing) {
  ScopedEnv EmptyConfig("XDG_CONFIG_HOME", nullptr);
  // XDG_CONFIG_HOME is unset and HOME is empty, so there is nothing left to build a folder from.
  ScopedEnv Home("HOME", "");
  std::string Errors;
  raw_string_ostream Err(Errors);
  // The program name is a path here, to show that the message repeats it as given.
  ensureInstallationId("./bin/talvo", Err);
  EXPECT_EQ("./bin/talvo: warning: can't determine the application config "
            "folder\n",
            Errors);
  EXPECT_EQ(0, updateSettingsVersion());
}

TEST_F(UserSettingsTest, UnwritableSettingsGiveError) {
  // The folder must exist before its write permission can be taken away.
  ASSERT_TRUE(getUserConfigFilePath());
  ASSERT_FALSE(sys::fs::setPermissions(sys::path::parent_path(settingsPath()),
                                       sys::fs::perms::owner_read |
                                           sys::fs::perms::owner_exe));
  // Root may write in spite of the mode, and then the error under test would not occur.
  if (::access(sys::path::parent_path(settingsPath()).str().c_str(), W_OK) ==
      0)
    GTEST_SKIP() << "running with privileges that ignore permissions";
  std::string Errors;
  raw_string_ostream Err(Errors);
  ensureInstallationId("talvo", Err);
  EXPECT_EQ("talvo: error: can't save the config file\n", Errors);
  // Gives write permission back, without which TearDown could not delete a file in the folder.
  sys::fs::setPermissions(sys::path::parent_path(settingsPath()),
                          sys::fs::perms::owner_all);
}

} // namespace
