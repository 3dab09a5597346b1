# Folvane: the two set-up commands and the benchmarks.
#   make demo   runs the main job on the shipped sample data
#   make test   builds with the sanitizers and passes every test
#   make bench  builds a Release and prints the benchmark figures
#   make screenshots  grabs every window of the desktop program into out/screenshots

.PHONY: demo test bench deps build clean screenshots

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

screenshots: build
	rm -rf out/screenshots
	QT_QPA_PLATFORM=offscreen build/debug/tests/ui/folvane-screenshots out/screenshots

bench: deps
	cmake --preset release >/dev/null
	cmake --build --preset release
	@bash bench/run build/release

clean:
	rm -rf build out
