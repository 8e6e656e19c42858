# The two commands of the README: `make run` and `make test`.
JOBS ?= $(shell nproc)
# The tests that run many tools at once take as many as the build.
export JOBS
RELEASE := build/release
SANITIZE := build/sanitize
# Build trees made before the switch to Ninja are made afresh.
fresh = @grep -qs 'CMAKE_GENERATOR:INTERNAL=Ninja' $(1)/CMakeCache.txt || rm -rf $(1)
# Ninja shows its progress; an up-to-date tree says nothing at all.
ninja = @if ! ninja -C $(1) -n 2>/dev/null | grep -q '^ninja: no work to do'; then cmake --build $(1) -j $(JOBS); fi

.PHONY: run test deps build sanitize bench package clean

deps:
	@scripts/install-deps

build: deps
	$(call fresh,$(RELEASE))
	@cmake --preset release >/dev/null
	$(call ninja,$(RELEASE))

# First the one line that says which checks are left out, their tools missing.
test: build
	@cat $(RELEASE)/skipped-checks.txt 2>/dev/null || true
	@ctest --preset release -j $(JOBS)

# Only what the window needs: the tests and benchmarks are make test's.
run: deps
	$(call fresh,$(RELEASE))
	@cmake --preset release >/dev/null
	@if ! ninja -C $(RELEASE) -n kavrel-model 2>/dev/null | grep -q '^ninja: no work to do'; then \
	  cmake --build $(RELEASE) -j $(JOBS) --target kavrel-model; fi
	@$(RELEASE)/app/kavrel-model

sanitize: deps
	$(call fresh,$(SANITIZE))
	@cmake --preset sanitize >/dev/null
	$(call ninja,$(SANITIZE))
	@cat $(SANITIZE)/skipped-checks.txt 2>/dev/null || true
	@ctest --preset sanitize -j $(JOBS)

bench: build
	bench/trace-vs-cat.sh $(RELEASE)/cli/kavrel-trace
	$(RELEASE)/bench/model_bench
	$(RELEASE)/bench/go_vs_floor
	$(RELEASE)/bench/pair_search_bench
	bench/search-costs.sh $(RELEASE)/cli/kavrel-trace
	bench/window-bench.py $(RELEASE)
	bench/python-vs-trace.py $(RELEASE)

# The .deb and its -dbgsym, built by Debian's tools from debian/.
package:
	@scripts/install-deps --package
	@packaging/build-deb.sh

clean:
	rm -rf build
