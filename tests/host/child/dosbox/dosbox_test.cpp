// DOS install programs run from the host build under DOSBox: how one is told
// from a host program, and what DOSBox and the launcher are given.
#include <gtest/gtest.h>

#include "host/child/dosbox/crc32.h"
#include "host/child/dosbox/dosbox_process.h"
#include "host/child/dosbox/dosbox_setup.h"
#include "host/child/dosbox/environment.h"
#include "host/child/dosbox/launch_job.h"
#include "host/child/dosbox/launcher_result.h"
#include "host/child/program_file.h"
#include "host/driveview/drive_table.h"

#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// The first two bytes decide for a program with a header: MZ or ZM is DOS, while ELF, #! or a lone
// M is not, even under an .EXE name. A .COM file has no header, so there the name decides, in
// either case and even for an empty file. The ending must be exactly .COM: a folder called COM or
// the ending .COMX does not count.
TEST(Dosbox, ToldByTheHeaderOrTheComName) {
    struct Case {
        const char* head;
        const char* name;
        bool dos;
    };
    const Case cases[] = {
        {"MZ\x90", "C:\\KAVORN\\BRASKO.EXE", true},
        {"ZM", "BRASKO.EXE", true},
        {"\x7F"
         "ELF",
         "C:\\KAVORN\\BRASKO.EXE", false},
        {"#!", "C:\\BIN\\BRASKO.EXE", false},
        {"\xB4\x4C", "C:\\BIN\\TOOL.COM", true},
        {"\xB4\x4C", "tool.com", true},
        {"", "C:\\EMPTY.COM", true},
        {"M", "C:\\M.EXE", false},
        {"\xB4\x4C", "C:\\COM\\TOOL", false},
        {"\xB4\x4C", "C:\\TOOL.COMX", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The length comes from strlen, so a head in this table must not hold a zero byte. The
        // empty head is passed with length 0 and "M" with length 1, which exercises files too
        // short to have a full signature.
        auto head = reinterpret_cast<const unsigned char*>(c.head);
        EXPECT_EQ(host::is_dos_executable(head, std::strlen(c.head), c.name), c.dos);
    }
}

// Drives C: (current, in KAVORN) and B: (in SUB), with folder names that a
// shell or a configuration reader would act on.
host::DriveView two_drives() {
    host::DriveView view;
    host::drive_view_clear(view);
    view.configured = true;
    view.current = 2;
    // Copied as it stands into the configuration, this folder name would open a second [autoexec]
    // section and mount the host's root as D:. The tests that build on this view rely on the name
    // being that hostile.
    host::drive_view_map(view, 2, "/srv/c\n[autoexec]\nMOUNT D /\r\n\"%PATH%\"");
    host::drive_view_set_directory(view, 2, "KAVORN");
    host::drive_view_map(view, 1, "/srv/100% >x |y");
    host::drive_view_set_directory(view, 1, "SUB");
    return view;
}

// The whole text is compared, so a host folder name leaking in anywhere fails the test. Each
// mapped drive is mounted through an entry of the work folder named by its letter, in drive order
// (B before C, although C is current), and the work drive is mounted on RUN and made current
// before the launcher starts.
TEST(Dosbox, TheConfigurationNamesOnlyTheWorkFolder) {
    host::DriveView view = two_drives();
    std::string config = host::dosbox_config(view, 'Y' - 'A', "/tmp/loftex-abc123");
    EXPECT_EQ(config, "[autoexec]\n"
                      "MOUNT B \"/tmp/loftex-abc123/B\"\n"
                      "MOUNT C \"/tmp/loftex-abc123/C\"\n"
                      "MOUNT Y \"/tmp/loftex-abc123/RUN\"\n"
                      "Y:\nLH LAUNCH.EXE\nEXIT\n");
    EXPECT_EQ(host::dosbox_link_name(2), "C");
}

// A TMPDIR that is not an existing folder, is not absolute, is too long or holds a character
// outside the plain ones is not repaired: the base falls back to /tmp. Only a trailing slash is
// taken off.
TEST(Dosbox, WorkFolderGoesUnderAPlainTmpdirOnly) {
    struct Case {
        const char* tmpdir;
        bool is_folder;
        const char* base;
    };
    // The slash and 63 letters make 64 characters, the most that is accepted; one more gives 65
    // and falls back to /tmp.
    const std::string longest = "/" + std::string(63, 't'), too_long = longest + "t";
    const Case cases[] = {
        {"/var/tmp", true, "/var/tmp"},
        {"/var/tmp/", true, "/var/tmp"},
        {"/home/u/my-tmp_1.d", true, "/home/u/my-tmp_1.d"},
        {longest.c_str(), true, longest.c_str()},
        {too_long.c_str(), true, "/tmp"},
        {"/var/tmp", false, "/tmp"},
        {"/var/t\nmp", true, "/tmp"},
        {"/var/t\"mp", true, "/tmp"},
        {"/var/t'mp", true, "/tmp"},
        {"/var/t mp", true, "/tmp"},
        {"/var/t%mp%", true, "/tmp"},
        {"/var/t\xC3\xA9mp", true, "/tmp"},
        {"var/tmp", true, "/tmp"},
        {"", true, "/tmp"},
        {nullptr, false, "/tmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmpdir ? c.tmpdir : "(unset)");
        EXPECT_EQ(host::dosbox_work_base(c.tmpdir, c.is_folder), c.base);
    }
}

// A path without a drive starts from the current one, and a relative path starts from the
// directory of its own drive: B:TOOL.COM goes under SUB, not KAVORN. From C:\KAVORN, the ..
// element leads to the root. A run of slashes of either kind becomes one backslash.
TEST(Dosbox, ProgramPathIsMadeAbsoluteWithBackslashes) {
    struct Case {
        const char* program;
        const char* path;
    };
    const Case cases[] = {
        {"C:\\KAVORN\\BRASKO.EXE", "C:\\KAVORN\\BRASKO.EXE"},
        {"C:\\KAVORN/BRASKO.EXE", "C:\\KAVORN\\BRASKO.EXE"},
        {"C:\\KAVORN/\\BRASKO.EXE", "C:\\KAVORN\\BRASKO.EXE"},
        {"C:/KAVORN//BRASKO.EXE", "C:\\KAVORN\\BRASKO.EXE"},
        {"BRASKO.EXE", "C:\\KAVORN\\BRASKO.EXE"},
        {"..\\BRASKO.EXE", "C:\\BRASKO.EXE"},
        {"\\BRASKO.EXE", "C:\\BRASKO.EXE"},
        {"B:TOOL.COM", "B:\\SUB\\TOOL.COM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        std::string path, reason;
        EXPECT_TRUE(host::dosbox_program_path(two_drives(), c.program, path, reason)) << reason;
        EXPECT_EQ(path, c.path);
    }
}

// A refusal can come from the view as well as from the program's path. In the last two cases
// BRASKO.EXE itself resolves on C:, yet a mapped Z:, which DOSBox keeps for itself, or a directory
// name of ten characters on B: is enough to refuse, since the other drives are passed on too.
TEST(Dosbox, RefusesWhatDosboxWouldShowOtherwise) {
    struct Case {
        const char* name;
        void (*change)(host::DriveView&);
        const char* program;
    };
    const Case cases[] = {
        {"a long name in the path", nullptr, "C:\\KAVORN\\SUBFOLDERS\\BRASKO.EXE"},
        {"a blank in the path", nullptr, "C:\\KAV ORN\\BRASKO.EXE"},
        {"an unmapped drive", nullptr, "D:\\BRASKO.EXE"},
        {"drive Z:", [](host::DriveView& v) { host::drive_view_map(v, 25, "/z"); }, "BRASKO.EXE"},
        {"a long current directory",
         [](host::DriveView& v) { host::drive_view_set_directory(v, 1, "LONGERNAME"); },
         "BRASKO.EXE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built afresh for each case, so that one case's change to the drives cannot cause the
        // refusal expected of the next.
        host::DriveView view = two_drives();
        if (c.change) c.change(view);
        std::string path, reason;
        EXPECT_FALSE(host::dosbox_program_path(view, c.program, path, reason));
        EXPECT_FALSE(reason.empty());
    }
}

// The search goes down from Y: with only B: and C: mapped it gives Y, with Y: taken as well it
// gives X. When no letter is left the result is -1, which callers must tell from a drive number.
TEST(Dosbox, WorkDriveIsAFreeLetterBelowZ) {
    host::DriveView view = two_drives();
    EXPECT_EQ(host::dosbox_work_drive(view), 'Y' - 'A');
    host::drive_view_map(view, 'Y' - 'A', "/srv/y");
    EXPECT_EQ(host::dosbox_work_drive(view), 'X' - 'A');
    for (int d = 0; d < host::dos_drive_count; ++d) host::drive_view_map(view, d, "/srv/any");
    EXPECT_EQ(host::dosbox_work_drive(view), -1);
}

// Reads a zero-terminated field that starts at the given offset, which must lie within the bytes.
// Without a zero after it, the field runs to the end of the string.
std::string cstring_at(const std::string& bytes, std::size_t at) {
    return std::string(bytes.c_str() + at);
}

// The layout the launcher (host/child/dosbox/launcher/launcher.s) reads.
TEST(Dosbox, TheJobCarriesTheTailByteForByte) {
    // The last tail is a blank and 125 letters, 126 bytes in all. Its length stands at 128, its
    // text at 129 to 254 and the carriage return at 255, so it fills its field up to the word at
    // 256 exactly.
    const std::string tails[] = {"", " !DRV300 B:\\ C:\\KAVORN\\", " A ", " <>|%/ %PATH% |x>y",
                                 " " + std::string(125, 'x')};
    for (const std::string& text : tails) {
        const char* tail = text.c_str();
        SCOPED_TRACE(tail);
        // The explicit length keeps the zero bytes that end the variables: 4 bytes for A=1 and 12
        // for PATH make the 16 that the job must state at 256, low byte first.
        std::string variables = std::string("A=1\0PATH=C:\\BIN\0", 16);
        std::string job = host::dosbox_job(two_drives(), "C:\\KAVORN\\BRASKO.EXE", tail,
                                           {0x12345678, 0xCBF43926}, variables);
        // The fixed part takes 0xA00 bytes whatever the tail's length; the variables follow it
        // directly, with nothing after them.
        ASSERT_EQ(job.size(), 0xA00 + variables.size());
        EXPECT_EQ(cstring_at(job, 0), "C:\\KAVORN\\BRASKO.EXE");
        std::size_t length = std::strlen(tail);
        EXPECT_EQ(static_cast<unsigned char>(job[128]), length);
        EXPECT_EQ(job.substr(129, length), tail);
        EXPECT_EQ(job[129 + length], '\r');
        EXPECT_EQ(job[256], 16);
        EXPECT_EQ(job[257], 0);
        EXPECT_EQ(job[258], 2) << "the current drive, C:";
        // The directories of the mapped drives are packed one after another, each with its
        // terminating zero: 260 + 7 for B:\SUB gives 267, and 267 + 10 for C:\KAVORN gives 277,
        // where an empty string ends the list.
        EXPECT_EQ(cstring_at(job, 260), "B:\\SUB");
        EXPECT_EQ(cstring_at(job, 267), "C:\\KAVORN");
        EXPECT_EQ(cstring_at(job, 277), "");
        EXPECT_EQ(job.substr(0x9F8, 8), "\x78\x56\x34\x12\x26\x39\xF4\xCB") << "size, CRC";
        EXPECT_EQ(job.substr(0xA00), variables);
    }
}

// The check values of this CRC, whole and in pieces, as the launcher
// compares them.
TEST(Dosbox, TheProgramsCrcIsZlibs) {
    // The second argument is the CRC of the bytes before these, 0 at the start, so a file can be
    // summed block by block.
    auto crc = [](const std::string& text, std::uint32_t before = 0) {
        return host::crc32(before, reinterpret_cast<const unsigned char*>(text.data()),
                           text.size());
    };
    EXPECT_EQ(crc(""), 0u);
    EXPECT_EQ(crc("123456789"), 0xCBF43926u);
    EXPECT_EQ(crc("6789", crc("12345")), 0xCBF43926u);
    EXPECT_EQ(crc(std::string(1, '\0')), 0xD202EF8Du);
    EXPECT_EQ(crc("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
}

// A record is three bytes, a status and then the result with its low byte first, followed by the
// eight bytes of this run's mark. A claim that the program did not run is believed only with the
// right mark and length. In doubt the outcome is that it ran, with 0xFF00 as its result, so a
// program that did run is not reported as one that never started.
TEST(Dosbox, ResultTellsWhetherTheProgramRan) {
    struct Case {
        std::optional<std::string> file;
        bool ran;
        int result;
        const char* reason;
    };
    using namespace std::string_literals;
    // The mark holds a zero byte, so it and the records need the s suffix; a plain literal would
    // be cut at the first zero. One unmarked case below differs from this mark in its last byte
    // only, so a comparison that stopped at the zero would fail.
    const std::string mark = "\x91run\0mk\x7E"s;
    auto marked = [&](const std::string& record) { return record + mark; };
    const Case cases[] = {
        {marked("\0\0\0"s), true, 0, ""},
        {marked("\0\x07\0"s), true, 7, ""},
        {marked("\0\xFF\0"s), true, 255, ""},
        {marked("\0\x03\x01"s), true, 0x103, ""}, // ended with Ctrl-C
        {marked("\x01\x08\0"s), false, -1,
         "DOS could not load it under DOSBox: not enough memory (DOS error 8)"},
        {marked("\x01\x0B\0"s), false, -1,
         "DOS could not load it under DOSBox: bad program format (DOS error 11)"},
        {marked("\x01\x02\0"s), false, -1,
         "DOS could not load it under DOSBox: file not found (DOS error 2)"},
        {marked("\x02\x03\0"s), false, -1,
         "its launch under DOSBox failed: path not found (DOS error 3)"},
        {marked("\x03\0\0"s), false, -1,
         "DOSBox found another file in its place than the one LOFTEX checked, and did not run "
         "it"},
        {marked("\x03\x02\0"s), false, -1,
         "DOSBox could not read it to check it: file not found (DOS error 2)"},
        // What the host wrote before DOSBox started, untouched: the launcher
        // never got as far as the program.
        {marked("\x05\0\0"s), false, -1, "it did not run under DOSBox"},
        // Written after the start: the program ran, its end is unknown.
        {"\x04\0\0"s + std::string(8, '\0'), true, 0xFF00, "its result was not recorded"},
        {marked("\x04\0\0"s), true, 0xFF00, "its result was not recorded"},
        // Records without this run's mark: the program's, whatever they say.
        {"\0\0\0"s + std::string(8, '\0'), true, 0xFF00,
         "its result did not come from LOFTEX's launcher"},
        {"\x05\0\0"s + std::string(8, '\0'), true, 0xFF00,
         "its result did not come from LOFTEX's launcher"},
        {"\x01\x08\0\x91run\0mk\x7F"s, true, 0xFF00,
         "its result did not come from LOFTEX's launcher"},
        {"\0\0\0"s, true, 0xFF00, "its result was not recorded"},
        {marked("\0\0\0"s) + "\0"s, true, 0xFF00, "its result was not recorded"},
        {""s, true, 0xFF00, "its result was not recorded"},
        {"\0\0"s, true, 0xFF00, "its result was not recorded"},
        {"\0\0\0\0"s, true, 0xFF00, "its result was not recorded"},
        {"\xFF\0\0"s, true, 0xFF00, "its result was not recorded"},
        {std::nullopt, true, 0xFF00, "its result cannot be read"},
    };
    for (const Case& c : cases) {
        // The records hold zero and control bytes, so they are printed in escaped form to tell the
        // cases apart in a failure message.
        SCOPED_TRACE(c.file ? testing::PrintToString(*c.file) : "unreadable");
        host::DosboxOutcome o = host::dosbox_outcome(c.file, mark);
        EXPECT_EQ(o.ran, c.ran);
        EXPECT_EQ(o.result, c.result);
        EXPECT_EQ(o.reason, c.reason);
    }
}

// The innermost mapped folder wins: /srv/c/tools/x becomes D:\X, not C:\TOOLS\X. A folder matches
// only at a slash, so /srv/c2/bin is not in C:. Folders outside the drives, and names that are too
// long or hold a blank, are left out without an empty element in their place.
TEST(DosboxEnvironment, PathGoesThroughTheDriveTable) {
    host::DriveView view;
    host::drive_view_clear(view);
    host::drive_view_map(view, 2, "/srv/c");
    host::drive_view_map(view, 3, "/srv/c/tools");
    host::drive_view_map(view, 1, "/");
    // The bit alone says whether a drive is mapped. If the folder left behind still counted,
    // /srv/c2/bin would come out as B:\SRV\C2\BIN.
    view.mapped &= ~(1u << 1); // B: unmapped again, its folder left behind
    EXPECT_EQ(host::dos_path_value(view, {"/srv/c/bin", "/elsewhere", "", "/srv/c",
                                          "/srv/c/longfoldername", "/srv/c/tools/x",
                                          "/srv/c/Bin/Sub", "/srv/c2/bin", "/srv/c/a b"}),
              "C:\\BIN;C:\\;D:\\X;C:\\BIN\\SUB");
    EXPECT_EQ(host::dos_path_value(view, {"/elsewhere", ""}), "");
}

// The host's PATH is replaced where it stands by the translated one, or dropped when that is
// empty, and COMSPEC is not passed on. Entries with control characters or bytes beyond ASCII,
// without a name or without an equals sign are left out; an empty value and a lower-case name are
// kept.
TEST(DosboxEnvironment, VariablesAsFarAsDosCanHoldThem) {
    using namespace std::string_literals;
    const std::vector<std::string> environment = {
        "HOME=/home/u",     "EMPTY=",    "EQ=a=b",   "COMSPEC=/bin/sh",
        "PATH=/usr/bin:/x", "TAB=a\tb",  "NL\nX=1",  "HIGH=caf\xC3\xA9",
        "DEL=\x7F",         "=nameless", "noequals", "lower=Case",
    };
    EXPECT_EQ(host::dos_variables(environment, "C:\\BIN;D:\\", 4096),
              "HOME=/home/u\0EMPTY=\0EQ=a=b\0PATH=C:\\BIN;D:\\\0lower=Case\0"s);
    EXPECT_EQ(host::dos_variables({"PATH=/usr/bin", "A=1"}, "", 4096), "A=1\0"s)
        << "no folder of PATH lies in a drive";
    // Each variable that fits is kept; one that would pass the limit is not.
    EXPECT_EQ(host::dos_variables({"A=1", "B=" + std::string(20, 'b'), "C=3"}, "", 10),
              "A=1\0C=3\0"s);
    // The terminating zero counts towards the limit: ten characters and the zero make 11 and fit,
    // and one character more does not.
    EXPECT_EQ(host::dos_variables({"A=12345678"}, "", 11), "A=12345678\0"s);
    EXPECT_EQ(host::dos_variables({"A=123456789"}, "", 11), ""s);
}

// Programs that are there for the lookup's sake.
std::set<std::string> programs;
// Stands in for a look at the disk and answers from programs, which has to be filled before the
// lookup starts.
bool listed(const std::string& path) {
    return programs.count(path) > 0;
}

// An unset or empty setting means the name dosbox. A name without a slash is looked for along
// PATH, and a setting with a slash is taken as it is, without asking whether it exists:
// /usr/games/dosbox-staging is not in the list. An empty PATH finds nothing, while an unset one
// still finds /usr/bin/dosbox.
TEST(DosboxLookup, NeverTheCurrentFolderByAccident) {
    // The first three are what an empty PATH element could wrongly turn into. They are listed as
    // present so that such a mistake finds a program and fails the test, rather than passing
    // unnoticed.
    programs = {"dosbox",      "/dosbox",         "./dosbox",
                "/opt/dosbox", "/usr/bin/dosbox", "/usr/local/bin/dosbox-x",
                "rel/dosbox"};
    struct Case {
        const char* setting;
        const char* path;
        const char* found;
    };
    const Case cases[] = {
        {nullptr, "/usr/local/bin:/usr/bin", "/usr/bin/dosbox"},
        {nullptr, ":/usr/bin", "/usr/bin/dosbox"},
        {nullptr, "/usr/local/bin::/usr/bin", "/usr/bin/dosbox"},
        {nullptr, "/usr/local/bin:", ""},
        {nullptr, "", ""},
        {nullptr, ":", ""},
        {nullptr, "/opt/", "/opt/dosbox"},
        {nullptr, "rel", "rel/dosbox"}, // named, not an accident
        {nullptr, nullptr, "/usr/bin/dosbox"},
        {"", "/opt", "/opt/dosbox"},
        {"dosbox-x", "/usr/bin:/usr/local/bin", "/usr/local/bin/dosbox-x"},
        {"dosbox-x", ":", ""},
        {"/usr/games/dosbox-staging", ":/usr/bin", "/usr/games/dosbox-staging"},
        {"./dosbox", "/usr/bin", "./dosbox"},
    };
    for (const Case& c : cases) {
        // A std::string cannot be built from or joined with a null pointer, and both fields are
        // null in some cases.
        SCOPED_TRACE(std::string(c.setting ? c.setting : "(unset)") + " along " +
                     (c.path ? c.path : "(no PATH)"));
        EXPECT_EQ(host::find_dosbox(c.setting, c.path, listed), c.found);
    }
}

} // namespace
