# Front door of the project. `make test` is what CI runs.
SHELL := /bin/bash
BUILD ?= build
FUZZ_BUILD ?= build-fuzz
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)
# The sanitizer build keeps to two jobs: instrumented compiles are large, and CI's budget is shared.
SANITIZE_JOBS ?= 2
WINDOWS_BUILD ?= build-windows
FUZZ_SECONDS ?= 10

# Debian packages the build, the tests, the demo service and the benchmarks need.
PACKAGES := build-essential cmake pkg-config ccache clang libclang-rt-14-dev \
	libwxgtk3.2-dev libtinyxml-dev libssl-dev zlib1g-dev \
	libgtest-dev libgmock-dev libbenchmark-dev libcurl4-openssl-dev \
	openssl ca-certificates python3 locales python3-pil tango-icon-theme \
	xvfb xauth trayer openbox xdotool x11-apps imagemagick libx11-dev fonts-dejavu-core \
	clang-format nginx-light php-cli php-soap php-sqlite3 sqlite3 libglib2.0-bin chromium nodejs \
	dpkg-dev desktop-file-utils libxss-dev libxtst-dev tesseract-ocr libglib2.0-dev dbus-daemon weston
# The formatter of format and format-check: 15 is the first with InsertBraces (.clang-format).
PACKAGES += clang-format-15
CLANG_FORMAT := clang-format-15
# The high-contrast theme of the contrast test (Adwaita:dark is the toolkit's own).
PACKAGES += gnome-themes-extra
# The desktop shells the shell tests start, installed without their recommends (with them GNOME
# Shell brings a whole desktop: about 490 packages instead of 135).
SHELL_PACKAGES := xfce4-panel xfwm4 xfce4-notifyd gnome-shell gnome-shell-extension-appindicator
# KDE Plasma's shell test is run by hand (see the README), not by make test; its packages, about
# 350 without recommends, are installed by `make deps-kde`.
KDE_PACKAGES := plasma-desktop kwin-x11
# Screen readers: GTK's accessibility headers, the AT-SPI bus and its Python client for the tests.
PACKAGES += libgtk-3-dev at-spi2-core python3-pyatspi
# The password in the desktop's keyring (libsecret), and a real keyring and its client for the tests.
PACKAGES += libsecret-1-dev gnome-keyring libsecret-tools

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps deps-kde configure build test unit-test fuzz sanitize bench run demo clean format \
	format-check layers-check package windows-deps windows windows-test windows-package \
	windows-package-deps run-windows

all: build

# $(call install_without_recommends,PACKAGES): installs those of the packages that are missing,
# without their recommends.
define install_without_recommends
@missing=$$(for p in $(1); do \
	dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; \
done); \
if [ -n "$$missing" ]; then \
	echo "Installing:" $$missing; \
	$(SUDO) apt-get update && \
	DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y --no-install-recommends $$missing; \
fi
endef

# npm comes with Debian's package npm, unless the installed nodejs brings its own.
deps:
	@missing=$$(for p in $(PACKAGES); do \
		dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; \
	done; command -v npm >/dev/null || echo npm); \
	if [ -n "$$missing" ]; then \
		echo "Installing:" $$missing; \
		$(SUDO) apt-get update && \
		DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y $$missing; \
	fi
	$(call install_without_recommends,$(SHELL_PACKAGES))

deps-kde:
	DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y --no-install-recommends $(KDE_PACKAGES)

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHL_WERROR=ON

build: configure
	cmake --build $(BUILD) -j $(JOBS)

unit-test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DHL_FUZZ=ON -DHL_FUZZ_SECONDS=$(FUZZ_SECONDS) \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DHL_WERROR=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	cd $(FUZZ_BUILD) && ctest --output-on-failure -j $(JOBS)

# The libraries without wx and their tests, built with AddressSanitizer and
# UndefinedBehaviorSanitizer and run (label "sanitize"); the GUI tests stay in the normal build.
sanitize: deps
	CC=clang CXX=clang++ cmake -S . -B $(SANITIZE_BUILD) -DHL_SANITIZE=ON -DHL_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(SANITIZE_BUILD) --target hl_sanitize_tests -j $(SANITIZE_JOBS)
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -L sanitize -j $(SANITIZE_JOBS)

# The Windows suites under Wine come after the Linux parts (the first run on a machine builds the
# cached Windows libraries: see the README's Windows build for the times).
test: format-check layers-check unit-test sanitize fuzz
	$(MAKE) windows-test

