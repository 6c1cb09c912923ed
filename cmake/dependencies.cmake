# Every dependency is a Debian package (scripts/install-deps).
find_package(PkgConfig REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(SQLite3 REQUIRED)
# Start-up: linked from its archive, SQLite leaves the dynamic loader some 1,600
# symbol lookups fewer to make at every launch.
find_library(TP_SQLITE3_ARCHIVE libsqlite3.a)
if(TP_SQLITE3_ARCHIVE)
  set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION ${TP_SQLITE3_ARCHIVE}
    INTERFACE_LINK_LIBRARIES "m;${CMAKE_DL_LIBS};pthread")
endif()
# Bullet's own CONFIG file is broken on Debian 12; the CMake module works.
find_package(Bullet REQUIRED MODULE)
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(OpenGL REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(ESPEAK REQUIRED IMPORTED_TARGET espeak-ng)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
# Debian builds tinygltf as a shared library (with the system's stb and nlohmann).
find_package(TinyGLTF REQUIRED CONFIG)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

# Recast/Detour ship neither a CMake config nor a pkg-config file.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
set(RECAST_LIBRARIES)
foreach(lib Recast Detour DetourCrowd DetourTileCache)
  find_library(RECAST_${lib}_LIBRARY ${lib} REQUIRED)
  list(APPEND RECAST_LIBRARIES ${RECAST_${lib}_LIBRARY})
endforeach()
