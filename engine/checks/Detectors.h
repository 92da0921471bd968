// The detectors of the engine, one factory per family.
#ifndef ZQ_CHECKS_DETECTORS_H
#define ZQ_CHECKS_DETECTORS_H

#include "checks/CheckDetector.h"

#include <memory>
#include <vector>

namespace zq {

/// The catalogue numbers of the checks the detectors report.
enum CheckNumber : ZQCheckID {
  CheckGlobalVariables = 1,
  CheckRecursiveCallInLoop = 16,
  CheckInvariantCondition = 20,
  CheckIntegerIncrement = 27,
  CheckInterchangeTripCount = 17,
  CheckInterchangeLocality = 35,
  CheckInterchangePromoteReduction = 37,
  CheckInterchangeReplaceReduction = 38,
  CheckImplicitDeclarations = 7,
  CheckArgumentIntent = 8,
  CheckLegacyConstructs = 53,
  CheckExplicitInterface = 54,
  CheckUseOnly = 55,
  CheckAssumedSize = 56,
  CheckRealKind = 57,
  CheckImplicitSave = 58,
  CheckCommonBlock = 59,
  CheckDerivedTypeFields = 60,
  CheckCompilerExtensions = 61,
  CheckUninitialized = 62,
  CheckConditionallyInitialized = 63,
  CheckUninitializedOutput = 64,
  CheckUnusedVariable = 65,
  CheckArgumentTypes = 66,
  CheckRecursion = 67,
  CheckExplicitShape = 69,
  CheckMissingArguments = 70,
  CheckUnexpectedArguments = 71,
  CheckRestrictPointers = 21,
  CheckStridedAccess = 31,
  CheckNonConsecutiveAccess = 32,
  CheckIndirectAccess = 33,
  CheckMultithreadingForall = 44,
  CheckMultithreadingReduction = 45,
  CheckMultithreadingSparse = 46,
  CheckVectorizationForall = 47,
  CheckVectorizationReduction = 48,
  CheckOffloadingForall = 49,
  CheckOffloadingReduction = 50,
  CheckOffloadingSparse = 51,
  CheckUnprotectedReduction = 72,
  CheckMissingDataRange = 73,
  CheckUncoveredDataRange = 75,
  CheckUnprotectedRecurrence = 77,
  CheckIncorrectPrivatization = 79,
  CheckIncorrectSharing = 80,
  CheckMissingLastPrivate = 81,
  CheckPointerIncrement = 26,
  CheckPow = 29,
  CheckHigherPrecisionMath = 30,
  CheckMathPrecisionLoss = 34,
  CheckFloatingConstantConversion = 39,
  CheckReciprocal = 40,
  CheckTwoDivisions = 41,
  CheckFusedMultiplyAdd = 42,
  CheckArrayNotation = 68,
  CheckPureFunction = 3,
  CheckDeclareSimd = 23,
  CheckOmpOffloadFunction = 24,
  CheckAccOffloadFunction = 25,
  CheckSmallestScope = 2,
  CheckCountableWhile = 15,
  CheckCanonicalForm = 22,
  CheckOutOfDimensionBounds = 12,
  CheckOutOfMemoryBounds = 74,
  CheckOutOfDimensionRecurrence = 78,
  CheckLoopTiling = 36,
  CheckGatherFission = 52,
  CheckDeclareOpenMPScoping = 4,
  CheckDisableDefaultScoping = 5,
  CheckReadOnlyPrivatization = 6,
  CheckOpenMPTeams = 9,
  CheckUnusedGpuCopy = 11,
  CheckUnneededGpuElements = 13,
  CheckRemarkStrided = 82,
  CheckRemarkConditional = 83,
  CheckRemarkShortTripCount = 84,
  CheckRemarkUnpredictable = 85,
  CheckRemarkOptimizationLevel = 86,
  CheckRemarkFastMath = 87,
  CheckPointerAssignment = 28,
  CheckFission = 18,
  CheckFissionPromotion = 19,
  CheckIteratorCondition = 43,
  CheckMissingDeepCopy = 76,
  CheckArrayOfStructs = 14,
  CheckRequiredFields = 10,
};

/// Every detector, in the order the visit runs them.
std::vector<std::unique_ptr<CheckDetector>> makeCheckDetectors();

/// Fortran declarations: implicit typing (7), argument intents (8), array
/// dummies (56, 69), kinds (57), implicitly saved initialised locals (58),
/// compiler-specific extensions (61), unused variables (65).
std::unique_ptr<CheckDetector> makeFortranDeclarationChecks();
/// Legacy Fortran constructs (53) and COMMON blocks (59).
std::unique_ptr<CheckDetector> makeFortranLegacyChecks();
/// Variables no path assigns: locals (62), intent(out) arguments (64);
/// locals read where only some paths have assigned them (63).
std::unique_ptr<CheckDetector> makeFortranDataFlowChecks();
/// Derived-type arguments used only through some of their fields (60).
std::unique_ptr<CheckDetector> makeFortranDerivedTypeChecks();
/// Calls without an explicit interface (54), with mismatched types (66),
/// with missing (70) or unexpected (71) arguments.
std::unique_ptr<CheckDetector> makeFortranInterfaceChecks();
/// `use` without `only` (55).
std::unique_ptr<CheckDetector> makeFortranUseChecks();
/// Unused variables of C and C++ functions (65), on the model.
std::unique_ptr<CheckDetector> makeUnusedVariableChecks();
/// Functions that use global variables instead of arguments (1).
std::unique_ptr<CheckDetector> makeGlobalVariableChecks();
/// Recursive Fortran procedures (67) and calls to them in loops (16).
std::unique_ptr<CheckDetector> makeFortranRecursionChecks();
/// Conditions in Fortran loops that the loops do not change (20) or that
/// compare a loop's variable with values it does not change (43).
std::unique_ptr<CheckDetector> makeFortranInvariantConditionChecks();
/// Integer counters stepped in Fortran loops and used as subscripts (27).
std::unique_ptr<CheckDetector> makeFortranIncrementChecks();
/// Races of OpenMP parallel loops on shared variables: unprotected
/// reductions (72) and recurrences (77), temporaries left shared (80).
std::unique_ptr<CheckDetector> makeDataRaceChecks();
/// Private scalars of OpenMP parallel loops read before written (79) or
/// after the loop (81).
std::unique_ptr<CheckDetector> makePrivatizationChecks();
/// Data clauses of offloaded loops: pointers without a range (73), ranges
/// that miss used elements (75).
std::unique_ptr<CheckDetector> makeGpuDataRangeChecks();
/// Data-sharing of OpenMP parallel loops: implicit scoping (4), no
/// default(none) (5), read-only variables given private copies (6).
std::unique_ptr<CheckDetector> makeOpenMPScopingChecks();
/// Offloaded loops: OpenMP target without teams (9), data clauses that
/// copy unused variables (11) or elements the loop does not touch (13).
std::unique_ptr<CheckDetector> makeGpuOffloadChecks();
/// Remarks on innermost loops that compilers may not vectorize: strided
/// (82), conditional (83), short unknown trip counts (84), indirect (85).
std::unique_ptr<CheckDetector> makeVectorizationRemarks();
/// Multithreading (44-46) and offloading (49-51) opportunities.
std::unique_ptr<CheckDetector> makeParallelOpportunityChecks();
/// Vectorization opportunities (47, 48).
std::unique_ptr<CheckDetector> makeVectorizationOpportunityChecks();
/// Pointer arguments without restrict in vectorizable loops (21).
std::unique_ptr<CheckDetector> makeRestrictChecks();
/// Loop interchange: for locality (35), for a longer inner loop (17),
/// after promoting (37) or replacing (38) a scalar reduction.
std::unique_ptr<CheckDetector> makeInterchangeChecks();
/// Strided (31), non-consecutive (32) and indirect (33) accesses of
/// innermost loops.
std::unique_ptr<CheckDetector> makeAccessPatternChecks();
/// Element accesses out of the declared bounds: of the array's memory
/// (74), of one dimension of a C matrix (12), and of a dimension into
/// elements other threads write (78).
std::unique_ptr<CheckDetector> makeBoundsChecks();
/// Loop nests to restructure for locality: tiling (36) and fission of a
/// gather (52).
std::unique_ptr<CheckDetector> makeLocalityChecks();
/// Pointers associated between the headers of two Fortran loops that would
/// otherwise be perfectly nested (28).
std::unique_ptr<CheckDetector> makeFortranPointerAssignmentChecks();
/// Loop fission to vectorize the statements a dependence between
/// iterations does not involve (18), after promoting scalars (19).
std::unique_ptr<CheckDetector> makeFissionChecks();
/// Pure Fortran procedures called in loops without `declare simd` (23),
/// or in offloaded loops without an OpenMP (24) or OpenACC (25) device
/// annotation.
std::unique_ptr<CheckDetector> makeFortranPurityChecks();
/// Offloaded loops that dereference a pointer member of a structure copied
/// without the data the member points to (76).
std::unique_ptr<CheckDetector> makeGpuDeepCopyChecks();
/// Loops over arrays of structures that use only some fields (14).
std::unique_ptr<CheckDetector> makeArrayOfStructsChecks();
/// Structures copied whole, by value to a function or to the GPU, of which
/// only some fields are used (10).
std::unique_ptr<CheckDetector> makeRequiredFieldsChecks();

} // namespace zq

#endif
