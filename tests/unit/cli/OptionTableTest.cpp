/*
 * Guards the option table and the subcommand list against accidental changes. Option identifiers
 * must follow the table's order, spellings and aliases must resolve as expected, and visibility
 * masks decide which subcommand admits which option. The help text of the variant option is also
 * compared with the values offered for completion, so the two cannot drift apart unnoticed.
 */
#include "cli/OptionTable.h"
#include "cli/Subcommand.h"

#include "gtest/gtest.h"

using namespace talvo;

TEST(OptionTable, HoldsEveryOptionInNameOrder) {
  EXPECT_EQ(NumOptions, 110u); // two groups, input, unknown, 106 options
  EXPECT_EQ(static_cast<unsigned>(OptionID::GeneralGroup), 1u);
  EXPECT_EQ(static_cast<unsigned>(OptionID::FilteringGroup), 2u);
  EXPECT_EQ(static_cast<unsigned>(OptionID::Input), 3u);
  EXPECT_EQ(static_cast<unsigned>(OptionID::Unknown), 4u);
  EXPECT_EQ(static_cast<unsigned>(OptionID::All), 5u);
  // A name that extends another sorts before it, so "--colors=" comes ahead of "--colors". LLVM's
  // option lookup depends on this order.
  EXPECT_LT(OptionID::HelpHidden, OptionID::Help);
  EXPECT_LT(OptionID::ColorsEq, OptionID::Colors);
  EXPECT_LT(OptionID::IncludeCategories, OptionID::ShortI);
  EXPECT_LT(OptionID::Json, OptionID::ShortJ);
  // Identifiers start at 1, so the last one equals the number of options.
  EXPECT_EQ(static_cast<unsigned>(OptionID::ShortW), NumOptions);
}

TEST(OptionTable, SpellingsMetaVariablesAndMatches) {
  EXPECT_EQ(getOptionSpelling(OptionID::ShortP), "-p");
  EXPECT_EQ(getOptionSpelling(OptionID::ColorsEq), "--colors=");
  EXPECT_EQ(getOptionMetaVar(OptionID::All), "");
  EXPECT_EQ(getOptionMetaVar(OptionID::CFlags), "\"<compilation flags>\"");
  EXPECT_TRUE(optionMatches(OptionID::ShortO, OptionID::OutFile));
  // Matching runs one way, from an alias to its target or from an option to its group.
  EXPECT_FALSE(optionMatches(OptionID::OutFile, OptionID::ShortO));
  EXPECT_TRUE(optionMatches(OptionID::Exclude, OptionID::FilteringGroup));
  // Exclude matches both groups, so the filtering group is nested in the general one.
  EXPECT_TRUE(optionMatches(OptionID::Exclude, OptionID::GeneralGroup));
}

TEST(OptionTable, VisibilityMasks) {
  const TalvoOptTable &Table = getOptionTable();
  auto accepts = [&](Subcommand Command, OptionID ID) {
    return Table.getOption(toSpecifier(ID))
        .hasVisibilityFlag(getVisibilityMask(Command));
  };
  EXPECT_EQ(getVisibilityMask(std::nullopt), 0x7fefcu);
  // 0x800c has bits 2, 3 and 15 set. All three also lie in 0x7fefc, which covers bits 2 to 18
  // except bit 8.
  EXPECT_EQ(getVisibilityMask(Subcommand::Rewrite), 0x800cu);
  EXPECT_TRUE(accepts(Subcommand::Rewrite, OptionID::All));
  EXPECT_TRUE(accepts(Subcommand::Rewrite, OptionID::ExplicitPrivatization));
  EXPECT_TRUE(accepts(Subcommand::Rewrite, OptionID::Variant));
  EXPECT_TRUE(accepts(Subcommand::Rewrite, OptionID::Brief));
  // Rewrite-all is admitted on rewrite only.
  EXPECT_TRUE(accepts(Subcommand::Rewrite, OptionID::Everything));
  EXPECT_FALSE(accepts(Subcommand::Checks, OptionID::Everything));
  EXPECT_FALSE(accepts(Subcommand::Rewrite, OptionID::Verbose));
  EXPECT_FALSE(accepts(Subcommand::Dev, OptionID::Verbose));
  EXPECT_TRUE(accepts(Subcommand::Checks, OptionID::Sarif));
  EXPECT_FALSE(accepts(Subcommand::Screening, OptionID::Sarif));
  EXPECT_FALSE(accepts(Subcommand::Format, OptionID::Exclude));
  EXPECT_TRUE(accepts(Subcommand::TechnicalDebt, OptionID::Exclude));
}

TEST(Subcommand, WordsAreExact) {
  EXPECT_EQ(parseSubcommand("screening"), Subcommand::Screening);
  EXPECT_EQ(parseSubcommand("technical-debt"), Subcommand::TechnicalDebt);
  // Other letter case, a mere prefix and an added suffix are all refused.
  for (const char *Word : {"Screening", "", "technical", "checks2"})
    EXPECT_EQ(parseSubcommand(Word), std::nullopt) << Word;
  for (Subcommand Command : getAllSubcommands())
    EXPECT_EQ(isSubcommandHidden(Command), Command == Subcommand::Dev);
  EXPECT_EQ(getAllSubcommands().size(), 9u);
}

TEST(OptionTable, VariantHelpNamesEveryAcceptedVariant) {
  const TalvoOptTable &Table = getOptionTable();
  llvm::StringRef Help = Table.getOptionHelpText(toSpecifier(OptionID::Variant));
  std::vector<std::string> Values =
      Table.suggestValueCompletions("--variant", "");
  // With no values the loop below would pass without checking anything.
  ASSERT_FALSE(Values.empty());
  for (const std::string &Value : Values)
    EXPECT_TRUE(Help.contains(("`" + Value + "`"))) << Value;
}
