// Per-user folders, the settings file and the random identifiers.
#include "cli/UserSettings.h"

#include "cli/ParsedArguments.h"
#include "support/RegularFile.h"

#include "llvm/ADT/SmallVector.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/FormatVariadic.h"
#include "llvm/Support/MemoryBuffer.h"
#include "llvm/Support/Path.h"
#include "llvm/Support/Process.h"

#include <array>
#include <pwd.h>
#include <random>
#include <sys/random.h>
#include <unistd.h>

using namespace llvm;

namespace talvo {

namespace {

constexpr StringRef VendorFolder = "Velmora";
constexpr StringRef ToolFolder = "talvo";
constexpr StringRef SettingsFileName = "config.data";
constexpr StringRef InstallationKey = "InstallationUUID";
constexpr StringRef VersionKey = "version";
constexpr int64_t CurrentSettingsVersion = 2;

/// The value of a variable that is set to a non-empty text.
std::optional<std::string> nonEmptyEnv(StringRef Name) {
  std::optional<std::string> Value = sys::Process::GetEnv(Name);
  if (Value && Value->empty())
    return std::nullopt;
  return Value;
}

/// The XDG base folder named by \p Variable, else the home directory
/// followed by \p HomeRelative.
std::optional<std::string> userBaseFolder(StringRef Variable,
                                          ArrayRef<StringRef> HomeRelative) {
  // A variable that is set but empty counts as unset, so the home directory is used.
  if (std::optional<std::string> Base = nonEmptyEnv(Variable))
    return Base;
  std::optional<std::string> Home = getHomeDirectory();
  if (!Home)
    return std::nullopt;
  SmallString<128> Path(*Home);
  for (StringRef Part : HomeRelative)
    sys::path::append(Path, Part);
  return std::string(Path);
}

/// "<prefix>: warning: ", the label bold magenta on a colour stream.
void printWarningLabel(raw_ostream &OS, StringRef Prefix) {
  OS << Prefix << ": ";
  if (!OS.colors_enabled()) {
    OS << "warning: ";
    return;
  }
  OS.changeColor(raw_ostream::MAGENTA, /*Bold=*/true) << "warning:";
  OS.resetColor() << ' ';
}

/// The generator of every random identifier of the process, seeded once
/// with 128 bits from the kernel.
std::mt19937 &identifierGenerator() {
  static std::mt19937 Generator = [] {
    std::array<uint32_t, 4> Seed{};
    ssize_t Got = getrandom(Seed.data(), sizeof(Seed), 0);
    // getrandom can fail with -1 or deliver fewer bytes than asked; the signed comparison catches
    // both, and then the whole seed is drawn again from the random device.
    if (Got != static_cast<ssize_t>(sizeof(Seed))) {
      std::random_device Device("default");
      for (uint32_t &Word : Seed)
        Word = Device();
    }
    std::seed_seq Sequence(Seed.begin(), Seed.end());
    return std::mt19937(Sequence);
  }();
  return Generator;
}

} // namespace

std::optional<std::string> getHomeDirectory() {
  std::optional<std::string> Home = sys::Process::GetEnv("HOME");
  // Only an unset HOME leads to the user database, looked up by effective user. HOME set to an
  // empty text skips that lookup and ends as none below.
  if (!Home) {
    if (const struct passwd *Entry = getpwuid(geteuid()))
      if (Entry->pw_dir)
        Home = std::string(Entry->pw_dir);
  }
  if (Home && Home->empty())
    return std::nullopt;
  return Home;
}

std::optional<std::string> getUserConfigFilePath() {
  std::optional<std::string> Base =
      userBaseFolder("XDG_CONFIG_HOME", {".config"});
  if (!Base)
    return std::nullopt;
  SmallString<128> Path(*Base);
  sys::path::append(Path, VendorFolder, ToolFolder);
  // create_directories returns an error code, so a true result means failure. A folder that
  // already exists is no error.
  if (sys::fs::create_directories(Path, /*IgnoreExisting=*/true,
                                  sys::fs::perms::owner_all))
    return std::nullopt;
  sys::path::append(Path, SettingsFileName);
  return std::string(Path);
}

std::optional<std::string> getUserDataDirectory(StringRef Name) {
  std::optional<std::string> Base =
      userBaseFolder("XDG_DATA_HOME", {".local", "share"});
  if (!Base)
    return std::nullopt;
  SmallString<128> Path(*Base);
  // With XDG_DATA_HOME unset and HOME=/home/u, both folders are appended to /home/u/.local/share.
  sys::path::append(Path, VendorFolder, Name);
  return std::string(Path);
}

SmallString<64> findUserConfigFile(StringRef Prefix, raw_ostream &Err) {
  if (std::optional<std::string> Path = getUserConfigFilePath())
    return SmallString<64>(*Path);
  printWarningLabel(Err, Prefix);
  Err << "can't determine the application config folder\n";
  return {};
}

json::Object readJsonObjectFile(StringRef Path) {
  if (Path.empty())
    return {};
  Expected<std::unique_ptr<MemoryBuffer>> Buffer =
      readRegularFile(Path, SettingsFileSizeLimit);
  if (!Buffer) {
    // LLVM's Expected and Error abort in checked builds when dropped unhandled, so a failed read
    // or parse has to be consumed even though it only means an empty object here.
    consumeError(Buffer.takeError());
    return {};
  }
  Expected<json::Value> Parsed = json::parse((*Buffer)->getBuffer());
  if (!Parsed) {
    consumeError(Parsed.takeError());
    return {};
  }
  if (json::Object *Object = Parsed->getAsObject())
    return std::move(*Object);
  return {};
}

Error writeSettingsFile(StringRef Path, json::Object Settings) {
  // Write a sibling first and rename it over the file, so that a failed or
  // concurrent write never leaves a truncated file behind.
  SmallString<128> Temporary;
  int FD;
  // Each % becomes a random hexadecimal digit. The temporary file sits in the same folder as Path,
  // so the rename below stays within one file system, where it replaces the target in one step.
  if (std::error_code EC = sys::fs::createUniqueFile(
          Path + ".%%%%%%", FD, Temporary, sys::fs::OF_None, 0666))
    return errorCodeToError(EC);
  {
    raw_fd_ostream OS(FD, /*shouldClose=*/true);
    OS << formatv("{0:2}", json::Value(std::move(Settings)));
    // Closing flushes the buffer, so a full disk shows up here and not after the rename.
    OS.close();
    if (OS.has_error()) {
      std::error_code EC = OS.error();
      // The destructor of raw_fd_ostream ends the program on an error still pending, so the error
      // is copied out and cleared first.
      OS.clear_error();
      sys::fs::remove(Temporary);
      return errorCodeToError(EC);
    }
  }
  if (std::error_code EC = sys::fs::rename(Temporary, Path)) {
    sys::fs::remove(Temporary);
    return errorCodeToError(EC);
  }
  return Error::success();
}

SmallString<32> generateUuid() {
  std::mt19937 &Generator = identifierGenerator();
  // The range holds 32768 values, 128 times 256, so masking to the low byte leaves each byte value
  // equally likely.
  std::uniform_int_distribution<int> Distribution(0, 32767);
  std::array<uint8_t, 16> Bytes;
  for (uint8_t &Byte : Bytes)
    Byte = static_cast<uint8_t>(Distribution(Generator) & 0xFF);
  // Version 4 goes into the high half of byte 6 and the variant bits 10 into the top of byte 8:
  // 0xAB in byte 6 becomes 0x4B, and 0xFF in byte 8 becomes 0xBF.
  Bytes[6] = (Bytes[6] & 0x0F) | 0x40;
  Bytes[8] = (Bytes[8] & 0x3F) | 0x80;
  // The finished text has 36 characters, 32 digits and 4 hyphens, so it outgrows the inline buffer
  // and moves to the heap.
  SmallString<32> Text;
  raw_svector_ostream OS(Text);
  for (size_t I = 0; I < Bytes.size(); ++I) {
    OS << format_hex_no_prefix(Bytes[I], 2, /*Upper=*/true);
    if (I == 3 || I == 5 || I == 7 || I == 9)
      OS << '-';
  }
  return Text;
}

void ensureInstallationId(StringRef Prefix, raw_ostream &Err) {
  SmallString<64> Path = findUserConfigFile(Prefix, Err);
  json::Object Settings = readJsonObjectFile(Path);
  if (Settings.getString(InstallationKey))
    return;
  SmallString<32> Id = generateUuid();
  Settings = readJsonObjectFile(Path);
  // try_emplace leaves an existing key alone, so a value that is present but not a string has to
  // be erased first.
  Settings.erase(InstallationKey);
  Settings.try_emplace(InstallationKey, std::string(Id));
  if (Path.empty())
    return;
  if (Error E = writeSettingsFile(Path, std::move(Settings))) {
    consumeError(std::move(E));
    printErrorPrefix(Err, Prefix) << "can't save the config file\n";
  }
}

// Works silently: the missing-folder warning goes to a null stream and a failed write is dropped.
// The earlier version is returned even if the new one could not be stored, and a missing or
// non-integer value gives 0.
int64_t updateSettingsVersion() {
  SmallString<64> Path = findUserConfigFile("", nulls());
  json::Object Settings = readJsonObjectFile(Path);
  int64_t Earlier = Settings.getInteger(VersionKey).value_or(0);
  Settings.erase(VersionKey);
  Settings.try_emplace(VersionKey, CurrentSettingsVersion);
  if (!Path.empty())
    consumeError(writeSettingsFile(Path, std::move(Settings)));
  return Earlier;
}

} // namespace talvo
