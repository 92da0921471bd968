// The page files embedded into the program: the web libraries must be the
// exact bytes that reports/html/assets.sha256 records for the pinned
// packages, and the page must load nothing from outside the report.
#include "reports/html/HtmlReportAssets.h"
#include "reports/html/HtmlReportWriter.h"

#include "llvm/ADT/StringExtras.h"
#include "llvm/ADT/StringMap.h"
#include "llvm/Support/MemoryBuffer.h"
#include "llvm/Support/SHA256.h"

#include "gtest/gtest.h"

using namespace llvm;
using namespace talvo;

namespace {

// The digits have to be lower case, because the comparison with the manifest is case-sensitive.
std::string sha256Hex(StringRef Bytes) {
  return toHex(SHA256::hash(arrayRefFromStringRef(Bytes)), /*LowerCase=*/true);
}

// An unknown path is recorded as a failure but does not end the test: the caller goes on with
// empty content, and its own check then fails too.
StringRef findAsset(StringRef Path) {
  for (const HtmlReportAsset &Asset : getHtmlReportAssets())
    if (Asset.path == Path)
      return Asset.content;
  ADD_FAILURE() << "no asset " << Path.str();
  return {};
}

TEST(HtmlReportAssets, WebLibrariesMatchTheManifest) {
  auto Manifest = MemoryBuffer::getFile(TALVO_TEST_SOURCE_DIR
                                        "/../reports/html/assets.sha256");
  ASSERT_TRUE(bool(Manifest));
  SmallVector<StringRef, 8> Lines;
  (*Manifest)->getBuffer().split(Lines, '\n', -1, /*KeepEmpty=*/false);
  ASSERT_EQ(Lines.size(), 4u);
  for (StringRef Line : Lines) {
    // Each line of the manifest is a hash, two blanks and the path of the asset, so the split
    // needs both blanks to leave none in the path.
    auto [Hash, Path] = Line.split("  ");
    EXPECT_EQ(sha256Hex(findAsset(Path)), Hash) << Path.str();
  }
  EXPECT_TRUE(findAsset("js/jquery.min.js").contains("jQuery v3.7.1"));
  EXPECT_EQ(findAsset("js/jquery.min.js").size(), 87533u);
}

TEST(HtmlReportAssets, TableHoldsTheReportFilesInOrder) {
  SmallVector<StringRef, 12> Names = getHtmlReportFileNames();
  const char *Expected[] = {
      "report.js",          "index.html",           "img/talvo_logo.svg",
      "img/favicon.ico",    "js/view.js",           "js/load_talvo_data.js",
      "js/jquery.min.js",   "js/datatables.min.js", "css/chota.css",
      "css/talvo_styles.css", "css/datatables.min.css"};
  // The loop runs over Names but indexes Expected as well, so a longer table must stop here before
  // it reads past the array.
  ASSERT_EQ(Names.size(), std::size(Expected));
  for (size_t I = 0; I < Names.size(); ++I)
    EXPECT_EQ(Names[I], Expected[I]);
  // The file has the ending .ico but holds a PNG image, as its signature shows.
  EXPECT_TRUE(findAsset("img/favicon.ico").starts_with("\x89PNG\r\n\x1a\n"));
}

TEST(HtmlReportAssets, PageLoadsOnlyItsOwnFilesAndNeverDataAsHtml) {
  for (const HtmlReportAsset &Asset : getHtmlReportAssets()) {
    // Looks at HTML pages and at paths that start with js/view, js/load or css/talvo. Others, such
    // as js/jquery.min.js and css/chota.css, are skipped.
    if (!Asset.path.ends_with(".html") && !Asset.path.starts_with("js/view") &&
        !Asset.path.starts_with("js/load") && !Asset.path.starts_with("css/talvo"))
      continue;
    EXPECT_FALSE(Asset.content.contains("src=\"http")) << Asset.path.str();
    EXPECT_FALSE(Asset.content.contains("href=\"http")) << Asset.path.str();
    EXPECT_FALSE(Asset.content.contains("innerHTML")) << Asset.path.str();
    // Text starting with "@TALVO_" must not be left in the embedded content.
    EXPECT_FALSE(Asset.content.contains("@TALVO_")) << Asset.path.str();
  }
}

} // namespace
