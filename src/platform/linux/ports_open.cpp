/*
 * Gates a program's access to the chip's ports and prints one line on standard error when it
 * refuses. ports_open first puts the /proc/ioports text through ioports_refusal, where an empty
 * string means no objection, and then calls port_access_open. That result picks the outcome, with
 * errno supplying the reason in both failure messages.
 */
#include "platform/linux/ports_open.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/linux/ioports.h"
#include "platform/linux/port_access.h"

namespace {

// Why the ports could not be had, in words that say what to do about it.
std::string port_refusal(const char *program, int error) {
    const std::string prefix = std::string(program) + ": no access to the I/O ports: ";
    if (error == ENOSYS) {
        return prefix + "this kernel has no ioperm (ENOSYS): it is not an x86 kernel, or a "
                        "container or virtual machine that does not offer the call";
    }
    if (error == EPERM) {
        return prefix + "permission denied (EPERM): run it as root or give it CAP_SYS_RAWIO";
    }
    // Other errors get the system's own text: EINVAL for fxset ends in "ports: Invalid argument".
    return prefix + std::strerror(error);
}

} // namespace

std::string ioports_refusal(const char *program, const std::string &ioports_text) {
    IoportsClaim claim;
    if (!ioports_find_claim(ioports_text, port_access_ranges(), &claim)) {
        return "";
    }
    // Writing the ports while that driver plays notes garbles both.
    if (claim.masked) {
        // Masked addresses say nothing about the range, so this message leaves out claim.range and
        // relies on the owner's name.
        return std::string(program) +
               ": /proc/ioports hides the port addresses (0000-0000 without CAP_SYS_ADMIN) "
               "but names " +
               claim.owner +
               ", a range the kernel's EMU8000 driver holds on the chip; unload that driver, "
               "or use --force to go on anyway";
    }
    return std::string(program) +
           ": /proc/ioports gives the chip's ports to another driver: " + claim.range + " : " +
           claim.owner + "; unload that driver, or use --force to go on anyway";
}

bool ports_open(const char *program, bool force) {
    // force skips this check alone; a failure in port_access_open still refuses.
    if (!force) {
        const std::string refusal = ioports_refusal(program, ioports_read());
        if (!refusal.empty()) {
            std::fprintf(stderr, "%s\n", refusal.c_str());
            return false;
        }
    }
    switch (port_access_open()) {
    case PORT_ACCESS_GRANTED:
        return true;
    case PORT_ACCESS_REFUSED:
        // errno must still be port_access_open's, so no call that could change it may come
        // between.
        std::fprintf(stderr, "%s\n", port_refusal(program, errno).c_str());
        return false;
    case PORT_ACCESS_PRIVILEGE_KEPT:
        // Running on with the set-user-id privilege would hand the user more than the ports.
        std::fprintf(stderr, "%s: cannot give up the set-user-id privilege (%s); not running\n",
                     program, std::strerror(errno));
        return false;
    }
    // A result outside the three cases counts as a refusal, without a message.
    return false;
}
