/*
 * These tests pin the exact text that check records, check lists, source snippets and the JSON
 * checks section turn into. Most build records with makeRecord, print them into a string through
 * an in-memory stream and compare the result with a literal. Levels, titles and links are taken
 * from the catalogue at run time, so a change of their wording does not break a test, while a few
 * identifiers such as ZQR001 are spelled out. Where source lines matter, a TempDir supplies real
 * files, because the printer reads the lines from disk.
 */
#include "ReportFixtures.h"


#include "checks/CheckCatalogue.h"
#include "cli/Tool.h"
#include "reports/CheckPrinter.h"
#include "reports/ChecksReportWriter.h"
#include "reports/JsonReportWriter.h"
#include "support/DisplayNames.h"
#include "support/TerminalText.h"

#include "BuildSettings.h"

#include "llvm/Support/JSON.h"

#include "gtest/gtest.h"

using namespace talvo;
using namespace talvo::testutil;
using namespace llvm;

namespace {

// Prints one record and returns the text. Each call starts with an empty SourceLineCache, so no
// source line carries over from an earlier call. Out is returned without a flush, which relies on
// the streams writing straight through to the string.
std::string printEntry(const CheckRecord &Record, bool Verbose, bool Sast,
                       ColorMode Colors = ColorMode::Never) {
  std::string Out;
  raw_string_ostream OS(Out);
  raw_colored_ostream Console(OS, Colors, 2);
  SourceLineCache Cache;
  printCheckEntry(Record, Console, Cache, Verbose, Sast);
  return Out;
}

// The Twine only refers to its parts, so it has to become a string within the same expression.
std::string catalogueLink(ZQCheckID Id) {
  return (Twine(TALVO_CHECKS_CATALOGUE_URL) + "/Checks/" + getCheckTextId(Id)).str();
}

} // namespace

TEST(CheckPrinter, BriefEntryIsOneLine) {
  CheckRecord Record = makeRecord(1, {FilePosition("src/a.c", "", 12, 3)});
  std::string Expected =
      ("src/a.c:12:3 [ZQR001] (level: " +
       getCheckLevelName(getCheckLevel(1)) + "): " + getCheckTitle(1) + "\n")
          .str();
  EXPECT_EQ(printEntry(Record, false, false), Expected);
  // File-level checks print the path alone.
  CheckRecord Legacy = makeRecord(53, {FilePosition("m.f90", "", 0, 0)});
  // A line and column of 0 leave no ":0:0" behind the path. The numeric id and the printed one are
  // different numbers: 53 prints as ZQR063, so expected texts have to go through getCheckTextId or
  // be spelled out.
  EXPECT_TRUE(StringRef(printEntry(Legacy, false, false))
                  .starts_with("m.f90 [ZQR063] (level: "));
}

TEST(CheckPrinter, VerboseEntryWithRelatedCodeSuggestionAndAutoFix) {
  TempDir Dir;
  std::string A = Dir.write("a.c", "int x;\n\nfor (;;)\n  x++;\n");
  std::string B = Dir.write("b.c", "one\ntwo\n");
  CheckRecord Record = makeRecord(1, {FilePosition(A, "", 3, 1)});
  Record.relatedCodes.push_back(
      {"Uses", {{std::nullopt, FilePosition(A, "", 4, 3)},
                {std::string("again"), FilePosition(A, "", 4, 5)},
                {std::nullopt, FilePosition(A, "", 1, 1)}}});
  Record.relatedCodes.push_back(
      {"Elsewhere", {{std::nullopt, FilePosition(B, "", 2, 1)},
                     {std::nullopt, FilePosition(A, "", 9, 1)}}});
  // With no code below it, the subtitle loses its colon.
  Record.relatedCodes.push_back({"Nothing to show", {}});
  Record.suggestion = "pass x as an argument";
  // Two alternatives bring "(choose one option)" into the heading; the single fix further down
  // must print a plain "AutoFix:".
  Record.autoFixLines = {"first option", "second option"};
  std::string Level = getCheckLevelName(getCheckLevel(1)).str();
  std::string Expected =
      A + ":3:1 [ZQR001] (level: " + Level + "): " + getCheckTitle(1).str() +
      "\n"
      "  Uses:\n"
      "    1: int x;\n"
      "    4:   x++;\n"
      "  Elsewhere:\n"
      "    - " + A + ":\n"
      "      <<unable to recover source line>>\n"
      "    - " + B + ":\n"
      "      2: two\n"
      "  Nothing to show\n"
      "  Suggestion: pass x as an argument\n"
      "  Documentation:\n"
      "    " + catalogueLink(1) + "\n"
      "  AutoFix (choose one option):\n"
      "    first option\n"
      "    second option\n";
  EXPECT_EQ(printEntry(Record, true, false), Expected);

  // Without related code and suggestion their sections vanish altogether, while the documentation
  // link stays.
  Record.relatedCodes.clear();
  Record.suggestion.reset();
  Record.autoFixLines = {"only option"};
  EXPECT_EQ(printEntry(Record, true, false),
            A + ":3:1 [ZQR001] (level: " + Level + "): " +
                getCheckTitle(1).str() + "\n  Documentation:\n    " +
                catalogueLink(1) + "\n  AutoFix:\n    only option\n");
}

