# The two commands that matter: `make run` and `make test`. Each installs what it needs first.
PRESET ?= $(if $(CI),ci,dev)
JOBS ?= $(shell nproc)

.PHONY: all deps configure build test run bench load walk fuzz fuzz-build fuzz-replay tsan tsan-build tsan-ci format check-format check-includes clean

all: build

deps:
	@scripts/install-deps

configure: deps
	cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

# CI also replays the fuzz targets' kept inputs and fuzzes each briefly, so a decoder that regresses fails it (the
# ci preset builds them beside the tests), and runs the race detector over the threaded libraries below the app
# (before CTest, whose summary closes the run).
test: build
ifdef CI
	FUZZ_BUILD=build/$(PRESET) scripts/fuzz replay
	$(MAKE) tsan-ci
endif
	ctest --preset $(PRESET) -j $(JOBS)

# What `make run` needs: the executables and the bundle, not every test.
RUN_TARGETS ?= orvio-tv orvio-services bundle services_fixtures

release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

run: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target $(RUN_TARGETS)
	@scripts/run-app build/release/bin

# The benchmarks (bench/, release build): only they and what they run are built. BENCH_ARGS goes to each, e.g.
# BENCH_ARGS=--benchmark_filter=ColdStart. The app's benchmarks end with status 1 when one could not measure.
BENCH_ARGS ?=

bench: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target bench_all
	@for b in build/release/bin/*_bench; do echo "== $$b"; "$$b" $(BENCH_ARGS) || exit 1; done

# The local services under the full load (16 clients x LOAD_REQUESTS requests; CTest runs a shorter round).
LOAD_REQUESTS ?= 2000

load: configure
	cmake --build --preset $(PRESET) -j $(JOBS) --target orvio_services_test
	ORVIO_LOAD_REQUESTS=$(LOAD_REQUESTS) build/$(PRESET)/bin/orvio_services_test --gtest_filter='ServicesLoadTest.*'

# The random walk of the app (apps/orvio-tv/crawl): WALK_PRESSES seeded random presses from a fresh device for each
# seed of WALK_SEEDS, one device each; CTest runs three seeds of 1,000. A failure names its seed and press.
WALK_SEEDS ?= 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20
WALK_PRESSES ?= 5000

walk: configure
	cmake --build --preset $(PRESET) -j $(JOBS) --target orvio_crawl
	@failed=""; for seed in $(WALK_SEEDS); do \
	  build/$(PRESET)/bin/orvio_crawl --walk --seed $$seed --presses $(WALK_PRESSES) \
	    --data-dir build/$(PRESET)/walk/$$seed || failed="$$failed $$seed"; \
	done; if [ -n "$$failed" ]; then echo "walk: the seeds that failed:$$failed"; exit 1; fi

# The libFuzzer targets (fuzz/, the fuzz preset: only the decoders they need are built). `make fuzz` fuzzes each
# for FUZZ_SECONDS; `make fuzz-replay` runs every seed and kept regression input, then each target briefly.
FUZZ_SECONDS ?= 180

fuzz-build: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

fuzz: fuzz-build
	FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/fuzz run

fuzz-replay: fuzz-build
	scripts/fuzz replay

# ThreadSanitizer (the tsan preset): the threaded libraries' test executables (tsan_all) run by CTest under the
# "tsan" label; the first race fails its test (cmake/tsan.supp lists the third-party reports kept quiet). The run
# has address randomisation off where the kernel allows it (setarch -R): ThreadSanitizer (clang 15's, as GCC 12's)
# can stop with "unexpected memory mapping" on kernels that randomise more address bits.
TSAN_NO_ASLR = $(shell setarch $$(uname -m) -R true 2>/dev/null && echo setarch $$(uname -m) -R)

tsan-build: deps
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS)

tsan: tsan-build
	$(TSAN_NO_ASLR) ctest --preset tsan -j $(JOBS)

# What CI runs: the libraries below the app (the tsan_ci target and label; see CMakeLists.txt).
tsan-ci: deps
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS) --target tsan_ci
	$(TSAN_NO_ASLR) ctest --preset tsan -L tsan_ci -j $(JOBS)

# The formatter's version is pinned (scripts/install-deps); scripts/check-format checks what this writes.
CLANG_FORMAT ?= clang-format-14

format: deps
	@git ls-files -z '*.cpp' '*.h' | xargs -0 -n 40 -P $(JOBS) $(CLANG_FORMAT) -i

check-format: deps
	@scripts/check-format

check-includes:
	@scripts/check-includes

clean:
	rm -rf build
