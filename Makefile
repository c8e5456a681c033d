# The two commands that matter: `make run` and `make test`. Each installs what it needs first.
PRESET ?= $(if $(CI),ci,dev)
JOBS ?= $(shell nproc)

.PHONY: all deps deps-run configure build test run bench load walk pictures fuzz fuzz-build fuzz-replay tsan tsan-build tsan-ci format check-format check-includes clean

all: build

# The packages each command needs (scripts/install-deps): the release build's for `make run` and `make bench`,
# everything (clang-15, libFuzzer, the pinned clang-format...) for the rest. With nothing missing, one dpkg-query.
deps:
	@scripts/install-deps test

deps-run:
	@scripts/install-deps run

# A build folder is configured once, and again when the presets change: after that ninja re-runs CMake itself when
# a CMakeLists.txt or a globbed folder changes, so a build with nothing to do starts no configure.
build/release/build.ninja: CMakePresets.json | deps-run
	cmake --preset release
	@touch $@

build/%/build.ninja: CMakePresets.json | deps
	cmake --preset $*
	@touch $@

configure: build/$(PRESET)/build.ninja

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

# CI also compiles the sources and headers the last 15 commits changed each on its own (the presets build in unity
# batches, which hide a missing include: scripts/check-alone; about 7 CPU-s a file, so the window is about a round's
# own commits, and a round runs it over all of its commits before it stops), replays the fuzz targets' kept inputs and fuzzes each briefly, so a decoder that regresses fails it (the
# ci preset builds them beside the tests), and runs the race detector over the threaded libraries below the app
# (before CTest, whose summary closes the run).
#
# The run targets are built first and the app looks up every image it can ask for in what they made: a resource
# that only the full build produces (and `make run` would lack) fails here, on a fresh build folder such as CI's.
test: configure
	cmake --build --preset $(PRESET) -j $(JOBS) --target $(RUN_TARGETS)
	build/$(PRESET)/bin/orvio-tv --check-bundle
	cmake --build --preset $(PRESET) -j $(JOBS)
ifdef CI
	scripts/check-alone --build build/$(PRESET) --commits 15
	FUZZ_BUILD=build/$(PRESET) scripts/fuzz replay
	$(MAKE) tsan-ci
endif
	ctest --preset $(PRESET) -j $(JOBS)

# What `make run` needs: the executables and the bundle, not every test.
RUN_TARGETS ?= orvio-tv orvio-services bundle services_fixtures

release: build/release/build.ninja
	cmake --build --preset release -j $(JOBS)

# RUN_ARGS go to the app (e.g. RUN_ARGS='--data-dir /tmp/tv').
RUN_ARGS ?=

run: build/release/build.ninja
	cmake --build --preset release -j $(JOBS) --target $(RUN_TARGETS)
	@scripts/run-app build/release/bin $(RUN_ARGS)

# The benchmarks (bench/, release build): only they and what they run are built. BENCH_ARGS goes to each, e.g.
# BENCH_ARGS=--benchmark_filter=ColdStart. The app's benchmarks end with status 1 when one could not measure.
BENCH_ARGS ?=

bench: build/release/build.ninja
	cmake --build --preset release -j $(JOBS) --target bench_all
	@for b in build/release/bin/*_bench; do echo "== $$b"; "$$b" $(BENCH_ARGS) || exit 1; done

# The local services under the full load (16 clients x LOAD_REQUESTS requests; CTest runs a shorter round).
LOAD_REQUESTS ?= 2000

load: configure
	cmake --build --preset $(PRESET) -j $(JOBS) --target orvio_services_test
	ORVIO_LOAD_REQUESTS=$(LOAD_REQUESTS) build/$(PRESET)/bin/orvio_services_test --gtest_filter='ServicesLoadTest.*:ServicesHostileInputTest.*'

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

# The reference pictures of every screen family (apps/orvio-tv/pictures): the scripts run again on PRESET's build and
# what they take becomes the new reference/<script>/ (a picture no script takes any more is removed). CTest compares
# them on every run. Look at every changed picture before committing it: a reference picture says the screen is right.
PICTURE_SCRIPTS = $(basename $(notdir $(wildcard apps/orvio-tv/pictures/scripts/*.script)))

pictures: configure
	cmake --build --preset $(PRESET) -j $(JOBS) --target $(RUN_TARGETS) orvio-compare-pictures
	ctest --test-dir build/$(PRESET) -j $(JOBS) -L pictures -LE pictures-compare
	@for s in $(PICTURE_SCRIPTS); do \
	  build/$(PRESET)/bin/orvio-compare-pictures --record --reference apps/orvio-tv/pictures/reference/$$s \
	    --actual build/$(PRESET)/apps/orvio-tv/pictures/snapshots/orvio_tv_reference_$$s || exit 1; \
	done

# The libFuzzer targets (fuzz/, the fuzz preset: only the decoders they need are built). `make fuzz` fuzzes each
# for FUZZ_SECONDS; `make fuzz-replay` runs every seed and kept regression input, then each target briefly.
FUZZ_SECONDS ?= 180

fuzz-build: build/fuzz/build.ninja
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

tsan-build: build/tsan/build.ninja
	cmake --build --preset tsan -j $(JOBS)

tsan: tsan-build
	$(TSAN_NO_ASLR) ctest --preset tsan -j $(JOBS)

# What CI runs: the libraries below the app (the tsan_ci target and label; see CMakeLists.txt).
tsan-ci: build/tsan/build.ninja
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
