// LOFTEX.COM: the program on the real PC.
#include "dos/start.h"
#include "update/program.h"

int main(int argc, char** argv) {
    loftex_main(argc, argv);
}
