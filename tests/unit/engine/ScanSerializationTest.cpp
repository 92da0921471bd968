// A module scan kept in the analysis database comes back as it was made;
// bytes that are no whole scan of this format come back as none, so that
// the source is scanned again.
#include "visit/ScanSerialization.h"

#include <gtest/gtest.h>

namespace {

using zq::FortranModules;

TEST(ScanSerialization, RoundTrips) {
  FortranModules Scans[3];
  Scans[1].Readable = true;
  Scans[1].Provides = {"ma", "mb"};
  Scans[1].Uses = {"iso_c_binding_not"};
  Scans[1].Procedures = {"solve"};
  Scans[1].Calls = {"dgemm", "solve"};
  Scans[2].Readable = true;
  Scans[2].Calls = {"x"};
  for (const FortranModules &Scan : Scans) {
    std::optional<FortranModules> Back = zq::deserializeScan(zq::serializeScan(Scan));
    ASSERT_TRUE(Back);
    EXPECT_EQ(Back->Readable, Scan.Readable);
    EXPECT_EQ(Back->Provides, Scan.Provides);
    EXPECT_EQ(Back->Uses, Scan.Uses);
    EXPECT_EQ(Back->Procedures, Scan.Procedures);
    EXPECT_EQ(Back->Calls, Scan.Calls);
  }
}

TEST(ScanSerialization, RefusesWhatIsNoWholeScan) {
  FortranModules Scan;
  Scan.Readable = true;
  Scan.Provides = {"ma"};
  std::string Good = zq::serializeScan(Scan);
  const std::string Cases[] = {
      "",
      Good.substr(0, Good.size() - 1),          // the last line cut short
      Good + "extra\n",                         // more than the lists
      "zq-scan 0\n1\n0\n0\n0\n0\n",             // another format
      "zq-scan 1\n2\n0\n0\n0\n0\n",             // not a flag
      "zq-scan 1\n1\n99999\nma\n0\n0\n0\n",     // a count past the end
      "zq-scan 1\n1\n-1\n0\n0\n0\n",            // no count
  };
  for (const std::string &Bytes : Cases)
    EXPECT_FALSE(zq::deserializeScan(Bytes)) << Bytes;
}

} // namespace
