// At the DOS prompt the guidance screens' words are the advice as they
// stand: nothing to add.
#include "os/os.h"

void os_after_guidance() {}
