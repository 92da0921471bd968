//===- FortranSyntaxErrorTest.cpp - Inputs the grammar rejects ----------===//
//
// Each row is an input that no rule accepts, so the tree must hold an ERROR
// or MISSING node (and parsing must not crash), next to a close variant that
// parses cleanly, so a row cannot pass merely because nothing parses.
//
//===----------------------------------------------------------------------===//

#include "grammar/fortran/test/TreePrinter.h"

#include "tree-sitter-fortran.h"

#include <gtest/gtest.h>
#include <string>

using namespace talvo::grammar;

namespace {

using namespace std::string_literals;

struct RejectedInput {
  std::string Rejected;
  std::string Accepted;
};

bool parsesWithError(const std::string &Source, std::string &Printed) {
  TSParser *Parser = ts_parser_new();
  ts_parser_set_language(Parser, tree_sitter_fortran());
  TSTree *Tree =
      ts_parser_parse_string(Parser, nullptr, Source.data(), Source.size());
  TSNode Root = ts_tree_root_node(Tree);
  bool Error = hasSyntaxError(Root);
  Printed = printTree(Root);
  ts_tree_delete(Tree);
  ts_parser_delete(Parser);
  return Error;
}

void checkRow(const std::string &Rejected, const std::string &Accepted) {
  std::string Printed;
  EXPECT_TRUE(parsesWithError(Rejected, Printed))
      << "accepted:\n" << Rejected << "\ntree:\n" << Printed;
  EXPECT_FALSE(parsesWithError(Accepted, Printed))
      << "rejected:\n" << Accepted << "\ntree:\n" << Printed;
}

class ProgramUnitErrorTest : public testing::TestWithParam<RejectedInput> {};

TEST_P(ProgramUnitErrorTest, RejectedNextToAccepted) {
  checkRow(GetParam().Rejected, GetParam().Accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProgramUnitErrorTest,
    testing::Values(
        // A label before a unit statement.
        RejectedInput{"10 PROGRAM P\nEND\n", "PROGRAM P\nEND\n"},
        // "end" alone cannot close an interface.
        RejectedInput{"INTERFACE\nEND\n", "INTERFACE\nEND INTERFACE\n"},
        // A second "contains".
        RejectedInput{"MODULE M\nCONTAINS\nCONTAINS\nEND\n",
                      "MODULE M\nCONTAINS\nEND\n"},
        // A subroutine takes no result and only one binding.
        RejectedInput{"SUBROUTINE S() RESULT(R)\nEND\n",
                      "FUNCTION S() RESULT(R)\nEND\n"},
        RejectedInput{"SUBROUTINE S() BIND(C) BIND(C)\nEND\n",
                      "FUNCTION S() BIND(C) BIND(C)\nEND\n"},
        // A module procedure stands only among internal procedures.
        RejectedInput{"MODULE PROCEDURE P\nEND PROCEDURE\n",
                      "MODULE M\nCONTAINS\nMODULE PROCEDURE P\nEND PROCEDURE\n"
                      "END\n"},
        // An unterminated submodule parent list.
        RejectedInput{"SUBMODULE (M S\nEND\n", "SUBMODULE (M) S\nEND\n"},
        // Control characters and non-ASCII letters are no names.
        RejectedInput{"PROGRAM \x01\nEND\n", "PROGRAM P\nEND\n"},
        RejectedInput{"PROGRAM \xc3\xa9t\xc3\xa9\nEND\n", "PROGRAM ete\nEND\n"},
        RejectedInput{"PROGRAM P\0\nEND\n"s, "PROGRAM P\nEND\n"}));

// Expressions, as the right side of an assignment.
std::string assigned(const std::string &Expression) {
  return "x = " + Expression + "\n";
}

class ExpressionErrorTest : public testing::TestWithParam<RejectedInput> {};

TEST_P(ExpressionErrorTest, RejectedNextToAccepted) {
  checkRow(assigned(GetParam().Rejected), assigned(GetParam().Accepted));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExpressionErrorTest,
    testing::Values(
        RejectedInput{"f(,)", "f()"}, RejectedInput{"f(1,)", "f(1)"},
        RejectedInput{"[ ]", "[1]"}, RejectedInput{"(/ /)", "(/ 1 /)"},
        RejectedInput{"a[k = 1]", "a[1, k = 1]"},
        RejectedInput{"a[1, k = 2, 3]", "a[1, 3, k = 2]"},
        RejectedInput{"null(1)", "null(a%b)"},
        RejectedInput{"f(k = 1:2)", "f(k = 1)"},
        RejectedInput{"(a + b, c)", "(a, c)"},
        RejectedInput{"(a, b, c)", "(a, b, i = 1, c)"},
        RejectedInput{"(a, i = 1)", "(a, i = 1, 2)"},
        RejectedInput{"(a ? b)", "(a ? b : c)"},
        RejectedInput{".nil.", "(a ? .nil. : b)"},
        RejectedInput{"a + * b", "a + b"},
        RejectedInput{"a%(b)", "a%b"}, RejectedInput{"a%1", "a%b1"},
        RejectedInput{"a .and b", "a .and. b"},
        RejectedInput{"'abc", "'abc'"},
        RejectedInput{"f(1)(", "f(1)(2)"},
        // An alternate return is an argument of a call statement only.
        RejectedInput{"f(*10)", "f(*)"},
        RejectedInput{"f(1, *10)", "f(1, 10)"},
        RejectedInput{"a(1)%f(*10)", "a(1)%f(10)"}));

class StatementErrorTest : public testing::TestWithParam<RejectedInput> {};

TEST_P(StatementErrorTest, RejectedNextToAccepted) {
  checkRow(GetParam().Rejected, GetParam().Accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StatementErrorTest,
    testing::Values(
        // A statement keyword before "(" begins its statement unless an
        // assignment follows: then it names the variable assigned to.
        RejectedInput{"read(1) == 2\n", "read(1) = 2\n"},
        RejectedInput{"where(m) == 2\n", "where(m) = 2\n"},
        RejectedInput{"lock(1) (2) == 3\n", "lock(1) (2) = 3\n"},
        // The alternate returns of a call statement: not in a function
        // reference inside its arguments.
        RejectedInput{"call s(f(*10))\n", "call s(f(1), *10)\n"},
        RejectedInput{"call s(1, *10)(2)\n", "call s(1, *10)\n"},
        // A unit may be written with a sign, a number may not.
        RejectedInput{"write(-1, *) x\n", "write(-u, *) x\n"},
        RejectedInput{"read(-1, *) x\n", "read(-u, *) x\n"},
        RejectedInput{"rewind -1\n", "rewind -u\n"},
        // The comma before the declared names follows a starred character
        // length only.
        RejectedInput{"real*8, x\n", "character*8, x\n"},
        RejectedInput{"character(8), x\n", "character*(8), x\n"},
        // A labelled do loop counts or runs while; it has no concurrent
        // form.
        RejectedInput{"do 10 concurrent (i = 1:n)\n10 continue\n",
                      "do 10 while (i < n)\n10 continue\n"}));

} // namespace
