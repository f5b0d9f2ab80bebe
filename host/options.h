// The host program's own options, answered before anything else: --help and
// --version, each given alone, the GNU way. Every other command line is the
// DOS program's, so a folder named --HELP is still reached as .\--HELP.
#pragma once

namespace host {

enum class HostOption { none, help, version };

HostOption host_option(int argc, const char* const* argv);

// The texts for standard output.
const char* help_text();
const char* version_text();

} // namespace host
