# Helpers that turn folders into targets, so that adding a source file or a
# test file needs no edit of the build.

function(kh_collect_sources out folder)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.cc)
  # Subfolders (platform/host, the desktop stand-in) go into their parent's library.
  if(KH_FUZZ)
    # Coverage of our own code, so the fuzzers can steer into it. clang 14
    # cannot instrument coroutine bodies ("difference across sections"), so
    # files with routines are left out.
    foreach(src IN LISTS srcs)
      file(STRINGS ${src} coro REGEX "co_(await|return|yield)[ (;]" LIMIT_COUNT 1)
      if(NOT coro)
        set_property(SOURCE ${src} APPEND PROPERTY COMPILE_OPTIONS -fsanitize=fuzzer-no-link)
      endif()
    endforeach()
  endif()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

function(kh_common_settings target)
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  target_compile_definitions(${target} PUBLIC
    KH_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    KH_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
endfunction()

function(kh_add_module_library name folder)
  kh_collect_sources(srcs ${folder})
  if(srcs)
    add_library(${name} STATIC ${srcs})
  else()
    add_library(${name} INTERFACE)
  endif()
  get_target_property(type ${name} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_compile_definitions(${name} INTERFACE KH_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KH_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
    target_link_libraries(${name} INTERFACE nlohmann_json::nlohmann_json Threads::Threads ${ARGN})
  else()
    kh_common_settings(${name})
    target_link_libraries(${name} PUBLIC nlohmann_json::nlohmann_json Threads::Threads ${ARGN})
  endif()
endfunction()

function(kh_add_game name)
  set(libs)
  foreach(folder IN LISTS ARGN)
    kh_collect_sources(srcs ${folder})
    if(NOT srcs)
      continue()
    endif()
    string(REPLACE "/" "_" lib "kh_${folder}")
    add_library(${lib} STATIC ${srcs})
    kh_common_settings(${lib})
    target_link_libraries(${lib} PUBLIC
      engine widgets all_msg_proto
      box2d::box2d nlohmann_json::nlohmann_json CURL::libcurl OpenSSL::SSL OpenSSL::Crypto
      LibLZMA::LibLZMA ZLIB::ZLIB pugixml::pugixml spdlog::spdlog fmt::fmt Boost::system Threads::Threads)
    list(APPEND libs ${lib})
  endforeach()
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE engine widgets all_msg_proto)
  if(libs)
    target_link_libraries(${name} INTERFACE "$<LINK_GROUP:RESCAN,${libs}>")
    foreach(lib IN LISTS libs)
      target_link_libraries(${name} INTERFACE $<TARGET_PROPERTY:${lib},INTERFACE_LINK_LIBRARIES>)
    endforeach()
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  endif()
endfunction()

# tests/<a>/<b>/*.cpp becomes the executable test_<a>_<b>; tests/support is a
# library every test links; tests/fixtures holds data.
function(kh_add_tests)
  file(GLOB_RECURSE support CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
  add_library(kh_test_support STATIC ${support} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  kh_common_settings(kh_test_support)
  target_compile_definitions(kh_test_support PUBLIC KH_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures")
  target_link_libraries(kh_test_support PUBLIC keelhorn_game GTest::gtest GTest::gmock)

  file(GLOB_RECURSE test_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*.cpp)
  set(dirs)
  foreach(f IN LISTS test_files)
    get_filename_component(d ${f} DIRECTORY)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${d})
    if(rel MATCHES "^(support|fixtures)(/|$)")
      continue()
    endif()
    list(APPEND dirs ${rel})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  include(GoogleTest)
  foreach(rel IN LISTS dirs)
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${rel}/*.cpp)
    string(REPLACE "/" "_" exe "test_${rel}")
    add_executable(${exe} ${srcs})
    target_link_libraries(${exe} PRIVATE kh_test_support GTest::gtest_main)
    gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 300
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  endforeach()
endfunction()

function(kh_add_benchmarks)
  file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
  foreach(f IN LISTS benches)
    get_filename_component(n ${f} NAME_WE)
    add_executable(bench_${n} ${f})
    target_link_libraries(bench_${n} PRIVATE keelhorn_game benchmark::benchmark)
  endforeach()
endfunction()

# fuzz/<name>.cpp becomes fuzz_<name>, a libFuzzer program.
function(kh_add_fuzzers)
  file(GLOB fuzzers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
  foreach(f IN LISTS fuzzers)
    get_filename_component(n ${f} NAME_WE)
    add_executable(fuzz_${n} ${f})
    target_compile_options(fuzz_${n} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${n} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_${n} PRIVATE keelhorn_game)
  endforeach()
endfunction()
