# Every step a developer or CI needs, from a fresh Debian machine.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
APP := $(BUILD_DIR)/bin/pentimo
SANITIZE_DIR ?= $(BUILD_DIR)-sanitize
FUZZ_SECONDS ?= 20

# Let ccache share results between clones of the repository on one machine.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: all deps configure build test run bench fuzz sanitize format clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

run: build
	@if [ -x $(APP) ]; then exec $(APP); \
	else echo "$(APP) is missing: the build did not produce it (see the errors above)." >&2; exit 1; fi

bench: build
	@for b in $(BUILD_DIR)/bin/bench_*; do [ -x "$$b" ] && "$$b"; done; true

# libFuzzer targets need clang; they build in a tree of their own.
fuzz: deps
	@cmake -S . -B $(BUILD_DIR)-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DPENTIMO_FUZZ=ON >/dev/null
	@cmake --build $(BUILD_DIR)-fuzz -j $(JOBS) --target fuzz_all

# One clang tree with AddressSanitizer and UndefinedBehaviorSanitizer over
# everything, the fuzz targets included (so the clang build and the fuzzers
# stay alive): the whole suite runs in it with leak detection (the build's
# own generator runs too, with the same system-library suppressions), then every
# fuzz target over its corpus and FUZZ_SECONDS of fuzzing. Any report fails.
sanitize: deps
	@cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DPENTIMO_SANITIZE=ON -DPENTIMO_FUZZ=ON >/dev/null
	@ASAN_OPTIONS=intercept_tls_get_addr=0 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	  cmake --build $(SANITIZE_DIR) -j $(JOBS)
	@scripts/run-sanitized $(SANITIZE_DIR) $(JOBS) $(FUZZ_SECONDS)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD_DIR) $(BUILD_DIR)-fuzz $(SANITIZE_DIR)
