# Front door: `make run`, `make test` and `make bench` install what is
# missing, configure, build what they need and go. The real build is CMake +
# Ninja.

NPROC      := $(shell nproc 2>/dev/null || echo 8)
BUILD_DIR  := build
TEST_DIR   := build-test
CMAKE      ?= cmake
XVFB_ARGS  := -a -s "-screen 0 1280x1024x24 -noreset"
CTEST_ARGS ?=
BENCH_ARGS ?=

# Radiance has no Debian package; where a build of its programs sits beside
# the checkout, the tests that render Radiance exports find it on PATH.
RADIANCE_DIR := $(abspath $(CURDIR)/../shared/tools/radiance)
ifneq ($(wildcard $(RADIANCE_DIR)/bin/rpict),)
  export PATH := $(RADIANCE_DIR)/bin:$(PATH)
  export RAYPATH := .:$(RADIANCE_DIR)/lib
endif

# Parallelism lives inside Ninja and CTest; the steps here run in order.
.NOTPARALLEL:
.PHONY: all build configure program display deps run test bench clean

all: build

deps:
	@bash scripts/install-deps.sh

# $(call configure,<dir>,<cache options>): Ninja on first configure, then
# re-apply the options (cheap, and picks up option changes).
define configure
	@if [ -f $(1)/CMakeCache.txt ]; then \
	  $(CMAKE) -S . -B $(1) $(2); \
	else \
	  $(CMAKE) -S . -B $(1) -G Ninja $(2); \
	fi
endef

configure: deps
	$(call configure,$(BUILD_DIR),-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIVO_SANITIZE=OFF)

# Everything: the program, the tests (and the floor checks), the benchmarks.
build: configure
	$(CMAKE) --build $(BUILD_DIR) -j $(NPROC)
	$(CMAKE) --build $(BUILD_DIR) -j $(NPROC) --target benchmarks

program: configure
	$(CMAKE) --build $(BUILD_DIR) -j $(NPROC) --target kivo

# The program is an X client: without a display, say so before building.
display:
	$(if $(DISPLAY),,$(error make run needs an X display (an X server) and DISPLAY is not set; without one: xvfb-run -a make run))

run: display program
	./$(BUILD_DIR)/kivo

# The suite runs twice under one X server: on the sanitizer build, then on
# the optimised build that `make run` starts, so code that only works at -O0
# fails too. Both runs always go to the end; either one failing fails.
# The default target of each build tree holds the program, every test
# program and the floor checks, not the benchmarks.
test: configure
	$(CMAKE) --build $(BUILD_DIR) -j $(NPROC)
	$(call configure,$(TEST_DIR),-DCMAKE_BUILD_TYPE=Debug -DKIVO_SANITIZE=ON -DKIVO_BUILD_BENCH=OFF)
	$(CMAKE) --build $(TEST_DIR) -j $(NPROC)
	xvfb-run $(XVFB_ARGS) sh -c '\
	  echo "== sanitizer build ($(TEST_DIR))"; \
	  ctest --test-dir $(TEST_DIR) --output-on-failure --no-tests=error -j $(NPROC) $(CTEST_ARGS); \
	  sanitized=$$?; \
	  echo "== optimised build ($(BUILD_DIR))"; \
	  ctest --test-dir $(BUILD_DIR) --output-on-failure --no-tests=error -j $(NPROC) $(CTEST_ARGS); \
	  optimised=$$?; \
	  [ $$sanitized -eq 0 ] && [ $$optimised -eq 0 ]'

# Every benchmark in turn. The drawing benchmarks need a display: without
# one they all run under one virtual server (XVFB_ARGS is quoted for a shell
# command line, so it cannot be kept in a shell variable and expanded).
BENCH_LOOP = set -e; found=0; \
	for b in $(BUILD_DIR)/bench/bench_*; do \
	  [ -f "$$b" ] && [ -x "$$b" ] || continue; \
	  found=1; echo "== $$b"; "$$b" $(BENCH_ARGS); \
	done; \
	[ $$found = 1 ] || echo "no benchmarks under bench/"
bench: configure
	$(CMAKE) --build $(BUILD_DIR) -j $(NPROC) --target benchmarks
	@if [ -n "$$DISPLAY" ]; then sh -c '$(BENCH_LOOP)'; \
	else xvfb-run $(XVFB_ARGS) sh -c '$(BENCH_LOOP)'; fi

clean:
	rm -rf $(BUILD_DIR) $(TEST_DIR)

# `make fuzz`: the readers' fuzz targets (tests/fuzz, a project of its own)
# built with clang's libFuzzer, each run for FUZZ_TIME seconds from the seed
# files; crashes land in build-fuzz/crashes/.
FUZZ_DIR  := build-fuzz
FUZZ_TIME ?= 60
.PHONY: fuzz
fuzz:
	@bash scripts/install-deps.sh fuzz
	@if [ -f $(FUZZ_DIR)/CMakeCache.txt ]; then \
	  $(CMAKE) -S tests/fuzz -B $(FUZZ_DIR); \
	else \
	  $(CMAKE) -S tests/fuzz -B $(FUZZ_DIR) -G Ninja \
	    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++; \
	fi
	$(CMAKE) --build $(FUZZ_DIR) -j $(NPROC)
	@set -e; mkdir -p $(FUZZ_DIR)/crashes; \
	for seeds in tests/fuzz/seeds/*/; do \
	  name=$$(basename $$seeds); \
	  mkdir -p $(FUZZ_DIR)/corpus/$$name; \
	  echo "== fuzz_$$name"; \
	  ./$(FUZZ_DIR)/fuzz_$$name -max_total_time=$(FUZZ_TIME) -print_final_stats=1 -close_fd_mask=3 \
	    -artifact_prefix=$(FUZZ_DIR)/crashes/$$name- \
	    $(FUZZ_DIR)/corpus/$$name $$seeds; \
	done
