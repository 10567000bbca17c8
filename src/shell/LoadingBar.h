#pragma once
// The loading bar's sprite sheet (`loadingBar`): 40 frames of 336 x 18 on a 340 x 802 sheet,
// frame 1 at the bottom and frame 40 at the top, each a trimmed piece of a 416 x 130 picture.

#include <map>
#include <string>
#include <string_view>

#include "platform/Sprite.h"

namespace quellon::loadingBar {

inline constexpr const char* kImage = "image/common/loadingBar.png";
inline constexpr int kFrameCount = 40;
inline constexpr int kSheetWidth = 340, kSheetHeight = 802;
inline constexpr int kFrameWidth = 336, kFrameHeight = 18;
inline constexpr int kPictureWidth = 416, kPictureHeight = 130;
inline constexpr int kOffsetX = 39, kOffsetY = 57;
// The one sequence: every frame once, in 18 s (450 ms a frame).
inline constexpr const char* kSequence = "start";
inline constexpr int64_t kSequenceMs = 18000;

// The frames with the sheet's content size.
SpriteSheet getSheet();
// Frame names "load/0000" to "load/0039" and their numbers 1 to 40.
const std::map<std::string, int>& frameIndex();
// The number of a frame name; 0 for a name the sheet doesn't have.
int getFrameIndex(std::string_view name);

}  // namespace quellon::loadingBar
