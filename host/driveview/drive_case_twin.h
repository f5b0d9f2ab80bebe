// Host names that differ only in case stand for one DOS name: a program
// that finds DOS names among host names without regard to case (DOSBox)
// could take either of them.
#pragma once

#include <string>

namespace host {

// The first name on the way to the entry an absolute DOS path names
// ("C:\KAVORN\BRASKO.EXE": KAVORN, then BRASKO.EXE) that its folder holds
// under more than one host name still there; "" when there is none, or when
// the way stops at a name that is not there. Each folder is searched through
// the run's listing of it, so no folder is read twice in a run.
std::string drive_case_twin(const std::string& dos_path);

} // namespace host
