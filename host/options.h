// The host program's own options, answered before anything else: -h or
// --help, and --version. Any other argument beginning with two dashes is
// refused as an unknown option (no DOS place begins so), and every other
// command line is the DOS program's.
#pragma once

namespace host {

enum class HostOption { none, help, version, unknown };

struct OptionChoice {
    HostOption option = HostOption::none;
    const char* word = nullptr; // the unknown option, as given
};

// The first argument that looks like an option and is none wins over the
// others; then help wins over the version, wherever each stands.
OptionChoice host_option(int argc, const char* const* argv);

// The texts for standard output.
const char* help_text();
const char* version_text();

} // namespace host
