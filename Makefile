# Quorin: the two commands that matter are `make run` and `make test`.
# Each installs what is missing, configures, builds and then runs.

JOBS    ?= $(shell nproc)
BUILD   ?= build
ASAN    ?= build-asan
BENCHB  ?= build-bench
FUZZB   ?= build-fuzz
LOOSE   ?= build-loose
TSAN    ?= build-tsan
CMAKE_FLAGS ?=

.PHONY: all deps configure build run run-loose test test-asan test-tsan bench fuzz contact-sheet screenshots clean

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD)/run && ../quorin

# The game reading every image and sound as a loose file, no archives.
run-loose: deps
	cmake -S . -B $(LOOSE) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORIN_PACK_ARCHIVES=OFF $(CMAKE_FLAGS)
	cmake --build $(LOOSE) -j $(JOBS)
	cd $(LOOSE)/run && ../quorin

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer, in a
# build tree of their own. Any report fails the run.
test-asan: deps
	cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORIN_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 900

# The archive layer's threaded tests under ThreadSanitizer.
test-tsan: deps
	cmake -S . -B $(TSAN) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread $(CMAKE_FLAGS)
	cmake --build $(TSAN) -j $(JOBS) --target test_archive
	TSAN_OPTIONS=halt_on_error=1 $(TSAN)/tests/archive/test_archive --gtest_filter='*Threads*'

bench: deps
	cmake -S . -B $(BENCHB) -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORIN_BENCH=ON -DQUORIN_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(BENCHB) -j $(JOBS)
	for b in $(BENCHB)/bench/bench_*; do [ -x "$$b" ] && (cd $(BENCHB)/run && "../../$$b") || exit 1; done

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZB) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORIN_FUZZ=ON -DQUORIN_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(FUZZB) -j $(JOBS)
	for f in $(FUZZB)/fuzz/fuzz_*; do [ -x "$$f" ] && "$$f" -max_total_time=$${FUZZ_SECONDS:-60} || exit 1; done

contact-sheet: build
	cmake --build $(BUILD) --target contact_sheet

# The README's screenshots, taken headless from the real game loop.
screenshots: build
	cmake --build $(BUILD) --target quorin_screenshots
	cd $(BUILD)/run && ../tools/screenshots/quorin_screenshots $(CURDIR)/docs

clean:
	rm -rf $(BUILD) $(ASAN) $(BENCHB) $(FUZZB) $(LOOSE) $(TSAN)
