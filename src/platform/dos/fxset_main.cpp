// FXSET.COM: FXSET on the real chip, from the DOS command line or AUTOEXEC.BAT. The
// arguments come from the command tail in the program segment prefix, the settings file
// through DOS's handle calls; the settings text and the result go to standard output
// (handle 1, which follows a redirection), refusals to standard error (handle 2). Every
// write of standard output is checked: after the first that fails nothing more goes
// there, and the run ends with one line saying why and status 3.
#include <stdint.h>

#include "console/format.h"
#include "fx/fx_settings.h"
#include "platform/dos/command_tail.h"
#include "platform/dos/dos_error.h"
#include "shell/fxset.h"
#include "shell/fxset_args.h"

namespace {

// A DOS call that sets the carry flag on failure, with AX then the error code: AX in
// and out, BX, CX and DX in. True when the carry flag came back clear.
bool dos_call(uint32_t *ax, uint32_t bx, uint32_t cx, const void *dx) {
    bool failed;
    __asm__ volatile("int $0x21"
                     : "+a"(*ax), "=@ccc"(failed)
                     : "b"(bx), "c"(cx), "d"(dx)
                     : "memory");
    return !failed;
}

// Why standard output failed: null while every write went through.
const char *stdout_failure;

// int 21h AH=40h: length bytes at data to the handle. On standard output DOS takes
// fewer bytes than asked when the disk is full, or sets the carry flag.
void dos_write(uint32_t handle, const char *data, uint32_t length) {
    if (handle == 1 && stdout_failure != nullptr) {
        return;
    }
    uint32_t ax = 0x4000;
    const bool done = dos_call(&ax, handle, length, data);
    if (handle != 1) {
        return;
    }
    if (!done) {
        // A failure with no critical error behind it is told as a write fault.
        uint16_t error = dos_failure(static_cast<uint16_t>(ax));
        if (error < DOS_CRITICAL_ERRORS) {
            error = DOS_WRITE_FAULT;
        }
        stdout_failure = dos_error_text(error);
    } else if ((ax & 0xFFFF) < length) {
        stdout_failure = "disk full";
    }
}

// "\n" goes out as carriage return and line feed.
void write_text(uint32_t handle, const char *text) {
    while (*text != '\0') {
        const char *end = text;
        while (*end != '\0' && *end != '\n') {
            ++end;
        }
        if (end != text) {
            dos_write(handle, text, static_cast<uint32_t>(end - text));
        }
        if (*end == '\n') {
            dos_write(handle, "\r\n", 2);
            ++end;
        }
        text = end;
    }
}

void write_out(const char *text) {
    write_text(1, text);
}

void write_err(const char *text) {
    write_text(2, text);
}

const FxsetOutput output = {"FXSET", write_out, write_err};

// A file that could not be opened or read: a critical error's meaning, or DOS's error.
const char *read_failure(uint16_t returned) {
    // DOS's error codes are below 100h: three digits at most.
    static char text[sizeof "cannot be read (DOS error 255)"];
    const uint16_t error = dos_failure(returned);
    if (error >= DOS_CRITICAL_ERRORS) {
        return dos_error_text(error);
    }
    if (error == 2 || error == 3) {
        return "not found";
    }
    if (error == 5) {
        return "access denied";
    }
    FormatBuffer buffer = {text, text + sizeof text - 1};
    const FormatOut out = {format_buffer_put, &buffer};
    format_text(out, "cannot be read (DOS error ");
    format_number(out, static_cast<uint8_t>(error), FORMAT_DECIMAL);
    format_text(out, ")");
    return text;
}

// FXSET.COM's run: the command tail's words, the arguments read from them or why they
// were refused, the settings file as read (nothing read while the arguments name none)
// and its bytes, one byte more than a settings file may hold, so that a larger one
// shows. Static storage: the words and the bytes are larger than a DOS stack should
// carry, and a record at a fixed address takes shorter instructions than one on the
// stack.
struct FxsetDosRun {
    FxsetTail tail;
    FxsetArgs args;
    FxsetArgsError error;
    FxsetFile file;
    char file_text[FX_SETTINGS_MAX_BYTES + 1];
};
FxsetDosRun run;

// Into run.file: open read-only (3Dh), read (3Fh) until the buffer is full or the file
// ends, close (3Eh).
void read_file(const char *name) {
    FxsetFile &file = run.file;
    file.text.bytes = run.file_text;
    uint32_t ax = 0x3D00;
    if (!dos_call(&ax, 0, 0, name)) {
        file.failure = read_failure(static_cast<uint16_t>(ax));
        return;
    }
    const uint32_t handle = ax & 0xFFFF;
    size_t length = 0;
    for (;;) {
        ax = 0x3F00;
        const uint32_t room = static_cast<uint32_t>(sizeof run.file_text - length);
        if (!dos_call(&ax, handle, room, run.file_text + length)) {
            file.failure = read_failure(static_cast<uint16_t>(ax));
            break;
        }
        const uint32_t got = ax & 0xFFFF;
        length += got;
        if (got == 0 || length == sizeof run.file_text) {
            break;
        }
    }
    file.text.length = length;
    ax = 0x3E00;
    dos_call(&ax, handle, 0, nullptr);
}

// The program segment prefix at offset 0 of the segment: the command tail's length at
// 80h, its text from 81h. The address is taken from the assembler so that the compiler
// does not see an access near address zero.
const uint8_t *program_prefix() {
    const uint8_t *prefix;
    __asm__("xorl %k0, %k0" : "=r"(prefix));
    return prefix;
}

const char usage[] =
    "usage: FXSET [FILE] [/C type] [/R type] [/B level] [/T level]\n"
    "             [/FR level] [/FC level]\n"
    "Shows the EMU8000's effects registers as a settings file, or sets them from a\n"
    "settings file and the factory types; the file first, then the types.\n"
    "  FXSET > MYHALL.FX          save what the chip holds\n"
    "  FXSET MYHALL.FX            set what the file gives\n"
    "  FXSET /R \"Hall 2\" /B +4    a reverb type and a bass level\n"
    "  FXSET /FR 64 /FC 0         FM music's reverb and chorus sends, 0 to 255\n"
    "A type is its number or its name; /? this text.\n"
    "Exit status: 0 done, 1 no chip or not answering, 2 refused, 3 standard output\n"
    "failed.\n";

// The run's status, unless a write of standard output failed.
int checked(FxsetStatus status) {
    if (stdout_failure == nullptr) {
        return status;
    }
    write_err("FXSET: standard output: ");
    write_err(stdout_failure);
    write_err("\n");
    return FXSET_OUTPUT_FAILED;
}

} // namespace

int main() {
    FxsetArgsError &error = run.error;
    FxsetArgs &args = run.args;
    const uint8_t *prefix = program_prefix();
    if (!dos_split_tail(reinterpret_cast<const char *>(prefix + 0x81), prefix[0x80], &run.tail,
                        &error) ||
        !fxset_parse_args(run.tail, &args, &error)) {
        return fxset_refuse(error, output);
    }
    if (args.help) {
        write_out(usage);
        fxset_write_types(output);
        return checked(FXSET_DONE);
    }
    if (args.file != nullptr) {
        read_file(args.file);
    }
    return checked(fxset_run(args, run.file, output));
}
