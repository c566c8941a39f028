# Entry points: `make run` builds a release tree and runs the tool; `make test` builds with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.

# What each entry point needs from Debian, one list each: `make deps-NAME` installs what is
# missing of packages.NAME.
packages.run   := g++ cmake ninja-build pkg-config zlib1g-dev libicu-dev locales help2man
packages.test  := $(packages.run) libgtest-dev libgmock-dev python3 mscompress tzdata valgrind locales-all
packages.bench := $(packages.run) libbenchmark-dev locales-all
packages.fuzz  := $(packages.run) clang libclang-rt-14-dev
packages.threads := $(packages.fuzz)
SUDO := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)
TOOL := build/tools/qxw32
# The locales `make run` sorts the sample words under and shows today's date in.
RUN_LOCALES := en_US.WIN1252 de_DE.WIN1252 sv_SE.WIN1252 da_DK.WIN1252 es_ES.DOS850 cs_CS.WIN1250 pl_PL.DOS852

.PHONY: run test werror test-threads clean

run: deps-run
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQXW32_BUILD_TESTS=OFF
	cmake --build build
	$(TOOL) version
	$(TOOL) locales
	$(TOOL) ldids
	QX_REGISTRY=build/data/registry.reg $(TOOL) collations $(addprefix --locale ,$(RUN_LOCALES)) \
	  --code-page WIN1252 --code-page DOS850 --code-page WIN1250 --code-page DOS852 data/sample_words.txt
	for locale in $(RUN_LOCALES); do \
	  printf '%-15s ' $$locale; \
	  QX_REGISTRY=build/data/registry.reg $(TOOL) date --locale $$locale --encoding UTF-8 || exit 1; \
	done
	for locale in en_US.WIN1252 de_DE.WIN1252 fr_FR.WIN1252 sv_SE.WIN1252 es_ES.DOS850 cs_CS.WIN1250 \
	    pl_PL.DOS852 ja_JP.WIN932 de_DE.Unicode; do \
	  QX_REGISTRY=build/data/registry.reg $(TOOL) printf --locale $$locale --encoding UTF-8 -- \
	    "%-14s %'18M  %'18I  %'16.2f\n" $$locale -1234567.891 1234567.891 1234567.891 || exit 1; \
	done

test: deps-test
	cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQXW32_SANITIZE=ON -DQXW32_WERROR=ON
	cmake --build build-test
	ctest --test-dir build-test --output-on-failure -j $$(nproc)

# The project's own code in a release tree with every warning an error, as CI builds it (an
# optimised build warns of things a debug one does not); the shipped locales are left out.
werror: deps-test
	cmake -S . -B build-werror -G Ninja -DCMAKE_BUILD_TYPE=Release -DQXW32_WERROR=ON -DQXW32_BUILD_DATA=OFF
	cmake --build build-werror

# Installs what is missing of a list, saying in one line what; apt's own output is shown only
# when it fails.
deps-%:
	@missing=$$(for package in $(packages.$*); do \
	  dpkg-query -W -f='$${Status}\n' $$package 2>/dev/null | grep -q '^install ok installed' || echo $$package; \
	done); \
	if [ -n "$$missing" ]; then \
	  echo "installing the Debian packages that make $* needs:" $$missing; \
	  log=$$(mktemp); \
	  if ! { $(SUDO) apt-get update -qq && $(SUDO) env DEBIAN_FRONTEND=noninteractive \
	         apt-get install -y -qq --no-install-recommends $$missing; } >"$$log" 2>&1; then \
	    cat "$$log"; rm -f "$$log"; exit 1; \
	  fi; \
	  rm -f "$$log"; \
	fi

ifneq ($(wildcard bench/CMakeLists.txt),)
.PHONY: bench
bench: deps-bench
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQXW32_BUILD_TESTS=OFF \
	  -DQXW32_BUILD_BENCH=ON
	cmake --build build-bench
	for program in build-bench/bench/*_bench; do "$$program" --benchmark_min_time=0.2; done
endif

# The threads stress in a ThreadSanitizer build: opens, closes, updates, compares, conversions,
# case, tokenising and short-lived threads while one thread cycles QX_Exit/_QX_InitClient, every
# answer checked against the single-threaded one, for STRESS_SECONDS.
STRESS_SECONDS ?= 30
test-threads: deps-threads
	CC=clang CXX=clang++ cmake -S . -B build-threads -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQXW32_SANITIZE_THREAD=ON -DQXW32_BUILD_TESTS=OFF -DQXW32_BUILD_TOOLS=OFF -DQXW32_BUILD_STRESS=ON
	cmake --build build-threads --target qxw32_threads_stress
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" build-threads/tests/threads/qxw32_threads_stress $(STRESS_SECONDS)

# Each fuzz target runs for FUZZ_SECONDS (default 60) from an empty corpus (the library target
# from seeds). A new target is <name>_fuzzer.cpp, its name in fuzz/CMakeLists.txt and here.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := library registry szdd number zone conversion collate text names localedef time_format time_scan printf
.PHONY: fuzz
fuzz: deps-fuzz
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQXW32_SANITIZE=ON -DQXW32_BUILD_FUZZ=ON -DQXW32_BUILD_TESTS=OFF -DQXW32_BUILD_TOOLS=OFF
	cmake --build build-fuzz
	mkdir -p $(addprefix build-fuzz/corpus/,$(FUZZ_TARGETS))
	build-fuzz/fuzz/make_seeds build-fuzz/corpus/library
	for name in $(FUZZ_TARGETS); do \
	  build-fuzz/fuzz/$${name}_fuzzer -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=4096 \
	    build-fuzz/corpus/$$name || exit 1; \
	done

clean:
	rm -rf build build-test build-werror build-bench build-fuzz build-threads
