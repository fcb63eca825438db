# The DOS executables, FXEDIT.COM (the editor on the real ports), FXSIM.COM (the editor
# on the simulated chip) and FXSET.COM (the settings on the real ports), and the DOS
# test programs: the core sources, unchanged, compiled by the host g++ for 16-bit real mode (-m16:
# 32-bit instructions behind operand-size prefixes, hence a 386), linked through g++ by a
# linker script to an ELF and copied out flat at offset 0x100.
#
# The DOS objects are compiled and linked by custom commands, so nothing of the host
# build (add_compile_options, the sanitizers, CMAKE_CXX_FLAGS, the build type) reaches
# them. No libgcc is linked: the 32-bit one assumes a flat 32-bit machine.
#
# FXEDIT_DOS: AUTO builds them when g++ accepts -m16, ON requires that, OFF skips them.

set(FXEDIT_DOS AUTO CACHE STRING "Build FXEDIT.COM, FXSIM.COM and FXSET.COM: AUTO, ON or OFF")

get_filename_component(FXEDIT_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(FXEDIT_DOS_DIR ${FXEDIT_SOURCE_ROOT}/src/platform/dos)
set(FXEDIT_DOS_CHECK_386 ${CMAKE_CURRENT_LIST_DIR}/dos_check_386.sh)
set(FXEDIT_DOS_CHECK_NEAR_CALLS ${CMAKE_CURRENT_LIST_DIR}/dos_check_near_calls.sh)
set(FXEDIT_DOS_SIZE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/dos_size.cmake)
# A change of this file or of the flags below rebuilds every DOS object.
set(FXEDIT_DOS_CMAKE ${CMAKE_CURRENT_LIST_FILE})

execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=include
                OUTPUT_VARIABLE fxedit_dos_compiler_include OUTPUT_STRIP_TRAILING_WHITESPACE)
set(FXEDIT_DOS_CXX_FLAGS
  -m16 -march=i386 -Oz -std=c++17
  # Freestanding: the compiler's own headers only (stdint.h, stddef.h, stdarg.h).
  -ffreestanding -nostdinc -isystem ${fxedit_dos_compiler_include}
  -fno-exceptions -fno-rtti -fno-threadsafe-statics
  -fno-asynchronous-unwind-tables -fno-unwind-tables
  # A flat .COM has no loader to fill a global offset table.
  -fno-pie -fno-pic
  -fno-stack-protector -fcf-protection=none
  # No floating-point or SIMD register: floating point would need library helpers.
  -mgeneral-regs-only -mpreferred-stack-boundary=2
  # Size: arguments in registers, no frame pointer, data aligned only as the ABI asks
  # (not to 32 bytes for vector loads), compares rather than tables of 4-byte jump
  # addresses, every function and object in a section of its own for --gc-sections.
  -mregparm=3 -fomit-frame-pointer -malign-data=abi -fno-jump-tables
  -ffunction-sections -fdata-sections
  # Branches kept as branches: the 386 has no conditional move, and the flag arithmetic
  # that replaces a branch, or the jump into a merged tail, is longer behind the
  # prefixes (with GCC 12.2.0, no if-conversion: FXEDIT.COM 68 bytes, FXSIM.COM 28 and
  # FXSET.COM 4 less; no tail merging: 4, 4 and 8 less).
  -fno-if-conversion -fno-tree-tail-merge
  -Wall -Wextra -Wpedantic -Wshadow)
# Start-up code and the like: plain assembler through the preprocessor.
set(FXEDIT_DOS_ASM_FLAGS -m16 -Wall -Wextra)
# The DOS objects are compiled by the same g++ as the host build, the user's: warnings
# stop them only under FXEDIT_WERROR, as they do the host build.
if(FXEDIT_WERROR)
  list(APPEND FXEDIT_DOS_CXX_FLAGS -Werror)
  list(APPEND FXEDIT_DOS_ASM_FLAGS -Werror)
endif()

# The assembler g++ finds through -B for NEAR_CALLS: the rewrite, then the real one.
set(FXEDIT_DOS_NEAR_CALLS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/dos_near_calls.sh)
set(FXEDIT_DOS_NEAR_CALLS_DIR ${CMAKE_BINARY_DIR}/dos-near-calls)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-prog-name=as
                OUTPUT_VARIABLE fxedit_dos_as_name OUTPUT_STRIP_TRAILING_WHITESPACE)
