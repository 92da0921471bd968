// The driver may include the ground floor.
#include "support/Streams.h"
