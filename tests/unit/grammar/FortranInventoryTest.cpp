//===- FortranInventoryTest.cpp - Node types and fields of the grammar --===//
//
// Compares the generated language with the inventory: every listed node type
// and field exists, and no other.
//
//===----------------------------------------------------------------------===//

#include "FortranInventory.h"

#include "tree-sitter-fortran.h"

#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>

using namespace talvo::grammar;

namespace {

// Sets, because several symbols of a grammar can share one name; they collapse to a single entry
// here.
struct LanguageNames {
  std::set<std::string> Named;
  std::set<std::string> Anonymous;
  std::set<std::string> Fields;
};

// Sorts the language's symbols by type into named and anonymous names, then adds the field names.
// The result is what describeDifference compares with the inventory lists.
LanguageNames namesOf(const TSLanguage *Language) {
  LanguageNames Names;
  uint32_t Symbols = ts_language_symbol_count(Language);
  for (uint32_t S = 0; S < Symbols; ++S) {
    std::string Name = ts_language_symbol_name(Language, S);
    switch (ts_language_symbol_type(Language, S)) {
    case TSSymbolTypeRegular:
      Names.Named.insert(Name);
      break;
    case TSSymbolTypeAnonymous:
      Names.Anonymous.insert(Name);
      break;
    // Hidden symbols, supertypes among them, are left out, so only the symbol count below covers
    // them.
    default:
      break;
    }
  }
  uint32_t Fields = ts_language_field_count(Language);
  // Field ids start at 1, since 0 stands for no field; hence the inclusive upper bound. Symbol ids
  // above start at 0.
  for (uint32_t F = 1; F <= Fields; ++F)
    Names.Fields.insert(ts_language_field_name_for_id(Language, F));
  return Names;
}

template <typename Range>
std::set<std::string> setOf(const Range &Items) {
  // Turns the C strings into std::string so that names compare by content and not by pointer.
  return std::set<std::string>(std::begin(Items), std::end(Items));
}

// The names of `Expected` that `Actual` lacks, and those it has beyond them.
std::string describeDifference(const char *What,
                               const std::set<std::string> &Expected,
                               const std::set<std::string> &Actual) {
  // For example, expected {a, b, c} against actual {b, d} under "fields" gives "fields: 2 missing,
  // 1 extra", then the lines "missing: a c" and "extra: d". The counters also choose between the
  // heading, for the first name, and a space, for later ones. Equal sets give "".
  std::ostringstream OS;
  unsigned Missing = 0, Extra = 0;
  for (const std::string &Name : Expected)
    if (!Actual.count(Name))
      OS << (Missing++ ? " " : "\n  missing: ") << Name;
  for (const std::string &Name : Actual)
    if (!Expected.count(Name))
      OS << (Extra++ ? " " : "\n  extra: ") << Name;
  if (Missing + Extra == 0)
    return "";
  return std::string(What) + ": " + std::to_string(Missing) + " missing, " +
         std::to_string(Extra) + " extra" + OS.str();
}

TEST(FortranInventoryTest, InventoryListsHaveTheirSizes) {
  // Guards the lists themselves against a lost or doubled name.
  EXPECT_EQ(setOf(inventory::NamedTypes).size(), 245u);
  // A doubled name collapses in the set and lowers the size, so adding or removing a name in a
  // list means changing its number here too.
  EXPECT_EQ(setOf(inventory::AnonymousTypes).size(), 259u);
  EXPECT_EQ(setOf(inventory::Fields).size(), inventory::FieldCount);
}

TEST(FortranInventoryTest, ExactlyTheInventory) {
  const TSLanguage *Language = tree_sitter_fortran();
  LanguageNames Names = namesOf(Language);
  std::string Report =
      describeDifference("named node types", setOf(inventory::NamedTypes),
                         Names.Named);
  std::string Anonymous = describeDifference(
      "anonymous node types", setOf(inventory::AnonymousTypes),
      Names.Anonymous);
  std::string Fields =
      describeDifference("fields", setOf(inventory::Fields), Names.Fields);
  // Only non-empty parts are joined, each on a new line, so one run reports the differences of all
  // three lists.
  for (const std::string *Part : {&Anonymous, &Fields})
    if (!Part->empty())
      Report += (Report.empty() ? "" : "\n") + *Part;
  // The sets cannot show a change in hidden symbols or in symbols that share a name, so the raw
  // count is compared as well.
  unsigned Symbols = ts_language_symbol_count(Language);
  if (Symbols != inventory::SymbolCount)
    Report += (Report.empty() ? "" : "\n") + std::string("symbols: ") +
              std::to_string(Symbols) + " instead of " +
              std::to_string(inventory::SymbolCount);

  // Comparing with "" makes a failure print the whole report.
  EXPECT_EQ(Report, "");
}

} // namespace
