// LAUNCH.EXE, the DOS program that runs a DOS install program under DOSBox
// with DOS's own EXEC; its bytes are assembled from launcher/launcher.s at build
// time.
#pragma once

#include <cstddef>

namespace host {

extern const unsigned char launcher_image[];
extern const std::size_t launcher_image_size;

} // namespace host
