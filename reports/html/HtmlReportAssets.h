// The page files of the HTML report that are part of the program: its own
// page, scripts, stylesheet and images, and the web libraries it uses.
#ifndef TALVO_REPORTS_HTML_HTMLREPORTASSETS_H
#define TALVO_REPORTS_HTML_HTMLREPORTASSETS_H

#include "llvm/ADT/ArrayRef.h"
#include "llvm/ADT/StringRef.h"

namespace talvo {

struct HtmlReportAsset {
  /// The path relative to the report directory, with "/" between parts.
  llvm::StringRef path;
  llvm::StringRef content;
};

/// The assets in the order the report writes them.
llvm::ArrayRef<HtmlReportAsset> getHtmlReportAssets();

} // namespace talvo

#endif
