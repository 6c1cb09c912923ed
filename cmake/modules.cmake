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

# tp_platform_module(name [DIRS d...] [DEPS libs...] [INCLUDES dirs...])
# Builds src/platform/<dirs>/*.cpp into the library tp_<name> and,
# when tests/platform/<name>/ has sources, the test program test_platform_<name>.
function(tp_platform_module name)
  cmake_parse_arguments(M "" "" "DIRS;DEPS;INCLUDES" ${ARGN})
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
  add_library(tp_${name} SHARED ${sources})
  target_include_directories(tp_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_include_directories(tp_${name} SYSTEM PUBLIC ${M_INCLUDES})
  target_link_libraries(tp_${name} PUBLIC ${M_DEPS})
  set_property(GLOBAL APPEND PROPERTY TP_PLATFORM_MODULES tp_${name})
  if(TP_BUILD_TESTS)
    file(GLOB tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/platform/${name}/*.cpp)
    if(tests)
      tp_test_program(test_platform_${name} ${tests})
      tp_link_whole(test_platform_${name} tp_${name})
    endif()
  endif()
endfunction()

# Links the engine's libraries. They are shared libraries linked without
# --as-needed, so the component types each registers at load time are there
# even when the program names none of its symbols.
function(tp_link_whole target)
  target_link_libraries(${target} PRIVATE ${ARGN})
  target_link_options(${target} PRIVATE LINKER:--no-as-needed)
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
  add_library(tp_game SHARED ${sources})
  tp_all_platform_modules(mods)
  target_link_libraries(tp_game PUBLIC ${mods})
endfunction()

# Programs that need the whole engine and game link this.
function(tp_link_everything target)
  tp_all_platform_modules(mods)
  tp_link_whole(${target} tp_game ${mods})
endfunction()

# tests/<subsystem>/*.cpp becomes test_<subsystem>, linked with everything.
function(tp_game_tests)
  foreach(dir ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp)
    if(tests)
      tp_test_program(test_${dir} ${tests})
      tp_link_everything(test_${dir})
      target_link_libraries(test_${dir} PRIVATE tp_app)
      add_dependencies(test_${dir} trespass)
      target_compile_definitions(test_${dir} PRIVATE TP_TRESPASS_BINARY="$<TARGET_FILE:trespass>")
    endif()
  endforeach()
endfunction()
