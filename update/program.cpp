#include "update/program.h"

#include "os/os.h"

void loftex_main(int, char**) { os_exit(0); }
