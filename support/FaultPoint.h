// Points where a test can make the tool die as a kill would, to see what a
// kill at the worst moment leaves behind. With TALVO_KILL_AT set to a
// point's name the process sends itself SIGKILL on reaching that point;
// without it a point costs one look at the environment.
#ifndef TALVO_SUPPORT_FAULTPOINT_H
#define TALVO_SUPPORT_FAULTPOINT_H

#include "llvm/ADT/StringRef.h"

namespace talvo {

/// Dies by SIGKILL when TALVO_KILL_AT names \p Point.
void faultPoint(llvm::StringRef Point);

} // namespace talvo

#endif
