// The setup program's entry, callable in-process.
#pragma once

int toolsetup_main(int argc, char** argv);
