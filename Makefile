# Convenience targets on top of CMake. `make demo` and `make test` each set up
# a fresh machine first (packages, build, private registry).
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
REGISTRY   ?= $(abspath $(BUILD))/registry.reg
# What the command and the modules need to build: all that `make demo` installs.
PACKAGES   := cmake g++ make pkg-config libogg-dev libvorbis-dev libcli11-dev zlib1g-dev libssl-dev
# What the tests need on top: the test framework, the fuzzing compiler, the
# manual reader of the install test, and the peer libraries the test build
# links (its configure step requires them).
TEST_PACKAGES := libgtest-dev python3 clang libclang-rt-dev man-db libtag1-dev libopusfile-dev
# The real writers that make test files and the peers whose reading of a
# file after our write is the oracle.
PEER_PACKAGES := ffmpeg python3-mutagen libtag1-dev vorbis-tools flac libflac-dev opus-tools libopusfile-dev \
  musepack-tools lame sox eyed3 id3v2 acl attr libacl1-dev libimage-exiftool-perl mediainfo util-linux
# The demo builds only the command and the modules it loads.
DEMO_TARGETS := sonometa2 VlmSonometa2 VlmWmaMetadata
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 20
TSAN_BUILD ?= build-tsan
# ON turns every compiler warning into an error (CI builds so: .ci/run).
WERROR ?= OFF

.PHONY: all deps test-deps peer-deps build build-demo build-asan build-fuzz tsan register register-demo demo \
  test test-fast fuzz clean install

all: build

# Installs the Debian packages of $(1) that are missing.
define install_missing
	@missing=""; for p in $(1); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  if [ "$$(id -u)" = 0 ]; then apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	  else sudo apt-get update -qq && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; fi; \
	fi
endef

deps:
	$(call install_missing,$(PACKAGES))

test-deps:
	$(call install_missing,$(PACKAGES) $(TEST_PACKAGES))

peer-deps:
	$(call install_missing,$(PEER_PACKAGES))

build: test-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVLM_BUILD_TESTS=ON -DVLM_WERROR=$(WERROR)
	cmake --build $(BUILD) -j $(JOBS)

build-demo: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVLM_BUILD_TESTS=OFF -DVLM_WERROR=$(WERROR)
	cmake --build $(BUILD) -j $(JOBS) --target $(DEMO_TARGETS)

build-asan: test-deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVLM_SANITIZE=ON -DVLM_BUILD_TESTS=ON -DVLM_WERROR=$(WERROR)
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# libFuzzer targets under ASan and UBSan; `make fuzz FUZZ_SECONDS=600` for a long run.
build-fuzz: test-deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVLM_FUZZ=ON -DVLM_BUILD_TESTS=OFF -DVLM_WERROR=$(WERROR) \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz: build-fuzz
	fuzz/run_all.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The thread and registry tests under ThreadSanitizer. The concurrent-writer
# tests race whole processes, which ThreadSanitizer cannot see: they run in
# the normal build only.
tsan: test-deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVLM_TSAN=ON -DVLM_BUILD_TESTS=ON -DVLM_WERROR=$(WERROR)
	cmake --build $(TSAN_BUILD) -j $(JOBS)
	cd $(TSAN_BUILD) && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j $(JOBS) -R 'Threads|Registry|Concurrent|OrderedRunner' -E 'ConcurrentWriters'

register: build
	VLM_REGISTRY=$(REGISTRY) $(BUILD)/bin/sonometa2 register

register-demo: build-demo
	VLM_REGISTRY=$(REGISTRY) $(BUILD)/bin/sonometa2 register

demo: register-demo
	VLM_REGISTRY=$(REGISTRY) $(BUILD)/bin/sonometa2 info examples/demo.wav

test-fast: register peer-deps
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Under the sanitizers, every test but those that stop a writer at each of its
# system calls and mount a disk image at each stop (power cuts, leftovers of a
# kill): they check the file's states, which the normal build checks the
# same, and would add half an hour of test time under the sanitizers.
test: test-fast build-asan
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  ctest --output-on-failure -j $(JOBS) -E 'PowerCut|KilledLeftover'
	$(MAKE) tsan
	$(MAKE) fuzz FUZZ_SECONDS=$(FUZZ_SECONDS)

# Honours DESTDIR; PREFIX defaults to /usr/local.
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# Every build tree the targets above make.
clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(TSAN_BUILD)
