// The DOS file handles of the emulated PC: files of fxpc's working directory, drive C:,
// opened to read, so that a program under test reads its input and reaches nothing
// outside.
#pragma once
#include <stdint.h>

#include <map>
#include <string>
#include <vector>

// DOS's error codes, as int 21h returns them in AX with the carry flag set.
enum DosError : uint16_t {
    DOS_FILE_NOT_FOUND = 2,
    DOS_PATH_NOT_FOUND = 3,
    DOS_TOO_MANY_FILES = 4,
    DOS_ACCESS_DENIED = 5,
    DOS_INVALID_HANDLE = 6,
};

// The host path of a file or directory that a DOS program names, as DOS finds it on
// drive C:, which is the working directory: C:\FX\HALL.FX, C:FX\HALL.FX, \FX\HALL.FX
// and fx/hall.fx alike, each part matched without regard to case.
// Denied: another drive, a ".." part, and anything that resolves (symbolic links
// followed) outside the working directory; not found: a part that is not there.
bool dos_host_path(const std::string &name, std::string *path, DosError *error);

class DosFiles {
  public:
    DosFiles() = default;
    ~DosFiles();
    DosFiles(const DosFiles &) = delete;
    DosFiles &operator=(const DosFiles &) = delete;

    // Handles from 5 on: DOS's own five come first. The name as dos_host_path takes it;
    // a name that is no regular file is denied.
    bool open(const std::string &name, uint16_t *handle, DosError *error);
    // Up to count bytes from the file's position; none at its end.
    bool read(uint16_t handle, size_t count, std::vector<uint8_t> *data, DosError *error);
    bool close(uint16_t handle, DosError *error);
    // Whether the handle is one of these files (not DOS's own five).
    static bool is_file_handle(uint16_t handle) { return handle >= FIRST_HANDLE; }

  private:
    static constexpr uint16_t FIRST_HANDLE = 5;
    static constexpr size_t MOST_OPEN = 15; // the FILES=20 of a usual CONFIG.SYS, less five
    std::map<uint16_t, int> open_;          // DOS handle -> descriptor
};
