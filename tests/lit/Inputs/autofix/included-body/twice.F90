integer function twice(a)
#include "body.F90"
end function twice
