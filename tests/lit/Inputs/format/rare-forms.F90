program p
#include "rare-forms.h" // declarations of the header
from_header = 1
end program p
