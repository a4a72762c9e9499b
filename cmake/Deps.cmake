# Imported targets for the libraries the game calls, found once for all areas.
find_package(ZLIB REQUIRED)
find_package(Eigen3 3.3 REQUIRED NO_MODULE)
find_package(PkgConfig REQUIRED)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)

# msgpack-c is used header-only, without Boost.
find_package(msgpack-cxx CONFIG QUIET)
if(NOT TARGET pel_msgpack)
  add_library(pel_msgpack INTERFACE)
  if(TARGET msgpack-cxx)
    target_link_libraries(pel_msgpack INTERFACE msgpack-cxx)
  endif()
  target_compile_definitions(pel_msgpack INTERFACE MSGPACK_NO_BOOST)
endif()

# picojson is a single header in /usr/include.
find_path(PICOJSON_INCLUDE_DIR picojson.h REQUIRED)
add_library(pel_picojson INTERFACE)
target_include_directories(pel_picojson INTERFACE ${PICOJSON_INCLUDE_DIR})

# Platform stand-ins: SDL2 for the window, events, pads and clipboard; FAudio
# for sound output.
find_package(SDL2 REQUIRED CONFIG)
find_package(FAudio REQUIRED CONFIG)

# Image decoders: LodePNG (PNG) and stb_image (JPEG; stb_image_write makes
# test fixtures). Debian builds both as shared libraries.
find_path(LODEPNG_INCLUDE_DIR lodepng.h REQUIRED)
find_library(LODEPNG_LIBRARY lodepng REQUIRED)
add_library(pel_lodepng INTERFACE)
target_include_directories(pel_lodepng INTERFACE ${LODEPNG_INCLUDE_DIR})
target_link_libraries(pel_lodepng INTERFACE ${LODEPNG_LIBRARY})
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
