# Read by cpack before it packs: the package is made only from an optimised
# build, the program users get (an unoptimised one fits several times
# slower).
if(NOT CPACK_TARVO_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  message(FATAL_ERROR "tarvo: this build folder is a '${CPACK_TARVO_BUILD_TYPE}' build; "
    "the package is made from an optimised one: cmake -S . -B build -DCMAKE_BUILD_TYPE=Release")
endif()
