// The pictures an image list's icons name, drawn as the style draws them.
#pragma once
#include <QApplication>
#include <QIcon>
#include <QStyle>

#include "platform/commoncontrols.h"

namespace plat::desktop {

// The icon at an index of a list; a null icon for none.
inline QIcon imageIcon(HIMAGELIST list, int index) {
    const std::string picture = plat::ui::imagePicture(list, index);
    if (picture.empty()) return {};
    static const std::pair<const char*, QStyle::StandardPixmap> kPictures[] = {
        {"folder", QStyle::SP_DirIcon},
        {"file", QStyle::SP_FileIcon},
        {"drive", QStyle::SP_DriveHDIcon},
        {"cd-drive", QStyle::SP_DriveCDIcon},
        {"network-drive", QStyle::SP_DriveNetIcon},
    };
    for (const auto& [name, pixmap] : kPictures)
        if (picture == name) return QApplication::style()->standardIcon(pixmap);
    return {};
}

// The size the list's icons are drawn at; empty without a list.
inline QSize imageSize(HIMAGELIST list) {
    int cx = 0, cy = 0;
    return ImageList_GetIconSize(list, &cx, &cy) ? QSize(cx, cy) : QSize();
}

}  // namespace plat::desktop