find_program(FXEDIT_DOS_REAL_AS NAMES ${fxedit_dos_as_name} as)
file(CONFIGURE OUTPUT ${FXEDIT_DOS_NEAR_CALLS_DIR}/as
     CONTENT "#!/bin/sh\nFXEDIT_DOS_AS='${FXEDIT_DOS_REAL_AS}' exec bash '${FXEDIT_DOS_NEAR_CALLS_SCRIPT}' \"$@\"\n")
file(CHMOD ${FXEDIT_DOS_NEAR_CALLS_DIR}/as PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
     GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The compiler's flags for NEAR_CALLS: that assembler, and the CFI lines it follows.
set(FXEDIT_DOS_NEAR_CALLS_CXX_FLAGS ${FXEDIT_DOS_CXX_FLAGS})
list(REMOVE_ITEM FXEDIT_DOS_NEAR_CALLS_CXX_FLAGS
     -fno-asynchronous-unwind-tables -fno-unwind-tables)
list(APPEND FXEDIT_DOS_NEAR_CALLS_CXX_FLAGS
     -fasynchronous-unwind-tables -B${FXEDIT_DOS_NEAR_CALLS_DIR}/)

# Rewritten only when the flags change (FXEDIT_WERROR), so that only then it rebuilds.
set(FXEDIT_DOS_FLAGS_FILE ${CMAKE_BINARY_DIR}/dos_flags.txt)
file(CONFIGURE OUTPUT ${FXEDIT_DOS_FLAGS_FILE}
     CONTENT "${FXEDIT_DOS_CXX_FLAGS}\n${FXEDIT_DOS_ASM_FLAGS}\n")

if(NOT DEFINED FXEDIT_DOS_COMPILER_OK)
  # Every DOS flag, warnings as errors so that an unknown one fails too. Compiled only,
  # not linked: the host need not have 32-bit libraries.
  set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
  list(JOIN FXEDIT_DOS_CXX_FLAGS " " CMAKE_REQUIRED_FLAGS)
  string(APPEND CMAKE_REQUIRED_FLAGS " -Werror")
  set(CMAKE_REQUIRED_QUIET ON)
  include(CheckCXXSourceCompiles)
  check_cxx_source_compiles("
    static unsigned short in_word(unsigned short port) {
        unsigned short value;
        __asm__ volatile(\"inw %1, %0\" : \"=a\"(value) : \"Nd\"(port));
        return value;
    }
    int f() { return in_word(0x620); }" FXEDIT_DOS_COMPILER_OK)
  unset(CMAKE_TRY_COMPILE_TARGET_TYPE)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_QUIET)
endif()
# The compiler as the size line, fxpc_bench and the guide name it beside a byte figure:
# the flags' figures hold for this version only.
set(FXEDIT_DOS_COMPILER_VERSION "GCC ${CMAKE_CXX_COMPILER_VERSION}")

# fxedit_dos_probe_flags(<out-var> <NAME.COM> <flag>...): the flags the compiler takes
# beside the DOS flags above, in <out-var>. Each is tried alone, compiled as the common
# flags are, warnings as errors; one it refuses is left out with one line, so that a
# compiler without a program's own size flag still builds the program. The result is
# kept in the cache (FXEDIT_DOS_FLAG_OK_<flag>).
function(fxedit_dos_probe_flags out_var com_name)
  set(taken)
  set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
  set(CMAKE_REQUIRED_QUIET ON)
  include(CheckCXXSourceCompiles)
  foreach(flag IN LISTS ARGN)
    string(MAKE_C_IDENTIFIER "${flag}" flag_id)
    list(JOIN FXEDIT_DOS_CXX_FLAGS " " CMAKE_REQUIRED_FLAGS)
    string(APPEND CMAKE_REQUIRED_FLAGS " -Werror ${flag}")
    check_cxx_source_compiles("int f(int n) { return n * 3; }" FXEDIT_DOS_FLAG_OK_${flag_id})
    if(FXEDIT_DOS_FLAG_OK_${flag_id})
      list(APPEND taken ${flag})
    else()
      fxedit_say_once(DOS_FLAG_${com_name}_${flag_id}
                      "${com_name}: ${flag} left out: ${FXEDIT_DOS_COMPILER_VERSION} refuses it")
    endif()
  endforeach()
  set(${out_var} ${taken} PARENT_SCOPE)
endfunction()
# The GNU compiler and binutils: the flags, the linker script and the scan are theirs.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR NOT CMAKE_LINKER OR NOT CMAKE_OBJCOPY
   OR NOT CMAKE_OBJDUMP)
  set(FXEDIT_DOS_COMPILER_OK OFF)
endif()

string(TOUPPER "${FXEDIT_DOS}" fxedit_dos_wanted)
if(fxedit_dos_wanted STREQUAL "AUTO")
  set(FXEDIT_DOS_BUILD ${FXEDIT_DOS_COMPILER_OK})
  if(NOT FXEDIT_DOS_COMPILER_OK)
    fxedit_say_once(NO_DOS "FXEDIT.COM and FXSIM.COM not built: they need g++ with -m16 "
                    "and binutils")
  endif()
elseif(FXEDIT_DOS)
  if(NOT FXEDIT_DOS_COMPILER_OK)
    message(FATAL_ERROR "FXEDIT_DOS=ON needs g++ with -m16 (an x86 g++) and binutils")
  endif()
  set(FXEDIT_DOS_BUILD ON)
else()
  set(FXEDIT_DOS_BUILD OFF)
endif()

# fxedit_add_dos_com(<target> <NAME.COM>
#                    SOURCES <source>...
#                    [INCLUDE_DIRECTORIES <dir>...]
#                    [NO_START] [LTO] [NEAR_CALLS]
#                    [LINKER_SCRIPT <script>]
#                    [SIZE_GOAL <bytes>]
#                    [CXX_FLAGS <flag>...])
#
# Builds <NAME.COM> in the current binary directory with the DOS toolchain above, as
# part of `all`, through the custom target <target>. SOURCES are C++ (.cpp) and
# preprocessed assembler (.S) files, relative to the current source directory or
# absolute; src/ of the project is always on the include path. Unless NO_START is
# given, the start-up code (386 check, .bss zeroed, exit through DOS with main's result
# as the status) and memcpy, memset, memmove and memcmp are linked in, and the program
# provides `int main()`. LTO optimises the program as a whole at the link (-flto):
# calls inlined and arguments dropped across files; a symbol that only inline assembly
# names is not seen there, so a program with such symbols goes without. NEAR_CALLS
# assembles the compiled code with 16-bit calls and returns (cmake/dos_near_calls.sh),
# refusing any function that reads its stack arguments; the program's assembler must
# call the compiled code by `call`, not `calll` (start.S sees FXEDIT_NEAR_CALLS).
# With NO_START the sources bring their own `_start` in section
# .text.start, which the linker script puts at offset 0x100. LINKER_SCRIPT replaces
# src/platform/dos/com.ld. SIZE_GOAL adds the byte budget to the size line the build
# prints, beside the compiler's version. CXX_FLAGS are further compiler flags for this
# program's C++ sources and its link, each probed (fxedit_dos_probe_flags) and left out
# if the compiler refuses it; the cache variable FXEDIT_DOS_EXTRA_FLAGS_<NAME> (say
# FXEDIT_DOS_EXTRA_FLAGS_FXSET) adds more, probed the same way, to try a flag without
# editing this file.
#
# The link fails on static constructors, on any section the linker script does not
# place, on any linker warning, and on an instruction newer than the 386. Beside the
# .COM lie <NAME>.elf (symbols, for nm --size-sort) and <NAME>.map. The target's
# properties FXEDIT_DOS_COM and FXEDIT_DOS_ELF hold their full paths.
#
# For example, the DOSBox tests' key helper (tests/dosbox/CMakeLists.txt):
#   fxedit_add_dos_com(snapkeys_com SNAPKEYS.COM SOURCES snapkeys.cpp)
#   target_compile_definitions(dosbox_tests PRIVATE
#     SNAPKEYS_COM_PATH="$<TARGET_PROPERTY:snapkeys_com,FXEDIT_DOS_COM>")
function(fxedit_add_dos_com target com_name)
  cmake_parse_arguments(PARSE_ARGV 2 dos "NO_START;LTO;NEAR_CALLS" "LINKER_SCRIPT;SIZE_GOAL"
                        "SOURCES;INCLUDE_DIRECTORIES;CXX_FLAGS")
  if(dos_UNPARSED_ARGUMENTS OR NOT dos_SOURCES)
    message(FATAL_ERROR "fxedit_add_dos_com(${target} ${com_name} SOURCES ...): "
                        "bad arguments ${dos_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT FXEDIT_DOS_BUILD)
    return()
  endif()
  set(sources ${dos_SOURCES})
  if(NOT dos_NO_START)
    list(APPEND sources ${FXEDIT_DOS_DIR}/start.S ${FXEDIT_DOS_DIR}/memory_functions.cpp)
  endif()
  set(script ${FXEDIT_DOS_DIR}/com.ld)
  if(dos_LINKER_SCRIPT)
    get_filename_component(script ${dos_LINKER_SCRIPT} ABSOLUTE)
  endif()
  set(machine_flags ${FXEDIT_DOS_CXX_FLAGS})
  set(asm_flags ${FXEDIT_DOS_ASM_FLAGS})
  set(near_calls_depends)
  if(dos_NEAR_CALLS)
    set(machine_flags ${FXEDIT_DOS_NEAR_CALLS_CXX_FLAGS})
    list(APPEND asm_flags -DFXEDIT_NEAR_CALLS)
    set(near_calls_depends ${FXEDIT_DOS_NEAR_CALLS_DIR}/as ${FXEDIT_DOS_NEAR_CALLS_SCRIPT}
                           ${FXEDIT_DOS_CHECK_NEAR_CALLS})
  endif()
  get_filename_component(stem ${com_name} NAME_WE)
  # The cache variable as a command line would give it: flags apart at blanks.
  separate_arguments(extra_flags UNIX_COMMAND "${FXEDIT_DOS_EXTRA_FLAGS_${stem}}")
  fxedit_dos_probe_flags(program_flags ${com_name} ${dos_CXX_FLAGS} ${extra_flags})
  set(cxx_flags ${machine_flags} ${program_flags})
  if(dos_LTO)
    list(APPEND cxx_flags -flto)
  endif()
  set(includes -I${FXEDIT_SOURCE_ROOT}/src)
  foreach(dir IN LISTS dos_INCLUDE_DIRECTORIES)
    get_filename_component(dir ${dir} ABSOLUTE)
    list(APPEND includes -I${dir})
  endforeach()

  # Made now: the Makefile generators do not make a custom command's directory.
  set(object_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}.dos)
  file(MAKE_DIRECTORY ${object_dir})
  # The program's own flags as probed: rewritten only when they change, so that a flag
  # taken or left out at a configure rebuilds the program.
  set(program_flags_file ${object_dir}/flags.txt)
  file(CONFIGURE OUTPUT ${program_flags_file} CONTENT "${program_flags}\n")
  set(objects)
  foreach(source IN LISTS sources)
    get_filename_component(source ${source} ABSOLUTE)
    file(RELATIVE_PATH shown ${FXEDIT_SOURCE_ROOT} ${source})
    string(MAKE_C_IDENTIFIER "${shown}" object_name)
    set(object ${object_dir}/${object_name}.o)
    if(source MATCHES "\\.S$")
      set(flags ${asm_flags})
    elseif(source MATCHES "memory_functions\\.cpp$")
      # Machine code, not link-time code: the compiler's own calls of memcpy and the like
      # appear only as it generates the code, too late for a definition still to be
      # optimised.
      set(flags ${machine_flags})
    else()
      set(flags ${cxx_flags})
    endif()
    add_custom_command(OUTPUT ${object}
      COMMAND ${CMAKE_CXX_COMPILER} ${flags} ${includes} -MD -MF ${object}.d
              -c ${source} -o ${object}
      DEPENDS ${source} ${FXEDIT_DOS_CMAKE} ${FXEDIT_DOS_FLAGS_FILE} ${program_flags_file}
              ${near_calls_depends}
      DEPFILE ${object}.d
      COMMENT "DOS ${com_name}: compiling ${shown}"
      VERBATIM)
    list(APPEND objects ${object})
  endforeach()

  set(com ${CMAKE_CURRENT_BINARY_DIR}/${com_name})
  set(elf ${CMAKE_CURRENT_BINARY_DIR}/${stem}.elf)
  # The near-call build checked on what it made: the linked program.
  set(near_calls_check)
  if(dos_NEAR_CALLS)
    set(near_calls_check COMMAND bash ${FXEDIT_DOS_CHECK_NEAR_CALLS} ${CMAKE_OBJDUMP} ${elf})
  endif()
  set(map ${CMAKE_CURRENT_BINARY_DIR}/${stem}.map)
  set(goal)
  if(dos_SIZE_GOAL)
    set(goal -DGOAL=${dos_SIZE_GOAL})
  endif()
  add_custom_command(OUTPUT ${com} ${elf} ${map}
    COMMAND ${CMAKE_CXX_COMPILER} ${cxx_flags} -nostdlib -static -no-pie
            -Wl,--build-id=none,--gc-sections,--orphan-handling=error
            -Wl,--no-warn-rwx-segments,--fatal-warnings -Wl,-T,${script},-Map,${map}
            -o ${elf} ${objects}
    COMMAND bash ${FXEDIT_DOS_CHECK_386} ${CMAKE_OBJDUMP} ${elf}
    ${near_calls_check}
    COMMAND ${CMAKE_OBJCOPY} -O binary ${elf} ${com}
    COMMAND ${CMAKE_COMMAND} -DCOM=${com} "-DCOMPILER=${FXEDIT_DOS_COMPILER_VERSION}" ${goal}
            -P ${FXEDIT_DOS_SIZE_SCRIPT}
    DEPENDS ${objects} ${script} ${FXEDIT_DOS_CHECK_386} ${FXEDIT_DOS_SIZE_SCRIPT}
            ${program_flags_file}
            ${near_calls_depends}
    COMMENT "DOS: linking ${com_name}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${com})
  set_target_properties(${target} PROPERTIES FXEDIT_DOS_COM ${com} FXEDIT_DOS_ELF ${elf})
endfunction()

if(FXEDIT_DOS_BUILD)
  # A program's own flag stays only while it buys that program 16 bytes or more, each
  # measured alone against the program without it; the figures are GCC 12.2.0's, and a
  # compiler that lacks a flag builds without it. Without the early inliner, which works
  # file by file before the link sees the whole program, the link alone chooses what to
  # inline: FXEDIT.COM 28 bytes smaller (GCC 12.2.0). Loop invariants left in their
  # loops: 16 bytes less (GCC 12.2.0). No loop header copies: 36 bytes less, and no PHI
  # optimisation: 32 less, with the editor's key panel and navigation keys in it (GCC
  # 12.2.0). No full redundancy elimination or calls weighed at 3 instructions: 8 bytes
  # each (GCC 12.2.0), so not used.
  fxedit_add_dos_com(fxedit_com FXEDIT.COM LTO NEAR_CALLS SIZE_GOAL 9728
    CXX_FLAGS -fno-early-inlining -fno-tree-loop-im -fno-tree-ch -fno-ssa-phiopt
    SOURCES
    ${FXEDIT_CORE_SOURCES}
    ${FXEDIT_SOURCE_ROOT}/src/shared/x86/port_io.cpp
    ${FXEDIT_DOS_DIR}/vga_device.cpp
    ${FXEDIT_DOS_DIR}/stdout_write.cpp
    ${FXEDIT_DOS_DIR}/dos_error.cpp
    ${FXEDIT_DOS_DIR}/main.cpp)
  fxedit_add_dos_com(fxsim_com FXSIM.COM LTO NEAR_CALLS SOURCES
    ${FXEDIT_CORE_SOURCES}
    ${FXEDIT_SIM_SOURCES}
    ${FXEDIT_DOS_DIR}/vga_device.cpp
    ${FXEDIT_DOS_DIR}/stdout_write.cpp
    ${FXEDIT_DOS_DIR}/dos_error.cpp
    ${FXEDIT_DOS_DIR}/sim_main.cpp)
  # At -Oz the link inlines every function called once into FXSET's main, whose
  # registers then spill: out of line, FXSET.COM is 90 bytes smaller (GCC 12.2.0;
  # FXEDIT.COM and FXSIM.COM 76 and 84 bytes larger, so they keep the default). Tuned
  # for the Quark core, the compiler picks shorter forms in FXSET's code: 20 bytes less
  # (GCC 12.2.0; 8 more in each editor). Loop invariants left in their loops: 24 bytes
  # less (GCC 12.2.0).
  fxedit_add_dos_com(fxset_com FXSET.COM LTO NEAR_CALLS SIZE_GOAL 10240
    CXX_FLAGS -fno-inline-functions-called-once -mtune=lakemont -fno-tree-loop-im
    SOURCES
    ${FXEDIT_CORE_SOURCES}
    ${FXEDIT_SOURCE_ROOT}/src/shared/x86/port_io.cpp
    ${FXEDIT_DOS_DIR}/stdout_write.cpp
    ${FXEDIT_DOS_DIR}/dos_error.cpp
    ${FXEDIT_DOS_DIR}/command_tail.cpp
    ${FXEDIT_DOS_DIR}/fxset_main.cpp)
endif()
