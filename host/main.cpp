// The host program: a DOS view of the host's folders, the virtual PC on the
// user's terminal, and the portable program above them.
#include "host/front.h"
#include "update/program.h"

int main(int argc, char** argv) {
    host::front_start();
    loftex_main(argc, argv);
}
