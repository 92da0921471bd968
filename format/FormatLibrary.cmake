# The formatter's library: the sources of the rooms of format/, built
# apart from talvocore so that talvo can link a build of them optimised with
# a profile (see grammar/profile). It uses talvocore's headers, definitions
# and libraries, and talvocore links it in turn (see driver/CMakeLists.txt).
#
# talvo_add_format_library(<name> [LTO] [PROFILE_DIR <dir>]
#                          [OPTIONS <opt>...])
#
# OPTIONS are added to every compile; with LTO the sources are compiled for
# talvo's link-time optimisation (talvo_format_lto). With PROFILE_DIR the
# library compiles the batches of talvo_format_batches, each with the
# auxiliary base name that talvo_profile_base gives it
# (grammar/ParseLibraries.cmake), so that the build that writes the profile
# and the one that reads it name the same files; the source properties that
# say so belong to the calling folder.
function(talvo_add_format_library name)
  cmake_parse_arguments(FORMAT_ARG "LTO" "PROFILE_DIR" "OPTIONS" ${ARGN})
  if(FORMAT_ARG_PROFILE_DIR)
    talvo_format_batches(sources)
  else()
    talvo_format_sources(sources)
  endif()
  add_library(${name} STATIC ${sources})
  if(FORMAT_ARG_PROFILE_DIR)
    # The batches are the unity build's own: CMake would batch them again.
    set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
    target_compile_options(${name} PRIVATE -Werror=unused-function)
  endif()
  target_link_libraries(${name} PUBLIC talvocore)
  add_dependencies(${name} TalvoOptionsTableGen)
  # The formatter's work per syntax node is hot: -O3 runs fewer
  # instructions. GCC 12 warns falsely there that inlined string copies may
  # overlap (its bug 105329), so that warning is off for these files.
  target_compile_options(${name} PRIVATE
    "$<$<NOT:$<CONFIG:Debug>>:-O3>"
    "$<$<AND:$<NOT:$<CONFIG:Debug>>,$<CXX_COMPILER_ID:GNU>>:-Wno-restrict>"
    ${FORMAT_ARG_OPTIONS})
  if(FORMAT_ARG_LTO)
    talvo_format_lto(${name})
  endif()
  if(FORMAT_ARG_PROFILE_DIR)
    foreach(source ${sources})
      talvo_profile_base(${source} ${FORMAT_ARG_PROFILE_DIR} base)
      set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS
        "-dumpbase;${base}")
    endforeach()
  endif()
endfunction()

# The formatter's sources, in a fixed order: those of its rooms, the folders
# of format/ (their floors and what each holds are in
# tests/layering/check-includes.py), but for the fuzzer's.
function(talvo_format_sources variable)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/format/*/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/format/fuzz/")
  list(SORT sources)
  set(${variable} ${sources} PARENT_SCOPE)
endfunction()

# The formatter's sources in batches of 8, the batches the unity build makes
# of the plain library, as source files of the build tree that include them:
# the builds of the profile compile each batch in one go, under a name that
# both give it alike, where CMake's own batches are named for their target.
function(talvo_format_batches variable)
  talvo_format_sources(sources)
  set(folder ${CMAKE_BINARY_DIR}/generated/format-batches)
  set(batches)
  set(text)
  set(count 0)
  list(LENGTH sources total)
  foreach(source ${sources})
    string(APPEND text "#include \"${source}\"\n")
    math(EXPR count "${count} + 1")
    list(LENGTH batches done)
    math(EXPR in_batch "${count} - ${done} * 8")
    if(in_batch EQUAL 8 OR count EQUAL total)
      set(batch ${folder}/batch_${done}.cpp)
      file(CONFIGURE OUTPUT ${batch} CONTENT "${text}")
      list(APPEND batches ${batch})
      set(text)
    endif()
  endforeach()
  set(${variable} ${batches} PARENT_SCOPE)
endfunction()
