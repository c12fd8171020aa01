// The program's icon and the toolbar's button images: from the icon theme
// where it has them, otherwise drawn here.
#pragma once

#include <QIcon>

class QPalette;

QIcon TarvoIcon();
// The toolbar button of `commandId`: the icon theme's, or else drawn for the
// palette's window colour, so that it shows on a light and a dark one.
QIcon ToolbarIcon(int commandId, const QPalette& palette);
// The image drawn for `commandId` when the theme has none.
QPixmap DrawnToolbarPixmap(int commandId, int size, const QPalette& palette);
