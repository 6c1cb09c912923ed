include(GoogleTest)

# A GoogleTest program whose tests CTest discovers; no sound card needed.
function(tp_test_program target)
  add_executable(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE GTest::gtest_main GTest::gmock Threads::Threads)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES ENVIRONMENT SDL_AUDIODRIVER=dummy)
endfunction()

# tp_platform_module(name [DIRS d...] [DEPS libs...] [INCLUDES dirs...] [TESTS_LINK lib])
# Builds src/platform/<dirs>/*.cpp into the static library tp_<name> and,
# when tests/platform/<name>/ has sources, the test program test_platform_<name>,
# linked with tp_<name> or with TESTS_LINK, a module that uses tp_<name>.
function(tp_platform_module name)
  cmake_parse_arguments(M "" "TESTS_LINK" "DIRS;DEPS;INCLUDES" ${ARGN})
  if(NOT M_DIRS)
    set(M_DIRS ${name})
  endif()
  set(sources)
  foreach(dir ${M_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(tp_${name} STATIC ${sources})
  target_include_directories(tp_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_include_directories(tp_${name} SYSTEM PUBLIC ${M_INCLUDES})
  tp_whole_archives(deps ${M_DEPS})
  target_link_libraries(tp_${name} PUBLIC ${deps})
  set_property(GLOBAL APPEND PROPERTY TP_PLATFORM_MODULES tp_${name})
  if(TP_BUILD_TESTS)
    file(GLOB tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/platform/${name}/*.cpp)
    if(tests)
      tp_test_program(test_platform_${name} ${tests})
      if(NOT M_TESTS_LINK)
        set(M_TESTS_LINK tp_${name})
      endif()
      tp_link_whole(test_platform_${name} ${M_TESTS_LINK})
    endif()
  endif()
endfunction()

# The engine's and game's libraries are static and always linked whole, so the
# component types each registers at start-up are in the program even when it
# names none of their symbols. Every mention of a tp_ library goes through here:
# CMake refuses a library linked whole in one place and plainly in another.
# Name a library before those it uses: one named after a library that needs it
# is linked a second time, and a whole archive linked twice defines everything twice.
function(tp_whole_archives out)
  set(items)
  foreach(item ${ARGN})
    if(item MATCHES "^tp_")
      list(APPEND items "$<LINK_LIBRARY:WHOLE_ARCHIVE,${item}>")
    else()
      list(APPEND items ${item})
    endif()
  endforeach()
  set(${out} ${items} PARENT_SCOPE)
endfunction()

function(tp_link_whole target)
  tp_whole_archives(libs ${ARGN})
  target_link_libraries(${target} PRIVATE ${libs})
endfunction()

function(tp_all_platform_modules out)
  get_property(mods GLOBAL PROPERTY TP_PLATFORM_MODULES)
  set(${out} ${mods} PARENT_SCOPE)
endfunction()

# The game's components: src/<subsystem>/*.cpp for each subsystem, in tp_game.
function(tp_game_library)
  set(sources)
  foreach(dir ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(tp_game STATIC ${sources})
  tp_all_platform_modules(mods)
  tp_whole_archives(mods ${mods})
  target_link_libraries(tp_game PUBLIC ${mods})
endfunction()

# Programs that need the whole engine and game link this (tp_game brings every module).
function(tp_link_everything target)
  tp_link_whole(${target} tp_game)
endfunction()

# tests/<subsystem>/*.cpp becomes test_<subsystem>, linked with everything.
function(tp_game_tests)
  foreach(dir ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp)
    if(tests)
      tp_test_program(test_${dir} ${tests})
      target_link_libraries(test_${dir} PRIVATE tp_app)
      tp_link_everything(test_${dir})
      add_dependencies(test_${dir} trespass)
      target_compile_definitions(test_${dir} PRIVATE TP_TRESPASS_BINARY="$<TARGET_FILE:trespass>")
    endif()
  endforeach()
endfunction()