# The Debian package horalux-desktop_<version>_<arch>.deb in $(BUILD)/.
package: build
	cd $(BUILD) && cpack -G DEB

# Every benchmark case, the window cases included: both programs run in an X server of their own
# with a tray host (scripts/run-gui-tests), and the ratios of both are shown together at the end.
BENCH_SUMMARY = $(CURDIR)/$(BUILD)/bench-summary.txt
bench: build
	rm -f $(BENCH_SUMMARY)
	HL_SOURCE_DIR=$(CURDIR) HL_BUILD_DIR=$(CURDIR)/$(BUILD) HL_BENCH_SUMMARY=$(BENCH_SUMMARY) \
		scripts/run-gui-tests $(BUILD)/bench/horalux-bench
	HL_SOURCE_DIR=$(CURDIR) HL_BUILD_DIR=$(CURDIR)/$(BUILD) HL_BENCH_SUMMARY=$(BENCH_SUMMARY) \
		scripts/run-gui-tests $(BUILD)/bench/desktop/horalux-bench-desktop
	@echo; echo "Every ratio of this run:"; cat $(BENCH_SUMMARY)

# The real program against the demo hours service, in a throw-away home (scripts/run-desktop).
# RUN_USER=jan or RUN_USER=manager signs in as another demo account; SERVER=<address> starts it
# against a real server instead of the demo service.
RUN_USER ?= demo
SERVER ?=
run: build
	scripts/run-desktop --build $(BUILD) --user $(RUN_USER) $(if $(SERVER),--server $(SERVER))

# The demo hours service alone, in the foreground on http://127.0.0.1:8080/.
demo: deps
	scripts/demo-service --port 8080

# Every tracked C++ file as the root .clang-format makes it; format-check fails on any difference,
# and on a header whose purpose comment does not follow #pragma once.
format: deps
	git ls-files -z '*.cpp' '*.h' | xargs -0 $(CLANG_FORMAT) -i

format-check: deps
	git ls-files -z '*.cpp' '*.h' | xargs -0 $(CLANG_FORMAT) --dry-run -Werror
	scripts/check-headers

# Every include of a project library names a header of its own or of a library its
# hl_library(... MAY_LINK ...) line allows (scripts/check-layers, over what configure records).
layers-check: configure
	scripts/check-layers $(BUILD)/hl-layers.txt

# The libraries the Windows build needs (wxWidgets MSW, OpenSSL, libpng, TinyXML, googletest), built
# once from Debian's source packages with MinGW-w64 into a cache outside the clone
# ($$HOME/.cache/horalux-windows/<key>, or $$HL_WINDOWS_CACHE/<key>); later runs reuse it.
windows-deps:
	scripts/windows-deps

# The Windows build in $(WINDOWS_BUILD)/, cross-compiled with MinGW-w64 (cmake/mingw-w64.cmake)
# against the cached libraries: every library, the Windows tests and the two programs.
windows: windows-deps
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
		-DHL_WINDOWS_PREFIX="$$(scripts/windows-deps --prefix)" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DHL_WERROR=ON
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# The tools of the Windows packages: NSIS, wixl (msitools) and osslsigncode for Authenticode.
WINDOWS_PACKAGE_PACKAGES := nsis wixl osslsigncode
windows-package-deps:
	$(call install_without_recommends,$(WINDOWS_PACKAGE_PACKAGES))

# HLDesktopSetup.exe (NSIS) and HoraluxDesktop.msi (wixl) in $(WINDOWS_BUILD)/package/, with the
# program's default update host; scripts/make-windows-package names the other choices, and
# scripts/make-release --windows makes a signed release.
windows-package: windows windows-package-deps
	scripts/make-windows-package --build $(WINDOWS_BUILD)

# The Windows program under Wine against the demo hours service, in a throw-away WINEPREFIX
# (scripts/run-windows); RUN_USER and SERVER as with `make run`. The display is checked before
# the build, so a session without one is told at once.
run-windows:
	@scripts/run-windows --display-check
	$(MAKE) windows
	scripts/run-windows --build $(WINDOWS_BUILD) --user $(RUN_USER) $(if $(SERVER),--server $(SERVER))

# The Windows test programs under Wine, each in a throw-away prefix (scripts/wine-run), and the
# packages installed under Wine.
windows-test: windows windows-package-deps
	cd $(WINDOWS_BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(SANITIZE_BUILD) $(WINDOWS_BUILD)
