# Build conventions shared by every folder.
#
#   velmora_library(<name> DEPS <targets...>)
#     One static library from every .cpp below the calling folder (subfolders included).
#     Headers are included from the repository root: #include "platform/foundation/clock.h".
#
#   velmora_test(DEPS <targets...>)
#     One GoogleTest executable from the .cpp files of the calling test folder (not its
#     subfolders), registered with CTest under the folder's path.
#
#   velmora_benchmark(<name> SOURCES <files...> DEPS <targets...>)
#     One Google Benchmark program; built with the tree, run by hand.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(CURL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(nlohmann_json REQUIRED)
pkg_check_modules(LUA51 REQUIRED IMPORTED_TARGET lua5.1)
pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)

# One precompiled header shared by every target: the dynamic-value library and the standard
# headers nearly every file includes. It roughly halves the time of a full build.
option(VELMORA_PCH "Share one precompiled header across the targets" ON)
if(VELMORA_FUZZ)
  set(VELMORA_PCH OFF)
endif()
if(VELMORA_PCH)
  file(WRITE ${CMAKE_BINARY_DIR}/velmora_pch.cpp "// anchor of the shared precompiled header\n")
  add_library(velmora_pch OBJECT ${CMAKE_BINARY_DIR}/velmora_pch.cpp)
  target_link_libraries(velmora_pch PRIVATE nlohmann_json::nlohmann_json)
  target_precompile_headers(velmora_pch PRIVATE
    <nlohmann/json.hpp> <string> <vector> <map> <memory> <functional> <optional> <chrono> <mutex>)
endif()

function(velmora_use_pch target)
  if(VELMORA_PCH)
    target_precompile_headers(${target} REUSE_FROM velmora_pch)
  endif()
endfunction()

function(velmora_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    velmora_use_pch(${name})
  else()
    # A folder whose code is still to come: headers only.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

function(velmora_test)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" name "test_${rel}")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} velmora_test_support GTest::gtest GTest::gmock)
  velmora_use_pch(${name})
  add_test(NAME ${rel} COMMAND ${name})
  set_tests_properties(${rel} PROPERTIES TIMEOUT 300
    ENVIRONMENT "VELMORA_RESOURCES=${CMAKE_SOURCE_DIR}/resources")
endfunction()

function(velmora_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()
