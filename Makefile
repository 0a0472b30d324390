# Thin wrapper: the real build is CMake + Ninja.
BUILD      ?= build/release
SAN_BUILD  ?= build/sanitize
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local
DESTDIR    ?=

# What a target needs installed: scripts/install-deps names the purposes.
DEPS := game
# The packages and the source tarball carry the last commit's time unless
# SOURCE_DATE_EPOCH says otherwise, so that two builds give the same bytes
# (scripts/source-date says what stands in without git).
SOURCE_DATE = epoch=$$(bash $(CURDIR)/scripts/source-date) && export SOURCE_DATE_EPOCH=$$epoch

.PHONY: all deps run install uninstall deb dist source-package test test-release test-release-build \
  test-release-run test-beside test-sanitize test-fuzz bench format clean

# A fresh build folder builds the game alone; one that make test made keeps
# its tests.
all: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DDURIX_TESTS=OFF)
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@bash scripts/install-deps $(DEPS)

run: all
	./$(BUILD)/durix

# The program goes to $(PREFIX)/games; DESTDIR stages the whole tree elsewhere.
# Any later install (cpack's too) rewrites CMake's install_manifest.txt, which
# leaves DESTDIR out, so the list of what this one installed, below DESTDIR, is
# kept apart for uninstall. Into /usr/local this takes root (sudo make
# install); whatever root made or wrote in the build folder (build/, for the
# usual relative one) is then handed to the owner of the source tree, so that
# the owner's later builds (make deb, make dist) can write there again.
BUILD_TOP = $(if $(filter /%,$(BUILD)),$(BUILD),$(firstword $(subst /, ,$(BUILD))))
GIVE_BUILD_BACK = if [ "$$(id -u)" -eq 0 ] && [ -d $(BUILD_TOP) ]; then \
	  chown -R -h --reference=$(CURDIR) $(BUILD_TOP); fi
install:
	@status=0; \
	$(MAKE) --no-print-directory all || status=$$?; \
	if [ $$status -eq 0 ]; then \
	  DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" && \
	  sed 's|^|$(DESTDIR)|' $(BUILD)/install_manifest.txt >$(BUILD)/installed-files.txt || status=$$?; \
	fi; \
	$(GIVE_BUILD_BACK); \
	if [ $$status -ne 0 ] && [ ! -w "$(DESTDIR)$(PREFIX)" ] && [ "$$(id -u)" -ne 0 ]; then \
	  echo "install: $(DESTDIR)$(PREFIX) is not writable: sudo make install" >&2; \
	fi; \
	exit $$status

