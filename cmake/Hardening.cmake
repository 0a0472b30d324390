# Compiler and linker flags a distribution expects of a program: the flags of
# the environment honoured (CMake itself reads CFLAGS, CXXFLAGS and LDFLAGS but
# not CPPFLAGS), and the usual hardening by default: stack protector, fortified
# libc calls, full RELRO with immediate binding, a position-independent
# executable, stack clash and control-flow protection. Flags that the environment already sets are left to it, so that
# dpkg-buildflags (or any other distribution's) decides.
option(DURIX_HARDENING "Build with stack protector, _FORTIFY_SOURCE, full RELRO and PIE" ON)

# Read once, at the first configure, like CMake's own CXXFLAGS.
set(DURIX_CPPFLAGS "$ENV{CPPFLAGS}" CACHE STRING
    "Preprocessor flags for every compile (CPPFLAGS of the first configure)")
if(DURIX_CPPFLAGS)
  # debhelper already adds CPPFLAGS to CXXFLAGS; adding them twice is harmless
  # but noisy.
  string(FIND " ${CMAKE_CXX_FLAGS} " " ${DURIX_CPPFLAGS} " found)
  if(found EQUAL -1)
    separate_arguments(cppflags NATIVE_COMMAND "${DURIX_CPPFLAGS}")
    add_compile_options(${cppflags})
  endif()
endif()

if(DURIX_HARDENING)
  set(given "${CMAKE_CXX_FLAGS} ${DURIX_CPPFLAGS} ${CMAKE_EXE_LINKER_FLAGS}")
  if(NOT given MATCHES "-fstack-protector|-fno-stack-protector")
    add_compile_options(-fstack-protector-strong)
  endif()
  # Fortified calls need the optimiser, and glibc warns without it: only
  # where the flags given or the build type optimise.
  if(NOT given MATCHES "_FORTIFY_SOURCE")
    if(given MATCHES "(^| )-O[1-3sz]?( |$)")
      set(optimised 1)
    else()
      set(optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
    endif()
    add_compile_options($<${optimised}:-U_FORTIFY_SOURCE> $<${optimised}:-D_FORTIFY_SOURCE=2>)
  endif()
  if(NOT given MATCHES "-z,relro|-z relro")
    add_link_options(LINKER:-z,relro)
  endif()
  if(NOT given MATCHES "-z,now|-z now")
    add_link_options(LINKER:-z,now)
  endif()
  # Where the compiler has them: probes between the pages of a large stack
  # frame, and the processor's control-flow protection (x86).
  include(CheckCXXCompilerFlag)
  foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "DURIX_HAS${flag}" known)
    if(NOT given MATCHES "${flag}")
      check_cxx_compiler_flag(${flag} ${known})
      if(${known})
        add_compile_options(${flag})
      endif()
    endif()
  endforeach()
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()
