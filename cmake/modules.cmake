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

# tp_platform_module(name [DEVICE] [DIRS d...] [SOURCES files...] [EXCLUDE files...]
#                    [DEPS libs...] [INCLUDES dirs...] [TESTS_LINK libs...])
# Builds src/platform/<dirs>/*.cpp (or the SOURCES, relative to src/platform) less
# the EXCLUDE ones into the static library tp_<name> and, when tests/platform/<name>/
# has sources, the test program test_platform_<name>, linked with tp_<name> or with
# TESTS_LINK, modules that use tp_<name>. A DEVICE module needs a window, a sound
# device or a speech synthesiser: it is left out of tp_game and goes into the device
# module that the game program loads when a run needs it (platform/core/device_layer.h).
function(tp_platform_module name)
  cmake_parse_arguments(M "DEVICE" "" "DIRS;SOURCES;EXCLUDE;DEPS;INCLUDES;TESTS_LINK" ${ARGN})
  if(NOT M_DIRS)
    set(M_DIRS ${name})
  endif()
  set(sources)
  if(M_SOURCES)
    list(TRANSFORM M_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/src/platform/ OUTPUT_VARIABLE sources)
  else()
    foreach(dir ${M_DIRS})
      file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/${dir}/*.cpp)
      list(APPEND sources ${found})
    endforeach()
  endif()
  foreach(file ${M_EXCLUDE})
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/src/platform/${file})
  endforeach()
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(tp_${name} STATIC ${sources})
  target_include_directories(tp_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_include_directories(tp_${name} SYSTEM PUBLIC ${M_INCLUDES})
  tp_whole_archives(deps ${M_DEPS})
  target_link_libraries(tp_${name} PUBLIC ${deps})
  if(M_DEVICE)
    set_property(TARGET tp_${name} PROPERTY POSITION_INDEPENDENT_CODE ON)
    set_property(GLOBAL APPEND PROPERTY TP_DEVICE_MODULES tp_${name})
  else()
    set_property(GLOBAL APPEND PROPERTY TP_PLATFORM_MODULES tp_${name})
  endif()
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

# The loader looks a symbol up in each object of the program's list in turn, and
# libstdc++ and Bullet look up most of their own symbols: named first (before the
# objects, so --as-needed cannot drop them), they answer those at the first probes.
function(tp_loader_order target)
  target_link_options(${target} PRIVATE
    "LINKER:--no-as-needed,-lstdc++,-lBulletCollision,-lBulletDynamics,-lLinearMath,--as-needed")
endfunction()

# Programs that need the whole engine and game link this (tp_game brings every module
# but the device ones).
function(tp_link_everything target)
  tp_link_whole(${target} tp_game)
endfunction()

# Programs that drive a window, a sound device or espeak themselves (tests, the render
# bench) link the device modules in; the game program loads them as one module instead.
function(tp_link_devices target)
  get_property(mods GLOBAL PROPERTY TP_DEVICE_MODULES)
  tp_link_whole(${target} ${mods})
endfunction()

# libtrespass-devices.so beside the program `for`: the device modules' code, linked
# whole and without the engine libraries under them, whose symbols it takes from the
# program (which exports them).
function(tp_device_module target for)
  get_property(mods GLOBAL PROPERTY TP_DEVICE_MODULES)
  add_library(${target} MODULE ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  set_target_properties(${target} PROPERTIES PREFIX lib OUTPUT_NAME trespass-devices
    LIBRARY_OUTPUT_DIRECTORY $<TARGET_FILE_DIR:${for}>)
  set(archives)
  set(deps)
  foreach(mod ${mods})
    list(APPEND archives $<TARGET_FILE:${mod}>)
    add_dependencies(${target} ${mod})
    get_target_property(libs ${mod} INTERFACE_LINK_LIBRARIES)
    foreach(lib ${libs})
      if(NOT lib MATCHES "tp_")
        list(APPEND deps ${lib})
      endif()
    endforeach()
  endforeach()
  target_link_libraries(${target} PRIVATE -Wl,--whole-archive ${archives} -Wl,--no-whole-archive ${deps})
  set_target_properties(${for} PROPERTIES ENABLE_EXPORTS ON)
  add_dependencies(${for} ${target})
endfunction()

# tests/<subsystem>/*.cpp becomes test_<subsystem>, linked with everything.
function(tp_game_tests)
  foreach(dir ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp)
    if(tests)
      tp_test_program(test_${dir} ${tests})
      target_link_libraries(test_${dir} PRIVATE tp_app)
      tp_link_devices(test_${dir})
      tp_link_everything(test_${dir})
      add_dependencies(test_${dir} trespass)
      target_compile_definitions(test_${dir} PRIVATE TP_TRESPASS_BINARY="$<TARGET_FILE:trespass>")
    endif()
  endforeach()
endfunction()
