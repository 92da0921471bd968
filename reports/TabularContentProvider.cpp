/*
 * Supplies the defaults of the table interface, so that a provider overriding none of them gets
 * left-aligned columns without group line, legend, inner rules or shortening.
 */
#include "reports/TabularContentProvider.h"

using namespace llvm;

namespace talvo {

TabularContentProvider::~TabularContentProvider() = default;

std::optional<ColumnGroupList> TabularContentProvider::getColumnGroups() {
  return std::nullopt;
}

TableAlignment TabularContentProvider::getHeaderAlignment(uint64_t) {
  return TableAlignment::Left;
}

uint64_t TabularContentProvider::getMinimumColumnWidth(uint64_t) { return 0; }

StringRef TabularContentProvider::getColumnDescription(uint64_t) { return {}; }

TableAlignment TabularContentProvider::getCellAlignment(uint64_t) {
  return TableAlignment::Left;
}

bool TabularContentProvider::hasSeparatorAfterRow(uint64_t) { return false; }

// Two columns of widths 3 and 4 thus take 3 + 1 + 4 = 8 characters.
StringRef TabularContentProvider::getColumnSeparator(uint64_t Column) {
  return Column == 0 ? StringRef() : StringRef(" ");
}

StringRef TabularContentProvider::getColumnSuffix(uint64_t) { return {}; }

// An empty answer makes TabularFormat::printCell keep long cells whole.
StringRef TabularContentProvider::getEllipsisSeparators(uint64_t) { return {}; }

} // namespace talvo
