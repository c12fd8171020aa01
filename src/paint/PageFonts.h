// The fonts of tarvo-cli's pages. Text is laid out in "Arial" and "Courier
// New", which Debian's fonts-liberation stands in for. Fontconfig starting
// up as usual reads some sixty configuration files (a good share of the
// time of drawing a page) to learn that, and the rendering settings of the
// system; a command-line run takes a short configuration of its own instead,
// with the same font folders and caches and Debian's default rendering
// (slight hinting, greyscale smoothing), so that its pages come out the same
// whatever the user's own font settings. The desktop program keeps the
// system's configuration.
#pragma once

// Makes the short configuration fontconfig's current one, before Qt starts
// it. Does nothing when FONTCONFIG_FILE or FONTCONFIG_PATH name a
// configuration of the user's, when fontconfig has started already, or when
// the configuration cannot be built (fontconfig then starts as usual).
void UsePageFontConfiguration();
