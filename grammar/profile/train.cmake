# The training run of talvo's profile (see CMakeLists.txt here).
#
#   cmake -DPROGRAM=<talvo-training> -DSOURCE_ROOT=<checkout>
#         -DSOURCE_LIST=<file, one source per line> -DPROFILE_DIR=<dir>
#         -DPROFILE_LIST=<file, one profile file per line>
#         [-DPYTHON=<python3> -DCORPUS_SCRIPT=<training-corpus.py>]
#         -P train.cmake
#
# Copies the sources under PROFILE_DIR/corpus (the formatter rewrites what
# it formats), has CORPUS_SCRIPT write its sources beside them, formats
# them on one thread, and then replaces each profile file of the list (a
# path under PROFILE_DIR) whose content changed with the one the run wrote
# under PROFILE_DIR/run. A refused file is training too, so the formatter's
# exit status does not matter; a run that crashed writes no profile and
# fails the build.
foreach(variable PROGRAM SOURCE_ROOT SOURCE_LIST PROFILE_DIR PROFILE_LIST)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "train.cmake: ${variable} is not set")
  endif()
endforeach()
file(STRINGS ${PROFILE_LIST} profile_files)

# Profile data of an earlier run would be added to, not replaced.
file(REMOVE_RECURSE ${PROFILE_DIR}/corpus ${PROFILE_DIR}/run)
file(STRINGS ${SOURCE_LIST} sources)
foreach(source ${sources})
  file(RELATIVE_PATH relative ${SOURCE_ROOT} ${source})
  configure_file(${source} ${PROFILE_DIR}/corpus/${relative} COPYONLY)
endforeach()
if(CORPUS_SCRIPT)
  execute_process(COMMAND ${PYTHON} ${CORPUS_SCRIPT}
      ${PROFILE_DIR}/corpus/generated
    RESULT_VARIABLE generated)
  if(NOT generated EQUAL 0)
    message(FATAL_ERROR "The training corpus was not written: ${generated}")
  endif()
endif()

# The program writes the files that the profiled build reads, under
# PROFILE_DIR; the run's are moved to PROFILE_DIR/run by replacing the
# leading folders of their paths.
string(REGEX MATCHALL "[^/]+" folders "${PROFILE_DIR}")
list(LENGTH folders folder_count)
set(ENV{GCOV_PREFIX} ${PROFILE_DIR}/run)
set(ENV{GCOV_PREFIX_STRIP} ${folder_count})
# The profile holds some addresses (GCC profiles the values of pointers):
# without address space randomisation they are the same on every run, and
# so is the profile, which then compiles nothing again.
set(launcher)
find_program(SETARCH setarch)
if(SETARCH)
  execute_process(COMMAND ${SETARCH} -R true RESULT_VARIABLE setarch_status
    OUTPUT_QUIET ERROR_QUIET)
  if(setarch_status EQUAL 0)
    set(launcher ${SETARCH} -R)
  endif()
endif()
execute_process(COMMAND ${launcher} ${PROGRAM} format --jobs=1
    ${PROFILE_DIR}/corpus
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
if(NOT status MATCHES "^[0-9]+$")
  message(FATAL_ERROR "The training run failed: ${status}")
endif()
foreach(file ${profile_files})
  set(written ${PROFILE_DIR}/run/${file})
  if(NOT EXISTS ${written})
    message(FATAL_ERROR "The training run wrote no ${written}")
  endif()
  get_filename_component(folder ${PROFILE_DIR}/${file} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  file(COPY_FILE ${written} ${PROFILE_DIR}/${file} ONLY_IF_DIFFERENT)
endforeach()
file(REMOVE_RECURSE ${PROFILE_DIR}/corpus)
