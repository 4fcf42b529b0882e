# The two commands of the README: `make run` builds and runs kliv, and needs
# only a C++ compiler, CMake and Ninja; `make test` first installs what the
# tests need (tools/setup.sh, from tools/packages.list), then builds and runs
# every test: with g++, with clang, the whole suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, a short run of every fuzz
# target, the Windows programs built with mingw-w64 and run under Wine, and
# the Debian package checked by lintian. In make test no part is left out:
# one that cannot be built or run fails it.
JOBS ?= 8
ARGS ?=
FUZZ_SECONDS ?= 15
# make run takes Make when Ninja is not there.
GENERATOR := $(if $(shell command -v ninja 2>/dev/null),,-G "Unix Makefiles")

.PHONY: all build run setup test test-gcc test-clang test-asan test-fuzz test-win32 test-package clean

# Configures a preset quietly but for the build's own notes (a part left out
# and why, the speaker with or without PortAudio); the whole log when it fails.
configure = mkdir -p $(2) && cmake --preset $(1) $(3) > $(2)/configure.log 2>&1 || \
	{ cat $(2)/configure.log; exit 1; }; sed -n 's/^-- kliv /kliv: /p' $(2)/configure.log

all: build

build:
	@$(call configure,default,build,$(GENERATOR) -DKLIV_ALL_PARTS=OFF)
	cmake --build --preset default -j $(JOBS)

run: build
	./build/kliv $(ARGS)

# Everything make test needs, installed when it is missing.
setup:
	@sh tools/setup.sh

test-gcc: setup
	@$(call configure,default,build,-DKLIV_ALL_PARTS=ON)
	cmake --build --preset default -j $(JOBS)
	ctest --preset default

test-clang: setup
	@$(call configure,clang,build-clang,-DKLIV_ALL_PARTS=ON)
	cmake --build --preset clang -j $(JOBS)
	ctest --preset clang

# The sanitizer build also holds the fuzz targets (build-asan/fuzz/fuzz_*).
test-asan: setup
	@$(call configure,asan,build-asan,-DKLIV_FUZZ=ON -DKLIV_ALL_PARTS=ON)
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan

# FUZZ_SECONDS per target, niced; longer runs: fuzz/run_all.sh -t SECONDS.
test-fuzz: test-asan
	fuzz/run_all.sh -b build-asan -t $(FUZZ_SECONDS)

# The .exe files (build-win32), the batch-file cases under Wine in tmux,
# vpc.exe against the native vpc on the tests' command lines, and the zip.
test-win32: setup build
	@$(call configure,win32,build-win32)
	cmake --build --preset win32 -j $(JOBS)
	tests/e2e/win32/run.sh build-win32
	tests/e2e/win32/vpc_same.sh build build-win32
	rm -f build-win32/kliv-*-win64.zip
	cd build-win32 && cpack -G ZIP >/dev/null
	cmake -DBUILD=build-win32 -DSOURCE=. -P packaging/check_zip.cmake

# The Debian package of a /usr build, and lintian on it: no error, no warning.
test-package: setup
	@$(call configure,deb,build-deb)
	cmake --build --preset deb -j $(JOBS)
	rm -f build-deb/kliv_*.deb
	cd build-deb && cpack -G DEB >/dev/null
	lintian --fail-on error,warning --info build-deb/kliv_*.deb
	@echo "lintian: build-deb/$$(cd build-deb && ls kliv_*.deb): no errors, no warnings"

test: test-gcc test-clang test-asan test-fuzz test-win32 test-package

clean:
	rm -rf build build-clang build-asan build-win32 build-deb
