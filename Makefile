# make demo: install what is missing, build, run talvo on examples/.
# make test: install what is missing, build, run every test.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# ccache keys on paths relative to the checkout, so that every clone of the
# project (and every worktree) shares one cache.
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= 1

.PHONY: deps configure build demo test test-release test-offered test-threads sanitize-test clean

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

# make test: every test, in three build trees side by side: the tool's own
# tests in the build users get (test-release), the analysis library's thread
# tests under ThreadSanitizer (test-threads), and the unit and lit tests with
# the fuzz targets under AddressSanitizer and UndefinedBehaviorSanitizer
# (sanitize-test). Each target's output is printed whole when it ends; any
# target that fails fails the run.
test: deps
	@$(MAKE) --no-print-directory --output-sync=target -j3 \
	  test-release test-threads sanitize-test

# The tool's own tests in the build users get. TEST_EXCLUDE_LABELS picks the
# labels of tests left out, e.g. TEST_EXCLUDE_LABELS='^offered$$' for a
# quicker run without test-offered's.
TEST_EXCLUDE_LABELS ?=
test-release: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) \
	  $(if $(TEST_EXCLUDE_LABELS),-LE '$(TEST_EXCLUDE_LABELS)')

# Every AutoFix command the checks offer, run as shown on the kernel set,
# built at two problem sizes and run on an offload device with its own
# memory: some minutes on 8 cores; test-release runs it with the others.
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
# inputs each, from the seeds alone: the formatter's and the parse's among
# them, which link this build's own libraries. Volume tests are left to
# test-release; the same ccache serves both builds.
SANITIZE_BUILD ?= build-sanitize
SANITIZE_COMPILERS = $(if $(shell command -v clang++-19),-DCMAKE_C_COMPILER=clang-19 -DCMAKE_CXX_COMPILER=clang++-19)
sanitize-test: deps
	@$(MAKE) --no-print-directory configure BUILD=$(SANITIZE_BUILD) \
	  CMAKE_FLAGS="$(CMAKE_FLAGS) -DTALVO_SANITIZE=ON $(SANITIZE_COMPILERS)"
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS) -L '^(unit|lit|fuzz)$$'

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(TSAN_BUILD)
