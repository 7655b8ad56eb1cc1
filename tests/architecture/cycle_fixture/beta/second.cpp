// The other folder's source reaching back: the circle the check must find.
#include "alpha/first.h"
