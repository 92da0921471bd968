# make demo: install what is missing, build, run talvo on examples/.
# make test: install what is missing, build, run every test.
# make test-threads: the analysis library's thread tests under ThreadSanitizer.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# ccache keys on paths relative to the checkout, so that every clone of the
# project (and every worktree) shares one cache.
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= 1

.PHONY: deps configure build demo test test-offered test-threads sanitize-test clean

deps:
	@bash scripts/setup-deps

configure: deps
	@if [ ! -f $(BUILD)/build.ninja ]; then \
	  launcher=; command -v ccache >/dev/null && launcher="-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"; \
	  cmake -S . -B $(BUILD) -G Ninja $$launcher $(CMAKE_FLAGS); \
	fi

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

demo: build
	@bash scripts/demo $(BUILD)

# The tests also build the Fortran parse fuzzer, which ctest runs for a fixed
# number of inputs. TEST_EXCLUDE_LABELS picks the labels of the tests left
# out: `make test TEST_EXCLUDE_LABELS=` runs those of test-offered as well,
# beside the others.
TEST_EXCLUDE_LABELS ?= ^offered$$
test: configure
	@cmake -S . -B $(BUILD) -DTALVO_FORTRAN_FUZZER=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) \
	  $(if $(TEST_EXCLUDE_LABELS),-LE '$(TEST_EXCLUDE_LABELS)')

# Every AutoFix command the checks offer, run as shown on the kernel set,
# built at two problem sizes and run on an offload device with its own
# memory: some minutes on 8 cores, so kept apart from test; CI runs it
# (within its `make test`, see TEST_EXCLUDE_LABELS).
test-offered: build
	@cd $(BUILD) && ctest --output-on-failure -L '^offered$$'

# The analysis library's thread tests under ThreadSanitizer, in a build tree
# of their own (only the library and the tests are built there). Built with
# clang when it is there: GCC 12's ThreadSanitizer runtime now and then fails
# to map its shadow memory under load, which no fault of the tests causes.
TSAN_BUILD ?= $(BUILD)-tsan
test-threads: deps
	@if [ ! -f $(TSAN_BUILD)/build.ninja ]; then \
	  launcher=; command -v ccache >/dev/null && launcher="-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"; \
	  cmake -S . -B $(TSAN_BUILD) -G Ninja $$launcher -DTALVO_TSAN=ON $(SANITIZE_COMPILERS) $(CMAKE_FLAGS); \
	fi
	@cmake --build $(TSAN_BUILD) -j $(JOBS) --target visit-threads-unittests
	@cd $(TSAN_BUILD) && ctest --output-on-failure -R '^tsan\.'

# make sanitize-test: the unit and lit tests of a build of the whole tool
# with AddressSanitizer and UndefinedBehaviorSanitizer, in its own folder,
# and the fuzz targets of tests/fuzz (built with clang) for a fixed number of
# inputs each, from the seeds alone. Volume tests are left to `make test`;
# the same ccache serves both builds. CI runs it.
SANITIZE_BUILD ?= build-sanitize
SANITIZE_COMPILERS = $(if $(shell command -v clang++-19),-DCMAKE_C_COMPILER=clang-19 -DCMAKE_CXX_COMPILER=clang++-19)
sanitize-test: deps
	@$(MAKE) --no-print-directory configure BUILD=$(SANITIZE_BUILD) \
	  CMAKE_FLAGS="$(CMAKE_FLAGS) -DTALVO_SANITIZE=ON $(SANITIZE_COMPILERS)"
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS) -L '^(unit|lit|fuzz)$$'

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