TEST(CheckPrinter, SastTagsAndCweLinks) {
  // The id comes from a search of the catalogue, so the test does not depend on which check
  // carries a CWE tag. 0 means that none does.
  ZQCheckID Id = findCheckWithCwes(1);
  ASSERT_NE(Id, 0);
  CheckRecord Record = makeRecord(Id, {FilePosition("a.c", "", 1, 1)});
  std::string Brief = printEntry(Record, false, true);
  std::string Documentation = makeDocumentationText(Record, true);
  SmallVector<StringRef, 4> Links;
  StringRef(Documentation).split(Links, '\n');
  ASSERT_GE(Links.size(), 2u);
  EXPECT_EQ(Links[0], catalogueLink(Id));
  // The first link is the catalogue page and is skipped. The two consume calls strip the link in
  // place until only the number is left: ".../data/definitions/N.html" becomes "N", and the brief
  // line must then hold "[CWEN] ".
  for (StringRef Link : ArrayRef(Links).drop_front()) {
    ASSERT_TRUE(Link.consume_front(TALVO_CWE_SITE_URL "/data/definitions/"));
    ASSERT_TRUE(Link.consume_back(".html"));
    EXPECT_NE(Brief.find(("[CWE" + Link + "] ").str()), std::string::npos);
  }
  // Without the flag the documentation is the catalogue link alone, with no line break after it.
  EXPECT_EQ(makeDocumentationText(Record, false), catalogueLink(Id));
  EXPECT_EQ(printEntry(Record, false, false).find("[CWE"), std::string::npos);
}

TEST(CheckPrinter, ColoursOnlyWhenAsked) {
  CheckRecord Record = makeRecord(1, {FilePosition("a.c", "", 1, 1)});
  EXPECT_EQ(printEntry(Record, false, false, ColorMode::Never).find('\x1b'),
            std::string::npos);
  std::string Coloured = printEntry(Record, false, false, ColorMode::Always);
  size_t Id = Coloured.find("ZQR001");
  ASSERT_NE(Id, std::string::npos);
  // 32 is the ANSI code for green. rfind searches backwards from the identifier, so the colour has
  // to be switched on before it.
  EXPECT_NE(Coloured.rfind("32m", Id), std::string::npos);
  // "ZQR001" is 6 characters long, so the next escape sequence must start right behind it and the
  // colour does not run on into the level.
  EXPECT_EQ(Coloured.substr(Id + 6, 2), "\x1b[");
}

