// The note after a guidance screen for a place on a drive that is not
// mapped: which drives there are, from where, and how to map the missing one.
#include <gtest/gtest.h>

#include "host/terminal/drive_advice.h"

#include <string>
#include <vector>

namespace {

using host::DriveTable;

// Runs lists of program arguments against three drive tables and compares the advice given for
// drives the table lacks. Each missing drive yields two notes, one saying which drives exist and
// where the table came from, the next how to map it. The table's source picks the wording, and its
// drives are repeated in the suggested setting.
TEST(DriveAdvice, EachUnmappedDriveIsToldOnceWithHowToMapIt) {
    // The source keeps its default, which the notes word as LOFTEX_DRIVES being unset.
    DriveTable root;
    root.drives = {{'C', "/"}};
    DriveTable variable;
    variable.source = DriveTable::Source::variable;
    // C stands before B, and the notes keep that order; a suggested A= goes last, not first.
    variable.drives = {{'C', "/dos/c"}, {'B', "/media/floppy"}};
    DriveTable conf;
    conf.source = DriveTable::Source::dosbox_conf;
    conf.conf_path = "/home/you/.dosbox/dosbox-0.74-3.conf";
    conf.drives = {{'C', "/home/you/dos"}};
    struct Case {
        const char* name;
        // A reference, so the tables must outlive the cases.
        const DriveTable& table;
        // Only a letter followed by a colon names a drive: "1:" and ":" bring no note.
        std::vector<std::string> args;
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {"LOFTEX_DRIVES unset",
         root,
         {"B:"},
         {"B: is not a drive here: LOFTEX_DRIVES is unset, so the only drive is C: (/)",
          "to map B: to a folder, set LOFTEX_DRIVES='C=/;B=/path/of/its/folder' (see man loftex)"}},
        {"mapped drives, in either case, and no drive at all",
         variable,
         {"C:\\KAVORN", "b:", "KAVORN", "\\KAVORN", "1:", "?", ":"},
         {}},
        {"each missing letter once, in the order named, lower case too",
         variable,
         {"a:", "A:\\UPDATE", "z:\\", "a:"},
         {"A: is not a drive here: LOFTEX_DRIVES maps only C: (/dos/c) and B: (/media/floppy)",
          "to map A: to a folder, set "
          "LOFTEX_DRIVES='C=/dos/c;B=/media/floppy;A=/path/of/its/folder' (see man loftex)",
          "Z: is not a drive here: LOFTEX_DRIVES maps only C: (/dos/c) and B: (/media/floppy)",
          "to map Z: to a folder, set "
          "LOFTEX_DRIVES='C=/dos/c;B=/media/floppy;Z=/path/of/its/folder' (see man loftex)"}},
        {"drives from a DOSBox configuration",
         conf,
         {"B:"},
         {"B: is not a drive here: the DOSBox configuration "
          "/home/you/.dosbox/dosbox-0.74-3.conf mounts only C: (/home/you/dos)",
          "to map B: to a folder, mount it in that configuration's [autoexec] section, or set "
          "LOFTEX_DRIVES='C=/home/you/dos;B=/path/of/its/folder' (see man loftex)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares whole lists, so an extra, repeated or reordered note fails too.
        EXPECT_EQ(host::unmapped_drive_advice(c.args, c.table), c.notes);
    }
}

} // namespace
