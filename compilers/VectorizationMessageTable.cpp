// The table that turns one line of a compiler's vectorization report into a
// status, covering the messages of GCC, LLVM, the Intel compilers and cl.
#include "compilers/VectorizationStatus.h"

#include "llvm/ADT/SmallVector.h"
#include "llvm/Support/Regex.h"

#include <cstring>
#include <iterator>

using namespace llvm;

namespace talvo {

namespace {

using S = VectorizationStatus;

// One row of the message table. Rows are found by binary search on the literal prefix, and the
// optional expression is tried only on the row found. An expression cannot be ordered, so a
// message with a varying part, such as a loop number, is listed under the fixed text before that
// part. Rows that give only two values leave Pattern null through its default.
struct MessageRecord {
  // The result when the row applies. It is returned unchanged except for NoCall with a counting
  // group in the pattern, where a count of zero turns it into NoOthr.
  VectorizationStatus Status;
  // Must be the exact start of the message, with case and spacing: "optimized:  loop versioned"
  // has two spaces after the colon and so sorts before "optimized: Loop ". It may not be null,
  // because its length is measured anew at each comparison.
  const char *Prefix;
  /// When set, the message must also match this expression.
  const char *Pattern = nullptr;
};

/// Sorted in ascending byte order of the prefix: the search relies on it.
const MessageRecord MessageRecords[] = {
    {S::Auto, "info C5001: loop vectorized"},
    {S::NoCtrl, "info C5002: loop not vectorized due to reason '1100'"},
    {S::NoOthr, "info C5002: loop not vectorized due to reason '1101'"},
    {S::NoOthr, "info C5002: loop not vectorized due to reason '1102'"},
    {S::NoOthr, "info C5002: loop not vectorized due to reason '1103'"},
    {S::NoOthr, "info C5002: loop not vectorized due to reason '1104'"},
    {S::NoOthr, "info C5002: loop not vectorized due to reason '1105'"},
    {S::NoOutr, "info C5002: loop not vectorized due to reason '1106'"},
    {S::NoDep, "info C5002: loop not vectorized due to reason '1200'"},
    {S::NoDep, "info C5002: loop not vectorized due to reason '1201'"},
    {S::NoOthr, "info C5002: loop not vectorized due to reason '1202'"},
    {S::NoDep, "info C5002: loop not vectorized due to reason '1203'"},
    {S::NoDep, "info C5002: loop not vectorized due to reason '1204'"},
    {S::NoCost, "info C5002: loop not vectorized due to reason '1300'"},
    {S::NoCost, "info C5002: loop not vectorized due to reason '1301'"},
    {S::NoCtrl, "info C5002: loop not vectorized due to reason '1302'"},
    {S::NoCost, "info C5002: loop not vectorized due to reason '1303'"},
    {S::NoOthr, "info C5002: loop not vectorized due to reason '1304'"},
    {S::NoOthr, "info C5002: loop not vectorized due to reason '1305'"},
    {S::NoVgen, "info C5002: loop not vectorized due to reason '1400'"},
    {S::NoVgen, "info C5002: loop not vectorized due to reason '1401'"},
    {S::NoVgen, "info C5002: loop not vectorized due to reason '1402'"},
    {S::NoVgen, "info C5002: loop not vectorized due to reason '1403'"},
    {S::NoVgen, "info C5002: loop not vectorized due to reason '1404'"},
    {S::NoVgen, "info C5002: loop not vectorized due to reason '1405'"},
    {S::NoDep, "info C5002: loop not vectorized due to reason '1500'"},
    {S::NoDep, "info C5002: loop not vectorized due to reason '1501'"},
    {S::NoDep, "info C5002: loop not vectorized due to reason '1502'"},
    {S::NoDep, "info C5002: loop not vectorized due to reason '1503'"},
    {S::NoDep, "info C5002: loop not vectorized due to reason '1504'"},
    {S::NoDep, "info C5002: loop not vectorized due to reason '1505'"},
    {S::NoCtrl, "info C5002: loop not vectorized due to reason '500'"},
    {S::NoCtrl, "info C5002: loop not vectorized due to reason '501'"},
    {S::NoCtrl, "info C5002: loop not vectorized due to reason '502'"},
    {S::NoCtrl, "info C5002: loop not vectorized due to reason '503'"},
    {S::NoCtrl, "info C5002: loop not vectorized due to reason '504'"},
    {S::NoCtrl, "info C5002: loop not vectorized due to reason '505'"},
    {S::NoCost, "missed: Loop costings may not be worthwhile."},
    {S::NoOthr, "missed: couldn't vectorize loop"},
    {S::NoDep, "missed: not vectorized, possible dependence between data-refs"},
    {S::NoOthr, "missed: not vectorized: compilation time alias:"},
    {S::NoCost, "missed: not vectorized: complicated access pattern."},
    {S::NoCtrl, "missed: not vectorized: control flow in loop."},
    {S::NoCtrl, "missed: not vectorized: latch block not empty."},
    {S::NoOutr, "missed: not vectorized: loop nest containing two or more consecutive inner loops cannot be vectorized"},
    {S::NoOthr, "missed: not vectorized: more than one data ref in stmt"},
    {S::NoOutr, "missed: not vectorized: multiple nested loops."},
    {S::NoVgen, "missed: not vectorized: no vectype for stmt"},
    {S::NoOthr, "missed: not vectorized: not suitable for gather load"},
    {S::NoCtrl, "missed: not vectorized: number of iterations cannot be computed."},
    {S::NoVgen, "missed: not vectorized: relevant stmt not supported"},
    {S::NoDep, "missed: not vectorized: scalar dependence cycle"},
    {S::NoCtrl, "missed: not vectorized: statement can throw an exception:"},
    {S::NoVgen, "missed: not vectorized: unsupported data-type"},
    {S::NoVgen, "missed: not vectorized: unsupported data-type double"},
    {S::NoVgen, "missed: not vectorized: unsupported data-type float"},
    {S::NoVgen, "missed: not vectorized: unsupported use in stmt."},
    {S::NoCost, "missed: not vectorized: vectorization is not profitable."},
    {S::NoOthr, "missed: number of versioning for alias run-time tests exceeds"},
    {S::NoOthr, "missed: possible alias involving gather/scatter between"},
    {S::NoOthr, "missed: runtime alias check not supported for outer loop."},
    {S::NoOthr, "missed: splitting region at loop"},
    {S::NoCall, "note: Loop ",
     "note: Loop [0-9]+ distributed: split to [0-9]+ loops and ([0-9]+) library calls"},
    {S::Auto, "note: loop vectorized"},
    {S::NoUnrl, "note: loop with ",
     "note: loop with [0-9]+ iterations completely unrolled"},
    {S::NoCost, "note: not vectorized: complicated access pattern."},
    {S::NoCtrl, "note: not vectorized: control flow in loop."},
    {S::NoCtrl, "note: not vectorized: latch block not empty."},
    {S::NoVgen, "note: not vectorized: live stmt not supported"},
    {S::NoDep, "note: not vectorized: loop contains function calls or data references that cannot be analyzed"},
    {S::NoOthr, "note: not vectorized: more than one data ref in stmt"},
    {S::NoOutr, "note: not vectorized: multiple nested loops."},
    {S::NoVgen, "note: not vectorized: no grouped stores in basic block."},
    {S::NoVgen, "note: not vectorized: no vectype for stmt"},
    {S::NoOthr, "note: not vectorized: not suitable for gather load"},
    {S::NoCtrl, "note: not vectorized: number of iterations cannot be computed."},
    {S::NoVgen, "note: not vectorized: relevant stmt not supported"},
    {S::NoVgen, "note: not vectorized: unsupported data-type"},
    {S::NoVgen, "note: not vectorized: unsupported use in stmt."},
    {S::NoCost, "note: not vectorized: vector version will never be profitable."},
    {S::NoCost, "note: not vectorized: vectorization not profitable."},
    {S::Auto, "optimized:  loop versioned for vectorization because of possible aliasing"},
    {S::Auto, "optimized:  loop versioned for vectorization to enhance aligment"},
    {S::NoCall, "optimized: Loop ",
     "optimized: Loop [0-9]+ distributed: split to 0 loops and 1 library calls."},
    {S::NoUnrl, "optimized: applying unroll and jam with factor"},
    {S::Auto, "optimized: loop vectorized using "},
    {S::NoUnrl, "optimized: loop with ",
     "optimized: loop with [0-9]+ iterations completely unrolled"},
    {S::Auto, "remark #15300"},
    {S::Auto, "remark #15301"},
    {S::NoOthr, "remark #15304"},
    {S::NoOthr, "remark #15319"},
    {S::NoOthr, "remark #15333"},
    {S::NoCost, "remark #15335"},
    {S::NoDep, "remark #15344"},
    {S::NoDep, "remark #15346"},
    {S::NoOthr, "remark #15398"},
    {S::NoOthr, "remark #15436"},
    {S::NoCtrl, "remark #15520"},
    {S::NoCtrl, "remark #15521"},
    {S::NoOthr, "remark #15523"},
    {S::NoCall, "remark #15527"},
    {S::NoOutr, "remark #15541"},
    {S::NoOthr, "remark #15542"},
    {S::NoOthr, "remark #15543"},
    {S::NoOutr, "remark #15553"},
    {S::NoUnrl, "remark #25436"},
    {S::NoUnrl, "remark #25438"},
    {S::NoUnrl, "remark #25439"},
    {S::NoUnrl, "remark #25478"},
    {S::NoVgen, "remark: Disabling scalable vectorization, because target does not support scalable vectors."},
    {S::NoUnrl, "remark: completely unrolled loop with"},
    {S::NoOthr, "remark: loop not vectorized "},
    {S::NoOthr, "remark: loop not vectorized: call instruction cannot be vectorized"},
    {S::NoOthr, "remark: loop not vectorized: cannot identify array bounds"},
    {S::NoPrec, "remark: loop not vectorized: cannot prove it is safe to reorder floating-point operations"},
    {S::NoDep, "remark: loop not vectorized: cannot prove it is safe to reorder memory operations"},
    {S::NoCtrl, "remark: loop not vectorized: control flow cannot be substituted for a select"},
    {S::NoCtrl, "remark: loop not vectorized: could not determine number of loop iterations"},
    {S::NoVgen, "remark: loop not vectorized: instruction cannot be vectorized"},
    {S::NoCtrl, "remark: loop not vectorized: loop contains a switch statement"},
    {S::NoCtrl, "remark: loop not vectorized: loop control flow is not understood by analyzer"},
    {S::NoCtrl, "remark: loop not vectorized: loop control flow is not understood by vectorizer"},
    {S::NoDep, "remark: loop not vectorized: read with atomic ordering or volatile read"},
    {S::NoDep, "remark: loop not vectorized: unsafe dependent memory operations in loop"},
    {S::NoOthr, "remark: loop not vectorized: value cannot be used outside the loop"},
    {S::NoOthr, "remark: loop not vectorized: value that could not be identified as reduction is used outside the loop"},
    {S::NoCost, "remark: the cost-model indicates that interleaving is not beneficial"},
    {S::NoCost, "remark: the cost-model indicates that vectorization is not beneficial"},
    {S::NoUnrl, "remark: unrolled loop by a factor of"},
    {S::Auto, "remark: vectorized loop"},
};

/// A record is less than the message when the two differ within their
/// common length and the record's byte is the smaller there; a record
/// that agrees with the message over the common length is not less.
bool isRecordLess(const MessageRecord &Record, StringRef Message) {
  StringRef Prefix(Record.Prefix);
  // Only the shared length is compared, so text after the prefix does not affect the order. For
  // the message "remark #15300: LOOP" and the prefix "remark #15300" the 13 common bytes are
  // equal, and the record is not less.
  size_t Common = std::min(Prefix.size(), Message.size());
  // The test for zero keeps memcmp from being given the null data pointer an empty StringRef may
  // have; an empty message therefore makes no record less. memcmp compares unsigned bytes, the
  // order the table needs: upper case sorts before lower case, so "note: Loop " stands before
  // "note: loop vectorized".
  return Common &&
         std::memcmp(Prefix.data(), Message.data(), Common) < 0;
}

/// The status of a record with a pattern whose message matched it. A group
/// in a library-call pattern counts the calls: none means the loop was only
/// distributed.
VectorizationStatus classifyWithPattern(const MessageRecord &Record,
                                        StringRef Message) {
  // Compiled anew on each call, a cost paid only by messages that reach a row with a pattern.
  Regex Pattern(Record.Pattern);
  SmallVector<StringRef, 2> Groups;
  // The expression is not anchored, so it may match anywhere and text may follow the match; the
  // start of the message is already fixed by the prefix test. A message with the right prefix but
  // other wording, such as "note: loop with " followed by no iteration count, ends here as
  // NotApplicable.
  if (!Pattern.match(Message, &Groups))
    return S::NotApplicable;
  // getNumMatches gives the number of groups in the expression, without the whole match. The
  // "optimized: Loop " pattern has none, as its text already fixes one library call, so it returns
  // NoCall here. This test also guarantees that Groups[1] exists below.
  if (Record.Status != S::NoCall || Pattern.getNumMatches() == 0)
    return Record.Status;
  unsigned Calls;
  // Groups[0] is the whole match and Groups[1] the call count. The group holds only digits, so the
  // parse fails only when the number does not fit in an unsigned.
  if (Groups[1].getAsInteger(10, Calls))
    return S::NotApplicable;
  // "note: Loop 3 distributed: split to 2 loops and 0 library calls" gives NoOthr; the same line
  // with 1 library call gives NoCall.
  return Calls == 0 ? S::NoOthr : S::NoCall;
}

} // namespace

// Maps one report message to a status in three steps: a binary search for the first record that is
// not less than the message, a test that its prefix really starts the message, and the pattern if
// it has one. Comparison begins at the first byte, so the caller must pass the text from its
// severity word on, without a file position in front. NotApplicable is the answer for any message
// the table does not recognize.
VectorizationStatus classifyVectorizationMessage(StringRef Message) {
  size_t First = 0, Count = std::size(MessageRecords);
  // Between steps, the record just before First, if there is one, was found less than the message,
  // and the one at First + Count, if there is one, was found not less. Half is smaller than Count,
  // so each step shrinks the range and the loop ends.
  while (Count > 0) {
    size_t Half = Count / 2;
    if (isRecordLess(MessageRecords[First + Half], Message)) {
      // The probed record is ruled out together with those before it, hence the extra one. With
      // Count 5, Half is 2: First moves on by 3 and 2 records remain.
      First += Half + 1;
      Count -= Half + 1;
    } else {
      // The probed record may itself be the answer. It drops out of the range but stays reachable,
      // as First arrives at it when all records before it are less.
      Count = Half;
    }
  }
  // Reached when the last record is less too, as for a message starting with "warning", which
  // sorts after every "remark" row. Indexing the table with First would then read past its end.
  if (First == std::size(MessageRecords))
    return S::NotApplicable;
  const MessageRecord &Record = MessageRecords[First];
  // Not being less does not mean a match. "remark #15302" stops at the row for "remark #15304",
  // the next higher one, and fails here. So does a message cut short, such as "remark", which
  // agrees with a longer prefix over its 6 bytes but does not contain it.
  if (!Message.starts_with(Record.Prefix))
    return S::NotApplicable;
  // For a plain row the prefix alone decides, and whatever follows it in the message is ignored.
  if (!Record.Pattern)
    return Record.Status;
  return classifyWithPattern(Record, Message);
}

} // namespace talvo
