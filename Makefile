# make [EXE=PATH]: the Release engine, built by CMake in build/make (no
# tests, so no GoogleTest is needed), and copied to PATH when EXE is given,
# as OpenBench builds an engine. CXX=... picks the compiler; JOBS the
# parallel jobs.
BUILD_DIR := build/make
JOBS ?= 4
CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=Release -DOSTREL_TESTS=OFF
ifneq ($(origin CXX),default)
CMAKE_FLAGS += -DCMAKE_CXX_COMPILER=$(CXX)
endif

.PHONY: all clean
all:
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) --target ostrel -j $(JOBS)
ifdef EXE
	cp $(BUILD_DIR)/ostrel $(EXE)
endif

clean:
	rm -rf $(BUILD_DIR)
