# Folvane: the two set-up commands and the benchmarks.
#   make demo   runs the main job on the shipped sample data
#   make test   builds with the sanitizers and passes every test
#   make bench  builds a Release and prints the benchmark figures

.PHONY: demo test bench deps build clean

deps:
	@bash scripts/install-deps

build: deps
	cmake --preset debug >/dev/null
	cmake --build --preset debug

test: deps
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan

demo: build
	@bash scripts/demo build/debug

bench: deps
	cmake --preset release >/dev/null
	cmake --build --preset release
	@bash bench/run build/release

clean:
	rm -rf build out
