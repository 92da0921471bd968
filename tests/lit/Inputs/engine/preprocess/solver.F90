! The kernels come from one of two modules; the build chooses which.
module solver
#ifdef USE_FAST
  use fast_kernels
#else
  use slow_kernels
#endif
#include "settings.h"
#if defined(BROKEN) && BROKEN > 1
#error the build asked for a broken solver
#endif
  implicit none
end module solver
