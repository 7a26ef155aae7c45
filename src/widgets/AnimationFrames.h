#pragma once

#include <QPixmap>

// The pictures of the status control's fourteen animations and of the wait banner's spinner.
// They are drawn on demand rather than stored, so they stay sharp and cost no files.
class AnimationFrames
{
public:
    static constexpr int StatusAnimations = 14;
    static constexpr int StatusFramesPerAnimation = 3;
    static constexpr int StatusSize = 32;
    static constexpr int BannerFrames = 12;
    static constexpr int BannerSize = 48;

    // Picture `index` (0 to 2) of animation `animation` (1 to 14); a null pixmap outside those ranges.
    static QPixmap statusFrame(int animation, int index);
    // Picture `number` (1 to 12) of the banner's spinner; a null pixmap outside that range.
    static QPixmap bannerFrame(int number);
};
