/*
 * Recognises a vectorization check by its numeric ID alone.
 */
#include "support/VectorizationCheck.h"

namespace talvo {

bool isVectorizationCheck(ZQOpaqueCheck *Check) {
  ZQCheckID Id = libzq_Check_getID(Check);
  return Id == 47 || Id == 48;
}

} // namespace talvo
