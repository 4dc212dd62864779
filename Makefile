# Convenience wrapper around CMake.
BUILD ?= build
ASAN_BUILD ?= build-asan
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all deps test-deps build program release test demo examples asan-test fuzz fuzz-build seeds cp932-table strerror-table po install deb lint bench clean

all: build

# Packages a fresh machine may lack (tools/packages): those the program's
# build needs, and those the tests need on top.
deps:
	@tools/deps build

test-deps:
	@tools/deps build test

# The program and every test.
build: test-deps
	cmake -S . -B $(BUILD) -DTARVO_TESTS=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# The program alone, in the same build directory; one configured for the
# tests keeps them.
program: deps
	cmake -S . -B $(BUILD) $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DTARVO_TESTS=OFF) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target tarvo

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: program
	@echo '### tarvo -n1 examples/alice.scr examples/old.scr examples/damaged.scr examples/notes.txt'
	@LC_ALL=C.UTF-8 ./$(BUILD)/tarvo -n1 examples/alice.scr examples/old.scr examples/damaged.scr \
		examples/notes.txt || true
	@echo
	@echo '### tarvo -mt -n2 examples/alice.scr examples/bob.scr   (a dry run: nothing is written)'
	@LC_ALL=C.UTF-8 ./$(BUILD)/tarvo -mt -n2 examples/alice.scr examples/bob.scr

examples: build
	./$(BUILD)/make_score_files examples examples

asan-test: test-deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVO_WERROR=ON -DTARVO_STATIC=OFF \
		-DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# The program and its manual under PREFIX, staged under DESTDIR if given.
install: release
	DESTDIR=$(DESTDIR) cmake --install build-release --prefix $(PREFIX)

# A Debian package in build-release/.
deb: release
	cd build-release && cpack -G DEB

release: deps
	cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DTARVO_TESTS=OFF
	cmake --build build-release -j $(JOBS)

lint:
	@tools/deps build lint
	.ci/lint

FUZZ_SECONDS ?= 60
FUZZ_BUILD ?= build-fuzz

fuzz-build:
	@tools/deps build fuzz
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DTARVO_FUZZ=ON -DTARVO_TESTS=OFF -DTARVO_STATIC=OFF \
		-DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fsanitize=fuzzer-no-link"
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

# Every fuzz target for FUZZ_SECONDS, in parallel.
fuzz: fuzz-build
	fuzz/run $(FUZZ_SECONDS) $(FUZZ_BUILD)

# Remakes the CP932 tables the program carries, both ways, from the C
# library's iconv.
cp932-table: build
	./$(BUILD)/make_cp932_table > src/text/cp932_table.inc
	./$(BUILD)/make_cp932_encode_table > src/text/cp932_encode_table.inc

# Remakes the Japanese system error texts the program carries from glibc's
# own catalog (Debian's libc-l10n).
strerror-table: build
	./$(BUILD)/make_strerror_table /usr/share/locale/ja/LC_MESSAGES/libc.mo \
		> src/text/system_error_ja.inc

# Brings po/ja.po up to date with the messages of the sources: new ones
# come in untranslated (or fuzzy, from a like one), gone ones are kept as
# obsolete. Then translate, and check with msgfmt --check.
po:
	mkdir -p $(BUILD)
	tools/extract_messages $(BUILD)/tarvo.pot
	msgmerge --quiet --update --backup=none po/ja.po $(BUILD)/tarvo.pot
	msgfmt --check --statistics -o /dev/null po/ja.po

# Remakes the committed seed corpus.
seeds: build
	rm -rf fuzz/corpus && mkdir -p fuzz/corpus
	./$(BUILD)/make_seeds fuzz/corpus

# The release program against the cost floor; fails when a target is missed.
bench: release
	@tools/deps bench
	python3 bench/run.py build-release

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-release $(FUZZ_BUILD) fuzz/out
