# make [EXE=PATH]: the Release engine, copied to PATH when EXE is given, as
# OpenBench builds an engine. CXX=... picks the compiler; JOBS the parallel
# jobs of a CMake build.
#
# With CMake 3.20 or later it is built by CMake in build/make (no tests, so
# no GoogleTest is needed). Without one, as on a worker that has only a
# compiler, $(CXX) builds it alone in build/make-COMPILER with the flags of the
# Release build; the engine searches the same nodes either way.
#
# make wasm: the engine for a browser's Web Worker, built with emscripten
# by the CMake presets wasm (threaded, build/wasm) and wasm-single (one
# thread, build/wasm-single); see docs/browser.md.
BUILD_DIR := build/make
JOBS ?= 4
CMAKE ?= cmake
CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=Release -DOSTREL_TESTS=OFF
ifneq ($(origin CXX),default)
CMAKE_FLAGS += -DCMAKE_CXX_COMPILER=$(CXX)
endif

# "yes" when $(CMAKE) runs and is at least 3.20, the first version whose
# presets and policies the build uses.
CMAKE_USABLE := $(shell $(CMAKE) --version 2>/dev/null | \
	awk 'NR == 1 { split($$3, v, "."); print (v[1] > 3 || (v[1] == 3 && v[2] >= 20)) ? "yes" : "no" }')

PLAIN_DIR := build/make-$(notdir $(CXX))
CORE_SOURCES := $(sort $(wildcard position/*.cpp movegen/*.cpp eval/*.cpp search/*.cpp))
SOURCES := $(CORE_SOURCES) $(shell find driver -name '*.cpp')
HEADERS := $(shell find position movegen eval search driver -name '*.h')
# The core's second copy, the helper threads' (position/core_copy.h).
HELPER_OBJECTS := $(patsubst %.cpp,$(PLAIN_DIR)/helper-copy/%.o,$(CORE_SOURCES))
# The release's version, read from CMakeLists.txt: it is written only there.
VERSION := $(shell sed -n 's/^project.ostrel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
PLAIN_FLAGS := -std=c++17 -O3 -flto -fno-pie -no-pie -pthread -I. -DOSTREL_VERSION='"$(VERSION)"'
# As in the CMake build: the helper threads' globals are thread-local and
# none is initialised at run time, so GCC need not guard each use; and the
# inliner is given the room that their longer addressing takes.
ifeq ($(shell $(CXX) -fno-extern-tls-init -x c++ -E /dev/null >/dev/null 2>&1 && echo yes),yes)
PLAIN_FLAGS += -fno-extern-tls-init --param=inline-unit-growth=80
endif
# The processor level of the CMake build, where the compiler knows it.
MARCH := x86-64-v2
ifeq ($(shell $(CXX) -march=$(MARCH) -x c++ -E /dev/null >/dev/null 2>&1 && echo yes),yes)
PLAIN_FLAGS += -march=$(MARCH)
endif

.PHONY: all clean wasm
all:

# The engine by the compiler alone; PGO_FLAGS serve make install.
$(PLAIN_DIR)/helper-copy/%.o: %.cpp $(HEADERS)
	mkdir -p $(dir $@)
	$(CXX) $(PLAIN_FLAGS) $(PGO_FLAGS) -DOSTREL_HELPER_COPY -c $< -o $@
$(PLAIN_DIR)/ostrel: $(SOURCES) $(HELPER_OBJECTS) $(HEADERS)
	mkdir -p $(PLAIN_DIR)
	$(CXX) $(PLAIN_FLAGS) $(PGO_FLAGS) $(SOURCES) $(HELPER_OBJECTS) -o $@

ifeq ($(CMAKE_USABLE),yes)
BUILT := $(BUILD_DIR)/ostrel
# CMake knows what is out of date.
.PHONY: $(BUILT)
$(BUILT):
	$(CMAKE) -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)
	$(CMAKE) --build $(BUILD_DIR) --target ostrel -j $(JOBS)
else
BUILT := $(PLAIN_DIR)/ostrel
endif

all: $(BUILT)
ifdef EXE
	cp $(BUILT) $(EXE)
endif

wasm:
	$(CMAKE) --preset wasm && $(CMAKE) --build --preset wasm -j $(JOBS)
	$(CMAKE) --preset wasm-single && $(CMAKE) --build --preset wasm-single -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR) build/make-*

# make install [PREFIX=/usr/local] [DESTDIR=DIR]: what "cmake --install"
# installs, without CMake: the engine built by the compiler alone and
# optimised by a profile of its bench (as tools/build-pgo does), its manual,
# xboard's plugin file and logo, and the docs.
PREFIX ?= /usr/local
PGO_DIR := build/make-pgo
PGO_PROFILE := $(abspath $(PGO_DIR))/profile
# Profile-guided where the compiler can (GCC); otherwise the plain engine.
ifeq ($(shell $(CXX) -fprofile-partial-training -x c++ -E /dev/null >/dev/null 2>&1 && echo yes),yes)
PGO_GENERATE := -fprofile-generate=$(PGO_PROFILE) -fprofile-update=single
PGO_USE := -fprofile-use=$(PGO_PROFILE) -fprofile-partial-training -Wno-missing-profile
endif
DOC_DIR := $(DESTDIR)$(PREFIX)/share/doc/ostrel
DOCS := $(wildcard docs/*.md docs/*.png)
.PHONY: install
install:
	rm -rf $(PGO_DIR)
ifdef PGO_USE
	$(MAKE) $(PGO_DIR)/ostrel PLAIN_DIR=$(PGO_DIR) PGO_FLAGS="$(PGO_GENERATE)"
	$(PGO_DIR)/ostrel bench > $(PGO_DIR)/training.txt
	rm -rf $(PGO_DIR)/helper-copy $(PGO_DIR)/ostrel
endif
	$(MAKE) $(PGO_DIR)/ostrel PLAIN_DIR=$(PGO_DIR) PGO_FLAGS="$(PGO_USE)"
	for page in ostrel.6 changelog; do \
		sed 's/@PROJECT_VERSION@/$(VERSION)/g' dist/$$page.in | gzip -n -9 > $(PGO_DIR)/$$page.gz; done
	install -d -m 755 $(DESTDIR)$(PREFIX)/games $(DESTDIR)$(PREFIX)/share/man/man6 \
		$(DESTDIR)$(PREFIX)/share/games/plugins/xboard $(DESTDIR)$(PREFIX)/share/games/plugins/logos \
		$(DOC_DIR)/docs
	install -m 755 $(PGO_DIR)/ostrel $(DESTDIR)$(PREFIX)/games/
	install -m 644 $(PGO_DIR)/ostrel.6.gz $(DESTDIR)$(PREFIX)/share/man/man6/
	install -m 644 dist/ostrel.eng $(DESTDIR)$(PREFIX)/share/games/plugins/xboard/
	install -m 644 dist/ostrel.png $(DESTDIR)$(PREFIX)/share/games/plugins/logos/
	install -m 644 README.md LICENSE dist/copyright $(PGO_DIR)/changelog.gz $(DOC_DIR)/
	$(if $(DOCS),install -m 644 $(DOCS) $(DOC_DIR)/docs/)
