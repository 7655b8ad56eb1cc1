// A module that needs the other folder.
#include "beta/second.h"
