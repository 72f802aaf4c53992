# Two commands for a fresh machine: `make run` and `make test`.
BUILD ?= build
MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=

.PHONY: all setup configure build run run16 test test-sanitize fuzz bench package windows test-windows clean

all: build

setup:
	scripts/setup

# Release: what the package ships; no debug information, which nobody reads there and which costs
# a third of the compile time.
configure: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/penna $(ARGS)

run16: build
	$(BUILD)/penna16 $(ARGS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The headless and offscreen suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
SANITIZE_BUILD ?= build-sanitize
test-sanitize: setup
	cmake -S . -B $(SANITIZE_BUILD) -DPENNA_SANITIZE=ON -DPENNA_BUILD_BENCH=OFF
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && QT_QPA_PLATFORM=offscreen \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitize/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) -E '^(e2e|install)\.'

# Each libFuzzer target for FUZZ_SECONDS, its corpus kept in tests/fuzz/corpus/.
FUZZ_SECONDS ?= 60
fuzz: setup
	scripts/fuzz $(FUZZ_SECONDS)

# The Debian package, built with CPack and checked with lintian (no error and no warning).
package: build
	rm -f $(BUILD)/penna_*.deb
	cd $(BUILD) && cpack -G DEB
	tests/install/package_test.sh $(BUILD)/penna_*.deb || [ $$? -eq 77 ]

bench: build
	@echo "benchmarks are in $(BUILD)/bench; run them on purpose, e.g. $(BUILD)/bench/edit_control_bench"

# Windows x86-64, cross-built here: penna.exe and penna16.exe in build-win/, the ZIP and the
# installer beside them (Qt is built once into ~/.cache/penna). Tested under Wine.
windows:
	scripts/windows-setup
	scripts/windows-package

test-windows: windows
	scripts/test-windows

clean:
	rm -rf $(BUILD) build-win
