# The two commands of the README: `make run` builds and runs kliv (until kliv
# exists, minipause on the virtual PC), `make test` builds and runs every test:
# with g++, with clang, the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a short run of every fuzz target.
JOBS ?= 8
ARGS ?=
FUZZ_SECONDS ?= 15

.PHONY: all build run test test-gcc test-clang test-asan test-fuzz clean

# Configures a preset quietly but for the build's own notes (the speaker:
# PortAudio found, or silent without it); the whole log when it fails.
configure = mkdir -p $(2) && cmake --preset $(1) $(3) > $(2)/configure.log 2>&1 || \
	{ cat $(2)/configure.log; exit 1; }; sed -n 's/^-- kliv /kliv: /p' $(2)/configure.log

all: build

build:
	@$(call configure,default,build)
	cmake --build --preset default -j $(JOBS)

run: build
	@if [ -x build/kliv ]; then ./build/kliv $(ARGS); \
	else ./build/vpc --dump text --input "wait:120 key:Enter" --snap 60 minipause $(ARGS); fi

test-gcc:
	@$(call configure,default,build)
	cmake --build --preset default -j $(JOBS)
	ctest --preset default

test-clang:
	@$(call configure,clang,build-clang)
	cmake --build --preset clang -j $(JOBS)
	ctest --preset clang

# The sanitizer build also holds the fuzz targets (build-asan/fuzz/fuzz_*).
test-asan:
	@$(call configure,asan,build-asan,-DKLIV_FUZZ=ON)
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan

# FUZZ_SECONDS per target, niced; longer runs: fuzz/run_all.sh -t SECONDS.
test-fuzz: test-asan
	fuzz/run_all.sh -b build-asan -t $(FUZZ_SECONDS)

test: test-gcc test-clang test-asan test-fuzz

clean:
	rm -rf build build-clang build-asan
