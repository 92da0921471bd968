// The incremental analysis database through the library's C interface.
#include "zq/zq.h"

#include "llvm/ADT/SmallString.h"
#include "llvm/Support/FileSystem.h"
#include "llvm/Support/MemoryBuffer.h"
#include "llvm/Support/Path.h"
#include "llvm/Support/raw_ostream.h"

#include "gtest/gtest.h"

#include <memory>
#include <string>
#include <thread>

using namespace llvm;

namespace {

// Disposes of the project even when a failing ASSERT leaves the test early.
struct ProjectDeleter {
  void operator()(ZQOpaqueProject *P) const { libzq_Project_dispose(P); }
};
using Project = std::unique_ptr<ZQOpaqueProject, ProjectDeleter>;

// Each test gets a new directory and a path for a database that does not exist yet. Projects are
// locals of the test body, so they are closed before TearDown removes the directory.
class AnalysisDatabaseTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(sys::fs::createUniqueDirectory("zqdb", Dir));
    Db = path("x.db");
  }
  void TearDown() override { sys::fs::remove_directories(Dir); }

  std::string path(StringRef Name) const {
    SmallString<128> P(Dir);
    sys::path::append(P, Name);
    return std::string(P);
  }

  // Opens Db in a new project; returns the status and sets Message.
  int open(Project &P, int Reset, int Record, std::string *Message = nullptr) {
    // A project that P already held is disposed of first.
    P.reset(libzq_Project_create());
    ZQOpaqueString *Msg = nullptr;
    int Status =
        libzq_Project_openOrCreateDb(P.get(), Db.c_str(), Reset, &Msg, Record);
    // Message stays untouched when the library gives no text; otherwise the text is copied before
    // the library's string is disposed of.
    if (Msg) {
      if (Message)
        *Message = libzq_String_getData(Msg);
      libzq_String_dispose(Msg);
    }
    return Status;
  }

  std::string dump(Project &P) {
    std::string Out = path("dump.txt");
    // Dumping and pruning return nonzero on success, the reverse of opening, where 0 means
    // success.
    EXPECT_NE(0, libzq_Project_dumpDB(P.get(), Out.c_str()));
    return read(Out);
  }

  // An unreadable file gives "<missing>", so that a comparison fails with a visible reason.
  static std::string read(StringRef File) {
    auto Buffer = MemoryBuffer::getFile(File);
    return Buffer ? (*Buffer)->getBuffer().str() : std::string("<missing>");
  }
  void write(StringRef File, StringRef Content) {
    std::error_code EC;
    raw_fd_ostream OS(File, EC);
    OS << Content;
  }

  SmallString<128> Dir;
  std::string Db;
};

TEST_F(AnalysisDatabaseTest, CreatesAndListsAnEmptyDatabase) {
  Project P;
  ASSERT_EQ(0, open(P, 0, 0));
  std::string Listing = dump(P);
  EXPECT_NE(std::string::npos,
            Listing.find("Talvo analysis database '" + Db + "'\n"
                         "Schema version: 5\nExecutions: 0\n"));
  // The file carries our application id ("ZQDB" at offset 68).
  std::string Bytes = read(Db);
  // The SQLite header takes 100 bytes; checking the size first also keeps substr from throwing on
  // a short file.
  ASSERT_GE(Bytes.size(), 100u);
  EXPECT_EQ("ZQDB", Bytes.substr(68, 4));
}

TEST_F(AnalysisDatabaseTest, EmptyFileBecomesADatabase) {
  // An empty file counts as a new database, and opening it with Record set adds the first
  // execution.
  write(Db, "");
  Project P;
  EXPECT_EQ(0, open(P, 0, 1));
  EXPECT_NE(std::string::npos, dump(P).find("Executions: 1\n"));
}

TEST_F(AnalysisDatabaseTest, RefusesForeignFilesAndLeavesThemUnchanged) {
  // The explicit length 16 keeps the zero byte that ends the SQLite signature. The rest is filled
  // with zeros, so the file has the signature but not the application id.
  std::string FakeSqlite("SQLite format 3\0", 16);
  FakeSqlite.resize(4096, '\0');
  const std::pair<const char *, std::string> Cases[] = {
      {"text", "int main() { return 0; }\n"},
      {"short binary", std::string("\x01\x02\0\x03", 4)},
      {"SQLite file of another application", FakeSqlite},
  };
  for (const auto &[Name, Content] : Cases) {
    SCOPED_TRACE(Name);
    write(Db, Content);
    // Reset must not open the way to overwriting a foreign file, so both values are tried.
    for (int Reset : {0, 1}) {
      Project P;
      std::string Message;
      int Status = open(P, Reset, 1, &Message);
      EXPECT_NE(0, Status);
      // Status 1 is kept for an incompatible schema, which a reset can replace; a foreign file
      // needs a different code.
      EXPECT_NE(1, Status);
      EXPECT_NE(std::string::npos, Message.find("not a Talvo analysis database"))
          << Message;
      // After a refusal the project has no open database, so dumping and pruning fail too.
      EXPECT_EQ(0, libzq_Project_dumpDB(P.get(), "-"));
      EXPECT_EQ(0, libzq_Project_pruneDB(P.get(), 1));
    }
    EXPECT_EQ(Content, read(Db));
    // A leftover journal must not affect the next case.
    sys::fs::remove(Db + "-journal");
  }
}

