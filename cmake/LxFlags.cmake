# Compiler flags for every target of the project.
#
# Optimised by default. GCC 12 at plain -O2 uses the "very cheap" vector
# cost model and leaves simple pixel loops (24 -> 16 bit conversion,
# resampler rows) scalar; -fvect-cost-model=dynamic lets it vectorise them
# (check with -fopt-info-vec).
set(CMAKE_C_FLAGS_RELEASE "-O2 -fvect-cost-model=dynamic -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -fvect-cost-model=dynamic -DNDEBUG")
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O1 -g -fno-omit-frame-pointer")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g -fno-omit-frame-pointer")

# Warnings are errors: the tree builds warning-free with GCC (Release and
# the sanitizer builds) and clang (the fuzz build). -DLX_WERROR=OFF turns
# them back into warnings, for a compiler newer than the ones we build with.
option(LX_WERROR "treat compiler warnings as errors" ON)
set(LX_WARNINGS -Wall -Wextra -Wno-unused-parameter)
if(LX_WERROR)
  list(APPEND LX_WARNINGS -Werror)
endif()

set(LX_SANITIZE "" CACHE STRING "sanitizer build: address (with undefined) or thread")
if(LX_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(LX_SANITIZER_BUILD=1)
elseif(LX_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  add_compile_definitions(LX_SANITIZER_BUILD=1)
endif()

# Fuzz builds (clang): every target is instrumented for the fuzzer's
# coverage, so it is guided by the code under test, not only by the target's
# own file; the fuzz targets link libFuzzer (fuzz/CMakeLists.txt).
option(LX_FUZZ "build the fuzz targets with libFuzzer (clang only)" OFF)
if(LX_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
