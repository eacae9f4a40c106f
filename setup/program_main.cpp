// toolsetup: the sysop's setup program; writes TOOLSHAC.CFG.
#include "setup/toolsetup.h"

int main(int argc, char** argv) { return toolsetup_main(argc, argv); }
