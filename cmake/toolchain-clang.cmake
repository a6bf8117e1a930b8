# Cross-compiles for Windows with clang and lld against the same mingw-w64 runtime and GCC C++
# library as the GCC toolchains, so that a second compiler reads and builds the same code.
# LEXIDART_CLANG_ARCH picks the machine: i686 (the product's) or x86_64.
set(LEXIDART_CLANG_ARCH i686 CACHE STRING "i686 or x86_64")
# try_compile re-reads this file in a project of its own: hand it the machine too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LEXIDART_CLANG_ARCH)
set(triplet ${LEXIDART_CLANG_ARCH}-w64-mingw32)
set(gcc_dir /usr/lib/gcc/${triplet}/12-posix)

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${LEXIDART_CLANG_ARCH})
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${triplet})
set(CMAKE_CXX_COMPILER_TARGET ${triplet})
# The mingw-w64 binutils, installed for the GCC presets, in place of whatever LLVM tools there are.
set(CMAKE_RC_COMPILER ${triplet}-windres)
set(CMAKE_AR ${triplet}-ar)
set(CMAKE_RANLIB ${triplet}-ranlib)
set(CMAKE_OBJDUMP ${triplet}-objdump)
# Without a sysroot, clang searches the build machine's /usr/include too, where libstdc++ finds
# glibc's <sys/single_threaded.h> and then refers to a symbol that Windows has not.
set(CMAKE_SYSROOT /usr/${triplet})
# GCC's C++ headers (the "-posix" thread model, which GoogleTest needs for std::mutex) in place of
# clang's own search, which would not find them under their versioned folder.
set(CMAKE_CXX_FLAGS_INIT "-nostdinc++ -isystem ${gcc_dir}/include/c++ -isystem ${gcc_dir}/include/c++/${triplet}")
# lld resolves archives in any order, so the runtime libraries can stand before the objects;
# without the last three it cannot resolve the pthread symbols of libstdc++'s exception pool. The
# link is given the compile flags too, and clang would warn about each one it does not use there.
set(runtime "-Wno-unused-command-line-argument -fuse-ld=lld -L${gcc_dir} -lstdc++ -lwinpthread -lgcc -lgcc_eh")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${runtime}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${runtime}")

set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
