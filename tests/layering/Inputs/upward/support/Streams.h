// A ground-floor header that reaches up to the driver.
#include "driver/Action.h"
