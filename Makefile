# Two commands for a fresh machine: `make run` and `make test`.
BUILD ?= build
MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=

.PHONY: all setup configure build run run16 test bench clean

all: build

setup:
	scripts/setup

configure: setup
	cmake -S . -B $(BUILD)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/penna $(ARGS)

run16: build
	$(BUILD)/penna16 $(ARGS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	@echo "benchmarks are in $(BUILD)/bench; run them on purpose, e.g. $(BUILD)/bench/edit_control_bench"

clean:
	rm -rf $(BUILD)
