#include "fx/fx.h"
