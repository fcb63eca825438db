#include "fx/fx.h"

FxValues fx_values;

void fx_load_all() {}

void fx_store_all() {}
