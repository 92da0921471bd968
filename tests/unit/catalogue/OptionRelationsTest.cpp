/*
 * Checks whether an option may be used with a subcommand and with the other options on the command
 * line. Each test passes through one helper that captures both the verdict and the text written
 * for the user. Conflicts and missing requirements produce an error line, while an option that is
 * not visible for the subcommand is refused silently.
 */
#include "cli/OptionRelations.h"

#include "gtest/gtest.h"

#include <string>

using namespace talvo;

namespace {

struct Outcome {
  bool Accepted;
  std::string Message;
};

// Others stands for the options as typed, in their order. It may contain Id itself and may repeat
// options.
Outcome check(OptionID Id, Subcommand Command,
              std::initializer_list<OptionID> Others) {
  std::string Message;
  llvm::raw_string_ostream OS(Message);
  bool Accepted = checkOptionAgainstOptions(Id, Command, Others, OS, "talvo");
  return {Accepted, OS.str()};
}

TEST(OptionRelationsTest, Compatibility) {
  // Finding itself in the list is no conflict for --sast=. The message names the other option
  // first and the checked one second.
  Outcome Sast = check(OptionID::SastEq, Subcommand::Checks,
                       {OptionID::SastEq, OptionID::TargetArch});
  EXPECT_FALSE(Sast.Accepted);
  EXPECT_EQ(Sast.Message, "talvo: error: options '--target-arch' and '--sast=' "
                          "are incompatible simultaneously\n");
  // An alias takes the place of its target.
  EXPECT_FALSE(check(OptionID::OnlyOptim, Subcommand::Checks,
                     {OptionID::CheckId}).Accepted);
  for (OptionID Other :
       {OptionID::TargetArch, OptionID::OnlyCategories, OptionID::CheckId,
        OptionID::Level, OptionID::SastEq, OptionID::Db})
    EXPECT_TRUE(check(OptionID::NoCheckId, Subcommand::Checks, {Other}).Accepted);
  // Repeating an option does not make it conflict with itself.
  EXPECT_TRUE(check(OptionID::CheckId, Subcommand::Checks,
                    {OptionID::CheckId, OptionID::CheckId}).Accepted);
  // The message names the first refused option in command-line order,
  // however often the options repeat.
  EXPECT_EQ(check(OptionID::SastEq, Subcommand::Checks,
                  {OptionID::Level, OptionID::CheckId, OptionID::Level,
                   OptionID::TargetArch, OptionID::CheckId})
                .Message,
            "talvo: error: options '--check-id' and '--sast=' are "
            "incompatible simultaneously\n");
}

TEST(OptionRelationsTest, RequirementsAndVisibility) {
  // An unrelated option such as Flops does not fulfil the requirement, so the error names the
  // option that is needed.
  Outcome OpenMP = check(OptionID::Openmp, Subcommand::Diagnose, {OptionID::Flops});
  EXPECT_FALSE(OpenMP.Accepted);
  EXPECT_EQ(OpenMP.Message,
            "talvo: error: option '--openmp' requires '--datascoping'\n");
  EXPECT_TRUE(check(OptionID::Openmp, Subcommand::Diagnose,
                    {OptionID::Datascoping}).Accepted);
  EXPECT_TRUE(check(OptionID::Json, Subcommand::Rewrite,
                    {OptionID::CompilerDrivenMode}).Accepted);
  // Not visible for the subcommand: refused without a word.
  Outcome Hidden = check(OptionID::Openmp, Subcommand::Checks, {});
  EXPECT_FALSE(Hidden.Accepted);
  // The empty message matters as much as the refusal, since a caller cannot rely on text being
  // present whenever an option is refused.
  EXPECT_EQ(Hidden.Message, "");
  EXPECT_TRUE(check(OptionID::Input, Subcommand::Format, {}).Accepted);
}

} // namespace
