# Front door. `make demo` and `make test` are the two commands a new user needs; each installs what is missing first.
JOBS       ?= 2
BUILD      ?= build
FUZZ_SECONDS ?= 60
CMAKE_GEN  := -G Ninja

export QT_QPA_PLATFORM ?= offscreen

.PHONY: all setup release test demo bench fuzz clean

all: release

setup:
	@scripts/setup

release: setup
	cmake -S . -B $(BUILD)/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DSKYLOOM_TESTS=OFF
	cmake --build $(BUILD)/release -j $(JOBS)

test: setup
	cmake -S . -B $(BUILD)/asan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DSKYLOOM_SANITIZE=ON -DSKYLOOM_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS_DEBUG="-g -O1"
	cmake --build $(BUILD)/asan -j $(JOBS)
	cd $(BUILD)/asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

demo: release
	@scripts/demo $(BUILD)/release

bench: setup
	cmake -S . -B $(BUILD)/bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DSKYLOOM_TESTS=OFF
	cmake --build $(BUILD)/bench -j $(JOBS) --target benches
	@scripts/bench $(BUILD)/bench

fuzz: setup
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)/fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKYLOOM_FUZZ=ON
	cmake --build $(BUILD)/fuzz -j $(JOBS) --target fuzzers
	@scripts/fuzz $(BUILD)/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD)
