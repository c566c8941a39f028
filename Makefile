# Entry points: `make run` builds a release tree and runs the tool; `make test` builds with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.

PACKAGES := g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
            libicu-dev locales tzdata python3 mscompress clang libclang-rt-14-dev zlib1g-dev valgrind
SUDO := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)
TOOL := build/tools/qxw32
# The locales `make run` sorts the sample words under and shows today's date in.
RUN_LOCALES := en_US.WIN1252 de_DE.WIN1252 sv_SE.WIN1252 da_DK.WIN1252 es_ES.DOS850 cs_CS.WIN1250 pl_PL.DOS852

.PHONY: run test test-threads deps clean

run: deps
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

test: deps
	cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQXW32_SANITIZE=ON
	cmake --build build-test
	ctest --test-dir build-test --output-on-failure -j $$(nproc)

# Installs only what is missing; apt-get runs only then.
deps:
	@missing=; \
	for package in $(PACKAGES); do \
	  dpkg -s $$package 2>/dev/null | grep -q '^Status: install ok installed' || \
	    missing="$$missing $$package"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  $(SUDO) apt-get update && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	fi

ifneq ($(wildcard bench/CMakeLists.txt),)
.PHONY: bench
bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQXW32_BUILD_TESTS=OFF \
	  -DQXW32_BUILD_BENCH=ON
	cmake --build build-bench
	for program in build-bench/bench/*_bench; do "$$program" --benchmark_min_time=0.2; done
endif

# The threads stress in a ThreadSanitizer build: opens, closes, updates, compares, conversions,
# case, tokenising and short-lived threads while one thread cycles QX_Exit/_QX_InitClient, every
# answer checked against the single-threaded one, for STRESS_SECONDS.
STRESS_SECONDS ?= 30
test-threads: deps
	CC=clang CXX=clang++ cmake -S . -B build-threads -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQXW32_SANITIZE_THREAD=ON -DQXW32_BUILD_TESTS=OFF -DQXW32_BUILD_TOOLS=OFF -DQXW32_BUILD_STRESS=ON
	cmake --build build-threads --target qxw32_threads_stress
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" build-threads/tests/threads/qxw32_threads_stress $(STRESS_SECONDS)

# Each fuzz target runs for FUZZ_SECONDS (default 60) from an empty corpus (the library target
# from seeds). A new target is <name>_fuzzer.cpp, its name in fuzz/CMakeLists.txt and here.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := library registry szdd number zone conversion collate text names localedef time_format time_scan
.PHONY: fuzz
fuzz: deps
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
	rm -rf build build-test build-bench build-fuzz build-threads
