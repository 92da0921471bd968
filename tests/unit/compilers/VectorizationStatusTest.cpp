/*
 * Checks how compiler remarks about loops become short status texts, using tables of literal
 * inputs and expected results. A message goes through classifyVectorizationMessage and then
 * getVectorizationStatusName, so those tables compare readable text and not enumerators. Lists of
 * statuses go through combineVectorizationStatuses and formatVectorizationStatus, where a trailing
 * star can appear. The SIMD scope table passes raw flag bits to getSimdScopeStatus and compares
 * the enumerator itself. The tests share no state and can run in any order.
 */
#include "compilers/VectorizationStatus.h"

#include "gtest/gtest.h"

using namespace talvo;

namespace {

using S = VectorizationStatus;

TEST(VectorizationStatus, NamesAndClasses) {
  EXPECT_EQ(getVectorizationStatusName(S::NoPrec), "no (prec)");
  EXPECT_EQ(getVectorizationStatusName(S::NotApplicable), "n/a");
  EXPECT_EQ(getVectorizationStatusClass(S::Auto), VectorizationClass::Vectorized);
  EXPECT_EQ(getVectorizationStatusClass(S::NoCall),
            VectorizationClass::NotVectorized);
  // NotApplicable has a class of its own, so a loop without a verdict is not counted among those
  // that failed to vectorize.
  EXPECT_EQ(getVectorizationStatusClass(S::NotApplicable),
            VectorizationClass::NotApplicable);
  // The second value in the braces adds the star: {Auto, true} gives "auto*", while {NoDep, false}
  // gives the bare name.
  EXPECT_EQ(formatVectorizationStatus({S::Auto, true}), "auto*");
  EXPECT_EQ(formatVectorizationStatus({S::NoDep, false}), "no (dep)");
}

// Every record without an expression is found by a message that begins
// with its prefix; a wrong order of the table makes the search miss.
TEST(VectorizationStatus, EveryPlainRecordIsFound) {
  // Each message ends in " [tail]", so a record has to match as a prefix; comparing whole strings
  // would miss. The reason codes do not group by their hundreds: '1300' is cost, '1302' is ctrl
  // and '1304' is othr, so a new code needs its own row. '500' and '1500' stay apart because the
  // opening quote comes before the digits, and the texts differ right after it.
  struct Case {
    // The leading word is part of the text to match, so wording that occurs under both "missed:"
    // and "note:" has a row for each. The "data-type double" and "data-type float" texts also
    // begin with the shorter "data-type" text; all three expect "no (vgen)", so these rows pass
    // whichever of them is matched.
    const char *Message, *Status;
  } Cases[] = {
      {"info C5001: loop vectorized [tail]", "auto"},
      {"info C5002: loop not vectorized due to reason '1100' [tail]", "no (ctrl)"},
      {"info C5002: loop not vectorized due to reason '1302' [tail]", "no (ctrl)"},
      {"info C5002: loop not vectorized due to reason '500' [tail]", "no (ctrl)"},
      {"info C5002: loop not vectorized due to reason '501' [tail]", "no (ctrl)"},
      {"info C5002: loop not vectorized due to reason '502' [tail]", "no (ctrl)"},
      {"info C5002: loop not vectorized due to reason '503' [tail]", "no (ctrl)"},
      {"info C5002: loop not vectorized due to reason '504' [tail]", "no (ctrl)"},
      {"info C5002: loop not vectorized due to reason '505' [tail]", "no (ctrl)"},
      {"info C5002: loop not vectorized due to reason '1101' [tail]", "no (othr)"},
      {"info C5002: loop not vectorized due to reason '1102' [tail]", "no (othr)"},
      {"info C5002: loop not vectorized due to reason '1103' [tail]", "no (othr)"},
      {"info C5002: loop not vectorized due to reason '1104' [tail]", "no (othr)"},
      {"info C5002: loop not vectorized due to reason '1105' [tail]", "no (othr)"},
      {"info C5002: loop not vectorized due to reason '1202' [tail]", "no (othr)"},
      {"info C5002: loop not vectorized due to reason '1304' [tail]", "no (othr)"},
      {"info C5002: loop not vectorized due to reason '1305' [tail]", "no (othr)"},
      {"info C5002: loop not vectorized due to reason '1106' [tail]", "no (outr)"},
      {"info C5002: loop not vectorized due to reason '1200' [tail]", "no (dep)"},
      {"info C5002: loop not vectorized due to reason '1201' [tail]", "no (dep)"},
      {"info C5002: loop not vectorized due to reason '1203' [tail]", "no (dep)"},
      {"info C5002: loop not vectorized due to reason '1204' [tail]", "no (dep)"},
      {"info C5002: loop not vectorized due to reason '1500' [tail]", "no (dep)"},
      {"info C5002: loop not vectorized due to reason '1501' [tail]", "no (dep)"},
      {"info C5002: loop not vectorized due to reason '1502' [tail]", "no (dep)"},
      {"info C5002: loop not vectorized due to reason '1503' [tail]", "no (dep)"},
      {"info C5002: loop not vectorized due to reason '1504' [tail]", "no (dep)"},
      {"info C5002: loop not vectorized due to reason '1505' [tail]", "no (dep)"},
      {"info C5002: loop not vectorized due to reason '1300' [tail]", "no (cost)"},
      {"info C5002: loop not vectorized due to reason '1301' [tail]", "no (cost)"},
      {"info C5002: loop not vectorized due to reason '1303' [tail]", "no (cost)"},
      {"info C5002: loop not vectorized due to reason '1400' [tail]", "no (vgen)"},
      {"info C5002: loop not vectorized due to reason '1401' [tail]", "no (vgen)"},
      {"info C5002: loop not vectorized due to reason '1402' [tail]", "no (vgen)"},
      {"info C5002: loop not vectorized due to reason '1403' [tail]", "no (vgen)"},
      {"info C5002: loop not vectorized due to reason '1404' [tail]", "no (vgen)"},
      {"info C5002: loop not vectorized due to reason '1405' [tail]", "no (vgen)"},
      {"missed: Loop costings may not be worthwhile. [tail]", "no (cost)"},
      {"missed: not vectorized: complicated access pattern. [tail]", "no (cost)"},
      {"missed: not vectorized: vectorization is not profitable. [tail]", "no (cost)"},
      {"missed: couldn't vectorize loop [tail]", "no (othr)"},
      {"missed: not vectorized: compilation time alias: [tail]", "no (othr)"},
      {"missed: not vectorized: more than one data ref in stmt [tail]", "no (othr)"},
      {"missed: not vectorized: not suitable for gather load [tail]", "no (othr)"},
      {"missed: number of versioning for alias run-time tests exceeds [tail]", "no (othr)"},
      {"missed: possible alias involving gather/scatter between [tail]", "no (othr)"},
      {"missed: runtime alias check not supported for outer loop. [tail]", "no (othr)"},
      {"missed: splitting region at loop [tail]", "no (othr)"},
      {"missed: not vectorized, possible dependence between data-refs [tail]", "no (dep)"},
      {"missed: not vectorized: scalar dependence cycle [tail]", "no (dep)"},
      {"missed: not vectorized: control flow in loop. [tail]", "no (ctrl)"},
      {"missed: not vectorized: latch block not empty. [tail]", "no (ctrl)"},
      {"missed: not vectorized: number of iterations cannot be computed. [tail]", "no (ctrl)"},
      {"missed: not vectorized: statement can throw an exception: [tail]", "no (ctrl)"},
      {"missed: not vectorized: loop nest containing two or more consecutive inner loops cannot be vectorized [tail]", "no (outr)"},
      {"missed: not vectorized: multiple nested loops. [tail]", "no (outr)"},
      {"missed: not vectorized: no vectype for stmt [tail]", "no (vgen)"},
      {"missed: not vectorized: relevant stmt not supported [tail]", "no (vgen)"},
      {"missed: not vectorized: unsupported data-type [tail]", "no (vgen)"},
      {"missed: not vectorized: unsupported data-type double [tail]", "no (vgen)"},
      {"missed: not vectorized: unsupported data-type float [tail]", "no (vgen)"},
      {"missed: not vectorized: unsupported use in stmt. [tail]", "no (vgen)"},
      {"note: loop vectorized [tail]", "auto"},
      {"note: not vectorized: complicated access pattern. [tail]", "no (cost)"},
      {"note: not vectorized: vector version will never be profitable. [tail]", "no (cost)"},
      {"note: not vectorized: vectorization not profitable. [tail]", "no (cost)"},
      {"note: not vectorized: control flow in loop. [tail]", "no (ctrl)"},
      {"note: not vectorized: latch block not empty. [tail]", "no (ctrl)"},
      {"note: not vectorized: number of iterations cannot be computed. [tail]", "no (ctrl)"},
      {"note: not vectorized: live stmt not supported [tail]", "no (vgen)"},
      {"note: not vectorized: no grouped stores in basic block. [tail]", "no (vgen)"},
      {"note: not vectorized: no vectype for stmt [tail]", "no (vgen)"},
      {"note: not vectorized: relevant stmt not supported [tail]", "no (vgen)"},
      {"note: not vectorized: unsupported data-type [tail]", "no (vgen)"},
      {"note: not vectorized: unsupported use in stmt. [tail]", "no (vgen)"},
      {"note: not vectorized: loop contains function calls or data references that cannot be analyzed [tail]", "no (dep)"},
      {"note: not vectorized: more than one data ref in stmt [tail]", "no (othr)"},
      {"note: not vectorized: not suitable for gather load [tail]", "no (othr)"},
      {"note: not vectorized: multiple nested loops. [tail]", "no (outr)"},
      {"optimized:  loop versioned for vectorization because of possible aliasing [tail]", "auto"},
      {"optimized:  loop versioned for vectorization to enhance aligment [tail]", "auto"},
      {"optimized: loop vectorized using  [tail]", "auto"},
      {"optimized: applying unroll and jam with factor [tail]", "no (unrl)"},
      {"remark #15300 [tail]", "auto"},
      {"remark #15301 [tail]", "auto"},
      {"remark #15304 [tail]", "no (othr)"},
      {"remark #15319 [tail]", "no (othr)"},
      {"remark #15333 [tail]", "no (othr)"},
      {"remark #15398 [tail]", "no (othr)"},
      {"remark #15436 [tail]", "no (othr)"},
      {"remark #15523 [tail]", "no (othr)"},
      {"remark #15542 [tail]", "no (othr)"},
      {"remark #15543 [tail]", "no (othr)"},
      {"remark #15335 [tail]", "no (cost)"},
      {"remark #15344 [tail]", "no (dep)"},
      {"remark #15346 [tail]", "no (dep)"},
      {"remark #15520 [tail]", "no (ctrl)"},
      {"remark #15521 [tail]", "no (ctrl)"},
      {"remark #15527 [tail]", "no (call)"},
      {"remark #15541 [tail]", "no (outr)"},
      {"remark #15553 [tail]", "no (outr)"},
      {"remark #25436 [tail]", "no (unrl)"},
      {"remark #25438 [tail]", "no (unrl)"},
      {"remark #25439 [tail]", "no (unrl)"},
      {"remark #25478 [tail]", "no (unrl)"},
      {"remark: Disabling scalable vectorization, because target does not support scalable vectors. [tail]", "no (vgen)"},
      {"remark: loop not vectorized: instruction cannot be vectorized [tail]", "no (vgen)"},
      {"remark: completely unrolled loop with [tail]", "no (unrl)"},
      {"remark: unrolled loop by a factor of [tail]", "no (unrl)"},
      {"remark: loop not vectorized  [tail]", "no (othr)"},
      {"remark: loop not vectorized: call instruction cannot be vectorized [tail]", "no (othr)"},
      {"remark: loop not vectorized: cannot identify array bounds [tail]", "no (othr)"},
      {"remark: loop not vectorized: value cannot be used outside the loop [tail]", "no (othr)"},
      {"remark: loop not vectorized: value that could not be identified as reduction is used outside the loop [tail]", "no (othr)"},
      {"remark: loop not vectorized: cannot prove it is safe to reorder floating-point operations [tail]", "no (prec)"},
      {"remark: loop not vectorized: cannot prove it is safe to reorder memory operations [tail]", "no (dep)"},
      {"remark: loop not vectorized: read with atomic ordering or volatile read [tail]", "no (dep)"},
      {"remark: loop not vectorized: unsafe dependent memory operations in loop [tail]", "no (dep)"},
      {"remark: loop not vectorized: control flow cannot be substituted for a select [tail]", "no (ctrl)"},
      {"remark: loop not vectorized: could not determine number of loop iterations [tail]", "no (ctrl)"},
      {"remark: loop not vectorized: loop contains a switch statement [tail]", "no (ctrl)"},
      {"remark: loop not vectorized: loop control flow is not understood by analyzer [tail]", "no (ctrl)"},
      {"remark: loop not vectorized: loop control flow is not understood by vectorizer [tail]", "no (ctrl)"},
      {"remark: the cost-model indicates that interleaving is not beneficial [tail]", "no (cost)"},
      {"remark: the cost-model indicates that vectorization is not beneficial [tail]", "no (cost)"},
      {"remark: vectorized loop [tail]", "auto"},
  };
  // EXPECT_EQ records a failure and lets the loop go on. All rows share this one assertion, so the
  // message is streamed to tell which row failed. The text is compared by content only while the
  // name comes back as a string class; two raw char pointers would be compared by address.
  for (const Case &C : Cases)
    EXPECT_EQ(getVectorizationStatusName(classifyVectorizationMessage(C.Message)),
              C.Status)
        << C.Message;
}

// These messages test what the table above leaves open: numbers inside the text, a message that
// ends right where the known text ends, near misses and empty input. Text that is not recognised
// gives "n/a", not an error.
TEST(VectorizationStatus, ClassifyEdgeCases) {
  // In the "distributed" messages the counts decide. Under "note:", 1 loop with 0 library calls
  // gives "no (othr)" and with 2 calls "no (call)". Under "optimized:", 0 loops and 1 call gives
  // "no (call)", but 2 loops and 1 call gives "n/a". The count 99999999999 is above 4294967295,
  // the largest 32-bit unsigned value, and must give "n/a" rather than wrap to some other count.
  struct Case {
    // Some rows aim at the edges of the ordered search. The empty text sorts before each text of
    // the table above, and "zzz" after each. "remark" is only the beginning of known texts, so it
    // must not match them. "remark #99999" sorts between the numbered remarks and those with a
    // colon, and neither neighbour may match. "unsupported data-type int" sorts after the "double"
    // and "float" texts, yet only the shorter text is its prefix.
    const char *Message, *Status;
  } Cases[] = {
      {"remark: loop not vectorized [-Rpass-missed=loop-vectorize]",
       "no (othr)"},
      {"remark: loop not vectorized: call instruction cannot be vectorized "
       "[-Rpass-missed=loop-vectorize]",
       "no (othr)"},
      {"remark: loop not vectorized: cannot prove it is safe to reorder "
       "floating-point operations; allow reordering by specifying '#pragma "
       "clang loop vectorize(enable)'",
       "no (prec)"},
      {"missed: not vectorized: unsupported data-type int", "no (vgen)"},
      {"note: Loop 2 distributed: split to 1 loops and 0 library calls",
       "no (othr)"},
      {"note: Loop 2 distributed: split to 1 loops and 2 library calls",
       "no (call)"},
      {"note: Loop 2 distributed: split to 1 loops and 99999999999 library "
       "calls",
       "n/a"},
      {"note: Loop x", "n/a"},
      {"optimized: Loop 1 distributed: split to 0 loops and 1 library calls.",
       "no (call)"},
      {"optimized: Loop 1 distributed: split to 2 loops and 1 library calls.",
       "n/a"},
      {"note: loop with 7 iterations completely unrolled", "no (unrl)"},
      {"optimized: loop with 3 iterations completely unrolled (header execution count 1)",
       "no (unrl)"},
      {"optimized: loop with many iterations", "n/a"},
      {"optimized: loop vectorized using 16 byte vectors", "auto"},
      {"remark #15300: LOOP WAS VECTORIZED", "auto"},
      {"remark #99999", "n/a"},
      {"", "n/a"},
      {"remark", "n/a"},
      {"zzz", "n/a"},
      {"info C5002: loop not vectorized due to reason '1300'", "no (cost)"},
      {"info C5002: loop not vectorized due to reason '9999'", "n/a"},
      {"remark: vectorized loop (vectorization width: 4, interleaved count: "
       "2) [-Rpass=loop-vectorize]",
       "auto"},
  };
  for (const Case &C : Cases)
    EXPECT_EQ(getVectorizationStatusName(classifyVectorizationMessage(C.Message)),
              C.Status)
        << C.Message;
}

// The winner does not follow from its place in the list: {NoOthr, NoCost} picks the second and
// {NoCost, NoDep} the first. In the row of three, NoOthr wins over NoUnrl and NoCall.
TEST(VectorizationStatus, Combine) {
  struct Case {
    // Auto together with a failure gives "auto*" in either order. NotApplicable is no failure, so
    // {NotApplicable, Auto} gives "auto" without the star. An empty list is valid and gives "n/a".
    std::vector<S> List;
    const char *Expected;
  } Cases[] = {
      {{S::NoDep, S::Auto}, "auto*"},
      {{S::NoOthr, S::NoCost}, "no (cost)"},
      {{S::NoCost, S::NoDep}, "no (cost)"},
      {{S::NotApplicable, S::Auto}, "auto"},
      {{S::NoUnrl, S::NoCall, S::NoOthr}, "no (othr)"},
      {{}, "n/a"},
      {{S::Auto, S::NoUnrl}, "auto*"},
  };
  // The formatted text is compared because the bare name would hide whether the star flag was set.
  for (const Case &C : Cases)
    EXPECT_EQ(formatVectorizationStatus(combineVectorizationStatuses(C.List)),
              C.Expected);
}

// Read the rows as changes to flags 0xF1 with kind 1 and Force set, which gives Auto; the table
// writes that value as 0xE1 | 0x10. Clearing bit 0x01 (0xF0) gives NoOutr. Clearing bit 0x20
// (0xD1) or bit 0x80 (0x71) gives NoCost.
TEST(VectorizationStatus, SimdScope) {
  struct Case {
    // Absent flags have a result of their own: nullopt gives NoOthr, not the NoOutr of a value
    // that lacks bit 0x01.
    std::optional<uint32_t> Flags;
    // With flags 0xF1 and Force set, kind 2 gives NotApplicable and kind 0 gives NoOthr.
    uint8_t Kind;
    // Without Force, 0xF1 gives only NoOthr; one more bit, 0x100 (0x1F1) or 0x200 (0x2F1), brings
    // back Auto.
    bool Force;
    S Expected;
  } Cases[] = {
      {std::nullopt, 1, true, S::NoOthr},
      {0xF0, 1, true, S::NoOutr},
      {0xE1 | 0x10, 1, true, S::Auto},
      {0xD1, 1, true, S::NoCost},
      {0x71, 1, true, S::NoCost},
      {0xF1, 2, true, S::NotApplicable},
      {0xF1, 1, false, S::NoOthr},
      {0x1F1, 1, false, S::Auto},
      {0x2F1, 1, false, S::Auto},
      {0xF1, 0, true, S::NoOthr},
  };
  // Absent flags are printed as 0, since an empty optional must not be dereferenced. Flags print
  // in decimal, so 0xF1 shows as 241. Kind is cast because a uint8_t would be written as a
  // character.
  for (const Case &C : Cases)
    EXPECT_EQ(getSimdScopeStatus(C.Flags, C.Kind, C.Force), C.Expected)
        << (C.Flags ? *C.Flags : 0) << " kind " << int(C.Kind);
}

} // namespace
