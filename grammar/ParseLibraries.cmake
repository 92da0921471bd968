# The C libraries of the parse, defined in one place so that every build of
# them compiles the same code the same way:
#
#   tree-sitter<suffix>                  the tree-sitter runtime
#   syntax-tree-walk<suffix>             the formatter's walk over its trees
#   tree-sitter-fortran-scanner<suffix>  the hand-written external scanner
#   tree-sitter-fortran<suffix>          the language: the generated tables
#
# talvo_add_parse_libraries(<suffix> [LTO] [PROFILE_DIR <dir>]
#                           [OPTIONS <opt>...])
#
# The plain libraries (no suffix) serve every program but talvo (and talvo
# too without a profile). OPTIONS are added to every compile of the four;
# with LTO the runtime and the walk are compiled for talvo's link-time
# optimisation (talvo_format_lto). With PROFILE_DIR each source is
# compiled with the auxiliary base name that talvo_profile_base gives it, so
# that a build that writes profile data and one that reads it name the same
# files, wherever their objects are.
#
# Needs TREE_SITTER_DIR, FORTRAN_GRAMMAR_DIR, FORTRAN_GRAMMAR_HEADER_DIR and
# FORTRAN_PARSER_FILE (the parser.c to compile).
function(talvo_add_parse_libraries suffix)
  cmake_parse_arguments(PARSE_ARG "LTO" "PROFILE_DIR" "OPTIONS" ${ARGN})
  set(runtime tree-sitter${suffix})
  set(walk syntax-tree-walk${suffix})
  set(scanner tree-sitter-fortran-scanner${suffix})
  set(language tree-sitter-fortran${suffix})

  add_library(${runtime} STATIC ${TREE_SITTER_DIR}/src/lib.c)
  target_include_directories(${runtime} SYSTEM PUBLIC ${TREE_SITTER_DIR}/include
    PRIVATE ${TREE_SITTER_DIR}/src)
  set_target_properties(${runtime} PROPERTIES C_STANDARD 11)
  target_compile_options(${runtime} PRIVATE -w)
  # Subtree reference counts without locked instructions: no tree is shared
  # between threads (see the header).
  target_compile_options(${runtime} PRIVATE
    -include ${CMAKE_SOURCE_DIR}/grammar/SingleThreadRefCounts.h)
  # Parsing speed: the runtime's parse loop is hot; -O3 runs fewer
  # instructions.
  target_compile_options(${runtime} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O3>)
  if(PARSE_ARG_LTO)
    talvo_format_lto(${runtime})
  endif()

  # The formatter's walk over a syntax tree reads the runtime's subtrees, so
  # it is built with the runtime's own headers.
  add_library(${walk} STATIC ${CMAKE_SOURCE_DIR}/format/tree/SyntaxTreeWalk.c)
  target_include_directories(${walk} PRIVATE ${CMAKE_SOURCE_DIR}
    ${TREE_SITTER_DIR}/src)
  target_link_libraries(${walk} PUBLIC ${runtime})
  set_target_properties(${walk} PROPERTIES C_STANDARD 11)
  target_compile_options(${walk} PRIVATE -Wall -Wextra
    $<$<NOT:$<CONFIG:Debug>>:-O3>)
  if(PARSE_ARG_LTO)
    talvo_format_lto(${walk})
  endif()

  add_library(${scanner} STATIC ${FORTRAN_GRAMMAR_DIR}/src/scanner.c)
  target_include_directories(${scanner} SYSTEM PUBLIC
    ${FORTRAN_GRAMMAR_HEADER_DIR})
  set_target_properties(${scanner} PROPERTIES
    C_STANDARD 11 C_STANDARD_REQUIRED ON C_EXTENSIONS OFF)
  target_compile_options(${scanner} PRIVATE -Wall -Wextra -Wpedantic)

  add_library(${language} STATIC ${FORTRAN_PARSER_FILE})
  target_include_directories(${language} PRIVATE ${FORTRAN_GRAMMAR_HEADER_DIR})
  target_include_directories(${language} PUBLIC ${FORTRAN_GRAMMAR_DIR}/include)
  target_link_libraries(${language} PUBLIC ${scanner} ${runtime})
  set_target_properties(${language} PROPERTIES C_STANDARD 11)
  if(TARGET fortran-parser-source)
    add_dependencies(${language} fortran-parser-source)
  endif()
  # Generated code: its warnings are the generator's.
  target_compile_options(${language} PRIVATE -w)
  # The lex function and the tables are on the parse's hot path. Where
  # speed is not measured they are compiled at the cheapest level: the
  # sanitizer build compiles them once, without optimisation, for both the
  # tool it tests and the fuzzers (which check them with AddressSanitizer);
  # under ThreadSanitizer they are not instrumented, since they hold no
  # state that threads share.
  if(TALVO_SANITIZE)
    target_compile_options(${language} PRIVATE -O0 -g0)
  else()
    target_compile_options(${language} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O3>)
  endif()
  if(TALVO_TSAN)
    target_compile_options(${language} PRIVATE -O0 -g0 -fno-sanitize=thread)
  endif()

  foreach(target ${runtime} ${walk} ${scanner} ${language})
    if(PARSE_ARG_OPTIONS)
      target_compile_options(${target} PRIVATE ${PARSE_ARG_OPTIONS})
    endif()
    if(PARSE_ARG_PROFILE_DIR)
      get_target_property(source ${target} SOURCES)
      talvo_profile_base(${source} ${PARSE_ARG_PROFILE_DIR} base)
      target_compile_options(${target} PRIVATE -dumpbase ${base})
    endif()
  endforeach()
endfunction()

# The auxiliary base name under <profile dir> of a compile of <source> on
# talvo's hot path: the source's path in the checkout, or, below
# "generated/", its path in the build tree. GCC names the source's profile
# file <base>.gcda.
function(talvo_profile_base source profile_dir variable)
  cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${source}" NORMALIZE generated)
  if(generated)
    file(RELATIVE_PATH relative ${CMAKE_BINARY_DIR} ${source})
    set(relative generated/${relative})
  else()
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
  endif()
  set(${variable} ${profile_dir}/${relative} PARENT_SCOPE)
endfunction()

# Every source of talvo's hot path as the builds of the profile compile it:
# the parse libraries' and the formatter's batches (talvo_format_batches).
function(talvo_hot_path_sources variable)
  talvo_format_batches(format_sources)
  set(${variable} ${TREE_SITTER_DIR}/src/lib.c
    ${CMAKE_SOURCE_DIR}/format/tree/SyntaxTreeWalk.c
    ${FORTRAN_GRAMMAR_DIR}/src/scanner.c ${FORTRAN_PARSER_FILE}
    ${format_sources} PARENT_SCOPE)
endfunction()
