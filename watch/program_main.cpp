// toolwatch: watch and steer a running Toolshac node.
#include "watch/toolwatch.h"

int main(int argc, char** argv) {
    return toolwatch_main(argc, argv);
}
