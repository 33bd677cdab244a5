# Helpers shared by every folder's CMakeLists.txt.

# dorvex_qt_target(<target>): moc (and rcc for .qrc sources) on a Qt target.
function(dorvex_qt_target target)
  set_target_properties(${target} PROPERTIES AUTOMOC ON AUTORCC ON)
endfunction()

# dorvex_plain_library(<name> <source>... [LINKS <library>...]): a static
# library of plain C++ (no Qt, no sockets, no clock), its headers found from
# the repository's root. Every one is held free of Qt at the end of the
# configure step (dorvex_require_plain over DORVEX_PLAIN_LIBRARIES).
function(dorvex_plain_library name)
  cmake_parse_arguments(L "" "" "LINKS" ${ARGN})
  add_library(${name} STATIC ${L_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(L_LINKS)
    target_link_libraries(${name} PUBLIC ${L_LINKS})
  endif()
  set_property(GLOBAL APPEND PROPERTY DORVEX_PLAIN_LIBRARIES ${name})
endfunction()

# dorvex_link_closure(<target> <variable>): the target and everything it
# links, directly or through another library, into <variable>.
function(dorvex_link_closure target variable)
  set(pending ${target})
  set(seen "")
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    if(TARGET ${current})
      get_target_property(links ${current} LINK_LIBRARIES)
      get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
      foreach(link IN LISTS links interface)
        if(link AND NOT link MATCHES "-NOTFOUND$" AND NOT link MATCHES "^\\$<")
          list(APPEND pending ${link})
        endif()
      endforeach()
    endif()
  endwhile()
  set(${variable} ${seen} PARENT_SCOPE)
endfunction()

# dorvex_require_plain(<target>...): fails the configure step when one of the
# targets links Qt, directly or through another library of ours. The world,
# the protocol, the relay core and the display core stay plain C++.
function(dorvex_require_plain)
  foreach(target IN LISTS ARGN)
    dorvex_link_closure(${target} linked)
    foreach(current IN LISTS linked)
      if(current MATCHES "^Qt[0-9]*::")
        message(FATAL_ERROR "${target} must stay free of Qt, but it links ${current}")
      endif()
    endforeach()
  endforeach()
endfunction()

# dorvex_test(<name> SOURCES ... LIBS ... [QT_TEST | WHOLE] [SERVER] [ARTGEN] [SOUNDGEN]
#             [TIMEOUT seconds] [RESOURCE_LOCK name...])
# One test program. GoogleTest programs have each test registered with CTest;
# a Qt Test program (QT_TEST) and a program with its own main (WHOLE) run as
# one CTest test each. Every test runs with the
# offscreen Qt platform, so none needs a display. SERVER gives the program the
# path of the real ServerDorvex; ARTGEN that of the art generator; SOUNDGEN
# that of the sound generator.
# RESOURCE_LOCK: CTest runs no two tests that hold the same lock at once
# ("udp7771": the servers' shared discovery port).
function(dorvex_test name)
  cmake_parse_arguments(T "QT_TEST;WHOLE;SERVER;ARTGEN;SOUNDGEN" "TIMEOUT" "SOURCES;LIBS;RESOURCE_LOCK" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 60)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  if(T_SERVER)
    target_compile_definitions(${name} PRIVATE DORVEX_SERVER_BIN="$<TARGET_FILE:ServerDorvex>")
    add_dependencies(${name} ServerDorvex)
  endif()
  if(T_ARTGEN)
    target_compile_definitions(${name} PRIVATE DORVEX_ARTGEN_BIN="$<TARGET_FILE:artgen>")
    add_dependencies(${name} artgen)
  endif()
  if(T_SOUNDGEN)
    target_compile_definitions(${name} PRIVATE DORVEX_SOUNDGEN_BIN="$<TARGET_FILE:soundgen>")
    add_dependencies(${name} soundgen)
  endif()
  set(environment "QT_QPA_PLATFORM=offscreen")
  if(T_QT_TEST)
    dorvex_qt_target(${name})
  endif()
  if(T_QT_TEST OR T_WHOLE)
    add_test(NAME ${name} COMMAND ${name})
    # Their windows reach no real sound server: a test that wants one starts
    # its own.
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "${environment};PULSE_SERVER=unix:/nonexistent/dorvex-tests" TIMEOUT ${T_TIMEOUT})
    if(T_RESOURCE_LOCK)
      set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${T_RESOURCE_LOCK}")
    endif()
  else()
    set(locks "")
    if(T_RESOURCE_LOCK)
      set(locks RESOURCE_LOCK "${T_RESOURCE_LOCK}")
    endif()
    gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES ENVIRONMENT "${environment}" TIMEOUT ${T_TIMEOUT} ${locks})
  endif()
endfunction()

# dorvex_require_apart(FOLDER <dir> [TARGETS <target>...] FORBID <dir>...):
# fails the configure step when a source file under FOLDER includes a header
# from a FORBID folder, or when one of TARGETS links a library built there.
# Keeps the shared rules free of the client and the bots, and the bots free
# of the client.
function(dorvex_require_apart)
  cmake_parse_arguments(A "" "FOLDER" "TARGETS;FORBID" ${ARGN})
  file(GLOB_RECURSE sources "${PROJECT_SOURCE_DIR}/${A_FOLDER}/*.h" "${PROJECT_SOURCE_DIR}/${A_FOLDER}/*.cpp")
  foreach(source IN LISTS sources)
    foreach(forbidden IN LISTS A_FORBID)
      file(STRINGS ${source} hits REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]${forbidden}/")
      if(hits)
        message(FATAL_ERROR "${source} includes from ${forbidden}/: ${hits}")
      endif()
    endforeach()
  endforeach()
  foreach(target IN LISTS A_TARGETS)
    dorvex_link_closure(${target} linked)
    foreach(current IN LISTS linked)
      if(NOT TARGET ${current})
        continue()
      endif()
      get_target_property(dir ${current} SOURCE_DIR)
      foreach(forbidden IN LISTS A_FORBID)
        if(dir MATCHES "^${PROJECT_SOURCE_DIR}/${forbidden}(/|$)")
          message(FATAL_ERROR "${target} must not link ${current}, which is built in ${forbidden}/")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()