TEST_F(AnalysisDatabaseTest, DirectoryIsRefused) {
  ASSERT_FALSE(sys::fs::create_directory(Db));
  Project P;
  std::string Message;
  EXPECT_EQ(2, open(P, 0, 0, &Message));
  EXPECT_EQ("is a directory", Message);
}

TEST_F(AnalysisDatabaseTest, OtherSchemaIsIncompatibleUntilReset) {
  {
    // The inner block closes the database before its bytes are read and changed.
    Project P;
    ASSERT_EQ(0, open(P, 0, 1));
  }
  // Stamp the file with schema version 0 (user_version, offset 60).
  std::string Bytes = read(Db);
  Bytes.replace(60, 4, std::string(4, '\0'));
  write(Db, Bytes);

  Project P;
  std::string Message;
  EXPECT_EQ(1, open(P, 0, 0, &Message));
  EXPECT_EQ("the database was written by an incompatible version (schema 0, "
            "this version uses 5)",
            Message);
  // Refusing the old schema must leave the file as it was, byte for byte.
  EXPECT_EQ(Bytes, read(Db));
  // The reset drops the execution recorded at the start and Record is 0, hence no executions.
  EXPECT_EQ(0, open(P, 1, 0));
  EXPECT_NE(std::string::npos, dump(P).find("Executions: 0\n"));
}

TEST_F(AnalysisDatabaseTest, PruneKeepsTheNewestExecutions) {
  for (int I = 0; I < 3; ++I) {
    Project P;
    // Each opening with Record set adds one execution, numbered from 1, so three are stored here.
    ASSERT_EQ(0, open(P, 0, 1));
  }
  Project P;
  ASSERT_EQ(0, open(P, 0, 0));
  EXPECT_NE(std::string::npos, dump(P).find("Executions: 3\n"));
  // The argument is the number to keep: 2 of 3 removes execution 1, and 0 further down removes
  // them all.
  ASSERT_NE(0, libzq_Project_pruneDB(P.get(), 2));
  std::string Listing = dump(P);
  EXPECT_NE(std::string::npos, Listing.find("Executions: 2\n"));
  EXPECT_EQ(std::string::npos, Listing.find("Execution 1\n"));
  EXPECT_NE(std::string::npos, Listing.find("Execution 2\n"));
  EXPECT_NE(std::string::npos, Listing.find("Execution 3\n"));
  ASSERT_NE(0, libzq_Project_pruneDB(P.get(), 0));
  EXPECT_NE(std::string::npos, dump(P).find("Executions: 0\n"));
}

TEST_F(AnalysisDatabaseTest, QuietPruneRunsOnAThreadOfItsOwn) {
  for (int I = 0; I < 3; ++I) {
    Project P;
    ASSERT_EQ(0, open(P, 0, 1));
  }
  Project P;
  // This fourth opening records too, so keeping two leaves executions 3 and 4.
  ASSERT_EQ(0, open(P, 0, 1));
  ZQOpaqueString *Message = nullptr;
  int Ok = 0;
  // The project is used on a thread other than the one that opened it. Joining at once makes it
  // sound to read Ok and Message afterwards.
  std::thread([&] {
    Ok = libzq_Project_pruneDBQuietly(P.get(), 2, &Message);
  }).join();
  EXPECT_NE(0, Ok);
  EXPECT_EQ(nullptr, Message);
  std::string Listing = dump(P);
  EXPECT_NE(std::string::npos, Listing.find("Executions: 2\n"));
  EXPECT_NE(std::string::npos, Listing.find("Execution 3\n"));
  EXPECT_NE(std::string::npos, Listing.find("Execution 4\n"));
}

TEST_F(AnalysisDatabaseTest, UnopenedProjectCannotDumpOrPrune) {
  Project P(libzq_Project_create());
  EXPECT_EQ(0, libzq_Project_dumpDB(P.get(), "-"));
  EXPECT_EQ(0, libzq_Project_pruneDB(P.get(), 10));
  ZQOpaqueString *Message = nullptr;
  EXPECT_EQ(0, libzq_Project_pruneDBQuietly(P.get(), 10, &Message));
  // Message is null on this failure as well as on success, so only the return value tells them
  // apart.
  EXPECT_EQ(nullptr, Message);
}

} // namespace
