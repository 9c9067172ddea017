# The one entry a newcomer needs. The real build is CMake + Ninja.
#   make        set up (missing Debian packages) and build
#   make demo   build what the demo needs and render its shots through
#               lxview into build/demo/ (open build/demo/index.html)
#   make test   build and run the whole test suite (CTest)
#   make check  what CI runs: make test, then the tests under
#               AddressSanitizer + UndefinedBehaviorSanitizer and the
#               threaded tests under ThreadSanitizer
#   make bench  build and run the benchmarks, write build/bench/report.md
#   make fuzz   build the libFuzzer targets with clang and run each for
#               FUZZ_SECONDS (30); a new finding fails and is kept as a
#               test input in the target's fuzz/.../findings/ folder
#   make install PREFIX=/usr/local

BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 30
CMAKE_FLAGS ?=

.PHONY: all setup configure build demo test check asan tsan fuzz bench install clean

all: build

setup:
	@scripts/setup-deps.sh

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

demo: configure
	@cmake --build $(BUILD) --target demo_deps -j $(JOBS)
	@python3 scripts/demo.py $(BUILD)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

asan: setup
	@cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLX_SANITIZE=address >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && ctest --output-on-failure -j $(JOBS) --timeout 600 -LE nosan

tsan: setup
	@cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLX_SANITIZE=thread >/dev/null
	@cmake --build build-tsan -j $(JOBS)
	@cd build-tsan && ctest --output-on-failure -j $(JOBS) --timeout 600 -L threaded

check: test asan tsan

fuzz: setup
	@scripts/setup-deps.sh deps/debian-packages-fuzz.txt
	@cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DLX_FUZZ=ON -DLX_SANITIZE=address >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzz_targets
	@scripts/fuzz.sh build-fuzz $(FUZZ_SECONDS)

bench: build
	@scripts/bench.sh $(BUILD)

install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf build build-asan build-tsan build-fuzz
