# The two commands of the README: `make run` and `make test`.
JOBS ?= $(shell nproc)
RELEASE := build/release

.PHONY: run test deps build sanitize bench clean

deps:
	@scripts/install-deps

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

test: build
	ctest --preset release -j $(JOBS)

run: build
	@$(RELEASE)/app/kavrel-model

sanitize: deps
	@cmake --preset sanitize >/dev/null
	@cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

bench: build
	bench/trace-vs-cat.sh $(RELEASE)/cli/kavrel-trace
	$(RELEASE)/bench/model_bench
	$(RELEASE)/bench/go_vs_floor
	bench/window-bench.py $(RELEASE)

clean:
	rm -rf build
