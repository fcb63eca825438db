# Prints the size of a .COM and the compiler that made it, and how it stands against its
# byte budget: cmake -DCOM=FILE -DCOMPILER=NAME [-DGOAL=BYTES] -P dos_size.cmake
file(SIZE "${COM}" size)
get_filename_component(name "${COM}" NAME)
if(NOT GOAL)
  message("${name}: ${size} bytes (${COMPILER})")
elseif(size GREATER GOAL)
  math(EXPR over "${size} - ${GOAL}")
  message("${name}: ${size} bytes (${COMPILER}), ${over} over the budget of ${GOAL}")
else()
  math(EXPR spare "${GOAL} - ${size}")
  message("${name}: ${size} bytes (${COMPILER}), ${spare} under the budget of ${GOAL}")
endif()
