/*
 * Pins the two directions of the tag table: a typed word, either key or alias, to its tag number,
 * and a number to the name shown to users. The directions are not inverses, since a display name
 * need not be a key: 55 is found as "iso_6_10" and shown as "6.10". Tag 0 means "no such tag".
 */
#include "checks/CheckTags.h"

#include "gtest/gtest.h"

using namespace talvo;

namespace {

TEST(CheckTagsTest, LookupByKeyAndAlias) {
  struct Case {
    const char *Word;
    CheckTag Tag;
  };
  const Case Cases[] = {
      {"x86_64", tags::CPU},
      {"amd64", tags::CPU},
      {"ppc641e", tags::CPU},
      {"armv8.5-a", tags::CPU},
      {"riscv32", tags::MCU},
      {"hw", tags::Hardware},
      {"gpu", tags::GPU},
      {"cpu", tags::CPU},
      {"modern", tags::Modern},
      {"portability", tags::Portability},
      {"excludedbydefault", tags::ExcludedByDefault},
      {"cwe125", 19},
      {"iso", tags::ISO},
      {"iso_6_2", 50},
      {"iso_6_10", 55},
      {"iso_7_2", 79},
      {"sei_msc23c", 102},
      {"sei_cert_cpp", tags::SeiCertCpp},
      {"sei_exp53cpp", 104},
      // Keys are stored lowered and words are not.
      {"CPU", 0},
      {"Modern", 0},
      {"CWE125", 0},
      {"ExcludedByDefault", 0},
      {"ppc64le", 0},
      // Display names that are not keys.
      {"ISO/IEC 24772-8", 0},
      {"SEI CERT-C++", 0},
      {"", 0},
      {" cpu", 0},
  };
  // Words are matched exactly, without trimming or case folding, so "cpu" is found while " cpu"
  // and "CPU" give 0.
  for (const Case &C : Cases)
    EXPECT_EQ(lookupCheckTag(C.Word), C.Tag) << "'" << C.Word << "'";
}

TEST(CheckTagsTest, DisplayNames) {
  EXPECT_EQ(getCheckTagName(0), "");
  EXPECT_EQ(getCheckTagName(tags::Hardware), "Hardware");
  EXPECT_EQ(getCheckTagName(tags::Other), "other");
  EXPECT_EQ(getCheckTagName(48), "CWE1339");
  EXPECT_EQ(getCheckTagName(tags::ISO), "ISO/IEC 24772-8");
  EXPECT_EQ(getCheckTagName(55), "6.10");
  EXPECT_EQ(getCheckTagName(81), "API02-C");
  EXPECT_EQ(getCheckTagName(104), "EXP53-C++");
  // 104 is the last tag, so 105 checks that a number past the end gives an empty name.
  EXPECT_EQ(getCheckTagName(105), "");
}

} // namespace
