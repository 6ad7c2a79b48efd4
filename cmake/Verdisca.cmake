# The folders by level, lowest first: each holds one library vd_<folder>, which may link only
# the libraries of the folders before it.
set(VD_LEVEL_FOLDERS core data ui reference reports calendar search plants import backup update app)

# Fails the configuration when a library links one of its own level or above, or when the
# lowest level reaches the widgets.
function(vd_check_levels)
  set(levels "")
  foreach(f ${VD_LEVEL_FOLDERS})
    list(APPEND levels vd_${f})
  endforeach()
  foreach(lib ${levels})
    if(NOT TARGET ${lib})
      continue()
    endif()
    list(FIND levels ${lib} mine)
    get_target_property(deps ${lib} LINK_LIBRARIES)
    get_target_property(ideps ${lib} INTERFACE_LINK_LIBRARIES)
    foreach(dep ${deps} ${ideps})
      list(FIND levels "${dep}" theirs)
      if(theirs GREATER_EQUAL mine)
        message(FATAL_ERROR "${lib} links ${dep}, which is not below it (order: ${VD_LEVEL_FOLDERS})")
      endif()
      if(lib STREQUAL "vd_core" AND dep MATCHES "Widgets")
        message(FATAL_ERROR "vd_core must not link ${dep}")
      endif()
    endforeach()
  endforeach()
endfunction()

# vd_add_test(NAME SOURCES ... LIBS ...): one Qt Test program under CTest, run offscreen.
function(vd_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS} vd_testsupport)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;VD_CHECK_DB_THREAD=1")
endfunction()

# -DVD_SANITIZE=ON: AddressSanitizer (with leak detection) and UndefinedBehaviorSanitizer on every
# target of the tree; an undefined-behaviour report stops the program so a test cannot pass over it.
option(VD_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(VD_SANITIZE)
  set(vd_sanitize_flags -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${vd_sanitize_flags})
  add_link_options(${vd_sanitize_flags})
  # -O1 and line tables only: instrumented builds of the whole tree stay affordable, and reports
  # still name file and line.
  set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG" CACHE STRING "" FORCE)
endif()
