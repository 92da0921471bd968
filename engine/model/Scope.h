// The scope tree of a function: the function body and its loops, with what
// the front end found inside each of them. ZQOpaqueScope handles share the
// nodes, so cloning a handle is cheap.
#ifndef ZQ_MODEL_SCOPE_H
#define ZQ_MODEL_SCOPE_H

#include "model/DeferredPart.h"
#include "model/Message.h"
#include "model/Position.h"
#include "model/Variable.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zq {

/// An affine form c0 + sum(ci * vi) over variables; Valid is false for an
/// expression that is not affine. Indirect is set when the expression reads
/// an array element (a subscript through another array).
struct AffineForm {
  bool Valid = true;
  bool Indirect = false;
  long long Constant = 0;
  std::map<const VarInfo *, long long> Coefficients;
  std::string Text; // the expression as written

  long long coefficientOf(const VarInfo *V) const;
  /// Makes this form L Op R for Op '+', '-' or '*' (a product only when one
  /// side is a constant); any other operator, or a side that is not affine,
  /// leaves it invalid. The text is kept.
  void combine(const AffineForm &L, char Op, const AffineForm &R);
  bool dependsOn(const VarInfo *V) const { return coefficientOf(V) != 0; }
  bool operator==(const AffineForm &O) const {
    return Valid && O.Valid && Constant == O.Constant && Coefficients == O.Coefficients;
  }
};

/// How a use touches its variable.
enum class UseKind { Read, Write, Update };

/// One use of a variable in the source.
struct Use {
  VarRef Var;
  UseKind Kind = UseKind::Read;
  // For updates (x op= e, x = x op e, x++): the operator ('+', '*', '&', '|', '^', '-'),
  // or 'M' / 'm' for x = max(x, e) / x = min(x, e).
  char UpdateOp = 0;
  ZQOpaquePosition Where;
  // Element accesses: one subscript per dimension, outermost first. Empty
  // for a use of the whole variable.
  std::vector<AffineForm> Subscripts;
  bool IsElement = false;
  std::string Member;          // s.member / p->member
  // Fortran s(i)%member: the subscripts select an element of s, whose
  // member the use reaches (not s%member(i), an element of the member).
  bool MemberOfElement = false;
  bool Escapes = false;        // address taken or passed whole to a call
  // A use through a pointer kept in an element (list[i]->x, *p[i], p[i][j]
  // over int **p, list(i)%ptr%x): the number of leading subscripts that
  // select the pointer (0 = none). Different elements may hold one pointer,
  // so those subscripts never tell two objects apart.
  unsigned PointerSubscripts = 0;
  // A write of an integer scalar with an affine value (ild = n + 1): the
  // value, over the variables as they were before the write.
  std::optional<AffineForm> Value;
  // Offset of the innermost conditional construct or loop around the use
  // (0 = none); tells whether the use runs on every iteration of a loop.
  uint64_t GuardBegin = 0;
  // Source order of the use in its function.
  unsigned Order = 0;
  // The statement that holds the use, numbered in source order within its
  // function (a loop's header counts as one statement, and so does the
  // condition of a conditional construct).
  unsigned Statement = 0;
};

/// Operation counts of straight-line code.
struct OpCounts {
  unsigned Flops = 0;
  unsigned MemOps = 0;
  unsigned OtherOps = 0;
  OpCounts &operator+=(const OpCounts &O) {
    Flops += O.Flops;
    MemOps += O.MemOps;
    OtherOps += O.OtherOps;
    return *this;
  }
};

struct LoopResult;

/// A function body or a loop.
struct ScopeNode : std::enable_shared_from_this<ScopeNode> {
  bool IsLoop = false;
  std::weak_ptr<ScopeNode> Parent; // the enclosing loop or function body
  ZQOpaquePosition Begin, End;
  std::string FunctionName;
  Language Lang = LangC;
  unsigned Depth = 0; // loops: 1 for an outermost loop
  std::vector<std::shared_ptr<ScopeNode>> Children;

  // Loops: the induction variable and bounds of a countable loop.
  VarRef Induction;
  long long Step = 0;
  std::string LowerText, UpperText; // [Lower, Upper) after normalisation
  std::optional<long long> TripCount;
  bool Countable = false;
  bool HasEarlyExit = false;   // break, return or goto out of the loop
  bool HasUnknownCalls = false;
  bool HasMathCalls = false;
  bool HasConditionals = false;
  bool HasArrayOperations = false; // statements on whole arrays or sections
  bool Parallelized = false;   // a parallel or SIMD directive precedes it
  int DirectiveTechnology = 0; // the technology of that directive
  // How many loops of the nest that directive takes ("collapse(2)": this
  // loop and the one directly in it), which then take no directive of
  // their own.
  unsigned DirectiveCollapse = 1;
  // Directives that _Pragma operators give (through macros, with no pragma
  // line in the text): the one before the loop, with where the code calls
  // it, and those inside the loop.
  std::string OperatorDirective;
  ZQOpaquePosition OperatorDirectiveWhere;
  std::vector<std::string> OperatorDirectivesInside;

  // What lies directly in this scope (not in nested loops).
  /// The uses, in source order. A scope replayed from the database reads
  /// its uses from the stored record when they are first asked for: a
  /// replay that only reports what the record holds never reads them.
  const std::vector<Use> &uses() const { return UseList.get(); }
  std::vector<Use> &mutableUses() { return UseList.get(); }
  /// Leaves the uses in Source at Offset until they are first asked for.
  void deferUses(std::shared_ptr<const DeferredSource<std::vector<Use>>> Source, size_t Offset) {
    UseList.defer(std::move(Source), Offset);
  }
  std::vector<VarRef> Declared;
  OpCounts Ops;
  std::vector<ZQOpaqueMessage> Unsupported;

  /// Every use in this scope and its nested loops, in source order.
  std::vector<const Use *> allUses() const;
  /// Whether a use in this scope or its nested loops satisfies \p Pred: the
  /// questions that need no order, asked without collecting and sorting.
  template <typename Pred> bool anyUse(Pred P) const {
    for (const Use &U : uses())
      if (P(U))
        return true;
    for (const auto &C : Children)
      if (C->anyUse(P))
        return true;
    return false;
  }
  /// Every variable declared in this scope and its nested loops.
  std::vector<const VarInfo *> allDeclared() const;
  /// Whether an unsupported construct appears in the scope or below.
  std::vector<ZQOpaqueMessage> allUnsupported() const;
  /// Whether allUnsupported() would list anything.
  bool hasUnsupported() const;
  /// Whether the directive of a loop around this one takes it in
  /// ("collapse(2)" on the loop just outside): it takes no directive of its
  /// own.
  bool takenInByEnclosingDirective() const;

private:
  DeferredPart<std::vector<Use>> UseList;
};

using ScopeRef = std::shared_ptr<ScopeNode>;

} // namespace zq

struct ZQOpaqueScope {
  zq::ScopeRef Node;
  /// Set on a handle that a visit lends to the events of a scope: the
  /// model's own reference to the node, which clones share, while Node only
  /// points at it, so that lending the handle counts no reference.
  const zq::ScopeRef *Owner = nullptr;
};

#endif
