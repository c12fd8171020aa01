#include "paint/PageFonts.h"

#include <cstdlib>

#include <fontconfig/fontconfig.h>

namespace {

// The font folders and caches of Debian's fonts.conf; the rules of its
// conf.d that bear on the two faces: bitmap fonts refused, slight hinting,
// smoothing with the default LCD filter, and the metric aliases.
const char* const kConfiguration = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts</dir>
  <dir>/usr/local/share/fonts</dir>
  <dir prefix="xdg">fonts</dir>
  <dir>~/.fonts</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <cachedir>~/.fontconfig</cachedir>
  <selectfont>
    <rejectfont><pattern><patelt name="scalable"><bool>false</bool></patelt></pattern></rejectfont>
  </selectfont>
  <match target="pattern"><edit name="hintstyle" mode="append"><const>hintslight</const></edit></match>
  <match target="pattern"><edit name="antialias" mode="append"><bool>true</bool></edit></match>
  <match target="pattern"><edit name="lcdfilter" mode="append"><const>lcddefault</const></edit></match>
  <alias binding="same"><family>Arial</family><accept><family>Liberation Sans</family></accept></alias>
  <alias binding="same"><family>Courier New</family><accept><family>Liberation Mono</family></accept></alias>
</fontconfig>
)";

} // namespace

void UsePageFontConfiguration()
{
    if (std::getenv("FONTCONFIG_FILE") || std::getenv("FONTCONFIG_PATH")) return;
    FcConfig* config = FcConfigCreate();
    if (!config) return;
    const bool built = FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kConfiguration),
                                                      FcTrue) &&
                       FcConfigBuildFonts(config);
    // FcConfigSetCurrent takes a reference of its own.
    if (built) FcConfigSetCurrent(config);
    FcConfigDestroy(config);
}
