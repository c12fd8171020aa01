// The program's version: the project's own, as the build gives it, shown
// by About, by `tarvo --version` and `tarvo-cli --version`, and written into
// the Debian package.
#pragma once

const char* TarvoVersion();
