#pragma once

// A view that changes its look in the phone's landscape bars (32 points
// high instead of 44): the bar items pass the mode on to views that take it.

class WDPhoneLandscapeModeView {
public:
    virtual ~WDPhoneLandscapeModeView() = default;
    virtual void setPhoneLandscapeMode(bool landscape) = 0;
};
