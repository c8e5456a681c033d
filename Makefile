# The two commands that matter: `make run` and `make test`. Each installs what it needs first.
PRESET ?= $(if $(CI),ci,dev)
JOBS ?= $(shell nproc)

.PHONY: all deps configure build test run bench format clean

all: build

deps:
	@scripts/install-deps

configure: deps
	cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

test: build
	ctest --preset $(PRESET) -j $(JOBS)

# What `make run` needs: the executables and the bundle, not every test.
RUN_TARGETS ?= orvio-services bundle services_fixtures

release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

run: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target $(RUN_TARGETS)
	@scripts/run-app build/release/bin

bench: release
	@for b in build/release/bin/*_bench; do echo "== $$b"; "$$b" || exit 1; done

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
