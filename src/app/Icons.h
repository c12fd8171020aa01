// The program's icon and the toolbar's button images: from the icon theme
// where it has them, otherwise drawn here.
#pragma once

#include <QIcon>

QIcon TarvoIcon();
QIcon ToolbarIcon(int commandId);
// The image drawn for `commandId` when the theme has none.
QPixmap DrawnToolbarPixmap(int commandId, int size);
