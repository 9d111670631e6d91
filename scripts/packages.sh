# The Debian packages the project needs, by purpose. Sourced by the scripts here, each of which
# installs the lists it needs through scripts/ensure-packages.
BUILD_PACKAGES=(g++ cmake ninja-build pkg-config ccache clang-format)
UI_PACKAGES=(qt6-base-dev libgl-dev libxlsxwriter-dev fonts-liberation fonts-urw-base35
             fonts-dejavu-core xdg-utils qt6-translations-l10n)
FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)
TEST_PACKAGES=(googletest libgtest-dev libbenchmark-dev libmuparser-dev libfparser-dev poppler-utils
               xvfb xauth libreoffice-writer-nogui libreoffice-calc-nogui "${FUZZ_PACKAGES[@]}")
PACKAGE_PACKAGES=(dpkg-dev file)
PACKAGE_TEST_PACKAGES=(desktop-file-utils appstream lintian libxml2-utils)
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix wine64 googletest)
# The source and tools for cross-building Qt and packaging the Windows program.
WINDOWS_QT_PACKAGES=(dpkg-dev nsis zip)
