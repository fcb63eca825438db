// DOS's failures as the DOS programs report them.
#include "platform/dos/dos_error.h"

namespace {

// int 21h AH=40h: the text up to its NUL to handle 2; a failure there has nowhere to go.
void write_error(const char *text) {
    uint32_t length = 0;
    while (text[length] != '\0') {
        ++length;
    }
    uint32_t ax = 0x4000;
    __asm__ volatile("int $0x21" : "+a"(ax) : "b"(2), "c"(length), "d"(text) : "cc", "memory");
}

// The critical errors a user meets with a disk, by their DOS error codes; any other is
// told as DOS's general failure (1Fh, the last row), which saves FXEDIT.COM the bytes of
// a text each.
struct DosErrorText {
    uint8_t code;
    char text[16];
};

const DosErrorText dos_error_texts[] = {
    {0x13, "write protected"},
    {0x15, "drive not ready"},
    {0x1D, "write fault"},
    {0x1F, "general failure"},
};

// One line on standard error: what failed, then why, then CR LF.
void report(const char *what, const char *text) {
    const char *const parts[] = {what, text, "\r\n"};
    for (const char *part : parts) {
        write_error(part);
    }
}

} // namespace

uint16_t dos_failure(uint16_t returned) {
    const uint8_t critical = dos_critical_error;
    dos_critical_error = 0;
    return critical != 0 ? critical : returned;
}

const char *dos_error_text(uint16_t code) {
    // The last row, general failure, is the answer when no row before it matches.
    const DosErrorText *const last = dos_error_texts + sizeof dos_error_texts / sizeof *last - 1;
    const DosErrorText *row = dos_error_texts;
    while (row != last && row->code != code) {
        ++row;
    }
    return row->text;
}

int dos_output_checked(const char *what, int status) {
    if (dos_critical_error == 0) {
        return status;
    }
    report(what, dos_error_text(dos_critical_error));
    return 3;
}