# Removes what the last make install put there. The list is kept until every
# file on it is gone, so that a failed run (without root, say) can be repeated
# with sudo; files already gone count as removed.
uninstall:
	@list=$(BUILD)/installed-files.txt; \
	if [ ! -f "$$list" ]; then echo "uninstall: no $$list: nothing installed with make install" >&2; exit 1; fi; \
	while IFS= read -r file || [ -n "$$file" ]; do \
	  [ -n "$$file" ] || continue; \
	  if [ -e "$$file" ] || [ -L "$$file" ]; then \
	    if [ ! -w "$${file%/*}" ]; then \
	      echo "uninstall: cannot remove $$file (its folder is not writable): sudo make uninstall" >&2; \
	      exit 1; \
	    fi; \
	  fi; \
	done <"$$list"; \
	failed=0; \
	while IFS= read -r file || [ -n "$$file" ]; do \
	  [ -n "$$file" ] || continue; \
	  if [ -e "$$file" ] || [ -L "$$file" ]; then \
	    if rm -f -- "$$file"; then echo "removed $$file"; else failed=$$((failed + 1)); fi; \
	  fi; \
	  case "$$file" in */durix/*) rmdir -- "$${file%/*}" 2>/dev/null || true;; esac; \
	done <"$$list"; \
	if [ $$failed -ne 0 ]; then \
	  echo "uninstall: $$failed files could not be removed; $$list keeps them all" >&2; \
	  exit 1; \
	fi; \
	rm -f -- "$$list"

# durix_<version>_<arch>.deb in $(BUILD), for a quick local install; a
# distribution builds the source package.
deb: DEPS += deb
deb: all
	$(SOURCE_DATE) && cd $(BUILD) && cpack -G DEB

# build/durix-<version>.tar.gz, the committed tree.
dist:
	bash scripts/make-dist build

# The Debian source package (3.0 native) in build/source-package, made from
# the source tarball: durix_<version>.dsc and .tar.xz.
source-package: DEPS += source
source-package: deps dist
	rm -rf build/source-package
	mkdir -p build/source-package
	tar -xzf build/durix-*.tar.gz -C build/source-package
	$(SOURCE_DATE) && cd build/source-package/durix-* && dpkg-buildpackage -S -us -uc -d

# The optimised build and the page first. Then its tests, which mostly wait
# on real time (whole games played in a window and in a browser), side by
# side with the sanitizer's and the fuzzers' builds and runs; those at a lower
# priority, so that the timed tests have the processors when they want them.
# Each part's output comes whole when it ends (-O). The optimised tests run
# more at once than there are processors, for the same reason.
TEST_JOBS ?= $(shell echo $$(( $(JOBS) + 2 )))
test: DEPS += tests window package deb web sanitize fuzz
test: deps
	@$(MAKE) --no-print-directory test-release-build
	@$(MAKE) --no-print-directory -O -j 2 test-release-run test-beside

test-release: test-release-build
	@$(MAKE) --no-print-directory test-release-run

test-release-build:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DDURIX_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)

test-release-run:
	cd $(BUILD) && ctest --output-on-failure -j $(TEST_JOBS)

test-beside:
	@nice -n 10 $(MAKE) --no-print-directory test-sanitize test-fuzz

# With clang, which builds the sanitized tests in half the time gcc takes.
SAN_CXX ?= clang++-14
SAN_CC  ?= clang-14
test-sanitize: DEPS += tests sanitize
test-sanitize: deps
	cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDURIX_SANITIZE=ON -DDURIX_TESTS=ON \
	  -DDURIX_BENCH=OFF -DCMAKE_CXX_COMPILER=$(SAN_CXX) -DCMAKE_C_COMPILER=$(SAN_CC)
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ctest --output-on-failure -j $(JOBS) -LE 'window|package'

# Each fuzzer of fuzz/ for ten seconds, side by side (build/fuzz, clang): one that no longer
# builds or that crashes fails the proof. scripts/fuzz NAME SECONDS runs one longer.
test-fuzz: DEPS += fuzz
test-fuzz: deps
	JOBS=$(JOBS) bash scripts/fuzz all 10

bench: DEPS += tests window web
bench: deps
	bash scripts/bench $(BUILD)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build

# --- The browser page -------------------------------------------------------------
# make web: the page in build/web (index.html, index.js, index.wasm, speaker.js,
# its manifest, icons and service worker); the icons are drawn by the game's own
# code, with the native build's durix_make_art.
# make web-run: serves it on 127.0.0.1 and prints the address to open.
# make web-zip: the page in one zip for a static host (build/durix-web.zip).
WEB_BUILD ?= build/web-build
WEB_OUT   ?= build/web
WEB_PORT  ?= 8640
.PHONY: web web-run web-zip
# The icons come from the native build, configured with its tests.
web: DEPS += tests web
web: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target durix_make_art
	JOBS=$(JOBS) DURIX_MAKE_ART=$(BUILD)/packaging/durix_make_art bash scripts/build-web $(WEB_BUILD) $(WEB_OUT)

# Lighthouse, axe-core and Chromium's installability check on the page (from
# the npm registry, into build/audit-tools; not part of make test).
.PHONY: audit-web
audit-web: web
	bash scripts/audit-web

web-zip: web
	rm -f build/durix-web.zip
	cd $(WEB_OUT) && zip -q -X -r ../durix-web.zip .

web-run: web
	node scripts/serve-web $(WEB_OUT) $(WEB_PORT)

# The page's test plays the built page.
test-release-build: web

# Figures of the page: size, first frame, CPU while the cursor blinks.
.PHONY: bench-web
bench-web: web
	bash scripts/bench-web

bench: bench-web
