// toolsetup: not built yet.
#include "setup/toolsetup.h"

int toolsetup_main(int, char**) { return 0; }
