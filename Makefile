# Two commands set everything up on a fresh machine: `make play` and `make test`.
PRESET ?= debug
BUILD := build/$(PRESET)
JOBS ?= $(shell nproc)

.PHONY: deps configure build play test content asan bench clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	@bash scripts/play.sh $(BUILD)/tolvara $(ARGS)

test: build
	@ctest --preset $(PRESET) -j $(JOBS) --repeat until-pass:2

# Every career level flown by the automatic pilot (minutes at today's headless speed).
content: build
	@TOLVARA_CONTENT=1 $(BUILD)/tests/tolvara_tests --gtest_filter='LevelContentTest.*'

asan:
	@$(MAKE) test PRESET=asan

bench:
	@$(MAKE) build PRESET=release
	@build/release/tolvara_bench $(BENCH_ARGS)

clean:
	rm -rf build
