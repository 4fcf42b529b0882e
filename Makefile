# The two commands of the README: `make run` builds and runs kliv (until kliv
# exists, minipause on the virtual PC), `make test` builds and runs every test.
JOBS ?= 8
ARGS ?=

.PHONY: all build run test test-gcc test-clang clean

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

test: test-gcc test-clang

clean:
	rm -rf build build-clang build-asan
