# The Debian packages the project needs, by purpose. Sourced by scripts/run and scripts/test.
BUILD_PACKAGES=(g++ cmake ninja-build pkg-config ccache clang-format)
UI_PACKAGES=(qt6-base-dev libgl-dev fonts-liberation fonts-urw-base35 fonts-dejavu-core xdg-utils
             qt6-translations-l10n)
TEST_PACKAGES=(googletest libgtest-dev libbenchmark-dev libmuparser-dev libfparser-dev poppler-utils
               xvfb xauth libreoffice-writer-nogui clang-14 libclang-rt-14-dev)
PACKAGE_PACKAGES=(dpkg-dev file)
PACKAGE_TEST_PACKAGES=(desktop-file-utils appstream lintian)
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix wine64 googletest)
