/*
 * Hands the whole start-up to one reset call, keeping no state here.
 */
#include "host/front.h"

#include "host/vpc.h"

namespace host {

void front_start() {
    reset(3);
}

} // namespace host
