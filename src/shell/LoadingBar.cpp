/*
 * Lays out the frames of the bar's sheet by formula and maps frame names to their numbers, both
 * counted from 1 to kFrameCount so that the two agree.
 */
#include "shell/LoadingBar.h"

#include <cstdio>

namespace quellon::loadingBar {

SpriteSheet getSheet() {
    SpriteSheet sheet;
    sheet.image = kImage;
    sheet.sheetContentWidth = kSheetWidth;
    sheet.sheetContentHeight = kSheetHeight;
    for (int n = 1; n <= kFrameCount; ++n) {
        // The rows lie 20 apart, the 18 of a frame and a gap of 2: frame 1 has y = 782 and frame
        // 40 has y = 782 - 20 * 39 = 2.
        sheet.frames.push_back(SpriteFrame{.x = 2,
                                           .y = 782 - 20 * (n - 1),
                                           .width = kFrameWidth,
                                           .height = kFrameHeight,
                                           .sourceX = kOffsetX,
                                           .sourceY = kOffsetY,
                                           .sourceWidth = kPictureWidth,
                                           .sourceHeight = kPictureHeight});
    }
    return sheet;
}

const std::map<std::string, int>& frameIndex() {
    static const std::map<std::string, int> index = [] {
        std::map<std::string, int> names;
        for (int n = 1; n <= kFrameCount; ++n) {
            char name[16];
            // Names count from 0, numbers from 1: "load/0033" is frame 34.
            std::snprintf(name, sizeof name, "load/%04d", n - 1);
            names.emplace(name, n);
        }
        return names;
    }();
    return index;
}

int getFrameIndex(std::string_view name) {
    auto it = frameIndex().find(std::string(name));
    return it == frameIndex().end() ? 0 : it->second;
}

}  // namespace quellon::loadingBar
