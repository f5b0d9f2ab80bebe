// Find-first through the program's own disk transfer area, and the current
// drive and directory.
#include "dos/intr.h"
#include "dos/services.h"
#include "os/dos_name.h"
#include "os/os.h"

#include <cstring>

namespace {

// The DTA find-first fills: attribute at 15h, name at 1Eh.
struct [[gnu::packed]] FindArea {
    std::uint8_t reserved[0x15];
    std::uint8_t attribute;
    std::uint16_t time, date;
    std::uint16_t size_low, size_high;
    // Eight characters, a dot, three more and the terminator make 13.
    char name[13];
};
static_assert(sizeof(FindArea) == 43, "the DTA of find-first is 43 bytes");

FindArea find_area;

} // namespace

namespace dos {

// Points DOS at find_area before each search, because function 4Eh writes its match to whichever
// DTA is current. On failure attribute and name are left untouched.
bool find_first(const char* pattern, std::uint16_t attributes, std::uint8_t& attribute,
                char name[13]) {
    Regs set;
    set.ax = 0x1A00;
    set.dx = near_ptr(&find_area);
    call_dos(set);
    Regs find;
    find.ax = 0x4E00;
    find.cx = attributes;
    find.dx = near_ptr(pattern);
    call_dos(find);
    if (find.carry) return false;
    attribute = find_area.attribute;
    int i = 0;
    // Stopping at 12 keeps name[12] free for the terminator.
    for (; i < 12 && find_area.name[i]; ++i) name[i] = dos_upper(find_area.name[i]);
    name[i] = '\0';
    return true;
}

int current_drive() {
    Regs r;
    r.ax = 0x1900;
    call_dos(r);
    // AL holds the drive counted from 0, so A is 0 and C is 2.
    return static_cast<int>(r.ax & 0xFF);
}

bool drive_directory(int drive, char directory[64]) {
    Regs r;
    r.ax = 0x4700;
    // Function 47h counts drives from 1, with 0 for the default one, so C goes from 2 to 3.
    r.dx = static_cast<std::uint32_t>(drive + 1);
    r.si = near_ptr(directory);
    call_dos(r);
    if (r.carry) return false;
    dos_upper_text(directory);
    return true;
}

} // namespace dos

// The record is written only on a match; each failure returns -1.
std::int16_t os_find_first(const char* pattern, std::uint16_t attributes, FindRecord* record) {
    if (!pattern || !record) return -1;
    std::uint8_t attribute = 0;
    char name[13];
    if (!dos::find_first(pattern, attributes, attribute, name)) return -1;
    record->attribute = attribute;
    std::memcpy(record->name, name, sizeof name);
    return 0;
}

std::int16_t os_current_dir(char* buffer, std::int16_t size) {
    char directory[64];
    int drive = dos::current_drive();
    if (!buffer || !dos::drive_directory(drive, directory)) return -1;
    // The 3 is for the drive, colon and backslash, which DOS leaves out of its answer. The
    // terminator is not counted, so length must stay below size: "GAMES" gives 8 and needs 9
    // bytes, the root gives 3 and needs 4.
    std::size_t length = 3 + std::strlen(directory);
    if (size <= 0 || length >= static_cast<std::size_t>(size)) return -1;
    buffer[0] = static_cast<char>('A' + drive);
    buffer[1] = ':';
    buffer[2] = '\\';
    std::strcpy(buffer + 3, directory);
    return 0;
}
