# Front door. `make demo` and `make test` are the two commands a new user needs; each installs what is missing first.
JOBS       ?= 2
BUILD      ?= build
FUZZ_SECONDS ?= 60
CMAKE_GEN  := -G Ninja
PREFIX     ?= /usr/local

export QT_QPA_PLATFORM ?= offscreen

.PHONY: all setup release test demo bench fuzz install clean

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
	scripts/soak 2 $(BUILD)/asan

demo: release
	@scripts/demo $(BUILD)/release

# Installs the programs, the generators, the launcher entry and the icon under $(PREFIX) (DESTDIR is honoured),
# with the home folder's generated data and maps as the copy a new user's home folder starts from.
install: release
	scripts/make-refdata $(BUILD)/release/skyloom-tool home/data
	scripts/make-geodata $(BUILD)/release/skyloom-geodata home
	cmake -S . -B $(BUILD)/release -DSKYLOOM_INSTALL_HOME=$(CURDIR)/home
	cmake --install $(BUILD)/release --prefix $(PREFIX)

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
