# Writes a C++ source holding a file's bytes as one array:
#   cmake -DINPUT=<file> -DOUTPUT=<source> -DNAME=<array> -P EmbedBytes.cmake
# The array is `const uint8_t pel::<NAME>[size]`, with external linkage.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
# Sixteen bytes a line.
string(REGEX REPLACE "(................................)" "\\1\n" body "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${body}")
get_filename_component(from "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${from}; do not edit.\n#include <cstdint>\nnamespace pel {\n"
  "extern const uint8_t ${NAME}[${size}];\nconst uint8_t ${NAME}[${size}] = {\n${body}};\n}\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