TEST(CheckPrinter, CheckListOrdersByPriorityOrIdentifier) {
  // Two checks of equal priority: the one with more occurrences first,
  // unless ordered by identifier.
  ZQCheckID First = 0, Second = 0;
  // The break leaves only the inner loop; the outer one ends because Second is then set. The
  // result always has First below Second, which the expected orders below rely on.
  for (ZQCheckID A = 1; A <= 87 && !Second; ++A)
    for (ZQCheckID B = A + 1; B <= 87; ++B)
      if (getCheckPriority(A) == getCheckPriority(B)) {
        First = A;
        Second = B;
        break;
      }
  ASSERT_NE(Second, 0);
  // The larger identifier gets the higher count, so the two orders give different texts and cannot
  // be mistaken for each other.
  std::map<ZQCheckID, unsigned> Counts{{First, 1}, {Second, 2}};
  // Counts is captured by reference, so clearing it further down changes what the next call
  // prints.
  auto Print = [&](bool ByIdentifier) {
    std::string Out;
    raw_string_ostream OS(Out);
    printCheckList(OS, ColorMode::Never, Counts, ByIdentifier);
    return Out;
  };
  std::string A = getCheckTextId(First).str(), B = getCheckTextId(Second).str();
  EXPECT_EQ(Print(false), B + "(2), " + A + "(1)");
  EXPECT_EQ(Print(true), A + "(1), " + B + "(2)");
  Counts.clear();
  EXPECT_EQ(Print(false), "");
  std::string Out;
  raw_string_ostream OS(Out);
  ZQCheckID L1 = 1;
  // The loop stops at 87 even if no check has level L1, so the assertion below is what tells a hit
  // from an exhausted search.
  while (L1 < 87 && getCheckLevel(L1) != CheckLevel::L1)
    ++L1;
  ASSERT_EQ(getCheckLevel(L1), CheckLevel::L1);
  printCheckId(OS, ColorMode::Always, L1, 3);
  // The count belongs to the coloured part: the red code 31 comes before the identifier, and the
  // next escape sequence follows only after "(3)".
  EXPECT_NE(Out.find("31m" + getCheckTextId(L1).str() + "(3)\x1b["),
            std::string::npos);
}

// Per-file counts are kept in identifier order whatever order the checks
// come in, and print as the same counts in a map do.
TEST(CheckPrinter, CheckCountsFollowIdentifierOrder) {
  CheckCounts Counts;
  std::map<ZQCheckID, unsigned> Map;
  // Id 3 comes three times and 40 twice, out of order, so both the insertion in the middle and the
  // increment of an existing entry are exercised.
  for (ZQCheckID Id : {40u, 3u, 87u, 3u, 1u, 40u, 3u}) {
    ++Counts[Id];
    ++Map[Id];
  }
  std::vector<CheckCounts::Entry> Entries(Counts.begin(), Counts.end());
  EXPECT_EQ(Entries, (std::vector<CheckCounts::Entry>{{1, 1}, {3, 3}, {40, 2}, {87, 1}}));
  // The initializer list may name an id more than once, and its counts are added up: 2 and 1 for
  // id 3 make the 3 counted above.
  EXPECT_EQ((CheckCounts{{87, 1}, {3, 2}, {40, 2}, {1, 1}, {3, 1}}), Counts);
  for (bool ByIdentifier : {false, true}) {
    std::string FromCounts, FromMap;
    raw_string_ostream A(FromCounts), B(FromMap);
    printCheckList(A, ColorMode::Never, Counts, ByIdentifier);
    printCheckList(B, ColorMode::Never, Map, ByIdentifier);
    EXPECT_EQ(FromCounts, FromMap);
  }
}

TEST(CheckPrinter, SourceSnippetsAreSortedAndUnique) {
  TempDir Dir;
  std::string A = Dir.write("a.c", "l1\n\nl3\n");
  std::vector<RelatedCodeLine> Lines = {{std::nullopt, FilePosition(A, "", 3, 4)},
                                        {std::nullopt, FilePosition(A, "", 2, 1)},
                                        {std::nullopt, FilePosition(A, "", 3, 1)},
                                        {std::nullopt, FilePosition(A, "", 7, 1)}};
  SourceLineCache Cache;
  EXPECT_EQ(makeSourceSnippet(Lines, Cache),
            (std::vector<std::string>{"", "l3",
                                      "<<unable to recover source line>>"}));
}

