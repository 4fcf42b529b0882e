# The two commands of the README: `make run` builds and runs kliv (until kliv
# exists, minipause on the virtual PC), `make test` builds and runs every test:
# with g++, with clang, the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, a short run of every fuzz target, and the
# Windows programs built with mingw-w64 and run under Wine.
JOBS ?= 8
ARGS ?=
FUZZ_SECONDS ?= 15

.PHONY: all build run test test-gcc test-clang test-asan test-fuzz test-win32 clean

all: build

build:
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

run: build
	@if [ -x build/kliv ]; then ./build/kliv $(ARGS); \
	else ./build/vpc --dump text --input "wait:120 key:Enter" --snap 60 minipause $(ARGS); fi

test-gcc:
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)
	ctest --preset default

test-clang:
	cmake --preset clang >/dev/null
	cmake --build --preset clang -j $(JOBS)
	ctest --preset clang

# The sanitizer build also holds the fuzz targets (build-asan/fuzz/fuzz_*).
test-asan:
	cmake --preset asan -DKLIV_FUZZ=ON >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan

# FUZZ_SECONDS per target, niced; longer runs: fuzz/run_all.sh -t SECONDS.
test-fuzz: test-asan
	fuzz/run_all.sh -b build-asan -t $(FUZZ_SECONDS)

# The .exe files (build-win32), the batch-file cases under Wine in tmux,
# vpc.exe against the native vpc on the tests' command lines, and the zip.
test-win32: build
	cmake --preset win32 >/dev/null
	cmake --build --preset win32 -j $(JOBS)
	tests/e2e/win32/run.sh build-win32
	tests/e2e/win32/vpc_same.sh build build-win32
	cd build-win32 && cpack -G ZIP >/dev/null
	cmake -DBUILD=build-win32 -DSOURCE=. -P packaging/check_zip.cmake

test: test-gcc test-clang test-asan test-fuzz test-win32

clean:
	rm -rf build build-clang build-asan build-win32
