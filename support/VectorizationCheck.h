// Whether a check reported by the analysis is one of the vectorization
// recommendations.
#ifndef TALVO_SUPPORT_VECTORIZATIONCHECK_H
#define TALVO_SUPPORT_VECTORIZATIONCHECK_H

#include "zq/CheckEvents.h"

namespace talvo {

/// True for "Consider applying vectorization to forall loop" (47) and
/// "... to scalar reduction loop" (48).
bool isVectorizationCheck(ZQOpaqueCheck *Check);

} // namespace talvo

#endif
