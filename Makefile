# Convenience targets on top of CMake. `make demo` and `make test` each set up
# a fresh machine first (packages, build, private registry).
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
REGISTRY   ?= $(abspath $(BUILD))/registry.reg
PACKAGES   := cmake g++ make pkg-config libgtest-dev libogg-dev libvorbis-dev python3

.PHONY: all deps build build-asan register demo test test-fast fuzz clean install

all: build

deps:
	@missing=""; for p in $(PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  if [ "$$(id -u)" = 0 ]; then apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	  else sudo apt-get update -qq && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; fi; \
	fi

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVLM_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)

register: build
	@if $(BUILD)/bin/sonometa2 --help | grep -q register; then \
	  VLM_REGISTRY=$(REGISTRY) $(BUILD)/bin/sonometa2 register; fi

demo: register
	VLM_REGISTRY=$(REGISTRY) $(BUILD)/bin/sonometa2 info examples/demo.wav

test-fast: register
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test: test-fast build-asan
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS)

# Honours DESTDIR; PREFIX defaults to /usr/local.
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
