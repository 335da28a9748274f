# make            the two libraries and the stel command, optimised, in build/
# make demo       builds, and runs the generators on a made-up institution
# make test       builds and runs all tests
# make sanitize   the same tests under AddressSanitizer and UBSan
# make bench      sets the library beside bare SQLite; takes minutes and about 6 GB under TMPDIR.
#                 BENCH_FLAGS='Campaign/Queue|GetEqual' runs only the benchmarks whose names match;
#                 it may also hold flags of the benchmark library
# make lint       checks formatting and runs clang-tidy
# make format     formats the sources

CONFIGURE := cmake -S . -G Ninja --log-level=WARNING >/dev/null
# ctest, and the reason of each test that skipped.
CTEST := scripts/run-tests

.PHONY: all demo test sanitize bench lint format clean
.NOTPARALLEL:

all:
	@scripts/install-packages build
	@$(CONFIGURE) -B build
	@cmake --build build --target product

demo: all
	@scripts/demo

test:
	@scripts/install-packages build test
	@$(CONFIGURE) -B build -DSTEL_TESTS=ON
	@cmake --build build
	@$(CTEST) build

sanitize:
	@scripts/install-packages build test
	@$(CONFIGURE) -B build/sanitize -DSTEL_TESTS=ON -DSTEL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
	@cmake --build build/sanitize
	@$(CTEST) build/sanitize

bench:
	@scripts/install-packages build bench
	@$(CONFIGURE) -B build -DSTEL_BENCH=ON
	@cmake --build build --target stel_bench
	@build/stel_bench $(foreach word,$(BENCH_FLAGS),'$(word)')

lint:
	@scripts/install-packages build test bench lint
	@$(CONFIGURE) -B build/lint -DSTEL_TESTS=ON -DSTEL_BENCH=ON -DCMAKE_BUILD_TYPE=Debug
	@scripts/lint

format:
	@scripts/install-packages lint
	@sources=$$(scripts/sources) && printf '%s\n' "$$sources" | xargs -d '\n' clang-format -i

clean:
	rm -rf build
