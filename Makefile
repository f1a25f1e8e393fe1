# Two commands set everything up on a fresh machine: `make play` and `make test`.
PRESET ?= debug
BUILD := build/$(PRESET)
JOBS ?= $(shell nproc)

.PHONY: deps configure build play test content asan bench bench-small format format-check package clean soak

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	@bash scripts/play.sh $(BUILD)/tolvara $(ARGS)

test: build
	@ctest --preset $(PRESET) -j $(JOBS)

# Only the career levels flown by the automatic pilot (also part of `make test`), in parallel.
content: build
	@ctest --preset $(PRESET) -j $(JOBS) -R 'LevelContentTest'

asan:
	@$(MAKE) test PRESET=asan

# Menu -> career level -> menu in a window, CYCLES times over levels 1-8, every frame drawn:
# the peak memory of each cycle, and a failure when a later cycle peaks more than SOAK_LIMIT MB
# above the first two.
CYCLES ?= 40
SOAK_LIMIT ?= 40
soak: build
	@bash scripts/soak.sh $(BUILD)/tolvara $(CYCLES) $(SOAK_LIMIT) 8

bench:
	@$(MAKE) build PRESET=release
	@build/release/bench/tolvara_bench $(BENCH_ARGS)

# The windowed benchmarks on two cores with the software rasteriser's two threads, as a
# small machine with no GPU has them (on a private Xvfb when there is no display).
WINDOWED_BENCH = Frame(ThroughEngine|BareLoop|ThroughRenderer|OfAWorld)|Windowed
bench-small:
	@$(MAKE) build PRESET=release
	@LP_NUM_THREADS=2 bash scripts/on-display.sh taskset -c 0,1 build/release/bench/tolvara_bench \
		--benchmark_filter='$(WINDOWED_BENCH)' $(BENCH_ARGS)

# The sources in the repository's .clang-format style: `format` rewrites, `format-check` only looks.
FORMAT_FILES = $(shell find src tests bench -name '*.cpp' -o -name '*.h')
format:
	@clang-format -i $(FORMAT_FILES)
format-check:
	@clang-format --dry-run --Werror $(FORMAT_FILES)

# A Debian package of the release preset (build/release/tolvara_*.deb).
package:
	@$(MAKE) build PRESET=release
	@cd build/release && cpack

clean:
	rm -rf build

# Probes that look for crashes and lost data; CI runs short versions (see .ci/run).
.PHONY: fuzz crash-test monkey
FUZZ_SECONDS ?= 60
TRIALS ?= 300
SEED ?= 1
EVENTS ?= 100000
MONKEY_PRESET ?= asan

fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build build/fuzz -j $(JOBS)
	@bash scripts/fuzz.sh build/fuzz $(FUZZ_SECONDS) $(TARGETS)

crash-test: build
	@bash scripts/crash-test.sh $(BUILD)/tolvara $(TRIALS) $(CRASH_SEED)

monkey:
	@$(MAKE) build PRESET=$(MONKEY_PRESET)
	@bash scripts/monkey.sh build/$(MONKEY_PRESET)/tolvara $(SEED) $(EVENTS)