TEST(TerminalText, ControlCharactersAreShownInCaretNotation) {
  std::string Out;
  raw_string_ostream OS(Out);
  // Escape (0x1b) becomes "^[" and delete (0x7f) becomes "^?", while the tab passes unchanged.
  // With the last argument false the bytes go out as they are.
  printControlSafe(OS, "a\x1b[2Jb\tc\x7f", true);
  EXPECT_EQ(Out, "a^[[2Jb\tc^?");
  Out.clear();
  printControlSafe(OS, "a\x1b", false);
  EXPECT_EQ(Out, "a\x1b");
}

TEST(ChecksJson, CheckObjectsHaveTheirKeysInOrder) {
  ChecksReport Report;
  Report.checks.push_back(makeRecord(1, {FilePosition("a.c", "", 4, 2)}));
  // This record covers the awkward cases: the byte 0xff, which is not valid UTF-8, and a column of
  // 0.
  CheckRecord Full = makeRecord(1, {FilePosition("b\xff.c", "", 5, 0)});
  Full.relatedCodes.push_back({"Sub", {{std::nullopt, FilePosition("/nonexistent/x.c", "", 1, 1)}}});
  Full.suggestion = "do it";
  Full.autoFixLines = {"fix"};
  Report.checks.push_back(Full);
  ExecutionInfo Info;
  std::string Out;
  raw_string_ostream OS(Out);
  {
    // The inner scope destroys the writer before Out is read.
    JsonReportWriter Writer;
    openJsonReportOnStream(Writer, Info, OS, true, 1);
    writeChecksJson(Report, Writer);
    closeJsonReport(Writer);
  }
  EXPECT_EQ(Out.back(), '}');
  Expected<json::Value> Parsed = json::parse(Out);
  // An llvm::Expected has to be tested before its value is used or it is destroyed; the assertion
  // does that and also prints the parse error.
  ASSERT_TRUE(bool(Parsed)) << toString(Parsed.takeError());
  const json::Array &Checks = *Parsed->getAsObject()->getArray("Checks");
  ASSERT_EQ(Checks.size(), 2u);
  const json::Object &Plain = *Checks[0].getAsObject();
  EXPECT_EQ(*Plain.getString("Check"), "ZQR001");
  EXPECT_EQ(*Plain.getString("Location"), "a.c:4:2");
  // Absent related code and an absent suggestion are written as null, but an absent fix is an
  // empty array. Readers of the report can tell these apart.
  EXPECT_EQ(Plain.get("RelatedCodeList")->kind(), json::Value::Null);
  EXPECT_EQ(Plain.get("Suggestion")->kind(), json::Value::Null);
  EXPECT_TRUE(Plain.getArray("Auto-fix")->empty());
  EXPECT_EQ(*Plain.getString("Documentation"), catalogueLink(1));
  const json::Object &Rich = *Checks[1].getAsObject();
  // The invalid byte is replaced by U+FFFD, which is the three bytes ef bf bd, so that the output
  // stays valid JSON. Column 0 is left out, hence ":5" and no ":5:0".
  EXPECT_EQ(*Rich.getString("Location"), "b\xef\xbf\xbd.c:5");
  const json::Object &Block = *(*Rich.getArray("RelatedCodeList"))[0].getAsObject();
  EXPECT_EQ(*Block.getString("Subtitle"), "Sub");
  EXPECT_EQ(*(*Block.getArray("Code"))[0].getAsString(),
            "<<unable to recover source line>>");
  EXPECT_EQ(*Rich.getString("Suggestion"), "do it");
  EXPECT_EQ(*(*Rich.getArray("Auto-fix"))[0].getAsString(), "fix");
  // Keys in the order the report gives them.
  size_t Last = 0;
  // The order is checked on the raw text, because a parsed object does not keep it. The text is
  // cut at the first check so that equal words earlier in the report are not found.
  std::string Object = Out.substr(Out.find("\"Check\": \"ZQR001\""));
  for (StringRef Key : {"\"Check\"", "\"Level\"", "\"Location\"", "\"Title\"",
                        "\"RelatedCodeList\"", "\"Suggestion\"", "\"Auto-fix\"",
                        "\"Documentation\""}) {
    size_t At = Object.find(Key.str());
    ASSERT_NE(At, std::string::npos) << Key.str();
    EXPECT_GE(At, Last) << Key.str();
    Last = At;
  }
}
