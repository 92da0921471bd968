// The scanner's saved state and its list of macro identifiers, read from
// TALVO_TS_MACRO_IDS when the scanner is created.
#include "FortranScannerHarness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace talvo::grammar_test {
namespace {

using namespace sets;

// Byte i goes to bits 8*i and up, so the bytes 2, 0, 0, 0 read as 2. The cast comes before the
// shift because an int cannot be shifted by 32 bits or more; count must not exceed 8.
uint64_t readLE(const unsigned char *bytes, unsigned count) {
  uint64_t value = 0;
  for (unsigned i = 0; i < count; ++i)
    value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
  return value;
}

struct ListShape {
  bool HasStorage;
  uint32_t Count;
  uint32_t Capacity;
};

// HasStorage keeps only whether bytes 8 to 15 are non-zero, since a test cannot predict their
// value. Offsets 16 and 20 are the ones SerializedRecordLayout checks, so a new record layout has
// to change both places.
ListShape listShape(const ScannerInstance &scanner) {
  auto record = scanner.serialize();
  return {readLE(&record[8], 8) != 0,
          static_cast<uint32_t>(readLE(&record[16], 4)),
          static_cast<uint32_t>(readLE(&record[20], 4))};
}

// The token must cover the whole word, so a match on just its first letters counts as no macro.
bool isMacro(ScannerInstance &scanner, const std::string &word) {
  ScanSession session(scanner, word);
  return session.scanAt(0, MacroOnly) ==
         token(Macro, 0, word.size());
}

TEST(FortranScannerState, SerializedRecordLayout) {
  ScannerInstance scanner(std::string("FOO:BAR"));
  unsigned length = 0;
  auto record = scanner.serialize(&length);
  ASSERT_EQ(length, 24u);
  EXPECT_EQ(record[0], 0);
  // tree-sitter compares saved states byte by byte, so stray padding would make equal states look
  // different.
  for (int i = 1; i < 8; ++i)
    EXPECT_EQ(record[i], 0) << "padding byte " << i;
  EXPECT_NE(readLE(&record[8], 8), 0u);
  EXPECT_EQ(readLE(&record[16], 4), 2u);
  EXPECT_EQ(readLE(&record[20], 4), 8u);

  setContinuation(scanner, true);
  record = scanner.serialize(&length);
  EXPECT_EQ(length, 24u);
  EXPECT_EQ(record[0], 1);
}

TEST(FortranScannerState, EmptyListSerializesAsZeros) {
  ScannerInstance scanner;
  auto record = scanner.serialize();
  for (int i = 0; i < 24; ++i)
    EXPECT_EQ(record[i], 0) << "byte " << i;
}

TEST(FortranScannerState, RoundTripAndEmptyRestore) {
  ScannerInstance scanner;
  ScanSession session(scanner, "&\nb");
  ASSERT_EQ(session.scanAt(0, Operand), token(Amp, 0, 1));
  auto pending = scanner.serialize();
  EXPECT_EQ(pending[0], 1);

  // Clearing the flag first makes the restore the only thing that can set it again.
  setContinuation(scanner, false);
  scanner.deserialize(pending.data(), 24);
  EXPECT_TRUE(continuationPending(scanner));

  // Length 0 (no external token yet) leaves the state as it is.
  scanner.deserialize(nullptr, 0);
  EXPECT_TRUE(continuationPending(scanner));
  // The second pass starts from a clear flag, so a restore of length 0 that set it would fail
  // here.
  setContinuation(scanner, false);
  scanner.deserialize(nullptr, 0);
  EXPECT_FALSE(continuationPending(scanner));
}

// A record kept with a token of an earlier tree may come from a scanner that
// was destroyed since; only its continuation flag is taken.
TEST(FortranScannerState, ForeignRecordKeepsOwnList) {
  std::array<unsigned char, TREE_SITTER_SERIALIZATION_BUFFER_SIZE> foreign;
  {
    // The block destroys this scanner before its record is used, so list storage the record refers
    // to is gone by then.
    ScannerInstance earlier(std::string("FOO"));
    setContinuation(earlier, true);
    foreign = earlier.serialize();
  }
  ScannerInstance scanner(std::string("BAR"));
  scanner.deserialize(foreign.data(), 24);
  EXPECT_TRUE(continuationPending(scanner));
  setContinuation(scanner, false);
  EXPECT_TRUE(isMacro(scanner, "BAR"));
  EXPECT_FALSE(isMacro(scanner, "FOO"));
}

// An absent Value leaves the variable unset, which is a different case from an empty string. Each
// word in Macros must scan as one macro token, and each word in NotMacros must not.
struct EnvCase {
  const char *Name;
  std::optional<std::string> Value;
  uint32_t Count;
  uint32_t Capacity;
  std::vector<std::string> Macros;
  std::vector<std::string> NotMacros;
};

void PrintTo(const EnvCase &c, std::ostream *os) { *os << c.Name; }

// Capacity is 0 without entries, starts at 8 and doubles when full: the ninth entry takes it to
// 16, the seventeenth to 32. Count includes pieces that no word can match, as in "_X:1Y:X-Y",
// which stores 3.
const EnvCase EnvCases[] = {
    {"Unset", std::nullopt, 0, 0, {}, {"A"}},
    {"Empty", std::string(""), 0, 0, {}, {"A"}},
    {"OnlySeparators", std::string(":::"), 0, 0, {}, {"A"}},
    {"EmptyPiecesDropped", std::string(":A::B:"), 2, 8, {"A", "B"}, {"AB"}},
    {"PiecesKeptAsWritten", std::string("A: B"), 2, 8, {"A"}, {"B", "a"}},
    {"DuplicatesKept", std::string("A:A"), 2, 8, {"A"}, {}},
    {"NeverMatching", std::string("_X:1Y:X-Y"), 3, 8, {}, {"X", "Y"}},
    {"Growth", std::string("A1:A2:A3:A4:A5:A6:A7:A8:A9"), 9, 16,
     {"A1", "A8", "A9"}, {"A10"}},
    {"GrowthTwice",
     std::string("B1:B2:B3:B4:B5:B6:B7:B8:B9:B10:B11:B12:B13:B14:B15:B16:B17"),
     17, 32, {"B1", "B17"}, {"B18"}},
    {"LongIdentifier",
     std::string(100, 'L') + ":" + std::string(98, 'M') + "_x",
     2, 8, {std::string(100, 'L'), std::string(98, 'M') + "_x"},
     {std::string(99, 'L'), std::string(101, 'L')}},
};

class FortranScannerMacroList : public testing::TestWithParam<EnvCase> {};

TEST_P(FortranScannerMacroList, ReadAtCreate) {
  const EnvCase &c = GetParam();
  ScannerInstance scanner(c.Value);
  ListShape shape = listShape(scanner);
  EXPECT_EQ(shape.HasStorage, c.Count > 0);
  EXPECT_EQ(shape.Count, c.Count);
  EXPECT_EQ(shape.Capacity, c.Capacity);
  for (const std::string &word : c.Macros)
    EXPECT_TRUE(isMacro(scanner, word)) << word;
  for (const std::string &word : c.NotMacros)
    EXPECT_FALSE(isMacro(scanner, word)) << word;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FortranScannerMacroList, testing::ValuesIn(EnvCases),
    [](const testing::TestParamInfo<EnvCase> &info) {
      return std::string(info.param.Name);
    });

// Splitting the list in place would overwrite the separators in the string getenv returns, so the
// variable is read back after creation. The count is then taken with the variable unset and still
// has to be 2.
TEST(FortranScannerMacroList, EnvironmentUnchangedAndReadOnlyAtCreate) {
  ::setenv("TALVO_TS_MACRO_IDS", ":FOO:BAR:", 1);
  void *payload = tree_sitter_fortran_external_scanner_create();
  EXPECT_STREQ(std::getenv("TALVO_TS_MACRO_IDS"), ":FOO:BAR:");
  ::unsetenv("TALVO_TS_MACRO_IDS");
  char record[TREE_SITTER_SERIALIZATION_BUFFER_SIZE];
  tree_sitter_fortran_external_scanner_serialize(payload, record);
  EXPECT_EQ(readLE(reinterpret_cast<unsigned char *>(record) + 16, 4), 2u);
  tree_sitter_fortran_external_scanner_destroy(payload);
}

// The scanner is created on the calling thread, which decides whose list it gets. The count is
// read from the serialized record, so the scanner can be destroyed first.
uint32_t macroCountOfNewScanner() {
  void *payload = tree_sitter_fortran_external_scanner_create();
  char record[TREE_SITTER_SERIALIZATION_BUFFER_SIZE];
  tree_sitter_fortran_external_scanner_serialize(payload, record);
  tree_sitter_fortran_external_scanner_destroy(payload);
  return static_cast<uint32_t>(
      readLE(reinterpret_cast<unsigned char *>(record) + 16, 4));
}

// A list handed over on a thread wins over the environment, an empty one
// means none, it stays with its thread, and a null pointer goes back to the
// environment.
TEST(FortranScannerMacroList, ThreadListWinsOverEnvironment) {
  ::setenv("TALVO_TS_MACRO_IDS", "A:B:C", 1);
  tree_sitter_fortran_set_macro_identifiers("FOO");
  EXPECT_EQ(macroCountOfNewScanner(), 1u);
  // 99 is a count that neither source gives, so it would show that the thread stored nothing.
  uint32_t OtherThread = 99;
  std::thread([&] { OtherThread = macroCountOfNewScanner(); }).join();
  EXPECT_EQ(OtherThread, 3u);
  tree_sitter_fortran_set_macro_identifiers("");
  EXPECT_EQ(macroCountOfNewScanner(), 0u);
  // Besides testing the fallback, this leaves the thread without a list of its own for tests that
  // run later.
  tree_sitter_fortran_set_macro_identifiers(nullptr);
  EXPECT_EQ(macroCountOfNewScanner(), 3u);
  ::unsetenv("TALVO_TS_MACRO_IDS");
}

} // namespace
} // namespace talvo::grammar_test
